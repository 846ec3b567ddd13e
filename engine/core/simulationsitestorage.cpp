// The simulation site's part of a simulation-data file, written and read by
// the site itself.
//
// The site's record keeps the layout that stored files use. It leaves out the
// values of quantitative grids and the objects of object layers; those travel
// in the site's extra record, which the simulation data places after the
// file's end tag, where a reader of the older layout has already stopped.
#include "engine/core/simulationsiteimp.h"

#include "engine/core/environment.h"
#include "engine/core/namedlist.h"
#include "engine/core/vantorexception.h"
#include "engine/core/visiblemodel.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/quantgridenvlayer.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "toolkit/base/kelexception.h"
#include "toolkit/io/kelstreamable.h"

namespace Vantor {

namespace {

// Tags of the site's record.
const char kTimestepTag = 'm';
const char kIndividualsTag = 'i';
const char kGametePrefix = 'g';
const char kIndividualPrefix = 'n';
const char kCurrentGridTag = 'v';
const char kInitialGridTag = 'a';
// This tag appears in both records. In the site's record only the layer name follows it; in the
// extra record the name is followed by the layer's objects.
const char kObjectLayerTag = 'o';
const char kTraitValueTag = 't';
// Closes the site's record and the extra record alike. Both loaders return true only on reading
// it.
const char kEndTagSimulationsitestorage = 'e';
// Tag of a quantitative grid in the extra record.
const char kQuantGridTag = 'q';

// The smallest stored individual: x, y and the kind byte.
const int kMinIndividualBytes = 9;

// Writes a single 32-bit value through the array call writeLongs. The loaders take these counts
// and grid sizes back with readInt.
void writeInt(kelStreamable* out, int32_t value)
{
    out->writeLongs(&value, 1);
}

// Writes the cells only, one whole row per call of write. The callers write the row and column
// counts first, because readGrid expects them ahead of the cells. A grid without data adds nothing
// after its counts.
template <typename T, typename Write>
void writeGrid(Grid<T>& grid, Write write)
{
    if (!grid.hasData())
        return;
    for (int row = 0; row < grid.getRowCount(); ++row)
        write(grid[row], grid.getColumnCount());
}

// Reads rows x cols values into the grid, which must have that shape.
template <typename T, typename Read>
bool readGrid(kelStreamable* in, Grid<T>& grid, Read read)
{
    // The stored shape is compared before any cell is assigned, so a record of another shape
    // leaves the grid as it was. A stored 3 x 2 is refused for a 2 x 3 grid, although both have
    // six cells.
    const int32_t rows = in->readInt();
    const int32_t cols = in->readInt();
    if (rows != grid.getRowCount() || cols != grid.getColumnCount())
        return false;
    // Without cell storage there is nowhere to put values, so only a shape with no cells counts as
    // read.
    if (!grid.hasData())
        return rows == 0 || cols == 0;
    for (int row = 0; row < rows; ++row) {
        // Values are taken one by one in the order in which writeGrid put them out by rows: for a
        // 2 x 3 grid, the fourth value read goes to row 1, column 0.
        for (int col = 0; col < cols; ++col)
            grid[row][col] = read();
    }
    return true;
}

} // namespace

// Goes through the species with the same NamedList::byName walk as storeSiteData and keeps the
// order inside each species' list. Dead individuals are left out, so a position in the result is a
// position among the living. The pointers refer to individuals that the site's lists still hold.
std::vector<IndividualImp*> SimulationSiteImp::getIndividualsInStoredOrder()
{
    std::vector<IndividualImp*> out;
    for (auto& entry : NamedList::byName(mIndividualsBySpecies)) {
        for (IndividualImp* individual : *entry.second) {
            if (individual->isAlive())
                out.push_back(individual);
        }
    }
    return out;
}

// Writes tagged records in a fixed order: time step, individuals by species, current grids,
// initial grids, object layer names, trait values, end tag. loadSiteData chooses what to read by
// the tag alone and finds no record lengths, so a change to what follows a tag here needs the same
// change there.
void SimulationSiteImp::storeSiteData(kelStreamable* out)
{
    out->writeChar(kTimestepTag);
    out->writeUnsignedInts(&mTimestep, 1);

    for (auto& entry : NamedList::byName(mIndividualsBySpecies)) {
        out->writeChar(kIndividualsTag);
        out->writeString(entry.first->getName());
        // The loader reads exactly this many individuals before it looks for the next tag, so the
        // count must match the number of records the loop below writes.
        writeInt(out, int32_t(entry.second->size()));
        for (IndividualImp* individual : *entry.second) {
            const kelPosition position = individual->getPosition();
            const float xy[2] = {position.x, position.y};
            out->writeFloats(xy, 2);
            // The kind stands ahead of the individual's own data because the loader has to create
            // the object, as a gamete or not, before it can call loadFromStream on it.
            out->writeChar(individual->isGamete() ? kGametePrefix : kIndividualPrefix);
            individual->storeToStream(out);
        }
    }

    for (const char tag : {kCurrentGridTag, kInitialGridTag}) {
        for (auto& entry : NamedList::byName(mGridLayers)) {
            // Tag and name are written before the layer's type is known, so a quantitative grid
            // also gets a record, ending after the name. readGridRecord returns at the same point
            // for a variable that is not discrete.
            out->writeChar(tag);
            out->writeString(entry.first->getName());
            auto* discrete = dynamic_cast<DiscreteGridEnvLayer*>(*entry.second);
            if (!discrete)
                continue; // a quantitative grid travels in the extra record
            Grid<short>& grid =
                tag == kCurrentGridTag ? discrete->getCurrentGrid() : discrete->getInitialGrid();
            writeInt(out, grid.getRowCount());
            writeInt(out, grid.getColumnCount());
            writeGrid(grid, [&](const short* row, int n) { out->writeShorts(row, n); });
        }
    }

    for (auto& entry : NamedList::byName(mObjectLayers)) {
        out->writeChar(kObjectLayerTag);
        out->writeString(entry.first->getName());
    }

    storeTraitValues(out);
    out->writeChar(kEndTagSimulationsitestorage);
}

// Reads what follows a grid tag, starting at the environment name. The initial flag selects the
// target grid and stands for which of the two tags was read. False means that the rest of the
// stream cannot be matched to records, and loadSiteData then stops.
bool SimulationSiteImp::readGridRecord(kelStreamable* in, VisibleModel* model, bool initial)
{
    Environment* environment = model->getEnvironment(in->readString());
    if (!environment)
        return false;
    if (environment->getEnvVariableType() != VARIABLE_DISCRETE)
        return true; // only the tag and the name
    DiscreteGridEnvLayer* layer = discreteLayerOf(environment);
    if (!layer)
        return false;
    Grid<short>& grid = initial ? layer->getInitialGrid() : layer->getCurrentGrid();
    if (!readGrid(in, grid, [&]() { return in->readShort(); }))
        return false;
    // Only the current grid is reported as an environment change; filling the initial grid does
    // not alter the present state of the site.
    if (!initial)
        recordEnvChange(environment);
    return true;
}

// Reads tag after tag until the end tag. Values are put into the site as they are read and are not
// rolled back, so after a false result the site may hold part of the record. Individuals are
// complete only after finishLoading.
bool SimulationSiteImp::loadSiteData(kelStreamable* in, VisibleModel* model, LoadFault* fault)
{
    LoadFault ignored;
    // With a null fault the details go to a local object, so the code below can set them without a
    // check. The reset clears whatever an earlier load left in the caller's object.
    LoadFault& why = fault ? *fault : ignored;
    why = LoadFault();
    try {
        for (;;) {
            switch (in->readChar()) {
            case kEndTagSimulationsitestorage:
                return true;
            case kTimestepTag:
                // Stored as an unsigned value and read as a signed one of the same width; the cast
                // restores time steps above the signed range.
                mTimestep = uint32_t(in->readInt());
                break;
            case kIndividualsTag: {
                const kelString name = in->readString();
                // The cast gives null both for a name the model does not know and for a species
                // that is not a SpeciesImp. Both are reported as an unknown species.
                auto* species = dynamic_cast<SpeciesImp*>(model->getSpecies(name));
                if (!species) {
                    why = {LoadFault::UnknownSpecies, name};
                    return false;
                }
                const int32_t count = in->readInt();
                const int32_t left = in->getBufferSize() - in->getReadPosition();
                if (count < 0)
                    return false;
                // Refuses an impossible count before any individual is made. With 100 bytes left,
                // 100 / 9 gives 11, so a count of 12 fails here. Dividing the remaining bytes
                // avoids the overflow that multiplying a huge count could cause.
                if (count > left / kMinIndividualBytes) {
                    why.kind = LoadFault::CutShort; // more individuals than bytes left
                    return false;
                }
                for (int32_t i = 0; i < count; ++i) {
                    const float x = in->readFloat();
                    const float y = in->readFloat();
                    // Any byte other than the gamete prefix is taken as an ordinary individual.
                    const bool isGamete = in->readChar() == kGametePrefix;
                    // Both branches must consume the whole individual record, since the next one
                    // starts directly behind it.
                    if (mBounds.contains(x, y)) {
                        IndividualImp* individual =
                            createNewIndividual(species, kelPosition(x, y), GENDER_NONE, isGamete);
                        // An individual the species would not make leaves its
                        // record unread; nothing after it can be trusted.
                        if (!individual || !individual->loadFromStream(in, mLoadedIndividuals))
                            return false;
                    } else {
                        // Outside the landscape: read the record, keep nothing.
                        IndividualImp* dropped = setUpNew(species, isGamete, GENDER_NONE);
                        if (!dropped)
                            return false;
                        // A map of its own keeps the dropped individual, which is deleted just
                        // below, out of mLoadedIndividuals.
                        std::map<int, IndividualImp*> ignored;
                        const bool read = dropped->loadFromStream(in, ignored);
                        // Deleted before the result is tested, so that a failed read does not leak
                        // it.
                        delete dropped;
                        if (!read)
                            return false;
                    }
                }
                break;
            }
            case kCurrentGridTag:
                if (!readGridRecord(in, model, false))
                    return false;
                break;
            case kInitialGridTag:
                if (!readGridRecord(in, model, true))
                    return false;
                break;
            case kObjectLayerTag: {
                const kelString name = in->readString();
                if (!model->getEnvironment(name)) {
                    why = {LoadFault::UnknownEnvironment, name};
                    return false;
                }
                break;
            }
            case kTraitValueTag:
                if (!loadTraitValues(in))
                    return false;
                break;
            default:
                break;
            }
        }
    } catch (const kelException&) {
        return false; // the data ended before the end tag: the stream knows it ran out
    } catch (const VantorException&) {
        return false;
    }
}

// Writes the quantitative grids, each with its current grid before its initial one, then the
// object layers with their objects. Discrete grids are passed over because storeSiteData has
// already written their cells.
void SimulationSiteImp::storeSiteExtras(kelStreamable* out)
{
    for (auto& entry : NamedList::byName(mGridLayers)) {
        auto* quant = dynamic_cast<QuantGridEnvLayer*>(*entry.second);
        if (!quant)
            continue;
        out->writeChar(kQuantGridTag);
        out->writeString(entry.first->getName());
        for (Grid<float>* grid : {&quant->getCurrentGrid(), &quant->getInitialGrid()}) {
            writeInt(out, grid->getRowCount());
            writeInt(out, grid->getColumnCount());
            writeGrid(*grid, [&](const float* row, int n) { out->writeFloats(row, n); });
        }
    }
    for (auto& entry : NamedList::byName(mObjectLayers)) {
        out->writeChar(kObjectLayerTag);
        out->writeString(entry.first->getName());
        (*entry.second)->storeObjects(out);
    }
    out->writeChar(kEndTagSimulationsitestorage);
}

bool SimulationSiteImp::loadSiteExtras(kelStreamable* in, VisibleModel* model, LoadFault* fault)
{
    LoadFault ignored;
    LoadFault& why = fault ? *fault : ignored;
    why = LoadFault();
    try {
        for (;;) {
            const char tag = in->readChar();
            if (tag == kEndTagSimulationsitestorage)
                return true;
            if (tag != kQuantGridTag && tag != kObjectLayerTag)
                return false; // extra records cannot be skipped
            const kelString name = in->readString();
            Environment* environment = model->getEnvironment(name);
            if (!environment) {
                why = {LoadFault::UnknownEnvironment, name};
                return false;
            }
            if (tag == kQuantGridTag) {
                // The layer must already exist in the site with the stored shape; loading fills
                // grids and does not create or resize them.
                QuantGridEnvLayer* layer = getQuantGridLayer(environment);
                if (!layer)
                    return false;
                const auto readFloat = [&]() { return in->readFloat(); };
                // The current grid has to be read first, as storeSiteExtras wrote it first. If it
                // fails, the initial grid is not read.
                if (!readGrid(in, layer->getCurrentGrid(), readFloat) ||
                    !readGrid(in, layer->getInitialGrid(), readFloat))
                    return false;
            } else {
                ObjectEnvLayer* layer = getObjectLayer(environment);
                if (!layer)
                    return false;
                // The stored objects replace those already in the layer; without this call they
                // would be added to them.
                layer->removeAllObjects();
                if (!layer->loadObjects(in))
                    return false;
            }
        }
    } catch (const kelException&) {
        return false;
    }
}

// The last step of loading, to be called after loadSiteData. Trait values are resolved only when
// the individuals are all in the site, first those of the individuals, then the site's own. The
// map handed to loadFromStream is cleared at the end, so it keeps no pointers to individuals that
// may die later.
void SimulationSiteImp::finishLoading()
{
    for (auto& entry : mIndividualsBySpecies) {
        for (IndividualImp* individual : entry.second)
            individual->resolveIndividualTraitValues(this);
    }
    resolveIndividualTraitValues(this);
    mLoadedIndividuals.clear();
}

} // namespace Vantor
