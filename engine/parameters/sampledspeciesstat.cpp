/*
 * Turns one survey of species names into one of six reports, chosen by the statistic id in the
 * constructor. calculate answers the plain list and count straight from the survey; the new and
 * cumulative reports also compare it with mCumulative and then merge it in. mStepMemory works with
 * that list so that repeated requests in one time step start from the same state, which is why it
 * has to run before the list is read or changed.
 */
#include "engine/parameters/sampledspeciesstat.h"

#include "engine/parameters/boolparameter.h"

#include <algorithm>

namespace Vantor {

namespace {
struct ReportId
{
    const char* id;
    SampledSpeciesStat::Report report;
};

const ReportId kReports[] = {
    {"SAMPLED_SPECIES", SampledSpeciesStat::kNames},
    {"NEW_SAMPLED_SPECIES", SampledSpeciesStat::kNewNames},
    {"CUMULATIVE_SAMPLED_SPECIES", SampledSpeciesStat::kCumulativeNames},
    {"NUM_SAMPLED_SPECIES", SampledSpeciesStat::kCount},
    {"NUM_NEW_SAMPLED_SPECIES", SampledSpeciesStat::kNewCount},
    {"CUMULATIVE_NUM_SAMPLED_SPECIES", SampledSpeciesStat::kCumulativeCount},
};

// The list must be sorted by the same operator< that std::sort uses; on an unsorted list the
// binary search could miss a name.
bool contains(const kelStringVector& sorted, const kelString& name)
{
    return std::binary_search(sorted.begin(), sorted.end(), name);
}
} // namespace

SampledSpeciesStat::SampledSpeciesStat(const kelString& statId, VisibleModel* model)
    : SampledSpeciesBase(statId, model)
{
    SampledSpeciesStat::addOwnParameters();
    for (const ReportId& entry : kReports) {
        if (statId == entry.id)
            mReport = entry.report;
    }
    if (mReport == kNone)
        return;
    // The enum order matters here and in getStatResultType: the three list reports stand before
    // kCount. kNone comes last and would pass for a count, so it is ruled out first.
    addLinkType(mReport < kCount ? "string vector" : "int");
}

void SampledSpeciesStat::addOwnParameters()
{
    mSort = addBoolParameter(kSort, false);
}

kelStatResultType SampledSpeciesStat::getStatResultType()
{
    if (mReport == kNone)
        return SRT_NONE;
    return mReport < kCount ? SRT_STRING_VECTOR : SRT_FLOAT;
}

// The list and the step memory are emptied together, since both describe the same past surveys.
void SampledSpeciesStat::clearStoredData()
{
    mCumulative.clear();
    mStepMemory.forget();
    SampledSpeciesBase::clearStoredData();
}

void SampledSpeciesStat::calculate(kelDataPacket& packet)
{
    const char* const key = kelDataPacket::kDefaultKey;
    kelStringVector names = surveyNames();
    if (mReport == kCount) {
        packet.addFloat(float(names.size()), key);
        return;
    }
    if (mSort->getBool())
        std::sort(names.begin(), names.end());
    if (mReport == kNames) {
        packet.addStrings(names, key);
        return;
    }
    // Leaves before the memory is touched, so an unknown id adds neither a value nor any names to
    // the list.
    if (mReport == kNone)
        return;

    mStepMemory.begin(currentTimestep(), mCumulative);
    // Taken after begin and before the merge, so that the growth of the list gives the number of
    // new names. With Fir known and Oak, Fir surveyed, old is 1, fresh holds Oak, the merged list
    // is Fir, Oak, the new count is 2 - 1 = 1 and the cumulative count is 2.
    const size_t old = mCumulative.size();
    kelStringVector fresh;
    for (const kelString& name : names) {
        if (!contains(mCumulative, name))
            fresh.push_back(name);
    }
    mCumulative.insert(mCumulative.end(), names.begin(), names.end());
    // std::unique removes only neighbouring duplicates, so the sort has to come first; it also
    // restores the order that contains needs.
    std::sort(mCumulative.begin(), mCumulative.end());
    mCumulative.erase(std::unique(mCumulative.begin(), mCumulative.end()), mCumulative.end());

    switch (mReport) {
    case kNewNames:
        packet.addStrings(fresh, key);
        break;
    case kCumulativeNames:
        packet.addStrings(mCumulative, key);
        break;
    case kNewCount:
        packet.addFloat(float(mCumulative.size() - old), key);
        break;
    case kCumulativeCount:
        packet.addFloat(float(mCumulative.size()), key);
        break;
    default:
        break;
    }
}

} // namespace Vantor
