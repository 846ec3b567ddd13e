/*
 * Decides, one fish at a time, whether it passes or is killed in its site. The shared doRule asks
 * the rule's survival() for s and compares it with one random draw; the density filter replaces
 * that step because its survival() yields a death chance instead. Constructors declare the
 * parameters, and survival() reads them afresh for each fish. The stabilizing rules share one
 * Gaussian curve, to which the juvenile variants feed an emergence time, and the site variants
 * take their numbers from maps keyed by model site. The last rule evaluates a function that has to
 * be bound before it can act.
 */
#include "engine/rules/salmon/salmonsurvivalfilters.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/siteparameter.h"
#include "engine/parameters/sitenumbermapparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"
#include "engine/rules/site/unrangedfloat.h"
#include "engine/rules/salmon/salmonlifecyclerules.h"
#include "engine/rules/functionvalue.h"
#include "toolkit/maths/random.h"

#include <cmath>

namespace Vantor {

namespace {

// Shared by the base survivals and the density filter's maximum, so that they all keep the same
// limits of 0 and 1.
FloatParameter* addChance(ParameterOwnerImp& owner, const char* name)
{
    return owner.addFloatParameter(name, true, 0.0f, 1.0f, 0.0f);
}

// Callers pass true for maps of base survival and false for slopes, exponents, optima and widths,
// which are not probabilities.
SiteNumberMapParameter* addMap(ParameterOwnerImp& owner, const char* name, bool probability)
{
    return owner.addSiteNumberMapParameter(name, probability, 0.0f, 1.0f, false, 0.0f);
}

// A missing site or trait gives kUnset rather than 0, and that value goes into the caller's
// formula like any other number.
float siteValue(SimulationSiteImp* site, Trait* trait)
{
    return site && trait ? site->getQuantTraitValue(trait) : RuleActs::kUnset;
}

} // namespace

// The result of survival() is used as it comes, without clamping to 0..1. A NaN fails the
// comparison below, so it kills the fish just as a survival of 0 does.
bool SurvivalFilterRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    float s = 0.0f;
    // This test comes before the draw, so a fish the rule does not act on uses up no random number
    // and the random sequence stays as it was.
    if (!survival(individual, site, s))
        return true;
    // The comparison is strict: a draw equal to s kills. With s = 0.7 a draw of 0.69 passes and
    // one of 0.7 does not.
    if (s > kelTools::randomFloat())
        return true;
    site->killIndividual(individual);
    return false;
}

float SurvivalFilterRule::traitOrSite(IndividualImp* individual, SimulationSiteImp* site,
                                      SpeciesTraitParameter* trait, SiteTraitParameter* siteTrait)
{
    // The species trait wins whenever it is set; the site trait is then not looked at, even if
    // both are named.
    if (Trait* own = trait->getTrait())
        return individual->getQuantTraitValue(own);
    return siteValue(site, siteTrait->getTrait());
}

// The caller chooses the fallback because a neutral number differs by role, such as 1 for a base
// and 0 for an optimum. A null site is looked up as a null model site with that same fallback.
float SurvivalFilterRule::siteEntry(const SiteNumberMapParameter* map, SimulationSiteImp* site,
                                    float missing)
{
    return map->numberFor(site ? site->getModelSite() : nullptr, missing);
}

#define VANTOR_SURVIVAL_CONSTRUCTOR(Class)                                                         \
    Class::Class(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species)     \
        : SurvivalFilterRule(std::move(name), std::move(nickname), model, species)

// ---- Linear ----

VANTOR_SURVIVAL_CONSTRUCTOR(LinearSurvivalFilterRule)
{
    mBase = addChance(*this, "Base probability of survival");
    mSlope = addUnrangedFloat(*this, "Slope", 0.0f);
    mTrait = addSpeciesTraitParameter("Trait");
    mSiteTrait = addSiteTraitParameter("Site trait");
}

bool LinearSurvivalFilterRule::survival(IndividualImp* individual, SimulationSiteImp* site, float& s)
{
    // With base 0.2, slope 0.1 and x = 5 this gives 0.7; at x = 10 it gives 1.2, which is left
    // above 1.
    s = mBase->getFloat() + mSlope->getFloat() * traitOrSite(individual, site, mTrait, mSiteTrait);
    return true;
}

VANTOR_SURVIVAL_CONSTRUCTOR(SiteLinearSurvivalFilterRule)
{
    mBase = addMap(*this, "Base probability of survival", true);
    mSlope = addMap(*this, "Slope", false);
    mTrait = addSpeciesTraitParameter("Trait");
    mSiteTrait = addSiteTraitParameter("Site trait");
}

bool SiteLinearSurvivalFilterRule::survival(IndividualImp* individual, SimulationSiteImp* site,
                                            float& s)
{
    // The slope also falls back to 1, not 0, so a site without an entry in either map gives 1 + x
    // and the trait still counts there.
    s = siteEntry(mBase, site, 1.0f) +
        siteEntry(mSlope, site, 1.0f) * traitOrSite(individual, site, mTrait, mSiteTrait);
    return true;
}

// ---- Exponential ----

VANTOR_SURVIVAL_CONSTRUCTOR(ExponentialSurvivalFilterRule)
{
    mExponentTrait = addSiteTraitParameter("Exponent trait");
    mExponent = addUnrangedFloat(*this, "Exponent", -0.02f);
    mTrait = addSpeciesTraitParameter("Trait");
}

// Once an exponent trait is named, the number in "Exponent" is ignored, even when there is no site
// to read the trait from; the exponent is then kUnset.
float ExponentialSurvivalFilterRule::exponent(SimulationSiteImp* site) const
{
    Trait* trait = mExponentTrait->getTrait();
    return trait ? siteValue(site, trait) : mExponent->getFloat();
}

bool ExponentialSurvivalFilterRule::survival(IndividualImp* individual, SimulationSiteImp* site,
                                             float& s)
{
    // With k = -0.02 and z = 10 this is exp(-0.2), about 0.82. A negative k lowers survival as z
    // grows, while a positive k with a positive z gives more than 1.
    s = std::exp(exponent(site) * RuleActs::quantValue(individual, mTrait->getTrait()));
    return true;
}

VANTOR_SURVIVAL_CONSTRUCTOR(SiteExponentialSurvivalFilterRule)
{
    mExponent = addMap(*this, "Exponent", false);
    mTrait = addSpeciesTraitParameter("Trait");
}

bool SiteExponentialSurvivalFilterRule::survival(IndividualImp* individual, SimulationSiteImp* site,
                                                 float& s)
{
    // A site without an entry has exponent 0, and exp(0) = 1 makes its survival 1 for any finite
    // trait value.
    s = std::exp(siteEntry(mExponent, site, 0.0f) *
                 RuleActs::quantValue(individual, mTrait->getTrait()));
    return true;
}

VANTOR_SURVIVAL_CONSTRUCTOR(InverseExponentialSurvivalFilterRule)
{
    mExponentTrait = addSiteTraitParameter("Exponent trait");
    mExponent = addUnrangedFloat(*this, "Exponent", -0.02f);
    mBase = addUnrangedFloat(*this, "Base value", -0.02f);
    mTrait = addSpeciesTraitParameter("Trait");
}

bool InverseExponentialSurvivalFilterRule::survival(IndividualImp* individual,
                                                    SimulationSiteImp* site, float& s)
{
    Trait* trait = mExponentTrait->getTrait();
    // The same choice as ExponentialSurvivalFilterRule::exponent(), repeated because this class
    // does not derive from that one; a change to the choice has to be made in both places.
    const float k = trait ? siteValue(site, trait) : mExponent->getFloat();
    // With b = 0.5, k = -0.02 and z = 10 this is 1 - 0.5 * 0.82, about 0.59. Here a negative k
    // raises survival as z grows, provided b is positive.
    s = 1.0f - mBase->getFloat() * std::exp(k * RuleActs::quantValue(individual, mTrait->getTrait()));
    return true;
}

// ---- Quadratic ----

VANTOR_SURVIVAL_CONSTRUCTOR(QuadraticSurvivalFilterRule)
{
    mA = addUnrangedFloat(*this, "A", 1.0f);
    mB = addUnrangedFloat(*this, "B", 1.0f);
    mC = addUnrangedFloat(*this, "C", 1.0f);
    mTrait = addSpeciesTraitParameter("Trait");
    mSiteTrait = addSiteTraitParameter("Site trait");
}

bool QuadraticSurvivalFilterRule::survival(IndividualImp* individual, SimulationSiteImp* site,
                                           float& s)
{
    const float x = traitOrSite(individual, site, mTrait, mSiteTrait);
    // B is subtracted, so a positive B lowers survival for positive x. With A = B = C = 1 and x =
    // 0.5 the result is 1 - 0.5 + 0.25 = 0.75.
    s = mA->getFloat() - mB->getFloat() * x + mC->getFloat() * x * x;
    return true;
}

// ---- Stabilizing ----

StabilizingSelectionFilterRule::StabilizingSelectionFilterRule(kelString name, kelString nickname,
                                                               VisibleModel* model,
                                                               SpeciesImp* species)
    : SurvivalFilterRule(std::move(name), std::move(nickname), model, species)
{
    declareCommon();
    mTrait = addSpeciesTraitParameter("Trait");
}

// Adds no parameters and leaves the pointers null. The derived constructor must call
// declareCommon() and set mTrait itself before survival() can run.
StabilizingSelectionFilterRule::StabilizingSelectionFilterRule(kelString name, kelString nickname,
                                                               VisibleModel* model,
                                                               SpeciesImp* species, Undeclared)
    : SurvivalFilterRule(std::move(name), std::move(nickname), model, species)
{
}

// The order of these calls is the order in which the parameters are declared, so a new one placed
// in between moves those after it in every stabilizing rule.
void StabilizingSelectionFilterRule::declareCommon()
{
    mBase = addChance(*this, "Base probability of survival");
    mOptimum = addUnrangedFloat(*this, "Optimal value", 10.0f);
    mWidth = addUnrangedFloat(*this, "Width of fitness function", 10.0f);
    mModifierTrait = addSiteTraitParameter("Environmental modifier trait");
    mModifierName = addStringParameter("Environmental modifier trait name", false, nullptr, kelString());
}

float StabilizingSelectionFilterRule::gaussian(float base, float value, float optimum, float width)
{
    const float d = value - optimum;
    // Needed for a width of 0: at the optimum the exponent would be 0 / 0, a NaN, and the fish
    // best suited to the site would die instead of getting the base survival.
    if (d == 0.0f)
        return base;
    // With base 0.8, value 12, optimum 10 and width 2 the exponent is -4 / 8 = -0.5, giving about
    // 0.49. The width is squared, so its sign has no effect.
    return base * std::exp(-(d * d) / (2.0f * width * width));
}

// Gives the shift that callers add to the optimum. The trait parameter comes first, then the trait
// name; with neither set the shift is 0 and the optimum stands.
float StabilizingSelectionFilterRule::modifier(SimulationSiteImp* site)
{
    if (Trait* trait = mModifierTrait->getTrait())
        return siteValue(site, trait);
    const kelString name = mModifierName->getString();
    if (name.isEmpty() || !site)
        return 0.0f;
    // The name is resolved against the fish's own model site, since the same name is looked up
    // separately for each site. If the lookup yields no trait the shift is kUnset, not 0.
    return siteValue(site, mNamedModifier.in(site->getModelSite(), name));
}

bool StabilizingSelectionFilterRule::survival(IndividualImp* individual, SimulationSiteImp* site,
                                              float& s)
{
    s = gaussian(mBase->getFloat(), RuleActs::quantValue(individual, mTrait->getTrait()),
                 mOptimum->getFloat() + modifier(site), mWidth->getFloat());
    return true;
}

void SiteStabilizingMaps::declare(ParameterOwnerImp& owner)
{
    base = addMap(owner, "Site base probability of survival", true);
    optimum = addMap(owner, "Site optimal value", false);
    width = addMap(owner, "Site width of fitness function", false);
}

SiteStabilizingSelectionFilterRule::SiteStabilizingSelectionFilterRule(kelString name,
                                                                       kelString nickname,
                                                                       VisibleModel* model,
                                                                       SpeciesImp* species)
    : StabilizingSelectionFilterRule(std::move(name), std::move(nickname), model, species)
{
    // The base constructor has already declared the plain parameters, so the maps come after them.
    // survival() takes base, optimum and width from the maps, and still uses the inherited trait
    // and modifier.
    mMaps.declare(*this);
}

bool SiteStabilizingSelectionFilterRule::survival(IndividualImp* individual, SimulationSiteImp* site,
                                                  float& s)
{
    s = gaussian(siteEntry(mMaps.base, site, 1.0f),
                 RuleActs::quantValue(individual, mTrait->getTrait()),
                 siteEntry(mMaps.optimum, site, 0.0f) + modifier(site),
                 siteEntry(mMaps.width, site, 1.0f));
    return true;
}

// ---- Juvenile ----

StabilizingSelectionJuvenileFilterRule::StabilizingSelectionJuvenileFilterRule(kelString name,
                                                                               kelString nickname,
                                                                               VisibleModel* model,
                                                                               SpeciesImp* species)
    : StabilizingSelectionFilterRule(std::move(name), std::move(nickname), model, species,
                                     Undeclared())
{
    // The common parameters come first and "Trait" only after the development traits, which is why
    // this constructor goes through the Undeclared one instead of the public one.
    declareCommon();
    mDevelopment = addSiteTraitParameter("Development time trait");
    mDevelopmentSpecies = addSpeciesTraitParameter("Development time spec trait");
    mTrait = addSpeciesTraitParameter("Trait");
    mYear = addIntParameter("Timesteps per year", true, 0, 32767, 52);
}

// Needs stepsPerYear of at least 1, because it is the divisor of the remainder; emergenceOf()
// checks that. Only values above a year are reduced: with t = 60, a year of 52, d = 50 and z = 3,
// m is 8 + 50 - 3 = 55 and becomes 3. Zero and negative values are returned as they are, so d = 0
// and z = 20 give -12.
float StabilizingSelectionJuvenileFilterRule::emergence(uint32_t t, int32_t stepsPerYear,
                                                        float development, float z)
{
    const auto y = float(stepsPerYear);
    float m = float(t % uint32_t(stepsPerYear)) + development - z;
    // Subtracting the year while m is above it, without a loop that a huge
    // value could keep going.
    if (std::isfinite(m) && m > y) {
        // Repeated subtraction would stop at y for an exact multiple, where fmod gives 0. With y =
        // 52, m = 104 therefore has to end as 52, which the next step restores.
        m = std::fmod(m, y);
        if (m <= 0.0f)
            m += y;
    }
    return m;
}

// Leaves m untouched when it returns false, and survival() passes that false on, so with a year
// below one step the fish lives without a draw.
bool StabilizingSelectionJuvenileFilterRule::emergenceOf(IndividualImp* individual,
                                                         SimulationSiteImp* site, float& m)
{
    const int32_t year = mYear->getInt();
    if (year < 1)
        return false;
    Trait* development = mDevelopment->getTrait();
    // For the development time the site trait wins and the species trait is the fallback, the
    // reverse of the order in traitOrSite().
    const float d = development ? siteValue(site, development)
                                : RuleActs::quantValue(individual, mDevelopmentSpecies->getTrait());
    m = emergence(SalmonYear(getModel()).now(), year, d,
                  RuleActs::quantValue(individual, mTrait->getTrait()));
    return true;
}

bool StabilizingSelectionJuvenileFilterRule::survival(IndividualImp* individual,
                                                      SimulationSiteImp* site, float& s)
{
    float m = 0.0f;
    if (!emergenceOf(individual, site, m))
        return false;
    // The curve is taken over m, not over the trait itself, so the optimum and its modifier are in
    // time steps within the year. The distance is a plain difference: steps 1 and 52 of a 52-step
    // year lie 51 apart.
    s = gaussian(mBase->getFloat(), m, mOptimum->getFloat() + modifier(site), mWidth->getFloat());
    return true;
}

SiteStabilizingSelectionJuvenileFilterRule::SiteStabilizingSelectionJuvenileFilterRule(
    kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species)
    : StabilizingSelectionJuvenileFilterRule(std::move(name), std::move(nickname), model, species)
{
    mMaps.declare(*this);
}

bool SiteStabilizingSelectionJuvenileFilterRule::survival(IndividualImp* individual,
                                                          SimulationSiteImp* site, float& s)
{
    float m = 0.0f;
    if (!emergenceOf(individual, site, m))
        return false;
    s = gaussian(siteEntry(mMaps.base, site, 1.0f), m,
                 siteEntry(mMaps.optimum, site, 0.0f) + modifier(site),
                 siteEntry(mMaps.width, site, 1.0f));
    return true;
}

// ---- Density Dependent Death Filter ----

VANTOR_SURVIVAL_CONSTRUCTOR(DensityDepDeathFilterRule)
{
    mMaximum = addChance(*this, "Maximum probability of death");
    mTarget = addUnrangedFloat(*this, "Target density", 0.0f);
}

// Density is the count of the fish's species divided by the area of the landscape bounds, and
// counts as 0 when there is no list or no area. With 50 fish on 10 by 10 the density is 0.5; a
// target of 2 and a maximum of 0.8 then give 0.8 * 0.5 / 2 = 0.2.
bool DensityDepDeathFilterRule::survival(IndividualImp* individual, SimulationSiteImp* site,
                                         float& s)
{
    SimulationSite::IndividualList* list = site ? site->getIndividuals(individual->getSpecies()) : nullptr;
    const kelRect bounds = site ? site->getLandscapeBounds() : kelRect();
    const float area = (bounds.max.x - bounds.min.x) * (bounds.max.y - bounds.min.y);
    const float density = list && area > 0.0f ? float(list->size()) / area : 0.0f;
    const float maximum = mMaximum->getFloat();
    // A target of 0 or less is met by any density, so the maximum applies and the division below
    // is reached only with a positive target.
    const float target = mTarget->getFloat();
    // s here is the death chance q.
    s = density >= target ? maximum : maximum * density / target;
    return true;
}

bool DensityDepDeathFilterRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return RuleActs::guarded([&] {
        float q = 0.0f;
        // The returned flag can be ignored because this survival() acts on every fish and sets q
        // each time.
        survival(individual, site, q);
        // The comparison is the mirror of the shared doRule: here a high value kills, so running
        // this rule through the base version would turn the chance round.
        if (q >= kelTools::randomFloat()) {
            site->killIndividual(individual);
            return false;
        }
        return true;
    });
}

// ---- Salmon Survival Filter (bound functions) ----

namespace {

constexpr const char* kSurvivalFunction = "Survival function";
constexpr const char* kSurvivalFunction2 = "Survival function 2";

} // namespace

VANTOR_SURVIVAL_CONSTRUCTOR(SalmonSurvivalFilterRule)
{
    mTrait = addSpeciesTraitParameter("Trait");
    mSiteTrait = addSiteTraitParameter("Site trait");
    mSecondTrait = addSpeciesTraitParameter("Second trait");
    mSite = addSiteParameter("Site");
}

// The use name is checked first, since it also selects the wording of the second message. A null
// function is refused with the same message as one of the wrong type.
kelString SalmonSurvivalFilterRule::refusal(const kelString& useName, kelFunction* function)
{
    const bool first = useName == kelString(kSurvivalFunction);
    if (!first && useName != kelString(kSurvivalFunction2))
        return "Unrecognized name '" + useName + "' for a function in Salmon Survival Filter";
    if (!function || function->getTypeName() != kelString("float"))
        return first ? "Function for Salmon Survival Filter does not return a float - use a "
                       "different function"
                     : "Function2 for Salmon Survival Filter does not return a float - use a "
                       "different function";
    return kelString();
}

// A refused function is dropped silently and the earlier binding stays; bindFunction() is the path
// that reports the reason.
void SalmonSurvivalFilterRule::setFunction(kelString useName, kelFunction* function)
{
    if (!refusal(useName, function).isEmpty())
        return;
    (useName == kelString(kSurvivalFunction) ? mFirst : mSecond).function = function;
    // The name is moved away here, so the choice between mFirst and mSecond has to be made before
    // this call.
    SurvivalFilterRule::setFunction(std::move(useName), function);
}

void SalmonSurvivalFilterRule::bindFunction(kelString useName, kelFunction* function,
                                            kelStringVector& errors)
{
    const kelString reason = refusal(useName, function);
    if (!reason.isEmpty()) {
        errors.push_back(reason);
        return;
    }
    setFunction(std::move(useName), function);
}

bool SalmonSurvivalFilterRule::survival(IndividualImp* individual, SimulationSiteImp* site, float& s)
{
    // The test that "Site" is set keeps a fish whose model site is null from matching an unset
    // parameter, as two null pointers would compare equal.
    const bool inSecondSite =
        mSecond.function && site && mSite->getSite() && site->getModelSite() == mSite->getSite();
    // Held by reference so that the roles found for x and y stay with the binding from one fish to
    // the next.
    Bound& used = inSecondSite ? mSecond : mFirst;
    // There is no fallback to the second function: when only that one is bound, fish outside its
    // site live and nothing is drawn.
    if (!used.function)
        return false;
    used.x.set(used.function, traitOrSite(individual, site, mTrait, mSiteTrait));
    // Without a second trait y is not set at all, so the function is evaluated with whatever its y
    // already holds.
    if (Trait* second = mSecondTrait->getTrait())
        used.y.set(used.function, individual->getQuantTraitValue(second));
    s = evaluateToFloat(used.function);
    return true;
}

} // namespace Vantor
