// SpeciesImp: the species definition behind the Species interface.
//
// The species owns its genome definitions and rules; the standard-trait
// references (age, gender, energy, ...) point into its own trait list and are
// set only by the species while it loads its traits and chromosomes. Its
// genetic multiplicity (1 haploid, 2 diploid) is asked by individuals at the
// time of each call, never cached by them. Not locked: the code stepping the
// model uses it one call at a time.
//
// Operations whose genome or trait parts are not built yet raise
// VantorException "Illegal call of interface method".
//
// The set-up operations fill an individual the site has already constructed.
// A species that cannot make it raises VantorException (the site then deletes
// the half-made individual and adds nothing) or deletes it and nulls the
// pointer.
#pragma once

#include "engine/core/species.h"
#include "engine/core/vantortypes.h"
#include "engine/population/genomedefinitions.h"
#include "engine/population/speciesrulelists.h"

#include <map>
#include <memory>

namespace Vantor {

class BehaviorRuleMF;
class Chromosome;
class Individual;
class ModelSite;
class ParameterOwnerImp;
class Locus;
class Sequence;
class SimulationSite;
class SpeciesRuleMaker;
class TempLinkedParamValue;
class Trait;
class VisibleModel;

class SpeciesImp : public Species
{
public:
    explicit SpeciesImp(kelString name);
    ~SpeciesImp() override;

    kelString getName() override;

    // 1 haploid, 2 diploid.
    virtual short getGeneticMultiplicity();

    // The genome definitions, looked up by exact name (null when none) or
    // listed in name order.
    virtual Sequence* getSequence(const kelString& name);
    virtual std::vector<Sequence*> getAllSequences();
    virtual Locus* getLocus(kelString name);
    virtual std::vector<Locus*> getAllLoci();
    virtual Chromosome* getChromosome(kelString name);
    virtual std::vector<Chromosome*> getAllChromosomes();
    // The loci declared outside any chromosome, in declaration order.
    std::vector<Locus*> getUnlinkedLoci();
    GenomeDefinitions& genome() { return mGenome; }
    // A locus declared directly in the species (not inside a chromosome);
    // false when the name is taken or a check fails.
    bool addUnlinkedLocus(const kelString& name, MutationRateType type,
                          const std::vector<AlleleImp>& alleles, float rate,
                          const std::vector<float>& matrix, bool onY);

    // -1 when not set.
    virtual int getMinOffspring();
    virtual int getMaxOffspring();
    // False, changing nothing, when maximum < minimum or either is negative.
    virtual bool setOffspringRange(int minimum, int maximum);
    virtual void clearOffspringRange();
    virtual float getTimestepsPerAgeUnit();
    virtual bool getImmigrate();
    virtual void setImmigrate(bool immigrate);

    // The standard traits; null when the species has none.
    virtual Trait* getAgeTrait();
    virtual Trait* getGenderTrait();
    virtual Trait* getEnergyTrait();
    virtual Trait* getTagTrait();
    virtual Trait* getVariantTrait();
    virtual Trait* getMassTrait();
    virtual Trait* getRadiusTrait();
    virtual Trait* getVelocityTrait();
    virtual Trait* getForceTrait();
    virtual Trait* getLengthTrait();
    virtual Trait* getTorqueTrait();
    virtual Trait* getOrientationTrait();
    // The number of variants minus one, and whether variant numbers are drawn.
    int getVariantMaximum() const { return mVariantMaximum; }
    bool getRandomizeVariantNumbers() const { return mRandomizeVariantNumbers; }

    // The number of offspring of a cross without a given count: 10 when the
    // range is unset or inverted, else minimum + trunc(U * (maximum - minimum)),
    // U drawn from the process-wide generator (a result of maximum counts as
    // minimum).
    int drawOffspringCount();

    // Gender 2 leaves the gender to chance.
    virtual void initializeGenome(Individual*& individual, GenderType gender,
                                  SimulationSite* site);
    virtual void initializeGameteGenome(Individual*& gamete, GenderType gender,
                                        SimulationSite* site);
    virtual void copyGenome(Individual* parent, Individual* child, bool mutate,
                            bool copyTraitValues, SimulationSite* site);
    virtual void makeOffspring(Individual* parent1, Individual* parent2, Individual*& child,
                               SimulationSite* site);
    // New individuals owned by the caller, or null.
    virtual Individual* makeSpecificGamete(Individual* parent,
                                           std::map<Locus*, int> locusCopies,
                                           std::map<Chromosome*, int> chromosomeCopies,
                                           bool copyTraitValues);
    virtual Individual* makeIndividualFromGametes(Individual* gamete1, Individual* gamete2,
                                                  bool copyTraitValues, SimulationSite* site);

    // What the site step and the model read. A species answers "none" until
    // the species subsystem gives it rules and settings: no rules for any
    // site, no function-based behaviour rule, no age or variant trait, one
    // time step per age unit.
    virtual std::vector<ParameterOwnerImp*> getSimPopRules(ModelSite* site);
    virtual std::vector<ParameterOwnerImp*> getInitPopRules(ModelSite* site);
    virtual std::vector<ParameterOwnerImp*> getSimImmRules(ModelSite* site);
    virtual std::vector<ParameterOwnerImp*> getInitImmRules(ModelSite* site);
    virtual BehaviorRuleMF* getBehaviorRuleMF();
    // The run-time reset the model makes when it resets.
    virtual void resetRunTimeState();

    // --- Rules per site and the species element (speciesrules.cpp, speciesxml.cpp) ---
    // The four rule groups, the behaviour rules and their operations.
    SpeciesRuleLists& getRuleLists() { return mRuleLists; }
    virtual ParameterOwnerImp* getSimBehaviorRule();
    virtual ParameterOwnerImp* getInitBehaviorRule();
    // A new simulation population rule of the named kind, put at index in the
    // site's list and the list of all rules (appended when outside) and
    // registered with the model; null, changing nothing, when the factory
    // makes none.
    virtual ParameterOwnerImp* addSimPopRule(kelString ruleName, VisibleModel* model,
                                             ModelSite* site, int index, kelString nickname);
    // The salmon trait parameters ("SMP"), or null.
    ParameterOwnerImp* getSalmonTraitParameters() const { return mSalmonTraitParameters.get(); }
    // Reads the rest of the "Species" element once the model made the
    // species by its "SpeciesName"; messages go to errors. True when every
    // step succeeded; later steps run after a failed one.
    virtual bool loadFromXML(kelXMLElement* element, VisibleModel* model,
                             std::vector<TempLinkedParamValue>& links, kelStringVector* errors);
    // The "Species" element, written so that loadFromXML reads it back.
    kelXMLElement* makeXMLRepresentation() override;
protected:
    // Where the species gets its rule objects; the rule families here.
    virtual SpeciesRuleMaker& getRuleMaker();
    // A variant trait's settings: the number of variants minus one and
    // whether variant numbers are drawn.
    void setVariantSettings(int maximum, bool randomize)
    {
        mVariantMaximum = maximum;
        mRandomizeVariantNumbers = randomize;
    }

    // The species element sets the multiplicity while it is read.
    void setGeneticMultiplicity(short multiplicity) { mGeneticMultiplicity = multiplicity; }

private:
    kelString mName;
    GenomeDefinitions mGenome;
    std::vector<Locus*> mUnlinkedLoci;
    int mMinOffspring = -1;
    int mMaxOffspring = -1;
    float mTimestepsPerAgeUnit = 1.0f;
    Trait* mAgeTrait = nullptr;
    Trait* mGenderTrait = nullptr;
    Trait* mEnergyTrait = nullptr;
    Trait* mMassTrait = nullptr;
    Trait* mRadiusTrait = nullptr;
    Trait* mVelocityTrait = nullptr;
    Trait* mForceTrait = nullptr;
    Trait* mLengthTrait = nullptr;
    Trait* mTorqueTrait = nullptr;
    Trait* mOrientationTrait = nullptr;
    Trait* mTagTrait = nullptr;
    Trait* mVariantTrait = nullptr;
    int mVariantMaximum = 0;
    bool mRandomizeVariantNumbers = false;
    bool mImmigrate = true;
    short mGeneticMultiplicity = 2;
    // Rules per site and the salmon block (their own block).
    SpeciesRuleLists mRuleLists;
    std::unique_ptr<ParameterOwnerImp, SpeciesRuleGroup::Release> mSalmonTraitParameters;
};

} // namespace Vantor
