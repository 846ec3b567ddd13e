/*
 * Runs four foraging behaviours, each reading its inputs afresh and resolving its traits against
 * the focal individual before it writes anything. A missing required trait or object layer ends a
 * run early, still with success, so these rules do not stop the parent's walk. Results go into the
 * individual's traits; the choosing rule also changes the chosen object and may write two model
 * values. The object lists tie the rules together: ids that one rule appends as floats can be
 * turned back into objects by another.
 */
#include "engine/functions/foragingrules.h"

#include "engine/core/environment.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/visiblemodel.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/quantspatialobject.h"
#include "engine/environment/spatialobject.h"
#include "engine/population/individualimp.h"
#include "toolkit/geometry/kelmovingcircle.h"
#include "toolkit/geometry/kelmovingrect.h"
#include "toolkit/maths/random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantor {

using FunctionHelpers::implementation;

using FunctionHelpers::centreOf;
using FunctionHelpers::circleOf;
using FunctionHelpers::idText;
using FunctionHelpers::objectLayerOf;
using FunctionHelpers::traitFor;

namespace {

const char* const kSpeciesTraitForagingrules = "species trait";

float distance(const kelPosition& a, const kelPosition& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

// The first four traits are required for the rule to act. The benefit and cost traits are an
// optional pair, updated only when both are present.
AverageNetHarvestPerTripRuleMF::AverageNetHarvestPerTripRuleMF(const kelString& name,
                                                               VisibleModel* model)
    : BehaviorRuleMF(name, model)
{
    addInput("harvest trait", kSpeciesTraitForagingrules, &mHarvest.bound, false);
    addInput("distance trait", kSpeciesTraitForagingrules, &mDistance.bound, false);
    addInput("trips trait", kSpeciesTraitForagingrules, &mTrips.bound, false);
    addInput("average net harvest trait", kSpeciesTraitForagingrules, &mAverage.bound, false);
    addFloatInput("harvest multiplier", &mHarvestMultiplier.bound, false, 0, 0, 1.0f);
    addFloatInput("distance multiplier", &mDistanceMultiplier.bound, false, 0, 0, 1.0f);
    addBoolInput("clear traits?", &mClear.bound, true);
    addInput("average benefit trait", kSpeciesTraitForagingrules, &mBenefit.bound, false);
    addInput("average cost trait", kSpeciesTraitForagingrules, &mCost.bound, false);
}

// Folds one trip into a running mean, so no trip history is needed: the old mean is weighted by
// the old trip count. With harvest 10, distance 4, multipliers 1 and 0.5, and 3 earlier trips
// averaging 2, the new average is (10 + 6 - 2) / 4 = 3.5 and the trip count becomes 4.
bool AverageNetHarvestPerTripRuleMF::doBehavior()
{
    Individual* individual = getIndiv();
    Trait* harvest = traitFor(individual, mHarvest.read(), VARIABLE_QUANTITATIVE);
    Trait* distanceTrait = traitFor(individual, mDistance.read(), VARIABLE_QUANTITATIVE);
    Trait* trips = traitFor(individual, mTrips.read(), VARIABLE_QUANTITATIVE);
    Trait* average = traitFor(individual, mAverage.read(), VARIABLE_QUANTITATIVE);
    if (!harvest || !distanceTrait || !trips || !average)
        return true;
    IndividualImp* forager = implementation(individual);
    // The old values are copied before any write, because the formulas below need the trip count
    // from before this trip.
    const float h = forager->getQuantTraitValue(harvest);
    const float d = forager->getQuantTraitValue(distanceTrait);
    const float n = forager->getQuantTraitValue(trips);
    const float a = forager->getQuantTraitValue(average);
    const float hm = mHarvestMultiplier.read();
    const float dm = mDistanceMultiplier.read();
    forager->setQuantTraitValue(trips, n + 1.0f);
    forager->setQuantTraitValue(average, (hm * h + a * n - dm * d) / (n + 1.0f));

    Trait* benefit = traitFor(individual, mBenefit.read(), VARIABLE_QUANTITATIVE);
    Trait* cost = traitFor(individual, mCost.read(), VARIABLE_QUANTITATIVE);
    // Splits the net average into its two parts with the same weights, so benefit minus cost stays
    // equal to the average if it was so before. Continuing the example with old benefit 4 and old
    // cost 2, benefit becomes (10 + 12) / 4 = 5.5 and cost (6 + 2) / 4 = 2, and their difference
    // is again 3.5.
    if (benefit && cost) {
        const float oldCost = forager->getQuantTraitValue(cost);
        const float oldBenefit = forager->getQuantTraitValue(benefit);
        forager->setQuantTraitValue(cost, (n * oldCost + dm * d) / (n + 1.0f));
        forager->setQuantTraitValue(benefit, (hm * h + n * oldBenefit) / (n + 1.0f));
    }
    // Starts the next trip from zero. When this is off, both traits keep their values and the next
    // run counts them again unless something else has changed them.
    if (mClear.read()) {
        forager->setQuantTraitValue(harvest, 0.0f);
        forager->setQuantTraitValue(distanceTrait, 0.0f);
    }
    return true;
}

ChooseObjectByDistanceRuleMF::ChooseObjectByDistanceRuleMF(const kelString& name,
                                                           VisibleModel* model)
    : BehaviorRuleMF(name, model), mObjectNumber(&numberInText)
{
    addFloatInput("optimal object distance", &mOptimal.bound, false, 0, 0, 10.0f);
    addFloatInput("100% buffer distance", &mFullBuffer.bound, false, 0, 0, 1.0f);
    addFloatInput("zone 2 buffer distance", &mZone2Buffer.bound, false, 0, 0, 2.0f);
    addFloatInput("zone 2 probability", &mZone2Probability.bound, true, 0.0f, 1.0f, 0.5f);
    addInput("object environment", "environment", &mEnvironment.bound, false);
    addStringInput("object value", &mObjectValue.bound, "");
    addStringInput("object x value name", &mXValueName.bound, "");
    addStringInput("object y value name", &mYValueName.bound, "");
    addBoolInput("can choose an object multiple times?", &mRepeat.bound, true);
    addInput("chosen objects trait", kSpeciesTraitForagingrules, &mChosen.bound, false);
    addInput("choice indicated trait", kSpeciesTraitForagingrules, &mIndicated.bound, false);
    addStringInput("choice indicated value", &mIndicatedValue.bound, "");
}

bool ChooseObjectByDistanceRuleMF::accepts(float r)
{
    const float o = mOptimal.read();
    const float m = mFullBuffer.read();
    if (o - m <= r && r <= o + m)
        return true;
    const float z = mZone2Buffer.read();
    if (o - z <= r && r <= o + z)
        return kelTools::randomFloat() < mZone2Probability.read();
    return false;
}

// Ends at the first accepted object. If the candidates run out without one, nothing is marked and
// the rule still succeeds.
bool ChooseObjectByDistanceRuleMF::doBehavior()
{
    Environment* environment = mEnvironment.read();
    ObjectEnvLayer* layer = objectLayerOf(getSite(), environment);
    if (!layer)
        return true;
    Individual* individual = getIndiv();
    // The list is a member reused between runs, so it must be emptied before it is filled from the
    // layer.
    mCandidates.clear();
    for (const auto& entry : layer->objects())
        mCandidates.push_back(entry.second);

    // A null list switches off both the check for earlier choices and the recording of the new
    // one. That happens when repeats are allowed, and also when the trait is missing, of another
    // species or not a quantitative list.
    Trait* chosenList = mRepeat.read()
                            ? nullptr
                            : traitFor(individual, mChosen.read(), VARIABLE_QUANT_LIST);
    const std::vector<float> chosen =
        chosenList ? individual->getQuantListTraitValue(chosenList) : std::vector<float>();
    const kelPosition at = individual->getPosition();
    kelPosition centre(-1.0f, -1.0f);
    while (!mCandidates.empty()) {
        const size_t n = mCandidates.size();
        // Scales the draw to an index: with 4 candidates, a draw of 0.6 gives 2.4 and so index 2.
        // The check after it catches a product that reaches n, which would index past the end.
        size_t i = size_t(kelTools::randomFloat() * float(n));
        if (i >= n)
            i = 0;
        SpatialObject* object = mCandidates[i];
        // Removing the candidate whether or not it is accepted means no object is tried twice in a
        // run, and the loop is sure to end.
        mCandidates.erase(mCandidates.begin() + std::ptrdiff_t(i));
        if (chosenList) {
            // Ids are kept as floats, so both sides are rounded to whole numbers before they are
            // compared.
            const long long id = std::llround(double(object->getIdNumber()));
            const bool seen = std::any_of(chosen.begin(), chosen.end(), [id](float element) {
                return std::llround(double(element)) == id;
            });
            if (seen)
                continue;
        }
        // Another shape keeps the centre found last.
        centreOf(object, centre);
        if (accepts(distance(at, centre))) {
            markChosen(object, centre, environment, individual, chosenList);
            return true;
        }
    }
    return true;
}

// Applies the effects of a choice: the object's new value, the published centre, the record of its
// id and the indicated state. The last three are each skipped when their names or trait are not
// given.
void ChooseObjectByDistanceRuleMF::markChosen(SpatialObject* object, const kelPosition& centre,
                                              Environment* environment, Individual* individual,
                                              Trait* chosenList)
{
    const kelString& value = mObjectValue.read();
    // The environment's variable type tells which class its objects have, and the casts rely on
    // that without a run-time check.
    if (environment->getEnvVariableType() == VARIABLE_QUANTITATIVE)
        static_cast<QuantSpatialObject*>(object)->setValue(mObjectNumber.of(value));
    else
        static_cast<DiscreteSpatialObject*>(object)->setValue(value);

    const kelString& xName = mXValueName.read();
    const kelString& yName = mYValueName.read();
    // The coordinates are published as a pair: if either name is empty, neither is written.
    if (!xName.isEmpty() && !yName.isEmpty()) {
        mXValue.write(getModel(), xName, centre.x);
        mYValue.write(getModel(), yName, centre.y);
    }
    IndividualImp* forager = implementation(individual);
    if (chosenList) {
        std::vector<float> list = forager->getQuantListTraitValue(chosenList);
        list.push_back(object->getIdNumber());
        forager->setQuantListTraitValue(chosenList, std::move(list));
    }
    if (Trait* indicated = traitFor(individual, mIndicated.read(), VARIABLE_DISCRETE))
        forager->setDiscreteStateIndex(indicated,
                                       mIndicatedState.indexFor(indicated, mIndicatedValue.read()));
}

AverageDistancePerTripRuleMF::AverageDistancePerTripRuleMF(const kelString& name,
                                                           VisibleModel* model)
    : BehaviorRuleMF(name, model)
{
    addInput("average distance trait", kSpeciesTraitForagingrules, &mAverage.bound, false);
    addInput("standard deviation of distance trait", kSpeciesTraitForagingrules, &mDeviation.bound, false);
    addInput("trips trait", kSpeciesTraitForagingrules, &mTrips.bound, false);
    addInput("recently visited objects trait", kSpeciesTraitForagingrules, &mVisited.bound, false);
    addFloatInput("home base x", &mHomeX.bound, false, 0, 0, 1.0f);
    addFloatInput("home base y", &mHomeY.bound, false, 0, 0, 1.0f);
    addInput("object environment", "environment", &mEnvironment.bound, false);
}

// Finds the mean distance and its population standard deviation in one pass from the count, the
// sum and the sum of squares. Distances 3 and 5 give sum 8 and squares 34, so the mean is 4, the
// variance (2 * 34 - 64) / 4 = 1 and the deviation 1. An empty list sets only the average to 0 and
// leaves the deviation as it was.
bool AverageDistancePerTripRuleMF::doBehavior()
{
    Individual* individual = getIndiv();
    Trait* average = traitFor(individual, mAverage.read(), VARIABLE_QUANTITATIVE);
    Trait* deviation = traitFor(individual, mDeviation.read(), VARIABLE_QUANTITATIVE);
    Trait* trips = traitFor(individual, mTrips.read(), VARIABLE_QUANTITATIVE);
    Trait* visited = traitFor(individual, mVisited.read(), VARIABLE_QUANT_LIST);
    SimulationSiteImp* site = getSite();
    Environment* environment = mEnvironment.read();
    if (!average || !deviation || !trips || !visited || !objectLayerOf(site, environment))
        return true;
    IndividualImp* forager = implementation(individual);
    const std::vector<float> list = forager->getQuantListTraitValue(visited);
    if (list.empty()) {
        forager->setQuantTraitValue(average, 0.0f);
        return true;
    }
    const kelPosition home(mHomeX.read(), mHomeY.read());
    double sum = 0.0, squares = 0.0;
    int k = 0;
    for (float element : list) {
        SpatialObject* object = site->getEnvSpatialObject(environment, idText(element));
        // An id that no longer finds an object is left out of the count as well as the sums, so it
        // does not pull the mean down.
        if (!object)
            continue;
        kelPosition centre(-1.0f, -1.0f);
        centreOf(object, centre);
        const double r = distance(home, centre);
        sum += r;
        squares += r * r;
        ++k;
    }
    // Without this, a list in which no id finds an object would divide by zero below.
    if (k == 0) {
        forager->setQuantTraitValue(average, 0.0f);
        forager->setQuantTraitValue(deviation, 0.0f);
        return true;
    }
    // Rounding can leave the variance a hair below zero for equal distances.
    const double variance = std::max(0.0, (k * squares - sum * sum) / (double(k) * k));
    forager->setQuantTraitValue(average, float(sum / k));
    forager->setQuantTraitValue(deviation, float(std::sqrt(variance)));
    return true;
}

ChooseHidingPlaceRuleMF::ChooseHidingPlaceRuleMF(const kelString& name, VisibleModel* model)
    : BehaviorRuleMF(name, model)
{
    addInput("hiding position trait", kSpeciesTraitForagingrules, &mHidingPosition.bound, false);
    addInput("status trait", kSpeciesTraitForagingrules, &mStatus.bound, false);
    addStringInput("home status", &mHomeStatus.bound, "");
    addStringInput("other status", &mOtherStatus.bound, "");
    addInput("predator species", "species", &mPredator.bound, false);
    addInput("object environment", "environment", &mEnvironment.bound, false);
    addFloatInput("home base x", &mHomeX.bound, false, 0, 0, 1.0f);
    addFloatInput("home base y", &mHomeY.bound, false, 0, 0, 1.0f);
    addBoolInput("use edge?", &mUseEdge.bound, false);
}

// Picks a refuge, stores its place in the hiding position trait and then, if there is a status
// trait, records whether the refuge covers the home base.
bool ChooseHidingPlaceRuleMF::doBehavior()
{
    Individual* individual = getIndiv();
    Trait* hiding = traitFor(individual, mHidingPosition.read(), VARIABLE_POSITION);
    const SpeciesTraitPair& statusPair = mStatus.read();
    Trait* status = traitFor(individual, statusPair, VARIABLE_DISCRETE);
    // Tells two reasons for a null status apart. A trait of this individual's species that is not
    // discrete stops the rule; a trait that is unset or of another species only leaves the status
    // unwritten, and the hiding place is still chosen.
    const bool statusOfOtherKind = statusPair.second && !status &&
                                   traitFor(individual, statusPair, statusPair.second->getTraitType());
    ObjectEnvLayer* layer = objectLayerOf(getSite(), mEnvironment.read());
    if (!hiding || statusOfOtherKind || !layer)
        return true;
    mPredator.read(); // read as the rule always has; the choice ignores it
    const auto& objects = layer->objects();
    if (objects.empty())
        return true;

    SpatialObject* refuge = nullptr;
    kelPosition place;
    // A lone object is taken whatever its distance and need not be a circle. A rectangle gives its
    // min corner as the place, a circle its centre.
    if (objects.size() == 1) {
        refuge = objects.begin()->second;
        kelProjectile* shape = refuge->getShape();
        if (shape && shape->getShapeType() == kelSpatialObject::kRect)
            place = static_cast<kelMovingRect*>(shape)->min;
        else if (!centreOf(refuge, place))
            return true;
    } else {
        const kelPosition at = individual->getPosition();
        const bool edge = mUseEdge.read();
        // Starting from infinity lets the first circle win, and the strict comparison below keeps
        // the earlier one in the layer's order when two are equally near.
        float best = std::numeric_limits<float>::infinity();
        for (const auto& entry : objects) {
            kelMovingCircle* circle = circleOf(entry.second);
            if (!circle)
                continue;
            float d = distance(at, circle->getCenter());
            // Distance to the edge is negative inside a circle, and it can change the winner. A
            // circle 5 away with radius 3 scores 2 and beats one 4 away with radius 1, which
            // scores 3; by centres the second wins.
            if (edge)
                d -= circle->getRadius();
            if (d < best) {
                best = d;
                refuge = entry.second;
            }
        }
        // Several objects with no circle among them give no refuge, and the traits stay untouched.
        if (!refuge)
            return true;
        place = circleOf(refuge)->getCenter();
    }
    IndividualImp* hider = implementation(individual);
    hider->setPositionTraitValue(hiding, place);
    if (status) {
        kelMovingCircle* circle = circleOf(refuge);
        bool home = false;
        if (circle) {
            const float dx = mHomeX.read() - circle->getCenter().x;
            const float dy = mHomeY.read() - circle->getCenter().y;
            // Squared values avoid a root, and a home base exactly on the edge counts as inside:
            // offsets 3 and 4 with radius 5 give 25 <= 25.
            home = dx * dx + dy * dy <= circle->getRadius() * circle->getRadius();
        }
        const int state = home ? mHomeState.indexFor(status, mHomeStatus.read())
                               : mOtherState.indexFor(status, mOtherStatus.read());
        hider->setDiscreteStateIndex(status, state);
    }
    return true;
}

} // namespace Vantor
