/*
 * Updates the traits of one individual per call from the states or flashes of others. The first
 * rule compares the state indices of up to three neighbours from its getter and writes one index
 * back. The second uses no getter: it scans the individual's species for flashes stamped with the
 * previous step, then advances two counters and a firing state. These live in the individual's
 * traits, so the rule objects carry no progress of an individual from step to step.
 */
#include "engine/rules/behavior/collective/neighborstaterules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/traitkinds.h"
#include "engine/rules/behavior/traitrulesupport.h"
#include "toolkit/maths/random.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {

const char* const kYes = "Yes";
const char* const kNo = "No";
const kelString kYesText(kYes);

// Turns a setter's false into an exception, so a refused write does not pass unnoticed.
void refuseUnless(bool written)
{
    if (!written)
        throw VantorException("Simulation error");
}

} // namespace

// --- Match Neighbor State --------------------------------------------------------

MatchNeighborStateBehRule::MatchNeighborStateBehRule(kelString name, kelString nickname,
                                                     VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mStateTrait = addSpeciesTraitParameter("State Trait");
    mCoolTrait = addSpeciesTraitParameter("Cool Trait");
    mChance = addPlainFloat(*this, "Chance Match 2 Neighbors", 0.f);
}

void MatchNeighborStateBehRule::setInfoGetter(kelString useName, InfoGetter* getter,
                                              kelStringVector& errors)
{
    mNeighbors.bind("Match Neighbor State", useName, getter, errors);
}

std::vector<RuleBaseOld::GetterBinding> MatchNeighborStateBehRule::getInfoGetterUseNames()
{
    return mNeighbors.useNames();
}

bool MatchNeighborStateBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return asSimulationError([&] { return match(individual, site); });
}

bool MatchNeighborStateBehRule::match(IndividualImp* individual, SimulationSiteImp* site)
{
    // Step 0 and the other even steps leave the state alone and answer true, as does an individual
    // without neighbours below.
    if (site->getTimestep() % 2 == 0)
        return true;
    Trait* stateTrait = mStateTrait->getTrait();
    int state = individual->getDiscreteStateIndex(stateTrait);
    const bool cool = mCool.heldBy(individual, mCoolTrait->getTrait(), kYesText);
    const std::vector<Individual*>& neighbors = mNeighbors.neighbors(individual, site);
    if (neighbors.empty())
        return true;
    // x is filled only up to present. The tests below check present before they read an entry, so
    // no unset element is compared.
    const size_t present = std::min<size_t>(neighbors.size(), 3);
    int x[3];
    for (size_t i = 0; i < present; ++i)
        x[i] = neighbors[i]->getDiscreteStateIndex(stateTrait);
    // A neighbour that is not there equals nothing.
    auto same = [&](size_t a, size_t b) { return a < present && b < present && x[a] == x[b]; };
    auto chance = [&] { return kelTools::randomFloat() < mChance->getFloat(); };

    if (cool) {
        // A cool individual that fails this test keeps its state, whatever pairs its neighbours
        // form.
        if (present == 3 && x[0] == state && x[1] == state && x[2] == state)
            state = randomState(stateTrait, state);
    } else if (same(0, 1) && same(1, 2)) {
        // Three equal neighbours win without a random draw. After this test at most one pair can
        // match, so the order of the pair tests does not affect the state: for 5, 2, 2 only the
        // last test holds, and 2 is taken by chance.
        state = x[0];
    } else if (same(1, 0)) {
        if (chance())
            state = x[0];
    } else if (same(2, 0)) {
        if (chance())
            state = x[0];
    } else if (same(2, 1)) {
        if (chance())
            state = x[1];
    }
    refuseUnless(individual->setDiscreteStateIndex(stateTrait, state));
    return false;
}

// The state list is rebuilt only when the trait pointer differs from the last one. A trait that is
// not discrete gives an empty list, so current comes back. The draw does not exclude current, so a
// cool individual may keep its state.
int MatchNeighborStateBehRule::randomState(Trait* trait, int current)
{
    if (trait != mStatesOf) {
        mStatesOf = trait;
        DiscreteTrait* discrete = isKind(trait, VARIABLE_DISCRETE) ? trait->asDiscreteTrait()
                                                                   : nullptr;
        const kelStringVector states = discrete ? discrete->getStates() : kelStringVector();
        mStates = DiscreteStateMatch(trait, states);
        mStateCount = states.size();
    }
    if (mStateCount == 0)
        return current;
    return mStates.indexAt(kelTools::randomInt(unsigned(mStateCount)));
}

// --- Blink With Neighbors --------------------------------------------------------

BlinkWithNeighborsBehRule::BlinkWithNeighborsBehRule(kelString name, kelString nickname,
                                                     VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mExcitationTrait = addSpeciesTraitParameter("Excitation Trait");
    mCountdownTrait = addSpeciesTraitParameter("Countdown Trait");
    mFiringTrait = addSpeciesTraitParameter("Firing Trait");
    mLastFiringTrait = addSpeciesTraitParameter("Last Firing Trait");
    mThreshold = addPlainFloat(*this, "Excitation Threshold", 100.f);
    mTimeToFire = addPlainFloat(*this, "Time To Fire", 10.f);
    mResetTrigger = addPlainFloat(*this, "Reset Trigger", 20.f);
    mBuffer = addPlainFloat(*this, "Excitation Buffer", 5.f);
}

// The upper clamp is one below the largest int, so blink can still add 1 to a saturated countdown.
// The dropped fraction of a negative value is never positive, so negative values are not rounded
// further.
int BlinkWithNeighborsBehRule::wholeNumber(float value)
{
    const double whole = std::trunc(double(value));
    // Values beyond int (the missing marker) saturate rather than overflow.
    const double clamped = std::max(-2147483647.0, std::min(2147483646.0, whole));
    int n = int(clamped);
    if (double(value) - whole >= 0.5)
        ++n;
    return n;
}

bool BlinkWithNeighborsBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    asSimulationError([&] { blink(individual, site); });
    return true;
}

// Scans the whole species on the site, with no distance limit. A flash at distance 1 adds 50 and
// one at distance 3 adds 10, so with a trigger of 20 a single flash is enough only from nearer
// than 2. The added 1 keeps the division defined for a shared position.
double BlinkWithNeighborsBehRule::signal(IndividualImp* individual, SimulationSiteImp* site,
                                         Trait* lastFiring)
{
    if (!lastFiring)
        return 0.0;
    // Subtracting in double gives -1 at step 0, where unsigned arithmetic would wrap. blink stamps
    // the current step, so a new flash is seen one step later.
    const float previous = float(double(site->getTimestep()) - 1.0);
    const kelPosition at = individual->getPosition();
    double sum = 0.0;
    for (IndividualImp* other : *site->getIndividuals(individual->getSpecies())) {
        if (other == individual || other->getQuantTraitValue(lastFiring) != previous)
            continue;
        const kelPosition p = other->getPosition();
        const double dx = double(p.x) - at.x;
        const double dy = double(p.y) - at.y;
        sum += 100.0 / (dx * dx + dy * dy + 1.0);
    }
    return sum;
}

void BlinkWithNeighborsBehRule::blink(IndividualImp* individual, SimulationSiteImp* site)
{
    Trait* excitationTrait = mExcitationTrait->getTrait();
    Trait* countdownTrait = mCountdownTrait->getTrait();
    Trait* firingTrait = mFiringTrait->getTrait();
    Trait* lastFiringTrait = mLastFiringTrait->getTrait();
    int excitation = wholeNumber(individual->getQuantTraitValue(excitationTrait));
    int countdown = wholeNumber(individual->getQuantTraitValue(countdownTrait));
    // The firing state by its place among "Yes" and "No"; any other state is
    // written back as it is.
    static const kelStringVector firingStates = {kYes, kNo};
    enum { kFiring, kResting };
    const DiscreteStateMatch& firingMatch = mFiring.matchFor(firingTrait, firingStates);
    const int held = individual->getDiscreteStateIndex(firingTrait);
    int firing = firingMatch.positionOf(held);
    const double seen = signal(individual, site, lastFiringTrait);
    const float threshold = mThreshold->getFloat();

    // While firing, excitation is the time left; while resting, it is the wait until a scheduled
    // flash.
    if (excitation > 0)
        --excitation;
    if (firing == kFiring) {
        if (excitation == 0) {
            firing = kResting;
            // -1 means that no flash is scheduled; a 0 kept here would start a new flash at the
            // next step.
            excitation = -1;
        }
    } else if (float(countdown) >= threshold || excitation == 0) {
        // A state other than "Yes" and "No" also comes here and becomes "Yes" when it fires. With
        // Time To Fire 10 and no signal, "Yes" is written in this step and the next nine.
        firing = kFiring;
        // A flash scheduled by a signal leaves the countdown running, as that signal has already
        // restarted it.
        if (float(countdown) >= threshold)
            countdown = 0;
        excitation = int(std::trunc(mTimeToFire->getFloat()));
        if (lastFiringTrait)
            individual->setQuantTraitValue(lastFiringTrait, float(site->getTimestep()));
    }
    if (seen > mResetTrigger->getFloat()) {
        // With threshold 100 and buffer 5, a countdown of 97 sets excitation to 3. A resting
        // individual then fires three steps later, just when the countdown would have reached 100,
        // although the countdown itself restarts at 1.
        if (float(countdown) >= threshold - mBuffer->getFloat())
            excitation = int(std::trunc(threshold - float(countdown)));
        countdown = 1;
    } else {
        ++countdown;
    }
    // A refusal throws at once, so values written before it stay written.
    refuseUnless(individual->setQuantTraitValue(excitationTrait, float(excitation)));
    refuseUnless(individual->setQuantTraitValue(countdownTrait, float(countdown)));
    refuseUnless(individual->setDiscreteStateIndex(
        firingTrait, firing >= 0 ? firingMatch.indexAt(size_t(firing)) : held));
}

} // namespace Vantor
