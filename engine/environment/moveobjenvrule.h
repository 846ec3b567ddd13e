// "Move Colliding Object" (MoveObjEnvRule): the walls (moving lines) of its
// object environment move like bodies. Each step it may push every wall
// toward the place where the impermeable individuals on its two sides would
// balance, moves each movable wall by its velocity in at most 21 sub-steps
// that stop at individuals of "Colliding species" (exchanging momentum with
// them unless they may pass), and keeps the wall's channels on it. A wall
// dragged in a view ("SpatialObjectMoved") pushes the individuals it sweeps
// over to its far side.
//
// Individuals take part through their position trait "Velocity" and their
// quantitative "Mass" and "Radius"; a species without "Radius" counts as
// points, and a collision with a mass that is not positive leaves both
// velocities alone. Only upright and level walls move: the toolkit gives a
// sloped wall no motion of its end points.
//
// The drag event comes from views and action texts, so its arguments are
// checked: numbers that do not parse or are not finite, a site that does not
// exist, an id that is no movable wall (or channel of one) of this rule's
// layer, and any event while the model is in a step are ignored; the wall
// stays within its bounds.
#pragma once

#include "engine/environment/environmentrule.h"
#include "toolkit/events/listener.h"
#include "toolkit/geometry/kelposition.h"

#include <vector>

class kelMovingLine;

namespace Vantor {

class BoolParameter;
class EnvironmentParameter;
class FloatParameter;
class IndividualImp;
class SiteTraitParameter;
class SpatialObject;
class SpeciesNumberMapParameter;
class SpeciesVectorParameter;

class MoveObjEnvRule : public EnvironmentRule, public Listener
{
public:
    MoveObjEnvRule(kelString name, kelString nickname, VisibleModel* model,
                   Environment* environment);
    ~MoveObjEnvRule() override;

    void doRule(SimulationSiteImp* site) override;
    void doRuleAtTimestep(SimulationSiteImp* site, uint32_t timestep) override;
    void handleEvent(kelEvent event, Broadcaster* sender) override;

    // Drags the wall with the id (or the wall holding the channel with the
    // id) to the point on its axis of motion; false when nothing moved.
    bool dragWall(const kelString& id, const kelPosition& point, SimulationSiteImp* site);

private:
    struct DiscTraits {
        Species* species = nullptr;
        Trait* velocity = nullptr;
        Trait* mass = nullptr;
        Trait* radius = nullptr;
    };
    struct Contact {
        IndividualImp* individual = nullptr;
        double time = 0.0;
        kelPosition point;
    };

    void bindTraits();
    const DiscTraits* traitsOf(Species* species) const;
    float radiusOf(IndividualImp* individual) const;

    void applyEquilibriumForces(const std::vector<SpatialObject*>& walls, SimulationSiteImp* site);
    bool moveWall(double dt, kelMovingLine& wall, SimulationSiteImp* site);
    Contact findCollidingIndividual(double dt, const kelMovingLine& wall, SimulationSiteImp* site);
    // Fills mCandidates.
    void findCandidates(const kelMovingLine& wall, const kelPosition& point,
                        SimulationSiteImp* site, float extra);
    bool passesThroughWall(IndividualImp* individual, const kelPosition& contact,
                           const kelMovingLine& wall, SimulationSiteImp* site) const;
    void collide(kelMovingLine& wall, IndividualImp* individual);
    // Keeps the wall's channels on it; parts no longer in any object layer
    // of the site are dropped from the wall first.
    void moveAttachedObjects(SpatialObject* wall, SimulationSiteImp* site);
    void dropRemovedParts(SpatialObject* wall, SimulationSiteImp* site);
    SpatialObject* findDraggedWall(const kelString& id, SimulationSiteImp* site);

    SpeciesVectorParameter* mCollidingSpecies;
    FloatParameter* mRadiusBuffer;
    FloatParameter* mWallWidthBuffer;
    SpeciesNumberMapParameter* mPermeabilities;
    SpeciesNumberMapParameter* mChannelWidths;
    BoolParameter* mFindChannels;
    EnvironmentParameter* mChannelEnvironment;
    BoolParameter* mApplyForce;
    FloatParameter* mForceConstant;
    SiteTraitParameter* mTemperatureTrait;

    std::vector<DiscTraits> mTraits;
    std::vector<IndividualImp*> mCandidates;
};

} // namespace Vantor
