/*
 * Carries out the steps shared by rules in which an individual produces offspring. checkEnergy and
 * checkAge only read the individual; reproduce makes the clones, passes them through recordBirths,
 * and then resets ages and applies mutation to those still listed. reproduceExpected turns a
 * fractional expectation into a whole count and ends in reproduce. The energy split is a separate
 * step over the finished list, and it takes the parent's energy as a number because the parent may
 * have been killed by then. The position and allele buffers are scratch space, refilled before
 * each use.
 */
#include "engine/rules/behavior/reproductionrule.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/trait.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/allele.h"
#include "engine/population/individualimp.h"
#include "engine/population/locus.h"
#include "engine/population/speciesimp.h"
#include "toolkit/maths/random.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

using RuleActs::isUnset;

ReproductionBehRule::ReproductionBehRule(kelString name, kelString nickname, VisibleModel* model,
                                         SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    // During base construction a virtual call reaches no further than this class, so an override
    // in a derived rule does not run here; the qualified name makes that plain.
    ReproductionBehRule::initParameters();
}

void ReproductionBehRule::initParameters()
{
    mMinAge = addFloatParameter("Minimum age for reproduction", false, 0.0f, 0.0f, 0.0f);
    mMaxAge = addFloatParameter("Maximum age for reproduction", false, 0.0f, 0.0f, 1e37f);
    mMinEnergy = addFloatParameter("Minimum energy for reproduction", false, 0.0f, 0.0f, 0.0f);
    mFraction = addFloatParameter("Fraction parental energy to offspring", false, 0.0f, 0.0f, 0.5f);
    mSpread = addFloatParameter("Variance in offspring energy", true, 0.0f, 1e37f, 0.0f);
    mAgeZero = addBoolParameter("Make offspring have age zero", false);
    mParentDies = addBoolParameter("Parent dies?", false);
    mBirthCount = addSiteTraitParameter("Birth count site trait");
    mMortality = addBoolParameter("Invoke offspring mortality", false);
    mOffspringDeath = addFloatParameter("Probability of offspring death", true, 0.0f, 1.0f, 0.0f);
    mMaturityTrait = addSpeciesTraitParameter("Age at maturity trait");
    mLocus = addStringParameter("Locus", false, nullptr, "");
    mMutation = addFloatParameter("Mutation probability", true, 0.0f, 1.0f, 0.0f);
}

bool ReproductionBehRule::checkEnergy(IndividualImp* individual)
{
    Trait* energy = individual->getSpecies()->getEnergyTrait();
    if (!energy)
        return true;
    const float value = individual->getQuantTraitValue(energy);
    return !isUnset(value) && value >= mMinEnergy->getFloat();
}

bool ReproductionBehRule::checkAge(IndividualImp* individual)
{
    Trait* age = individual->getSpecies()->getAgeTrait();
    if (!age)
        return true;
    const float value = individual->getQuantTraitValue(age);
    if (isUnset(value))
        return false;
    float minimum = mMinAge->getFloat();
    Trait* maturity = mMaturityTrait->getTrait();
    // The individual's own maturity age replaces the parameter's minimum and is not combined with
    // it. An individual whose maturity trait holds no value is refused instead of falling back to
    // the parameter.
    if (maturity && mMaturityTrait->getSpecies() == individual->getSpecies()
        && maturity->getTraitType() == VARIABLE_QUANTITATIVE) {
        minimum = individual->getQuantTraitValue(maturity);
        if (isUnset(minimum))
            return false;
    }
    return minimum <= value && value <= mMaxAge->getFloat();
}

bool ReproductionBehRule::splitTraitValue(float parentValue, const Offspring& offspring,
                                          Trait* trait, SimulationSiteImp*, IndividualImp* parent)
{
    const float f = mFraction->getFloat();
    // A fraction of exactly 0 leaves both sides untouched: the offspring keep the value they
    // already have and the parent pays nothing.
    if (f == 0.0f || isUnset(parentValue))
        return true;
    const float s = mSpread->getFloat();
    float total = f * parentValue;
    // Shifts the total by a random proportion of itself, held between 0 and the parent's value.
    // With a parent value of 20, f 0.5 and g 0.2 the total goes from 10 to 12.
    if (s > 0.0f) {
        const float g = kelTools::randomGaussian(0.0f, s);
        total = std::max(0.0f, std::min(parentValue, total + g * total));
    }
    if (!offspring.empty()) {
        const float share = total / float(offspring.size());
        float previous = 0.0f;
        for (size_t i = 0; i < offspring.size(); ++i) {
            float value = share;
            // Each offspring after the first gives back the deviation of the one before it, so
            // only the last deviation stays in the sum. With a share of 10 and draws of 0.2 and
            // -0.1 the values are 12 and 10 - 2 - 1 = 7.
            if (s > 0.0f) {
                if (i > 0)
                    value = share - share * previous;
                // Two draws can act on one value, so the limit of 0.49 leaves at least 1 - 0.98 =
                // 0.02 of a positive share.
                const float g = std::max(-0.49f, std::min(0.49f, kelTools::randomGaussian(0.0f, s)));
                value = value + share * g;
                previous = g;
            }
            offspring[i]->setQuantTraitValue(trait, value);
        }
    }
    if (f <= 1.0f && parent)
        parent->setQuantTraitValue(trait, parentValue - total);
    return true;
}

bool ReproductionBehRule::reproduce(IndividualImp* parent, SimulationSiteImp* site, int count,
                                    FloatParameter* distance, BoolParameter* copyTraits,
                                    Offspring& out)
{
    count = std::max(0, std::min(count, RuleActs::kMaxCount));
    const float d = distance->getFloat();
    const kelPosition from = parent->getPosition();
    mPositions.clear();
    for (int i = 0; i < count; ++i) {
        const kelPosition at = site->getRandomPositionAtDistance(d, from);
        // A point the edge rule refuses places nobody.
        if (!isUnset(at.x) && !isUnset(at.y))
            mPositions.push_back(at);
    }
    out = site->cloneIndividualAtPositions(parent, int(mPositions.size()), mPositions,
                                           copyTraits->getBool());
    recordBirths(out, site);
    if (Trait* age = parent->getSpecies()->getAgeTrait()) {
        if (mAgeZero->getBool()) {
            for (IndividualImp* child : out)
                child->setQuantTraitValue(age, 0.0f);
        }
    }
    const float pm = mMutation->getFloat();
    if (pm > 0.0f && !out.empty()) {
        if (Locus* locus = locusOf(getSpecies())) {
            for (IndividualImp* child : out)
                mutate(child, locus, pm, site);
        }
    }
    // Comes last because the steps above still read the parent's position and species and clone
    // it.
    if (mParentDies->getBool()) {
        site->killIndividual(parent);
        return false;
    }
    return true;
}

Locus* ReproductionBehRule::locusOf(SpeciesImp* species)
{
    return mLocusFound.in(species, mLocus->getString());
}

char ReproductionBehRule::mutated(char current, float pm, std::vector<char>& alleles)
{
    // One draw serves twice: it decides whether to mutate and, lying below pm when it does, also
    // selects the allele. With pm 0.3, three other alleles and u 0.25 the index is 0.25 / 0.1 =
    // 2.5, cut to 2. Rounding could push it to m, hence the std::min below.
    const float u = kelTools::randomFloat();
    if (!(pm > u))
        return current;
    auto same = std::find(alleles.begin(), alleles.end(), current);
    if (same != alleles.end())
        alleles.erase(same);
    const size_t m = alleles.size();
    if (m == 0)
        return current;
    auto index = size_t(u / (pm / float(m)));
    return alleles[std::min(index, m - 1)];
}

void ReproductionBehRule::mutate(IndividualImp* child, Locus* locus, float pm,
                                 SimulationSiteImp* site)
{
    // Refilled for each child, since mutated takes alleles out of the list.
    mAlleles.clear();
    for (Allele* allele : locus->getAlleles())
        mAlleles.push_back(allele->getAlleleValue());
    child->setAllele1(locus, mutated(child->getAllele1(locus), pm, mAlleles));
    if (child->getSpecies()->getGeneticMultiplicity() > 1)
        child->setAllele2(locus, mutated(child->getAllele2(locus), pm, mAlleles));
    child->initializeTraitValues(child, site);
}

bool ReproductionBehRule::reproduceExpected(IndividualImp* parent, SimulationSiteImp* site,
                                            float expected, FloatParameter* distance,
                                            BoolParameter* copyTraits, Offspring& out,
                                            FloatParameter* timestepFactor)
{
    out.clear();
    float x = expected;
    if (timestepFactor) {
        const float factor = timestepFactor->getFloat();
        // The negated test also catches a factor that is not a number. The list was emptied first,
        // so the caller finds no offspring from an earlier call.
        if (!(factor > 0.0f))
            return true;
        x /= factor;
    }
    // An expectation of 3 with a factor of 2 gives 1.5, so one clone is asked for, or two when the
    // draw falls below 0.5.
    return reproduce(parent, site, RuleActs::drawnCount(x), distance, copyTraits, out);
}

void ReproductionBehRule::recordBirths(Offspring& offspring, SimulationSiteImp* site)
{
    // Births are added before mortality is applied, so the count includes offspring killed below.
    Trait* counter = mBirthCount->getTrait();
    ModelSite* countSite = mBirthCount->getSite();
    if (counter && countSite && counter->getTraitType() == VARIABLE_QUANTITATIVE) {
        if (SimulationSiteImp* running = mBirthSite.of(countSite))
            running->addToQuantTraitValue(counter, float(offspring.size()));
    }
    if (!mMortality->getBool())
        return;
    const float p = mOffspringDeath->getFloat();
    // Survivors are moved forward in place and keep their order; the write position cannot pass
    // the read position, so no unread entry is overwritten.
    auto kept = offspring.begin();
    for (IndividualImp* child : offspring) {
        if (p > kelTools::randomFloat())
            site->killIndividual(child);
        else
            *kept++ = child;
    }
    offspring.erase(kept, offspring.end());
}

float ReproductionBehRule::energyOf(IndividualImp* individual) const
{
    Trait* energy = individual->getSpecies()->getEnergyTrait();
    return energy ? individual->getQuantTraitValue(energy) : 0.0f;
}

void ReproductionBehRule::splitEnergy(float energy, const Offspring& offspring,
                                      IndividualImp* parent, SimulationSiteImp* site)
{
    // A dead parent is passed as null: the offspring still receive their shares, but nothing is
    // written to the parent.
    if (Trait* trait = parent->getSpecies()->getEnergyTrait())
        splitTraitValue(energy, offspring, trait, site, parent->isAlive() ? parent : nullptr);
}

} // namespace Vantor
