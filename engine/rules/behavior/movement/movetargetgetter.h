// MoveTargetGetter: one info getter that a movement rule asks where to go or
// whom to avoid. An individual getter answers with the individual it picked
// (its search runs once between two resets, from the focal individual's
// position), a position getter with the first of its positions for the site
// and that position. The rule decides which kinds a use name accepts; asked
// while nothing is bound, the getter finds nothing.
//
// The kind is resolved once, when the model file binds the getter, so asking
// costs no cast and no allocation. The getter itself belongs to the rule's
// getter list; this only refers to it.
#pragma once

#include "toolkit/geometry/kelposition.h"
#include "toolkit/text/kelstring.h"

#include <initializer_list>
#include <vector>

namespace Vantor {

class Individual;
class IndividualGetter;
class InfoGetter;
class PositionGetter;
class SimulationSite;

class MoveTargetGetter
{
public:
    enum Accepts { kIndividuals = 1, kPositions = 2, kEither = 3 };

    explicit MoveTargetGetter(Accepts accepts) : mAccepts(accepts) {}

    // Keeps the getter when its kind is accepted; otherwise false, and the
    // earlier binding stays.
    bool bind(InfoGetter* getter);
    InfoGetter* getter() const { return mGetter; }

    // The target for the focal individual standing at `from`: the picked
    // individual's position or the getter's first position. False when
    // nothing is bound or the getter found nothing.
    bool find(SimulationSite* site, Individual* focal, const kelPosition& from,
              kelPosition& target);
    // The individual an individual getter picked; null for a position getter,
    // when nothing is bound or nobody was found.
    Individual* findIndividual(SimulationSite* site, Individual* focal, const kelPosition& from);
    // Drops the getter's cached answer; nothing when unbound.
    void reset();

private:
    Accepts mAccepts;
    InfoGetter* mGetter = nullptr;
    IndividualGetter* mIndividuals = nullptr;
    PositionGetter* mPositions = nullptr;
    std::vector<kelPosition> mFrom = std::vector<kelPosition>(1);
};

// One use name of a rule and the messages it reports when binding fails.
struct MoveGetterSlot {
    const char* useName;
    MoveTargetGetter* target;
    kelString wrongKind;
};

// A rule's setInfoGetter: the getter goes to the slot of the use name when
// its kind is accepted there; a refused getter appends the slot's wrongKind,
// a use name of no slot appends unknownName.
void bindMoveGetter(const kelString& useName, InfoGetter* getter,
                    std::initializer_list<MoveGetterSlot> useNames, const kelString& unknownName,
                    kelStringVector& errors);

// The messages the movement rules that name getters by id report: "The info
// getter with ID '<id>' is the wrong type for the <rule>. Must be <kinds>"
// and "There is no info getter with a Use Name of '<use name>' for the
// <rule>. The getter with ID '<id>' was not used."
kelString wrongGetterTypeMessage(const kelString& id, const char* rule, const char* kinds);
kelString unusedGetterMessage(const kelString& useName, const kelString& id, const char* rule);

} // namespace Vantor
