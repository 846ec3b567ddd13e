// The behaviour rules of filaments, chains of monomer individuals linked
// through plus, minus and branch neighbour traits: "Grow Filament" adds and
// removes monomers at both ends, caps and branches them and lets a plus end
// capture another individual; "Break Filament" cuts single monomers out. Both
// kill monomers as death rules do (the death is recorded first). "Add Cell
// Mutations" counts the mutations of a cell.
//
// Each returns true while its monomer lives, so the rest of the monomer's
// rule tree runs; a rule that killed it answers false.
#pragma once

#include "engine/population/discretestatematch.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/deathrule.h"
#include "engine/rules/cellmechanics/cellparts.h"

#include <vector>

namespace Vantor {

class FloatParameter;
class IndividualGetter;
class IntParameter;
class SiteTraitParameter;
class SpeciesTraitParameter;
class StringParameter;

// "Break Filament": with probability "Breakage rate" / "Timestep factor" a
// monomer leaves its filament, its neighbours forgetting it.
class BreakFilamentBehRule : public DeathRule
{
public:
    BreakFilamentBehRule(kelString name, kelString nickname, VisibleModel* model,
                         SpeciesImp* species);
    ~BreakFilamentBehRule() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;
    void initParameters() override;

private:
    FloatParameter* mTimestepFactor = nullptr;
    FloatParameter* mBreakageRate = nullptr;
    SpeciesTraitParameter* mPlus = nullptr;
    SpeciesTraitParameter* mMinus = nullptr;
    SpeciesTraitParameter* mBranch = nullptr;
};

// "Grow Filament": one step of one monomer, minus end first, then capping,
// clearance and capture, then the plus end and branching.
class GrowFilamentBehRule : public DeathRule
{
public:
    GrowFilamentBehRule(kelString name, kelString nickname, VisibleModel* model,
                        SpeciesImp* species);
    ~GrowFilamentBehRule() override;
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;
    void initParameters() override;

    // The free monomer concentration of the site (0 without its trait).
    float getConcentration(SimulationSiteImp* site);
    float getBranchingRate(IndividualImp* monomer, SimulationSiteImp* site);
    // True when the monomer is capped now or was capped by this call.
    bool tryCapping(IndividualImp* monomer, SimulationSiteImp* site, Trait* plusTrait,
                    float timestepFactor);
    bool hasClearance(IndividualImp* monomer);
    // The individual the monomer captures (marked with "Capture state"), or
    // null.
    IndividualImp* captureTarget(IndividualImp* monomer, SimulationSiteImp* site);
    bool isPlusEndDepolymerizing(IndividualImp* monomer);
    // Whether none of the first count monomers along the neighbour trait
    // holds a branch (the monomer's own branch is not looked at).
    bool hasNoBranchWithin(IndividualImp* monomer, int count, Trait* neighborTrait,
                           Trait* branchTrait);

private:
    // The individual the getter picks for the monomer, searched from its
    // position; null without a getter or when nobody is found.
    IndividualImp* pickFor(IndividualGetter* getter, IndividualImp* monomer,
                           SimulationSiteImp* site);
    // A new monomer at the position when it lies in the landscape, linked
    // back to from through backTrait, with the orientation and twist given.
    IndividualImp* addMonomer(IndividualImp* from, SimulationSiteImp* site, const kelPosition& at,
                              Trait* backTrait, float angle, float twist);
    bool shrinkPlusEnd(IndividualImp* monomer, SimulationSiteImp* site, int count,
                       Trait* plusTrait, Trait* minusTrait, Trait* branchTrait);

    FloatParameter* mTimestepFactor = nullptr;
    FloatParameter* mPlusOnRate = nullptr;
    FloatParameter* mPlusOffRate = nullptr;
    FloatParameter* mMinusOnRate = nullptr;
    FloatParameter* mMinusOffRate = nullptr;
    FloatParameter* mCatastropheTimestep = nullptr;
    SpeciesTraitParameter* mDepolymerizationTrait = nullptr;
    StringParameter* mDepolymerizationState = nullptr;
    DiscreteTraitState mDepolymerizing;
    FloatParameter* mDepolymerizationRate = nullptr;
    SiteTraitParameter* mConcentration = nullptr;
    SpeciesTraitParameter* mPlus = nullptr;
    SpeciesTraitParameter* mMinus = nullptr;
    SpeciesTraitParameter* mBranch = nullptr;
    SpeciesTraitParameter* mOrientation = nullptr;
    SpeciesTraitParameter* mOffset = nullptr;
    FloatParameter* mMonomerOffset = nullptr;
    SpeciesTraitParameter* mCappingStateTrait = nullptr;
    StringParameter* mCappedState = nullptr;
    DiscreteTraitState mCapped;
    FloatParameter* mCappingRate = nullptr;
    SiteTraitParameter* mCappingConcentration = nullptr;
    FloatParameter* mCapDistanceDecay = nullptr;
    FloatParameter* mBranchingRate = nullptr;
    SiteTraitParameter* mBranchingConcentration = nullptr;
    FloatParameter* mBranchDistanceDecay = nullptr;
    IntParameter* mBranchingBuffer = nullptr;
    SpeciesTraitParameter* mClearanceTrait = nullptr;
    FloatParameter* mMinimumClearance = nullptr;
    SpeciesTraitParameter* mCaptureTrait = nullptr;
    StringParameter* mCaptureState = nullptr;
    DiscreteTraitState mCaptured;

    IndividualGetter* mBranchActivator = nullptr;
    IndividualGetter* mCappingSuppressor = nullptr;
    IndividualGetter* mCaptureTarget = nullptr;
    std::vector<kelPosition> mFrom;
    CellParts::PartTraitCache mParts;
};

// "Add Cell Mutations": the cell's mutation count rises by one with the low
// or (in the "Mutant" state) the high mutation rate.
class AddCellMutationsBehRule : public BehaviorRule
{
public:
    AddCellMutationsBehRule(kelString name, kelString nickname, VisibleModel* model,
                            SpeciesImp* species);
    ~AddCellMutationsBehRule() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    void initParameters();

    SpeciesTraitParameter* mTrait = nullptr;
    FloatParameter* mLowRate = nullptr;
    FloatParameter* mHighRate = nullptr;
    SpeciesTraitParameter* mRateTrait = nullptr;
    DiscreteTraitState mMutant;
};

} // namespace Vantor
