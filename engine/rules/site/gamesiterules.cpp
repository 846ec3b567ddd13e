/*
 * Each rule looks up its site traits afresh through SiteTraitRef whenever doRule runs and writes
 * its result straight back into them. The constructors only declare parameters, so what carries
 * over from one step to the next lives in the traits. The first rule shares out a population total
 * again by fitness. The others work on the traits of a single cell, and the two that test a stage
 * do nothing unless its state equals the target string.
 */
#include "engine/rules/site/gamesiterules.h"

#include "engine/core/vantorglobals.h"
#include "engine/parameters/comparetypeparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/rules/site/unrangedfloat.h"
#include "engine/rules/sitetraitref.h"

namespace Vantor {

namespace {

// The trait's value is the left operand and the threshold the right one. A trait that resolves to
// no site fails and also sets missing, which is not cleared here, so the caller has to start it at
// false.
bool passes(SiteTraitParameter* trait, FloatParameter* threshold, CompareTypeParameter* compare,
            bool& missing)
{
    const SiteTraitRef ref = SiteTraitRef::of(trait);
    if (!ref.site) {
        missing = true;
        return false;
    }
    return VantorGlobals::compareFloats(ref.get(), threshold->getFloat(),
                                        CompareType(compare->getCode()));
}

} // namespace

HawkDoveEtcSiteRule::HawkDoveEtcSiteRule(kelString name, kelString nickname, VisibleModel* model,
                                         ModelSiteImp* site)
    : OwningSiteRule(std::move(name), std::move(nickname), model, site)
{
    mHawks = addSiteTraitParameter("Number of hawks trait");
    mDoves = addSiteTraitParameter("Number of doves trait");
    mEtc = addSiteTraitParameter("Number of etc trait");
    mW0 = addFloatParameter("W0", true, 0.0f, 1e37f, 10.0f);
    static const char* const kPayoffs[3][3] = {{"E(HH)", "E(HD)", "E(HE)"},
                                               {"E(DH)", "E(DD)", "E(DE)"},
                                               {"E(EH)", "E(ED)", "E(EE)"}};
    // Row i is the strategy that earns the payoff and column j the one it meets; doRule weights
    // column j by the share of strategy j, so the name table must keep this order.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            mPayoffs[i][j] = addUnrangedFloat(*this, kPayoffs[i][j], 0.0f);
    }
}

void HawkDoveEtcSiteRule::doRule(uint32_t)
{
    const SiteTraitRef hawks = SiteTraitRef::of(mHawks);
    const SiteTraitRef doves = SiteTraitRef::of(mDoves);
    if (!hawks.isQuantitative() || !doves.isQuantitative())
        return;
    // The third strategy is optional. Without it its count is 0, so its payoff column weighs
    // nothing, its own fitness is 0, and nothing is written back for it.
    const SiteTraitRef etc = SiteTraitRef::of(mEtc);
    const bool hasEtc = etc.isQuantitative();
    const float counts[3] = {hawks.get(), doves.get(), hasEtc ? etc.get() : 0.0f};
    const float n = counts[1] + counts[0] + counts[2];
    // An empty population has no frequencies: the counts stay as they are
    // rather than becoming not-a-number.
    if (!(n > 0.0f))
        return;
    const float shares[3] = {counts[0] / n, counts[1] / n, counts[2] / n};
    const float w0 = mW0->getFloat();
    float fitness[3];
    // Each entry is the strategy's mean payoff plus W0, times its share. With 6 hawks, 4 doves, W0
    // = 10, E(HD) = 5 and the other payoffs 0, hawks get (10 + 0.4 · 5) · 0.6 = 7.2 and doves 10 ·
    // 0.4 = 4.
    for (int i = 0; i < 3; ++i) {
        fitness[i] = (w0 + shares[0] * mPayoffs[i][0]->getFloat() +
                      shares[1] * mPayoffs[i][1]->getFloat() +
                      shares[2] * mPayoffs[i][2]->getFloat()) *
                     shares[i];
    }
    const float total = fitness[0] + fitness[1] + fitness[2];
    // Written as a negated test so that not-a-number also stops here, before the division.
    if (!(total > 0.0f))
        return;
    // All counts were read before this first write, so the order of the writes does not matter. In
    // the example above the hawks become 10 · 7.2 / 11.2 ≈ 6.43 and the doves ≈ 3.57, still 10
    // together.
    hawks.set(n * fitness[0] / total);
    doves.set(n * fitness[1] / total);
    if (hasEtc)
        etc.set(fitness[2] * n / total);
}

CellCycleStageSiteRule::CellCycleStageSiteRule(kelString name, kelString nickname,
                                               VisibleModel* model, ModelSiteImp* site)
    : OwningSiteRule(std::move(name), std::move(nickname), model, site)
{
    mStage = addSiteTraitParameter("Stage trait");
    mTarget = addStringParameter("Target stage", false, nullptr, kelString());
    mNext = addStringParameter("Next stage", false, nullptr, kelString());
    mTrait1 = addSiteTraitParameter("Trait 1");
    mThreshold1 = addUnrangedFloat(*this, "Threshold 1", 1.0f);
    mCompare1 = addCompareTypeParameter("Comparison 1", COMPARE_EQUAL);
    mTrait2 = addSiteTraitParameter("Trait 2");
    mThreshold2 = addUnrangedFloat(*this, "Threshold 2", 1.0f);
    mCompare2 = addCompareTypeParameter("Comparison 2", COMPARE_EQUAL);
    mTraitToSet = addSiteTraitParameter("Trait to set");
    mTraitValue = addUnrangedFloat(*this, "Trait value", 1.0f);
}

void CellCycleStageSiteRule::doRule(uint32_t)
{
    const SiteTraitRef stage = SiteTraitRef::of(mStage);
    if (!stage.valid() || stage.getState() != mTarget->getString())
        return;
    bool missing = false;
    if (!passes(mTrait1, mThreshold1, mCompare1, missing) || missing)
        return;
    if (!passes(mTrait2, mThreshold2, mCompare2, missing) || missing)
        return;
    // The value is written on the stage trait's site. This branch replaces the stage change, so
    // the cell stays in the target stage and the rule can fire again on the next step.
    if (Trait* toSet = mTraitToSet->getTrait())
        SiteTraitRef{stage.site, toSet}.set(mTraitValue->getFloat());
    else
        stage.setState(mNext->getString());
}

FreeE2FLevelSiteRule::FreeE2FLevelSiteRule(kelString name, kelString nickname,
                                           VisibleModel* model, ModelSiteImp* site)
    : OwningSiteRule(std::move(name), std::move(nickname), model, site)
{
    mE2F = addSiteTraitParameter("E2F trait");
    mRb = addSiteTraitParameter("Rb trait");
    mFree = addSiteTraitParameter("Free E2F trait");
}

void FreeE2FLevelSiteRule::doRule(uint32_t)
{
    const float e2f = SiteTraitRef::of(mE2F).get();
    const float rb = SiteTraitRef::of(mRb).get();
    // Each Rb takes up two E2F: with E2F 5 and Rb 2, 4 are bound and 1 is free; with Rb 3 the
    // bound amount would be 6, so the result is 0.
    const float bound = rb + rb;
    SiteTraitRef::of(mFree).set(e2f > bound ? e2f - bound : 0.0f);
}

ResetCellAtG1SiteRule::ResetCellAtG1SiteRule(kelString name, kelString nickname,
                                             VisibleModel* model, ModelSiteImp* site)
    : OwningSiteRule(std::move(name), std::move(nickname), model, site)
{
    mStage = addSiteTraitParameter("Stage trait");
    mTarget = addStringParameter("Target stage", false, nullptr, kelString());
    mCycA = addSiteTraitParameter("CycA trait");
    mThreshold = addUnrangedFloat(*this, "Threshold 1", 1.0f);
    mMPhase = addSiteTraitParameter("MPhase trait");
    mTrait = addSiteTraitParameter("Trait");
    mValue = addUnrangedFloat(*this, "Value", 1.0f);
}

void ResetCellAtG1SiteRule::doRule(uint32_t)
{
    const SiteTraitRef stage = SiteTraitRef::of(mStage);
    if (!stage.valid() || stage.getState() != mTarget->getString())
        return;
    const SiteTraitRef cycA = SiteTraitRef::of(mCycA);
    const SiteTraitRef mPhase = SiteTraitRef::of(mMPhase);
    if (!cycA.site || !mPhase.site)
        return;
    // Both limits are inclusive: a value equal to the threshold and a marker of exactly 1 already
    // trigger the write. The stage is only tested here, not advanced.
    if (mThreshold->getFloat() >= cycA.get() && mPhase.get() >= 1.0f)
        SiteTraitRef::of(mTrait).set(mValue->getFloat());
}

} // namespace Vantor
