// The behaviour rules that move parts or push them apart: "Velocity Move
// from Force and Torque" moves and turns a part by its accumulated force and
// torque over one step (velocity is force over drag); "Calculate
// Collisions" adds equal and opposite contact forces between a part and the
// neighbours that overlap it; "Cell Spacing" moves a cell a fixed distance in
// a random direction. Each answers true.
#pragma once

#include "engine/population/discretestatematch.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/movement/movebehrule.h"
#include "engine/rules/cellmechanics/cellparts.h"

#include <vector>

namespace Vantor {

class FloatParameter;
class IndividualGetter;
class SpeciesTraitParameter;
class StringParameter;

// The move keeps the part in the site: the site's edge rule is applied to
// the new centre, and a centre the edge rule still leaves outside (a step
// longer than the site) is held at the border.
class VelocityMoveFromForceTorqueBehRule : public MoveBehRule
{
public:
    VelocityMoveFromForceTorqueBehRule(kelString name, kelString nickname, VisibleModel* model,
                                       SpeciesImp* species);
    ~VelocityMoveFromForceTorqueBehRule() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    void initParameters();
    bool getDragTraits(Trait*& drag, Trait*& rotational, Trait*& orientation);

    SpeciesTraitParameter* mTranslationalDrag = nullptr;
    SpeciesTraitParameter* mRotationalDrag = nullptr;
    SpeciesTraitParameter* mOrientation = nullptr;
    SpeciesTraitParameter* mMoveState = nullptr;
    StringParameter* mFixedState = nullptr;
    DiscreteTraitState mFixed;
    FloatParameter* mTimestepFactor = nullptr;
    CellParts::PartTraitCache mParts;
};

class CalculateCollisionsBehRule : public BehaviorRule
{
public:
    CalculateCollisionsBehRule(kelString name, kelString nickname, VisibleModel* model,
                               SpeciesImp* species);
    ~CalculateCollisionsBehRule() override;
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    void initParameters();

    FloatParameter* mColliderRadius = nullptr;
    FloatParameter* mCollideeRadius = nullptr;
    FloatParameter* mCollideeOffset = nullptr;
    FloatParameter* mElasticity = nullptr;
    SpeciesTraitParameter* mOrientation = nullptr;
    SpeciesTraitParameter* mClearance = nullptr;
    IndividualGetter* mNeighbors = nullptr;
    std::vector<kelPosition> mFrom;
    CellParts::PartTraitCache mParts;
};

class CellSpacingBehRule : public MoveBehRule
{
public:
    CellSpacingBehRule(kelString name, kelString nickname, VisibleModel* model,
                       SpeciesImp* species);
    ~CellSpacingBehRule() override;
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    InfoGetter* mLocation = nullptr; // bound and written back, not used by the step
};

} // namespace Vantor
