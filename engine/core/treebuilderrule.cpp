/*
 * Plans at step 0, then on later steps compares the current step with four pending times: the
 * change after a split, the next split, the next random change and the next unique change. The
 * tests are for equality, so an event whose step is not run does not happen. Pending times are
 * refilled from the front of lists, which therefore have to stay in ascending order. A split
 * drives the further planning: it draws the split after it, picks the active site and fits the
 * trait changes around both. Splits and changes act on the species' first individual in a site.
 */
#include "engine/core/treebuilderrule.h"

#include "engine/core/constructablemodel.h"
#include "engine/core/modelrulehelpers.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/species.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/doublevectorparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/speciestraitvectorparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/traitkinds.h"
#include "toolkit/io/kelstreamable.h"
#include "toolkit/maths/random.h"

#include <algorithm>
#include <cstdlib>

namespace Vantor {

namespace {

using Time = TreeBuilderRule::Time;
using H = ModelRuleHelpers;

constexpr int kMaxStepsTreebuilderrule = 32767;

// Sorting has to come first, as list::unique drops only neighbouring equals.
void sortUnique(std::list<Time>& times)
{
    times.sort();
    times.unique();
}

// The list must not be empty; callers test that first.
Time popFront(std::list<Time>& times)
{
    const Time first = times.front();
    times.pop_front();
    return first;
}

// Sorted because the callers consume the result from the front. Unlike sortUnique it keeps
// duplicates.
std::list<Time> truncatedSorted(const std::vector<double>& values)
{
    std::list<Time> times;
    for (double value : values)
        times.push_back(H::toTimestep(value));
    times.sort();
    return times;
}

void writeTime(kelStreamable* out, Time time)
{
    out->writeUnsignedInts(&time, 1);
}

void writeCount(kelStreamable* out, size_t count)
{
    const auto value = int32_t(count);
    out->writeLongs(&value, 1);
}

Time readTime(kelStreamable* in)
{
    return Time(in->readInt());
}

// A null site becomes the empty name, which loadState turns back into null.
kelString siteName(SimulationSiteImp* site)
{
    return site ? site->getName() : kelString();
}

} // namespace

TreeBuilderRule::TreeBuilderRule(kelString ruleName, kelString nickname, VisibleModel* model)
    : ModelRule(std::move(ruleName), std::move(nickname), model)
{
    initParameters();
    mEvolving = addSpeciesTraitVectorParameter("Evolving species and traits");
    mTotal = addIntParameter("Total timesteps for tree", true, 0, kMaxStepsTreebuilderrule, 1000);
    mBuffer = addIntParameter("Timestep buffer for trait change", true, 0, kMaxStepsTreebuilderrule, 20);
    mNoSplitFraction = addFloatParameter("No-split fraction", true, 0.0f, 1.0f, 0.0f);
    mMaxReversals = addIntParameter("Max number of reversals", true, 0, kMaxStepsTreebuilderrule, 0);
    mMaxConvergences = addIntParameter("Max number of convergences", true, 0, kMaxStepsTreebuilderrule, 0);
    mFinishedTrait = addSpeciesTraitParameter("Tree finished trait");
    mMaxRandomChanges =
        addIntParameter("Max number of random trait changes", true, 0, kMaxStepsTreebuilderrule, 100);
    mUniqueFinal = addBoolParameter("Unique final populations", false);
    // Left empty, either of these two lists makes the rule draw that kind of time itself; one can
    // be given without the other.
    mSplitTimes = addDoubleVectorParameter("Split times", true, 0, 0.0, 1e37);
    mChangeTimesParameter = addDoubleVectorParameter("Trait change times", true, 0, 0.0, 1e37);
}

TreeBuilderRule::~TreeBuilderRule() = default;

void TreeBuilderRule::initParameters()
{
    mPostSplitChangeTime = 0;
    mNextChangeTime = 0;
    mNextUniqueChangeTime = 0;
    mNextSplitTime = 0;
    mActiveSite = nullptr;
    mPostSplitChangeSite = nullptr;
    mPlannedSplitTimes.clear();
    mChangeTimes.clear();
    mUniqueChanges.clear();
    mUnchangedTraits.clear();
    mChangedTraits.clear();
    mSisterPairs.clear();
    mGivenSplitTimes.clear();
    mGivenChangeTimes.clear();
}

void TreeBuilderRule::resetRule()
{
    initParameters();
}

// Clamped before the cast to unsigned, where -1 would turn into 4294967295.
Time TreeBuilderRule::total() const
{
    return Time(std::max(0, mTotal->getInt()));
}

Time TreeBuilderRule::buffer() const
{
    return Time(std::max(0, mBuffer->getInt()));
}

void TreeBuilderRule::doRule(SimulationData* data)
{
    Species* species = mEvolving->getSpecies();
    if (!species)
        return;
    const Time t = data->getGlobalTimestep();
    if (t == 0) {
        plan(data, species, mEvolving->getTraits());
        return;
    }
    // This comes before the split, because split() overwrites both the post-split time and its
    // site. A random change due at the same step comes after the split and so acts on the newly
    // chosen active site.
    if (t == mPostSplitChangeTime)
        changeTrait(mPostSplitChangeSite, species);
    if (t == mNextSplitTime)
        split(data, species);
    if (t == mNextChangeTime) {
        changeTrait(mActiveSite, species);
        scheduleNextRandomChange(t);
    }
    if (t == mNextUniqueChangeTime && !mUniqueChanges.empty()) {
        changeTrait(mUniqueChanges.front().second, species);
        mUniqueChanges.pop_front();
        mNextUniqueChangeTime = mUniqueChanges.empty() ? 0 : mUniqueChanges.front().first;
    }
    // A total of 0 never gets here, since step 0 returns after planning.
    if (t == total()) {
        H::markFinished(data, mFinishedTrait->getSpecies(), mFinishedTrait->getTrait());
    }
}

// Appends to the trait and time lists, so initParameters() must have emptied them. The first split
// is drawn before the change times are handled, because given change times are divided by it.
void TreeBuilderRule::plan(SimulationData* data, Species* species,
                           const std::vector<Trait*>& traits)
{
    for (Trait* trait : traits) {
        if (trait && trait->getTraitType() == VARIABLE_DISCRETE)
            mUnchangedTraits.push_back(trait);
    }
    const int emptySites = int(H::emptySites(data).size());
    const int64_t span = std::max<int64_t>(0, int64_t(total()) - int64_t(buffer()));
    // With a total of 1000, a buffer of 20 and 7 empty sites, span is 980 and interval 140. The
    // planned times are then 140, 280 and so on up to 980, one for each empty site.
    const int64_t interval = emptySites > 0 ? span / emptySites : int64_t(buffer());

    const std::vector<double> givenSplits = mSplitTimes->getValues();
    if (givenSplits.empty()) {
        for (int k = 1; k <= emptySites; ++k)
            mPlannedSplitTimes.push_back(Time(interval * k));
    } else {
        mGivenSplitTimes = truncatedSorted(givenSplits);
    }
    drawNextSplitTime(data->getGlobalTimestep());
    mActiveSite = H::randomSiteHolding(data, species);

    const std::vector<double> givenChanges = mChangeTimesParameter->getValues();
    if (givenChanges.empty()) {
        drawRandomChangeTimes(data, emptySites, span, interval);
        return;
    }
    mGivenChangeTimes = truncatedSorted(givenChanges);
    // Only given changes before the first split enter the change list now. The others wait until a
    // later split hands them out.
    while (!mGivenChangeTimes.empty() && mGivenChangeTimes.front() < mNextSplitTime)
        mChangeTimes.push_back(popFront(mGivenChangeTimes));
    if (!mChangeTimes.empty())
        mNextChangeTime = popFront(mChangeTimes);
}

// Holds back traits for the other kinds of change, since all draw from the same unchanged list.
// With 7 empty sites, 6 planned splits are followed by another one and can get a post-split
// change, so 30 traits leave 30 - 7 + 1 = 24 random changes. Unique final populations take off a
// further half of the site count.
void TreeBuilderRule::drawRandomChangeTimes(SimulationData* data, int emptySites, int64_t span,
                                            int64_t interval)
{
    int64_t n = int64_t(mUnchangedTraits.size()) - emptySites + 1;
    int64_t rangeEnd = span;
    if (mUniqueFinal->getBool()) {
        n -= int64_t(data->getAllSimulationSites().size() / 2);
        rangeEnd = span - interval;
    }
    n = std::min<int64_t>(n, mMaxRandomChanges->getInt());
    if (n > 0) {
        // Keeps one interval free at either end: with span 980 and interval 140 the range is 700,
        // so times fall from 140 to 839.
        const int64_t range = rangeEnd - 2 * interval;
        const Time gap = buffer();
        // Fewer admissible times than wanted end the draw with what was found.
        for (int64_t attempt = 0; int64_t(mChangeTimes.size()) < n &&
                                  attempt < n * int64_t(kMaxDrawAttempts);
             ++attempt) {
            const Time c = Time(interval) + H::randomOffsetBelow(range);
            const bool clear = std::all_of(mChangeTimes.begin(), mChangeTimes.end(), [&](Time e) {
                return std::abs(int64_t(c) - int64_t(e)) >= int64_t(gap);
            });
            if (!clear)
                continue;
            mChangeTimes.push_back(c);
            // With a buffer of 0 a repeated time passes the distance test but is dropped here. The
            // list then does not grow, and the loop draws again.
            sortUnique(mChangeTimes);
        }
    }
    scheduleNextRandomChange(data->getGlobalTimestep());
}

// Given times are used as they are and take precedence. A planned time is only the upper limit
// passed to the draw, and once both lists are used up 0 ends the splitting.
void TreeBuilderRule::drawNextSplitTime(Time now)
{
    if (!mGivenSplitTimes.empty()) {
        mNextSplitTime = popFront(mGivenSplitTimes);
        return;
    }
    if (mPlannedSplitTimes.empty()) {
        mNextSplitTime = 0;
        return;
    }
    const Time upper = popFront(mPlannedSplitTimes);
    mNextSplitTime = H::drawLateTimestep(now, upper, mNoSplitFraction->getFloat());
}

// Moves one individual of the active site into an empty site and plans what follows. On an early
// return no new split is drawn: mNextSplitTime keeps the present step, which later steps no longer
// match.
void TreeBuilderRule::split(SimulationData* data, Species* species)
{
    SimulationSiteImp* destination = H::randomEmptySite(data);
    if (!destination || !mActiveSite)
        return;
    IndividualImp* individual = H::firstIndividual(mActiveSite, species);
    if (!individual ||
        !data->transplantIndividuals(getModel(), mActiveSite, destination, {individual}))
        return;
    // Needs the site that has just split, so it runs before mActiveSite is chosen anew.
    recordSisterPair(destination);
    const Time now = data->getGlobalTimestep();
    // The steps below read mNextSplitTime, so the next split has to be known before any change is
    // fitted in.
    drawNextSplitTime(now);
    // After the last split no site needs to be picked for splitting, so the active role stays or
    // passes to the new site with about equal chance.
    if (mNextSplitTime != 0)
        mActiveSite = H::randomSiteHolding(data, species);
    else if (kelTools::randomFloat() > 0.5f)
        mActiveSite = destination;
    schedulePostSplitChange(now);
    if (mNextChangeTime != 0)
        settleChangeTime(mNextChangeTime, now);
    // True once the last split has been taken from the lists but still lies ahead.
    if (mPlannedSplitTimes.empty() && mGivenSplitTimes.empty() && mNextSplitTime != 0 &&
        mUniqueFinal->getBool())
        planUniqueFinalChanges(data, now);
}

// Keeps the pairs to the latest split of a site. If (A, B) is recorded and B splits into C, the
// pair becomes (C, B) and A drops out; a site found in no pair starts a new one.
void TreeBuilderRule::recordSisterPair(SimulationSiteImp* destination)
{
    for (SisterPair& pair : mSisterPairs) {
        if (pair.first == mActiveSite) {
            pair.second = destination;
            return;
        }
        if (pair.second == mActiveSite) {
            pair.first = destination;
            return;
        }
    }
    mSisterPairs.emplace_back(mActiveSite, destination);
}

// Picks a random unchanged trait and gives the site's first individual a random state other than
// its current one. Only a successful change moves the trait to the changed list; on every early
// return it stays available and this event passes without a change.
void TreeBuilderRule::changeTrait(SimulationSiteImp* site, Species* species)
{
    if (!site || mUnchangedTraits.empty())
        return;
    auto chosen = mUnchangedTraits.begin();
    std::advance(chosen, H::randomIndexBelow(int64_t(mUnchangedTraits.size())));
    Trait* trait = *chosen;
    IndividualImp* individual = H::firstIndividual(site, species);
    auto* discrete = dynamic_cast<DiscreteTrait*>(trait);
    if (!individual || !discrete)
        return;
    const kelString current = individual->getDiscreteTraitValue(trait);
    const kelStringVector states = discrete->getStates();
    if (states.size() == 1 && states.front() == current)
        return;
    kelStringVector others;
    for (const kelString& state : states) {
        if (state != current)
            others.push_back(state);
    }
    if (others.empty())
        return;
    const kelString state = others[size_t(H::randomIndexBelow(int64_t(others.size())))];
    auto* model = dynamic_cast<ConstructableModel*>(getModel());
    if (!model || !model->setIndivDiscreteTraitValue(site, individual, trait->getName(), state))
        return;
    mUnchangedTraits.erase(chosen);
    mChangedTraits.push_back(trait);
}

// Given times before now are dropped. With now 200, the next split at 400 and given times 150,
// 250, 300 and 450, 150 goes, 250 becomes the post-split change, 300 joins the change list and 450
// waits. Without given times one is drawn, or set to now + 1 when the next split is too near.
void TreeBuilderRule::schedulePostSplitChange(Time now)
{
    if (!mGivenChangeTimes.empty()) {
        while (!mGivenChangeTimes.empty() && mGivenChangeTimes.front() < now)
            mGivenChangeTimes.pop_front();
        if (!mGivenChangeTimes.empty()) {
            if (mGivenChangeTimes.front() >= mNextSplitTime) {
                mPostSplitChangeTime = 0;
            } else {
                mPostSplitChangeTime = popFront(mGivenChangeTimes);
                while (!mGivenChangeTimes.empty() && mGivenChangeTimes.front() < mNextSplitTime)
                    mChangeTimes.push_back(popFront(mGivenChangeTimes));
            }
        }
    } else if (now > mNextSplitTime) {
        mPostSplitChangeTime = 0;
    } else if (now + buffer() + 1 >= mNextSplitTime) {
        mPostSplitChangeTime = now + 1;
    } else {
        // With now 140, the next split at 260 and a buffer of 20 the range is 95, so the change
        // falls from 145 to 239 and ends before the buffer ahead of the split.
        const int64_t range = int64_t(mNextSplitTime) - buffer() - now - 5;
        mPostSplitChangeTime = now + 5 + H::randomOffsetBelow(range);
    }
    mPostSplitChangeSite = mActiveSite;
}

// Entries at or before now are discarded, since doRule could no longer match them.
void TreeBuilderRule::scheduleNextRandomChange(Time now)
{
    mNextChangeTime = 0;
    while (!mChangeTimes.empty()) {
        const Time next = popFront(mChangeTimes);
        if (next > now) {
            mNextChangeTime = next;
            break;
        }
    }
    // 0 means no change is planned; checking it would make one at the split.
    if (mNextChangeTime != 0)
        settleChangeTime(mNextChangeTime, now);
}

bool TreeBuilderRule::checkChangeTime(Time& c, Time now)
{
    // Unsigned throughout: a "none" split or post-split time of 0 then lies
    // beyond every window it would otherwise open.
    const Time s = mNextSplitTime;
    const Time p = mPostSplitChangeTime;
    const Time gap = buffer();
    if (c < now)
        return true;
    // Changes falling on the split or up to 4 steps after it move to 5 steps after it.
    if (s <= c && c < s + 5) {
        c = s + 5;
        return false;
    }
    if (c >= s + 5)
        return true;
    bool moved = false;
    // Too close before the split. With s = 400, p = 300, gap = 20 and now = 250, c = 390 goes back
    // to 380. With p = 370 there is no room between the two events, so c goes to 405 behind the
    // split and later changes are pushed on.
    if (c > s - gap) {
        moved = true;
        if (now < s - gap && s - p > 2 * gap) {
            c = s - gap;
        } else {
            c = s + 5;
            pushLaterChanges(c);
        }
    }
    // Too close to the post-split change. With s = 400, p = 300 and gap = 20, c = 310 moves back
    // to 280 if now is 250, but on to 320 if now is 290. Moving back needs no push, as it only
    // widens the distance to later entries.
    if (p - gap < c && c < p + gap) {
        if (now < p - gap) {
            c = p - gap;
        } else if (s - p > 2 * gap) {
            c = p + gap;
            pushLaterChanges(c);
        } else {
            c = s + 5;
            pushLaterChanges(c);
        }
        return false;
    }
    return !moved;
}

// Works on c in place, so after a false result c holds the last value tried.
bool TreeBuilderRule::settleChangeTime(Time& c, Time now)
{
    for (int attempt = 0; attempt < kMaxDrawAttempts; ++attempt) {
        if (checkChangeTime(c, now))
            return true;
    }
    return false;
}

void TreeBuilderRule::pushLaterChanges(Time c)
{
    const Time gap = buffer();
    Time value = c;
    for (Time& entry : mChangeTimes) {
        // The signed difference makes an entry that lies before the running value count as too
        // close as well. With c = 405 and a gap of 20, the entries 395, 410 and 480 become 425,
        // 445 and 480. The first entry far enough away ends the walk, as the list is sorted.
        if (int64_t(int32_t(entry - value)) >= int64_t(gap))
            break;
        entry = value + gap;
        value = entry;
    }
}

bool TreeBuilderRule::isPlannedTime(Time time) const
{
    if (time == mPostSplitChangeTime)
        return true;
    if (std::find(mChangeTimes.begin(), mChangeTimes.end(), time) != mChangeTimes.end())
        return true;
    return std::any_of(mUniqueChanges.begin(), mUniqueChanges.end(),
                       [time](const UniqueChange& change) { return change.first == time; });
}

bool TreeBuilderRule::drawUniqueTime(Time from, int64_t range, Time now, Time& time)
{
    for (int attempt = 0; attempt < kMaxDrawAttempts; ++attempt) {
        Time c = from + H::randomOffsetBelow(range);
        // A time that the check would move is thrown away and drawn again instead of being
        // settled.
        if (!checkChangeTime(c, now) || isPlannedTime(c))
            continue;
        time = c;
        return true;
    }
    return false;
}

// Gives one site of each sister pair a change of its own, for up to half as many pairs as there
// are sites. Pairs are used up here, even when no time was found for them.
void TreeBuilderRule::planUniqueFinalChanges(SimulationData* data, Time now)
{
    const size_t had = mGivenChangeTimes.size();
    size_t n = data->getAllSimulationSites().size() / 2;
    if (had > 0)
        n = std::min(n, had);
    const Time start = now + 5;
    const int64_t totalSteps = int64_t(total());
    const int64_t gap = int64_t(buffer());
    while (n > 0 && !mSisterPairs.empty()) {
        const SisterPair pair = mSisterPairs.front();
        const bool splitsAgain = pair.first == mActiveSite || pair.second == mActiveSite;
        // A pair whose member is about to split again gets its change in that site.
        SimulationSiteImp* site = splitsAgain ? mActiveSite : pair.first;
        Time time = 0;
        bool found = true;
        if (had > 0 && !mGivenChangeTimes.empty()) {
            time = popFront(mGivenChangeTimes);
        } else if (splitsAgain) {
            // The change has to follow the coming split. With that split at 800, a total of 1000
            // and a buffer of 20, the range is 175 and the time falls from 805 to 979.
            const Time from = mNextSplitTime + 5;
            found = drawUniqueTime(from, totalSteps - int64_t(from) - gap, now, time);
        } else {
            found = drawUniqueTime(start, totalSteps - gap - int64_t(start), now, time);
        }
        if (found) {
            mUniqueChanges.emplace_back(time, site);
            // doRule looks only at the front entry, so the earliest change must stand first.
            mUniqueChanges.sort([](const UniqueChange& a, const UniqueChange& b) {
                return a.first < b.first;
            });
            mUniqueChanges.unique();
        }
        mSisterPairs.pop_front();
        --n;
    }
    mNextUniqueChangeTime = mUniqueChanges.empty() ? 0 : mUniqueChanges.front().first;
    // Changes left over when the pairs run out become ordinary random changes in the active site.
    for (; n > 0; --n) {
        mChangeTimes.push_back(start + H::randomOffsetBelow(totalSteps - gap - int64_t(start)));
        sortUnique(mChangeTimes);
    }
    scheduleNextRandomChange(now);
}

// The order of the fields is the stream format, so loadState must read them in the same order.
// Sites and traits are written by name, as their pointers mean nothing after a reload.
bool TreeBuilderRule::storeState(kelStreamable* out)
{
    try {
        for (Time time : {mPostSplitChangeTime, mNextChangeTime, mNextUniqueChangeTime,
                          mNextSplitTime})
            writeTime(out, time);
        for (const std::list<Time>* times : {&mPlannedSplitTimes, &mChangeTimes}) {
            writeCount(out, times->size());
            for (Time time : *times)
                writeTime(out, time);
        }
        writeCount(out, mUniqueChanges.size());
        for (const UniqueChange& change : mUniqueChanges) {
            writeTime(out, change.first);
            out->writeString(siteName(change.second));
        }
        out->writeString(siteName(mActiveSite));
        out->writeString(siteName(mPostSplitChangeSite));
        writeCount(out, mSisterPairs.size());
        for (const SisterPair& pair : mSisterPairs) {
            out->writeString(siteName(pair.first));
            out->writeString(siteName(pair.second));
        }
        writeCount(out, mUnchangedTraits.size());
        for (Trait* trait : mUnchangedTraits)
            out->writeString(trait->getName());
        writeCount(out, mChangedTraits.size());
        for (Trait* trait : mChangedTraits)
            out->writeString(trait->getName());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Names are resolved against the model's current simulation data and the evolving species, so both
// have to be in place beforehand. Without data every site becomes null. An exception part way
// returns false and leaves the fields read so far replaced.
bool TreeBuilderRule::loadState(kelStreamable* in)
{
    VisibleSimulationData* data = getModel() ? getModel()->getVisibleSimulationData() : nullptr;
    auto siteNamed = [data](const kelString& name) -> SimulationSiteImp* {
        if (name.isEmpty() || !data)
            return nullptr;
        return data->getSimulationSite(name);
    };
    Species* species = mEvolving->getSpecies();
    auto readTraits = [&](auto& traits) {
        traits.clear();
        for (int32_t i = 0, count = in->readInt(); i < count; ++i) {
            // The name is read even if no trait matches, which keeps the stream in step; an
            // unknown trait is left out.
            const kelString name = in->readString();
            if (Trait* trait = species ? species->getTrait(name) : nullptr)
                traits.push_back(trait);
        }
    };
    try {
        mPostSplitChangeTime = readTime(in);
        mNextChangeTime = readTime(in);
        mNextUniqueChangeTime = readTime(in);
        mNextSplitTime = readTime(in);
        for (std::list<Time>* times : {&mPlannedSplitTimes, &mChangeTimes}) {
            times->clear();
            for (int32_t i = 0, count = in->readInt(); i < count; ++i)
                times->push_back(readTime(in));
        }
        mUniqueChanges.clear();
        for (int32_t i = 0, count = in->readInt(); i < count; ++i) {
            const Time time = readTime(in);
            mUniqueChanges.emplace_back(time, siteNamed(in->readString()));
        }
        mActiveSite = siteNamed(in->readString());
        mPostSplitChangeSite = siteNamed(in->readString());
        mSisterPairs.clear();
        for (int32_t i = 0, count = in->readInt(); i < count; ++i) {
            const kelString first = in->readString();
            const kelString second = in->readString();
            // Both names are already consumed here, so skipping an incomplete pair does not shift
            // the reading.
            if (first.isEmpty() || second.isEmpty())
                continue;
            mSisterPairs.emplace_back(siteNamed(first), siteNamed(second));
        }
        readTraits(mUnchangedTraits);
        readTraits(mChangedTraits);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace Vantor
