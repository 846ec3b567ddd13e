/*
 * Carries out the user-interface actions that are aimed at a landscape view. An action enters
 * through perform, which finds the handler for its "action" parameter in one static table; the
 * handler turns the other parameters from text into positions, numbers and flags and passes them
 * to an operation of Landscape. The table is the one thing kept between calls, so a handler learns
 * what it needs from the action and the view it looks up. Handlers that ask for busy do so before
 * they touch the landscape or show a message, which lets the same action be run again from the
 * start.
 */
#include "app/ui/population/landscapeactions.h"

#include "app/core/action.h"
#include "app/ui/population/landscape.h"
#include "engine/core/visiblemodel.h"
#include "toolkit/base/alert.h"
#include "toolkit/views/kelsmartimage.h"

namespace nuvelo {

namespace {

bool isTrue(const kelString& text)
{
    return text.toBool();
}

// Reads "x,y" text: "12, 40" gives (12, 40), with blanks around each number dropped. Fewer than
// two parts give (-1, -1); parts after the second are ignored, and a part that is not a number
// becomes 0.
kelPosition positionParam(const Action& action, const char* key)
{
    const kelStringVector parts = kelString::split(action.getParam(key), ',');
    if (parts.size() < 2)
        return kelPosition(-1.f, -1.f);
    return kelPosition(parts[0].trimmed().toQString().toFloat(),
                       parts[1].trimmed().toQString().toFloat());
}

// Text that is not a number, the empty text included, reads as 0.
float floatParam(const Action& action, const char* key)
{
    return action.getParam(key).toQString().toFloat();
}

// Dereferences the landscape, so a caller must rule out null first.
bool busy(Landscape* landscape)
{
    return modelInStep(landscape->getVisibleModel());
}

// Shows on the map named by "map", when there is one, whether the
// transplant worked.
void flashTransplantResult(Action& action, bool moved)
{
    const kelString map = action.getParam("map");
    kelViewable* view = map.isEmpty() ? nullptr : kelViewable::findViewable(map);
    if (!view)
        return;
    // The centre is cut to whole coordinates before the flash is placed: 150.5 becomes 150.
    const kelPosition centre = view->getBounds().getCenter();
    kelSmartImage::flashImage(moved ? "MapTransplantSuccessful" : "MapTransplantFailed", map,
                              kelPosition(float(int(centre.x)), float(int(centre.y))), 2000);
}

} // namespace

const kelKindTable<LandscapeActions::Handler>& LandscapeActions::actionTable()
{
    // Built on the first call and shared by handles and perform, so a new handler needs just a row
    // here to be both announced and run.
    static const kelKindTable<Handler> table(
        {
            {"populateselectionrect", &populateSelectionRect},
            {"deleteselectedindividuals", &deleteSelectedIndividuals},
            {"landscapecustomevents", &customEvents},
            {"transplanttosite", &transplantToSite},
            {"moveselectedindividuals", &moveSelectedIndividuals},
            {"measurelandscapearea", &measureArea},
            {"measurelandscapeedge", &measureEdge},
            {"setlandscapedrawscale", &setDrawScale},
            {"setspawnspecies", &setSpawnSpecies},
        },
        "The landscape has no action '%1'.", kelKindMatch::Exact);
    return table;
}

bool LandscapeActions::handles(const kelString& name)
{
    return actionTable().find(name) != nullptr;
}

int LandscapeActions::perform(Action& action)
{
    const Handler* handler = actionTable().makerFor(action.getParam("action", true));
    return handler ? (*handler)(action) : 1;
}

Landscape* LandscapeActions::landscapeOf(Action& action)
{
    return kelViewable::findViewableAs<Landscape>(action.getParam("landscape"), "Landscape");
}

int LandscapeActions::populateSelectionRect(Action& action)
{
    Landscape* landscape = landscapeOf(action);
    if (!landscape)
        return 1;
    if (busy(landscape))
        return 2;
    const bool countOnly = isTrue(action.getParam("countonly"));
    const int count = landscape->populateSelectionRect(positionParam(action, "startpt"),
                                                       positionParam(action, "endpt"), countOnly);
    // A count-only call puts its answer in the spawn count, while a real populate sets it back to
    // 1. If the rectangle would take 12, the count becomes 12 first and 1 once the individuals are
    // placed. The broadcast follows in both cases.
    landscape->setSpawnCount(countOnly ? count : 1);
    landscape->broadcast("IndividualEvent", landscape->getModelName());
    return 0;
}

int LandscapeActions::deleteSelectedIndividuals(Action& action)
{
    Landscape* landscape = landscapeOf(action);
    if (!landscape)
        return 1;
    if (busy(landscape))
        return 2;
    // The selection is the input of the deletion, so it is cleared last, after the listeners have
    // been told. The result is kept aside to be answered after both steps.
    const int result = landscape->deleteIndividuals(landscape->getSelectedIndividuals());
    landscape->broadcast("IndividualEvent", landscape->getModelName());
    Landscape::deselectAll();
    return result;
}

int LandscapeActions::customEvents(Action& action)
{
    Landscape* landscape = landscapeOf(action);
    return landscape ? landscape->runCustomEvents() : 1;
}

int LandscapeActions::transplantToSite(Action& action)
{
    Landscape* landscape = landscapeOf(action);
    // This return comes before the flash, so the map shows no failure for a transplant that is
    // merely waiting.
    if (landscape && busy(landscape))
        return 2;
    bool moved = false;
    if (landscape) {
        const kelString dropX = action.getParam("dropx");
        const kelString dropY = action.getParam("dropy");
        kelPosition drop(dropX.toQString().toFloat(), dropY.toQString().toFloat());
        const kelString minimum = action.getParam("minindivs");
        // The drop point counts only when both coordinates are given; otherwise null is passed. It
        // points at a local, so it is valid just for this call. An absent minimum becomes -1,
        // which keeps it apart from a given 0.
        moved = landscape->transplantIndividuals(
            action.getParam("tosite"), !dropX.isEmpty() && !dropY.isEmpty() ? &drop : nullptr,
            minimum.isEmpty() ? -1 : minimum.toInt());
    }
    // A missing landscape is a failed transplant to the map as well.
    flashTransplantResult(action, moved);
    return moved ? 0 : 1;
}

int LandscapeActions::moveSelectedIndividuals(Action& action)
{
    Landscape* landscape = landscapeOf(action);
    if (!landscape)
        return 1;
    return landscape->moveSelectedIndividuals(floatParam(action, "deltax"),
                                              floatParam(action, "deltay"));
}

int LandscapeActions::measureArea(Action& action)
{
    Landscape* landscape = landscapeOf(action);
    if (!landscape)
        return 1;
    if (busy(landscape))
        return 2;
    // The action carries screen coordinates, and the area is looked up in model coordinates.
    const kelPosition at = landscape->screenToModel(
        kelPosition(floatParam(action, "x"), floatParam(action, "y")));
    kelTools::alert("Area Measurement", landscape->areaMessage(at));
    return 0;
}

int LandscapeActions::measureEdge(Action& action)
{
    Landscape* landscape = landscapeOf(action);
    if (!landscape)
        return 1;
    if (busy(landscape))
        return 2;
    const kelPosition at = landscape->screenToModel(
        kelPosition(floatParam(action, "x"), floatParam(action, "y")));
    // The edge tool itself shows nothing: this is the one message.
    const kelString message = landscape->edgeMessage(at);
    // An empty message means no alert, yet the action still counts as done.
    if (!message.isEmpty())
        kelTools::alert("Edge Measurement", message);
    return 0;
}

int LandscapeActions::setDrawScale(Action& action)
{
    // Nothing to scale is not an error: the action is done.
    Landscape* landscape = landscapeOf(action);
    if (!landscape)
        return 0;
    const kelString index = action.getParam("index");
    if (index.isEmpty())
        return 0;
    // A plain index is a key, and just its first character is used. With a sign in front, or with
    // "relative" set, the number is added to the current key's character code instead: from '3',
    // "-1" gives '2', and "2" with "relative" gives '5'.
    char key = index.at(0);
    if (index.at(0) == '+' || index.at(0) == '-' || isTrue(action.getParam("relative")))
        key = char(landscape->currentKey() + index.toInt());
    // A "focus" pair wins over "focusx" with "focusy", which count only together; with neither,
    // the landscape keeps its present focus.
    kelPosition focus = landscape->getFocus();
    if (!action.getParam("focus").isEmpty())
        focus = positionParam(action, "focus");
    else if (!action.getParam("focusx").isEmpty() && !action.getParam("focusy").isEmpty())
        focus = kelPosition(floatParam(action, "focusx"), floatParam(action, "focusy"));
    const kelString anchor = action.getParam("anchor").toLower();
    // The anchor is searched for words, so "topright" gives h = 2 and v = 3. Columns are 0 to 2
    // and rows 3 to 5; a direction the text does not mention falls to the middle, 1 or 4, and
    // "left" and "top" win over their opposites.
    const int h = anchor.indexOf("left") >= 0 ? 0 : anchor.indexOf("right") >= 0 ? 2 : 1;
    const int v = anchor.indexOf("top") >= 0 ? 3 : anchor.indexOf("bottom") >= 0 ? 5 : 4;
    landscape->setDrawScale(key, &focus, h, v);
    return 0;
}

int LandscapeActions::setSpawnSpecies(Action& action)
{
    // The spawn species is set on the class, not on one view, so no landscape is looked up and
    // none has to exist.
    Landscape::setSpawnSpecies(action.getParam("species"),
                               isTrue(action.getParam("exterminatefirst")));
    return 0;
}

} // namespace nuvelo
