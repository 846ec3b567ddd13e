// The site rules that feed a site trait from a number file or record what
// they see of the site in site traits: the file-driven trait, a projected
// population size, the time step of first colonisation and a score from two
// counters. "Snail Score" and "Colonize Time Site Trait" guard their step.
#pragma once

#include "engine/rules/site/siterule.h"

#include <deque>
#include <vector>

namespace Vantor {

class BoolParameter;
class FloatParameter;
class IntParameter;
class SiteTraitParameter;
class SpeciesParameter;
class StringParameter;

// "Set Trait From File": each step one number of a file of numbers kept
// in the experiment or lab folder, chosen at random, in sequence from "First
// timestep", or as the mean over a window of each period. The file is read
// when the rule first needs it (again after a reset that erases it). A file
// name that leaves those folders, or a file that cannot be read or is
// empty, is reported once and the trait keeps its value.
class SetTraitFromFileSiteRule : public OwningSiteRule
{
public:
    SetTraitFromFileSiteRule(kelString name, kelString nickname, VisibleModel* model,
                             ModelSiteImp* site);
    void doRule(uint32_t timestep) override;
    void resetRule() override;

    // The numbers of a number file: split at tab, line feed or carriage
    // return, whichever gives the most pieces; a piece that is no number
    // reads 0.
    static std::vector<float> parseNumbers(const kelString& text);
    const std::vector<float>& getNumbers() const { return mNumbers; }

private:
    // Fills the list from the file; false (reported once) when it cannot.
    bool readNumbers();
    // The value of the step; false when the method gives none.
    bool valueAt(uint32_t timestep, float current, float& value) const;

    SiteTraitParameter* mTrait;
    StringParameter* mFilename;
    StringParameter* mMethod;
    IntParameter* mStart;
    IntParameter* mEnd;
    IntParameter* mPeriod;
    BoolParameter* mErase;
    IntParameter* mFirst;
    SiteTraitParameter* mListTrait;
    std::vector<float> mNumbers;
    bool mReported = false;
};

// "Estimate Future Population Size": projects the species' count ahead at
// the growth rate between the last two of the recent counts that lie
// "Number of past timesteps" apart.
class EstimateFuturePopulationSizeSiteRule : public OwningSiteRule
{
public:
    EstimateFuturePopulationSizeSiteRule(kelString name, kelString nickname, VisibleModel* model,
                                         ModelSiteImp* site);
    void doRule(uint32_t timestep) override;
    void resetRule() override;

private:
    SiteTraitParameter* mEstimate;
    SpeciesParameter* mSpecies;
    IntParameter* mPast;
    IntParameter* mFuture;
    std::deque<float> mCounts; // newest first
};

// "Colonize Time Site Trait": records the time step at which the rule's
// site first holds an individual, and marks it colonised.
class ColonizeTimeSiteRule : public OwningSiteRule
{
public:
    ColonizeTimeSiteRule(kelString name, kelString nickname, VisibleModel* model,
                         ModelSiteImp* site);
    void doRule(uint32_t timestep) override;

private:
    SiteTraitParameter* mFlag;
    StringParameter* mFlagValue;
    SiteTraitParameter* mTime;
};

// "Snail Score": kills times "Alpha" less clicks times "Beta".
class SnailScoreSiteRule : public OwningSiteRule
{
public:
    SnailScoreSiteRule(kelString name, kelString nickname, VisibleModel* model,
                       ModelSiteImp* site);
    void doRule(uint32_t timestep) override;

private:
    FloatParameter* mAlpha;
    FloatParameter* mBeta;
    SiteTraitParameter* mClicks;
    SiteTraitParameter* mKills;
    SiteTraitParameter* mScore;
};

} // namespace Vantor
