// The motor-protein rules. A motor individual links to a head, a neck and a
// tail; two motors joined by a dimer individual form a motor dimer. "Calculate
// Motor Protein Elastic Forces" joins head, neck and tail by springs, binds
// heads to the filament line and releases them, holds bound heads at their
// binding point and shows each neck through a marker individual; "Calculate
// Motor Dimer Elastic Forces" holds a dimer's two motors together; "Hydrolyze
// Heads" steps the nucleotide state of a dimer's heads through "ADP", "ATP"
// and "ADP-Pi".
#pragma once

#include "engine/population/discretestatematch.h"
#include "engine/population/individuallistener.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/cellmechanics/elasticforcerules.h"

#include <map>
#include <utility>
#include <vector>

namespace Vantor {

class StringParameter;
class StringVectorParameter;

// One marker individual of the species "Marker" per motor, moved to the
// motor's neck in every step instead of a new one each time. The keeper
// listens to the motors and markers it holds: a marker that dies is
// forgotten, and the marker of a motor that died is removed from its site
// the next time the site runs the rule.
class NeckMarkers : public IndividualListener
{
public:
    NeckMarkers() = default;
    NeckMarkers(const NeckMarkers&) = delete;
    NeckMarkers& operator=(const NeckMarkers&) = delete;
    ~NeckMarkers() override;

    // The motor's marker placed at the point, made (of the species) when the
    // motor has none in this site; null when the species makes none.
    IndividualImp* markerFor(IndividualImp* motor, SimulationSiteImp* site, SpeciesImp* species,
                             const kelPosition& at);
    // Kills the markers left by dead motors of this site.
    void removeOrphans(SimulationSiteImp* site);
    size_t size() const { return mByMotor.size(); }

    void individualDied(Individual* dead) override;
    bool isIndividual() override { return false; }

private:
    struct Held
    {
        IndividualImp* marker;
        SimulationSiteImp* site;
    };
    std::map<Individual*, Held> mByMotor;
    std::map<Individual*, Individual*> mMotorOfMarker;
    std::vector<Held> mOrphans;
};

class CalculateMotorProteinElasticForcesPopRule : public CalculateElasticForcesPopRule
{
public:
    CalculateMotorProteinElasticForcesPopRule(kelString name, kelString nickname,
                                              VisibleModel* model, Species* species);
    ~CalculateMotorProteinElasticForcesPopRule() override;
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

    // Places the motor's marker at the midpoint of the neck's head-side point
    // a and tail-side point b and writes them, the neck's length and its angle
    // into the marker's traits; nothing before "Minimum rendering timestep"
    // or without a species "Marker".
    void addNeckMarker(IndividualImp* motor, const kelPosition& a, const kelPosition& b,
                       SimulationSiteImp* site);
    const NeckMarkers& markers() const { return mMarkers; }

private:
    bool getMotorTraits();

    SpeciesTraitParameter* mHead = nullptr;
    SpeciesTraitParameter* mNeck = nullptr;
    SpeciesTraitParameter* mTail = nullptr;
    SpeciesTraitParameter* mCockedStateTrait = nullptr;
    StringVectorParameter* mCockedStates = nullptr;
    StringVectorParameter* mRelaxedStates = nullptr;
    FloatParameter* mMotorSpring = nullptr;
    FloatParameter* mFixedPointSpring = nullptr;
    FloatParameter* mHeadNeckWatchSpring = nullptr;
    FloatParameter* mFixedPointWatchSpring = nullptr;
    StringParameter* mOwnerTraitName = nullptr;
    BoolParameter* mRandomCockedAngle = nullptr;
    FloatParameter* mFilamentY = nullptr;
    SpeciesTraitParameter* mBindingPosition = nullptr;
    SpeciesTraitParameter* mHydrolysisState = nullptr;
    FloatParameter* mADPPiToADP = nullptr;
    SpeciesTraitParameter* mAttenuation = nullptr;
    FloatParameter* mNonADPUnbindRate = nullptr;
    FloatParameter* mTimestepFactor = nullptr;
    SpeciesTraitParameter* mNeckHeadPoint = nullptr;
    SpeciesTraitParameter* mNeckTailPoint = nullptr;
    SpeciesTraitParameter* mNeckOrientation = nullptr;
    SpeciesTraitParameter* mNeckLength = nullptr;
    FloatParameter* mMinimumRenderingTimestep = nullptr;

    SpeciesImp* mMarkerSpecies = nullptr;
    NeckMarkers mMarkers;
};

class CalculateMotorDimerElasticForcesPopRule : public CalculateElasticForcesPopRule
{
public:
    CalculateMotorDimerElasticForcesPopRule(kelString name, kelString nickname,
                                            VisibleModel* model, Species* species);
    ~CalculateMotorDimerElasticForcesPopRule() override;
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    SpeciesTraitParameter* mMotorA = nullptr;
    SpeciesTraitParameter* mMotorB = nullptr;
    SpeciesTraitParameter* mHead = nullptr;
    SpeciesTraitParameter* mNeck = nullptr;
    SpeciesTraitParameter* mTail = nullptr;
    FloatParameter* mDimerSpring = nullptr;
    FloatParameter* mNeckTorsionalSpring = nullptr;
    FloatParameter* mNeckAngle = nullptr;
    StringParameter* mOwnerTraitName = nullptr;
    FloatParameter* mFilamentY = nullptr;
    SpeciesTraitParameter* mBindingPosition = nullptr;
};

class HydrolyzeHeadsBehRule : public BehaviorRule
{
public:
    HydrolyzeHeadsBehRule(kelString name, kelString nickname, VisibleModel* model,
                          SpeciesImp* species);
    ~HydrolyzeHeadsBehRule() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    void initParameters();

    SpeciesTraitParameter* mMotorA = nullptr;
    SpeciesTraitParameter* mMotorB = nullptr;
    SpeciesTraitParameter* mHead = nullptr;
    FloatParameter* mFilamentY = nullptr;
    SpeciesTraitParameter* mBindingPosition = nullptr;
    SpeciesTraitParameter* mHydrolysisState = nullptr;
    SpeciesTraitParameter* mStepsBound = nullptr;
    FloatParameter* mADPToATP = nullptr;
    FloatParameter* mATPToADPPi = nullptr;
    FloatParameter* mADPPiToADP = nullptr;
    FloatParameter* mTimestepFactor = nullptr;
    BoolParameter* mPolarMotion = nullptr;
    DiscreteTraitStates mNucleotides;
};

} // namespace Vantor
