// The moves by a velocity the individual keeps in its position trait
// "Velocity"; individuals are discs of quantitative "Radius" and, for
// collisions, "Mass" (all three found by name on the individual's species).
//
// "Velocity Movement" (VelocityMoveBehRule) moves by the velocity once per
// call and bounces it off the landscape's edges (not on a sticky site).
// "Collision Movement" (CollisionMoveBehRule) goes the same way in at most 21
// sub-steps that stop at the first contact with a wall of "Environment
// containing collision objects" or with an individual its "Neighbor getter"
// finds: it bounces off the wall or passes it (by permeability, or through a
// channel of "Channel environment" with "Find channels?"), collides
// elastically with the individual, and goes on for the rest of the call; a
// second bounce in a row off the same wall ends the call there. With
// "Randomize direction probability" the velocity then may take a random
// direction at unchanged speed.
//
// An individual without a velocity value stays where it is; an unbound
// "Neighbor getter" finds nobody; a species without a permeability does not
// pass; a collision with a mass that is not positive is skipped. Contact with
// another disc is found by projecting its centre onto the line of motion, so
// motion along either axis collides too.
#pragma once

#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/collective/collectivesteering.h"
#include "engine/rules/behavior/traitrulesupport.h"
#include "toolkit/geometry/kelposition.h"

#include <map>

class kelMovingLine;
class kelProjectile;

namespace Vantor {

class BoolParameter;
class Environment;
class EnvironmentParameter;
class FloatParameter;
class SpeciesNumberMapParameter;

class VelocityMoveBehRule : public BehaviorRule
{
public:
    VelocityMoveBehRule(kelString name, kelString nickname, VisibleModel* model,
                        SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

    // One move by velocity x dt with the edge bounce.
    void moveByVelocity(float dt, IndividualImp* individual, SimulationSiteImp* site);

protected:
    // The traits of the individual's species (null when it has none).
    Trait* velocityTrait(Individual* individual);
    Trait* radiusTrait(Individual* individual);
    Trait* massTrait(Individual* individual);

private:
    TraitByName mVelocity;
    TraitByName mRadius;
    TraitByName mMass;
};

class CollisionMoveBehRule : public VelocityMoveBehRule
{
public:
    CollisionMoveBehRule(kelString name, kelString nickname, VisibleModel* model,
                         SpeciesImp* species);
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;

    // The time until a disc moving from p with velocity v (radius r) touches
    // the disc at c (radius rc), limited to the path p..q; 100000 when it
    // does not.
    static double timeToContact(const kelPosition& p, const kelPosition& q, const kelPosition& v,
                                float r, const kelPosition& c, float rc);
    // The elastic collision of two discs along the line of their centres;
    // false, nothing changed, for a mass that is not positive or discs at
    // one point.
    static bool collideVelocities(const kelPosition& a, kelPosition& va, double ma,
                                  const kelPosition& b, kelPosition& vb, double mb);
    // The velocity mirrored about the line through the contact point and
    // the centre.
    static kelPosition bounceOffPoint(const kelPosition& centre, const kelPosition& velocity,
                                      const kelPosition& contact);

private:
    struct Remembered {
        Individual* individual = nullptr;
        kelProjectile* object = nullptr;
    };
    void collisionStep(double dt, IndividualImp* individual, SimulationSiteImp* site);
    kelProjectile* findObjectCollision(double dt, IndividualImp* individual,
                                       SimulationSiteImp* site, double& time, int& kind,
                                       kelPosition& contact);
    Individual* findIndividualCollision(double dt, IndividualImp* individual,
                                        SimulationSiteImp* site, double& time);
    void collideIndividuals(IndividualImp* mover, Individual* other);
    bool passesThroughObject(kelMovingLine* wall, const kelPosition& contact,
                             IndividualImp* individual, SimulationSiteImp* site);
    bool passesByPermeability(kelMovingLine* wall, const kelPosition& contact,
                              IndividualImp* individual);
    bool passesThroughChannel(kelMovingLine* wall, const kelPosition& contact,
                              IndividualImp* individual, SimulationSiteImp* site);
    kelPosition velocityOf(Individual* individual);
    float quantOf(Individual* individual, Trait* trait);

    EnvironmentParameter* mCollisionEnvironment;
    SpeciesNumberMapParameter* mPermeabilities;
    SpeciesNumberMapParameter* mChannelWidths;
    BoolParameter* mFindChannels;
    EnvironmentParameter* mChannelEnvironment;
    FloatParameter* mRandomize;
    NeighborGetterBinding mNeighbors;
    std::vector<kelPosition> mFrom = std::vector<kelPosition>(2);
};

// The channel and permeability tests the collision move and the moving walls
// share, on a horizontal or vertical wall.
namespace WallPassage {

// Whether the species passes the wall at the contact through the evenly
// spread channels its permeability and width give; no entry, a permeability
// of 0 or a width that is not positive do not pass.
bool byPermeability(const kelMovingLine& wall, const kelPosition& contact, Species* species,
                    const std::map<Species*, float>& permeabilities,
                    const std::map<Species*, float>& widths);
// Whether a channel of the species among the channel environment's objects
// lies within half a channel width of the contact along the wall.
bool throughChannel(const kelMovingLine& wall, const kelPosition& contact, Species* species,
                    Environment* channelEnvironment, SimulationSiteImp* site,
                    const std::map<Species*, float>& widths);
// Whether the environment is a discrete object environment.
bool isChannelEnvironment(Environment* environment);

} // namespace WallPassage

} // namespace Vantor
