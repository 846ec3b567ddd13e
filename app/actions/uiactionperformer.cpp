#include "app/actions/uiactionperformer.h"

#include "app/actions/action.h"
#include "app/ui/access/accessmenucontroller.h"
#include "app/ui/graphs/graph.h"
#include "app/ui/graphs/interactivegraph.h"
#include "app/ui/population/landscapeactions.h"
#include "toolkit/base/actionsink.h"
#include "toolkit/base/guimode.h"
#include "toolkit/views/graph/keldatasetrenderer.h"

#include <unordered_set>

namespace nuvelo {

const ActionTable<UIActionPerformer>& UIActionPerformer::actionTable()
{
    // A row without a handler is registered but not carried out yet.
    static const ActionTable<UIActionPerformer> table(
        {
            {"maximizeview", nullptr},
            {"showview", nullptr},
            {"showtextedit", nullptr},
            {"showmessage", nullptr},
            {"advancesmartimage", nullptr},
            {"runsmartimagetimer", nullptr},
            {"activatetab", nullptr},
            {"addlabel", nullptr},
            {"addbuttonaction", nullptr},
            {"addshelfaction", nullptr},
            {"addtab", nullptr},
            {"removetab", nullptr},
            {"statusmessage", nullptr},
            {"loadtabs", nullptr},
            {"savetabs", nullptr},
            {"saveview", nullptr},
            {"setbuttonimages", nullptr},
            {"setmousemode", nullptr},
            {"selectmousemode", nullptr},
            {"setspawnspecies", &UIActionPerformer::landscapeAction},
            {"setscribblecolor", nullptr},
            {"setsequenceindex", nullptr},
            {"deleteseqcomprow", nullptr},
            {"sendmessagetoview", nullptr},
            {"sendseqcompdata", nullptr},
            {"configurenucleotides", nullptr},
            {"createzuveeroro", nullptr},
            {"setinfowindowconfig", nullptr},
            {"enablebutton", nullptr},
            {"enablechoicebutton", nullptr},
            {"enablecontrol", nullptr},
            {"updateparameteredit", nullptr},
            {"updateparamedit", nullptr},
            {"updatedosteppers", nullptr},
            {"simulatebutton", nullptr},
            {"deleteinfowindow", nullptr},
            {"addviewimage", nullptr},
            {"settogglebuttonstate", nullptr},
            {"clearviewimages", nullptr},
            {"clearsequencecomparator", nullptr},
            {"addlandscapeimage", nullptr},
            {"addlandscapelabel", nullptr},
            {"setlandscapedrawscale", &UIActionPerformer::landscapeAction},
            {"setviewrect", nullptr},
            {"setgraphbounds", nullptr},
            {"shiftgraphbounds", nullptr},
            {"setchoiceselection", nullptr},
            {"settextedit", nullptr},
            {"setslidervalue", nullptr},
            {"setfunctionvalues", nullptr},
            {"setgraphfunctionvalues", nullptr},
            {"checkforupdates", nullptr},
            {"cleargraphrendererdata", nullptr},
            {"clearinteractivegraph", &UIActionPerformer::clearInteractiveGraph},
            {"clearlinearfit", nullptr},
            {"configuregraphrenderer", nullptr},
            {"enablegraphrenderer", nullptr},
            {"enablerenderer", nullptr},
            {"startcodeblocks", nullptr},
            {"loadflash", &UIActionPerformer::doNothing},
            {"copyview", nullptr},
            {"pausespeaking", nullptr},
            {"performactionfrominput", nullptr},
            {"printview", nullptr},
            {"playsound", nullptr},
            {"playbackgraph", nullptr},
            {"makelinearfit", nullptr},
            {"opencalculator", nullptr},
            {"openchisquare", nullptr},
            {"openwebinspector", nullptr},
            {"openwindowatcenter", nullptr},
            {"showgraphscroller", nullptr},
            {"showsitetraitvalue", nullptr},
            {"showversioninfo", nullptr},
            {"speaktext", nullptr},
            {"speakviewtext", nullptr},
            {"editdataset", nullptr},
            {"editmodelparameters", &UIActionPerformer::doNothing},
            {"editsimvaluewithblocks", nullptr},
            {"editspeciesbehrulewithblocks", nullptr},
            {"configurechoicebuttonitems", nullptr},
            {"hidefloatingwindows", nullptr},
            {"setbackgroundcolor", nullptr},
            {"moveviewable", nullptr},
            {"raiseview", nullptr},
            {"findoverlappingviews", nullptr},
            {"videoplayback", nullptr},
            {"resetgraph", &UIActionPerformer::resetGraph},
            {"landscapecustomevents", &UIActionPerformer::landscapeAction},
            {"populateselectionrect", &UIActionPerformer::landscapeAction},
            {"deleteselectedindividuals", &UIActionPerformer::landscapeAction},
            {"measurelandscapearea", &UIActionPerformer::landscapeAction},
            {"measurelandscapeedge", &UIActionPerformer::landscapeAction},
            {"moveselectedindividuals", &UIActionPerformer::landscapeAction},
            {"transplanttosite", &UIActionPerformer::landscapeAction},
            {"closewindow", nullptr},
            {"closeactivewindow", nullptr},
            {"enablemenuitem", nullptr},
            {"configurechart", nullptr},
            {"configuretable", nullptr},
            {"createnote", nullptr},
            {"promptuser", nullptr},
            {"exportdata", nullptr},
            {"enforcewindowstack", nullptr},
            {"showdrawer", nullptr},
            {"createinfoview", nullptr},
            {"deleteview", nullptr},
            {"toggleloupe", nullptr},
            {"loadboxarrow", nullptr},
            {"evaluateboxarrow", nullptr},
            {"setdrawerrect", nullptr},
            {"accessmenu", &UIActionPerformer::accessMenu},
        },
        kUnknownActionFormat);
    return table;
}

int UIActionPerformer::perform(Action& action)
{
    if (!kelTools::isGuiMode())
        return 1;
    return dispatchAction(actionTable(), *this, action, action.getParam("action", true), 1);
}

Vantor::VisibleModel* UIActionPerformer::modelFor(Action& action,
                                                  Vantor::VisibleModel* defaultModel)
{
    // The actions that touch a model's individuals or values directly.
    static const std::unordered_set<kelString> kOnNamedModel = {
        "addlandscapeimage",     "configurenucleotides",      "editmodelparameters",
        "deleteseqcomprow",      "deleteselectedindividuals", "landscapecustomevents",
        "populateselectionrect", "updateparameteredit",       "createzuveeroro",
        "showsitetraitvalue",    "transplanttosite",
    };
    const kelString name = action.getParam("action", true);
    if (kOnNamedModel.count(name)) {
        const kelString id = action.getParam("model", true);
        Vantor::VisibleModel* named = id.isEmpty() ? nullptr : findModel(id);
        return named ? named : defaultModel;
    }
    if (name == "updatedosteppers") {
        if (action.getParam("redrawonly", true).toBool())
            return nullptr;
        // A named stepper belongs to the model of its view; the view registry
        // is not part of this build yet, so a named stepper finds none.
        return action.getParam("stepper", true).isEmpty() ? defaultModel : nullptr;
    }
    // "setgraphfunctionvalues" follows the graph of its renderer, which this
    // build cannot look up yet; every other name belongs to no model.
    return nullptr;
}

kelStringVector UIActionPerformer::actionNames() const
{
    return actionTable().names();
}

int UIActionPerformer::landscapeAction(Action& action)
{
    return LandscapeActions::perform(action);
}

int UIActionPerformer::accessMenu(Action& action)
{
    AccessMenuController::showFromAction(action.getParam("menu"), action.getParam("selecteditem"),
                                         action.getParam("menudef"), action.getParam("dirpath"),
                                         action.getParam("dirsonly").toBool());
    return 0;
}

int UIActionPerformer::doNothing(Action&)
{
    return 0;
}

int UIActionPerformer::clearInteractiveGraph(Action& action)
{
    auto* graph = dynamic_cast<InteractiveGraph*>(kelViewable::findViewable(action.getParam("graph", true)));
    if (!graph)
        return 1;
    const kelString dataset = action.getParam("dataset", true);
    kelStringVector names;
    for (const auto& entry : graph->getDataSets())
        if (dataset.isEmpty() || entry.second->renderer->getRendererId() == dataset)
            names.push_back(entry.first);
    for (const kelString& name : names)
        graph->clearPoints(name);
    if (ActionSink* sink = ActionSink::instance())
        sink->performAction("action=cleargraphrendererdata*renderer=" + dataset, nullptr, false);
    return 0;
}

int UIActionPerformer::resetGraph(Action& action)
{
    auto* graph = dynamic_cast<Graph*>(kelViewable::findViewable(action.getParam("graph", true)));
    if (!graph)
        return 1;
    graph->resetGraph();
    return 0;
}

} // namespace nuvelo
