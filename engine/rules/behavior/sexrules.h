// The sexual reproduction rules built on "Simple Sex": the individual finds
// a mate through its bound "Mate getter" and crosses with it at new
// positions (from the "Location getter" when one is bound, otherwise around
// the individual); births are counted with offspring mortality and the
// individual's energy is split with the offspring. A rule without a bound
// mate getter does nothing.
#pragma once

#include "engine/population/discretestatematch.h"
#include "engine/rules/behavior/reproductionrule.h"
#include "toolkit/data/keldatapacket.h"

#include <memory>

namespace Vantor {

class IndividualGetter;
class IntParameter;
class ModelSite;
class PopSizeStat;
class PositionGetter;
class SpeciesTraitSummaryStat;
class SpeciesVectorParameter;
class StringParameter;

// "Simple Sex".
class SimpleSexBehRule : public ReproductionBehRule
{
public:
    SimpleSexBehRule(kelString name, kelString nickname, VisibleModel* model,
                     SpeciesImp* species);
    void initParameters() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;
    // "Mate getter" (individuals) and "Location getter" (positions); wrong
    // kinds and other use names are reported and bind nothing.
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;

protected:
    // The living mate the getter picked for the individual, or null.
    IndividualImp* findMate(IndividualImp* individual, SimulationSiteImp* site);
    // Whether the mate stands within "Maximum mate distance".
    bool inRange(IndividualImp* individual, IndividualImp* mate) const;
    // The mate the getter picked, when it is within "Maximum mate distance";
    // otherwise null.
    IndividualImp* mateInRange(IndividualImp* individual, SimulationSiteImp* site);
    // "Number of offspring" made whole by a draw.
    int offspringCount();
    // count positions at "Offspring distance" around the individual (the
    // refused ones left out) into mPositions.
    void positionsAround(IndividualImp* individual, SimulationSiteImp* site, int count);
    // The cross at mPositions, then the births recorded.
    void cross(IndividualImp* individual, IndividualImp* mate, SimulationSiteImp* site);
    // The individual's energy (read now, after the cross) split with the
    // offspring, when the species has an energy trait; the mate's is kept.
    void splitEnergyWithOffspring(IndividualImp* individual, SimulationSiteImp* site);

    FloatParameter* mMateDistance = nullptr;
    FloatParameter* mNumber = nullptr;
    FloatParameter* mDistance = nullptr;
    IndividualGetter* mMateGetter = nullptr;
    PositionGetter* mLocationGetter = nullptr;
    Offspring mOffspring;
    std::vector<kelPosition> mFrom;
};

// "Probabilistic Sex By Trait 1": the individual's energy and age, then the
// mate's age, are tested; the mate is taken when its place between the
// lowest and highest value of the trait in the species at this site, raised
// to "Mate selectivity", is at least U (always when the two are equal).
// The summaries are statistics of the model's kind; they are pointed at a
// new site, species or trait only when one changes, so that they are worked
// out once per time step rather than once per individual. A trait that is
// not quantitative, or a mate without a value of it, mates nobody.
class ProbSexByTrait1 : public SimpleSexBehRule
{
public:
    ProbSexByTrait1(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species);
    ~ProbSexByTrait1() override;
    void initParameters() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    float summary(SpeciesTraitSummaryStat& stat, ModelSite* site, Species* species, Trait* trait);

    SpeciesTraitParameter* mTrait = nullptr;
    FloatParameter* mSelectivity = nullptr;
    std::unique_ptr<SpeciesTraitSummaryStat> mMaximum;
    std::unique_ptr<SpeciesTraitSummaryStat> mMinimum;
    kelDataPacket mPacket;
};

// "Probabilistic Sex By Trait 2": no age or energy test; the mate is taken
// when its place in the trait's range, raised to "Mate selectivity", is at
// least U; the offspring are placed anywhere in the site and no energy is
// split. "Reproduction period" and "Trait for last reproduction" are kept
// for the model file only. A trait that is not quantitative mates nobody.
class ProbSexByTrait2 : public SimpleSexBehRule
{
public:
    ProbSexByTrait2(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species);
    void initParameters() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mTrait = nullptr;
    FloatParameter* mSelectivity = nullptr;
    IntParameter* mPeriod = nullptr;
    SpeciesTraitParameter* mLastTrait = nullptr;
};

// "Snail Sex": below "Threshold population size" of its species at this
// site, an individual whose reproduction period is over mates with a mate
// that passes the energy and maturity tests within range; both parents
// record the time step as their last reproduction, and each offspring's
// "Increment trait" goes up by 1 when any "Predator species" is present. The
// maturity test sets the life stage of whoever passes it. A missing value of
// "Trait for last reproduction" makes no offspring (it names no time step).
// Failures pass unchanged.
class SnailSex : public SimpleSexBehRule
{
public:
    SnailSex(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species);
    ~SnailSex() override;
    void initParameters() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;
    // Old enough by "Minimum age for reproduction" and by the maturity trait
    // times "Maturity coefficient" (the maximum age is not tested); on
    // passing, the individual's "Life stage trait" becomes "Mature stage
    // trait state".
    bool checkAge(IndividualImp* individual) override;

private:
    int32_t count(PopSizeStat& stat, ModelSite* site, Species* species);
    bool periodOver(IndividualImp* individual, SimulationSiteImp* site);
    bool predatorPresent(ModelSite* site);

    IntParameter* mThreshold = nullptr;
    SpeciesTraitParameter* mMaturity = nullptr;
    FloatParameter* mCoefficient = nullptr;
    IntParameter* mPeriod = nullptr;
    SpeciesTraitParameter* mLastTrait = nullptr;
    SpeciesVectorParameter* mPredators = nullptr;
    SpeciesTraitParameter* mIncrement = nullptr;
    SpeciesTraitParameter* mLifeStage = nullptr;
    StringParameter* mMatureState = nullptr;
    DiscreteTraitState mMature;
    std::unique_ptr<PopSizeStat> mPopulation;
    std::unique_ptr<PopSizeStat> mPredatorCount;
    kelDataPacket mPacket;
};

// "Fuse Gametes": two haploid gametes (the individual and the mate its
// getter picks) make one diploid zygote of the species of "Life stage trait"
// halfway between them; without "Sample with replacement" both gametes are
// used up.
class FuseGametesKuruRule : public BehaviorRule
{
public:
    FuseGametesKuruRule(kelString name, kelString nickname, VisibleModel* model,
                        SpeciesImp* species);
    virtual void initParameters();
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;
    // "Mate getter" binds a getter that answers with individuals; anything
    // else is ignored.
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;
    // Whether the site holds fewer individuals of the zygote species than
    // "Maximum number of zygotes".
    bool canAddZygote(SpeciesImp* zygoteSpecies, SimulationSiteImp* site);

private:
    StringParameter* mGreenLight = nullptr;
    StringParameter* mOnValue = nullptr;
    SpeciesTraitParameter* mLifeStage = nullptr;
    StringParameter* mZygoteState = nullptr;
    DiscreteTraitState mZygote;
    StringParameter* mLocusName = nullptr;
    // The locus in the gametes' and in the zygotes' species.
    LocusByName mGameteLocus;
    LocusByName mZygoteLocus;
    BoolParameter* mReplacement = nullptr;
    BoolParameter* mDensity = nullptr;
    IntParameter* mMaxZygotes = nullptr;
    IndividualGetter* mMateGetter = nullptr;
    std::vector<kelPosition> mFrom;
    TraitByName mGreenLightTrait;
    DiscreteTraitState mGreenLightOn;
};

} // namespace Vantor
