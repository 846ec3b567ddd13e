/*
 * Changes a site's environment layers: it resets or saves a whole grid, clears objects, draws
 * patches and moves a tide line. A patch rule first has preparePatch collect the site, the
 * environment, the patch value and the optional object layer in a PatchTarget, then works out its
 * shapes and passes them with that target to drawCircle or drawRect. Those two choose between
 * adding a spatial object and filling grid cells, so the rules themselves need not know how the
 * environment is stored. The tide rule stands apart and derives its position from the site's
 * timestep, keeping no state of its own between evaluations.
 */
#include "engine/functions/patchenvrules.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/trait.h"
#include "engine/core/vantorexception.h"
#include "engine/environment/discreteenvironmentimp.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/quantgridenvlayer.h"
#include "engine/environment/quantspatialobject.h"
#include "engine/environment/spatialobject.h"
#include "engine/rules/rulefile.h"
#include "toolkit/geometry/kelmovingcircle.h"
#include "toolkit/geometry/kelmovingrect.h"
#include "toolkit/xml/kelxmldocument.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {

const float kPiPatchenvrules = 3.1415926538f;
// A full turn in radians, split evenly among the patches of a ring.
const float kTwoPiPatchenvrules = 6.2831853076f;
const float kLargestPatchenvrules = 1e37f;
// One text for the role in the four patch rules that offer it, so that its name stays the same in
// all of them.
const char* const kInitialGridPatchenvrules = "Set values in initial grid?";

// The site's discrete grid of the environment, or null when it has none.
DiscreteGridEnvLayer* discreteGridOf(SimulationSiteImp* site, Environment* environment)
{
    // The lookup reports trouble by exception, while the rules here treat an environment without a
    // discrete grid as an ordinary case. Turning a VantorException into null lets them test a
    // pointer; exceptions of other types still pass through.
    try {
        return site->getDiscreteGridLayer(environment);
    } catch (const VantorException&) {
        return nullptr;
    }
}

} // namespace

// --- layer maintenance -------------------------------------------------------

bool ResetToDiscreteDefaultEnvRuleMF::doRule()
{
    // The cast yields null both for no environment and for one that is not discrete, so one test
    // covers the two. Either case, like a missing site or grid, leaves nothing to reset and counts
    // as success.
    auto* environment = dynamic_cast<DiscreteEnvironmentImp*>(getEnvironment());
    SimulationSiteImp* site = getSite();
    if (!environment || !site || !discreteGridOf(site, environment))
        return true;
    const short index = short(environment->getStateIndex(environment->getDefaultState()));
    site->setDiscreteEnvValueEverywhere(environment, index, false);
    return true;
}

bool ClearObjectsEnvRuleMF::doRule()
{
    SimulationSiteImp* site = getSite();
    Environment* environment = getEnvironment();
    // Lacking a site, an environment or an object layer means there is nothing to clear, which
    // counts as success rather than failure.
    ObjectEnvLayer* layer = site && environment ? site->getObjectLayer(environment) : nullptr;
    if (!layer)
        return true;
    for (SpatialObject* object : layer->getSpatialObjects())
        layer->removeSpatialObject(object, true, nullptr);
    return true;
}

bool SetInitialFromCurrentEnvRuleMF::doRule()
{
    Environment* environment = getEnvironment();
    SimulationSiteImp* site = getSite();
    if (!environment || !site)
        return false;
    const VariableType kind = environment->getEnvVariableType();
    if (kind != VARIABLE_DISCRETE && kind != VARIABLE_QUANTITATIVE)
        return false;
    // An environment with an object layer is left as it is. The test stands before the grid
    // lookups, so no initial grid is changed in that case.
    if (site->getObjectLayer(environment))
        return true;
    if (kind == VARIABLE_DISCRETE) {
        // A discrete environment without a grid comes back as null here and the rule still
        // succeeds.
        if (DiscreteGridEnvLayer* layer = discreteGridOf(site, environment))
            layer->setInitialFromCurrent();
    } else if (QuantGridEnvLayer* layer = site->getQuantGridLayer(environment)) {
        layer->setInitialFromCurrent();
    }
    return true;
}

// --- patches -----------------------------------------------------------------

PatchEnvRuleMF::PatchEnvRuleMF(const kelString& name, VisibleModel* model)
    : EnvironmentRuleMF(name, model)
{
    // Both value roles exist whatever the environment is; preparePatch reads the one that fits its
    // kind.
    addStringInput("discrete patch value", &mDiscreteValue.bound, "");
    addFloatInput("quantitative patch value", &mQuantValue.bound, false, 0.0f, 0.0f, 0.0f);
}

// Fills the target step by step and may leave it half filled on failure, so a caller must give up
// when this returns false and draw nothing.
bool PatchEnvRuleMF::preparePatch(PatchTarget& target)
{
    target.environment = getEnvironment();
    target.site = getSite();
    if (!target.environment || !target.site)
        return false;
    const VariableType kind = target.environment->getEnvVariableType();
    if (kind == VARIABLE_DISCRETE) {
        auto* discrete = dynamic_cast<DiscreteEnvironmentImp*>(target.environment);
        if (!discrete)
            return false;
        target.discrete = true;
        target.stateName = mDiscreteValue.read();
        // A negative index marks a name that is not among the environment's states. It has to be
        // refused here, since the drawing methods pass the index on without a further check.
        target.state = short(discrete->getStateIndex(target.stateName));
        if (target.state < 0)
            return false;
    } else if (kind == VARIABLE_QUANTITATIVE) {
        target.number = mQuantValue.read();
    } else {
        return false;
    }
    // A null layer is a valid result: it tells drawCircle and drawRect to work on the grid
    // instead.
    target.objects = target.site->getObjectLayer(target.environment);
    target.land = target.site->getLandscapeBounds();
    return true;
}

// An object layer takes precedence over the grid, even for a discrete environment. In that case
// alsoInitial has no effect, because it is passed on only with the grid call.
void PatchEnvRuleMF::drawCircle(const PatchTarget& target, float radius, const kelPosition& centre,
                                bool alsoInitial)
{
    if (target.objects)
        addObject(target, new kelMovingCircle(radius, 1.0f, centre, target.land));
    else if (target.discrete)
        target.site->setDiscreteEnvValueForCircle(target.environment, radius, centre, target.state,
                                                  alsoInitial);
}

void PatchEnvRuleMF::drawRect(const PatchTarget& target, const kelRect& rect, bool alsoInitial)
{
    // The shape takes both x limits before both y limits, not corner by corner; the order matters
    // because all of them are plain floats.
    if (target.objects)
        addObject(target, new kelMovingRect(rect.min.x, rect.max.x, rect.min.y, rect.max.y, 1.0f,
                                            target.land));
    else if (target.discrete)
        target.site->setDiscreteEnvValueForRect(target.environment, rect, target.state,
                                                alsoInitial);
}

// Takes over the shape, which goes straight into the new spatial object. The object's class
// follows the environment's kind, so that code which later casts by that kind finds the class it
// expects.
void PatchEnvRuleMF::addObject(const PatchTarget& target, kelProjectile* shape)
{
    const kelString id = target.objects->getUniqueObjectId();
    SpatialObject* object = nullptr;
    if (target.discrete)
        object = new DiscreteSpatialObject(shape, id, target.stateName);
    else
        object = new QuantSpatialObject(shape, id, target.number);
    // Only an object the layer refuses is deleted here; an accepted one stays with the layer and
    // must not be freed by the caller.
    if (!target.objects->addSpatialObject(object))
        delete object;
}

float PatchEnvRuleMF::radiusForArea(float area)
{
    // An area of 78.54 gives 78.54 / 3.1416 = 25 and so a radius of 5. Clamping at 0 first keeps
    // the root from yielding NaN for a negative area.
    return std::sqrt(std::max(0.0f, area) / kPiPatchenvrules);
}

kelPosition PatchEnvRuleMF::centreIn(const kelRect& land, float x, float y, bool centreX,
                                     bool centreY)
{
    // Each axis is decided by itself. In a landscape from 0 to 200 across and 0 to 100 up, x = 30
    // and y = 40 with only centreX set give (100, 40).
    return kelPosition(centreX ? (land.min.x + land.max.x) * 0.5f : x,
                       centreY ? (land.min.y + land.max.y) * 0.5f : y);
}

CreateRoundPatchEnvRuleMF::CreateRoundPatchEnvRuleMF(const kelString& name, VisibleModel* model)
    : PatchEnvRuleMF(name, model)
{
    addFloatInput("patch area", &mArea.bound, true, 0.0f, kLargestPatchenvrules, 0.0f);
    addFloatInput("patch x", &mX.bound, false, 0.0f, 0.0f, 0.0f);
    addFloatInput("patch y", &mY.bound, false, 0.0f, 0.0f, 0.0f);
    addBoolInput("center horizontally", &mCentreX.bound, false);
    addBoolInput("center vertically", &mCentreY.bound, false);
    addBoolInput(kInitialGridPatchenvrules, &mInitial.bound, false);
}

bool CreateRoundPatchEnvRuleMF::doRule()
{
    PatchTarget target;
    if (!preparePatch(target))
        return false;
    // A centring flag overrides the coordinate given for its axis; the other coordinate still
    // counts.
    const kelPosition centre =
        centreIn(target.land, mX.read(), mY.read(), mCentreX.read(), mCentreY.read());
    drawCircle(target, radiusForArea(mArea.read()), centre, mInitial.read());
    return true;
}

CreateMultipleRoundPatchesEnvRuleMF::CreateMultipleRoundPatchesEnvRuleMF(const kelString& name,
                                                                         VisibleModel* model)
    : PatchEnvRuleMF(name, model)
{
    addFloatInput("patch area", &mArea.bound, true, 0.0f, kLargestPatchenvrules, 0.0f);
    addStringInput("file name for patch positions", &mFileName.bound, "");
    addBoolInput(kInitialGridPatchenvrules, &mInitial.bound, false);
}

std::vector<kelPosition> CreateMultipleRoundPatchesEnvRuleMF::readPatchCenters()
{
    std::vector<kelPosition> centres;
    VisibleModel* model = getModel();
    if (!model)
        return centres;
    const kelString name = mFileName.read();
    const kelString path = RuleFile::findExisting(model, name);
    kelXMLDocument document;
    // The order of the tests matters: the file is loaded only when a path was found, and the root
    // is asked for only after a successful load.
    if (path.isEmpty() || !document.load(path, false) || !document.getRootElement())
        return centres;
    kelXMLElementVector points;
    document.getRootElement()->getChildrenWithTags(points, "PatchCenter");
    for (kelXMLElement* point : points) {
        // A point that lacks a coordinate is kept with 0 in its place, so one with X 12 and no Y
        // becomes (12, 0).
        kelXMLElement* x = point->getChild("X");
        kelXMLElement* y = point->getChild("Y");
        centres.emplace_back(x ? float(x->getFloatValue()) : 0.0f,
                             y ? float(y->getFloatValue()) : 0.0f);
    }
    return centres;
}

bool CreateMultipleRoundPatchesEnvRuleMF::doRule()
{
    PatchTarget target;
    if (!preparePatch(target))
        return false;
    const float radius = radiusForArea(mArea.read());
    const bool alsoInitial = mInitial.read();
    // The file is read anew in each evaluation, and only after the target proved valid. An empty
    // list draws nothing and the rule still succeeds.
    for (const kelPosition& centre : readPatchCenters())
        drawCircle(target, radius, centre, alsoInitial);
    return true;
}

CreateRingOfRoundPatchesEnvRuleMF::CreateRingOfRoundPatchesEnvRuleMF(const kelString& name,
                                                                     VisibleModel* model)
    : PatchEnvRuleMF(name, model)
{
    addFloatInput("patch area", &mArea.bound, true, 0.0f, kLargestPatchenvrules, 0.0f);
    addIntInput("number of patches", &mCount.bound, true, 0, 32767, 0);
    addBoolInput("center horizontally", &mCentreX.bound, false);
    addBoolInput("center vertically", &mCentreY.bound, false);
    addFloatInput("ring x", &mRingX.bound, false, 0.0f, 0.0f, 0.0f);
    addFloatInput("ring y", &mRingY.bound, false, 0.0f, 0.0f, 0.0f);
    addFloatInput("ring radius", &mRingRadius.bound, false, 0.0f, 0.0f, 0.0f);
    addBoolInput(kInitialGridPatchenvrules, &mInitial.bound, false);
}

bool CreateRingOfRoundPatchesEnvRuleMF::doRule()
{
    PatchTarget target;
    if (!preparePatch(target))
        return false;
    const float radius = radiusForArea(mArea.read());
    const kelPosition ring =
        centreIn(target.land, mRingX.read(), mRingY.read(), mCentreX.read(), mCentreY.read());
    const float ringRadius = mRingRadius.read();
    const int32_t count = mCount.read();
    const bool alsoInitial = mInitial.read();
    // Must come before the division by count; a ring of no patches is a success that draws
    // nothing.
    if (count <= 0)
        return true;
    // The patches start to the right of the ring's centre and advance by equal angles. With 4
    // patches, a ring centre of (50, 50) and a ring radius of 10, the step is a quarter turn and
    // the centres are about (60, 50), (50, 60), (40, 50) and (50, 40).
    const float step = kTwoPiPatchenvrules / float(count);
    float angle = 0.0f;
    for (int32_t k = 0; k < count; ++k) {
        const kelPosition centre(ring.x + ringRadius * std::cos(angle),
                                 ring.y + ringRadius * std::sin(angle));
        drawCircle(target, radius, centre, alsoInitial);
        angle += step;
    }
    return true;
}

CreateRectanglePatchEnvRuleMF::CreateRectanglePatchEnvRuleMF(const kelString& name,
                                                             VisibleModel* model)
    : PatchEnvRuleMF(name, model)
{
    addFloatInput("min x", &mMinX.bound, false, 0.0f, 0.0f, 0.0f);
    addFloatInput("min y", &mMinY.bound, false, 0.0f, 0.0f, 0.0f);
    addFloatInput("max x", &mMaxX.bound, false, 0.0f, 0.0f, 0.0f);
    addFloatInput("max y", &mMaxY.bound, false, 0.0f, 0.0f, 0.0f);
    addBoolInput(kInitialGridPatchenvrules, &mInitial.bound, false);
}

bool CreateRectanglePatchEnvRuleMF::doRule()
{
    PatchTarget target;
    if (!preparePatch(target))
        return false;
    // The limits go in as both x values and then both y values, unlike the order in which the
    // roles are registered.
    const kelRect rect(mMinX.read(), mMaxX.read(), mMinY.read(), mMaxY.read(), true);
    drawRect(target, rect, mInitial.read());
    return true;
}

// --- tides -------------------------------------------------------------------

TidesEnvRuleMF::TidesEnvRuleMF(const kelString& name, VisibleModel* model)
    : EnvironmentRuleMF(name, model)
{
    addStringInput("discrete tidal value", &mTidalValue.bound, "");
    addFloatInput("midline y value", &mMidline.bound, false, 0.0f, 0.0f, 0.0f);
    addFloatInput("tidal displacement", &mDisplacement.bound, false, 0.0f, 0.0f, 0.0f);
    addInput("tide site trait", "site trait", &mStateTrait.bound, false);
    addInput("tide height trait", "site trait", &mHeightTrait.bound, false);
}

bool TidesEnvRuleMF::doRule()
{
    auto* environment = dynamic_cast<DiscreteEnvironmentImp*>(getEnvironment());
    SimulationSiteImp* site = getSite();
    if (!environment || environment->getEnvVariableType() != VARIABLE_DISCRETE || !site)
        return false;
    // An unknown state name gives a negative index and fails the rule before any trait or cell is
    // changed.
    const short state = short(environment->getStateIndex(mTidalValue.read()));
    if (state < 0)
        return false;
    const uint32_t timestep = site->getTimestep();
    // The lowest two bits of the timestep give its place in the four-step cycle, and the lowest
    // bit alone tells low from high. Timestep 6 has phase 2 and is high; timestep 7 has phase 3
    // and is low.
    const uint32_t phase = timestep & 3u;
    const bool low = (timestep & 1u) != 0;
    // With a midline of 50 and a displacement of 20, the water line is at 70 in high steps and at
    // 30 in low ones.
    const float y = low ? mMidline.read() - mDisplacement.read()
                        : mMidline.read() + mDisplacement.read();
    setTideStateTrait(low ? "Low" : "High", phase);
    const kelRect land = site->getLandscapeBounds();
    const kelRect water(land.min.x, land.max.x, land.min.y, y, true);
    // Only the drawing depends on a grid; the traits are set without one too, so a site can follow
    // the tide through its traits alone.
    if (discreteGridOf(site, environment))
        site->setDiscreteEnvValueForRect(environment, water, state, false);
    // The height trait receives the water line's y, not the displacement. A trait of another site
    // or another type is passed over and the rule still succeeds.
    const SiteTraitPair& height = mHeightTrait.read();
    if (height.first && height.second && height.first == getFocalSite() &&
        height.second->getTraitType() == VARIABLE_QUANTITATIVE)
        site->setQuantTraitValue(height.second->getName(), y);
    return true;
}

void TidesEnvRuleMF::setTideStateTrait(const kelString& name, uint32_t phase)
{
    SimulationSiteImp* site = getSite();
    const SiteTraitPair& trait = mStateTrait.read();
    // The value is written through this rule's site, hence the demand that the trait belong to the
    // focal site. A trait that does not fit is left alone without failing the rule.
    if (!site || !trait.first || !trait.second || trait.first != getFocalSite() ||
        trait.second->getTraitType() != VARIABLE_DISCRETE)
        return;
    // Phases 0 and 1 get the suffix 1, phases 2 and 3 the suffix 2, so "Low" in phase 3 becomes
    // "Low2". The trait needs states with exactly these names to show the tide.
    site->setDiscreteTraitValue(trait.second->getName(), name + (phase > 1 ? "2" : "1"));
}

} // namespace Vantor
