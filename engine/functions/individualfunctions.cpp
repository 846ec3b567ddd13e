/*
 * Searches a site for individuals and narrows lists of them by trait. Each constructor registers
 * its role inputs, evaluate() reads them, collects matches in mFound and publishes the list
 * through setIndividuals. The results can be chained, since a filter takes as its input the kind
 * of list that a search produces. When a search lacks a required input, evaluate() returns true
 * without publishing, so the result keeps its former content; a search that ran and found nothing
 * publishes an empty list. The filters pass their input through whole when the trait does not fit.
 */
#include "engine/functions/individualfunctions.h"

#include "engine/core/environment.h"
#include "engine/core/individual.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorglobals.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/parameters/individualvectorparameter.h"
#include "engine/population/discretestatematch.h"
#include "engine/population/individualgrid.h"
#include "engine/population/individualimp.h"
#include "engine/population/nearestselection.h"
#include "toolkit/maths/random.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Vantor {

using FunctionHelpers::contains;
using FunctionHelpers::traitFor;

namespace {

// These names serve both for registering roles and results and for the setValue call in
// setIndividuals, so the spelling has to stay the same in all of them.
const char* const kIndividual = "individual";
const char* const kIndividualVector = "individual vector";
const char* const kSpeciesVector = "species vector";

// Measures in x and y only and leaves out the square root, so results must be compared with
// squared limits: offsets of 3 and 4 give 25, to be held against reach * reach.
float squaredDistance(const kelPosition& a, const kelPosition& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The objects of an object environment's layer in the site, or none.
std::vector<SpatialObject*> objectsOf(SimulationSiteImp* runtime, Environment* environment)
{
    // The layer type is checked before the object layer is requested, and every miss gives an
    // empty list, so callers can loop over the result without a test of their own.
    if (!runtime || !environment || environment->getLayerType() != LAYER_OBJECT)
        return {};
    ObjectEnvLayer* layer = runtime->getObjectLayer(environment);
    return layer ? layer->getSpatialObjects() : std::vector<SpatialObject*>();
}

} // namespace

// --- IndividualMF -----------------------------------------------------------------

IndividualMF::IndividualMF(const kelString& name, VisibleModel* model)
    : ModelFunction(name, model), mResult(new IndividualVectorParameter(name))
{
    // The result is offered under both names, so it can also feed a role that wants one
    // individual. IndividualInput then takes the first entry, which makes the order of the list
    // matter to such users.
    setResult(mResult, {kIndividual, kIndividualVector});
}

void IndividualMF::setIndividuals(const std::vector<Individual*>& individuals)
{
    static const kelString type(kIndividualVector);
    mResult->setValue(&individuals, type);
}

void IndividualMF::findClosestIndividual(float maximumDistance, const kelPosition& position,
                                         const std::vector<Individual*>& candidates,
                                         std::vector<Individual*>& result)
{
    // The distance comes first in this class's helpers but last in NearestSelection. In the
    // variants with a count, both values are arithmetic, so swapped arguments would still compile.
    NearestSelection::findClosest(position, candidates, result, maximumDistance);
}

void IndividualMF::findClosestIndividuals(float maximumDistance, const kelPosition& position,
                                          const std::vector<Individual*>& candidates,
                                          std::vector<Individual*>& result, int count)
{
    NearestSelection::findClosestUnordered(position, candidates, result, count, maximumDistance);
}

void IndividualMF::findClosestIndividualsOrdered(float maximumDistance, const kelPosition& position,
                                                 const std::vector<Individual*>& candidates,
                                                 std::vector<Individual*>& result, int count)
{
    NearestSelection::findClosestOrdered(position, candidates, result, count, maximumDistance);
}

void IndividualMF::removeFromVector(std::vector<Individual*>& list, Individual* individual)
{
    // A null individual leaves the list untouched, including any null entries in it. std::remove
    // only shifts the kept entries forward, and erase then cuts off the tail.
    if (individual)
        list.erase(std::remove(list.begin(), list.end(), individual), list.end());
}

// --- find all individuals -----------------------------------------------------------

FindAllIndividualsMF::FindAllIndividualsMF(const kelString& name, VisibleModel* model)
    : IndividualMF(name, model)
{
    // The address of the input's bound member is registered, so rebinding changes that pointer
    // directly and the next read() notices the difference.
    addInput("focal site", "site", &mSite.bound, true);
    addInput("species", kSpeciesVector, &mSpecies.bound, false);
}

bool FindAllIndividualsMF::evaluate()
{
    const std::vector<Species*>& species = mSpecies.read();
    ModelSite* site = mSite.read();
    SimulationSite* runtime = site ? site->getSimulationSite() : nullptr;
    if (species.empty() || !runtime)
        return true;
    mFound.clear();
    // Individuals are appended species by species in the listed order. A species listed twice
    // contributes its individuals twice, and one without a list in this site is skipped.
    for (Species* each : species) {
        if (SimulationSite::IndividualList* list = runtime->getIndividuals(each))
            mFound.insert(mFound.end(), list->begin(), list->end());
    }
    setIndividuals(mFound);
    return true;
}

// --- find closest individuals -------------------------------------------------------

FindClosestIndividualsMF::FindClosestIndividualsMF(const kelString& name, VisibleModel* model)
    : IndividualMF(name, model)
{
    addInput("focal individual", kIndividual, &mIndividual.bound, true);
    addInput("focal site", "site", &mSite.bound, true);
    addInput("species", kSpeciesVector, &mSpecies.bound, false);
    addFloatInput("maximum individuals", &mMaximum.bound, true, 0.0f, 1e37f, 1e37f);
    addFloatInput("search distance", &mDistance.bound, true, 0.0f, 1e37f, 1e37f);
    addBoolInput("order individuals?", &mOrder.bound, false);
    addInput("environment", "environment", &mEnvironment.bound, false);
}

int FindClosestIndividualsMF::countFor(float maximum)
{
    // Written as a negated comparison so that NaN also gives 0, since every ordered comparison
    // with NaN is false.
    if (!(maximum > 0.0f))
        return 0;
    // A count beyond any population means every candidate within reach;
    // clamping first keeps the conversion defined.
    if (maximum >= float(INT_MAX))
        return INT_MAX;
    // For 2.3, whole is 2 and the fraction about 0.3, so the result is 2 or, by chance, 3. A whole
    // number such as 3.0 stops at the first test and draws no random number. The increment cannot
    // overflow, because floats near INT_MAX have no fractional part.
    const float whole = std::floor(maximum);
    int n = int(whole);
    const float fraction = maximum - whole;
    if (fraction > 0.0f && fraction > kelTools::randomFloat())
        ++n;
    return n;
}

bool FindClosestIndividualsMF::listRing(int k, const std::vector<Species*>& species)
{
    const RingWindow& w = mWindow;
    // Ring 0 is the focal cell alone. The general path would visit it twice, as its left and right
    // columns coincide.
    if (k == 0) {
        mGrid->addIndividualsInCell(w.focalRow, w.focalColumn, mRing, species);
        return true;
    }
    const int top = w.focalRow - k, bottom = w.focalRow + k;
    const int left = w.focalColumn - k, right = w.focalColumn + k;
    // The walk may end only when all four sides have left the window. Near an edge, one side can
    // be outside while the opposite one still has cells to visit. As k grows, this becomes true
    // and ends the loop in evaluate().
    if (top < w.lowestRow && bottom > w.highestRow && left < w.lowestColumn && right > w.highestColumn)
        return false;
    const int firstRow = std::max(top, w.lowestRow), lastRow = std::min(bottom, w.highestRow);
    if (left >= w.lowestColumn) {
        for (int row = firstRow; row <= lastRow; ++row)
            mGrid->addIndividualsInCell(row, left, mRing, species);
    }
    if (right <= w.highestColumn) {
        for (int row = firstRow; row <= lastRow; ++row)
            mGrid->addIndividualsInCell(row, right, mRing, species);
    }
    // The corners already belong to the side columns, so the rows run from left + 1 to right - 1.
    // Around cell (5, 5) with k = 1, columns 4 and 6 cover rows 4 to 6, and rows 4 and 6 add only
    // column 5: eight cells, each once.
    const int firstColumn = std::max(left + 1, w.lowestColumn);
    const int lastColumn = std::min(right - 1, w.highestColumn);
    if (top >= w.lowestRow) {
        for (int column = firstColumn; column <= lastColumn; ++column)
            mGrid->addIndividualsInCell(top, column, mRing, species);
    }
    if (bottom <= w.highestRow) {
        for (int column = firstColumn; column <= lastColumn; ++column)
            mGrid->addIndividualsInCell(bottom, column, mRing, species);
    }
    return true;
}

float FindClosestIndividualsMF::innerDistance(int k, const kelPosition& at) const
{
    // The cells of ring k lie outside the square of the rings inside it;
    // an individual outside the grid sits in an edge cell and is only
    // farther away than its cell.
    const float s = mCellSize;
    // Measures from the point to the four edges of the square formed by rings 0 to k - 1. With
    // origin 0, cell size 10, focal cell (2, 2), point (23, 25) and k = 1, the edges lie at 20 and
    // 30 on both axes. The distances are 3, 7, 5 and 5, so the nearest is 3 and the result about
    // 2.999.
    const float toLeft = at.x - (mOriginX + float(mWindow.focalColumn - k + 1) * s);
    const float toRight = (mOriginX + float(mWindow.focalColumn + k) * s) - at.x;
    const float toTop = at.y - (mOriginY + float(mWindow.focalRow - k + 1) * s);
    const float toBottom = (mOriginY + float(mWindow.focalRow + k) * s) - at.y;
    // For a point outside that square the smallest value is negative. It must be raised to 0,
    // because evaluate() squares the result and a negative distance would turn into a false
    // positive bound.
    const float nearest = std::min(std::min(toLeft, toRight), std::min(toTop, toBottom));
    // A little slack for the rounding of the cell of a position.
    return std::max(0.0f, nearest - 1e-4f * s);
}

float FindClosestIndividualsMF::nthNearest(const kelPosition& at, int n, float reach)
{
    mDistances.clear();
    // With a very large reach such as 1e37 the square overflows to infinity, and the test below
    // then accepts every finite distance.
    const float limit = reach * reach;
    for (Individual* candidate : mCandidates) {
        const float d = squaredDistance(candidate->getPosition(), at);
        if (d <= limit)
            mDistances.push_back(d);
    }
    // The test for n <= 0 also protects the n - 1 offset below. Squared distances are never
    // negative, so -1 cannot be mistaken for a real one.
    if (n <= 0 || mDistances.size() < size_t(n))
        return -1.0f;
    // Only the n-th place needs to be right, so a full sort is avoided: for 9, 1, 4 and n = 2 the
    // result is 4. This reorders mDistances alone; mCandidates keeps its order for the final
    // selection.
    std::nth_element(mDistances.begin(), mDistances.begin() + (n - 1), mDistances.end());
    return mDistances[size_t(n - 1)];
}

bool FindClosestIndividualsMF::evaluate()
{
    Individual* focal = mIndividual.read();
    SimulationSiteImp* runtime = mRuntime.of(mSite.read());
    const std::vector<Species*>& species = mSpecies.read();
    if (species.empty() || !focal || !runtime)
        return true;

    const float reach = mDistance.read();
    // The count is drawn once per evaluation and used for both the walk and the final selection,
    // so the two agree even when the maximum has a fraction.
    const int n = countFor(mMaximum.read());
    const kelPosition at = focal->getPosition();

    Environment* environment = mEnvironment.read();
    // This member survives between evaluations and must be cleared, or an object from an earlier
    // focal position would still count. If several objects hold the position, the first in the
    // layer's list is used.
    mContaining = nullptr;
    if (environment && environment->getLayerType() == LAYER_OBJECT) {
        if (ObjectEnvLayer* layer = runtime->getObjectLayer(environment)) {
            for (SpatialObject* object : layer->getSpatialObjects()) {
                if (contains(object, at)) {
                    mContaining = object;
                    break;
                }
            }
        }
    }

    mCandidates.clear();
    mFound.clear();
    mGrid = &runtime->getIndividualGrid();
    GridGeometry geometry;
    // Origin and cell size are also kept in members because innerDistance needs them, and they
    // must describe the same grid as the window.
    geometry.originX = mOriginX = mGrid->getOriginX();
    geometry.originY = mOriginY = mGrid->getOriginY();
    geometry.rows = mGrid->getRowCount();
    geometry.columns = mGrid->getColumnCount();
    geometry.cellSize = mCellSize = mGrid->getCellSize();
    // A count of 0 or a window that cannot be set up skips the walk, and the empty mFound is still
    // published below.
    if (n > 0 && mWindow.setUp(geometry, at, reach)) {
        for (int k = 0;; ++k) {
            mRing.clear();
            if (!listRing(k, species))
                break;
            for (IndividualImp* each : mRing) {
                // The conversion to the base pointer lets the entry be compared with focal, which
                // must not appear among its own neighbours.
                Individual* individual = each;
                if (individual == focal)
                    continue;
                // Once an environment is bound, a candidate must share the containing object. If
                // there is none, because the focal individual is in no object or the layer is not
                // an object layer, every candidate is rejected and the result is empty.
                if (environment && !(mContaining && contains(mContaining, individual->getPosition())))
                    continue;
                mCandidates.push_back(individual);
            }
            // A cheap test before the distances are computed. It is not enough by itself, as cells
            // in the window can hold candidates beyond reach; nthNearest counts only those within
            // it.
            if (mCandidates.size() < size_t(n))
                continue;
            const float nth = nthNearest(at, n, reach);
            if (nth < 0.0f)
                continue;
            const float next = innerDistance(k + 1, at);
            // In the example of innerDistance, a neighbour at distance 4 in the focal cell gives
            // nth = 16. The bound for ring 1 is about 9, so that ring is still searched; the bound
            // for ring 2 is about 169, and the walk stops. The comparison is strict, so a possible
            // tie in the next ring is still collected.
            if (next * next > nth)
                break;
        }
        if (!mCandidates.empty()) {
            // With a single individual there is nothing to order, so the order input is not read
            // and a function bound to it is not evaluated here.
            if (n == 1)
                findClosestIndividual(reach, at, mCandidates, mFound);
            else if (mOrder.read())
                findClosestIndividualsOrdered(reach, at, mCandidates, mFound, n);
            else
                findClosestIndividuals(reach, at, mCandidates, mFound, n);
        }
    }
    setIndividuals(mFound);
    return true;
}

// --- find individuals in object -----------------------------------------------------

FindIndividualsInOjbectMF::FindIndividualsInOjbectMF(const kelString& name, VisibleModel* model)
    : IndividualMF(name, model)
{
    addInput("focal individual", kIndividual, &mIndividual.bound, true);
    addInput("focal site", "site", &mSite.bound, true);
    addInput("species", kSpeciesVector, &mSpecies.bound, false);
    addInput("environment", "environment", &mEnvironment.bound, false);
}

bool FindIndividualsInOjbectMF::evaluate()
{
    Individual* focal = mIndividual.read();
    SimulationSiteImp* runtime = mRuntime.of(mSite.read());
    Environment* environment = mEnvironment.read();
    if (!focal || !runtime || !environment || environment->getLayerType() != LAYER_OBJECT)
        return true;
    const std::vector<Species*>& species = mSpecies.read();
    const kelPosition at = focal->getPosition();
    mFound.clear();
    // Unlike the closest search, this goes through every object that holds the focal position. An
    // individual inside two such overlapping objects is listed twice, and the focal individual is
    // not left out if its species is listed.
    for (SpatialObject* object : objectsOf(runtime, environment)) {
        if (!contains(object, at))
            continue;
        for (Species* each : species) {
            SimulationSite::IndividualList* list = runtime->getIndividuals(each);
            if (!list)
                continue;
            for (IndividualImp* individual : *list) {
                if (contains(object, individual->getPosition()))
                    mFound.push_back(individual);
            }
        }
    }
    setIndividuals(mFound);
    return true;
}

// --- filters ------------------------------------------------------------------------

FilterIndividualsMF::FilterIndividualsMF(const kelString& name, VisibleModel* model)
    : IndividualMF(name, model)
{
    // Registered in the base constructor, so this input precedes those that the derived filters
    // add.
    addInput("unfiltered individuals", kIndividualVector, &mUnfiltered.bound, false);
}

DiscreteTraitFilterIndividualsMF::DiscreteTraitFilterIndividualsMF(const kelString& name,
                                                                   VisibleModel* model)
    : FilterIndividualsMF(name, model)
{
    addInput("trait", "species trait", &mTrait.bound, false);
    addInput("allowed trait states", "string vector", &mAllowed.bound, false);
}

bool DiscreteTraitFilterIndividualsMF::evaluate()
{
    const std::vector<Individual*>& unfiltered = mUnfiltered.read();
    const SpeciesTraitPair trait = mTrait.read();
    // Without a complete trait of the discrete kind there is nothing to test, so the whole input
    // list becomes the result.
    if (!trait.first || !trait.second || trait.second->getTraitType() != VARIABLE_DISCRETE) {
        setIndividuals(unfiltered);
        return true;
    }
    // Built once before the loop, so the allowed states are not read again for each individual.
    const DiscreteStateMatch allowed(trait.second, mAllowed.read());
    mFound.clear();
    for (Individual* individual : unfiltered) {
        // The species test comes first, so heldBy is asked only about individuals that belong to
        // the trait's species. Others pass unfiltered: from A1 with an allowed state, A2 without
        // one and B1, a trait of A keeps A1 and B1.
        if (individual->getSpecies() != trait.first || allowed.heldBy(individual))
            mFound.push_back(individual);
    }
    setIndividuals(mFound);
    return true;
}

QuantTraitFilterIndividualsMF::QuantTraitFilterIndividualsMF(const kelString& name, VisibleModel* model)
    : FilterIndividualsMF(name, model)
{
    addInput("trait", "species trait", &mTrait.bound, false);
    addFloatInput("threshold", &mThreshold.bound, false, 0, 0, 0.0f);
    addCompareTypeInput("comparison type", &mKind.bound, COMPARE_GREATER);
}

bool QuantTraitFilterIndividualsMF::evaluate()
{
    const std::vector<Individual*>& unfiltered = mUnfiltered.read();
    const SpeciesTraitPair trait = mTrait.read();
    if (!trait.first || !trait.second || trait.second->getTraitType() != VARIABLE_QUANTITATIVE) {
        setIndividuals(unfiltered);
        return true;
    }
    const float threshold = mThreshold.read();
    const int kind = mKind.read();
    mFound.clear();
    // These two kinds ignore the threshold and, unlike the comparisons in the other branch, also
    // drop individuals of other species.
    if (kind == COMPARE_LOWEST || kind == COMPARE_HIGHEST) {
        Individual* best = nullptr;
        float bestValue = 0.0f;
        for (Individual* individual : unfiltered) {
            if (individual->getSpecies() != trait.first)
                continue;
            const float value = individual->getQuantTraitValue(trait.second);
            // The null test accepts the first individual whatever its value, so the starting 0
            // never competes, even if all values are negative. Strict comparisons let the earlier
            // one win a tie: for the lowest of 3, 1, 1 the second entry stays.
            if (!best || (kind == COMPARE_LOWEST ? value < bestValue : value > bestValue)) {
                best = individual;
                bestValue = value;
            }
        }
        // If no individual belongs to the trait's species, the published list is empty even when
        // the input held others.
        if (best)
            mFound.push_back(best);
    } else {
        for (Individual* individual : unfiltered) {
            if (individual->getSpecies() != trait.first ||
                VantorGlobals::compareFloats(individual->getQuantTraitValue(trait.second), threshold,
                                             CompareType(kind)))
                mFound.push_back(individual);
        }
    }
    setIndividuals(mFound);
    return true;
}

} // namespace Vantor
