/*
 * Rules that change a discrete environment on a site, either from their parameters or from an XML
 * data file. The constructors declare the parameters, and doRule reads them afresh on each run,
 * turns the state name into an index, works out the region and passes it to the site, which does
 * the writing. The file rules share openDataFile and forEachEntry, so a bad entry is reported and
 * skipped while the others still load. Missing sites or environments end a run early and quietly.
 */
#include "engine/environment/discretegridenvrules.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/trait.h"
#include "engine/core/vantorexception.h"
#include "engine/environment/discreteenvironmentimp.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/environment/environmentdatafile.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "toolkit/geometry/kelposition.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/xml/kelxmlelement.h"

#include <cmath>

namespace Vantor {

namespace {

const char* const kInitialGrid = "Set values in initial grid?";
const float kNoRange = 0.0f;
const char* const kIncomplete = "a required part is missing or not a number.";

DiscreteGridEnvLayer* gridLayerOf(SimulationSiteImp* site, Environment* environment)
{
    // Turns the exception into a null result, so a caller can treat a site without such a layer as
    // having nothing to do. The site itself must not be null, and other exception types still pass
    // through.
    try {
        return site->getDiscreteGridLayer(environment);
    } catch (const VantorException&) {
        return nullptr;
    }
}

// Writes to the site chosen in the parameter, which need not be the one the rule is running on. A
// parameter that is unset, or whose trait is not quantitative, is passed over, which makes the
// trait outputs optional.
void setSiteTrait(SiteTraitParameter* parameter, float value)
{
    ModelSite* site = parameter ? parameter->getSite() : nullptr;
    Trait* trait = parameter ? parameter->getTrait() : nullptr;
    if (!site || !trait || trait->getTraitType() != VARIABLE_QUANTITATIVE)
        return;
    if (SimulationSite* simulation = site->getSimulationSite())
        simulation->setQuantTraitValue(trait->getName(), value);
}

// The extent along one axis of a square side long, centred in [low, high]
// or starting at start.
void extentOf(bool centred, float low, float high, float start, float side, float& from,
              float& to)
{
    // For the range 0 to 10, side 4 centred gives 3 to 7, and side 12 centred gives the whole
    // range, 0 to 10. Uncentred from 8, side 4 gives 8 to 12: a given start is not cut to the
    // range here.
    if (!centred) {
        from = start;
        to = start + side;
    } else if (side >= high - low) {
        from = low;
        to = high;
    } else {
        const float centre = (low + high) * 0.5f;
        from = centre - side * 0.5f;
        to = centre + side * 0.5f;
    }
}

// Hands each child of the data file's root with the tag to `take`, in file
// order; an entry that `take` answers with a reason is reported as skipped,
// by its position among the entries with that tag.
template <typename Take>
void forEachEntry(const EnvironmentDataFile& file, const kelString& ruleName,
                  const kelString& fileName, const char* tag, Take take)
{
    kelXMLElementVector entries;
    // The file must have been loaded, since its root is used without a test.
    file.getRoot()->getChildrenWithTags(entries, tag);
    int position = 0;
    for (kelXMLElement* entry : entries) {
        // Counted before the entry is handled, so positions start at 1 and skipped entries keep
        // their place in the count.
        ++position;
        if (const char* reason = take(entry))
            EnvironmentDataFile::reportSkipped(ruleName, fileName, tag, position, reason);
    }
}

} // namespace

DiscreteEnvironmentImp* DiscreteEnvRule::discreteEnvironment() const
{
    // Null when the rule is attached to another kind of environment, so callers have to test the
    // result.
    return dynamic_cast<DiscreteEnvironmentImp*>(getEnvironment());
}

// Answers -1 both for a name that is no state and for an environment that is not discrete, so a
// single test for a negative index covers both.
short DiscreteEnvRule::stateOf(const StringParameter* value) const
{
    DiscreteEnvironmentImp* environment = discreteEnvironment();
    return environment ? short(environment->getStateIndex(value->getString())) : short(-1);
}

DiscreteDataFileEnvRule::DiscreteDataFileEnvRule(kelString name, kelString nickname,
                                                 VisibleModel* model, Environment* environment)
    : DiscreteEnvRule(std::move(name), std::move(nickname), model, environment)
{
    // This constructor runs before those of derived rules, so the file name and timestep are
    // declared ahead of the parameters they add.
    mFileName = addStringParameter("File name", false, nullptr, "");
    declareTimestep();
}

bool DiscreteDataFileEnvRule::openDataFile(EnvironmentDataFile& file, kelString& fileName) const
{
    // Set before the load is tried, because the caller needs the name later for its reports on
    // skipped entries.
    fileName = mFileName->getString();
    return file.load(getModel(), fileName, getRuleName());
}

LoadDiscreteGridXMLFileEnvRule::LoadDiscreteGridXMLFileEnvRule(kelString name,
                                                               kelString nickname,
                                                               VisibleModel* model,
                                                               Environment* environment)
    : DiscreteDataFileEnvRule(std::move(name), std::move(nickname), model, environment)
{
    mSetInitial = addBoolParameter(kInitialGrid, false);
}

void LoadDiscreteGridXMLFileEnvRule::doRule(SimulationSiteImp* site)
{
    DiscreteEnvironmentImp* environment = discreteEnvironment();
    // The site is tested first, as gridLayerOf calls it directly.
    DiscreteGridEnvLayer* layer = site && environment ? gridLayerOf(site, environment) : nullptr;
    if (!layer || !layer->getCurrentGrid().hasData())
        return;
    EnvironmentDataFile file;
    kelString fileName;
    if (!openDataFile(file, fileName))
        return;
    const bool alsoInitial = mSetInitial->getBool();
    const Grid<short>& grid = layer->getCurrentGrid();

    // Captures by reference are fine here because forEachEntry calls the function during the loop
    // and does not keep it.
    forEachEntry(file, getRuleName(), fileName, "Point", [&](kelXMLElement* point) -> const char* {
        float x = 0.0f, y = 0.0f;
        if (!EnvironmentDataFile::readFloat(point, "X", x) ||
            !EnvironmentDataFile::readFloat(point, "Y", y) || !point->getChild("Value"))
            return kIncomplete;
        // A value that is no state is passed over without a report, unlike an entry with missing
        // parts.
        const int index = environment->getStateIndex(point->getChildText("Value"));
        // Points map to the nearest border cell when they lie off the grid, so without this test a
        // point below the origin would change the first row or column.
        if (index >= 0 && x >= grid.getOriginX() && y >= grid.getOriginY())
            site->setDiscreteEnvValueAtPoint(environment, short(index), alsoInitial, x, y);
        return nullptr;
    });
    // Patches are handled after all points, whatever their order in the file, so a patch is
    // written later than the points it covers.
    forEachEntry(file, getRuleName(), fileName, "Patch", [&](kelXMLElement* patch) -> const char* {
        float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
        if (!EnvironmentDataFile::readFloat(patch, "MinX", minX) ||
            !EnvironmentDataFile::readFloat(patch, "MaxX", maxX) ||
            !EnvironmentDataFile::readFloat(patch, "MinY", minY) ||
            !EnvironmentDataFile::readFloat(patch, "MaxY", maxY) || !patch->getChild("Value"))
            return kIncomplete;
        const int index = environment->getStateIndex(patch->getChildText("Value"));
        if (index >= 0)
            site->setDiscreteEnvValueForRect(environment, kelRect(minX, maxX, minY, maxY, true),
                                             short(index), alsoInitial);
        return nullptr;
    });
}

PlaceRectangleDiscreteGridPatchEnvRule::PlaceRectangleDiscreteGridPatchEnvRule(
    kelString name, kelString nickname, VisibleModel* model, Environment* environment)
    : DiscreteEnvRule(std::move(name), std::move(nickname), model, environment)
{
    declareTimestep();
    mValue = addStringParameter("Patch value", false, nullptr, "");
    mMinX = addFloatParameter("Min X", false, kNoRange, kNoRange, 0.0f);
    mMaxX = addFloatParameter("Max X", false, kNoRange, kNoRange, 0.0f);
    mMinY = addFloatParameter("Min Y", false, kNoRange, kNoRange, 0.0f);
    mMaxY = addFloatParameter("Max Y", false, kNoRange, kNoRange, 0.0f);
    mSetInitial = addBoolParameter(kInitialGrid, false);
}

void PlaceRectangleDiscreteGridPatchEnvRule::doRule(SimulationSiteImp* site)
{
    // Resolved on each run, so a state name changed in the parameter takes effect the next time. A
    // negative index ends the run before anything is written, which keeps a mistyped name from
    // clearing cells.
    const short index = stateOf(mValue);
    if (!site || index < 0)
        return;
    site->setDiscreteEnvValueForRect(
        getEnvironment(),
        kelRect(mMinX->getFloat(), mMaxX->getFloat(), mMinY->getFloat(), mMaxY->getFloat(), true),
        index, mSetInitial->getBool());
}

CreateSquareDiscreteGridPatchEnvRule::CreateSquareDiscreteGridPatchEnvRule(
    kelString name, kelString nickname, VisibleModel* model, Environment* environment)
    : DiscreteEnvRule(std::move(name), std::move(nickname), model, environment)
{
    declareTimestep();
    mValue = addStringParameter("Patch value", false, nullptr, "");
    // The range starts at 0 because doRule takes the square root of this value.
    mArea = addFloatParameter("Patch area", true, 0.0f, 1e37f, 1.0f);
    mCenterX = addBoolParameter("Center horizontally", true);
    mCenterY = addBoolParameter("Center vertically", true);
    mMinX = addFloatParameter("Minimum patch x", false, kNoRange, kNoRange, 0.0f);
    mMinY = addFloatParameter("Minimum patch y", false, kNoRange, kNoRange, 0.0f);
    mPerimeterTrait = addSiteTraitParameter("Patch perimeter site trait");
    mRatioTrait = addSiteTraitParameter("Patch perimeter-to-area ratio site trait");
    mSetInitial = addBoolParameter(kInitialGrid, false);
}

void CreateSquareDiscreteGridPatchEnvRule::doRule(SimulationSiteImp* site)
{
    const short index = stateOf(mValue);
    if (!site || index < 0)
        return;
    const float area = mArea->getFloat();
    const float side = std::sqrt(area);
    const kelRect bounds = site->getLandscapeBounds();
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    // Each axis is placed on its own, so a patch can be centred across the landscape and still
    // start at a given y. The minimum is ignored on an axis that is centred.
    extentOf(mCenterX->getBool(), bounds.min.x, bounds.max.x, mMinX->getFloat(), side, minX,
             maxX);
    extentOf(mCenterY->getBool(), bounds.min.y, bounds.max.y, mMinY->getFloat(), side, minY,
             maxY);
    site->setDiscreteEnvValueForRect(getEnvironment(), kelRect(minX, maxX, minY, maxY, true),
                                     index, mSetInitial->getBool());
    // Both traits follow from the requested area, not from the cells that were set. An area of 9
    // gives side 3, perimeter 12 and ratio 12 / 9, about 1.33, even where the landscape is smaller
    // than the patch.
    setSiteTrait(mPerimeterTrait, 4.0f * side);
    // An area of 0 would divide by zero, so the ratio is given as 0 instead.
    setSiteTrait(mRatioTrait, area > 0.0f ? 4.0f * side / area : 0.0f);
}

CreateVerticalDiscretePatchesEnvRule::CreateVerticalDiscretePatchesEnvRule(
    kelString name, kelString nickname, VisibleModel* model, Environment* environment)
    : DiscreteEnvRule(std::move(name), std::move(nickname), model, environment)
{
    declareTimestep();
    mValue = addStringParameter("Patch value", false, nullptr, "");
    mWidth = addFloatParameter("Patch width", true, 0.0f, 1e37f, 1.0f);
    mNumber = addIntParameter("Patch number", true, 0, 32767, 2);
    mSetInitial = addBoolParameter(kInitialGrid, false);
}

void CreateVerticalDiscretePatchesEnvRule::doRule(SimulationSiteImp* site)
{
    const short index = stateOf(mValue);
    const float width = mWidth->getFloat();
    const int count = mNumber->getInt();
    // The count is tested before it is used as a divisor below, and a width under 1e-7 is treated
    // as no stripe at all.
    if (!site || index < 0 || count <= 0 || width < 1e-7f)
        return;
    const kelRect bounds = site->getLandscapeBounds();
    // One stripe is centred in each equal share of the landscape's width. A width of 12 with 3
    // stripes gives spacing 4 and centres 2, 6 and 10; stripes 1 wide then cover 1.5 to 2.5, 5.5
    // to 6.5 and 9.5 to 10.5.
    const float spacing = (bounds.max.x - bounds.min.x) / float(count);
    // The stripes are laid out from x = 0, as models written for them expect.
    float centre = spacing * 0.5f;
    const bool alsoInitial = mSetInitial->getBool();
    for (int stripe = 0; stripe < count; ++stripe) {
        // Stripes run the full height of the landscape. Those wider than the spacing overlap,
        // which does no harm because they all carry the same state.
        site->setDiscreteEnvValueForRect(getEnvironment(),
                                         kelRect(centre - width * 0.5f, centre + width * 0.5f,
                                                 bounds.min.y, bounds.max.y, true),
                                         index, alsoInitial);
        centre += spacing;
    }
}

void LoadDiscreteObjectXMLFileEnvRule::doRule(SimulationSiteImp* site)
{
    DiscreteEnvironmentImp* environment = discreteEnvironment();
    // Tested before the file is opened, so a site without an object layer for this environment
    // causes no file access and no reports.
    if (!site || !environment || !site->getObjectLayer(environment))
        return;
    EnvironmentDataFile file;
    kelString fileName;
    if (!openDataFile(file, fileName))
        return;
    forEachEntry(file, getRuleName(), fileName, "Line", [&](kelXMLElement* line) -> const char* {
        kelXMLElement* end1 = line->getChild("End1");
        kelXMLElement* end2 = line->getChild("End2");
        kelXMLElement* boundElement = line->getChild("BoundRect");
        kelPosition first, second;
        float mass = 0.0f;
        bool rotates = false, translates = false;
        // The order matters: both ends are known to exist before their coordinates are read, and
        // the chain stops at the first part that is missing.
        bool complete = line->getChild("Id") && line->getChild("Value") && end1 && end2 &&
                        EnvironmentDataFile::readFloat(end1, "X", first.x) &&
                        EnvironmentDataFile::readFloat(end1, "Y", first.y) &&
                        EnvironmentDataFile::readFloat(end2, "X", second.x) &&
                        EnvironmentDataFile::readFloat(end2, "Y", second.y) &&
                        EnvironmentDataFile::readFloat(line, "Mass", mass) &&
                        EnvironmentDataFile::readBool(line, "Rotates", rotates) &&
                        EnvironmentDataFile::readBool(line, "Translates", translates);
        // BoundRect is optional and the landscape stands in for it, but one that is present must
        // have all four numbers or the whole line is skipped.
        kelRect bounds = site->getLandscapeBounds();
        if (complete && boundElement) {
            float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
            complete = EnvironmentDataFile::readFloat(boundElement, "MinX", minX) &&
                       EnvironmentDataFile::readFloat(boundElement, "MaxX", maxX) &&
                       EnvironmentDataFile::readFloat(boundElement, "MinY", minY) &&
                       EnvironmentDataFile::readFloat(boundElement, "MaxY", maxY);
            bounds = kelRect(minX, maxX, minY, maxY, true);
        }
        // Comes before the mass test, because mass is still 0 when it could not be read and the
        // report would then give the wrong reason.
        if (!complete)
            return kIncomplete;
        // A wall without mass would move without bound when pushed.
        if (!(mass > 0.0f))
            return "its mass is not positive.";
        // A refusal affects this line only; objects added from earlier lines stay in place.
        if (!site->addEnvLineObject(environment, line->getChildText("Id"),
                                    line->getChildText("Value"), first, second, mass, translates,
                                    rotates, bounds))
            return "its value is no state or its id is in use.";
        return nullptr;
    });
}

ResetToDiscreteDefaultEnvRule::ResetToDiscreteDefaultEnvRule(kelString name, kelString nickname,
                                                             VisibleModel* model,
                                                             Environment* environment)
    : DiscreteEnvRule(std::move(name), std::move(nickname), model, environment)
{
    declareTimestep();
}

void ResetToDiscreteDefaultEnvRule::doRule(SimulationSiteImp* site)
{
    DiscreteEnvironmentImp* environment = discreteEnvironment();
    if (!site || !environment)
        return;
    // A default that is no state gives -1, and unlike the patch rules this one passes it on, as
    // the index that stands for no state.
    const int index = environment->getStateIndex(environment->getDefaultState());
    site->setDiscreteEnvValueEverywhere(environment, short(index), false);
}

} // namespace Vantor
