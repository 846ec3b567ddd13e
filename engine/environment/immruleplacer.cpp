/*
 * Chooses where an immigrant is put, by one of several kinds of placer picked by display name.
 * makePlacer finds the maker in the table; the constructor declares the kind's parameters, partly
 * through helper members that add theirs to the same owner. A call of getPosition proposes a point
 * and answers whether it may be used, and many kinds draw one uniform point and then test it
 * against a rectangle, an environment or the neighbours found by bound getters. A refusal is an
 * ordinary outcome and not an error. The displacement kind also changes the site, since it deletes
 * the neighbours that give way.
 */
#include "engine/environment/immruleplacer.h"

#include "engine/core/individual.h"
#include "engine/core/simulationsite.h"
#include "engine/core/vantorexception.h"
#include "engine/core/environment.h"
#include "engine/core/trait.h"
#include "engine/core/vantorglobals.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/environment/spatialobject.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/speciesnumbermapparameter.h"
#include "engine/parameters/statobjects.h"
#include "engine/parameters/stringvectorparameter.h"
#include "engine/population/individualgetter.h"
#include "toolkit/base/alert.h"
#include "toolkit/geometry/kelmovingcircle.h"
#include "toolkit/geometry/kelmovingrect.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/maths/random.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {

// Upper limit for distances and coordinates that have no natural one; it is below the largest
// float, but its square is not.
constexpr float kLargestImmruleplacer = 1e37f;
// bind accepts this tag and useNames reports it, so both must use the same text for a reported
// binding to be bound again.
const char* const kNeighborGetter = "Neighbor getter";

// A missing parameter reads as 0, so the placers can use the value without a null test.
float valueOfImmruleplacer(const FloatParameter* parameter)
{
    return parameter ? parameter->typedValue() : 0.0f;
}

float roundedHalfAway(float v)
{
    const float magnitude = std::fabs(v);
    const float whole = std::floor(magnitude);
    const float rounded = magnitude - whole >= 0.5f ? whole + 1.0f : whole;
    return v < 0.0f ? -rounded : rounded;
}

} // namespace

ImmRulePlacer::~ImmRulePlacer()
{
    // Placers and their helper members hold only plain pointers to the parameters, so this is the
    // place where they are freed.
    deleteOwnParameters();
}

// True means that the position may be used. On false the position may already have been
// overwritten with the refused point, so callers must not read it then.
bool ImmRulePlacer::getPosition(kelPosition&, SimulationSite*)
{
    throw VantorException("Illegal call of base class method");
}

kelXMLElement* ImmRulePlacer::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("Placer");
    addBaseXMLElements(element, "PlacerName");
    return element;
}

const ImmRulePlacer::KindTable& ImmRulePlacer::placerKinds()
{
    // The display names are lookup keys compared byte for byte, "Mulitple" included. Changing a
    // spelling makes makePlacer answer null for models that carry the present one.
    static const KindTable table(
        {
            {"Random Placement", &make<RandomPlacer>},
            {"Random In Rect Placement", &make<RandomInRectPlacer>},
            {"Random In Object Placement", &make<RandomInObjectPlacer>},
            {"Random In First Object Placement", &make<RandomInFirstObjectPlacer>},
            {"Random Not Near Neighbors Placement", &make<RandomNotNearPlacer>},
            {"Random Not Near Mulitple Species Placement", &make<RandomNotNearMultiSpeciesPlacer>},
            {"Random Not Near Neighbors In Rect Placement", &make<RandomNotNearInRectPlacer>},
            {"Random In Discrete Environment Placement", &make<RandomInDiscreteEnvPlacer>},
            {"Random Not Near Neighbors In Discrete Environment Placement",
             &make<RandomNotNearInDiscreteEnvPlacer>},
            {"Fixed Position", &make<FixedPositionPlacer>},
            {"Displacement Placement", &make<DisplacementPlacer>},
            {"Random On Grid Placement", &make<RandomOnGridPlacer>},
            {"Random In Rect On Grid Placement", &make<RandomInRectOnGridPlacer>},
            {"Random Perimeter Placement", &make<RandomPerimeterPlacer>},
            {"Clumped Placement", &make<ClumpedPlacer>},
        },
        "Immigration Placer Rule '%1' is not a known rule.");
    return table;
}

ImmRulePlacer* ImmRulePlacer::makePlacer(kelString name, kelString nickname, VisibleModel* model)
{
    if (const Maker* maker = placerKinds().makerFor(name))
        return (*maker)(name, nickname, model);
    // The caller gets null after the alert and has to test for it.
    kelTools::alert("MODEL ERROR", placerKinds().unknownMessage(name));
    return nullptr;
}

kelPosition ImmRulePlacer::uniformPoint(SimulationSite* site)
{
    // x takes the first random number and y the second; swapping the two lines would change the
    // points of a run repeated with the same random sequence. With bounds from 10 to 30 a draw of
    // 0.25 gives 15.
    const kelRect bounds = site->getLandscapeBounds();
    const float x = bounds.min.x + kelTools::randomFloat() * (bounds.max.x - bounds.min.x);
    const float y = bounds.min.y + kelTools::randomFloat() * (bounds.max.y - bounds.min.y);
    return kelPosition(x, y);
}

// The grid lines lie at whole coordinates, so (12.5, 7.2) becomes (13, 7).
kelPosition ImmRulePlacer::roundedToGrid(kelPosition position)
{
    return kelPosition(roundedHalfAway(position.x), roundedHalfAway(position.y));
}

// Draws points in the square around the disc and takes the first that falls inside, which spreads
// them evenly over the disc. A draw succeeds with a chance of about pi / 4, or 0.785, so running
// out of draws is rare; point is then left as it was.
bool ImmRulePlacer::pointInDisc(const kelPosition& centre, float radius, kelPosition& point)
{
    const float radiusSquared = radius * radius;
    for (int draw = 0; draw < kDiscDraws; ++draw) {
        const float x = centre.x - radius + kelTools::randomFloat() * (2.0f * radius);
        const float y = centre.y - radius + kelTools::randomFloat() * (2.0f * radius);
        const float dx = x - centre.x;
        const float dy = y - centre.y;
        // The border counts as inside. That also lets a radius of 0 succeed at the first draw,
        // with the centre as the point.
        if (dx * dx + dy * dy <= radiusSquared) {
            point = kelPosition(x, y);
            return true;
        }
    }
    return false;
}

// Any point of the landscape will do, so the first draw is taken and the call does not fail.
bool RandomPlacer::getPosition(kelPosition& position, SimulationSite* site)
{
    position = uniformPoint(site);
    return true;
}

// The parameters are added to the placer passed in and belong to it; this object only reads them.
// It must be built after the owner's base part, as a member of the placer is.
RectParameters::RectParameters(ParameterOwnerImp& owner)
    : mMinX(owner.addFloatParameter("Min X", false, 0.0f, 0.0f, 0.0f)),
      mMaxX(owner.addFloatParameter("Max X", false, 0.0f, 0.0f, 0.0f)),
      mMinY(owner.addFloatParameter("Min Y", false, 0.0f, 0.0f, 0.0f)),
      mMaxY(owner.addFloatParameter("Max Y", false, 0.0f, 0.0f, 0.0f))
{
}

float RectParameters::minX() const { return valueOfImmruleplacer(mMinX); }
float RectParameters::maxX() const { return valueOfImmruleplacer(mMaxX); }
float RectParameters::minY() const { return valueOfImmruleplacer(mMinY); }
float RectParameters::maxY() const { return valueOfImmruleplacer(mMaxY); }

// The borders belong to the rectangle. If a minimum is above its maximum, no point is held.
bool RectParameters::holds(const kelPosition& p) const
{
    return minX() <= p.x && p.x <= maxX() && minY() <= p.y && p.y <= maxY();
}

// The borders do not belong here, so a rectangle without width or height holds nothing.
bool RectParameters::holdsStrictly(const kelPosition& p) const
{
    return p.x > minX() && p.x < maxX() && p.y > minY() && p.y < maxY();
}

RandomInRectPlacer::RandomInRectPlacer(kelString name, kelString nickname, VisibleModel* model)
    : ImmRulePlacer(std::move(name), std::move(nickname), model), mRect(*this)
{
}

bool RandomInRectPlacer::getPosition(kelPosition& position, SimulationSite* site)
{
    const kelRect bounds = site->getLandscapeBounds();
    // Limits outside the landscape are moved to its border: 50 to 150 on a landscape from 0 to 100
    // becomes 50 to 100. A rectangle wholly beyond one side shrinks to that border, and the points
    // then lie on it.
    auto clampX = [&](float v) { return std::min(std::max(v, bounds.min.x), bounds.max.x); };
    auto clampY = [&](float v) { return std::min(std::max(v, bounds.min.y), bounds.max.y); };
    const float loX = clampX(mRect.minX());
    const float hiX = clampX(mRect.maxX());
    const float loY = clampY(mRect.minY());
    const float hiY = clampY(mRect.maxY());
    // Works for crossed limits too, since the result lies between the two values in either order.
    const float x = loX + kelTools::randomFloat() * (hiX - loX);
    const float y = loY + kelTools::randomFloat() * (hiY - loY);
    position = kelPosition(x, y);
    return true;
}

FixedPositionPlacer::FixedPositionPlacer(kelString name, kelString nickname, VisibleModel* model)
    : ImmRulePlacer(std::move(name), std::move(nickname), model),
      mX(addFloatParameter("X Position", true, 0.0f, kLargestImmruleplacer, 0.0f)),
      mY(addFloatParameter("Y Position", true, 0.0f, kLargestImmruleplacer, 0.0f))
{
}

// The point comes from the parameters alone; the site is not asked, so nothing here compares it
// with the landscape.
bool FixedPositionPlacer::getPosition(kelPosition& position, SimulationSite*)
{
    position = kelPosition(valueOfImmruleplacer(mX), valueOfImmruleplacer(mY));
    return true;
}

bool RandomOnGridPlacer::getPosition(kelPosition& position, SimulationSite* site)
{
    // The point is drawn first and then moved to the nearest whole coordinates, so a grid point is
    // chosen in proportion to the part of the landscape that rounds to it.
    position = roundedToGrid(uniformPoint(site));
    return true;
}

bool RandomInRectOnGridPlacer::getPosition(kelPosition& position, SimulationSite* site)
{
    // The class name in the call is needed: without it this method would call itself without end.
    RandomInRectPlacer::getPosition(position, site);
    position = roundedToGrid(position);
    return true;
}

RandomPerimeterPlacer::RandomPerimeterPlacer(kelString name, kelString nickname,
                                             VisibleModel* model)
    : ImmRulePlacer(std::move(name), std::move(nickname), model),
      mBuffer(addFloatParameter("Buffer", true, 0.0f, kLargestImmruleplacer, 0.0f))
{
}

// Turns a distance s along the outline into a point, b inside the edge, taking the sides in the
// order low y, high x, high y, low x. On a 10 by 6 landscape with its corner at (0, 0) and b = 1,
// s = 4 gives (4, 1), s = 13 gives (9, 3), s = 20 gives (6, 5) and s = 30 gives (1, 2).
kelPosition RandomPerimeterPlacer::perimeterPoint(float minX, float minY, float maxX, float maxY,
                                                  float s, float b)
{
    const float w = maxX - minX;
    const float h = maxY - minY;
    const float shorter = std::min(w, h);
    if (b > shorter - b)
        b = shorter - b;
    if (s <= w)
        return kelPosition(s, b);
    if (s <= w + h)
        return kelPosition(maxX - b, s - w);
    if (s <= 2 * w + h)
        return kelPosition(2 * w + h - s, maxY - b);
    return kelPosition(b, 2 * w + 2 * h - s);
}

bool RandomPerimeterPlacer::getPosition(kelPosition& position, SimulationSite* site)
{
    const kelRect bounds = site->getLandscapeBounds();
    const float w = bounds.max.x - bounds.min.x;
    const float h = bounds.max.y - bounds.min.y;
    // One draw over the whole outline gives a side a chance in proportion to its length: on 10 by
    // 6 the outline is 32 long and a long side gets 10 of the 32.
    const float s = kelTools::randomFloat() * (2 * h + 2 * w);
    position = perimeterPoint(bounds.min.x, bounds.min.y, bounds.max.x, bounds.max.y, s,
                              valueOfImmruleplacer(mBuffer));
    return true;
}

DiscreteEnvParameters::DiscreteEnvParameters(ParameterOwnerImp& owner)
    : mEnvironment(owner.addEnvironmentParameter("Environment")),
      mStates(owner.addStringVectorParameter("Environment states for placement"))
{
}

// Null unless an environment is chosen, is discrete and the list of states exists. isListedStateAt
// uses the list without a test, so callers must get a non-null answer here first.
Environment* DiscreteEnvParameters::discreteEnvironment() const
{
    Environment* environment = mEnvironment ? mEnvironment->getEnvironment() : nullptr;
    if (!environment || environment->getEnvVariableType() != VARIABLE_DISCRETE || !mStates)
        return nullptr;
    return environment;
}

bool DiscreteEnvParameters::isListedStateAt(Environment* environment, SimulationSite* site,
                                            const kelPosition& point)
{
    return mListed.holdsAt(site, environment, mStates->typedValue(), point.x, point.y);
}

RandomInDiscreteEnvPlacer::RandomInDiscreteEnvPlacer(kelString name, kelString nickname,
                                                     VisibleModel* model)
    : ImmRulePlacer(std::move(name), std::move(nickname), model), mEnvironment(*this)
{
}

bool RandomInDiscreteEnvPlacer::getPosition(kelPosition& position, SimulationSite* site)
{
    Environment* environment = mEnvironment.discreteEnvironment();
    // Tested before drawing, so a placer without a usable environment takes no random numbers.
    if (!environment)
        return false;
    position = uniformPoint(site);
    // One point is tried in a call. The rarer the listed states are on the site, the more often
    // the answer is false.
    return mEnvironment.isListedStateAt(environment, site, position);
}

ObjectEnvParameter::ObjectEnvParameter(ParameterOwnerImp& owner)
    : mEnvironment(owner.addEnvironmentParameter("Environment"))
{
}

// Null when no environment is chosen or its layer does not consist of objects; callers answer
// false then.
Environment* ObjectEnvParameter::objectEnvironment() const
{
    Environment* environment = mEnvironment ? mEnvironment->getEnvironment() : nullptr;
    return environment && environment->getLayerType() == LAYER_OBJECT ? environment : nullptr;
}

RandomInObjectPlacer::RandomInObjectPlacer(kelString name, kelString nickname, VisibleModel* model)
    : ImmRulePlacer(std::move(name), std::move(nickname), model), mEnvironment(*this)
{
}

bool RandomInObjectPlacer::getPosition(kelPosition& position, SimulationSite* site)
{
    Environment* environment = mEnvironment.objectEnvironment();
    if (!environment)
        return false;
    position = uniformPoint(site);
    // A site without the environment's layer has no objects to hold the point.
    return StatObjects::isInsideAny(site->getEnvSpatialObjects(environment), position);
}

RandomInFirstObjectPlacer::RandomInFirstObjectPlacer(kelString name, kelString nickname,
                                                     VisibleModel* model)
    : ImmRulePlacer(std::move(name), std::move(nickname), model), mEnvironment(*this),
      mBuffer(addFloatParameter("Buffer", true, 0.0f, 1.0f, 0.0f))
{
}

// Only the first object in the site's list is used, whatever the others are. No object, no shape,
// or a shape other than a circle or a rectangle gives false.
bool RandomInFirstObjectPlacer::getPosition(kelPosition& position, SimulationSite* site)
{
    Environment* environment = mEnvironment.objectEnvironment();
    if (!environment)
        return false;
    const float buffer = valueOfImmruleplacer(mBuffer);
    const std::vector<SpatialObject*> objects = site->getEnvSpatialObjects(environment);
    kelProjectile* shape = objects.empty() ? nullptr : objects.front()->getShape();
    if (!shape)
        return false;
    // Of the projectiles only the moving circle and the moving rectangle
    // name these two shapes, so the shape type tells the class.
    if (shape->getShapeType() == kelSpatialObject::kCircle) {
        auto* circle = static_cast<kelMovingCircle*>(shape);
        // The buffer is the share of the radius kept free at the rim: radius 10 with buffer 0.25
        // leaves 7.5, and buffer 1 leaves only the centre.
        const float radius = float(double(circle->getRadius()) * (1.0 - double(buffer)));
        return pointInDisc(circle->getCenter(), radius, position);
    }
    if (shape->getShapeType() == kelSpatialObject::kRect) {
        auto* rect = static_cast<kelMovingRect*>(shape);
        const float x = rect->min.x + kelTools::randomFloat() * (rect->max.x - rect->min.x);
        const float y = rect->min.y + kelTools::randomFloat() * (rect->max.y - rect->min.y);
        position = kelPosition(x, y);
        return true;
    }
    return false;
}

// An unknown tag is reported through errors and changes nothing that is already bound.
void NeighborGetters::bind(RuleBaseOld& owner, const kelString& useName, InfoGetter* getter,
                           kelStringVector& errors)
{
    if (useName != kNeighborGetter) {
        errors.push_back("There is no info getter used in the immigration rule " +
                         owner.getNickname() + " with the tag " + useName);
        return;
    }
    // The getter is used as an individual getter; one of another kind is
    // kept out rather than misread.
    auto* individuals = dynamic_cast<IndividualGetter*>(getter);
    // With many allowed, getters are kept in the order they were bound; otherwise a new one
    // replaces the old, so the list holds one at most. A getter of the wrong kind is stored as
    // null, and those who read the list must expect that.
    if (mMany)
        mGetters.push_back(individuals);
    else
        mGetters.assign(1, individuals);
}

// A placer for a single getter reports the tag with a null getter even when nothing is bound, so
// the free slot stays visible. A placer for many reports only what it holds.
std::vector<RuleBaseOld::GetterBinding> NeighborGetters::useNames() const
{
    std::vector<RuleBaseOld::GetterBinding> out;
    for (IndividualGetter* getter : mGetters)
        out.emplace_back(kNeighborGetter, getter);
    if (!mMany && out.empty())
        out.emplace_back(kNeighborGetter, nullptr);
    return out;
}

// A null getter finds nobody, so an unbound slot or one of the wrong kind does not refuse points.
bool NeighborGetters::noNeighbors(IndividualGetter* getter, SimulationSite* site,
                                  const kelPosition& point)
{
    if (!getter)
        return true;
    return getter->findIndividuals(site, {point}, nullptr).empty();
}

void NeighborPlacer::setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors)
{
    mNeighbors.bind(*this, useName, getter, errors);
}

std::vector<RuleBaseOld::GetterBinding> NeighborPlacer::getInfoGetterUseNames()
{
    return mNeighbors.useNames();
}

// Null both when nothing is bound and when the bound getter was of the wrong kind. The users
// differ: the "not near" placers then accept the point, while the clumped one refuses it.
IndividualGetter* NeighborPlacer::firstGetter() const
{
    return mNeighbors.getters().empty() ? nullptr : mNeighbors.getters()[0];
}

RandomNotNearPlacer::RandomNotNearPlacer(kelString name, kelString nickname, VisibleModel* model)
    : NeighborPlacer(std::move(name), std::move(nickname), model, false), mRect(*this)
{
}

bool RandomNotNearPlacer::getPosition(kelPosition& position, SimulationSite* site)
{
    position = uniformPoint(site);
    // This rectangle is a forbidden zone, and its border is still allowed. With the default
    // values, all 0, it has no inside and forbids nothing.
    if (mRect.holdsStrictly(position))
        return false;
    // Without a bound getter nobody counts as near.
    IndividualGetter* getter = firstGetter();
    return NeighborGetters::noNeighbors(getter, site, position);
}

// Here the rectangle is the permitted zone, border included. Points are drawn over the whole
// landscape and refused outside it, so a small rectangle makes false a frequent answer. The
// rectangle is tested first because it spares the neighbour search.
bool RandomNotNearInRectPlacer::getPosition(kelPosition& position, SimulationSite* site)
{
    position = uniformPoint(site);
    if (!mRect.holds(position))
        return false;
    IndividualGetter* getter = firstGetter();
    return NeighborGetters::noNeighbors(getter, site, position);
}

// The point must be free of neighbours for the whole list of getters, and the first one that finds
// somebody ends the search. An empty list accepts any point.
bool RandomNotNearMultiSpeciesPlacer::getPosition(kelPosition& position, SimulationSite* site)
{
    position = uniformPoint(site);
    for (IndividualGetter* getter : mNeighbors.getters()) {
        if (!NeighborGetters::noNeighbors(getter, site, position))
            return false;
    }
    return true;
}

RandomNotNearInDiscreteEnvPlacer::RandomNotNearInDiscreteEnvPlacer(kelString name,
                                                                   kelString nickname,
                                                                   VisibleModel* model)
    : NeighborPlacer(std::move(name), std::move(nickname), model, false), mEnvironment(*this)
{
}

bool RandomNotNearInDiscreteEnvPlacer::getPosition(kelPosition& position, SimulationSite* site)
{
    Environment* environment = mEnvironment.discreteEnvironment();
    if (!environment)
        return false;
    position = uniformPoint(site);
    // Both answers are worked out before they are combined, so a bound getter searches for
    // neighbours even when the state is not listed.
    const bool listed = mEnvironment.isListedStateAt(environment, site, position);
    const bool alone = NeighborGetters::noNeighbors(firstGetter(), site, position);
    return alone && listed;
}

DisplacementPlacer::DisplacementPlacer(kelString name, kelString nickname, VisibleModel* model)
    : NeighborPlacer(std::move(name), std::move(nickname), model, true),
      mRestrict(addBoolParameter("Restrict to rect?", false)), mRect(*this),
      mProbabilities(
          addSpeciesNumberMapParameter("Displacement probabilities", true, 0.0f, 1.0f, false, 0.0f))
{
}

// Proposes a point and, if somebody is near it, lets the neighbours be pushed out by chance. True
// can therefore mean that individuals were deleted from the site during the call.
bool DisplacementPlacer::getPosition(kelPosition& position, SimulationSite* site)
{
    position = uniformPoint(site);
    // The rectangle restricts only when asked to: its default (all 0) would
    // otherwise refuse every point.
    if (mRestrict && mRestrict->typedValue() && !mRect.holds(position))
        return false;
    // The getters are asked in order and the first that finds somebody decides alone; later ones
    // are not asked. If none finds anybody, the point is free.
    for (IndividualGetter* getter : mNeighbors.getters()) {
        if (!getter)
            continue;
        const std::vector<Individual*>& neighbors = getter->findIndividuals(site, {position}, nullptr);
        if (!neighbors.empty())
            return displaceNeighbors(neighbors, site);
    }
    return true;
}

// All or nothing: either the whole group gives way and is deleted, or nobody is and the point is
// refused. Two neighbours with probability 0.5 each give way together in a quarter of the cases.
bool DisplacementPlacer::displaceNeighbors(const std::vector<Individual*>& neighbors,
                                           SimulationSite* site)
{
    if (neighbors.empty())
        return true;
    // Without probabilities nobody can be made to give way.
    if (!mProbabilities)
        return false;
    const auto& probabilities = mProbabilities->getNumbers();
    // This loop only decides. Deleting here would remove some neighbours before a later one
    // refuses, and would change the site for a point that is not used.
    for (Individual* neighbor : neighbors) {
        // A species without an entry in the map is never displaced, and one such neighbour
        // protects the whole group.
        const auto found = probabilities.find(neighbor->getSpecies());
        if (found == probabilities.end())
            return false;
        const float p = found->second;
        // A probability of practically 0 refuses at once, without using up a random number.
        if (std::fabs(p) < 1e-7f)
            return false;
        // With p = 0.3 a draw of 0.2 lets the neighbour give way, and a draw of 0.3 or more keeps
        // it in place.
        if (kelTools::randomFloat() >= p)
            return false;
    }
    // The copy: removing may change what the getter holds.
    const std::vector<Individual*> displaced = neighbors;
    for (Individual* neighbor : displaced)
        site->deleteIndividual(neighbor);
    return true;
}

// With the default distances of 0 and 1, the neighbours found must lie within one unit of the new
// point.
ClumpedPlacer::ClumpedPlacer(kelString name, kelString nickname, VisibleModel* model)
    : NeighborPlacer(std::move(name), std::move(nickname), model, false),
      mMinimum(addFloatParameter("Minimum distance between individuals", true, 0.0f, kLargestImmruleplacer,
                                 0.0f)),
      mMaximum(addFloatParameter("Maximum distance between individuals", true, 0.0f, kLargestImmruleplacer,
                                 1.0f))
{
}

// Accepts a point only beside existing individuals: the getter must find at least one, and those
// it finds must all lie between the two distances. A single neighbour that is too close or too far
// refuses the point. The first members of a clump therefore have to come from elsewhere.
bool ClumpedPlacer::getPosition(kelPosition& position, SimulationSite* site)
{
    position = uniformPoint(site);
    IndividualGetter* getter = firstGetter();
    // A clump needs a member; with no getter there is none to find.
    if (!getter)
        return false;
    const std::vector<Individual*>& neighbors = getter->findIndividuals(site, {position}, nullptr);
    if (neighbors.empty())
        return false;
    const float minimum = valueOfImmruleplacer(mMinimum);
    const float maximum = valueOfImmruleplacer(mMaximum);
    for (Individual* neighbor : neighbors) {
        const kelPosition at = neighbor->getPosition();
        const float dx = at.x - position.x;
        const float dy = at.y - position.y;
        // Squared distances are compared, which needs no square root. With limits 1 and 3, an
        // offset of (1, 2) gives 5, between 1 and 9, and fits; (0, 0.5) gives 0.25 and is too
        // close.
        const float d2 = dx * dx + dy * dy;
        // Distances equal to a limit are accepted. A very large maximum squares to infinity, which
        // no distance exceeds, so it acts as no upper limit.
        if (d2 < minimum * minimum || d2 > maximum * maximum)
            return false;
    }
    return true;
}

} // namespace Vantor
