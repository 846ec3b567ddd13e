/*
 * Moves nutrients and carbon between an individual and the site it lives in. The rules look up
 * their amounts through NamedAmount, which turns a name parameter into a trait on either side, and
 * two of them share SunlightGrowth for the carbon gained from light. Each doRule finishes its
 * reads before its first write, so a failed read leaves both sides as they were. The site side is
 * scaled by the volume, which is read from the parameter's own site and not from the current one.
 */
#include "engine/rules/behavior/plantrules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {

StringParameter* addName(ParameterOwnerImp& owner, const kelString& name, const char* value)
{
    return owner.addStringParameter(name, false, nullptr, value);
}

// Turns a zero-based index into the one-based number shown in parameter names: index 0 with
// "Nutrient " and " ratio" gives "Nutrient 1 ratio". The loops below rely on this to keep array
// slot and name in step.
kelString numbered(const char* before, int i, const char* after)
{
    kelString text(before);
    text += kelString::fromInt(i + 1);
    text += after;
    return text;
}

// The current site's value of a site-trait parameter's trait.
bool readHere(SimulationSiteImp* site, SiteTraitParameter* parameter, float& value)
{
    // Only the parameter's trait is used; a site chosen in the parameter is not consulted.
    // siteVolumePlantrules does the opposite and follows the parameter's site.
    return readQuant(site, parameter->getTrait(), value);
}

} // namespace

// Tells whether an optional nutrient takes part. It accepts an unset mName, but the lookups below
// dereference it, so setName has to come before them.
bool NamedAmount::present() const { return mName && !mName->getString().isEmpty(); }

Trait* NamedAmount::individualTrait(IndividualImp* individual)
{
    // The name is read from the parameter at each call, so no copy of the text has to be kept up
    // to date here.
    return mOnIndividual.in(individual->getTraitOwner(), mName->getString());
}

Trait* NamedAmount::siteTrait(SimulationSiteImp* site)
{
    return mOnSite.in(site->getTraitOwner(), mName->getString());
}

bool NamedAmount::readIndividual(IndividualImp* individual, float& value)
{
    return readQuant(individual, individualTrait(individual), value);
}

bool NamedAmount::readSite(SimulationSiteImp* site, float& value)
{
    return readQuant(site, siteTrait(site), value);
}

bool siteVolumePlantrules(SiteTraitParameter* parameter, float& volume)
{
    // Set first so that a caller with no volume parameter divides by 1. False is kept for a volume
    // that was asked for but cannot be read, and callers then change nothing.
    volume = 1.0f;
    if (!parameter->getSite() || !parameter->getTrait())
        return true;
    const SiteTraitRef ref = SiteTraitRef::of(parameter);
    return ref.valid() && readQuant(ref.site, ref.trait, volume);
}

bool SunlightGrowth::growth(IndividualImp* individual, SimulationSiteImp* site, float& g) const
{
    float light = 0.0f, k = 0.0f;
    if (!readHere(site, sunlight, light) || !readHere(site, attenuation, k))
        return false;
    // Truncation puts all positions within one unit of y at the same depth. With the surface at 10
    // and y at 3.7 the depth is 10 - 3 = 7. Light 100, rate 0.02 and k 0.1 then give 2 × e^(-0.7),
    // about 0.99, and a maximum of 0.5 would cut that to 0.5.
    const float depth = surface->getFloat() - std::trunc(individual->getPosition().y);
    g = std::min(maximum->getFloat(), rate->getFloat() * light * std::exp(-depth * k));
    return true;
}

NutrientUptakeBehaviorRule::NutrientUptakeBehaviorRule(kelString name, kelString nickname,
                                                       VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mNutrientName = addName(*this, "Nutrient name", "");
    mUptake = addSiteTraitParameter("Nutrient uptake trait");
    mVolume = addSiteTraitParameter("Site volume trait");
    // The amount holds on to the parameter, so this has to follow its creation above.
    mNutrient.setName(mNutrientName);
}

bool NutrientUptakeBehaviorRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    float a = 0.0f, s = 0.0f, u = 0.0f, volume = 1.0f;
    // The chained conditions make the exchange all or nothing: if one value is missing, neither
    // side is written.
    if (mNutrient.readIndividual(individual, a) && mNutrient.readSite(site, s)
        && readHere(site, mUptake, u) && siteVolumePlantrules(mVolume, volume)) {
        // The individual changes by the amount itself and the site by the amount over the volume.
        // With 2 held, 10 on the site, an uptake of 1 and a volume of 4, the results are 3 and
        // 9.75.
        individual->setQuantTraitValue(mNutrient.individualTrait(individual), a + u);
        site->setQuantTraitValue(mNutrient.siteTrait(site), s - u / volume);
    }
    return true;
}

GrowWithSunlightBehaviorRule::GrowWithSunlightBehaviorRule(kelString name, kelString nickname,
                                                           VisibleModel* model,
                                                           SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mCarbonName = addName(*this, "Carbon name", "Carbon");
    mGrowth.sunlight = addSiteTraitParameter("Sunlight trait");
    mGrowth.attenuation = addSiteTraitParameter("Attenuation coeff trait");
    mGrowth.surface = addPlainFloat(*this, "Water surface position", 0.0f);
    mGrowth.rate = addPlainFloat(*this, "Carbon growth rate", 0.0f);
    mGrowth.maximum = addPlainFloat(*this, "Max Carbon growth rate", 0.0f);
    mCarbon.setName(mCarbonName);
}

bool GrowWithSunlightBehaviorRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    float carbon = 0.0f, g = 0.0f;
    // The carbon gained is not taken from the site; only the individual is written.
    if (mCarbon.readIndividual(individual, carbon) && mGrowth.growth(individual, site, g))
        individual->setQuantTraitValue(mCarbon.individualTrait(individual), carbon + g);
    return true;
}

EnforceStoichiometryBehaviorRule::EnforceStoichiometryBehaviorRule(kelString name,
                                                                   kelString nickname,
                                                                   VisibleModel* model,
                                                                   SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mReferenceName = addName(*this, "Reference nutrient name", "Carbon");
    for (int i = 0; i < 3; ++i)
        mNames[i] = addName(*this, numbered("Nutrient ", i, " name"), "");
    mReferenceLuxury = addPlainFloat(*this, "Reference nutrient luxury proportion", 0.0f);
    for (int i = 0; i < 3; ++i)
        mLuxury[i] = addFloatParameter(numbered("Nutrient ", i, " luxury proportion"), false,
                                       0.0f, 0.0f, 0.0f);
    mVolume = addSiteTraitParameter("Site volume trait");
    for (int i = 0; i < 3; ++i)
        mRatio[i] = addFloatParameter(numbered("Nutrient ", i, " ratio"), false, 0.0f, 0.0f, 0.0f);
    mMaxFixation = addPlainFloat(*this, "Max fixation rate", 0.0f);
    mFixationCost = addPlainFloat(*this, "Fixation cost", 0.0f);
    mReference.setName(mReferenceName);
    for (int i = 0; i < 3; ++i)
        mNutrients[i].setName(mNames[i]);
}

bool EnforceStoichiometryBehaviorRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    float r = 0.0f, volume = 1.0f;
    float n[3] = {0.0f, 0.0f, 0.0f}, ratio[3], luxury[3];
    bool present[3];
    if (!mReference.readIndividual(individual, r) || !siteVolumePlantrules(mVolume, volume))
        return true;
    // Reading the site value here is only a test that it exists. The writes at the end add
    // differences, so onSite itself is not used, and the same goes for siteReference below.
    for (int i = 0; i < 3; ++i) {
        present[i] = mNutrients[i].present();
        ratio[i] = mRatio[i]->getFloat();
        luxury[i] = mLuxury[i]->getFloat();
        float onSite = 0.0f;
        if (present[i]
            && (!mNutrients[i].readIndividual(individual, n[i])
                || !mNutrients[i].readSite(site, onSite)))
            return true;
    }
    float siteReference = 0.0f;
    if (!mReference.readSite(site, siteReference))
        return true;

    // Cut the reference to what the nutrients support.
    float dR = 0.0f, dN[3] = {0.0f, 0.0f, 0.0f}, fixed = 0.0f;
    // True only when the last cut came from nutrient 1, since a later nutrient that cuts further
    // sets it back to false. Fixing more of nutrient 1 helps only while it is the tightest limit.
    bool limitedByFirst = false;
    // dR gathers the change and r the reduced reference, so r - dR stays equal to the starting
    // value. With r = 100, nutrients 8 and 30 and ratios 10 and 5, the first cut gives r = 80 and
    // dR = -20, and the second nutrient then allows 80 and cuts nothing.
    for (int i = 0; i < 3; ++i) {
        if (present[i] && r / n[i] > ratio[i]) {
            const float cap = ratio[i] * n[i];
            dR -= r - cap;
            r = cap;
            limitedByFirst = i == 0;
        }
    }
    // Fix nutrient 1 with the surplus reference.
    const float maxFixation = mMaxFixation->getFloat();
    if (maxFixation > 0.0f && limitedByFirst) {
        float surplus = -dR;
        // The regained reference may not outgrow what the other nutrients support. If nutrient 2
        // were 18 at ratio 5, (20 + 80) / 5 = 20 would exceed it, and the surplus would shrink to
        // 90 - 80 = 10.
        for (int i = 1; i < 3; ++i) {
            if (present[i] && (surplus + r) / ratio[i] > n[i])
                surplus = ratio[i] * n[i] - r;
        }
        // A fixed unit uses up its ratio in reference plus the cost. Continuing with a surplus of
        // 20, a cost of 10 and a maximum rate of 0.1, v is the smaller of 0.8 and 20 / 20, so 0.8.
        // Then dR = -12, r = 88 and nutrient 1 is 8.8, still at ratio 10. The cost is not added
        // back and stays within dR.
        const float v =
            std::min(maxFixation * n[0], surplus / (mFixationCost->getFloat() + ratio[0]));
        dR += v * ratio[0];
        fixed = v;
        r += v * ratio[0];
        n[0] += v;
    }
    // Release what exceeds each nutrient's allowance.
    for (int i = 0; i < 3; ++i) {
        // After fixation nutrient 1 was the limiting one and has just been matched to r, so it has
        // nothing to release.
        if (!present[i] || (i == 0 && fixed != 0.0f))
            continue;
        // The luxury proportion is a margin over the strict need. With r = 88, ratio 5 and luxury
        // 0.2 the allowance is 17.6 × 1.2 = 21.12, so a holding of 30 releases 8.88.
        const float allowance = (r / ratio[i]) * (luxury[i] + 1.0f);
        if (n[i] > allowance)
            dN[i] = allowance - n[i];
    }
    // Keep up to a share of the reference above what the nutrients support.
    const float referenceLuxury = mReferenceLuxury->getFloat();
    // This follows the nutrient releases because their allowances must rest on r without the
    // luxury share. A share of 0.1 turns dR = -12 into -3.2; the stop at zero means luxury can
    // reduce a loss but not create a gain.
    if (referenceLuxury > 0.0f && dR < 0.0f) {
        dR += referenceLuxury * r;
        if (dR > 0.0f)
            dR = 0.0f;
    }
    for (int i = 0; i < 3; ++i) {
        if (!present[i])
            continue;
        // The fixed amount is added to the individual alone. The site receives just what was
        // released, so fixation does not draw down its stock.
        individual->addToQuantTraitValue(mNutrients[i].individualTrait(individual),
                                         i == 0 ? dN[i] + fixed : dN[i]);
        site->addToQuantTraitValue(mNutrients[i].siteTrait(site), -dN[i] / volume);
    }
    individual->addToQuantTraitValue(mReference.individualTrait(individual), dR);
    site->addToQuantTraitValue(mReference.siteTrait(site), -dR / volume);
    return true;
}

MultiNutrientUptakeBehaviorRule::MultiNutrientUptakeBehaviorRule(kelString name,
                                                                 kelString nickname,
                                                                 VisibleModel* model,
                                                                 SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mCarbonName = addName(*this, "Carbon name", "Carbon");
    for (int i = 0; i < 3; ++i)
        mNames[i] = addName(*this, numbered("Nutrient ", i, " name"), "");
    for (int i = 0; i < 3; ++i) {
        mUptake[i] = addSiteTraitParameter(numbered("Nutrient ", i, " uptake trait"));
        mLuxury[i] = addFloatParameter(numbered("Nutrient ", i, " luxury proportion"), false,
                                       0.0f, 0.0f, 0.0f);
    }
    mGrowth.sunlight = addSiteTraitParameter("Sunlight trait");
    mGrowth.attenuation = addSiteTraitParameter("Attenuation coeff trait");
    mGrowth.surface = addPlainFloat(*this, "Water surface position", 0.0f);
    mGrowth.rate = addPlainFloat(*this, "Carbon growth rate", 0.0f);
    mCarbonLuxury = addPlainFloat(*this, "Carbon luxury proportion", 0.0f);
    mGrowth.maximum = addPlainFloat(*this, "Max Carbon growth rate", 0.0f);
    mVolume = addSiteTraitParameter("Site volume trait");
    for (int i = 0; i < 3; ++i)
        mRatio[i] = addFloatParameter(numbered("Nutrient ", i, " ratio"), false, 0.0f, 0.0f, 0.0f);
    // NamedAmount needs its name parameter before the first doRule, so the links are made once all
    // of them exist.
    mCarbon.setName(mCarbonName);
    for (int i = 0; i < 3; ++i)
        mNutrients[i].setName(mNames[i]);
}

bool MultiNutrientUptakeBehaviorRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    float carbon = 0.0f, g = 0.0f, volume = 1.0f;
    float n[3] = {0.0f, 0.0f, 0.0f}, onSite[3] = {0.0f, 0.0f, 0.0f}, uptake[3] = {0.0f, 0.0f, 0.0f};
    bool present[3];
    if (!mCarbon.readIndividual(individual, carbon) || !siteVolumePlantrules(mVolume, volume)
        || !mGrowth.growth(individual, site, g))
        return true;
    for (int i = 0; i < 3; ++i) {
        present[i] = mNutrients[i].present();
        if (present[i]
            && (!mNutrients[i].readIndividual(individual, n[i])
                || !mNutrients[i].readSite(site, onSite[i]) || !readHere(site, mUptake[i], uptake[i])))
            return true;
    }
    // u starts as the carbon after growth and falls to what the scarcest nutrient supports once
    // its uptake is counted. Carbon 90 with growth 10 gives 100; nutrient 1 at 7 + 1 = 8 with
    // ratio 10 lowers it to 80.
    float u = carbon + g;
    float v[3], amount[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = n[i] + uptake[i];
        if (present[i] && u / mRatio[i]->getFloat() > v[i])
            u = v[i] * mRatio[i]->getFloat();
    }
    // A separate loop, because the allowances need the final u. With u = 80, nutrient 2 at 25 + 5
    // = 30, ratio 5 and luxury 0.25, the allowance is 16 × 1.25 = 20, so 20 is kept and not only
    // the uptake but also 5 of the old stock is given up.
    for (int i = 0; i < 3; ++i) {
        const float allowance = (u / mRatio[i]->getFloat()) * (mLuxury[i]->getFloat() + 1.0f);
        amount[i] = present[i] && v[i] > allowance ? allowance : v[i];
    }
    // Carbon may exceed u by its own luxury share but not the amount actually grown: a proportion
    // of 0.1 gives the smaller of 100 and 88.
    const float newCarbon = std::min(carbon + g, (mCarbonLuxury->getFloat() + 1.0f) * u);
    for (int i = 0; i < 3; ++i) {
        if (!present[i])
            continue;
        individual->setQuantTraitValue(mNutrients[i].individualTrait(individual), amount[i]);
        // One difference covers both directions. In the example 20 - 25 = -5, so the site gains 5
        // / volume; a net uptake lowers it instead. The values read at the start are reused, so
        // nothing in between may alter the site's amount.
        site->setQuantTraitValue(mNutrients[i].siteTrait(site),
                                 onSite[i] - (amount[i] - n[i]) / volume);
    }
    individual->setQuantTraitValue(mCarbon.individualTrait(individual), newCarbon);
    return true;
}

} // namespace Vantor
