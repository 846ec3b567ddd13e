// The immigration rules that start or spread fires. The rule's own species
// is the fire: a fire is an immigrant of that species, lit at a point with
// the fire steps: the fire itself, an individual of "Co-created species"
// when one is named, and (in the two starters) the burn mark of "Burned
// environment state" in the current grid of "Co-created environment". They
// act at every call (a timer can restrict them) and none guards its work:
// an engine error such as "Error implementing environment" reaches the
// caller. An unset or unsuitable environment, an empty map or list, or a
// site without individuals makes the rule do less or nothing.
#pragma once

#include "engine/environment/discretestateset.h"
#include "engine/environment/immigrationrule.h"

class kelRect;

namespace Vantor {

class BoolParameter;
class EnvironmentParameter;
class FloatParameter;
class SpeciesNumberMapParameter;
class SpeciesParameter;
class StringParameter;
class StringVectorParameter;

// The parameters the two fire starters share, in their order; the number
// map "Flammabilities" only when asked for.
struct FireStarterParameters
{
    FloatParameter* fires = nullptr;
    SpeciesNumberMapParameter* flammabilities = nullptr;
    SpeciesParameter* coSpecies = nullptr;
    EnvironmentParameter* coEnvironment = nullptr;
    StringParameter* burnedState = nullptr;
    BoolParameter* constrain = nullptr;
    FloatParameter* minX = nullptr;
    FloatParameter* maxX = nullptr;
    FloatParameter* minY = nullptr;
    FloatParameter* maxY = nullptr;
    EnvironmentParameter* burnEnvironment = nullptr;
    StringVectorParameter* burnedStates = nullptr;

    static FireStarterParameters declare(ParameterOwnerImp& owner, bool withFlammabilities);
    // The rectangle of "Constrain to rect?", reversed bounds swapped.
    kelRect rect() const;
};

// Each fire picks individuals of the site at random (at most "Placement
// attempts" picks); one of a flammable species that passes its flammability
// draw, the rectangle and the burn states burns: it dies and a fire takes
// its place. An individual burns at most once a call.
class FireStarterImmRule : public ImmigrationRule
{
public:
    using ImmigrationRule::ImmigrationRule;
    ~FireStarterImmRule() override;

    void initParameters() override;
    void doImmigration(ModelSiteImp* site, uint32_t timestep) override;

private:
    FireStarterParameters mParameters;
    DiscreteStateSet mBurnedSet;
};

// Each fire tries at most "Placement attempts" uniform points of the site
// (or of the rectangle) and is lit at the first whose state of "Burn
// environment" is a listed one.
class FireStarter2ImmRule : public ImmigrationRule
{
public:
    using ImmigrationRule::ImmigrationRule;
    ~FireStarter2ImmRule() override;

    void initParameters() override;
    void doImmigration(ModelSiteImp* site, uint32_t timestep) override;

private:
    FireStarterParameters mParameters;
    DiscreteStateSet mBurnedSet;
};

// Every individual of a species of "Flammabilities" standing in a cell of a
// listed state of "Burn environment" burns with its species' flammability.
class BurnDiscEnvImmRule : public ImmigrationRule
{
public:
    using ImmigrationRule::ImmigrationRule;
    ~BurnDiscEnvImmRule() override;

    void initParameters() override;
    void doImmigration(ModelSiteImp* site, uint32_t timestep) override;

private:
    SpeciesNumberMapParameter* mFlammabilities = nullptr;
    SpeciesParameter* mCoSpecies = nullptr;
    EnvironmentParameter* mBurnEnvironment = nullptr;
    StringVectorParameter* mBurnedStates = nullptr;
};

} // namespace Vantor
