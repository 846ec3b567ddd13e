// The population rules that watch a population, move individuals to another
// site, project or drive population sizes for teaching, and write a trait of
// every individual to a text file. Their broadcasts go through the model's
// collector, so they reach listeners after the step, on the main thread.
#pragma once

#include "engine/rules/population/popsizerules.h"
#include "toolkit/events/broadcaster.h"

#include <deque>

namespace Vantor {

class IntParameter;
class SiteParameter;
class SiteTraitParameter;
class SpeciesTraitParameter;

// "Population Monitor": while the switch site trait holds "On trait value",
// counts the steps in a site trait; when the population is empty (or, with
// "Switch when empty?" off, as soon as it is not) the switch gets "Off trait
// value" and "Message to broadcast" goes out. A message that names one of
// the application's own events is refused when loaded and never sent.
class PopulationMonitorPopRule : public PopSizeRule, public Broadcaster
{
public:
    static constexpr const char* kName = "Population Monitor";
    PopulationMonitorPopRule(kelString name, kelString nickname, VisibleModel* model,
                             Species* species);
    bool loadParameters(const std::vector<kelXMLElement*>& parameterElements,
                        LoadContext& context) override;
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

    // True when the event text's name (before any "::") is one the
    // application broadcasts itself (letter case ignored).
    static bool isApplicationEvent(const kelString& eventText);

private:
    SiteTraitParameter* mCounter;
    SiteTraitParameter* mSwitch;
    StringParameter* mOn;
    StringParameter* mOff;
    BoolParameter* mWhenEmpty;
    StringParameter* mMessage;
};

// "Migrate": a probabilistically rounded number of random members go to the
// destination site.
class MigratePopRule : public PopSizeRule
{
public:
    static constexpr const char* kName = "Migrate";
    MigratePopRule(kelString name, kelString nickname, VisibleModel* model, Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    FloatParameter* mCount;
    SiteParameter* mDestination;
    std::vector<IndividualImp*> mMovers;
};

// "Transplant": distinct random members to "To site", with a warning event
// when there are none or too few.
class TransplantPopRule : public PopSizeRule
{
public:
    static constexpr const char* kName = "Transplant";
    static constexpr const char* kNoIndividuals = "TransplantWarning_NoIndividuals";
    static constexpr const char* kTooFew = "TransplantWarning_TooFewIndividuals";
    TransplantPopRule(kelString name, kelString nickname, VisibleModel* model, Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    void warn(const char* event);

    SiteParameter* mFrom;
    SiteParameter* mTo;
    SpeciesParameter* mSpecies;
    FloatParameter* mCount;
    std::vector<IndividualImp*> mMovers;
    std::vector<bool> mChosen;
};

// "Estimate Future Population Size": the size projected "Number of future
// timesteps" ahead at the growth rate over the last "Number of past
// timesteps", written to a site trait.
class EstimateFuturePopulationSizePopRule : public PopSizeRule
{
public:
    static constexpr const char* kName = "Estimate Future Population Size";
    EstimateFuturePopulationSizePopRule(kelString name, kelString nickname, VisibleModel* model,
                                        Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;
    void resetRule() override;

private:
    SiteTraitParameter* mEstimate;
    IntParameter* mPast;
    IntParameter* mFuture;
    std::deque<float> mHistory; // newest first
};

// "Population Growth Tutorial": births and deaths that bring the population
// to a target held in a site trait (with optional noise), unlimited or
// crowded towards a carrying capacity.
class PopGrowthTutorialPopRule : public PopSizeRule
{
public:
    static constexpr const char* kName = "Population Growth Tutorial";
    PopGrowthTutorialPopRule(kelString name, kelString nickname, VisibleModel* model,
                             Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

    // Births and deaths of one step for the population n and the target v
    // (m with its noise); false when the crowding formula cannot be used (a
    // carrying capacity below 1e-7).
    bool birthsAndDeaths(float n, float v, float m, int& births, int& deaths);

private:
    SiteTraitParameter* mTarget;
    FloatParameter* mInitial;
    FloatParameter* mBirthRate;
    FloatParameter* mDeathRate;
    BoolParameter* mLimited;
    FloatParameter* mCapacity;
    FloatParameter* mRelativeBirthRate;
    FloatParameter* mWiggle;
    BoolParameter* mCopyTraits;
    BoolParameter* mCloning;
};

// "Save Trait To File": a header line, then the trait's value of every
// listed individual, one a line, rewritten in every run. "Filename" is a
// relative name below the lab's output folder; other names, and writes that
// fail, are reported once.
class SaveTraitToFilePopRule : public PopSizeRule
{
public:
    static constexpr const char* kName = "Save Trait To File";
    // The folder of the lab (the experiment folder's parent) that holds the
    // files rules write.
    static constexpr const char* kOutputFolder = "output";
    SaveTraitToFilePopRule(kelString name, kelString nickname, VisibleModel* model,
                           Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

    // The text written for the list at the site's time step.
    kelString traitText(const IndividualVector& individuals, SimulationSite* site, Trait* trait);

private:
    void reportOnce(const kelString& message);

    SpeciesTraitParameter* mTrait;
    StringParameter* mFilename;
    bool mReported = false;
};

} // namespace Vantor
