/*
 * Lets an individual act through others, which it reaches by info getters or by links held in
 * traits. The constructors declare the parameters and setInfoGetter stores the getters; doRule
 * then reads the parameter values anew on each call. Disease and trait spread write states
 * straight into other individuals, while the nest search changes only the individual it runs for.
 * doRule answers true in all three rules except when the disease has just killed the individual.
 */
#include "engine/rules/behavior/neighborrules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/population/individualgetter.h"
#include "engine/population/individualimp.h"
#include "engine/population/positiongetter.h"
#include "toolkit/maths/random.h"

#include <cmath>

namespace Vantor {

namespace {

// The getInfoType value a getter must report before setInfoGetter tries the cast to
// PositionGetter.
constexpr int kPositionGetter = 1;

// The five disease rates and the spread rate are all declared here, so a change to these numbers
// reaches six parameters in two rules.
FloatParameter* addRate(ParameterOwnerImp& owner, const char* name)
{
    return owner.addFloatParameter(name, true, 0.0f, 1.0f, 0.0f);
}

// Binds the one "Neighbor getter" of the disease and trait-spread rules.
void bindNeighborGetter(const char* ruleWords, const kelString& useName, InfoGetter* getter,
                        IndividualGetter*& slot, kelStringVector& errors)
{
    // A null getter gets an empty ID, so the messages below can be built without touching it.
    const kelString id = getter ? getter->getID() : kelString();
    // The name is tested before the type, so a getter with a wrong name reports one error, not
    // two.
    if (useName != "Neighbor getter") {
        errors.push_back("There is no info getter with a Use Name of '" + useName + "' for the " +
                         ruleWords + " rule. The getter with ID '" + id + "' was not used.");
        return;
    }
    IndividualGetter* individuals = asIndividualGetter(getter);
    if (!individuals) {
        errors.push_back("The info getter with ID '" + id + "' is the wrong type for the " +
                         ruleWords + " rule. Must be an Individual getter");
        return;
    }
    // Written only after both tests, so a failed call leaves an earlier binding in place.
    slot = individuals;
}

} // namespace

// mFrom is made with one element because doRule assigns mFrom[0] without resizing; the vector is
// then reused on each call.
DiseaseSpreadBehRule::DiseaseSpreadBehRule(kelString name, kelString nickname,
                                           VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species), mFrom(1)
{
    mTrait = addSpeciesTraitParameter("Disease state trait");
    mInfection = addRate(*this, "Infection rate");
    mDeath = addRate(*this, "Death rate");
    mRecovery = addRate(*this, "Recovery rate");
    mImmunityLoss = addRate(*this, "Immunity loss rate");
    mSpontaneous = addRate(*this, "Spontaneous infection rate");
}

void DiseaseSpreadBehRule::setInfoGetter(kelString useName, InfoGetter* getter,
                                         kelStringVector& errors)
{
    bindNeighborGetter("Disease Spread", useName, getter, mNeighbors, errors);
}

std::vector<RuleBaseOld::GetterBinding> DiseaseSpreadBehRule::getInfoGetterUseNames()
{
    return {{"Neighbor getter", mNeighbors}};
}

// Works on the state as a position in stages and writes it back once at the end. The blocks run in
// a fixed order and each sees what the earlier ones changed. An individual that recovers infects
// nobody in that call, and one infected spontaneously starts passing the disease on in a later
// call, because the neighbour block is already behind it.
bool DiseaseSpreadBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    // The three states by their place in the list; any other state is
    // written back as it is.
    static const kelStringVector stages = {"Susceptible", "Infected", "Recovered"};
    // The enumerators are positions in stages, so both lists must keep the same order.
    enum { kSusceptible, kInfected, kRecovered };
    Trait* trait = traitOfSpecies(mTrait, individual->getSpecies(), VARIABLE_DISCRETE);
    if (!trait)
        return true;
    const DiscreteStateMatch& match = mStages.matchFor(trait, stages);
    const int held = individual->getDiscreteStateIndex(trait);
    // The position is negative when the trait's state is none of the three; the blocks below then
    // all pass it by.
    int state = match.positionOf(held);
    if (state == kInfected) {
        if (kelTools::randomFloat() < mDeath->getFloat()) {
            site->killIndividual(individual);
            // Leaves before the write at the end, so nothing more is done to the killed
            // individual.
            return false;
        }
        if (kelTools::randomFloat() < mRecovery->getFloat())
            state = kRecovered;
    }
    // The state is tested again because the recovery draw may have changed it.
    if (state == kInfected && mNeighbors) {
        mFrom[0] = individual->getPosition();
        const float rate = mInfection->getFloat();
        for (Individual* neighbor : mNeighbors->findIndividuals(site, mFrom, individual)) {
            // The first of two draws that must both fall below the rate: at 0.5 a susceptible
            // neighbour is infected with chance 0.5 * 0.5 = 0.25. The second draw is taken only
            // for susceptible neighbours, so their states affect how many random numbers are used.
            if (!(rate > kelTools::randomFloat()))
                continue;
            auto* other = static_cast<IndividualImp*>(neighbor);
            if (match.positionIn(other) == kSusceptible && rate > kelTools::randomFloat())
                other->setDiscreteStateIndex(trait, match.indexAt(kInfected));
        }
    }
    if (state == kSusceptible) {
        if (kelTools::randomFloat() < mSpontaneous->getFloat())
            state = kInfected;
    }
    // Also reached by an individual that recovered above, so it can go from infected to
    // susceptible in one call. The spontaneous draw is already past, so it is not exposed to that
    // again until a later call.
    if (state == kRecovered) {
        if (kelTools::randomFloat() < mImmunityLoss->getFloat())
            state = kSusceptible;
    }
    // A position is turned back into the trait's own index; a negative one cannot be, so the index
    // read at the start is written instead.
    individual->setDiscreteStateIndex(trait, state >= 0 ? match.indexAt(size_t(state)) : held);
    return true;
}

TraitSpreadBehRule::TraitSpreadBehRule(kelString name, kelString nickname, VisibleModel* model,
                                       SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mTrait = addSpeciesTraitParameter("Trait");
    mRate = addRate(*this, "Spread rate");
}

void TraitSpreadBehRule::setInfoGetter(kelString useName, InfoGetter* getter,
                                       kelStringVector& errors)
{
    bindNeighborGetter("Trait Spread to Neighbors", useName, getter, mNeighbors, errors);
}

std::vector<RuleBaseOld::GetterBinding> TraitSpreadBehRule::getInfoGetterUseNames()
{
    return {{"Neighbor getter", mNeighbors}};
}

// The whole part of the rate gives certain steps and the rest a chance of one more: 0.3 gives one
// step in about three calls of ten, 1.0 gives exactly one.
int TraitSpreadBehRule::steps()
{
    const float rate = mRate->getFloat();
    int count = int(std::trunc(rate));
    const float fraction = rate - float(count);
    // A whole rate takes no draw, so it uses up no random number.
    if (fraction > 0.0f && fraction > kelTools::randomFloat())
        ++count;
    return count;
}

// Moves first and writes second, so the starting individual is not written by the first step: with
// links A to B to C to D and a count of 2, B and C get the state. A missing link trait or an empty
// link ends the walk early, and the count ends it even when the links form a ring.
void TraitSpreadBehRule::walk(IndividualImp* from, TraitByName& link, const kelString& name,
                              Trait* trait, int state, int count)
{
    IndividualImp* current = from;
    for (int i = 0; i < count; ++i) {
        // Looked up again at each step, for the trait owner of the individual now reached.
        Trait* neighborTrait = link.in(current->getTraitOwner(), name);
        if (!neighborTrait)
            return;
        const std::vector<Individual*> next = current->getIndividualTraitValue(neighborTrait);
        if (next.empty() || !next.front())
            return;
        current = static_cast<IndividualImp*>(next.front());
        current->setDiscreteStateIndex(trait, state);
    }
}

bool TraitSpreadBehRule::doRule(IndividualImp* individual, SimulationSiteImp*)
{
    Trait* trait = traitOfSpecies(mTrait, individual->getSpecies(), VARIABLE_DISCRETE);
    if (!trait)
        return true;
    static const kelString minus("Minus Neighbor"), plus("Plus Neighbor");
    const int state = individual->getDiscreteStateIndex(trait);
    // Each direction calls steps() for itself, so with a fractional rate the two walks can differ
    // in length.
    walk(individual, mMinus, minus, trait, state, steps());
    walk(individual, mPlus, plus, trait, state, steps());
    return true;
}

FindUnoccupiedNestBehRule::FindUnoccupiedNestBehRule(kelString name, kelString nickname,
                                                     VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species), mFrom(1)
{
    mNestDistance = addFloatParameter("Maximum nest distance", true, 0.0f, 1e37f, 1.0f);
    mTrait = addSpeciesTraitParameter("Nest trait");
    mCheck = addBoolParameter("Check for occupancy", false);
    mConspecificDistance =
        addFloatParameter("Maximum conspecific distance", true, 0.0f, 1e37f, 1.0f);
}

void FindUnoccupiedNestBehRule::setInfoGetter(kelString useName, InfoGetter* getter,
                                              kelStringVector& errors)
{
    // The -1 keeps a null getter from passing as a position getter.
    const int type = getter ? getter->getInfoType() : -1;
    if (useName == "Nest getter") {
        IndividualGetter* individuals = asIndividualGetter(getter);
        auto* positions =
            type == kPositionGetter ? dynamic_cast<PositionGetter*>(getter) : nullptr;
        if (!individuals && !positions) {
            errors.push_back("Nest getter for a behavior rule was not the right kind of info getter");
            return;
        }
        // The untyped pointer lets getInfoGetterUseNames report either kind. Both typed pointers
        // are set together, so binding the other kind later clears the old one.
        mNestGetter = getter;
        mNestIndividuals = individuals;
        mNestPositions = positions;
    } else if (useName == "Nest occupant getter") {
        IndividualGetter* individuals = asIndividualGetter(getter);
        if (!individuals) {
            errors.push_back(
                "Nest occupant getter for a behavior rule was not the right kind of info getter");
            return;
        }
        mOccupants = individuals;
    } else {
        errors.push_back("Unrecognized name '" + useName + "' for the info getter in a behavior rule");
    }
}

std::vector<RuleBaseOld::GetterBinding> FindUnoccupiedNestBehRule::getInfoGetterUseNames()
{
    return {{"Nest getter", mNestGetter}, {"Nest occupant getter", mOccupants}};
}

// Compares squared distances in x and y, strictly: with a reach of 5, an occupant 3 and 4 away (25
// against 25) leaves the nest free, one 3 and 3 away (18) takes it. A reach of 0 finds no nest
// occupied. Overwrites mFrom, which doRule no longer needs by then.
bool FindUnoccupiedNestBehRule::occupied(IndividualImp* individual, SimulationSiteImp* site,
                                         const kelPosition& nest)
{
    if (!mCheck->getBool() || !mOccupants)
        return false;
    const float reach = mConspecificDistance->getFloat();
    mFrom[0] = nest;
    for (Individual* occupant : mOccupants->findIndividuals(site, mFrom, individual)) {
        const kelPosition at = occupant->getPosition();
        const float dx = at.x - nest.x, dy = at.y - nest.y;
        if (dx * dx + dy * dy < reach * reach)
            return true;
    }
    return false;
}

bool FindUnoccupiedNestBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    Trait* trait = mTrait->getTrait();
    const bool holdsIndividuals = isKind(trait, VARIABLE_INDIVIDUAL);
    if (!holdsIndividuals && !isKind(trait, VARIABLE_POSITION))
        return true;
    // An individual trait that already holds a nest ends the search. A position trait has no such
    // test and is set again whenever a free nest is found.
    if (holdsIndividuals && !individual->getIndividualTraitValue(trait).empty())
        return true;
    const kelPosition here = individual->getPosition();
    Individual* nest = nullptr;
    kelPosition at;
    if (mNestIndividuals) {
        mFrom[0] = here;
        nest = mNestIndividuals->getIndividual(site, mFrom, individual);
        if (!nest)
            return true;
        at = nest->getPosition();
    } else if (mNestPositions) {
        const std::vector<kelPosition>& found = mNestPositions->findPositions(site, here);
        if (found.empty())
            return true;
        at = found.front();
    } else {
        return true;
    }
    // One candidate is weighed in each call; if it is occupied the trait stays as it was and no
    // second one is tried.
    if (occupied(individual, site, at))
        return true;
    // A position getter leaves nest null, so an individual trait then gets nothing. A position
    // trait works with both kinds of getter, since the place is known either way.
    if (holdsIndividuals) {
        if (nest)
            individual->setIndividualTraitValue(trait, {nest});
    } else {
        individual->setPositionTraitValue(trait, at);
    }
    return true;
}

} // namespace Vantor
