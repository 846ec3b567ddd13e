// SpeciesImp: the species definition behind the Species interface.
//
// The species is its own trait owner: TraitOwner is a virtual base of both
// Species and TraitOwnerImp, so every trait operation reached through the
// Species interface is answered by the TraitOwnerImp part, and the species'
// individuals have this one object as their trait owner.
//
// The species owns its genome definitions and its behaviour rules; the
// standard-trait references (age, gender, energy, ...) point into its own
// trait list and are set only by the species while it loads its traits and
// chromosomes. Its genetic multiplicity (1 haploid, 2 diploid) is asked by
// individuals at the time of each call, never cached by them. Not locked: the
// code stepping the model uses it one call at a time.
//
// Genome set-up and reproduction (speciesreproduction.cpp) fill individuals
// the caller constructed, or return new ones the caller owns; nothing is
// placed in a site. A failure raises VantorException: the caller deletes the
// half-made individual and adds nothing.
#pragma once

#include "engine/core/species.h"
#include "engine/core/vantortypes.h"
#include "engine/population/genomedefinitions.h"
#include "engine/population/speciesrulelists.h"
#include "engine/population/traitownerimp.h"
#include "toolkit/geometry/kelposition.h"

#include <map>
#include <memory>

namespace Vantor {

class BehaviorRule;
class BehaviorRuleMF;
class TempLinkedParamValue;
class VisibleModel;
class Chromosome;
class Environment;
class Individual;
class IndividualImp;
class Gamete;
class IndividualPool;
class ModelSite;
class ParameterOwnerImp;
class Locus;
struct LoadContext;
class Sequence;
class SimulationSite;
class SpeciesRuleMaker;
class TempLinkedParamValue;
class Trait;
class VisibleModel;

class SpeciesImp : public Species, public TraitOwnerImp
{
public:
    SpeciesImp* asSpeciesImp() override { return this; }
    explicit SpeciesImp(kelString name);
    ~SpeciesImp() override;

    kelString getName() override;
    short getGeneticMultiplicity() override;

    Sequence* getSequence(const kelString& name) override;
    std::vector<Sequence*> getAllSequences() override;
    Locus* getLocus(kelString name) override;
    std::vector<Locus*> getAllLoci() override;
    Chromosome* getChromosome(kelString name) override;
    std::vector<Chromosome*> getAllChromosomes() override;
    // The loci declared outside any chromosome, in declaration order.
    std::vector<Locus*> getUnlinkedLoci();
    GenomeDefinitions& genome() { return mGenome; }

    // Genome parts as the species element's readers add them: false when the
    // name is taken or a check fails. An engine error while making the
    // definition passes on; any other failure raises VantorException "Error
    // implementing genetic code". A sex chromosome added to a diploid species
    // gives the species its genetic "Sex" trait.
    bool addSequence(const kelString& name, MutationRateType type, int32_t length,
                     const std::vector<NucleotideFrequency>* frequencies,
                     const kelString* initialText, bool rna, float rate);
    // A locus declared directly in the species (not inside a chromosome).
    bool addUnlinkedLocus(const kelString& name, MutationRateType type,
                          const std::vector<AlleleImp>& alleles, float rate,
                          const std::vector<float>& matrix, bool onY);
    bool addChromosome(const kelString& name, float length, float centromereLocation,
                       const std::vector<LocusLocation>& loci, bool sexChromosome,
                       float yLength);

    // -1 when not set.
    virtual int getMinOffspring();
    virtual int getMaxOffspring();
    // False, changing nothing, when maximum < minimum or either is negative.
    virtual bool setOffspringRange(int minimum, int maximum);
    virtual void clearOffspringRange();
    virtual float getTimestepsPerAgeUnit();
    virtual bool getImmigrate();
    virtual void setImmigrate(bool immigrate);

    // The standard traits; null when the species has none. The age and
    // energy traits, read for every individual in a step, are plain reads.
    Trait* getAgeTrait() const { return mAgeTrait; }
    virtual Trait* getGenderTrait();
    // The state index a value of the gender trait holds when it reads
    // "Male", and the trait it was found for (the gender trait as last set
    // up; a caller with another trait reads the text instead).
    int getMaleStateIndex() const { return mMaleIndex; }
    Trait* getMaleStateTrait() const { return mMaleIndexTrait; }
    // Gives the individual's gender trait the state "Female" or "Male", as
    // setting the text would: nothing when the trait has no such state.
    void setGenderState(IndividualImp* individual, bool female);
    Trait* getEnergyTrait() const { return mEnergyTrait; }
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

    // The trait loader of the owner, then the standard traits: declared ones
    // found by name, missing ones created as the species element's flags ask.
    // False when the loader failed or the "Sex" trait of "GenderTrait" could
    // not be made.
    bool loadTraitsFromXML(std::vector<kelXMLElement*>* traitElements,
                           kelXMLElement* speciesElement, LoadContext& context) override;
    // Clears the changed traits (under the restriction), then resets the
    // function-based behaviour rule.
    void reset() override;
    // The allele-to-trait map of a genetic trait of the species, read from
    // its "AlleleToTraitMap" element over the species' loci; false (nothing
    // made) when the trait already has a map or the map cannot be made.
    bool makeDiscreteTraitMap(kelXMLElement* mapElement, AlleleToDiscTraitMap** result,
                              kelStringVector* errors) override;
    bool makeQuantTraitMap(kelXMLElement* mapElement, AlleleToQuantTraitMap** result,
                           kelStringVector* errors) override;
    // A trait's "InitializingBehaviorRule", read by the species' rule maker
    // with this species as the rule's species and registered with the model.
    TraitInitializingRule* loadInitializingRule(kelXMLElement* ruleElement,
                                                LoadContext& context) override;

    // The number of offspring of a cross without a given count: 10 when the
    // range is unset or inverted, else minimum + trunc(U * (maximum - minimum)),
    // U drawn from the process-wide generator (a result of maximum counts as
    // minimum).
    int drawOffspringCount();

    // Genome set-up of an individual or gamete the caller constructed for
    // this species; gender 2 leaves the gender to chance (for a non-genetic
    // gender trait, to the trait's distribution).
    virtual void initializeGenome(Individual*& individual, GenderType gender,
                                  SimulationSite* site);
    // gender is the parent's the gamete stands for.
    virtual void initializeGameteGenome(Individual*& gamete, GenderType gender,
                                        SimulationSite* site);
    // Position, genome (mutated when asked) and trait values of a clone.
    virtual void copyGenome(Individual* parent, Individual* child, bool mutate,
                            bool copyTraitValues, SimulationSite* site);
    // Fills child as the offspring of the two parents (diploid species only).
    virtual void makeOffspring(Individual* parent1, Individual* parent2, Individual*& child,
                               SimulationSite* site);
    // New gametes or individuals owned by the caller, or null when the
    // species or the arguments do not suit (a haploid species, a gamete
    // where an individual is needed, or the reverse).
    virtual Individual* makeGamete(Individual* parent, bool copyTraitValues);
    // The copy (1 or 2) of each unlinked locus and chromosome to pass; those
    // without an entry are drawn.
    virtual Individual* makeSpecificGamete(Individual* parent,
                                           std::map<Locus*, int> locusCopies,
                                           std::map<Chromosome*, int> chromosomeCopies,
                                           bool copyTraitValues);
    virtual Individual* makeIndividualFromGametes(Individual* gamete1, Individual* gamete2,
                                                  bool copyTraitValues, SimulationSite* site);

    Individual* copyIndividual(Individual* parent, bool mutate, bool copyTraitValues,
                               SimulationSite* site) override;
    std::vector<Individual*> crossIndividuals(Individual* parent1, Individual* parent2,
                                              int count) override;

    // Where this species' individuals are made (through makeIndividual and
    // makeGamete). It goes with the species, or after it with its last
    // individual. Inline while the pool suits the species' traits, as it
    // does for every birth but the first after a change of them.
    IndividualPool& individualPool()
    {
        if (mIndividualPool && mPoolTraitCount == traitList().size())
            return *mIndividualPool;
        return newIndividualPool();
    }
    // A new individual (gamete) of the species from its pool, with its
    // block's room for its trait values; no values yet.
    IndividualImp* makeIndividual();
    Gamete* makeGamete();
    std::vector<Individual*> crossIndividuals(Individual* parent1, Individual* parent2) override;
    std::vector<Individual*> makeGametes(Individual* parent, int count) override;
    Individual* fuseGametes(Individual* gamete1, Individual* gamete2) override;

    // The behaviour rule trees every individual runs each step and once when
    // it is initialised; null when none. The species owns them: a rule set
    // in place of another deregisters the old one from its model and deletes
    // it.
    BehaviorRule* getSimBehaviorRule() const { return mSimBehaviorRule; }
    BehaviorRule* getInitBehaviorRule() const { return mInitBehaviorRule; }
    void setSimBehaviorRule(BehaviorRule* rule);
    void setInitBehaviorRule(BehaviorRule* rule);

    // What the site step and the model read: copies of the site's lists.
    std::vector<ParameterOwnerImp*> getSimPopRules(ModelSite* site) override;
    virtual std::vector<ParameterOwnerImp*> getInitPopRules(ModelSite* site);
    std::vector<ParameterOwnerImp*> getSimImmRules(ModelSite* site) override;
    virtual std::vector<ParameterOwnerImp*> getInitImmRules(ModelSite* site);
    // The model's editing: the site's lists are forgotten; the rules stay
    // the species', owned and registered, since another site may run them.
    void removeAllSimImmRules(ModelSite* site) override;
    void removeAllSimPopRules(ModelSite* site) override;
    bool changeSimPopRuleIndex(ModelSite* site, int from, int to) override;
    void removeSimPopRule(ModelSite* site, int index) override;
    void removeSimPopRule(ModelSite* site, kelString ruleName) override;
    // Single immigration rules are neither moved nor removed one by one
    // (false, nothing changes); removeAllSimImmRules works.
    bool changeSimImmRuleIndex(ModelSite*, int, int) override { return false; }
    void removeSimImmRule(ModelSite*, int) override {}
    void removeSimImmRule(ModelSite*, kelString) override {}
    virtual void removeAllInitPopRules(ModelSite* site);
    virtual void removeAllInitImmRules(ModelSite* site);
    // False, the name unchanged, for an empty name.
    bool setName(kelString name);
    // The function-based behaviour rule (a tree of them); owned by the
    // species, which deletes it with itself or when another replaces it.
    BehaviorRuleMF* getBehaviorRuleMF() const { return mBehaviorRuleMF.get(); }
    void setBehaviorRuleMF(BehaviorRuleMF* rule);
    // The highest variant number handed out (the variant maximum); 0 without
    // a variant trait.
    virtual int getVariantCount();
    // The run-time reset the model makes when it resets (reset above).
    virtual void resetRunTimeState();

    // --- Rules per site and the species element (speciesrules.cpp, speciesxml.cpp) ---
    // The four rule groups and their operations.
    SpeciesRuleLists& getRuleLists() { return mRuleLists; }
    // A new simulation population rule of the named kind, put at index in the
    // site's list and the list of all rules (appended when outside) and
    // registered with the model; null, changing nothing, when the factory
    // makes none.
    ParameterOwnerImp* addSimPopRule(kelString ruleName, VisibleModel* model, ModelSite* site,
                                     int index, kelString nickname) override;
    // The simulation behaviour rule leaves its model's parameter owners (when
    // that model is alive) and the species; it is deleted when deleteRule is
    // true, else the caller owns it from now on.
    void removeBehaviorRule(bool deleteRule) override;
    // The salmon trait parameters ("SMP"), or null.
    ParameterOwnerImp* getSalmonTraitParameters() const { return mSalmonTraitParameters.get(); }
    // Reads the rest of the "Species" element once the model made the
    // species by its "SpeciesName"; messages go to the context. True when every
    // step succeeded; later steps run after a failed one.
    virtual bool loadFromXML(kelXMLElement* element, LoadContext& context);
    // The "Species" element, written so that loadFromXML reads it back.
    kelXMLElement* makeXMLRepresentation() override;
protected:
    // Where the species gets its rule objects; the rule families here.
    virtual SpeciesRuleMaker& getRuleMaker();

protected:
    // The species element sets the multiplicity while it is read.
    void setGeneticMultiplicity(short multiplicity) { mGeneticMultiplicity = multiplicity; }

private:
    // Standard traits (speciesimp.cpp).
    void findStandardTraits();
    bool createStandardTraits(kelXMLElement* speciesElement, kelStringVector* errors);
    Trait* createTrait(TraitCreationInfo& info);
    void createGeneticSexTrait(Chromosome* sexChromosome);
    Trait** standardTraitSlot(const kelString& name);
    // Finds the male and female states of the gender trait, after the
    // trait is set.
    void rememberMaleState();
    void replaceRule(BehaviorRule*& slot, BehaviorRule* rule);

    // Reproduction helpers (speciesreproduction.cpp).
    IndividualImp* asOwnIndividual(Individual* individual) const;
    void addTraitValues(IndividualImp* individual);
    void addGenderValue(IndividualImp* gamete, bool female);
    Individual* makeGameteWithCopies(IndividualImp* parent, std::map<Locus*, int>* locusCopies,
                                     std::map<Chromosome*, int>* chromosomeCopies,
                                     bool copyTraitValues);

    kelString mName;
    GenomeDefinitions mGenome;
    std::vector<Locus*> mUnlinkedLoci;
    int mMinOffspring = -1;
    int mMaxOffspring = -1;
    float mTimestepsPerAgeUnit = 1.0f;
    Trait* mAgeTrait = nullptr;
    Trait* mGenderTrait = nullptr;
    Trait* mMaleIndexTrait = nullptr;
    int mMaleIndex = -1;
    int mFemaleIndex = -1;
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
    BehaviorRule* mSimBehaviorRule = nullptr;
    BehaviorRule* mInitBehaviorRule = nullptr;
    std::unique_ptr<BehaviorRuleMF> mBehaviorRuleMF;
    short mGeneticMultiplicity = 2;
    // Rules per site, the salmon block and the element the model-function
    // rule was read from, which the rule cannot write itself (their own block).
    // Declared first so that the rules go before it.
    std::unique_ptr<ParameterOwnerImp, SpeciesRuleGroup::Release> mSalmonTraitParameters;
    SpeciesRuleLists mRuleLists;
    std::unique_ptr<kelXMLElement> mBehaviorRuleMFElement;
    // A pool for the species' present traits in place of any other.
    IndividualPool& newIndividualPool();
    // initializeGenome for a species with a genome or traits.
    void setUpGenome(Individual*& individual, GenderType gender, SimulationSite* site);
    IndividualPool* mIndividualPool = nullptr;
    // The number of traits the pool's blocks keep room for.
    size_t mPoolTraitCount = 0;
};

// Appends random points of the site whose state of the discrete environment
// is one of the allowed states (exact comparison) until positions holds count
// of them, and answers how many it holds. Each point is drawn x then y from
// the site's landscape bounds. A site where no allowed state turns up stops
// after kMaxPositionDraws draws per missing point, with a message in messages
// (when given); a missing site or simulation site adds nothing.
const int kMaxPositionDraws = 10000;
int addRandomPositionsInEnvironmentStates(std::vector<kelPosition>& positions, int count,
                                          ModelSite* site, Environment* environment,
                                          const kelStringVector& allowedStates,
                                          kelStringVector* messages = nullptr);

} // namespace Vantor
