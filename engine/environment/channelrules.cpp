/*
 * Turns numeric parameters into point objects on axis-aligned walls. A rule run or a parameter
 * change leads to placeChannels, which looks up the wall layer and the channel layer, prunes a
 * wall's list of parts and then lets the concrete rule's placeOnWall clear and refill it. The
 * helpers share mChannels, which is set only while a site or a moved wall is being handled, so
 * they must be called inside that span. A placed channel is recorded in the layer, in the wall's
 * parts and in mWallOf, and the three have to agree.
 */
#include "engine/environment/channelrules.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/visiblemodel.h"
#include "engine/core/species.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/spatialobject.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/doublevectorparameter.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/speciesnumbermapparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/rules/behavior/movement/velocitymoverules.h"
#include "toolkit/geometry/kelmovingline.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {

// The start of the wall on its length axis (y for a vertical wall).
float wallStart(const kelMovingLine& line, bool vertical)
{
    // The smaller coordinate counts as the start, so the direction in which the line was drawn
    // does not matter: ends at y 80 and y 20 give 20.
    return vertical ? std::min(line.getFirst().y, line.getSecond().y)
                    : std::min(line.getFirst().x, line.getSecond().x);
}

} // namespace

ChannelEnvRule::ChannelEnvRule(kelString name, kelString nickname, VisibleModel* model,
                               Environment* environment)
    : EnvironmentRule(std::move(name), std::move(nickname), model, environment)
{
}

ChannelEnvRule::~ChannelEnvRule()
{
    deleteOwnParameters();
}

// The concrete constructors must call this, because placeChannels and wallMoved use
// mChannelEnvironment without a null check.
void ChannelEnvRule::declareCommon()
{
    addIntParameter("Timestep", true, 0, 32767, 0);
    mChannelEnvironment = addEnvironmentParameter("Channel environment");
}

void ChannelEnvRule::doRule(SimulationSiteImp* site)
{
    // mListenerOnly is null until a concrete constructor creates the parameter; null counts as not
    // set.
    if (site && !(mListenerOnly && mListenerOnly->getBool()))
        placeChannels(site);
}

void ChannelEnvRule::placeChannelsEverywhere()
{
    // Calls placeChannels directly instead of doRule, so a parameter change takes effect even when
    // the rule is set to listen only.
    VisibleModel* model = getModel();
    if (!model)
        return;
    for (ModelSite* modelSite : model->getAllModelSites()) {
        auto* site = modelSite ? dynamic_cast<SimulationSiteImp*>(modelSite->getSimulationSite())
                               : nullptr;
        if (site)
            placeChannels(site);
    }
}

void ChannelEnvRule::doRuleAtTimestep(SimulationSiteImp* site, uint32_t)
{
    doRule(site);
}

void ChannelEnvRule::placeChannels(SimulationSiteImp* site)
{
    ObjectEnvLayer* walls = site ? site->getObjectLayer(getEnvironment()) : nullptr;
    Environment* channels = mChannelEnvironment->getEnvironment();
    if (!walls || !WallPassage::isChannelEnvironment(channels))
        return;
    // Stays set for the whole loop, since dropRemovedParts, removeChannels and addChannel
    // dereference it unchecked.
    mChannels = site->getObjectLayer(channels);
    if (!mChannels)
        return;
    for (SpatialObject* object : walls->getSpatialObjects()) {
        auto* wall = dynamic_cast<DiscreteSpatialObject*>(object);
        auto* line = wall ? dynamic_cast<kelMovingLine*>(wall->getShape()) : nullptr;
        if (!line)
            continue;
        // Has to come before placeOnWall: removeChannels casts the parts it finds, which requires
        // live objects. Sloped walls are pruned too but get nothing new.
        dropRemovedParts(wall);
        const int slope = line->getSlopeType();
        if (slope == kelWall::kVertical || slope == kelWall::kHorizontal)
            placeOnWall(wall, slope == kelWall::kVertical);
    }
    mChannels = nullptr;
}

void ChannelEnvRule::keepPartsOnWall(DiscreteSpatialObject& wall)
{
    const auto* line = dynamic_cast<const kelMovingLine*>(wall.getShape());
    if (!line)
        return;
    const int slope = line->getSlopeType();
    if (slope != kelWall::kVertical && slope != kelWall::kHorizontal)
        return;
    const kelPosition at = line->getPosition();
    for (SpatialObject* part : wall.getParts()) {
        kelProjectile* shape = part->getShape();
        if (!shape)
            continue;
        // Only the coordinate across the wall changes. With a vertical wall now at x 12, a part at
        // (10, 30) goes to (12, 30), keeping its place along the wall.
        kelPosition p = shape->getPosition();
        (slope == kelWall::kVertical ? p.x : p.y) = slope == kelWall::kVertical ? at.x : at.y;
        shape->setPosition(p);
    }
}

void ChannelEnvRule::wallMoved(const kelString& wallId)
{
    Environment* channels = mChannelEnvironment->getEnvironment();
    for (ModelSite* modelSite : getModel()->getAllModelSites()) {
        auto* site = modelSite ? dynamic_cast<SimulationSiteImp*>(modelSite->getSimulationSite())
                               : nullptr;
        ObjectEnvLayer* walls = site ? site->getObjectLayer(getEnvironment()) : nullptr;
        auto* wall = walls ? dynamic_cast<DiscreteSpatialObject*>(walls->getSpatialObject(wallId))
                           : nullptr;
        if (!wall)
            continue;
        // Without a usable channel layer there is no way to tell which parts still exist, so the
        // list is emptied without following its pointers. Otherwise it is pruned first, because
        // keepPartsOnWall dereferences what remains.
        mChannels = WallPassage::isChannelEnvironment(channels) ? site->getObjectLayer(channels)
                                                                : nullptr;
        // Parts that cannot be checked against their layer are not touched.
        if (mChannels)
            dropRemovedParts(wall);
        else
            wall->getParts().clear();
        mChannels = nullptr;
        keepPartsOnWall(*wall);
        // Stops at the first site that has a wall with this id; later sites are left alone.
        return;
    }
}

void ChannelEnvRule::dropRemovedParts(DiscreteSpatialObject* wall)
{
    // A part is only looked at once it is found, by identity, in the layer
    // as a channel made for this wall.
    std::vector<SpatialObject*>& parts = wall->getParts();
    std::vector<SpatialObject*> kept;
    for (SpatialObject* part : parts) {
        // Compares addresses only, as the part may already be freed. The search in kept also drops
        // duplicates, so removeChannels cannot handle the same object twice.
        const auto owner = mWallOf.find(part);
        if (owner == mWallOf.end() || owner->second != wall ||
            std::find(kept.begin(), kept.end(), part) != kept.end())
            continue;
        for (const auto& entry : mChannels->objects()) {
            if (entry.second == part) {
                kept.push_back(part);
                break;
            }
        }
    }
    parts.swap(kept);
}

void ChannelEnvRule::removeChannels(DiscreteSpatialObject* wall, Species* species)
{
    std::vector<SpatialObject*>& parts = wall->getParts();
    const kelString name = species ? species->getName() : kelString();
    std::vector<SpatialObject*> kept;
    for (SpatialObject* part : parts) {
        auto* channel = dynamic_cast<DiscreteSpatialObject*>(part);
        // With a species given, parts of another value, or of another class, stay on the wall;
        // with null this test is skipped and every part goes.
        if (species && (!channel || channel->getValue() != name)) {
            kept.push_back(part);
            continue;
        }
        mWallOf.erase(part);
        mChannels->removeSpatialObject(part, true, getModel());
    }
    parts.swap(kept);
}

void ChannelEnvRule::addChannel(DiscreteSpatialObject* wall, Species* species, int index,
                                const kelPosition& point)
{
    const kelString name = species->getName();
    kelString id = name + kelString::fromInt(index);
    // For species "A" and index 0 the id is "A0"; if the layer already has it, a wall "w2" uses
    // "w2/A0".
    if (mChannels->getSpatialObject(id))
        id = wall->getId() + "/" + id;
    auto* channel = new DiscreteSpatialObject(new kelProjectile(0.0f, point, false), id, name);
    if (!mChannels->addSpatialObject(channel)) {
        // A refused channel still belongs to this method, so it is freed here and recorded
        // nowhere.
        delete channel;
        return;
    }
    // Both records are needed: a part without a matching mWallOf entry would be dropped from the
    // wall by the next dropRemovedParts.
    wall->getParts().push_back(channel);
    mWallOf[channel] = wall;
}

CalcChannelsObjEnvRule::CalcChannelsObjEnvRule(kelString name, kelString nickname,
                                               VisibleModel* model, Environment* environment)
    : ChannelEnvRule(std::move(name), std::move(nickname), model, environment)
{
    declareCommon();
    mPermeabilities = addSpeciesNumberMapParameter("Permeabilities", true, 0.0f, 1.0f, false, 0.f);
    mWidths = addSpeciesNumberMapParameter("Channel widths", true, 0.1f, 1e37f, false, 0.f);
    mListenerOnly = addBoolParameter("Listener only?", false);
    mPermeabilities->addListener(this);
    mWidths->addListener(this);
    if (model)
        listenToEvent("wallMoved", model->getModelName());
}

void CalcChannelsObjEnvRule::handleEvent(kelEvent event, Broadcaster*)
{
    if (event.isEvent("paramvaluechanged")) {
        placeChannelsEverywhere();
        return;
    }
    if (!event.isEvent("wallmoved"))
        return;
    // Broadcast texts arrive lower-cased.
    const kelString id = event.getArgument("WallId");
    // Tries both spellings of the argument name, because its case may have been changed on the
    // way.
    wallMoved(id.isEmpty() ? event.getArgument("wallid") : id);
}

void CalcChannelsObjEnvRule::placeOnWall(DiscreteSpatialObject* wall, bool vertical)
{
    // Everything is recomputed from the two maps, so the old channels go first, which also frees
    // their ids for reuse.
    removeChannels(wall, nullptr);
    const auto* line = static_cast<const kelMovingLine*>(wall->getShape());
    const std::map<Species*, float>& widths = mWidths->getNumbers();
    for (const auto& entry : mPermeabilities->getNumbers()) {
        const auto width = widths.find(entry.first);
        // A species needs a positive entry in both maps; the width test also keeps the division
        // below from dividing by zero.
        if (!entry.first || width == widths.end() || entry.second <= 0.f || width->second <= 0.f)
            continue;
        const float length = line->getLength();
        const float w = width->second;
        // Permeability is the share of the wall to be open, rounded down to whole channels. Length
        // 100, permeability 0.5 and width 10 give 5 channels; length 10, permeability 0.3 and
        // width 5 give 0.6, hence none.
        const int n = int(std::trunc(length * entry.second / w));
        if (n <= 0)
            continue;
        // Distance between channel centres: the closed length shared among n channels, plus one
        // width. In the example (100 - 50) / 5 + 10 = 20, and starting half a spacing in puts the
        // centres at 10, 30, 50, 70 and 90 from the wall's start.
        const float spacing = (length - n * w) / n + w;
        const float first = float(wallStart(*line, vertical) + double(spacing) * 0.5);
        const float across = vertical ? line->getFirst().x : line->getFirst().y;
        for (int k = 0; k < n; ++k) {
            // Computed from the first centre each time rather than summed step by step, so
            // rounding errors do not build up along the wall.
            const float along = first + k * spacing;
            addChannel(wall, entry.first, k,
                       vertical ? kelPosition(across, along) : kelPosition(along, across));
        }
    }
}

SpecifyChannelsObjEnvRule::SpecifyChannelsObjEnvRule(kelString name, kelString nickname,
                                                     VisibleModel* model,
                                                     Environment* environment)
    : ChannelEnvRule(std::move(name), std::move(nickname), model, environment)
{
    declareCommon();
    mListenerOnly = addBoolParameter("Listener only?", false);
    mSpecies = addSpeciesParameter("Species");
    mPositions = addDoubleVectorParameter("Channel positions", false, 0, 0.0, 0.0);
    mPositions->addListener(this);
    if (model)
        listenToEvent("paramValueChanged", model->getModelName());
}

void SpecifyChannelsObjEnvRule::handleEvent(kelEvent event, Broadcaster*)
{
    if (event.isEvent("paramvaluechanged"))
        placeChannelsEverywhere();
}

void SpecifyChannelsObjEnvRule::placeOnWall(DiscreteSpatialObject* wall, bool vertical)
{
    Species* species = mSpecies->getSpecies();
    // With no species chosen the method returns before removing anything, so the wall keeps its
    // present channels.
    if (!species)
        return;
    removeChannels(wall, species);
    const auto* line = static_cast<const kelMovingLine*>(wall->getShape());
    const kelPosition middle = line->getPosition();
    const double start = wallStart(*line, vertical);
    int index = 0;
    // List order sets the index and so the id, which lets equal offsets make separate channels at
    // one point. A wall starting at 20 with offsets 5 and 12.5 gets channels at 25 and 32.5.
    for (double offset : mPositions->getValues()) {
        const float along = float(start + offset);
        addChannel(wall, species, index++,
                   vertical ? kelPosition(middle.x, along) : kelPosition(along, middle.y));
    }
}

} // namespace Vantor
