/*
 * Works out how many immigrants there are and where they go, and hands each position to
 * createImmigrant. A rule declares its parameters in initParameters, which has to run before
 * doImmigration can place anybody: until then the parameter pointers are null and doImmigration
 * returns at once. After that, doImmigration reads the parameter values afresh at each call. The
 * ring rule and the object environment rule reduce their pattern to discs with a count and share
 * fillDisc, while the density and lattice rules compute their points themselves.
 */
#include "engine/environment/patternimmrules.h"

#include "engine/core/environment.h"
#include "engine/core/modelsiteimp.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/environment/immruleplacer.h"
#include "engine/environment/spatialobject.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "toolkit/geometry/kelmovingcircle.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/maths/random.h"

#include <cmath>
#include <vector>

namespace Vantor {

namespace {

constexpr float kLargestPatternimmrules = 1e37f;
constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;

// count immigrants of the rule at uniform points of the disc; a point the
// bounded draw does not find is an immigrant left out.
void fillDisc(ImmigrationRule& rule, SimulationSiteImp* site, const kelPosition& centre,
              float radius, int count)
{
    // A count of zero or less makes no pass, so callers may hand over a rounded number as it is. A
    // failed draw is not repeated, which makes count an upper limit.
    for (int i = 0; i < count; ++i) {
        kelPosition point;
        if (ImmRulePlacer::pointInDisc(centre, radius, point))
            rule.createImmigrant(site, point);
    }
}

} // namespace

EnvironmentDensityImmRule::~EnvironmentDensityImmRule()
{
    deleteOwnParameters();
}

void EnvironmentDensityImmRule::initParameters()
{
    mTimestep = declareTimestepParameter();
    mDensity = addFloatParameter("Density", true, 0.0f, kLargestPatternimmrules, 0.0f);
    mEnvironment = addEnvironmentParameter("Environment");
    mStates = addStringVectorParameter("Environment states for placement");
}

void EnvironmentDensityImmRule::doImmigration(ModelSiteImp* modelSite, uint32_t timestep)
{
    SimulationSiteImp* site = simulationSiteOf(modelSite);
    // mStates is the last pointer initParameters sets, so testing it alone covers the others. It
    // is tested before mTimestep is used.
    if (!site || !mStates || !isChosenTimestep(mTimestep, timestep))
        return;
    // A return inside the lambda leaves only the lambda; as nothing follows it, that also ends the
    // immigration for this step.
    asSimulationError([&]() {
        Environment* environment = mEnvironment->getEnvironment();
        if (!environment || environment->getEnvVariableType() != VARIABLE_DISCRETE)
            return;
        DiscreteGridEnvLayer* layer = site->getDiscreteGridLayer(environment);
        if (!layer)
            return;
        // Collects the cells of all listed states in one vector, so that a single index drawn
        // below picks among them with equal weight.
        std::vector<RowCol> cells;
        for (const kelString& state : mStates->getStrings())
            layer->getRowColVecOfValue(state, cells);
        if (cells.empty())
            return;
        const float size = layer->getGridCellSize();
        // 40 cells of size 5 give an area of 40 x 25 = 1000; a density of 0.0125 then asks for
        // 12.5, which becomes 12 immigrants.
        const float area = float(cells.size()) * size * size;
        const int count = int(clampedCount(mDensity->typedValue() * area));
        for (int i = 0; i < count; ++i) {
            // Cells are drawn with replacement: one cell can receive several immigrants while
            // another gets none.
            const RowCol& cell = cells[kelTools::randomInt(unsigned(cells.size()))];
            // The random fraction of a cell size is added to the column's and row's coordinate,
            // which spreads the points over the cell instead of stacking them on one spot.
            const float x = layer->getXFromCol(cell.col) + kelTools::randomFloat() * size;
            const float y = layer->getYFromRow(cell.row) + kelTools::randomFloat() * size;
            createImmigrant(site, kelPosition(x, y));
        }
    });
}

FixedSquareImmRule::~FixedSquareImmRule()
{
    deleteOwnParameters();
}

void FixedSquareImmRule::initParameters()
{
    mTimestep = declareTimestepParameter();
    mMinX = addFloatParameter("Min X", true, 0.0f, kLargestPatternimmrules, 0.0f);
    mMaxX = addFloatParameter("Max X", true, 0.0f, kLargestPatternimmrules, 1.0f);
    mMinY = addFloatParameter("Min Y", true, 0.0f, kLargestPatternimmrules, 0.0f);
    mMaxY = addFloatParameter("Max Y", true, 0.0f, kLargestPatternimmrules, 1.0f);
    mSpacing = addFloatParameter("Spacing", true, 0.0f, kLargestPatternimmrules, 1.0f);
}

void FixedSquareImmRule::doImmigration(ModelSiteImp* modelSite, uint32_t timestep)
{
    SimulationSiteImp* site = simulationSiteOf(modelSite);
    if (!site || !mSpacing || !isChosenTimestep(mTimestep, timestep))
        return;
    const float spacing = mSpacing->typedValue();
    const float maxX = mMaxX->typedValue();
    const float minY = mMinY->typedValue();
    const float maxY = mMaxY->typedValue();
    // Written as a negated comparison so that a NaN spacing is turned away along with zero.
    if (!(spacing > 0.0f))
        return;
    // Counts over all columns, not per column, so the limit holds for the whole lattice.
    int placed = 0;
    for (float x = mMinX->typedValue(); x < maxX; x += spacing) {
        for (float y = minY; y < maxY; y += spacing) {
            // Tested before the immigrant is made, so exactly kMaxLatticePoints points are used;
            // the return leaves both loops.
            if (placed == kMaxLatticePoints)
                return;
            createImmigrant(site, kelPosition(x, y));
            ++placed;
            // A step too small to move the coordinate would repeat forever.
            if (y + spacing == y)
                return;
        }
        // The same guard for x. It is needed separately because the inner one is not reached when
        // Min Y is not below Max Y.
        if (x + spacing == x)
            return;
    }
}

RingOfRoundPatchesImmRule::~RingOfRoundPatchesImmRule()
{
    deleteOwnParameters();
}

void RingOfRoundPatchesImmRule::initParameters()
{
    mPatches = addIntParameter("number of patches", true, 0, 32767, 0);
    mPerPatch = addFloatParameter("number of immigrants per patch", true, 0.0f, kLargestPatternimmrules, 0.0f);
    mCenterX = addBoolParameter("center horizontally", false);
    mCenterY = addBoolParameter("center vertically", false);
    mRingX = addFloatParameter("ring x", false, 0.0f, 0.0f, 0.0f);
    mRingY = addFloatParameter("ring y", false, 0.0f, 0.0f, 0.0f);
    mPatchArea = addFloatParameter("patch area", true, 0.0f, kLargestPatternimmrules, 0.0f);
    mRingRadius = addFloatParameter("ring radius", true, 0.0f, kLargestPatternimmrules, 0.0f);
}

void RingOfRoundPatchesImmRule::doImmigration(ModelSiteImp* modelSite, uint32_t)
{
    SimulationSiteImp* site = simulationSiteOf(modelSite);
    // mRingRadius is the last pointer set by initParameters and stands for all of them.
    if (!site || !mRingRadius)
        return;
    const float area = mPatchArea->typedValue();
    if (area < 1e-7f)
        return;
    // Solves area = pi r² for r: a patch area of 78.54 gives a radius of about 5.
    const float radius = float(std::sqrt(double(area) / kPi));
    const kelRect bounds = modelSite->getLandscapeBounds();
    // Each axis is decided on its own, so a ring can be centred horizontally and still take its
    // height from "ring y".
    const float centreX =
        mCenterX->typedValue() ? (bounds.min.x + bounds.max.x) * 0.5f : mRingX->typedValue();
    const float centreY =
        mCenterY->typedValue() ? (bounds.min.y + bounds.max.y) * 0.5f : mRingY->typedValue();
    // Rounded once, ahead of the loop, so that the patches share one number: 2.3 gives either 2 in
    // every patch or 3 in every patch.
    const int perPatch = stochasticRound(mPerPatch->typedValue());
    const int patches = mPatches->typedValue();
    // Has to come before the division by patches below.
    if (patches < 1)
        return;
    // Four patches are a quarter turn apart. With a ring radius of 10 around (50, 50) their
    // centres are, in order, (60, 50), (50, 60), (40, 50) and (50, 40), up to rounding.
    const float step = float(kTwoPi / patches);
    const float ringRadius = mRingRadius->typedValue();
    float angle = 0.0f;
    for (int j = 0; j < patches; ++j) {
        const kelPosition centre(std::cos(angle) * ringRadius + centreX,
                                 std::sin(angle) * ringRadius + centreY);
        fillDisc(*this, site, centre, radius, perPatch);
        angle += step;
    }
}

PikaForageImmRule::~PikaForageImmRule()
{
    deleteOwnParameters();
}

void PikaForageImmRule::initParameters()
{
    mEnvironment = addEnvironmentParameter("Object environment");
    mHomeX = addFloatParameter("home base x", false, 0.0f, 0.0f, 0.0f);
    mHomeY = addFloatParameter("home base y", false, 0.0f, 0.0f, 0.0f);
    mOrder0 = addFloatParameter("0th order coefficient", false, 0.0f, 0.0f, 0.0f);
    mOrder1 = addFloatParameter("1st order coefficient", false, 0.0f, 0.0f, 0.0f);
    mOrder2 = addFloatParameter("2nd order coefficient", false, 0.0f, 0.0f, 0.0f);
    mWiggle = addFloatParameter("Random wiggle", true, 0.0f, kLargestPatternimmrules, 0.0f);
}

void PikaForageImmRule::doImmigration(ModelSiteImp* modelSite, uint32_t)
{
    SimulationSiteImp* site = simulationSiteOf(modelSite);
    if (!site || !mWiggle)
        return;
    Environment* environment = mEnvironment->getEnvironment();
    // The layer type is checked first, since the code below asks the site for the environment's
    // objects.
    if (!environment || environment->getLayerType() != LAYER_OBJECT)
        return;
    const std::vector<SpatialObject*> objects = site->getEnvSpatialObjects(environment);
    const float homeX = mHomeX->typedValue();
    const float homeY = mHomeY->typedValue();
    for (SpatialObject* object : objects) {
        // Objects of other shapes are skipped. The cast is still needed after the type test,
        // because centre and radius are read through kelMovingCircle.
        kelProjectile* shape = object->getShape();
        if (!shape || shape->getShapeType() != kelSpatialObject::kCircle)
            continue;
        auto* circle = dynamic_cast<kelMovingCircle*>(shape);
        if (!circle)
            continue;
        const kelPosition centre = circle->getCenter();
        const float dx = centre.x - homeX;
        const float dy = centre.y - homeY;
        const float d = std::sqrt(dx * dx + dy * dy);
        const float wiggleSize = mWiggle->typedValue();
        // Maps a random number from 0 to 1 onto -wiggleSize to +wiggleSize, anew for each circle:
        // with a size of 3, a draw of 0.25 gives 6 x 0.25 - 3 = -1.5.
        const float wiggle = 2.0f * wiggleSize * kelTools::randomFloat() - wiggleSize;
        // With coefficients 2, 0.5 and 0.01 (orders 0 to 2), d = 10 and a wiggle of -1.5 this is 1
        // + 5 + 2 - 1.5 = 6.5, rounded to 6 or 7. The coefficients have no lower limit, so the sum
        // can be negative.
        const float expected = mOrder2->typedValue() * d * d + mOrder1->typedValue() * d +
                               mOrder0->typedValue() + wiggle;
        const int count = stochasticRound(expected);
        if (count > 0)
            fillDisc(*this, site, centre, 0.95f * circle->getRadius(), count);
    }
}

} // namespace Vantor
