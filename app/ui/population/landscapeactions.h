// LandscapeActions: the handlers of the landscape's actions, one table from
// action name to handler. The user-interface performer hands these names
// here; each handler finds its landscape afresh by the "landscape" view id
// and answers 1 when there is none, 2 while the landscape's model is in a
// step (the action then waits), else what the operation answers.
// Main thread only.
#pragma once

#include "toolkit/base/kelkindtable.h"
#include "toolkit/text/kelstring.h"

namespace nuvelo {

class Action;
class Landscape;

class LandscapeActions
{
public:
    using Handler = int (*)(Action& action);

    // The result of the action's handler; 1 for a name the table lacks.
    static int perform(Action& action);
    static bool handles(const kelString& name);
    static const kelKindTable<Handler>& actionTable();

private:
    static int populateSelectionRect(Action& action);
    static int deleteSelectedIndividuals(Action& action);
    static int customEvents(Action& action);
    static int transplantToSite(Action& action);
    static int moveSelectedIndividuals(Action& action);
    static int measureArea(Action& action);
    static int measureEdge(Action& action);
    static int setDrawScale(Action& action);
    static int setSpawnSpecies(Action& action);

    // The landscape named by "landscape", or null.
    static Landscape* landscapeOf(Action& action);
};

} // namespace nuvelo
