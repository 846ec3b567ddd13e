/*
 * Turns a named interface action into a call on a SequenceComparator. A table maps the action's
 * name to a handler; the handler looks up its comparator by view id, converts the text parameters
 * to numbers and passes them on. Nothing but the table is kept between actions, so no handler
 * holds a pointer to a comparator that has since gone.
 */
#include "app/ui/population/sequencecomparatoractions.h"

#include "app/core/action.h"
#include "app/ui/population/sequencecomparator.h"
#include "toolkit/events/broadcaster.h"

namespace nuvelo {

const kelKindTable<SequenceComparatorActions::Handler>& SequenceComparatorActions::actionTable()
{
    // Built on the first call and shared from then on; a new action needs its handler declared in
    // the class and a line here.
    static const kelKindTable<Handler> table(
        {
            {"clearsequencecomparator", &clear},
            {"deleteseqcomprow", &deleteRow},
            {"setsequenceindex", &setSequenceIndex},
            {"sendseqcompdata", &sendData},
        },
        "The sequence comparator has no action '%1'.", kelKindMatch::Exact);
    return table;
}

int SequenceComparatorActions::perform(Action& action)
{
    const Handler* handler = actionTable().makerFor(action.getParam("action", true));
    return handler ? (*handler)(action) : 1;
}

SequenceComparator* SequenceComparatorActions::comparatorOf(Action& action)
{
    return kelViewable::findViewableAs<SequenceComparator>(action.getParam("sequencecomparator"),
                                                           "SequenceComparator");
}

int SequenceComparatorActions::clear(Action& action)
{
    SequenceComparator* comparator = comparatorOf(action);
    if (!comparator)
        return 1;
    comparator->deleteRow(-1, action.getParam("prompt"));
    return 0;
}

// Without a comparator of that id there is nothing to delete, point at or
// send: done, as clearing is not (it asks first).
int SequenceComparatorActions::deleteRow(Action& action)
{
    SequenceComparator* comparator = comparatorOf(action);
    if (!comparator)
        return 0;
    // The row arrives as text and is cut toward zero, so 2.7 asks for row 2, while -1 asks for all
    // rows.
    comparator->deleteRow(int(action.getParam("row").toQString().toDouble()),
                          action.getParam("message"));
    Broadcaster::broadcastGlobal("IndividualListChanged", action.getParam("model", true));
    return 0;
}

int SequenceComparatorActions::setSequenceIndex(Action& action)
{
    SequenceComparator* comparator = comparatorOf(action);
    if (!comparator)
        return 0;
    const double index = action.getParam("index").toQString().toDouble();
    // One parameter serves both modes: 0.5 stays a fraction when relative is set, but becomes
    // position 0 otherwise.
    if (action.getParam("relative").toBool())
        comparator->setPointerRelative(float(index));
    else
        comparator->setPointerIndex(int(index));
    return 0;
}

int SequenceComparatorActions::sendData(Action& action)
{
    SequenceComparator* comparator = comparatorOf(action);
    if (!comparator)
        return 0;
    comparator->sendDataPacket(action.getParam("receiver"));
    return 0;
}

} // namespace nuvelo
