/*
 * Applies one time step of infection, temperature-driven survival or SIR bookkeeping to a species
 * at a site. The infection rule pairs random hosts with newly created parasites, and the survival
 * rule kills by a chance computed from the site's temperature. Both SIR rules sort the individuals
 * into three lists held by a DiseaseGroups object, then move, kill or create according to numbers
 * read from site traits. Sorting has to come first, because it also stores the disease trait that
 * the later calls write to. A move changes a member's state and its list together, so later steps
 * see current group sizes.
 */
#include "engine/rules/population/epidemicrules.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/population/discretestatematch.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "engine/population/traitkinds.h"
#include "engine/rules/population/populationcull.h"
#include "toolkit/maths/random.h"

#include <cmath>

namespace Vantor {

namespace {

// The state texts written when members move or are created; sort looks for the same three words in
// lower case.
const kelString kSusceptible("Susceptible");
const kelString kInfected("Infected");
const kelString kRecovered("Recovered");

// Removes the drawn member from the group, so it cannot be drawn twice. The group must not be
// empty; the others keep their order.
IndividualImp* takeRandom(PopulationRule::IndividualVector& group)
{
    const size_t index = randomPickIndex(group.size());
    IndividualImp* member = group[index];
    group.erase(group.begin() + std::ptrdiff_t(index));
    return member;
}

// Half away from zero.
int roundedCount(float x)
{
    // Works on the magnitude and puts the sign back at the end: 2.5 gives 3, -2.5 gives -3 and 2.4
    // gives 2. Comparing the fraction avoids adding 0.5, which in float can lift a value just
    // under one half to 1. The caller must keep the value within int.
    const float whole = std::floor(std::fabs(x));
    const int n = int(whole) + (std::fabs(x) - whole >= 0.5f ? 1 : 0);
    return x < 0.0f ? -n : n;
}

bool discreteTraitOf(SpeciesTraitParameter* parameter, Species* species)
{
    // The pair may name another species than the rule's own, which rules it out as much as a
    // missing trait does.
    return parameter->getSpecies() == species && parameter->getTrait() &&
           parameter->getTrait()->getTraitType() == VARIABLE_DISCRETE;
}

// The pair's trait when it belongs to the individual's species and is of
// the kind; null otherwise.
Trait* appliedTrait(SpeciesTraitParameter* pair, IndividualImp* individual, VariableType kind)
{
    Trait* trait = pair->getTrait();
    return trait && pair->getSpecies() == individual->getSpecies() &&
                   trait->getTraitType() == kind
               ? trait
               : nullptr;
}

} // namespace

// ---- Infect With Parasite ----

InfectWithParasitePopRule::InfectWithParasitePopRule(kelString name, kelString nickname,
                                                     VisibleModel* model, Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mCount(addFloatParameter("Number to infect", true, 0.0f, 1e37f, 0.0f)),
      mParasites(addSpeciesParameter("Parasite species")),
      mParasiteOfHost(addSpeciesTraitParameter("Parasite trait for host")),
      mHostOfParasite(addSpeciesTraitParameter("Host trait for parasite")),
      mHostMatch(addSpeciesTraitParameter("Match trait for host")),
      mParasiteMatch(addSpeciesTraitParameter("Match trait for parasite")),
      mInfection(addSpeciesTraitParameter("Infection trait")),
      mStatus(addText("Infected status"))
{
}

bool InfectWithParasitePopRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    auto* parasites = dynamic_cast<SpeciesImp*>(mParasites->getSpecies());
    if (!parasites)
        return true;
    // An expected number such as 2.4 becomes 2 or 3 by chance, once for the whole step.
    const int n = stochasticRound(mCount->getFloat());
    if (n < 1)
        return true;
    SimulationSiteImp* imp = runningSiteOf(site);
    Trait* parasiteMatch = mParasiteMatch->getTrait();
    // The parasite's side of the match is the same for all parasites, so it is settled once here;
    // the host's side is checked for each host. If either side is unusable, no match is required.
    if (mParasiteMatch->getSpecies() != parasites || !parasiteMatch ||
        parasiteMatch->getTraitType() != VARIABLE_DISCRETE)
        parasiteMatch = nullptr;
    const kelString status = mStatus->getString();
    int infected = 0;
    // Ends when n hosts are infected or the hosts run out. A drawn host leaves the list whatever
    // happens to it, so a failed attempt uses it up and the loop cannot run forever.
    while (infected < n && !individuals.empty()) {
        IndividualImp* host = takeRandom(individuals);
        // The parasite has to exist before the match test, since its own state is what gets
        // compared with the host's.
        IndividualImp* parasite =
            imp->createNewIndividual(parasites, host->getPosition(), GENDER_NONE, false);
        if (!parasite)
            continue;
        Trait* hostMatch = appliedTrait(mHostMatch, host, VARIABLE_DISCRETE);
        if (hostMatch && parasiteMatch &&
            !mMatch.sameState(host, hostMatch, parasite, parasiteMatch)) {
            // A parasite that does not match is removed again, and the host is not counted as
            // infected.
            imp->killIndividual(parasite);
            continue;
        }
        // The two links and the infection state are set independently, so a model may use one of
        // them without the others.
        if (Trait* trait = appliedTrait(mParasiteOfHost, host, VARIABLE_INDIVIDUAL))
            host->setIndividualTraitValue(trait, std::vector<Individual*>{parasite});
        if (Trait* trait = appliedTrait(mHostOfParasite, parasite, VARIABLE_INDIVIDUAL))
            parasite->setIndividualTraitValue(trait, std::vector<Individual*>{host});
        if (Trait* trait = appliedTrait(mInfection, host, VARIABLE_DISCRETE))
            host->setDiscreteStateIndex(trait, mInfected.indexFor(trait, status));
        // Counts the host even if none of the optional traits applied, because the parasite now
        // exists at its position.
        ++infected;
    }
    return true;
}

// ---- Butterfly Survival ----

ButterflySurvivalPopRule::ButterflySurvivalPopRule(kelString name, kelString nickname,
                                                   VisibleModel* model, Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mTemperature(addSiteTraitParameter("Temperature site trait")),
      mOptimum(addSpeciesTraitParameter("Optimal temperature trait")),
      mMaximum(addRate("Maximum survival probability", 1.0f)),
      mIntermediate(addRate("Intermediate survival probability", 0.5f)),
      mDecreasing(addFloatParameter("Decreasing temperature range", true, 0.0f, 1e37f, 3.0f)),
      mIncreasing(addFloatParameter("Increasing temperature range", true, 0.0f, 1e37f, 3.0f)),
      mPeak(addFloatParameter("Peak width", true, 0.0f, 1e37f, 0.0f))
{
}

float ButterflySurvivalPopRule::survival(double t, double o) const
{
    // Half the peak width lies on each side of the optimum. With optimum 20, width 2 and both
    // ranges 3, the plateau runs from 19 to 21.
    const double h = double(mPeak->getFloat()) * 0.5;
    const double max = mMaximum->getFloat();
    const double inter = mIntermediate->getFloat();
    const double dec = mDecreasing->getFloat();
    const double inc = mIncreasing->getFloat();
    if (std::fabs(t - o) <= h)
        return float(max);
    // The warm side falls in a straight line to 0. In the example with a maximum of 1, a
    // temperature of 22 gives 1 - 1/3, about 0.67, and 24 gives 0. A range of 0 makes this
    // interval empty, so the division is never reached.
    if (o + h < t && t < o + h + inc)
        return float((1.0 - (t - (o + h)) / inc) * max);
    // The cold side first falls from the maximum to the intermediate value: with 1 and 0.5, a
    // temperature of 17.5 gives 1.5/3 × 0.5 + 0.5 = 0.75.
    if (o - h - dec < t && t < o - h)
        return float(((t - (o - h - dec)) / dec) * (max - inter) + inter);
    // A second stretch of the same width falls from the intermediate value to 0: 14.5 gives 0.25.
    // Both formulas yield the intermediate value at the joint, 16, so the curve has no jump there.
    if (o - h - 2.0 * dec < t && t <= o - h - dec)
        return float(((t - (o - h - 2.0 * dec)) / dec) * inter);
    return 0.0f;
}

bool ButterflySurvivalPopRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    Trait* optimum = mOptimum->getTrait();
    Trait* temperature = mTemperature->getTrait();
    // The temperature trait must belong to the model site this simulation site runs, and the
    // optimum to the rule's species; otherwise the step changes nothing.
    if (mOptimum->getSpecies() != getSpecies() || !optimum ||
        optimum->getTraitType() != VARIABLE_QUANTITATIVE ||
        mTemperature->getSite() != site->getModelSite() || !temperature ||
        temperature->getTraitType() != VARIABLE_QUANTITATIVE)
        return true;
    const double t = site->getQuantTraitValue(temperature);
    for (IndividualImp* individual : individuals) {
        const float s = survival(t, individual->getQuantTraitValue(optimum));
        // Dies with chance 1 - s: a survival of 0.75 means death when the draw is below 0.25, and
        // a survival of 1 spares the individual.
        if (1.0f - s > kelTools::randomFloat())
            site->deleteIndividual(individual);
    }
    return true;
}

// ---- the SIR groups ----

void DiseaseGroups::sort(const PopulationRule::IndividualVector& individuals, Trait* disease)
{
    // move and create write to the trait kept here, so neither may run before sort.
    mDisease = disease;
    // The lists outlive a step, so the members of the previous one must be dropped first.
    susceptible.clear();
    infected.clear();
    recovered.clear();
    // The group of each state, from the unset index up, found once by text:
    // every member then reads only its state's index.
    PopulationRule::IndividualVector* groups[] = {&susceptible, &infected, &recovered};
    static const char* const names[] = {"susceptible", "infected", "recovered"};
    std::vector<PopulationRule::IndividualVector*> groupOf;
    DiscreteTrait* discrete = disease ? disease->asDiscreteTrait() : nullptr;
    const int count = discrete ? discrete->stateCount() : 0;
    for (int index = DiscreteTrait::kUnsetState; discrete && index < count; ++index) {
        const kelString state = discrete->stateText(index);
        PopulationRule::IndividualVector* group = nullptr;
        for (int g = 0; g < 3 && !group; ++g) {
            if (state.equals(names[g], false))
                group = groups[g];
        }
        // States outside the three groups get a null entry, which keeps the table's positions in
        // line with the state indices.
        groupOf.push_back(group);
    }
    for (IndividualImp* individual : individuals) {
        // The table starts at the unset state, hence the shift by one: state index 1 reads entry
        // 2. Individuals whose state has no group join no list, and the SIR rules leave them
        // alone.
        const size_t at = size_t(individual->getDiscreteStateIndex(disease) + 1);
        if (at < groupOf.size() && groupOf[at])
            groupOf[at]->push_back(individual);
    }
}

void DiseaseGroups::move(PopulationRule::IndividualVector& from,
                         PopulationRule::IndividualVector& to, int n, const kelString& state)
{
    // The index is looked up once for all moves. A zero or negative n moves nobody, and a group
    // smaller than n is simply emptied: asking for 5 out of 3 moves 3.
    const int index = heldStateIndex(mDisease, state);
    for (int i = 0; i < n && !from.empty(); ++i) {
        IndividualImp* member = takeRandom(from);
        member->setDiscreteStateIndex(mDisease, index);
        to.push_back(member);
    }
}

void DiseaseGroups::kill(PopulationRule::IndividualVector& group, int n, SimulationSite* site)
{
    // The cull is given the group and not the rule's whole list, so deaths are drawn from this
    // state alone.
    PopulationCull cull(group, site);
    cull.killRandom(n);
}

void DiseaseGroups::create(int n, SimulationSite* site, Species* species)
{
    auto* imp = runningSiteOf(site);
    auto* kind = dynamic_cast<SpeciesImp*>(species);
    // Zero or negative differences end here, so callers may pass a count without checking its
    // sign.
    if (!kind || n <= 0)
        return;
    imp->getRandomPositions(mPositions, n);
    const int susceptible = mSusceptible.indexFor(mDisease, kSusceptible);
    // New individuals get their state but do not join the susceptible list, so group sizes do not
    // include them. Both SIR rules therefore create last.
    for (const kelPosition& position : mPositions)
        if (IndividualImp* made = imp->createNewIndividual(kind, position, GENDER_NONE, false))
            made->setDiscreteStateIndex(mDisease, susceptible);
}

bool sirCountEpidemicrules(SimulationSite* site, SiteTraitParameter* parameter, int& count)
{
    Trait* trait = parameter->getTrait();
    if (!trait)
        return false;
    const float value = site->getQuantTraitValue(trait);
    // A missing value (1e37) or one beyond int gives no count to act on.
    if (std::isnan(value) || std::fabs(value) >= 2147483520.0f)
        return false;
    count = roundedCount(value);
    return true;
}

// ---- SIR ----

SIRPopRule::SIRPopRule(kelString name, kelString nickname, VisibleModel* model, Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mDisease(addSpeciesTraitParameter("Disease status trait")),
      mSusceptibles(addSiteTraitParameter("Susceptibles site trait")),
      mInfecteds(addSiteTraitParameter("Infecteds site trait")),
      mRecovereds(addSiteTraitParameter("Recovereds site trait"))
{
}

// The site traits hold target sizes for the groups. Recovered is filled first because it draws on
// the other two, then infected from the susceptibles, and the susceptible shortfall is measured on
// what is left. Groups above their target are not reduced to it.
bool SIRPopRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    if (!discreteTraitOf(mDisease, getSpecies()))
        return true;
    mGroups.sort(individuals, mDisease->getTrait());
    int wanted = 0;
    if (sirCountEpidemicrules(site, mRecovereds, wanted)) {
        // With a target of 5, 2 recovered, 1 infected and 10 susceptible, k is 3: the infected one
        // moves first, then two susceptibles.
        const int k = wanted - int(mGroups.recovered.size());
        int moved = 0;
        IndividualVector* source = &mGroups.infected;
        while (moved < k) {
            // Susceptibles are used only once the infected are exhausted; when both lists are
            // empty, the shortfall remains.
            if (source == &mGroups.infected && source->empty())
                source = &mGroups.susceptible;
            if (source->empty())
                break;
            mGroups.move(*source, mGroups.recovered, 1, kRecovered);
            ++moved;
        }
    }
    // A surplus of infected makes the number negative, and move then does nothing.
    if (sirCountEpidemicrules(site, mInfecteds, wanted))
        mGroups.move(mGroups.susceptible, mGroups.infected,
                     wanted - int(mGroups.infected.size()), kInfected);
    Trait* susceptibles = mSusceptibles->getTrait();
    if (susceptibles && sirCountEpidemicrules(site, mSusceptibles, wanted)) {
        // Compares the unrounded trait value, and only a gap above 1 creates anyone: 1.0 makes
        // none, 1.4 makes one and 2.5 makes three.
        const float d = site->getQuantTraitValue(susceptibles) - float(mGroups.susceptible.size());
        if (d > 1.0f)
            mGroups.create(roundedCount(d), site, getSpecies());
    }
    return true;
}

// ---- SIR2 ----

SIRPopRule2::SIRPopRule2(kelString name, kelString nickname, VisibleModel* model,
                         Species* species)
    : LifeCycleRule(std::move(name), std::move(nickname), model, species),
      mDisease(addSpeciesTraitParameter("Disease status trait")),
      mNewS(addSiteTraitParameter("New susceptibles trait")),
      mDeadS(addSiteTraitParameter("Dead susceptibles trait")),
      mNewI(addSiteTraitParameter("New infecteds trait")),
      mDeadI(addSiteTraitParameter("Dead infecteds trait")),
      mNewR(addSiteTraitParameter("New recovereds trait")),
      mDeadR(addSiteTraitParameter("Dead recovereds trait"))
{
}

// Here the site traits hold changes and not totals. A trait that is unset or has no usable value
// skips its own step only.
bool SIRPopRule2::doRule(IndividualVector& individuals, SimulationSite* site)
{
    if (!discreteTraitOf(mDisease, getSpecies()))
        return true;
    mGroups.sort(individuals, mDisease->getTrait());
    int n = 0;
    // Deaths come before moves and creation, so an individual that changes group or appears in
    // this step cannot be among the dead of its new group.
    if (sirCountEpidemicrules(site, mDeadS, n))
        mGroups.kill(mGroups.susceptible, n, site);
    if (sirCountEpidemicrules(site, mDeadI, n))
        mGroups.kill(mGroups.infected, n, site);
    if (sirCountEpidemicrules(site, mDeadR, n))
        mGroups.kill(mGroups.recovered, n, site);
    // Recoveries precede infections, so someone infected in this step cannot recover before a
    // later one.
    if (sirCountEpidemicrules(site, mNewR, n))
        mGroups.move(mGroups.infected, mGroups.recovered, n, kRecovered);
    if (sirCountEpidemicrules(site, mNewI, n))
        mGroups.move(mGroups.susceptible, mGroups.infected, n, kInfected);
    if (sirCountEpidemicrules(site, mNewS, n))
        mGroups.create(n, site, getSpecies());
    return true;
}

} // namespace Vantor
