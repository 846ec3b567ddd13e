// The abstract side of the allele-to-trait maps: what a genetic trait asks of
// the map that turns an individual's alleles into its value (a state for a
// discrete trait, a number for a quantitative one), and the map kinds.
//
// The concrete maps live beside the species, which reads them from the
// model file through the two factories below, keyed by the "MapType" text. A
// genetic initialiser keeps its own copy, made by copyMap; a map that cannot
// copy itself raises VantorException "Error implementing genetic code".
// Operations a base leaves to its subclasses raise "Illegal call of base
// class method".
//
// A map refers to the species' loci (and the gender map to its chromosome)
// without owning them; the species outlives every map made for it. Reading a
// map element that lacks a child the map cannot do without raises
// VantorException with a message naming the child; the factories turn that
// into a message in the caller's list and no map.
#pragma once

#include "toolkit/base/kelkindtable.h"
#include "toolkit/text/kelstring.h"

#include <memory>
#include <vector>

class kelContProbDist;
class kelXMLElement;

namespace Vantor {

class IndividualImp;
class LocusImp;
class SimulationSite;
class SpeciesImp;

enum AlleleToTraitMapType {
    MAP_XY_GENDER = 0,
    MAP_SIMPLE_HAPLOID_DISC = 1,
    MAP_SIMPLE_DOMINANCE = 2,
    MAP_INCOMPLETE_DOMINANCE = 3,
    MAP_SIMPLE_LETHAL_RECESSIVE = 4,
    MAP_INCOMPLETE_LETHAL_RECESSIVE = 5,
    MAP_MULTIPLE_ALLELE = 6,
    MAP_SIMPLE_POLYGENIC = 7,
    MAP_GENERAL_POLYGENIC = 8
};

// The "MapType" text of a map type; "" for a value outside the nine.
kelString alleleToTraitMapTypeName(int type);

class AlleleToDiscTraitMap
{
public:
    // The map named by the element's "MapType" ("SimpleHaploidDiscMap",
    // "SimpleDominanceMap", "IncompleteDominanceMap", "MultipleAlleleMap"),
    // having read the element; owned by the caller. Null, with a message in
    // errors, for any other name or an element the map cannot be read from.
    // The "MapType" names of the discrete maps, in the order they are tried.
    static const kelKindTable<AlleleToDiscTraitMap* (*)()>& discreteKinds();
    static AlleleToDiscTraitMap* makeAlleleToDiscTraitMap(kelXMLElement* mapElement,
                                                          SpeciesImp* species,
                                                          kelStringVector* errors);

    AlleleToDiscTraitMap() = default;
    explicit AlleleToDiscTraitMap(LocusImp* locus) : mLocus(locus) {}
    AlleleToDiscTraitMap(const AlleleToDiscTraitMap& other) = default;
    virtual ~AlleleToDiscTraitMap();

    virtual kelString getTraitValue(IndividualImp* individual, SimulationSite* site);
    virtual AlleleToTraitMapType getMapType();
    // The locus when set, else empty.
    virtual std::vector<LocusImp*> getLociUsedInMap();
    virtual kelStringVector getTraitStates();
    virtual bool verifyMap();
    // One "LocusName" child per locus used.
    virtual void addMapXMLElements(kelXMLElement* mapElement);
    // Reads the required "LocusName"; the locus is the species' locus of
    // that name, or none when the species has no such locus (verifyMap then
    // fails).
    virtual void loadFromXMLElements(kelXMLElement* mapElement, SpeciesImp* species);
    // A new copy of the map of the same kind, owned by the caller.
    virtual AlleleToDiscTraitMap* copyMap() const;

    LocusImp* getLocus() const { return mLocus; }
    void setLocus(LocusImp* locus) { mLocus = locus; }

protected:
    // Runs a map's value look-up for an individual, raising any failure in
    // it (no individual among them) again as VantorException "Error accessing
    // or setting a trait value".
    template <typename Lookup>
    static kelString guardedValue(IndividualImp* individual, Lookup&& lookup)
    {
        if (!individual)
            throwTraitValueError();
        try {
            return lookup();
        } catch (const std::exception&) {
            throwTraitValueError();
        }
    }
    [[noreturn]] static void throwTraitValueError();

private:
    LocusImp* mLocus = nullptr;
};

class AlleleToQuantTraitMap
{
public:
    // As makeAlleleToDiscTraitMap, for "SimplePolygenicMap" and
    // "GeneralPolygenicMap".
    // The "MapType" names of the quantitative maps.
    static const kelKindTable<AlleleToQuantTraitMap* (*)()>& quantitativeKinds();
    static AlleleToQuantTraitMap* makeAlleleToQuantTraitMap(kelXMLElement* mapElement,
                                                            SpeciesImp* species,
                                                            kelStringVector* errors);

    AlleleToQuantTraitMap();
    // Copies the numbers and makes a new random effect of the same kind.
    AlleleToQuantTraitMap(const AlleleToQuantTraitMap& other);
    AlleleToQuantTraitMap& operator=(const AlleleToQuantTraitMap&) = delete;
    virtual ~AlleleToQuantTraitMap();

    // baseline + genetic multiplier x genetic value + random multiplier x one
    // draw of the random effect (0 without one).
    virtual float getTraitValue(IndividualImp* individual, SimulationSite* site);
    virtual AlleleToTraitMapType getMapType();
    virtual std::vector<LocusImp*> getLociUsedInMap();
    virtual bool verifyMap();
    virtual float getMinTraitValue();
    virtual float getMaxTraitValue();
    // Type 0 uniform over [min, max], 1 normal (mean, variance); any other
    // type leaves no random effect (type 3).
    virtual void setRandomEffect(int type, float mean, float variance, float min, float max);
    // The common elements: "BaselineValue", "GeneticMultiplier",
    // "RandomEffectMultiplier" and, with a random effect, "RandomEffect".
    virtual void addMapXMLElements(kelXMLElement* mapElement);
    // Reads the common elements: "BaselineValue" (required),
    // "GeneticMultiplier" and "RandomEffectMultiplier" (default 1) and the
    // optional "RandomEffect", whose "ContinuousDistribution" is then required
    // (a type other than uniform or normal gives no random effect).
    virtual void loadFromXMLElements(kelXMLElement* mapElement, SpeciesImp* species);
    virtual float getGeneticValue(IndividualImp* individual);
    virtual AlleleToQuantTraitMap* copyMap() const;

    float getBaselineValue() const { return mBaselineValue; }
    float getGeneticMultiplier() const { return mGeneticMultiplier; }
    float getRandomEffectMultiplier() const { return mRandomEffectMultiplier; }
    int getRandomEffectType() const { return mRandomEffectType; }
    kelContProbDist* getRandomEffect() const { return mRandomEffect.get(); }
    void setBaselineValue(float value) { mBaselineValue = value; }
    void setGeneticMultiplier(float value) { mGeneticMultiplier = value; }
    void setRandomEffectMultiplier(float value) { mRandomEffectMultiplier = value; }

protected:
    float mBaselineValue = 0.0f;
    float mGeneticMultiplier = 1.0f;
    float mRandomEffectMultiplier = 1.0f;
    std::unique_ptr<kelContProbDist> mRandomEffect;
    int mRandomEffectType = 3;
};

} // namespace Vantor
