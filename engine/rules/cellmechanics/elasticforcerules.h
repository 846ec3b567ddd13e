// The population rules that add forces and torques to the parts' "Force" and
// "Torque" accumulators: the base of the elastic rules with its two spring
// laws ("Calculate Elastic Forces" itself changes nothing), the membrane
// springs that also insert and remove segments as the chain stretches or
// folds, and Brownian noise. They walk the filtered list they are given, in
// order, and never clear the accumulators.
#pragma once

#include "engine/rules/behavior/traitrulesupport.h"
#include "engine/rules/cellmechanics/cellparts.h"
#include "engine/rules/population/populationrule.h"

namespace Vantor {

class BoolParameter;
class FloatParameter;
class SpeciesTraitParameter;
class SpeciesTraitVectorParameter;

class CalculateElasticForcesPopRule : public PopulationRule
{
public:
    CalculateElasticForcesPopRule(kelString name, kelString nickname, VisibleModel* model,
                                  Species* species);
    ~CalculateElasticForcesPopRule() override;
    // Nothing: the subclasses hold the actual springs.
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

    // A spring of rest length 0 between attachment points aA on A and aB on
    // B; A gets F = k (aB - aA) and its torque about pA, B the opposite.
    static void applyLinkSpring(IndividualImp* a, IndividualImp* b, const kelPosition& centreA,
                                const kelPosition& centreB, const kelPosition& attachA,
                                const kelPosition& attachB, float k,
                                CellParts::PartTraitCache& parts);
    // The same from attachment point aA on A to a fixed point.
    static void applyAnchorSpring(IndividualImp* a, const kelPosition& centreA,
                                  const kelPosition& attachA, const kelPosition& fixed, float k,
                                  CellParts::PartTraitCache& parts);

protected:
    FloatParameter* mTranslational = nullptr;
    FloatParameter* mTorsional = nullptr;
    SpeciesTraitParameter* mOrientation = nullptr;
    CellParts::PartTraitCache mParts;
    SpeciesImpCache mSpeciesImp;
};

// "Calculate Membrane Elastic Forces": each segment is pulled toward its plus
// neighbour; a gap wider than "Add segment threshold" lengths gets a new
// segment, and a segment whose neighbours come close enough is removed.
class CalculateMembraneElasticForcesPopRule : public CalculateElasticForcesPopRule
{
public:
    CalculateMembraneElasticForcesPopRule(kelString name, kelString nickname, VisibleModel* model,
                                          Species* species);
    ~CalculateMembraneElasticForcesPopRule() override;
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    bool getNeighborTraits(Trait*& plus, Trait*& minus, Trait*& orientation);
    void copyTrackTraits(IndividualImp* from, IndividualImp* to, IndividualImp* made);

    SpeciesTraitParameter* mPlus = nullptr;
    SpeciesTraitParameter* mMinus = nullptr;
    SpeciesTraitVectorParameter* mTrackTraits = nullptr;
    BoolParameter* mForceCurve = nullptr;
    FloatParameter* mCurveX = nullptr;
    FloatParameter* mCurveY = nullptr;
    FloatParameter* mRadius = nullptr;
    FloatParameter* mCurveForce = nullptr;
    FloatParameter* mAddThreshold = nullptr;
    FloatParameter* mSubtractThreshold = nullptr;
};

// "Apply Brownian Forces": three Gaussian draws per part (along the axis,
// across it, rotation) turned into the force and torque that give the
// thermal displacement in one step.
class ApplyBrownianForcesPopRule : public PopulationRule
{
public:
    ApplyBrownianForcesPopRule(kelString name, kelString nickname, VisibleModel* model,
                               Species* species);
    ~ApplyBrownianForcesPopRule() override;
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    void initParameters();

    SpeciesTraitParameter* mTranslationalDrag = nullptr;
    SpeciesTraitParameter* mRotationalDrag = nullptr;
    SpeciesTraitParameter* mAttenuation = nullptr;
    SpeciesTraitParameter* mOrientation = nullptr;
    FloatParameter* mTimestepFactor = nullptr;
    CellParts::PartTraitCache mParts;
};

} // namespace Vantor
