/*
 * Lets an individual find a partner, produces offspring from the pair and optionally removes the
 * parent afterwards. SimpleSexBehRule holds the shared steps: findMate asks the mate getter,
 * inRange tests the distance, positionsAround fills mPositions and cross turns those positions
 * into mOffspring. The rules derived from it rearrange these steps and add a trait-based
 * acceptance chance, or maturity, crowding and predator conditions. FuseGametesKuruRule stands
 * apart and joins two individuals into one zygote of a different species. mPositions and
 * mOffspring are reused between calls, so the positions must be set before cross, and cross must
 * run before the energy is split.
 */
#include "engine/rules/behavior/sexrules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/popsizestat.h"
#include "engine/parameters/speciestraitsummarystat.h"
#include "engine/parameters/speciesvectorparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/core/modelsite.h"
#include "engine/population/locus.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/population/quanttraitimp.h"
#include "toolkit/maths/random.h"

#include <cmath>
#include "engine/population/individualgetter.h"
#include "engine/population/individualimp.h"
#include "engine/population/positiongetter.h"
#include "engine/population/speciesimp.h"

namespace Vantor {

using RuleActs::guarded;

// mFrom is created with one element because findMate writes index 0 without growing the vector. A
// derived rule's constructor runs after this one, so the shared parameters are declared before its
// own.
SimpleSexBehRule::SimpleSexBehRule(kelString name, kelString nickname, VisibleModel* model,
                                   SpeciesImp* species)
    : ReproductionBehRule(std::move(name), std::move(nickname), model, species), mFrom(1)
{
    SimpleSexBehRule::initParameters();
}

void SimpleSexBehRule::initParameters()
{
    mMateDistance = addFloatParameter("Maximum mate distance", false, 0.0f, 0.0f, 1.0f);
    mNumber = addFloatParameter("Number of offspring", true, 0.0f, float(RuleActs::kMaxCount), 0.0f);
    mDistance = addFloatParameter("Offspring distance", false, 0.0f, 0.0f, 1.0f);
}

// The info type is tested before the static_cast, which itself checks nothing. A null getter, a
// wrong type or an unknown use name adds an error and leaves the getters bound so far as they
// were.
void SimpleSexBehRule::setInfoGetter(kelString useName, InfoGetter* getter,
                                     kelStringVector& errors)
{
    if (useName == kelString("Mate getter")) {
        if (getter && getter->getInfoType() == kIndividualInfo)
            mMateGetter = static_cast<IndividualGetter*>(getter);
        else
            errors.push_back("Incorrect Mate getter type for Simple Sex behavior rule");
    } else if (useName == kelString("Location getter")) {
        if (getter && getter->getInfoType() == kPositionInfo)
            mLocationGetter = static_cast<PositionGetter*>(getter);
        else
            errors.push_back("Incorrect position getter type for Simple Sex behavior rule");
    } else {
        errors.push_back("Incorrect info getter use name for Simple Sex behavior rule");
    }
}

std::vector<RuleBaseOld::GetterBinding> SimpleSexBehRule::getInfoGetterUseNames()
{
    return {GetterBinding("Mate getter", mMateGetter),
            GetterBinding("Location getter", mLocationGetter)};
}

// Answers null without a mate getter and also when the getter yields an individual that is no
// longer alive. A non-null result therefore proves that mMateGetter is set, which doRule relies on
// when it resets the getter.
IndividualImp* SimpleSexBehRule::findMate(IndividualImp* individual, SimulationSiteImp* site)
{
    if (!mMateGetter)
        return nullptr;
    mFrom[0] = individual->getPosition();
    auto* mate =
        static_cast<IndividualImp*>(mMateGetter->getIndividual(site, mFrom, individual));
    return mate && mate->isAlive() ? mate : nullptr;
}

bool SimpleSexBehRule::inRange(IndividualImp* individual, IndividualImp* mate) const
{
    return RuleActs::withinDistance(individual->getPosition(), mate->getPosition(),
                                    mMateDistance->getFloat());
}

// The distance is tested after the getter has made its choice: a mate out of range ends the
// attempt, and no second candidate is asked for.
IndividualImp* SimpleSexBehRule::mateInRange(IndividualImp* individual, SimulationSiteImp* site)
{
    IndividualImp* mate = findMate(individual, site);
    return mate && inRange(individual, mate) ? mate : nullptr;
}

int SimpleSexBehRule::offspringCount()
{
    return RuleActs::drawnCount(mNumber->getFloat());
}

// Replaces mPositions with at most count points at the offspring distance from the individual.
// Each point gets one try, so the list can end up shorter than count.
void SimpleSexBehRule::positionsAround(IndividualImp* individual, SimulationSiteImp* site,
                                       int count)
{
    mPositions.clear();
    const float d = mDistance->getFloat();
    const kelPosition from = individual->getPosition();
    for (int i = 0; i < count; ++i) {
        const kelPosition at = site->getRandomPositionAtDistance(d, from);
        // A point with an unset coordinate is dropped and not tried again. If 5 are asked for and
        // 2 come back unset, 3 offspring are made.
        if (!RuleActs::isUnset(at.x) && !RuleActs::isUnset(at.y))
            mPositions.push_back(at);
    }
}

// The number of offspring is the number of positions collected, not the number first asked for, so
// count and list cannot disagree. mOffspring is overwritten here and holds the latest brood until
// the next cross.
void SimpleSexBehRule::cross(IndividualImp* individual, IndividualImp* mate,
                             SimulationSiteImp* site)
{
    mOffspring = site->crossIndividualsAtPositions(individual, mate, int(mPositions.size()),
                                                   mPositions);
    recordBirths(mOffspring, site);
}

// Works on the mOffspring left by the latest cross, so it must follow that call. A species without
// an energy trait is passed over.
void SimpleSexBehRule::splitEnergyWithOffspring(IndividualImp* individual, SimulationSiteImp* site)
{
    if (Trait* energy = individual->getSpecies()->getEnergyTrait())
        splitTraitValue(individual->getQuantTraitValue(energy), mOffspring, energy, site,
                        individual);
}

// The mate is looked for first, and then both partners must pass the age and energy tests. A
// failed condition answers true, which leaves the individual to its further rules.
bool SimpleSexBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return guarded([&] {
        IndividualImp* mate = mateInRange(individual, site);
        if (!mate)
            return true;
        if (!checkAge(individual) || !checkAge(mate) || !checkEnergy(individual)
            || !checkEnergy(mate))
            return true;
        const int n = offspringCount();
        if (mLocationGetter) {
            mPositions.clear();
            // The location getter may find nothing, so up to ten tries per offspring are allowed:
            // for n = 3 the loop ends at 3 positions or after 30 tries, whichever comes first. The
            // limit keeps a crowded or unsuitable site from looping forever; a shortfall gives
            // fewer offspring.
            for (int attempt = 0; attempt < 10 * n && int(mPositions.size()) < n; ++attempt) {
                const std::vector<kelPosition>& found =
                    mLocationGetter->findPositions(site, individual->getPosition());
                if (!found.empty())
                    mPositions.push_back(found.front());
            }
        } else {
            positionsAround(individual, site, n);
        }
        cross(individual, mate, site);
        splitEnergyWithOffspring(individual, site);
        // Both partners are removed here, whereas the derived rules remove the focal individual
        // alone. The getter is reset after the mate is gone, and false is returned because the
        // individual was just killed and has no further rules to run.
        if (mParentDies->getBool()) {
            site->killIndividual(individual);
            site->deleteIndividual(mate);
            mMateGetter->resetGetter();
            return false;
        }
        return true;
    });
}

// ---- Probabilistic Sex By Trait 1 ----

ProbSexByTrait1::ProbSexByTrait1(kelString name, kelString nickname, VisibleModel* model,
                                 SpeciesImp* species)
    : SimpleSexBehRule(std::move(name), std::move(nickname), model, species),
      mMaximum(std::make_unique<SpeciesTraitSummaryStat>("MAX_TRAIT", model)),
      mMinimum(std::make_unique<SpeciesTraitSummaryStat>("MIN_TRAIT", model))
{
    ProbSexByTrait1::initParameters();
}

// Defined here, where the included header makes SpeciesTraitSummaryStat a complete type, as the
// unique_ptr members need in order to delete it.
ProbSexByTrait1::~ProbSexByTrait1() = default;

void ProbSexByTrait1::initParameters()
{
    mTrait = addSpeciesTraitParameter("Trait for selective sex");
    mSelectivity = addFloatParameter("Mate selectivity", false, 0.0f, 0.0f, 0.0f);
}

// Points the statistic at the site, species and trait and reads its single value. The site is set
// on each call, the species and trait only when one of them differs. mPacket is shared by both
// statistics, so it is cleared first and the value is copied out before the next call.
float ProbSexByTrait1::summary(SpeciesTraitSummaryStat& stat, ModelSite* site, Species* species,
                               Trait* trait)
{
    stat.setSite(site);
    if (stat.getSpecies() != species || stat.getTrait() != trait) {
        stat.setSpecies(species);
        stat.setTrait(trait);
    }
    mPacket.clear();
    stat.getCurrentDataValues(mPacket);
    return mPacket.getFloat(kelDataPacket::kDefaultKey);
}

// The individual's own energy and age are tested before the mate search, so an unfit one costs no
// search. The mate has to pass the age test and then the acceptance draw based on its trait value.
bool ProbSexByTrait1::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return guarded([&] {
        if (!checkEnergy(individual) || !checkAge(individual))
            return true;
        IndividualImp* mate = mateInRange(individual, site);
        if (!mate || !checkAge(mate))
            return true;
        Trait* trait = mTrait->getTrait();
        if (!trait || trait->getTraitType() != VARIABLE_QUANTITATIVE)
            return true;
        ModelSite* here = site->getModelSite();
        SpeciesImp* species = individual->getSpecies();
        const float hi = summary(*mMaximum, here, species, trait);
        const float lo = summary(*mMinimum, here, species, trait);
        const float y = mate->getQuantTraitValue(trait);
        if (RuleActs::isUnset(y))
            return true;
        // Places the mate's value between the lowest and highest value of the species in this
        // site. With lo = 2, hi = 10 and y = 6, x is 0.5, and a selectivity of 2 gives p = 0.25. A
        // selectivity of 0 gives p = 1 for any x. When all values are equal, x is 1 and the mate
        // is accepted, which also avoids dividing by zero.
        const float x = hi != lo ? (y - lo) / (hi - lo) : 1.0f;
        const float p = std::pow(x, mSelectivity->getFloat());
        // Written as a negated comparison so that a p that is not a number is refused; p < random
        // would let it through.
        if (!(p >= kelTools::randomFloat()))
            return true;
        positionsAround(individual, site, offspringCount());
        cross(individual, mate, site);
        splitEnergyWithOffspring(individual, site);
        if (mParentDies->getBool()) {
            site->killIndividual(individual);
            return false;
        }
        return true;
    });
}

// ---- Probabilistic Sex By Trait 2 ----

ProbSexByTrait2::ProbSexByTrait2(kelString name, kelString nickname, VisibleModel* model,
                                 SpeciesImp* species)
    : SimpleSexBehRule(std::move(name), std::move(nickname), model, species)
{
    ProbSexByTrait2::initParameters();
}

void ProbSexByTrait2::initParameters()
{
    mTrait = addSpeciesTraitParameter("Trait for selective sex");
    mSelectivity = addFloatParameter("Mate selectivity", false, 0.0f, 0.0f, 0.0f);
    mPeriod = addIntParameter("Reproduction period", false, 0, 0, 1);
    mLastTrait = addSpeciesTraitParameter("Trait for last reproduction");
}

// Scales the mate's value by the trait's own effective limits, not by the values present in the
// site. It makes no age or energy test and leaves the parent's energy unsplit.
bool ProbSexByTrait2::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return guarded([&] {
        Trait* trait = mTrait->getTrait();
        // The cast to QuantTraitImp below depends on this type test, so it has to stay ahead of
        // it.
        if (!trait || trait->getTraitType() != VARIABLE_QUANTITATIVE)
            return true;
        IndividualImp* mate = mateInRange(individual, site);
        if (!mate)
            return true;
        auto* quant = static_cast<QuantTraitImp*>(trait);
        const float lo = quant->getEffectiveMinValue();
        const float hi = quant->getEffectiveMaxValue();
        const float y = mate->getQuantTraitValue(trait);
        if (RuleActs::isUnset(y))
            return true;
        // With limits 0 and 20 and y = 5, x is 0.25, and a selectivity of 0.5 gives p = 0.5. Equal
        // limits give x = 0 here, the opposite of the first rule: with a positive selectivity p is
        // then 0, and the mate passes only on a draw of exactly 0.
        const float x = hi != lo ? (y - lo) / (hi - lo) : 0.0f;
        const float p = std::pow(x, mSelectivity->getFloat());
        if (!(p >= kelTools::randomFloat()))
            return true;
        // The offspring are placed at random positions of the site, unrelated to where the parent
        // stands, so the offspring distance has no effect in this rule.
        mPositions.clear();
        site->getRandomPositions(mPositions, offspringCount());
        cross(individual, mate, site);
        if (mParentDies->getBool()) {
            site->killIndividual(individual);
            return false;
        }
        return true;
    });
}

// ---- Snail Sex ----

SnailSex::SnailSex(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species)
    : SimpleSexBehRule(std::move(name), std::move(nickname), model, species),
      mPopulation(std::make_unique<PopSizeStat>(model)),
      mPredatorCount(std::make_unique<PopSizeStat>(model))
{
    SnailSex::initParameters();
}

SnailSex::~SnailSex() = default;

void SnailSex::initParameters()
{
    mThreshold = addIntParameter("Threshold population size", false, 0, 0, 0);
    mMaturity = addSpeciesTraitParameter("Trait for age of maturity");
    mCoefficient = addFloatParameter("Maturity coefficient", false, 0.0f, 0.0f, 0.0f);
    mPeriod = addIntParameter("Reproduction period", true, 1, RuleActs::kMaxCount, 1);
    mLastTrait = addSpeciesTraitParameter("Trait for last reproduction");
    mPredators = addSpeciesVectorParameter("Predator species");
    mIncrement = addSpeciesTraitParameter("Increment trait");
    mLifeStage = addSpeciesTraitParameter("Life stage trait");
    mMatureState = addStringParameter("Mature stage trait state", false, nullptr, "");
}

// Takes the current count of one species in one site. The packet is cleared first so that no
// earlier count can be read back under the default key.
int32_t SnailSex::count(PopSizeStat& stat, ModelSite* site, Species* species)
{
    stat.setSite(site);
    stat.setSpecies(species);
    mPacket.clear();
    stat.getCurrentDataValues(mPacket);
    return mPacket.getInt(kelDataPacket::kDefaultKey);
}

// Besides testing the age, this moves a passing individual to the mature life stage, so it is not
// a pure query. The stage is set even if a later condition stops the reproduction. A species
// without an age trait passes at once and keeps its stage.
bool SnailSex::checkAge(IndividualImp* individual)
{
    Trait* age = individual->getSpecies()->getAgeTrait();
    if (!age)
        return true;
    const float value = individual->getQuantTraitValue(age);
    const float minimum = mMinAge->getFloat();
    if (RuleActs::isUnset(value) || minimum > value)
        return false;
    // Without a value of the maturity trait it reads as the missing value,
    // which only a coefficient of 0 (or below) lets pass.
    const float maturity = RuleActs::quantValue(individual, mMaturity->getTrait());
    // The required age is the minimum plus the scaled maturity trait: a minimum of 5, a maturity
    // of 10 and a coefficient of 0.5 require an age of 10. An age exactly equal to it passes.
    if (maturity * mCoefficient->getFloat() + minimum > value)
        return false;
    if (Trait* stage = mLifeStage->getTrait())
        individual->setDiscreteStateIndex(stage, mMature.indexFor(stage, mMatureState->getString()));
    return true;
}

// Answers whether enough time steps have passed since the last reproduction. An individual without
// a recorded value is refused, so it needs a starting value or must first be chosen as a mate,
// which also records the time.
bool SnailSex::periodOver(IndividualImp* individual, SimulationSiteImp* site)
{
    const float last = RuleActs::quantValue(individual, mLastTrait->getTrait());
    if (RuleActs::isUnset(last))
        return false;
    // Rounded half up for a positive value, only truncated for a negative
    // one; worked in double so that no value overflows an integer.
    double r = std::trunc(double(last));
    // A last value of 12.5 becomes 13, so at time step 20 a period of 7 is over and one of 8 is
    // not. A last value of -2.7 becomes -2.
    if (last >= 0.0f && double(last) - r >= 0.5)
        r += 1.0;
    return double(site->getTimestep()) - r >= double(mPeriod->getInt());
}

// Stops at the first listed species with an individual in the site; an empty list means no
// predator.
bool SnailSex::predatorPresent(ModelSite* site)
{
    for (Species* predator : mPredators->getSpeciesList()) {
        if (count(*mPredatorCount, site, predator) > 0)
            return true;
    }
    return false;
}

// The order matters because checkAge changes the life stage: the individual is matured before
// crowding and period are looked at, and the mate before its distance is tested. The parent's
// energy is not shared with the offspring.
bool SnailSex::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    if (!checkEnergy(individual) || !checkAge(individual))
        return true;
    ModelSite* here = site->getModelSite();
    // Reproduction needs a count strictly below the threshold: with 100, a population of 99 may
    // reproduce and one of 100 may not. A threshold of 0 stops it altogether.
    if (count(*mPopulation, here, individual->getSpecies()) >= mThreshold->getInt())
        return true;
    if (!periodOver(individual, site))
        return true;
    IndividualImp* mate = findMate(individual, site);
    // The mate's reproduction period is not asked for, so a mate may reproduce again before its
    // own period is over.
    if (!mate || !checkEnergy(mate) || !checkAge(mate) || !inRange(individual, mate))
        return true;
    positionsAround(individual, site, offspringCount());
    cross(individual, mate, site);
    const float now = float(site->getTimestep());
    // Both partners get the current time step, which restarts the waiting time that periodOver
    // measures for each of them. This happens even when no position was found and the brood is
    // empty.
    if (Trait* last = mLastTrait->getTrait()) {
        individual->setQuantTraitValue(last, now);
        mate->setQuantTraitValue(last, now);
    }
    // Every offspring sees the same predators, so they are counted once.
    Trait* increment = mIncrement->getTrait();
    if (increment && !mOffspring.empty() && predatorPresent(here)) {
        for (IndividualImp* child : mOffspring)
            child->incrementQuantTraitValue(increment);
    }
    // The mate stays alive; only the focal individual is removed, and false ends its rules.
    if (mParentDies->getBool()) {
        site->killIndividual(individual);
        return false;
    }
    return true;
}

// ---- Fuse Gametes ----

FuseGametesKuruRule::FuseGametesKuruRule(kelString name, kelString nickname, VisibleModel* model,
                                         SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species), mFrom(1)
{
    FuseGametesKuruRule::initParameters();
}

void FuseGametesKuruRule::initParameters()
{
    mGreenLight = addStringParameter("Green light site trait", false, nullptr, "");
    mOnValue = addStringParameter("On trait value", false, nullptr, "");
    mLifeStage = addSpeciesTraitParameter("Life stage trait");
    mZygoteState = addStringParameter("Zygote trait value", false, nullptr, "");
    mLocusName = addStringParameter("Locus name", false, nullptr, "");
    mReplacement = addBoolParameter("Sample with replacement", true);
    mDensity = addBoolParameter("Use density dependence", false);
    mMaxZygotes = addIntParameter("Maximum number of zygotes", true, 0, RuleActs::kMaxCount,
                                  RuleActs::kMaxCount);
}

// Anything but an individual getter under the name "Mate getter" is ignored without an error, and
// the getter bound before stays in use.
void FuseGametesKuruRule::setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector&)
{
    if (useName == kelString("Mate getter") && getter && getter->getInfoType() == kIndividualInfo)
        mMateGetter = static_cast<IndividualGetter*>(getter);
}

std::vector<RuleBaseOld::GetterBinding> FuseGametesKuruRule::getInfoGetterUseNames()
{
    return {GetterBinding("Mate getter", mMateGetter)};
}

// The species may have no list in the site, which counts as 0 present. A negative maximum is
// raised to 0 before the conversion to size_t, where it would otherwise become a huge limit.
bool FuseGametesKuruRule::canAddZygote(SpeciesImp* zygoteSpecies, SimulationSiteImp* site)
{
    SimulationSite::IndividualList* list = site->getIndividuals(zygoteSpecies);
    const size_t present = list ? list->size() : 0;
    return present < size_t(std::max(0, mMaxZygotes->getInt()));
}

// All conditions are tested before anything is created, so a refused fusion leaves both gametes
// and the site as they were. At most one zygote comes from one call.
bool FuseGametesKuruRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return guarded([&] {
        const kelString greenLight = mGreenLight->getString();
        // An empty trait name switches this condition off. With a name given, a trait that cannot
        // be found blocks the fusion just as a wrong value does.
        if (!greenLight.isEmpty()) {
            Trait* trait = mGreenLightTrait.in(site->getModelSite(), greenLight);
            if (!trait || !mGreenLightOn.heldBy(site, trait, mOnValue->getString()))
                return true;
        }
        if (!mMateGetter)
            return true;
        mFrom[0] = individual->getPosition();
        auto* mate =
            static_cast<IndividualImp*>(mMateGetter->getIndividual(site, mFrom, individual));
        // The getter may hand back the individual itself, and a gamete must not fuse with itself.
        if (!mate || !mate->isAlive() || mate == individual)
            return true;
        auto* zygoteSpecies = static_cast<SpeciesImp*>(mLifeStage->getSpecies());
        if (!zygoteSpecies)
            return true;
        if (mDensity->getBool() && !canAddZygote(zygoteSpecies, site))
            return true;
        const kelString locusName = mLocusName->getString();
        SpeciesImp* own = individual->getSpecies();
        Locus* gameteLocus = mGameteLocus.in(own, locusName);
        Locus* zygoteLocus = mZygoteLocus.in(zygoteSpecies, locusName);
        // The gamete species must carry one allele per locus and the zygote species two, since one
        // allele from each gamete fills the zygote's pair. The locus is looked up by the same name
        // in both species and must exist in both.
        if (!gameteLocus || !zygoteLocus || own->getGeneticMultiplicity() != 1
            || zygoteSpecies->getGeneticMultiplicity() != 2)
            return true;
        const kelPosition a = individual->getPosition();
        const kelPosition b = mate->getPosition();
        // The zygote is placed halfway between the gametes: (2, 4) and (6, 8) give (4, 6).
        IndividualImp* zygote = site->createNewIndividual(
            zygoteSpecies, kelPosition((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f), GENDER_NONE, false);
        if (zygote) {
            const char mine = individual->getAllele1(gameteLocus);
            const char theirs = mate->getAllele1(gameteLocus);
            // One even draw decides which gamete supplies the first allele. Both setters use the
            // same result, so each gamete contributes exactly one allele; separate draws could
            // take both from the same one.
            const bool mineFirst = kelTools::randomFloat() < 0.5f;
            zygote->setAllele1(zygoteLocus, mineFirst ? mine : theirs);
            zygote->setAllele2(zygoteLocus, mineFirst ? theirs : mine);
            zygote->initializeTraitValues(zygote, site);
            const kelString state = mZygoteState->getString();
            Trait* stage = mLifeStage->getTrait();
            // The stage is set after the trait values are initialised, so the chosen state is the
            // one that remains. An empty text keeps the initial state.
            if (!state.isEmpty() && stage)
                zygote->setDiscreteStateIndex(stage, mZygote.indexFor(stage, state));
        }
        // Without replacement both gametes are used up, and false ends the rules of the individual
        // just killed. With replacement both stay and can fuse again.
        if (!mReplacement->getBool()) {
            site->killIndividual(individual);
            site->deleteIndividual(mate);
            return false;
        }
        return true;
    });
}

} // namespace Vantor
