// SequenceComparatorActions: the handlers of the sequence comparator's
// actions, one table from action name to handler. The user-interface
// performer hands these names here; each handler finds its comparator afresh
// by the "sequencecomparator" view id, and an id that names none does
// nothing (answer 1). Main thread only.
#pragma once

#include "toolkit/base/kelkindtable.h"
#include "toolkit/text/kelstring.h"

namespace nuvelo {

class Action;
class SequenceComparator;

class SequenceComparatorActions
{
public:
    using Handler = int (*)(Action& action);

    // The result of the action's handler; 1 for a name the table lacks.
    static int perform(Action& action);
    static const kelKindTable<Handler>& actionTable();
    // The comparator named by "sequencecomparator", or null.
    static SequenceComparator* comparatorOf(Action& action);

private:
    static int clear(Action& action);
    static int deleteRow(Action& action);
    static int setSequenceIndex(Action& action);
    static int sendData(Action& action);
};

} // namespace nuvelo
