/*
 * Site rules that read named parameters and write their results into site traits. Each constructor
 * registers the parameters, and doRule reads their current values through the kept pointers, with
 * SiteTraitRef pairing the site and trait to read or write. The file-driven rule keeps a list of
 * numbers between steps and the population estimate a history of counts, which resetRule drops
 * (the list only on request). The colonisation rule has its flag trait as its only memory.
 */
#include "engine/rules/site/filesiterules.h"

#include "engine/core/modelsiteimp.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/rules/rulefile.h"
#include "engine/rules/sitetraitref.h"
#include "toolkit/base/alert.h"
#include "toolkit/maths/random.h"

#include <cmath>

namespace Vantor {

SetTraitFromFileSiteRule::SetTraitFromFileSiteRule(kelString name, kelString nickname,
                                                   VisibleModel* model, ModelSiteImp* site)
    : OwningSiteRule(std::move(name), std::move(nickname), model, site)
{
    // These names must match the strings valueAt compares with; a method it does not know leaves
    // the trait as it is.
    static const kelStringVector kMethods{"random", "sequential", "timeperiod_average"};
    mTrait = addSiteTraitParameter("Trait");
    mFilename = addStringParameter("Filename", false, nullptr, kelString());
    mMethod = addStringParameter("Method", true, &kMethods, "sequential");
    mStart = addIntParameter("Start time", false, 0, 0, 0);
    mEnd = addIntParameter("End time", false, 0, 0, 0);
    mPeriod = addIntParameter("Timesteps per period", false, 0, 0, 0);
    mErase = addBoolParameter("Erase values on reset?", false);
    mFirst = addIntParameter("First timestep", true, 0, 32767, 0);
    mListTrait = addSiteTraitParameter("List trait");
}

std::vector<float> SetTraitFromFileSiteRule::parseNumbers(const kelString& text)
{
    const kelStringVector tabs = kelString::split(text, '\t');
    const kelStringVector lines = kelString::split(text, '\n');
    const kelStringVector returns = kelString::split(text, '\r');
    // A tie goes to tabs, then to carriage returns. CR LF line ends give equal counts, so the text
    // is split at CR and the LF left on each piece is for trimmed() to remove.
    const kelStringVector* pieces = &returns;
    if (tabs.size() >= lines.size() && tabs.size() >= returns.size())
        pieces = &tabs;
    else if (lines.size() > returns.size())
        pieces = &lines;
    kelStringVector trimmed;
    trimmed.reserve(pieces->size());
    for (const kelString& piece : *pieces)
        trimmed.push_back(piece.trimmed());
    std::vector<float> numbers;
    numbers.reserve(trimmed.size());
    for (size_t i = 0; i < trimmed.size(); ++i)
        numbers.push_back(kelString::toFloatAt(trimmed, int(i)));
    return numbers;
}

bool SetTraitFromFileSiteRule::readNumbers()
{
    const kelString name = mFilename->getString();
    kelString text;
    RuleFile::readText(getModel(), name, text);
    if (!text.isEmpty()) {
        mNumbers = parseNumbers(text);
        return true;
    }
    // After a failure the list stays empty, so doRule tries to read again at each step; this flag
    // keeps the alert to one.
    if (!mReported) {
        mReported = true;
        kelTools::alert("MODEL ERROR", "Site rule '" + getNickname() + "': the number file '" +
                                           name +
                                           "' cannot be read in the experiment or lab folder.");
    }
    return false;
}

bool SetTraitFromFileSiteRule::valueAt(uint32_t t, float current, float& value) const
{
    // Needs at least one number, since the methods below divide by n or read an entry; doRule
    // therefore comes here only after a successful read.
    const auto n = uint32_t(mNumbers.size());
    const kelString method = mMethod->getString();
    if (method == kelString("random")) {
        auto i = uint32_t(kelTools::randomFloat() * float(n));
        // A draw of exactly 1 would give i == n, one past the end, so it takes the first number.
        value = mNumbers[i >= n ? 0 : i];
        return true;
    }
    if (method == kelString("sequential")) {
        const auto first = uint32_t(mFirst->getInt());
        // Steps before the first one use the first number, then the list repeats: with 3 numbers
        // and first timestep 10, step 14 reads index 4 % 3 = 1.
        const uint32_t i = t < first ? 0 : (t - first) % n;
        value = mNumbers[i];
        return true;
    }
    if (method != kelString("timeperiod_average"))
        return false;
    const int32_t period = mPeriod->getInt();
    if (period < 1)
        return false; // no period: the trait keeps its value
    const auto p = uint32_t(period);
    const auto start = int64_t(mStart->getInt());
    const auto end = int64_t(mEnd->getInt());
    // Folding the step into the list first makes the periods start anew with the list: with 25
    // numbers and a period of 10, step 25 opens a period again.
    const uint32_t tp = t >= n ? t % n : t;
    if (int64_t(tp % p) != start) {
        value = current;
        return true;
    }
    // The mean is taken only on the step that opens the window. An end not after the start lies in
    // the next period: with period 10, start 8, end 2 and 100 numbers, step 18 gives last = 2 + 10
    // + 10 = 22 and averages entries 18 to 22.
    int64_t last = end + int64_t(tp / p) * int64_t(p);
    if (end <= start)
        last += p;
    double sum = 0.0;
    int64_t count = 0;
    for (int64_t i = tp; i <= last; ++i, ++count)
        sum += mNumbers[size_t(i % int64_t(n))];
    // An end more than a period before the start gives an empty window, and the trait keeps its
    // value.
    value = count > 0 ? float(sum / double(count)) : current;
    return true;
}

void SetTraitFromFileSiteRule::doRule(uint32_t timestep)
{
    const SiteTraitRef target = SiteTraitRef::of(mTrait);
    if (!target.site)
        return;
    if (mNumbers.empty() && !readNumbers())
        return;
    float value = 0.0f;
    if (valueAt(timestep, target.get(), value))
        target.set(value);
    if (Trait* list = mListTrait->getTrait()) {
        // The list goes to the site of "Trait", and only at step 0, even when the method gave no
        // value.
        if (timestep == 0)
            target.site->setQuantListTraitValue(list, mNumbers);
    }
}

void SetTraitFromFileSiteRule::resetRule()
{
    // Without the erase option the loaded list outlives the reset, so a changed file is not read
    // again.
    if (mErase->getBool()) {
        mNumbers.clear();
        mReported = false;
    }
}

EstimateFuturePopulationSizeSiteRule::EstimateFuturePopulationSizeSiteRule(kelString name,
                                                                           kelString nickname,
                                                                           VisibleModel* model,
                                                                           ModelSiteImp* site)
    : OwningSiteRule(std::move(name), std::move(nickname), model, site)
{
    mEstimate = addSiteTraitParameter("Estimate trait");
    mSpecies = addSpeciesParameter("Species");
    mPast = addIntParameter("Number of past timesteps", true, 0, 32767, 0);
    mFuture = addIntParameter("Number of future timesteps", true, 0, 32767, 0);
}

void EstimateFuturePopulationSizeSiteRule::doRule(uint32_t)
{
    SimulationSiteImp* site = getSimulationSite();
    Species* species = mSpecies->getSpecies();
    SimulationSite::IndividualList* list = site && species ? site->getIndividuals(species) : nullptr;
    const float count = list ? float(list->size()) : 0.0f;
    const int32_t past = mPast->getInt();
    // Without a span back there is no older count to compare with.
    if (past >= 1 && mCounts.size() >= size_t(past) + 1) {
        // Index 0 is still the previous step here. With past 1, counts of 20 and before it 10 give
        // the rate ln 2; 3 future steps make the factor 8, so a current count of 25 projects to
        // 200.
        const float a = mCounts[size_t(past) - 1];
        const float b = mCounts[size_t(past)];
        // An older count of 0 has no growth rate, so the estimate keeps its last value.
        if (b > 0.0f) {
            const float rate = std::log(a / b);
            const float exponent = float(mFuture->getInt()) * rate;
            const float factor = exponent == 0.0f ? 1.0f : std::pow(2.7182817f, exponent);
            SiteTraitRef::of(mEstimate).set(factor * count);
        }
    }
    // Stored after the estimate, so the current count first serves as history in the next step.
    // The past + 1 entries kept are just what the test above asks for.
    mCounts.push_front(count);
    while (mCounts.size() > size_t(std::max(past, 0)) + 1)
        mCounts.pop_back();
}

void EstimateFuturePopulationSizeSiteRule::resetRule()
{
    mCounts.clear();
}

ColonizeTimeSiteRule::ColonizeTimeSiteRule(kelString name, kelString nickname,
                                           VisibleModel* model, ModelSiteImp* site)
    : OwningSiteRule(std::move(name), std::move(nickname), model, site)
{
    mFlag = addSiteTraitParameter("Colonized trait");
    mFlagValue = addStringParameter("Colonized trait value", false, nullptr, kelString());
    mTime = addSiteTraitParameter("Colonize time trait");
}

void ColonizeTimeSiteRule::doRule(uint32_t timestep)
{
    asSimulationError([&] {
        if (mFlag->getSite() != getSite())
            return;
        const SiteTraitRef flag = SiteTraitRef::of(mFlag);
        if (!flag.valid())
            return;
        const kelString colonised = mFlagValue->getString();
        // The flag is the rule's memory: once it holds the colonised value, later steps stop here
        // and the recorded time stays.
        if (flag.getState() == colonised || flag.site->isEmpty())
            return;
        // The time is written before the flag, so if this write throws, the site is not yet
        // marked.
        SiteTraitRef{flag.site, mTime->getTrait()}.set(float(timestep));
        flag.setState(colonised);
    });
}

SnailScoreSiteRule::SnailScoreSiteRule(kelString name, kelString nickname, VisibleModel* model,
                                       ModelSiteImp* site)
    : OwningSiteRule(std::move(name), std::move(nickname), model, site)
{
    mAlpha = addFloatParameter("Alpha", false, 0.0f, 0.0f, 0.0f);
    mBeta = addFloatParameter("Beta", false, 0.0f, 0.0f, 0.0f);
    mClicks = addSiteTraitParameter("Clicks trait");
    mKills = addSiteTraitParameter("Kills trait");
    mScore = addSiteTraitParameter("Score trait");
}

void SnailScoreSiteRule::doRule(uint32_t)
{
    asSimulationError([&] {
        const float clicks = SiteTraitRef::of(mClicks).get();
        const float kills = SiteTraitRef::of(mKills).get();
        // With alpha 10, beta 1, 3 kills and 5 clicks the score is 30 - 5 = 25; many clicks can
        // take it below 0.
        SiteTraitRef::of(mScore).set(kills * mAlpha->getFloat() - clicks * mBeta->getFloat());
    });
}

} // namespace Vantor
