/*
 * Hides from the movement rules whether a target comes from an individual getter or a position
 * getter. bind sorts the getter into one of two typed pointers, and find and findIndividual then
 * only look at which one is set. bindMoveGetter connects a rule's use names to its slots, and the
 * message functions word its errors.
 */
#include "engine/rules/behavior/movement/movetargetgetter.h"

#include "engine/core/individual.h"
#include "engine/population/individualgetter.h"
#include "engine/population/positiongetter.h"

namespace Vantor {

bool MoveTargetGetter::bind(InfoGetter* getter)
{
    if (!getter)
        return false;
    const int type = getter->getInfoType();
    IndividualGetter* individuals = nullptr;
    PositionGetter* positions = nullptr;
    // The getter's type and the slot's mask must both agree: kEither is 3, and 3 & 1 lets
    // individuals in, while kPositions is 2, and 2 & 1 is 0. A failed cast leaves null and is
    // refused below.
    if (type == kIndividualInfo && (mAccepts & kIndividuals))
        individuals = dynamic_cast<IndividualGetter*>(getter);
    else if (type == kPositionInfo && (mAccepts & kPositions))
        positions = dynamic_cast<PositionGetter*>(getter);
    if (!individuals && !positions)
        return false;
    // The members are assigned together and only after the checks, so exactly one typed pointer is
    // set and it refers to the same object as mGetter.
    mGetter = getter;
    mIndividuals = individuals;
    mPositions = positions;
    return true;
}

bool MoveTargetGetter::find(SimulationSite* site, Individual* focal, const kelPosition& from,
                            kelPosition& target)
{
    if (mIndividuals) {
        Individual* picked = findIndividual(site, focal, from);
        if (!picked)
            return false;
        target = picked->getPosition();
        return true;
    }
    if (mPositions) {
        const std::vector<kelPosition>& found = mPositions->findPositions(site, from);
        if (found.empty())
            return false;
        // Only the first position counts; on a false answer the caller's target is left as it was.
        target = found.front();
        return true;
    }
    return false;
}

Individual* MoveTargetGetter::findIndividual(SimulationSite* site, Individual* focal,
                                             const kelPosition& from)
{
    if (!mIndividuals)
        return nullptr;
    // The one-element vector is reused for each search, which avoids an allocation per call.
    mFrom[0] = from;
    return mIndividuals->getIndividual(site, mFrom, focal);
}

void MoveTargetGetter::reset()
{
    if (mGetter)
        mGetter->resetGetter();
}

void bindMoveGetter(const kelString& useName, InfoGetter* getter,
                    std::initializer_list<MoveGetterSlot> useNames, const kelString& unknownName,
                    kelStringVector& errors)
{
    for (const MoveGetterSlot& slot : useNames) {
        if (useName != slot.useName)
            continue;
        if (!slot.target->bind(getter))
            errors.push_back(slot.wrongKind);
        // The first matching name ends the search, so a call reports one error at the most.
        return;
    }
    errors.push_back(unknownName);
}

kelString wrongGetterTypeMessage(const kelString& id, const char* rule, const char* kinds)
{
    return "The info getter with ID '" + id + "' is the wrong type for the " + rule +
           ". Must be " + kinds;
}

kelString unusedGetterMessage(const kelString& useName, const kelString& id, const char* rule)
{
    return "There is no info getter with a Use Name of '" + useName + "' for the " + rule +
           ". The getter with ID '" + id + "' was not used.";
}

} // namespace Vantor
