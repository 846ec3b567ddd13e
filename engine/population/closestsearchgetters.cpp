/*
 * Finds individuals near given positions, mostly by walking rings of grid cells outward and
 * filtering each ring as it comes. In a ring search setUpWindow() has to succeed first; listRing()
 * then lists a ring, finishSearch() filters it into the candidates, and where nearness is ranked
 * addRingDistances() measures them for chooseNearest(). Grid, window and scratch lists are
 * members, so one object can run one search at a time, and a ring's distances must be taken before
 * the next ring is listed. The ordered and preferred searches collect the several-species result
 * in a list of their own and pick from it by species.
 */
#include "engine/population/closestsearchgetters.h"

#include "engine/core/individual.h"
#include "engine/core/trait.h"
#include "engine/core/vantorglobals.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/speciesnumbermapparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualgrid.h"
#include "engine/population/individualimp.h"
#include "engine/population/individualsearch.h"
#include "engine/population/nearestselection.h"
#include "toolkit/maths/random.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Vantor {

using namespace IndividualSearch;

namespace {

// Start value for a running minimum of squared distances, not of plain ones: it corresponds to a
// distance of about 3e18.
const float kFarAway = 1e37f;

// Squares keep the order of the distances and save the root, but a limit compared with them has to
// be squared too: offsets 3 and 4 give 25, not 5.
float squaredDistanceClosestsearchgetters(const kelPosition& a, const kelPosition& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// n = 1: the nearest within distance; more: up to n nearest, nearest first
// when ordered. squaredDistances[i] is that of candidates[i].
void chooseNearest(const std::vector<Individual*>& candidates,
                   const std::vector<float>& squaredDistances, std::vector<Individual*>& found,
                   int count, float distance, bool ordered,
                   std::vector<NearestSelection::Held>& held)
{
    // The callers have ruled out an empty candidate list and a count below 1. The distance goes in
    // unsquared although the candidates' distances are squares, and held is scratch space that a
    // search for one does not need.
    if (count == 1)
        NearestSelection::findClosest(candidates, squaredDistances, found, distance);
    else if (ordered)
        NearestSelection::findClosestOrdered(candidates, squaredDistances, found, count, distance,
                                             held);
    else
        NearestSelection::findClosestUnordered(candidates, squaredDistances, found, count,
                                               distance, held);
}

} // namespace

// --- the ring walk --------------------------------------------------------------

ClosestIndivGetter::~ClosestIndivGetter() = default;

// The null checks matter because initParameters() runs more than once on the same object: each
// constructor in a chain calls its own version, which calls the base's again. Without ordered,
// mOrder stays null, so such a search must not read it.
void ClosestIndivGetter::declareSearchParameters(ParameterOwnerImp& owner, bool ordered)
{
    if (!mDistance)
        mDistance = owner.addFloatParameter("Maximum search distance", false, 0.0f, 0.0f, 0.0f);
    if (!mCount)
        mCount = owner.addIntParameter("Number of individuals to find", true, 0, 32767, 1);
    if (ordered && !mOrder)
        mOrder = owner.addBoolParameter("Order individuals", false);
}

bool ClosestIndivGetter::setUpWindow(SimulationSite* site, const kelPosition& from,
                                     float distance, SearchLimitType limit)
{
    // The grid is asked for anew at each search and kept only as a plain pointer. When this
    // returns false mGrid is null, which makes listRing() refuse as well.
    mGrid = gridOf(site);
    if (!mGrid)
        return false;
    GridGeometry geometry;
    geometry.originX = mGrid->getOriginX();
    geometry.originY = mGrid->getOriginY();
    geometry.rows = mGrid->getRowCount();
    geometry.columns = mGrid->getColumnCount();
    geometry.cellSize = mGrid->getCellSize();
    if (!mWindow.setUp(geometry, from, distance)) {
        mGrid = nullptr;
        return false;
    }
    mWindow.limitTo(limit);
    return true;
}

bool ClosestIndivGetter::listRing(int r, const std::vector<Species*>& species,
                                  std::vector<Individual*>& out) const
{
    if (!mGrid)
        return false;
    // The ring's cells are asked for first, so that their fetches overlap.
    // Past the last ring nothing is listed, and the ring listed last stays.
    if (!mWindow.forEachCell(r, [&](int row, int column) { mGrid->prefetchCell(row, column); }))
        return false;
    mRingScratch.clear();
    mWindow.forEachCell(r, [&](int row, int column) {
        mGrid->addPlacedInCell(row, column, mRingScratch, species);
    });
    // The individuals go out in exactly the order of mRingScratch; addRingDistances() relies on
    // that to match the two lists in one pass.
    for (const IndividualGrid::Placed& placed : mRingScratch)
        out.push_back(placed.individual);
    return true;
}

void ClosestIndivGetter::addRingDistances(const std::vector<Individual*>& candidates, size_t first,
                                          const kelPosition& from,
                                          std::vector<float>& distances) const
{
    // The filters keep the ring's order, so each candidate is met walking on
    // through the ring: the candidates are not read, which in a large
    // population would cost a fetch each.
    size_t next = 0;
    // If the ring holds A, B, C, D and the filters kept B and D, B is found at index 1 and next
    // becomes 2; the scan for D starts there and ends at index 3. The whole ring is thus passed
    // over once, not once per candidate.
    for (size_t i = first; i < candidates.size(); ++i) {
        Individual* candidate = candidates[i];
        size_t at = next;
        while (at < mRingScratch.size() &&
               static_cast<Individual*>(mRingScratch[at].individual) != candidate)
            ++at;
        if (at < mRingScratch.size()) {
            const float dx = mRingScratch[at].x - from.x, dy = mRingScratch[at].y - from.y;
            distances.push_back(dx * dx + dy * dy);
            next = at + 1;
        } else {
            // Here next stays where it was: the failed scan ran to the end of the ring, and moving
            // next along with it would make every later candidate miss too.
            distances.push_back(squaredDistanceClosestsearchgetters(candidate->getPosition(), from));
        }
    }
}

// --- NS -------------------------------------------------------------------------

ClosestSingleSpecNSIndivGetter::ClosestSingleSpecNSIndivGetter(kelString name, kelString nickname,
                                                               VisibleModel* model)
    : SingleSpecIndividualGetter(std::move(name), std::move(nickname), model)
{
    // A virtual call made in a constructor reaches no further than the class being built, so the
    // qualified name states what happens anyway. A derived class has to call its own version from
    // its own constructor.
    ClosestSingleSpecNSIndivGetter::initParameters();
}

void ClosestSingleSpecNSIndivGetter::initParameters()
{
    SingleSpecIndividualGetter::initParameters();
    // This count is a float parameter of this class alone. It is not the integer mCount of
    // ClosestIndivGetter, from which this search does not derive.
    if (!mCount)
        mCount = addFloatParameter("Number of individuals", false, 0.0f, 0.0f, 1.0f);
}

void ClosestSingleSpecNSIndivGetter::searchIndividuals(SimulationSite* site,
                                                       std::vector<Individual*>& found,
                                                       const std::vector<kelPosition>& fromPositions,
                                                       Individual* focal)
{
    const float count = mCount->getFloat();
    const std::vector<Individual*> all = individualsOf(site, mSpecies->getSpecies());
    // Written as a negated comparison so that a NaN count also ends the search here, as zero and
    // negative counts do.
    if (!(count > 0.0f) || all.empty())
        return;
    std::vector<Individual*> candidates;
    finishSearch(site, all, candidates, focal);
    // The count is compared with what is left after filtering, so 5 asked for and 5 left takes
    // this branch. The candidates are then added in their existing order, unranked, and no
    // from-position is needed. As doubles, large list sizes are not rounded as they would be in a
    // float.
    if (double(count) >= double(candidates.size())) {
        found.insert(found.end(), candidates.begin(), candidates.end());
        return;
    }
    if (fromPositions.empty())
        return;
    struct Ranked {
        Individual* individual;
        float distance;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(candidates.size());
    for (Individual* candidate : candidates) {
        float nearest = kFarAway;
        const kelPosition at = candidate->getPosition();
        // With several from-positions a candidate ranks by the closest of them: squared distances
        // 9 and 4 give it 4.
        for (const kelPosition& from : fromPositions)
            nearest = std::min(nearest, squaredDistanceClosestsearchgetters(at, from));
        ranked.push_back({candidate, nearest});
    }
    // A count of 2.7 asks for 2, and 0.4 is raised from 0 to 1. The count is above zero and below
    // the number of candidates here, so the conversion cannot overflow and wanted cannot exceed
    // the ranked list.
    const size_t wanted = std::max<size_t>(1, size_t(std::trunc(count)));
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.distance < b.distance; });
    for (size_t i = 0; i < wanted && i < ranked.size(); ++i)
        found.push_back(ranked[i].individual);
}

// --- single species -------------------------------------------------------------

namespace {

// A plain function, so that its address can be handed to mLimitType, which calls on it to turn the
// parameter's word into a limit.
SearchLimitType searchLimitInText(const kelString& text)
{
    return VantorGlobals::getSearchLimitFromString(text);
}

} // namespace

ClosestSingleSpecIndivGetter::ClosestSingleSpecIndivGetter(kelString name, kelString nickname,
                                                           VisibleModel* model)
    : SingleSpecIndividualGetter(std::move(name), std::move(nickname), model),
      mLimitType(&searchLimitInText)
{
    ClosestSingleSpecIndivGetter::initParameters();
}

void ClosestSingleSpecIndivGetter::initParameters()
{
    SingleSpecIndividualGetter::initParameters();
    declareSearchParameters(*this, true);
    if (!mLimit) {
        // The chosen word reaches VantorGlobals::getSearchLimitFromString() through searchLimit(),
        // so a word added to this list needs a meaning there too.
        const kelStringVector limits{"none", "up", "down", "right", "left"};
        mLimit = addStringParameter("Search limited to", true, &limits, "none");
    }
}

void ClosestSingleSpecIndivGetter::searchIndividuals(SimulationSite* site,
                                                     std::vector<Individual*>& found,
                                                     const std::vector<kelPosition>& fromPositions,
                                                     Individual* focal)
{
    const std::vector<Species*>& species = speciesToSearch();
    const int count = mCount->getInt();
    const float distance = mDistance->getFloat();
    if (species.empty() || count <= 0 || fromPositions.empty())
        return;
    const kelPosition& from = fromPositions.front();
    if (!setUpWindow(site, from, distance, searchLimit()))
        return;
    // With a count of 3, a ring 0 that keeps 2 and a ring 1 that keeps 4 end the walk with ring
    // 1's 4 candidates. Distances are measured once, after the walk, which works because a failed
    // listRing() leaves the last ring's positions in place.
    const std::vector<Individual*>& candidates = candidatesOfOneRing(
        species, count, from,
        [&](const std::vector<Individual*>& ring, std::vector<Individual*>& kept) {
            finishSearch(site, ring, kept, focal);
        });
    if (!candidates.empty())
        chooseNearest(candidates, mDistances, found, count, distance, mOrder->getBool(), mHeld);
}

SearchLimitType ClosestSingleSpecIndivGetter::searchLimit()
{
    return mLimitType.of(mLimit->getString());
}

// --- similar trait --------------------------------------------------------------

SingleSpecSimilarTraitIndivGetter::SingleSpecSimilarTraitIndivGetter(kelString name,
                                                                     kelString nickname,
                                                                     VisibleModel* model)
    : SingleSpecIndividualGetter(std::move(name), std::move(nickname), model)
{
    SingleSpecSimilarTraitIndivGetter::initParameters();
}

void SingleSpecSimilarTraitIndivGetter::initParameters()
{
    SingleSpecIndividualGetter::initParameters();
    // Passing false leaves out "Order individuals": this search accepts at most one individual, so
    // there is nothing to order.
    declareSearchParameters(*this, false);
    if (!mTrait)
        mTrait = addSpeciesTraitParameter("Trait to match");
    if (!mSelectivity)
        mSelectivity = addFloatParameter("Selectivity", false, 0.0f, 0.0f, 0.0f);
}

void SingleSpecSimilarTraitIndivGetter::searchIndividuals(SimulationSite* site,
                                                          std::vector<Individual*>& found,
                                                          const std::vector<kelPosition>& fromPositions,
                                                          Individual* focal)
{
    const std::vector<Species*>& species = speciesToSearch();
    const int count = mCount->getInt();
    const float distance = mDistance->getFloat();
    // Unlike the plain nearest search this one needs a focal individual, since its trait value is
    // what the candidates are compared with.
    if (species.empty() || count <= 0 || fromPositions.empty() || !focal)
        return;
    const kelPosition& from = fromPositions.front();
    if (!setUpWindow(site, from, distance, SEARCH_LIMIT_NONE))
        return;
    // This form of the walk fills no distances. The loop below measures a candidate only when it
    // reaches it, and it often stops early.
    const std::vector<Individual*>& candidates =
        candidatesOfOneRing(species, count, [&](const std::vector<Individual*>& ring,
                                                std::vector<Individual*>& kept) {
            finishSearch(site, ring, kept, focal);
        });
    Trait* trait = mTrait->getTrait();
    // The type is checked before any value is read, because the comparison below uses quantitative
    // trait values of both the focal individual and the candidates.
    if (candidates.empty() || !trait || trait->getTraitType() != VARIABLE_QUANTITATIVE)
        return;
    const float own = focal->getQuantTraitValue(trait);
    const float selectivity = mSelectivity->getFloat();
    const float limit = distance * distance;
    for (Individual* candidate : candidates) {
        // The limit is squared to match, and a candidate exactly at the maximum distance still
        // counts as within it.
        if (squaredDistanceClosestsearchgetters(candidate->getPosition(), from) > limit)
            continue;
        const float difference = own - candidate->getQuantTraitValue(trait);
        // A difference of 2 with selectivity 0.5 gives exp(-2), about 0.14; equal values or a
        // selectivity of 0 give 1. One random number is drawn per candidate within the distance
        // until one is accepted, so moving the distance test or reordering candidates changes
        // every later draw.
        if (std::exp(-difference * difference * selectivity) > kelTools::randomFloat()) {
            found.push_back(candidate);
            return;
        }
    }
}

// --- several species ------------------------------------------------------------

ClosestMultiSpecIndivGetter::ClosestMultiSpecIndivGetter(kelString name, kelString nickname,
                                                         VisibleModel* model)
    : MultiSpecIndividualGetter(std::move(name), std::move(nickname), model)
{
    ClosestMultiSpecIndivGetter::initParameters();
}

void ClosestMultiSpecIndivGetter::initParameters()
{
    MultiSpecIndividualGetter::initParameters();
    declareSearchParameters(*this, true);
}

int ClosestMultiSpecIndivGetter::countToFind() const
{
    return mCount->getInt();
}

void ClosestMultiSpecIndivGetter::searchIndividuals(SimulationSite* site,
                                                    std::vector<Individual*>& found,
                                                    const std::vector<kelPosition>& fromPositions,
                                                    Individual* focal)
{
    searchClosest(site, found, fromPositions, focal, countToFind());
}

void ClosestMultiSpecIndivGetter::searchClosest(SimulationSite* site,
                                                std::vector<Individual*>& found,
                                                const std::vector<kelPosition>& fromPositions,
                                                Individual* focal, int count)
{
    const std::vector<Species*>& species = speciesToSearch();
    const float distance = mDistance->getFloat();
    if (species.empty() || fromPositions.empty())
        return;
    const kelPosition& from = fromPositions.front();
    if (!setUpWindow(site, from, distance, SEARCH_LIMIT_NONE))
        return;
    std::vector<Individual*>& candidates = mCandidates;
    candidates.clear();
    mDistances.clear();
    for (int r = 0;; ++r) {
        mRing.clear();
        if (!listRing(r, species, mRing))
            break;
        // The filtered individuals of this ring go behind those of inner rings, so this index
        // marks where the new ones begin. Only they can be matched against the ring just listed,
        // and mDistances stays parallel to the candidates.
        const size_t first = candidates.size();
        finishSearch(site, mRing, candidates, focal, true);
        addRingDistances(candidates, first, from, mDistances);
        // With a count of 5, rings that keep 2 and then 4 stop the walk at 6 candidates, and
        // chooseNearest() cuts them down. A count of 0 or less stops after ring 0, and the check
        // below then adds nobody.
        if (int(candidates.size()) >= count)
            break;
    }
    if (!candidates.empty() && count > 0)
        chooseNearest(candidates, mDistances, found, count, distance, mOrder->getBool(), mHeld);
}

ClosestOrderedSpecIndivGetter::ClosestOrderedSpecIndivGetter(kelString name, kelString nickname,
                                                             VisibleModel* model)
    : ClosestMultiSpecIndivGetter(std::move(name), std::move(nickname), model)
{
    ClosestOrderedSpecIndivGetter::initParameters();
    const bool ordered = true;
    // The regrouping by species keeps the order in which individuals were considered, so they come
    // nearest first within a species only when the underlying search is ordered. This sets the
    // starting value; the parameter can still be changed.
    mOrder->setTypedValue(ordered);
}

void ClosestOrderedSpecIndivGetter::initParameters()
{
    ClosestMultiSpecIndivGetter::initParameters();
    if (!mConsider)
        mConsider = addIntParameter("Number of individuals to consider", true, 0, 32767, 10);
}

void ClosestOrderedSpecIndivGetter::searchIndividuals(SimulationSite* site,
                                                      std::vector<Individual*>& found,
                                                      const std::vector<kelPosition>& fromPositions,
                                                      Individual* focal)
{
    if (fromPositions.empty())
        return;
    // A negative count turned straight into size_t would become a huge number, so it is raised to
    // 0 first.
    const size_t wanted = size_t(std::max(0, countToFind()));
    std::vector<Individual*> considered;
    searchClosest(site, considered, fromPositions, focal, mConsider->getInt());
    // The list may already hold individuals from the caller, so only those added from here on
    // count towards wanted.
    const size_t before = found.size();
    // The listed species come before nearness: with B, A listed, A1, B1, A2, B2 considered and 3
    // wanted, the result is B1, B2, A1. The test before each addition makes a wanted number of 0
    // add nobody.
    for (Species* species : speciesToSearch()) {
        for (Individual* individual : considered) {
            if (found.size() - before >= wanted)
                return;
            if (individual->getSpecies() == species)
                found.push_back(individual);
        }
    }
}

ClosestPreferredIndivGetter::ClosestPreferredIndivGetter(kelString name, kelString nickname,
                                                         VisibleModel* model)
    : ClosestMultiSpecIndivGetter(std::move(name), std::move(nickname), model)
{
    ClosestPreferredIndivGetter::initParameters();
}

void ClosestPreferredIndivGetter::initParameters()
{
    ClosestMultiSpecIndivGetter::initParameters();
    if (!mConsider)
        mConsider = addIntParameter("Number of individuals to consider", true, 0, 32767, 10);
    // The ordering is switched on only when the map is first declared, so a later call does not
    // overwrite a changed setting. mOrder exists by now because the base version has just run.
    if (!mPreferences) {
        mPreferences = addSpeciesNumberMapParameter("Species preferences", false, 0.0f, 0.0f,
                                                    false, 0.0f);
        const bool ordered = true;
        mOrder->setTypedValue(ordered);
    }
    if (!mNormalize)
        mNormalize = addBoolParameter("Normalize map?", false);
}

void ClosestPreferredIndivGetter::searchIndividuals(SimulationSite* site,
                                                    std::vector<Individual*>& found,
                                                    const std::vector<kelPosition>& fromPositions,
                                                    Individual* focal)
{
    std::vector<Individual*> considered;
    // The number to consider replaces "Number of individuals to find", which has no effect in this
    // search: it adds one individual or none.
    searchClosest(site, considered, fromPositions, focal, mConsider->getInt());
    // A local copy, so that the division below does not alter the parameter's own numbers.
    std::map<Species*, float> preferences = mPreferences->getNumbers();
    if (considered.empty() || preferences.empty())
        return;
    if (mNormalize->getBool()) {
        // Preferences of 2 and 8 become 0.25 and 1. If the largest is 0 the numbers stay as they
        // are, which avoids dividing by zero.
        float largest = preferences.begin()->second;
        for (const auto& entry : preferences)
            largest = std::max(largest, entry.second);
        if (largest != 0.0f) {
            for (auto& entry : preferences)
                entry.second /= largest;
        }
    }
    for (Individual* individual : considered) {
        // An individual whose species has no entry in the map is passed over without using up a
        // random number.
        const auto preference = preferences.find(individual->getSpecies());
        if (preference == preferences.end())
            continue;
        // A preference of 0.25 is accepted in about a quarter of the draws. Each individual gets a
        // single draw, in the order considered, so a nearer one can win over a more preferred one
        // further away; if all fail, nobody is found.
        if (preference->second >= kelTools::randomFloat()) {
            found.push_back(individual);
            return;
        }
    }
}

} // namespace Vantor
