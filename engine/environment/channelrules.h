// The rules that place channels in the walls (moving lines) of their object
// environment: "Calculate Channel Positions" (CalcChannelsObjEnvRule) spreads
// them evenly along each wall in proportion to a species' permeability, and
// "Specify Channel Positions" (SpecifyChannelsObjEnvRule) puts one species'
// channels at listed offsets from the wall's start.
//
// A channel is a point object of the discrete object environment "Channel
// environment" whose value is the species that may pass; it is owned by that
// environment's layer and listed among its wall's parts. A wall is vertical
// or horizontal as kelWall::getSlopeType says (absolute differences);
// sloped walls get no channels. A channel's id is the species name and its
// index on the wall, prefixed with the wall's id and "/" when another wall's
// channel already holds that id, so every channel gets into the layer. A
// wall forgets the parts that are no longer in the channel layer (removed or
// cleared) before it touches them. Both act on every step ("Timestep" is
// kept in the file only) unless "Listener only?" holds. The calculating rule
// also puts a wall's channels back on it when told "wallmoved" (argument
// "WallId"), which no part of the system sends yet.
#pragma once

#include "engine/environment/environmentrule.h"
#include "toolkit/events/listener.h"
#include "toolkit/geometry/kelposition.h"

#include <map>
#include <vector>

namespace Vantor {

class BoolParameter;
class DiscreteSpatialObject;
class DoubleVectorParameter;
class EnvironmentParameter;
class ObjectEnvLayer;
class SpatialObject;
class Species;
class SpeciesNumberMapParameter;
class SpeciesParameter;

// What both channel rules share: the layers, the walls' orientation and the
// making and removing of channels.
class ChannelEnvRule : public EnvironmentRule
{
public:
    ChannelEnvRule(kelString name, kelString nickname, VisibleModel* model,
                   Environment* environment);
    ~ChannelEnvRule() override;

    void doRule(SimulationSiteImp* site) override;
    void doRuleAtTimestep(SimulationSiteImp* site, uint32_t timestep) override;
    // Recalculates the site's channels whatever "Listener only?" says.
    void placeChannels(SimulationSiteImp* site);
    // placeChannels on the run-time site of every model site, in the model's
    // order: the answer to "paramvaluechanged".
    void placeChannelsEverywhere();
    // Sets the coordinate across an upright or level wall of each of its
    // parts to the wall's; the parts must be live.
    static void keepPartsOnWall(DiscreteSpatialObject& wall);

protected:
    // The channel placement of the kind on one vertical or horizontal wall.
    virtual void placeOnWall(DiscreteSpatialObject* wall, bool vertical) = 0;
    // Removes the wall's channels of the species (all when null).
    void removeChannels(DiscreteSpatialObject* wall, Species* species);
    // A new channel of the species at the point, index-th on the wall.
    void addChannel(DiscreteSpatialObject* wall, Species* species, int index,
                    const kelPosition& point);

    void declareCommon();
    BoolParameter* mListenerOnly = nullptr;
    EnvironmentParameter* mChannelEnvironment = nullptr;

    // Puts the channels of the first site's wall with the id back on it.
    void wallMoved(const kelString& wallId);

private:
    void dropRemovedParts(DiscreteSpatialObject* wall);

    ObjectEnvLayer* mChannels = nullptr;
    // The wall each channel was made for; a freed channel's address may come
    // back as another wall's channel, so identity alone does not tell.
    std::map<const SpatialObject*, const DiscreteSpatialObject*> mWallOf;
};

class CalcChannelsObjEnvRule : public ChannelEnvRule, public Listener
{
public:
    CalcChannelsObjEnvRule(kelString name, kelString nickname, VisibleModel* model,
                           Environment* environment);
    void handleEvent(kelEvent event, Broadcaster* sender) override;

protected:
    void placeOnWall(DiscreteSpatialObject* wall, bool vertical) override;

private:
    SpeciesNumberMapParameter* mPermeabilities;
    SpeciesNumberMapParameter* mWidths;
};

class SpecifyChannelsObjEnvRule : public ChannelEnvRule, public Listener
{
public:
    SpecifyChannelsObjEnvRule(kelString name, kelString nickname, VisibleModel* model,
                              Environment* environment);
    void handleEvent(kelEvent event, Broadcaster* sender) override;

protected:
    void placeOnWall(DiscreteSpatialObject* wall, bool vertical) override;

private:
    SpeciesParameter* mSpecies;
    DoubleVectorParameter* mPositions;
};

} // namespace Vantor
