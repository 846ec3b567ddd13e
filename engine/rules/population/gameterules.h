// The population rules of a life cycle that turn diploid adults into the
// haploid gametes of a second species and gametes into zygotes, and the site
// traits that pace them: a discrete "green light" and a quantitative switch.
// They act on the site's own lists, never on the filtered copy.
//
// A gamete carries its parent's mating type in the gamete species' "Sex"
// trait: a gamete of mating type 1 is "Female", one of type 0 "Male", so the
// zygote and green-light rules read it through the individual's gender.
#pragma once

#include "engine/population/discretestatematch.h"
#include "engine/rules/population/lifestagerules.h"

#include "toolkit/geometry/kelposition.h"

#include <vector>

namespace Vantor {

class BoolParameter;
class LocusImp;
class SimulationSiteImp;
class SpeciesImp;
class SpeciesParameter;

// The shared part of the two adults-to-gametes rules.
class AdultsToGametesRule : public LifeCycleRule
{
protected:
    AdultsToGametesRule(kelString name, kelString nickname, VisibleModel* model,
                        Species* species, bool gradual);

    // The set-up of one call, or false when the gamete conditions fail.
    bool prepare(SimulationSite* site);
    // Makes the gametes of one adult; true when it made at least one (only
    // then does the adult die).
    bool makeGametesOf(IndividualImp* adult);
    // The adults of the rule's species in the site (into mChosen); false
    // without a stage trait.
    bool collectAdults(SimulationSite* site);

    StringParameter* mSwitch = nullptr;
    SpeciesTraitParameter* mStage;
    StringParameter* mAdult;
    IntParameter* mPerAdult;
    SpeciesParameter* mGameteSpecies;
    StringParameter* mLocus;
    FloatParameter* mLowToHigh;
    FloatParameter* mHighToLow;

private:
    // count gametes of the allele, each given the mating type's state index.
    void makeGametes(const kelPosition& position, char allele, int count, int mark);

    SimulationSiteImp* mSite = nullptr;
    SpeciesImp* mGametes = nullptr;
    bool mParentGendered = false;
    Trait* mParentGender = nullptr;
    Trait* mGameteGender = nullptr;
    LocusImp* mParentLocus = nullptr;
    LocusImp* mGameteLocus = nullptr;
    int mCount = 0;
    int mMade = 0;
    DiscreteTraitState mFemaleMark;
    DiscreteTraitState mMaleMark;
};

// "Adults To Gametes": every adult makes its gametes and dies.
class AdultsToGametesPopRule : public AdultsToGametesRule
{
public:
    AdultsToGametesPopRule(kelString name, kelString nickname, VisibleModel* model,
                           Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;
};

// "Adults to Gametes Gradual": n x switch x 0.05 random adults (rounded half
// up) make their gametes and die; the switch counts up while adults remain
// and falls back to 0 when none does.
class AdultsToGametesGradualPopRule : public AdultsToGametesRule
{
public:
    AdultsToGametesGradualPopRule(kelString name, kelString nickname, VisibleModel* model,
                                  Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;
};

// The shared part of the two gametes-to-zygotes rules.
class GametesToZygotesRule : public LifeCycleRule
{
protected:
    GametesToZygotesRule(kelString name, kelString nickname, VisibleModel* model,
                         Species* species);
    // The two loci and the rule's species, or false unless both loci exist
    // and the species are diploid and haploid.
    bool findLoci(Species* gametes);
    // Kills every gamete of the gamete species in the site, in list order.
    void killGametes(SimulationSite* site, Species* gametes);

    SpeciesTraitParameter* mStage;
    StringParameter* mZygote;
    SpeciesParameter* mGameteSpecies;
    StringParameter* mLocus;
    IntParameter* mWanted;

    SpeciesImp* mDiploid = nullptr;
    LocusImp* mParentLocus = nullptr;
    LocusImp* mGameteLocus = nullptr;
};

// "Gametes To Zygotes (Ideal)": zygotes in the Hardy-Weinberg numbers of the
// gametes' allele shares (each count truncated); then the gametes die.
class GametesToZygotesIdealPopRule : public GametesToZygotesRule
{
public:
    GametesToZygotesIdealPopRule(kelString name, kelString nickname, VisibleModel* model,
                                 Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;
};

// "Gametes To Zygotes (Random)": each zygote joins a random female-type and a
// random male-type gamete; then the gametes left die.
class GametesToZygotesRandomPopRule : public GametesToZygotesRule
{
public:
    GametesToZygotesRandomPopRule(kelString name, kelString nickname, VisibleModel* model,
                                  Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    BoolParameter* mReplacement;
    DiscreteTraitState mZygoteState;
    IndividualVector mFemales;
    IndividualVector mMales;
    std::vector<kelPosition> mPositions;
};

// "Green Light On": the named discrete site trait takes the on state.
class GreenLightOnPopRule : public LifeCycleRule
{
public:
    GreenLightOnPopRule(kelString name, kelString nickname, VisibleModel* model,
                        Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    StringParameter* mLight;
    StringParameter* mOn;
};

// "Gamete Green Light Off": once enough zygotes exist (the surplus deleted at
// random) or a mating type has run out, the gametes die and the light goes
// off.
class GameteGreenLightOffPopRule : public LifeCycleRule
{
public:
    GameteGreenLightOffPopRule(kelString name, kelString nickname, VisibleModel* model,
                               Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    StringParameter* mLight;
    StringParameter* mOff;
    SpeciesTraitParameter* mStage;
    StringParameter* mZygote;
    SpeciesParameter* mGameteSpecies;
    IntParameter* mWanted;
};

// "Switch On Quantitative Site Trait": the named site trait goes up by 1.
class SwitchOnQuantSiteTraitPopRule : public LifeCycleRule
{
public:
    SwitchOnQuantSiteTraitPopRule(kelString name, kelString nickname, VisibleModel* model,
                                  Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    StringParameter* mTrait;
};

} // namespace Vantor
