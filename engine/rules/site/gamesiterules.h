// The site rules for labs in which a site stands for a whole population or
// one cell: the replicator dynamics of a hawk-dove game with an optional
// third strategy, and three steps of a cell-cycle model kept in site traits.
// None keeps state besides its parameters; none guards its step.
#pragma once

#include "engine/rules/site/siterule.h"

namespace Vantor {

class CompareTypeParameter;
class FloatParameter;
class SiteTraitParameter;
class StringParameter;

// "Hawk Dove Etc": one generation of the replicator dynamics over the hawk,
// dove and optional third counts; the total stays the same. A site without
// individuals (or without fitness) keeps its counts.
class HawkDoveEtcSiteRule : public OwningSiteRule
{
public:
    HawkDoveEtcSiteRule(kelString name, kelString nickname, VisibleModel* model,
                        ModelSiteImp* site);
    void doRule(uint32_t timestep) override;

private:
    SiteTraitParameter* mHawks;
    SiteTraitParameter* mDoves;
    SiteTraitParameter* mEtc;
    FloatParameter* mW0;
    FloatParameter* mPayoffs[3][3];
};

// "Cell Cycle Stage": in the target stage, when both tested values pass,
// moves to the next stage (or writes "Trait value" into "Trait to set").
class CellCycleStageSiteRule : public OwningSiteRule
{
public:
    CellCycleStageSiteRule(kelString name, kelString nickname, VisibleModel* model,
                           ModelSiteImp* site);
    void doRule(uint32_t timestep) override;

private:
    SiteTraitParameter* mStage;
    StringParameter* mTarget;
    StringParameter* mNext;
    SiteTraitParameter* mTrait1;
    FloatParameter* mThreshold1;
    CompareTypeParameter* mCompare1;
    SiteTraitParameter* mTrait2;
    FloatParameter* mThreshold2;
    CompareTypeParameter* mCompare2;
    SiteTraitParameter* mTraitToSet;
    FloatParameter* mTraitValue;
};

// "Free E2F Level": the E2F not bound by Rb (two per Rb), never below 0.
class FreeE2FLevelSiteRule : public OwningSiteRule
{
public:
    FreeE2FLevelSiteRule(kelString name, kelString nickname, VisibleModel* model,
                         ModelSiteImp* site);
    void doRule(uint32_t timestep) override;

private:
    SiteTraitParameter* mE2F;
    SiteTraitParameter* mRb;
    SiteTraitParameter* mFree;
};

// "Reset Cell At G1": in the target stage, once cyclin A is down to the
// threshold and the M-phase marker is at least 1, writes "Value".
class ResetCellAtG1SiteRule : public OwningSiteRule
{
public:
    ResetCellAtG1SiteRule(kelString name, kelString nickname, VisibleModel* model,
                          ModelSiteImp* site);
    void doRule(uint32_t timestep) override;

private:
    SiteTraitParameter* mStage;
    StringParameter* mTarget;
    SiteTraitParameter* mCycA;
    FloatParameter* mThreshold;
    SiteTraitParameter* mMPhase;
    SiteTraitParameter* mTrait;
    FloatParameter* mValue;
};

} // namespace Vantor
