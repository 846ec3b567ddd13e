// The sexual reproduction rules built on "Simple Sex": the individual finds
// a mate through its bound "Mate getter" and crosses with it at new
// positions (from the "Location getter" when one is bound, otherwise around
// the individual); births are counted with offspring mortality and the
// individual's energy is split with the offspring. A rule without a bound
// mate getter does nothing.
#pragma once

#include "engine/rules/behavior/reproductionrule.h"

namespace Vantor {

class IndividualGetter;
class IntParameter;
class PositionGetter;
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

    FloatParameter* mMateDistance = nullptr;
    FloatParameter* mNumber = nullptr;
    FloatParameter* mDistance = nullptr;
    IndividualGetter* mMateGetter = nullptr;
    PositionGetter* mLocationGetter = nullptr;
    Offspring mOffspring;
    std::vector<kelPosition> mFrom;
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
    StringParameter* mLocusName = nullptr;
    BoolParameter* mReplacement = nullptr;
    BoolParameter* mDensity = nullptr;
    IntParameter* mMaxZygotes = nullptr;
    IndividualGetter* mMateGetter = nullptr;
    std::vector<kelPosition> mFrom;
    RuleActs::NamedTrait mGreenLightTrait;
};

} // namespace Vantor
