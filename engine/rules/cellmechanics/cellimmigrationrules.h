// The immigration rules that put cell parts into a site: "Create Linked
// Strand" lays a straight or arc-shaped strand of linked monomers between two
// points; "Create Motor Dimer" builds one motor dimer (two heads, necks,
// tails and motors and the dimer, all linked); "Spawn Nearby" adds one
// individual behind each individual a getter finds; "Repeated Nucleation"
// seeds a monomer, with a probability, at each listed point where a getter
// finds nobody.
//
// The factory declares each rule's parameters through initParameters right
// after construction. The callers of doImmigration (the site step and the
// immigration event) ask the rule's timer first, so the rules do not ask it
// again: a timer that remembers its last firing would refuse a second
// question in the same step.
#pragma once

#include "engine/environment/immigrationrule.h"
#include "engine/population/discretestatematch.h"
#include "engine/rules/behavior/traitrulesupport.h"
#include "engine/rules/cellmechanics/cellparts.h"

#include <vector>

namespace Vantor {

class DoubleVectorParameter;
class FloatParameter;
class IndividualGetter;
class SpeciesTraitParameter;
class StringParameter;

class CreateLinkedStrandImmRule : public ImmigrationRule
{
public:
    CreateLinkedStrandImmRule(kelString name, kelString nickname, VisibleModel* model,
                              Species* species);
    ~CreateLinkedStrandImmRule() override;
    void doImmigration(ModelSiteImp* site, uint32_t timestep) override;
    void initParameters() override;

private:
    // The strand's monomers after the first along the straight chord.
    IndividualImp* layStraight(IndividualImp* first, SimulationSiteImp* site, Trait* plus,
                               Trait* minus, Trait* orientation, float length);
    // The same on an arc of radius R through both ends; null when the arc
    // cannot be laid (radius below half the chord, less than one monomer).
    IndividualImp* layArc(IndividualImp* first, SimulationSiteImp* site, Trait* plus, Trait* minus,
                          Trait* orientation, float length);

    SpeciesTraitParameter* mPlus = nullptr;
    SpeciesTraitParameter* mMinus = nullptr;
    FloatParameter* mMinusX = nullptr;
    FloatParameter* mMinusY = nullptr;
    FloatParameter* mPlusX = nullptr;
    FloatParameter* mPlusY = nullptr;
    SpeciesTraitParameter* mOrientation = nullptr;
    BoolParameter* mFixEnds = nullptr;
    SpeciesTraitParameter* mMoveState = nullptr;
    StringParameter* mFixedState = nullptr;
    DiscreteTraitState mFixed;
    BoolParameter* mCurve = nullptr;
    FloatParameter* mArcRadius = nullptr;
    SpeciesImpCache mSpeciesImp;
    CellParts::PartTraitCache mParts;
};

class CreateMotorDimerImmRule : public ImmigrationRule
{
public:
    CreateMotorDimerImmRule(kelString name, kelString nickname, VisibleModel* model,
                            Species* species);
    ~CreateMotorDimerImmRule() override;
    void doImmigration(ModelSiteImp* site, uint32_t timestep) override;
    void initParameters() override;

private:
    SpeciesTraitParameter* mMotorA = nullptr;
    SpeciesTraitParameter* mMotorB = nullptr;
    SpeciesTraitParameter* mHead = nullptr;
    SpeciesTraitParameter* mNeck = nullptr;
    SpeciesTraitParameter* mTail = nullptr;
    SpeciesTraitParameter* mHeadMotor = nullptr;
    SpeciesTraitParameter* mNeckMotor = nullptr;
    SpeciesTraitParameter* mTailMotor = nullptr;
    FloatParameter* mHeadAX = nullptr;
    FloatParameter* mHeadAY = nullptr;
    FloatParameter* mHeadBX = nullptr;
    FloatParameter* mHeadBY = nullptr;
    FloatParameter* mHeadOrientation = nullptr;
    CellParts::PartTraitCache mParts;
    TraitByName mId;
    DiscreteTraitState mIdA;
    DiscreteTraitState mIdB;
};

class SpawnNearbyImmRule : public ImmigrationRule
{
public:
    SpawnNearbyImmRule(kelString name, kelString nickname, VisibleModel* model, Species* species);
    ~SpawnNearbyImmRule() override;
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;
    void doImmigration(ModelSiteImp* site, uint32_t timestep) override;
    void initParameters() override;

private:
    FloatParameter* mDistance = nullptr;
    FloatParameter* mAngle = nullptr;
    BoolParameter* mSetOrientation = nullptr;
    InfoGetter* mLocation = nullptr;
    // The bound getter when it answers individuals, else null.
    IndividualGetter* mLocationIndividuals = nullptr;
    SpeciesImpCache mSpeciesImp;
    CellParts::PartTraitCache mParts;
    std::vector<kelPosition> mNoPositions;
    std::vector<kelPosition> mFoundAt;
    std::vector<float> mFoundAngles;
};

class RepeatedNucleationImmRule : public ImmigrationRule
{
public:
    RepeatedNucleationImmRule(kelString name, kelString nickname, VisibleModel* model,
                              Species* species);
    ~RepeatedNucleationImmRule() override;
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;
    void doImmigration(ModelSiteImp* site, uint32_t timestep) override;
    void initParameters() override;

private:
    DoubleVectorParameter* mXs = nullptr;
    DoubleVectorParameter* mYs = nullptr;
    FloatParameter* mProbability = nullptr;
    IndividualGetter* mNeighbors = nullptr;
    SpeciesImpCache mSpeciesImp;
    std::vector<kelPosition> mPoint;
};

} // namespace Vantor
