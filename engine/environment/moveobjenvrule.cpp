/*
 * Moves the walls of an object layer along one axis each and lets them push, bounce off or slip
 * past individuals. In a step, doRule binds the species' traits, sets wall accelerations, then
 * moves the walls one by one, carries their attached parts along and lets the acceleration act on
 * each wall. A drag event goes through handleEvent to dragWall instead, which shifts individuals
 * aside with no exchange of momentum. Both paths share two lists: mTraits, which bindTraits must
 * fill before a radius or mass is read, and mCandidates, which findCandidates overwrites on each
 * call.
 */
#include "engine/environment/moveobjenvrule.h"

#include "engine/core/environment.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/species.h"
#include "engine/core/trait.h"
#include "engine/core/visiblemodel.h"
#include "engine/environment/channelrules.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/spatialobject.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciesnumbermapparameter.h"
#include "engine/parameters/speciesvectorparameter.h"
#include "engine/population/individualimp.h"
#include "engine/rules/behavior/movement/velocitymoverules.h"
#include "toolkit/events/kelevent.h"
#include "toolkit/geometry/kelmovingline.h"
#include "toolkit/geometry/kelrect.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Vantor {

namespace {

// Speeds, accelerations, distances and permeabilities below this count as zero.
constexpr double kTiny = 1e-7;
// A span of time, not of distance: a wall stops this much before a contact or goes this much past
// an individual it may pass, and a remainder this small ends the move.
constexpr double kMargin = 1e-4;
constexpr int kLargestDepth = 20;

// A wall moves along y when it is level and along x otherwise.
bool movesAlongY(const kelMovingLine& wall)
{
    return wall.getSlopeType() == kelWall::kHorizontal;
}

// Guards movesAlongY, which reports a sloped wall as moving along x. The step and the drag both
// test this before they rely on the axis.
bool isUprightOrLevel(const kelMovingLine& wall)
{
    const int slope = wall.getSlopeType();
    return slope == kelWall::kVertical || slope == kelWall::kHorizontal;
}

float onAxis(const kelPosition& p, bool alongY) { return alongY ? p.y : p.x; }

// The position is taken by value, so the caller's copy stays as it was and the coordinate across
// the axis is carried over.
kelPosition withAxis(kelPosition p, bool alongY, float value)
{
    (alongY ? p.y : p.x) = value;
    return p;
}

// Gives null both for a missing object and for a shape that is no moving line, so callers need a
// single test.
kelMovingLine* lineOf(SpatialObject* object)
{
    return object ? dynamic_cast<kelMovingLine*>(object->getShape()) : nullptr;
}

// The argument under the key as written or lower-cased (broadcast texts are
// lower-cased whole).
kelString argument(const kelEvent& event, const char* key)
{
    const kelString value = event.getArgument(key);
    // An argument that is present but empty counts as missing and falls through to the lower-cased
    // key.
    return value.isEmpty() ? event.getArgument(kelString(key).toLower()) : value;
}

// The limit of 1e37 lies inside the range of float, so the cast below cannot overflow to infinity.
// On failure the output keeps its old value.
bool finiteNumber(const kelString& text, float& out)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > 1e37)
        return false;
    out = float(value);
    return true;
}

} // namespace

MoveObjEnvRule::MoveObjEnvRule(kelString name, kelString nickname, VisibleModel* model,
                               Environment* environment)
    : EnvironmentRule(std::move(name), std::move(nickname), model, environment)
{
    addIntParameter("Timestep", true, 0, 32767, 0);
    mCollidingSpecies = addSpeciesVectorParameter("Colliding species");
    mRadiusBuffer = addFloatParameter("Radius buffer", true, 0.f, 1e37f, 0.f);
    mWallWidthBuffer = addFloatParameter("Wall width buffer", true, 0.f, 1e37f, 0.f);
    mPermeabilities = addSpeciesNumberMapParameter("Permeabilities", true, 0.f, 1.f, false, 0.f);
    mChannelWidths =
        addSpeciesNumberMapParameter("Channel widths", true, 0.1f, 1e37f, false, 0.f);
    mFindChannels = addBoolParameter("Find channels?", false);
    mChannelEnvironment = addEnvironmentParameter("Channel environment");
    mApplyForce = addBoolParameter("Apply force toward equilibrium?", false);
    mForceConstant = addFloatParameter("Equilibrium force constant", false, 0.f, 0.f, 0.f);
    mTemperatureTrait = addSiteTraitParameter("Temperature factor site trait");
    if (model)
        listenToEvent("SpatialObjectMoved", model->getModelName());
}

MoveObjEnvRule::~MoveObjEnvRule()
{
    // Listening ends before the parameters are deleted, since a drag handled in between would read
    // them.
    stopListening("");
    deleteOwnParameters();
}

void MoveObjEnvRule::doRuleAtTimestep(SimulationSiteImp* site, uint32_t)
{
    doRule(site);
}

void MoveObjEnvRule::bindTraits()
{
    // Once per step or drag: the individual paths below find their species'
    // traits in this short list, never by name.
    mTraits.clear();
    for (Species* species : mCollidingSpecies->getSpeciesList()) {
        if (!species)
            continue;
        DiscTraits traits;
        traits.species = species;
        traits.velocity = species->getTrait("Velocity");
        traits.mass = species->getTrait("Mass");
        traits.radius = species->getTrait("Radius");
        // A trait with the right name but the wrong type is dropped here, so the code that reads
        // values by type later needs no more than a null test.
        if (traits.velocity && traits.velocity->getTraitType() != VARIABLE_POSITION)
            traits.velocity = nullptr;
        if (traits.mass && traits.mass->getTraitType() != VARIABLE_QUANTITATIVE)
            traits.mass = nullptr;
        if (traits.radius && traits.radius->getTraitType() != VARIABLE_QUANTITATIVE)
            traits.radius = nullptr;
        mTraits.push_back(traits);
    }
}

// The result points into mTraits and is valid until the next bindTraits. It is null for a species
// that is not among the colliding ones.
const MoveObjEnvRule::DiscTraits* MoveObjEnvRule::traitsOf(Species* species) const
{
    for (const DiscTraits& traits : mTraits) {
        if (traits.species == species)
            return &traits;
    }
    return nullptr;
}

float MoveObjEnvRule::radiusOf(IndividualImp* individual) const
{
    const DiscTraits* traits = traitsOf(individual->getSpecies());
    return traits && traits->radius ? individual->getQuantTraitValue(traits->radius) : 0.f;
}

void MoveObjEnvRule::doRule(SimulationSiteImp* site)
{
    ObjectEnvLayer* layer = site ? site->getObjectLayer(getEnvironment()) : nullptr;
    if (!layer)
        return;
    bindTraits();
    const std::vector<SpatialObject*> walls = layer->getSpatialObjects();
    // Accelerations are set for the whole list before the first wall moves, because the contact
    // times worked out in moveWall depend on them.
    applyEquilibriumForces(walls, site);
    for (SpatialObject* object : walls) {
        kelMovingLine* wall = lineOf(object);
        if (!wall || !wall->isMovable() || !isUprightOrLevel(*wall))
            continue;
        if (moveWall(1.0, *wall, site))
            moveAttachedObjects(object, site);
        // Runs even when moveWall did nothing. moveWall gives up at once on a wall at rest, so
        // this call is what can set such a wall going from its acceleration.
        wall->accelerate(1.0);
    }
}

// Gives each wall with a positive mass an acceleration toward its balance point. The pull is k
// divided by the distance left, so it grows as the wall gets nearer, up to a cap. A wall skipped
// for its mass keeps the acceleration it had.
void MoveObjEnvRule::applyEquilibriumForces(const std::vector<SpatialObject*>& walls,
                                            SimulationSiteImp* site)
{
    if (!mApplyForce->getBool())
        return;
    const std::vector<Species*>& colliding = mCollidingSpecies->getSpeciesList();
    std::map<Species*, float> permeability = mPermeabilities->getNumbers();
    if (mFindChannels->getBool()) {
        // Channel mode discards the configured permeabilities. Each colliding species starts at 0
        // and rises to 1 when some channel's value equals its name, whichever wall that channel
        // sits on.
        permeability.clear();
        for (Species* species : colliding)
            permeability[species] = 0.f;
        Environment* channels = mChannelEnvironment->getEnvironment();
        if (WallPassage::isChannelEnvironment(channels)) {
            for (SpatialObject* channel : site->getEnvSpatialObjects(channels)) {
                auto* discrete = dynamic_cast<DiscreteSpatialObject*>(channel);
                if (!discrete)
                    continue;
                for (Species* species : colliding) {
                    if (species && species->getName() == discrete->getValue())
                        permeability[species] = 1.f;
                }
            }
        }
    }
    double k = mForceConstant->getFloat();
    ModelSite* factorSite = mTemperatureTrait->getSite();
    Trait* factor = mTemperatureTrait->getTrait();
    // The factor counts only if the parameter names the very site being stepped; otherwise k stays
    // unscaled.
    if (factorSite && factorSite->getSimulationSite() == site && factor &&
        factor->getTraitType() == VARIABLE_QUANTITATIVE)
        k *= site->getQuantTraitValue(factor);

    for (SpatialObject* object : walls) {
        kelMovingLine* wall = lineOf(object);
        if (!wall)
            continue;
        const bool vertical = wall->getSlopeType() == kelWall::kVertical;
        const kelPosition position = wall->getPosition();
        double left = 0.0, right = 0.0;
        // Individuals are counted for upright walls alone. For other walls both counts stay 0,
        // which makes the middle of the bounds their target.
        if (vertical) {
            for (Species* species : colliding) {
                const auto entry = permeability.find(species);
                // A species with no entry counts as impermeable. One with a permeability of, say,
                // 0.01 is left out of the balance altogether, not weighted by it.
                if (!species || (entry != permeability.end() && !(entry->second < kTiny)))
                    continue;
                const auto* individuals = site->getIndividuals(species);
                if (!individuals)
                    continue;
                for (IndividualImp* individual : *individuals) {
                    const float x = individual->getPosition().x;
                    // An individual exactly at the wall's x counts for neither side.
                    if (x < position.x)
                        left += 1.0;
                    else if (x > position.x)
                        right += 1.0;
                }
            }
        }
        const kelRect bounds = wall->getBounds();
        const double lo = vertical ? bounds.min.x : bounds.min.y;
        const double hi = vertical ? bounds.max.x : bounds.max.y;
        const double pos = vertical ? position.x : position.y;
        // Splits the range in the ratio of the counts, so that both sides end up equally dense.
        // With bounds 0 to 100, 30 individuals on the left and 10 on the right, the target is 100
        // * 30 / 40 = 75, giving 0.4 per unit on each side.
        const double target =
            left + right > 0.0 ? lo + (hi - lo) * left / (left + right) : lo + (hi - lo) * 0.5;
        double q = target - pos;
        double force = 0.0;
        if (q != 0.0) {
            // Distances under a tenth of the range are raised to that tenth, sign kept, so the
            // force cannot blow up near the target. With a range of 100, a distance of 2 becomes
            // 10 and the force k / 10. Exactly on target the force is 0.
            const float nearest = float(0.1 * (hi - lo));
            if (nearest > std::fabs(q))
                q = q < 0.0 ? -double(nearest) : double(nearest);
            force = k / q;
        }
        // A massless wall would take an infinite acceleration.
        if (!(wall->getMass() > 0.f))
            continue;
        const float a = float(force / wall->getMass());
        wall->setAcceleration(vertical ? kelPosition(a, 0.f) : kelPosition(0.f, a));
    }
}

// Spends the time dt in sub-steps, each reaching to the next contact or to the end of dt. A
// contact at 0.4 of dt = 1 gives a step of 0.3999 and a bounce, with 0.6001 left for the next
// pass. The result is true once a sub-step has been made, even if the move was then cut short.
bool MoveObjEnvRule::moveWall(double dt, kelMovingLine& wall, SimulationSiteImp* site)
{
    IndividualImp* last = nullptr;
    bool moved = false;
    for (int depth = 0; dt > kMargin && depth <= kLargestDepth; ++depth) {
        const kelPosition velocity = wall.getVelocity();
        if (std::fabs(velocity.x) < kTiny && std::fabs(velocity.y) < kTiny)
            break;
        const Contact contact = findCollidingIndividual(dt, wall, site);
        double e = dt;
        bool collision = false;
        if (contact.individual) {
            if (passesThroughWall(contact.individual, contact.point, wall, site)) {
                // Going slightly past the contact puts the individual's near edge behind the wall,
                // so the next search does not find it again.
                e = std::max(0.0, contact.time + kMargin);
            } else {
                // Meeting the individual of the last bounce again, or a contact time in the past,
                // ends the move and gives up the remaining time. Otherwise the wall could spend
                // its sub-steps on one individual.
                if (contact.individual == last || contact.time < 0.0)
                    break;
                // Taking the margin off a contact nearer than the margin would step backwards in
                // time, so such a contact is used as it is.
                e = contact.time > kMargin ? contact.time - kMargin : contact.time;
                collision = true;
            }
        }
        // The wall must reach the contact before collide changes its velocity; the next pass then
        // starts from the new velocity.
        wall.step(float(e));
        moved = true;
        if (collision) {
            collide(wall, contact.individual);
            last = contact.individual;
        }
        dt -= std::fabs(e);
    }
    return moved;
}

// An early return leaves the wall's velocity unchanged. The wall then normally meets the same
// individual on the next pass, and moveWall stops there.
void MoveObjEnvRule::collide(kelMovingLine& wall, IndividualImp* individual)
{
    const DiscTraits* traits = traitsOf(individual->getSpecies());
    if (!traits || !traits->velocity)
        return;
    const float mass = traits->mass ? individual->getQuantTraitValue(traits->mass) : 0.f;
    // Without a positive mass the exchange of momentum has no meaning.
    if (!(mass > 0.f) || !std::isfinite(mass) || !(wall.getMass() + mass > 0.f))
        return;
    // bounceBody works on this local copy, so the new velocity has to be stored back in the trait.
    kelPosition velocity = individual->getPositionTraitValue(traits->velocity);
    wall.bounceBody(velocity, mass);
    individual->setPositionTraitValue(traits->velocity, velocity);
}

// Works in one dimension, along the wall's axis of motion: it finds the nearest individual's edge
// between start and end position, then the time to reach it. A wall at 10 with velocity 4, no
// acceleration and dt 1 ends at 14; an individual at 13 with radius 1 has its edge at 12, so the
// contact comes at 2 / 4 = 0.5. A null individual in the result means no contact.
MoveObjEnvRule::Contact MoveObjEnvRule::findCollidingIndividual(double dt,
                                                                const kelMovingLine& wall,
                                                                SimulationSiteImp* site)
{
    Contact found;
    const bool alongY = movesAlongY(wall);
    const kelPosition position = wall.getPosition();
    const double c0 = onAxis(position, alongY);
    const double v = onAxis(wall.getVelocity(), alongY);
    const double a = onAxis(wall.getAcceleration(), alongY);
    const double c1 = c0 + v * dt + 0.5 * dt * dt * a;
    findCandidates(wall, withAxis(position, alongY, float(c1)), site, 0.f);
    if (mCandidates.empty())
        return found;

    const bool towardSmaller = c1 <= c0;
    double best = 0.0;
    double bestEdge = 0.0;
    for (IndividualImp* candidate : mCandidates) {
        const double c = onAxis(candidate->getPosition(), alongY);
        const double r = radiusOf(candidate);
        // The edge is the side of the individual that faces the oncoming wall.
        const double edge = towardSmaller ? c + r : c - r;
        const bool counts = towardSmaller ? c1 <= edge : edge <= c1;
        // An edge level with the wall or behind it gives a distance that is not positive and is
        // ignored, so a wall can move away from an individual it overlaps.
        const double distance = towardSmaller ? c0 - edge : edge - c0;
        if (!counts || !(distance > 0.0) || (found.individual && !(distance < best)))
            continue;
        found.individual = candidate;
        best = distance;
        bestEdge = edge;
    }
    if (!found.individual)
        return found;

    // The distance gets its sign back here, because the equations below need a displacement in the
    // same direction sense as v and a.
    const double d = towardSmaller ? -best : best;
    const kelPosition at = found.individual->getPosition();
    found.point = alongY ? kelPosition(at.x, float(bestEdge)) : kelPosition(float(bestEdge), at.y);
    // Solves d = v * t + a * t * t / 2 for t. A negligible acceleration takes the linear branch,
    // since the roots divide by a.
    if (std::fabs(a) >= kTiny) {
        const double discriminant = 2.0 * a * d + v * v;
        // Slowing to a stop short of the individual: no contact in this sub-step.
        if (discriminant < 0.0) {
            found.individual = nullptr;
            return found;
        }
        const double root = std::sqrt(discriminant);
        const double t1 = (root - v) / a;
        const double t2 = (-v - root) / a;
        // With roots of the same sign the smaller is the first arrival: v = 4, a = -2, d = 3 gives
        // 1 and 3, the latter being the return after turning. With opposite signs the larger is
        // the one ahead in time: v = 2, a = 2, d = 3 gives 1 and -3.
        found.time = t1 * t2 >= 0.0 ? std::min(t1, t2) : std::max(t1, t2);
    } else {
        found.time = d / v;
    }
    return found;
}

// Searches the strip the wall sweeps between its position and the point, as wide as the wall is
// long. The result is a rough choice by rectangle; callers still compare the edges of the
// individuals.
void MoveObjEnvRule::findCandidates(const kelMovingLine& wall, const kelPosition& point,
                                    SimulationSiteImp* site, float extra)
{
    // Cleared before the early returns, so that they leave an empty list and not the result of an
    // earlier search.
    mCandidates.clear();
    const std::vector<Species*>& colliding = mCollidingSpecies->getSpeciesList();
    if (colliding.empty())
        return;
    const bool alongY = movesAlongY(wall);
    const double c0 = onAxis(wall.getPosition(), alongY);
    const double c1 = onAxis(point, alongY);
    if (std::fabs(c0 - c1) < kTiny)
        return;
    const double reach = double(mRadiusBuffer->getFloat()) + extra;
    // The strip is lengthened at its far end alone, to find individuals centred beyond the end
    // whose edge still reaches into the path. From 10 to 14 with a reach of 2 it covers 10 to 16;
    // from 10 to 6 it covers 4 to 10.
    const double from = c1 > c0 ? c0 : c1 - reach;
    const double to = c1 > c0 ? c1 + reach : c0;
    const double end1 = alongY ? wall.getFirst().x : wall.getFirst().y;
    const double end2 = alongY ? wall.getSecond().x : wall.getSecond().y;
    const double acrossFrom = std::min(end1, end2);
    const double acrossTo = std::max(end1, end2);
    if (!(to - from > 0.0) || !(acrossTo - acrossFrom > 0.0))
        return;
    const kelRect rect = alongY ? kelRect(float(acrossFrom), float(acrossTo), float(from),
                                          float(to), true)
                                : kelRect(float(from), float(to), float(acrossFrom),
                                          float(acrossTo), true);
    site->getIndividualGrid().getIndividualsInRect(rect, mCandidates, colliding);
}

bool MoveObjEnvRule::passesThroughWall(IndividualImp* individual, const kelPosition& contact,
                                       const kelMovingLine& wall, SimulationSiteImp* site) const
{
    // Channel mode sets the permeabilities aside here as it does in applyEquilibriumForces, so
    // forces and collisions follow the same setting.
    if (mFindChannels->getBool())
        return WallPassage::throughChannel(wall, contact, individual->getSpecies(),
                                           mChannelEnvironment->getEnvironment(), site,
                                           mChannelWidths->getNumbers());
    return WallPassage::byPermeability(wall, contact, individual->getSpecies(),
                                       mPermeabilities->getNumbers(),
                                       mChannelWidths->getNumbers());
}

void MoveObjEnvRule::dropRemovedParts(SpatialObject* wall, SimulationSiteImp* site)
{
    auto* holder = dynamic_cast<DiscreteSpatialObject*>(wall);
    if (!holder || holder->getParts().empty())
        return;
    // A part removed or cleared elsewhere may already be freed: only parts
    // still found, by identity, in an object layer of the site are touched.
    std::vector<SpatialObject*>& parts = holder->getParts();
    const std::vector<Environment*> layers = getModel()->getEnvironments(LAYER_OBJECT);
    // Compares addresses and must not look inside the part, not even for its id.
    auto alive = [&](SpatialObject* part) {
        for (Environment* environment : layers) {
            ObjectEnvLayer* layer = site->getObjectLayer(environment);
            if (!layer)
                continue;
            for (const auto& entry : layer->objects()) {
                if (entry.second == part)
                    return true;
            }
        }
        return false;
    };
    parts.erase(std::remove_if(parts.begin(), parts.end(),
                               [&](SpatialObject* part) { return !alive(part); }),
                parts.end());
}

void MoveObjEnvRule::moveAttachedObjects(SpatialObject* wall, SimulationSiteImp* site)
{
    auto* holder = dynamic_cast<DiscreteSpatialObject*>(wall);
    if (!holder)
        return;
    dropRemovedParts(wall, site);
    ChannelEnvRule::keepPartsOnWall(*holder);
}

// Tries the exact id, then the id without regard to case, then the ids of attached parts. The
// exact match goes first so that walls named W1 and w1 can both be reached. The object found need
// not be a wall; dragWall checks that.
SpatialObject* MoveObjEnvRule::findDraggedWall(const kelString& id, SimulationSiteImp* site)
{
    ObjectEnvLayer* layer = site->getObjectLayer(getEnvironment());
    if (!layer)
        return nullptr;
    if (SpatialObject* wall = layer->getSpatialObject(id))
        return wall;
    // Event texts arrive lower-cased.
    for (const auto& entry : layer->objects()) {
        if (entry.first.toLower() == id.toLower())
            return entry.second;
    }
    for (const auto& entry : layer->objects()) {
        // Must come before the loop below, which reads the id of each part.
        dropRemovedParts(entry.second, site);
        auto* holder = dynamic_cast<DiscreteSpatialObject*>(entry.second);
        if (!holder)
            continue;
        for (SpatialObject* part : holder->getParts()) {
            if (part->getId().toLower() == id.toLower())
                return entry.second;
        }
    }
    return nullptr;
}

// Limits the target to the wall's bounds, collects the individuals in the way, pulls the target
// back if they would not fit before the landscape's border, then moves them and the wall. Dragged
// from 10 to 14 with a width buffer of 1, a wall puts an individual at 12 with radius 0.5 at 14 +
// 0.5 + 1 = 15.5.
bool MoveObjEnvRule::dragWall(const kelString& id, const kelPosition& point,
                              SimulationSiteImp* site)
{
    if (!site)
        return false;
    SpatialObject* object = findDraggedWall(id, site);
    kelMovingLine* wall = lineOf(object);
    if (!wall || !wall->isMovable() || !isUprightOrLevel(*wall))
        return false;
    // A drag comes outside a step, so the list may be unfilled or date from before the colliding
    // species were changed.
    bindTraits();
    const bool alongY = movesAlongY(*wall);
    const kelRect wallBounds = wall->getBounds();
    const float c0 = onAxis(wall->getPosition(), alongY);
    float c1 = std::min(std::max(onAxis(point, alongY), onAxis(wallBounds.min, alongY)),
                        onAxis(wallBounds.max, alongY));
    const float buffer = mWallWidthBuffer->getFloat();
    findCandidates(*wall, withAxis(wall->getPosition(), alongY, c1), site, buffer);

    // The direction is the drag's, even when the border keeps the wall back.
    const bool larger = c1 > c0;
    const bool smaller = c1 < c0;
    std::vector<IndividualImp*> pushed;
    float largest = 0.f;
    for (IndividualImp* candidate : mCandidates) {
        const float c = onAxis(candidate->getPosition(), alongY);
        const float r = radiusOf(candidate);
        const bool push = (larger && c - r < c1 + buffer) || (smaller && c1 - buffer < c + r);
        if (!push)
            continue;
        pushed.push_back(candidate);
        largest = std::max(largest, r);
    }

    // Room for the buffer and the full width of the largest pushed individual. With radius 0.5,
    // buffer 1 and a border at 15, the need is 2, so a target of 14 becomes 13 and the individual
    // lands at 14.5, its far edge on the border. With nobody pushed, the buffer alone is kept
    // free.
    const float need = 2.f * largest + buffer;
    const kelRect siteBounds = site->getLandscapeBounds();
    const float low = onAxis(siteBounds.min, alongY);
    const float high = onAxis(siteBounds.max, alongY);
    if (larger && high - c1 < need)
        c1 = high - need;
    else if (smaller && c1 - low < need)
        c1 = low + need;

    for (IndividualImp* individual : pushed) {
        const float r = radiusOf(individual);
        // The second case can only mean a drag toward smaller values, since without a direction
        // nobody was put in the list.
        const float to = larger ? c1 + r + buffer : c1 - r - buffer;
        site->moveIndividualTo(individual, withAxis(individual->getPosition(), alongY, to));
    }
    // The end points move with the position only through the bounded move.
    wall->moveWithinBounds(withAxis(wall->getPosition(), alongY, c1));
    moveAttachedObjects(object, site);
    return true;
}

void MoveObjEnvRule::handleEvent(kelEvent event, Broadcaster*)
{
    // The event's own id is kept among its arguments.
    const size_t arguments = event.getArguments().size() -
                             event.getArguments().count(kelEvent::kEventIdKey);
    // Four arguments are read below, so an event with three or fewer besides its id cannot be
    // complete.
    if (!event.isEvent("spatialobjectmoved") || arguments <= 3)
        return;
    VisibleModel* model = getModel();
    // Walls and individuals belong to the step while it runs.
    if (!model || model->isProcessingStep())
        return;
    float x = 0.f, y = 0.f;
    if (!finiteNumber(argument(event, "X"), x) || !finiteNumber(argument(event, "Y"), y))
        return;
    const kelString siteName = argument(event, "Site");
    ModelSite* modelSite = model->getModelSite(siteName);
    // Runs only when the exact name found nothing, and then compares without regard to case.
    for (ModelSite* candidate : model->getAllModelSites()) {
        if (modelSite)
            break;
        if (candidate && candidate->getName().toLower() == siteName.toLower())
            modelSite = candidate;
    }
    SimulationSite* site = modelSite ? modelSite->getSimulationSite() : nullptr;
    // An unknown site arrives here as null, which dragWall answers with false.
    dragWall(argument(event, "Id"), kelPosition(x, y), dynamic_cast<SimulationSiteImp*>(site));
}

} // namespace Vantor
