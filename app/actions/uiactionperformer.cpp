/*
 * Maps the interface's action names to handlers and carries out the few that need no view. One
 * table serves dispatch, the list of names and the capability lookup, so a row added there reaches
 * all three. modelFor works apart from the table: it compares action names itself to tell which
 * model an action concerns. The handlers here return 0 for done and 1 for refused or not carried
 * out.
 */
#include "app/actions/uiactionperformer.h"

#include "app/core/action.h"
#include "app/actions/uiactionsupport.h"
#include "app/ui/access/accessmenucontroller.h"
#include "app/core/contentfolders.h"
#include "app/core/nuveloapp.h"
#include "app/ui/floatingwindow.h"
#include "engine/core/visiblemodel.h"
#include "toolkit/base/guimode.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/views/graph/kelfunctionrenderer.h"
#include "toolkit/views/graph/kelgraph.h"
#include "toolkit/views/kelviewable.h"

#include <unordered_set>

namespace nuvelo {

using P = UIActionPerformer;

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Several names may share one handler: setgraphbounds and shiftgraphbounds both lead
// to setGraphBounds. Each row also carries its grant, which is a decision of its own: a new row
// needs the narrowest one that still serves its callers, as with performactionfrominput, granted
// to nobody. Some names are spelled out again in modelFor, so renaming a row here means renaming
// it there too.
const ActionTable<UIActionPerformer>& UIActionPerformer::actionTable()
{
    // Every name the interface owns. notHandled rows are names kept for old
    // labs that nothing carries out.
    static const ActionTable<UIActionPerformer> table(
        {
            // The interface: views, buttons, windows, notes, questions, graphs
            // and speech work on the lab's own views, for pages and downloaded
            // modules alike; stored texts keep the origin of whoever stored them.
            {"maximizeview", {&P::maximizeView, grant::both}},
            {"showview", {&P::showView, grant::both}},
            {"showtextedit", {&P::showTextEdit, grant::both}},
            {"showmessage", {&P::showMessage, grant::both}},
            {"advancesmartimage", {&P::advanceSmartImage, grant::both}},
            {"runsmartimagetimer", {&P::runSmartImageTimer, grant::both}},
            {"activatetab", {&P::activateTab, grant::both}},
            {"addlabel", {&P::addLabel, grant::both}},
            // the stored text keeps the origin of whoever stored it
            {"addbuttonaction", {&P::addButtonAction, grant::both}},
            {"addshelfaction", {&P::addShelfAction, grant::both}}, // the same
            {"addtab", {&P::addTab, grant::both}},
            {"removetab", {&P::removeTab, grant::both}},
            {"statusmessage", {&P::statusMessage, grant::both}},
            {"loadtabs", {&P::loadTabs, grant::both}},
            {"savetabs", {&P::saveTabs, grant::both}},
            {"saveview", {&P::notHandled, grant::both}},
            {"setbuttonimages", {&P::setButtonImages, grant::both}},
            {"setmousemode", {&P::setMouseMode, grant::both}},
            {"selectmousemode", {&P::setMouseMode, grant::both}},
            {"setspawnspecies", {&P::landscapeAction, grant::both}},
            {"setscribblecolor", {&P::setScribbleColor, grant::both}},
            {"setsequenceindex", {&P::sequenceComparatorAction, grant::both}},
            {"deleteseqcomprow", {&P::sequenceComparatorAction, grant::both}},
            {"sendmessagetoview", {&P::sendMessageToView, grant::both}},
            {"sendseqcompdata", {&P::sequenceComparatorAction, grant::both}},
            {"configurenucleotides", {&P::configureNucleotides, grant::both}},
            {"createzuveeroro", {&P::createZuveREroro, grant::both}},
            {"setinfowindowconfig", {&P::setInfoWindowConfig, grant::both}},
            {"enablebutton", {&P::enableControl, grant::both}},
            {"enablechoicebutton", {&P::enableControl, grant::both}},
            {"enablecontrol", {&P::enableControl, grant::both}},
            {"updateparameteredit", {&P::updateParameterEdit, grant::both}},
            {"updateparamedit", {&P::updateParameterEdit, grant::both}},
            {"updatedosteppers", {&P::updateDoSteppers, grant::both}},
            {"simulatebutton", {&P::simulateButton, grant::both}},
            {"deleteinfowindow", {&P::deleteInfoWindow, grant::both}},
            {"addviewimage", {&P::addViewImage, grant::both}},
            {"settogglebuttonstate", {&P::setToggleButtonState, grant::both}},
            {"clearviewimages", {&P::clearViewImages, grant::both}},
            {"clearsequencecomparator", {&P::sequenceComparatorAction, grant::both}},
            {"addlandscapeimage", {&P::addLandscapeImage, grant::both}},
            {"addlandscapelabel", {&P::notHandled, grant::both}},
            {"setlandscapedrawscale", {&P::landscapeAction, grant::both}},
            {"setviewrect", {&P::setViewRect, grant::both}},
            {"setgraphbounds", {&P::setGraphBounds, grant::both}},
            {"shiftgraphbounds", {&P::setGraphBounds, grant::both}},
            {"setchoiceselection", {&P::setChoiceSelection, grant::both}},
            {"settextedit", {&P::setTextEdit, grant::both}},
            {"setslidervalue", {&P::setSliderValue, grant::both}},
            {"setfunctionvalues", {&P::setGraphFunctionValues, grant::both}},
            {"setgraphfunctionvalues", {&P::setGraphFunctionValues, grant::both}},
            // a lab's update button; a page has no need of it
            {"checkforupdates", {&P::checkForUpdates, grant::module}},
            {"cleargraphrendererdata", {&P::clearGraphRendererData, grant::both}},
            {"clearinteractivegraph", {&P::clearInteractiveGraph, grant::both}},
            {"clearlinearfit", {&P::clearLinearFit, grant::both}},
            {"configuregraphrenderer", {&P::configureGraphRenderer, grant::both}},
            {"enablegraphrenderer", {&P::enableRenderer, grant::both}},
            {"enablerenderer", {&P::enableRenderer, grant::both}},
            {"startcodeblocks", {&P::notHandled, grant::nobody}}, // an authoring tool
            {"loadflash", {&P::doNothing, grant::both}},
            {"copyview", {&P::copyView, grant::both}},
            {"pausespeaking", {&P::pauseSpeaking, grant::both}},
            // performs what was typed as the user
            {"performactionfrominput", {&P::performActionFromInput, grant::nobody}},
            {"printview", {&P::printView, grant::both}},
            {"playsound", {&P::playSound, grant::both}},
            {"playbackgraph", {&P::playbackGraph, grant::both}},
            {"makelinearfit", {&P::makeLinearFit, grant::both}},
            // a lab's calculator starts the program's own tool; a page has no need of it
            {"opencalculator", {&P::openCalculator, grant::module}},
            {"openchisquare", {&P::openChiSquare, grant::both}},
            {"openwebinspector", {&P::openWebInspector, grant::nobody}}, // a developer tool
            {"openwindowatcenter", {&P::openWindowAtCenter, grant::both}},
            {"showgraphscroller", {&P::showGraphScroller, grant::both}},
            {"showsitetraitvalue", {&P::showSiteTraitValue, grant::both}},
            {"showversioninfo", {&P::showVersionInfo, grant::both}},
            {"speaktext", {&P::speakText, grant::both}},
            {"speakviewtext", {&P::speakViewText, grant::both}},
            {"editdataset", {&P::editDataSet, grant::both}},
            {"editmodelparameters", {&P::doNothing, grant::both}},
            {"editsimvaluewithblocks", {&P::notHandled, grant::both}},
            {"editspeciesbehrulewithblocks", {&P::notHandled, grant::both}},
            {"configurechoicebuttonitems", {&P::configureChoiceButtonItems, grant::both}},
            {"hidefloatingwindows", {&P::hideFloatingWindows, grant::both}},
            {"setbackgroundcolor", {&P::setBackgroundColor, grant::both}},
            {"moveviewable", {&P::moveViewable, grant::both}},
            {"raiseview", {&P::raiseView, grant::both}},
            {"findoverlappingviews", {&P::findOverlappingViews, grant::both}},
            {"videoplayback", {&P::videoPlayback, grant::both}},
            {"resetgraph", {&P::resetGraph, grant::both}},
            {"landscapecustomevents", {&P::landscapeAction, grant::both}},
            {"populateselectionrect", {&P::landscapeAction, grant::both}},
            {"deleteselectedindividuals", {&P::landscapeAction, grant::both}},
            {"measurelandscapearea", {&P::landscapeAction, grant::both}},
            {"measurelandscapeedge", {&P::landscapeAction, grant::both}},
            {"moveselectedindividuals", {&P::landscapeAction, grant::both}},
            {"transplanttosite", {&P::landscapeAction, grant::both}},
            {"closewindow", {&P::closeWindow, grant::both}},
            {"closeactivewindow", {&P::closeActiveWindow, grant::both}},
            {"enablemenuitem", {&P::enableMenuItem, grant::both}},
            {"configurechart", {&P::configureChart, grant::both}},
            {"configuretable", {&P::configureTable, grant::both}},
            {"createnote", {&P::createNote, grant::both}},
            {"promptuser", {&P::promptUser, grant::both}},
            {"exportdata", {&P::exportData, grant::both}},
            {"enforcewindowstack", {&P::notHandled, grant::both}},
            {"showdrawer", {&P::showDrawer, grant::both}},
            {"createinfoview", {&P::createInfoView, grant::both}},
            {"deleteview", {&P::deleteView, grant::both}},
            {"toggleloupe", {&P::toggleLoupe, grant::both}},
            {"loadboxarrow", {&P::loadBoxArrow, grant::both}},
            {"evaluateboxarrow", {&P::evaluateBoxArrow, grant::both}},
            {"setdrawerrect", {&P::setDrawerRect, grant::both}},
            {"accessmenu", {&P::accessMenu, grant::both}},
        },
        kUnknownActionFormat);
    return table;
}

UIActionPerformer::UIActionPerformer() : Broadcaster(3) {}

UIActionPerformer::~UIActionPerformer() = default;

int UIActionPerformer::perform(Action& action)
{
    // Without an interface every action ends here with 1, before the table is consulted. Even a
    // name whose handler does nothing and returns 0, such as loadflash, gives 1 in that case.
    if (!kelTools::isGuiMode())
        return 1;
    return dispatchAction(actionTable(), *this, action, action.getParam("action", true), 1);
}

// Events that reach the performer are ignored; nothing in its state depends on them.
void UIActionPerformer::handleEvent(kelEvent, Broadcaster*) {}

// Finds the model an action concerns without performing it. There are four cases: names in the set
// below use their "model" parameter, updatedosteppers goes by its stepper, setgraphfunctionvalues
// by its renderer's graph, and other names have no model. The result may be null, so a caller must
// be ready for that.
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
        // An empty id is not looked up; it counts as no model named.
        Vantor::VisibleModel* named = id.isEmpty() ? nullptr : findModel(id);
        // A missing or unknown id falls back to the default. For example,
        // deleteselectedindividuals with an id that findModel does not know yields defaultModel,
        // which may itself be null.
        return named ? named : defaultModel;
    }
    if (name == "updatedosteppers") {
        // Tested before the stepper, so an action that gives both "redrawonly" and "stepper"
        // yields no model, whatever the stepper shows.
        if (action.getParam("redrawonly", true).toBool())
            return nullptr;
        const kelString stepper = action.getParam("stepper", true);
        // No stepper named means the action is meant for the default model.
        if (stepper.isEmpty())
            return defaultModel;
        kelViewable* view = kelViewable::findViewable(stepper);
        // Unlike the named models above, a stepper that is not found does not fall back to the
        // default: the result is null, as it is when the view's model is not a VisibleModel.
        return view ? dynamic_cast<Vantor::VisibleModel*>(view->getModel()) : nullptr;
    }
    if (name == "setgraphfunctionvalues") {
        // The cast gives null both for a renderer that is not found and for one of another kind,
        // so a single test below covers the two. The model is then reached in steps, from renderer
        // to graph to model, and a gap at any step ends in null.
        auto* renderer = dynamic_cast<kelFunctionRenderer*>(
            kelViewRenderer::findRenderer(action.getParam("renderer", true)));
        kelGraph* graph = renderer ? renderer->getGraph() : nullptr;
        return graph ? dynamic_cast<Vantor::VisibleModel*>(graph->getModel()) : nullptr;
    }
    // Any other name, such as showmessage, has no model here, even when the caller passed a
    // default.
    return nullptr;
}

kelStringVector UIActionPerformer::actionNames() const
{
    // Taken from the dispatch table, so the names announced are the ones perform can look up.
    return actionTable().names();
}

const Capability* UIActionPerformer::capabilityOf(const kelString& name) const
{
    // Reads the same table as perform, so a name's grant and its handler are kept in one row and
    // change together.
    return capabilityInTable(actionTable(), name);
}

// A listing shows only a folder the action's origin may read; a menu made
// here keeps the action's origin for what its entries do. A dirpath that
// names nothing is no listing, but outside content is refused it all the
// same, so it learns nothing of what exists beyond its folders.
int UIActionPerformer::accessMenu(Action& action)
{
    kelString folder = action.getParam("dirpath");
    // An empty dirpath skips the check and the menu is built without a folder. A path that exists
    // is checked for every origin. A path that does not exist is checked only for an outside
    // origin; for others it goes on to the menu unchanged.
    if (!folder.isEmpty() && (kelFileUtils::fileExists(folder) || isOutsideOrigin(action.getOrigin()))) {
        // The answer replaces the requested path, so the menu below lists the folder that was
        // allowed and not the text the action supplied.
        folder = ContentFolders::allowedFolderToList(action, folder);
        // An empty answer is a refusal. It has to end the action here: further down, an empty
        // folder would look just like an action that gave no dirpath, and the menu would still
        // open.
        if (folder.isEmpty())
            return 1;
    }
    AccessMenuController::showFromAction(action.getParam("menu"), action.getParam("selecteditem"),
                                         action.getParam("menudef"), folder,
                                         action.getParam("dirsonly").toBool(), action.getOrigin());
    return 0;
}

// For names accepted without effect, such as loadflash and editmodelparameters. Returning 0
// reports them as done, which is the difference from notHandled.
int UIActionPerformer::doNothing(Action&)
{
    return 0;
}

// For names that are known but not carried out, such as saveview. Returning 1 tells the caller
// that nothing happened; 0 would pass the action off as done.
int UIActionPerformer::notHandled(Action&)
{
    return 1;
}

int UIActionPerformer::openCalculator(Action&)
{
    // The system calculator is a Windows program; nothing is started here.
    return 1;
}

int UIActionPerformer::checkForUpdates(Action&)
{
    // Without an application object no updater is started, yet the action still returns 0, so the
    // result does not tell whether a check began.
    if (NuveloApp* app = NuveloApp::instance())
        app->startUpdater(false);
    return 0;
}

int UIActionPerformer::hideFloatingWindows(Action&)
{
    // Acts on the floating windows as a whole and reads no parameter, so the action cannot pick
    // out a single window. The result is 0 even if none was open.
    FloatingWindow::hideAll();
    return 0;
}

} // namespace nuvelo
