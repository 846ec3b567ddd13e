// ImmRulePlacer: where one immigrant of a mix-and-match immigration rule
// goes. getPosition answers one attempt: true with the place written into
// the position, false when the draw does not suit (the rule retries).
//
// The factory is a table of display names matched byte for byte (the
// misspelt "Mulitple" key included), in menu order. The placers that look for
// neighbours use the getters bound under "Neighbor getter", which belong to
// the immigration rule and are reset by it after every attempt.
#pragma once

#include "engine/environment/discretestateset.h"
#include "engine/parameters/rulebaseold.h"
#include "toolkit/base/kelkindtable.h"
#include "toolkit/geometry/kelposition.h"

namespace Vantor {

class BoolParameter;
class Environment;
class EnvironmentParameter;
class FloatParameter;
class Individual;
class SpeciesNumberMapParameter;
class StringVectorParameter;
class IndividualGetter;
class SimulationSite;

class ImmRulePlacer : public RuleBaseOld
{
public:
    using Maker = ImmRulePlacer* (*)(kelString name, kelString nickname, VisibleModel* model);
    using KindTable = kelKindTable<Maker>;

    using RuleBaseOld::RuleBaseOld;
    // Deletes the parameters the placer declared.
    ~ImmRulePlacer() override;

    // VantorException "Illegal call of base class method" here.
    virtual bool getPosition(kelPosition& position, SimulationSite* site);

    // "Placer": the base elements with "PlacerName" as the name's tag.
    kelXMLElement* makeXMLRepresentation() override;

    static const KindTable& placerKinds();
    // A new placer of that display name with its parameters at their
    // defaults, or null after the alert "Immigration Placer Rule '" NAME "'
    // is not a known rule.".
    static ImmRulePlacer* makePlacer(kelString name, kelString nickname, VisibleModel* model);

    template <typename Placer>
    static ImmRulePlacer* make(kelString name, kelString nickname, VisibleModel* model)
    {
        return new Placer(std::move(name), std::move(nickname), model);
    }

    // A uniform point of the site's landscape, x drawn before y.
    static kelPosition uniformPoint(SimulationSite* site);
    // Half away from zero through a whole number, each coordinate.
    static kelPosition roundedToGrid(kelPosition position);
    // A uniform point of the closed disc: x, then y, drawn in the disc's own
    // square until the point lies in the disc. False, the point unset, after
    // kDiscDraws misses (a radius that is not a number never hits), so the
    // circle placers and the rules that fill round patches always end.
    static constexpr int kDiscDraws = 1000;
    static bool pointInDisc(const kelPosition& centre, float radius, kelPosition& point);
};

class RandomPlacer : public ImmRulePlacer
{
public:
    using ImmRulePlacer::ImmRulePlacer;
    bool getPosition(kelPosition& position, SimulationSite* site) override;
};

// The four float parameters "Min X", "Max X", "Min Y", "Max Y" (default 0).
class RectParameters
{
public:
    explicit RectParameters(ParameterOwnerImp& owner);
    RectParameters(const RectParameters&) = delete;
    RectParameters& operator=(const RectParameters&) = delete;

    // Borders included.
    bool holds(const kelPosition& point) const;
    // Borders excluded.
    bool holdsStrictly(const kelPosition& point) const;
    float minX() const;
    float maxX() const;
    float minY() const;
    float maxY() const;

private:
    FloatParameter* mMinX;
    FloatParameter* mMaxX;
    FloatParameter* mMinY;
    FloatParameter* mMaxY;
};

class RandomInRectPlacer : public ImmRulePlacer
{
public:
    RandomInRectPlacer(kelString name, kelString nickname, VisibleModel* model);
    // The rectangle clamped into the site, then a uniform point of it.
    bool getPosition(kelPosition& position, SimulationSite* site) override;

private:
    RectParameters mRect;
};

class FixedPositionPlacer : public ImmRulePlacer
{
public:
    FixedPositionPlacer(kelString name, kelString nickname, VisibleModel* model);
    bool getPosition(kelPosition& position, SimulationSite* site) override;

private:
    FloatParameter* mX;
    FloatParameter* mY;
};

class RandomOnGridPlacer : public ImmRulePlacer
{
public:
    using ImmRulePlacer::ImmRulePlacer;
    bool getPosition(kelPosition& position, SimulationSite* site) override;
};

class RandomInRectOnGridPlacer : public RandomInRectPlacer
{
public:
    using RandomInRectPlacer::RandomInRectPlacer;
    bool getPosition(kelPosition& position, SimulationSite* site) override;
};

// A point on the site's border, "Buffer" inside it, walked counter-clockwise
// from the origin; the bottom and left edges are measured from 0.
class RandomPerimeterPlacer : public ImmRulePlacer
{
public:
    RandomPerimeterPlacer(kelString name, kelString nickname, VisibleModel* model);
    bool getPosition(kelPosition& position, SimulationSite* site) override;
    // The point at distance s along the border of bounds with buffer b.
    static kelPosition perimeterPoint(float minX, float minY, float maxX, float maxY, float s,
                                      float b);

private:
    FloatParameter* mBuffer;
};

// "Environment" and "Environment states for placement" of the placers that
// look at the state of a discrete environment.
class DiscreteEnvParameters
{
public:
    explicit DiscreteEnvParameters(ParameterOwnerImp& owner);
    DiscreteEnvParameters(const DiscreteEnvParameters&) = delete;
    DiscreteEnvParameters& operator=(const DiscreteEnvParameters&) = delete;

    // The environment when it is set and discrete, else null.
    Environment* discreteEnvironment() const;
    // Whether the state of the environment at the point is a listed one
    // (exact comparison).
    bool isListedStateAt(Environment* environment, SimulationSite* site,
                         const kelPosition& point);

private:
    EnvironmentParameter* mEnvironment;
    StringVectorParameter* mStates;
    DiscreteStateSet mListed;
};

// A uniform point whose state of the discrete "Environment" is one of
// "Environment states for placement"; false for an unset or quantitative
// environment.
class RandomInDiscreteEnvPlacer : public ImmRulePlacer
{
public:
    RandomInDiscreteEnvPlacer(kelString name, kelString nickname, VisibleModel* model);
    bool getPosition(kelPosition& position, SimulationSite* site) override;

private:
    DiscreteEnvParameters mEnvironment;
};

// The environment of the object placers: set and held in an object layer.
class ObjectEnvParameter
{
public:
    explicit ObjectEnvParameter(ParameterOwnerImp& owner);
    // Null when unset or not kept in an object layer.
    Environment* objectEnvironment() const;

private:
    EnvironmentParameter* mEnvironment;
};

// A uniform point inside any rectangle or circle of the object environment
// (walls hold nothing).
class RandomInObjectPlacer : public ImmRulePlacer
{
public:
    RandomInObjectPlacer(kelString name, kelString nickname, VisibleModel* model);
    bool getPosition(kelPosition& position, SimulationSite* site) override;

private:
    ObjectEnvParameter mEnvironment;
};

// A uniform point inside the first object of the object environment: a
// circle shrunk by the fraction "Buffer" of its radius, or a rectangle.
class RandomInFirstObjectPlacer : public ImmRulePlacer
{
public:
    RandomInFirstObjectPlacer(kelString name, kelString nickname, VisibleModel* model);
    bool getPosition(kelPosition& position, SimulationSite* site) override;

private:
    ObjectEnvParameter mEnvironment;
    FloatParameter* mBuffer;
};

// The binding of "Neighbor getter": one getter (a later binding replaces an
// earlier) or a list (every binding appends).
class NeighborGetters
{
public:
    explicit NeighborGetters(bool many) : mMany(many) {}
    void bind(RuleBaseOld& owner, const kelString& useName, InfoGetter* getter,
              kelStringVector& errors);
    std::vector<RuleBaseOld::GetterBinding> useNames() const;
    const std::vector<IndividualGetter*>& getters() const { return mGetters; }
    // True when the getter finds nobody at the point (and when it is null).
    static bool noNeighbors(IndividualGetter* getter, SimulationSite* site,
                            const kelPosition& point);

private:
    bool mMany;
    std::vector<IndividualGetter*> mGetters;
};

// A placer that binds "Neighbor getter": one getter, or a list when many.
class NeighborPlacer : public ImmRulePlacer
{
public:
    NeighborPlacer(kelString name, kelString nickname, VisibleModel* model, bool many)
        : ImmRulePlacer(std::move(name), std::move(nickname), model), mNeighbors(many)
    {
    }
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;

protected:
    // The single getter, or null when none is bound.
    IndividualGetter* firstGetter() const;
    NeighborGetters mNeighbors;
};

// A uniform point outside the strict rectangle with no neighbours.
class RandomNotNearPlacer : public NeighborPlacer
{
public:
    RandomNotNearPlacer(kelString name, kelString nickname, VisibleModel* model);
    bool getPosition(kelPosition& position, SimulationSite* site) override;

protected:
    RectParameters mRect;
};

// A uniform point inside the rectangle (borders included) with no neighbours.
class RandomNotNearInRectPlacer : public RandomNotNearPlacer
{
public:
    using RandomNotNearPlacer::RandomNotNearPlacer;
    bool getPosition(kelPosition& position, SimulationSite* site) override;
};

// A uniform point that no bound getter finds neighbours at.
class RandomNotNearMultiSpeciesPlacer : public NeighborPlacer
{
public:
    RandomNotNearMultiSpeciesPlacer(kelString name, kelString nickname, VisibleModel* model)
        : NeighborPlacer(std::move(name), std::move(nickname), model, true)
    {
    }
    bool getPosition(kelPosition& position, SimulationSite* site) override;
};

// A uniform point with no neighbours whose state of the discrete environment
// is a listed one.
class RandomNotNearInDiscreteEnvPlacer : public NeighborPlacer
{
public:
    RandomNotNearInDiscreteEnvPlacer(kelString name, kelString nickname, VisibleModel* model);
    bool getPosition(kelPosition& position, SimulationSite* site) override;

private:
    DiscreteEnvParameters mEnvironment;
};

// A uniform point (inside the rectangle when "Restrict to rect?" is set)
// where no bound getter finds neighbours, or where the first getter that
// finds some finds only neighbours that all give way: each is displaced
// with its species' "Displacement probabilities" and all of them are then
// removed from the site.
class DisplacementPlacer : public NeighborPlacer
{
public:
    DisplacementPlacer(kelString name, kelString nickname, VisibleModel* model);
    bool getPosition(kelPosition& position, SimulationSite* site) override;
    // True for an empty list. False, removing nobody, at the first neighbour
    // whose species has no probability, a probability below 1e-7 in size,
    // or a fresh draw not below it; otherwise every neighbour is removed.
    bool displaceNeighbors(const std::vector<Individual*>& neighbors, SimulationSite* site);

private:
    BoolParameter* mRestrict;
    RectParameters mRect;
    SpeciesNumberMapParameter* mProbabilities;
};

// A uniform point whose neighbours all lie within the two distances.
class ClumpedPlacer : public NeighborPlacer
{
public:
    ClumpedPlacer(kelString name, kelString nickname, VisibleModel* model);
    bool getPosition(kelPosition& position, SimulationSite* site) override;

private:
    FloatParameter* mMinimum;
    FloatParameter* mMaximum;
};

} // namespace Vantor
