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

const ActionTable<UIActionPerformer>& UIActionPerformer::actionTable()
{
    // Every name the interface owns. notHandled rows are names kept for old
    // labs that nothing carries out.
    static const ActionTable<UIActionPerformer> table(
        {
            {"maximizeview", &P::maximizeView},
            {"showview", &P::showView},
            {"showtextedit", &P::showTextEdit},
            {"showmessage", &P::showMessage},
            {"advancesmartimage", &P::advanceSmartImage},
            {"runsmartimagetimer", &P::runSmartImageTimer},
            {"activatetab", &P::activateTab},
            {"addlabel", &P::addLabel},
            {"addbuttonaction", &P::addButtonAction},
            {"addshelfaction", &P::addShelfAction},
            {"addtab", &P::addTab},
            {"removetab", &P::removeTab},
            {"statusmessage", &P::statusMessage},
            {"loadtabs", &P::loadTabs},
            {"savetabs", &P::saveTabs},
            {"saveview", &P::notHandled},
            {"setbuttonimages", &P::setButtonImages},
            {"setmousemode", &P::setMouseMode},
            {"selectmousemode", &P::setMouseMode},
            {"setspawnspecies", &P::landscapeAction},
            {"setscribblecolor", &P::setScribbleColor},
            {"setsequenceindex", &P::sequenceComparatorAction},
            {"deleteseqcomprow", &P::sequenceComparatorAction},
            {"sendmessagetoview", &P::sendMessageToView},
            {"sendseqcompdata", &P::sequenceComparatorAction},
            {"configurenucleotides", &P::configureNucleotides},
            {"createzuveeroro", &P::createZuveREroro},
            {"setinfowindowconfig", &P::setInfoWindowConfig},
            {"enablebutton", &P::enableControl},
            {"enablechoicebutton", &P::enableControl},
            {"enablecontrol", &P::enableControl},
            {"updateparameteredit", &P::updateParameterEdit},
            {"updateparamedit", &P::updateParameterEdit},
            {"updatedosteppers", &P::updateDoSteppers},
            {"simulatebutton", &P::simulateButton},
            {"deleteinfowindow", &P::deleteInfoWindow},
            {"addviewimage", &P::addViewImage},
            {"settogglebuttonstate", &P::setToggleButtonState},
            {"clearviewimages", &P::clearViewImages},
            {"clearsequencecomparator", &P::sequenceComparatorAction},
            {"addlandscapeimage", &P::addLandscapeImage},
            {"addlandscapelabel", &P::notHandled},
            {"setlandscapedrawscale", &P::landscapeAction},
            {"setviewrect", &P::setViewRect},
            {"setgraphbounds", &P::setGraphBounds},
            {"shiftgraphbounds", &P::setGraphBounds},
            {"setchoiceselection", &P::setChoiceSelection},
            {"settextedit", &P::setTextEdit},
            {"setslidervalue", &P::setSliderValue},
            {"setfunctionvalues", &P::setGraphFunctionValues},
            {"setgraphfunctionvalues", &P::setGraphFunctionValues},
            {"checkforupdates", &P::checkForUpdates},
            {"cleargraphrendererdata", &P::clearGraphRendererData},
            {"clearinteractivegraph", &P::clearInteractiveGraph},
            {"clearlinearfit", &P::clearLinearFit},
            {"configuregraphrenderer", &P::configureGraphRenderer},
            {"enablegraphrenderer", &P::enableRenderer},
            {"enablerenderer", &P::enableRenderer},
            {"startcodeblocks", &P::notHandled},
            {"loadflash", &P::doNothing},
            {"copyview", &P::copyView},
            {"pausespeaking", &P::pauseSpeaking},
            {"performactionfrominput", &P::performActionFromInput},
            {"printview", &P::printView},
            {"playsound", &P::playSound},
            {"playbackgraph", &P::playbackGraph},
            {"makelinearfit", &P::makeLinearFit},
            {"opencalculator", &P::openCalculator},
            {"openchisquare", &P::openChiSquare},
            {"openwebinspector", &P::openWebInspector},
            {"openwindowatcenter", &P::openWindowAtCenter},
            {"showgraphscroller", &P::showGraphScroller},
            {"showsitetraitvalue", &P::showSiteTraitValue},
            {"showversioninfo", &P::showVersionInfo},
            {"speaktext", &P::speakText},
            {"speakviewtext", &P::speakViewText},
            {"editdataset", &P::editDataSet},
            {"editmodelparameters", &P::doNothing},
            {"editsimvaluewithblocks", &P::notHandled},
            {"editspeciesbehrulewithblocks", &P::notHandled},
            {"configurechoicebuttonitems", &P::configureChoiceButtonItems},
            {"hidefloatingwindows", &P::hideFloatingWindows},
            {"setbackgroundcolor", &P::setBackgroundColor},
            {"moveviewable", &P::moveViewable},
            {"raiseview", &P::raiseView},
            {"findoverlappingviews", &P::findOverlappingViews},
            {"videoplayback", &P::videoPlayback},
            {"resetgraph", &P::resetGraph},
            {"landscapecustomevents", &P::landscapeAction},
            {"populateselectionrect", &P::landscapeAction},
            {"deleteselectedindividuals", &P::landscapeAction},
            {"measurelandscapearea", &P::landscapeAction},
            {"measurelandscapeedge", &P::landscapeAction},
            {"moveselectedindividuals", &P::landscapeAction},
            {"transplanttosite", &P::landscapeAction},
            {"closewindow", &P::closeWindow},
            {"closeactivewindow", &P::closeActiveWindow},
            {"enablemenuitem", &P::enableMenuItem},
            {"configurechart", &P::configureChart},
            {"configuretable", &P::configureTable},
            {"createnote", &P::createNote},
            {"promptuser", &P::promptUser},
            {"exportdata", &P::exportData},
            {"enforcewindowstack", &P::notHandled},
            {"showdrawer", &P::showDrawer},
            {"createinfoview", &P::createInfoView},
            {"deleteview", &P::deleteView},
            {"toggleloupe", &P::toggleLoupe},
            {"loadboxarrow", &P::loadBoxArrow},
            {"evaluateboxarrow", &P::evaluateBoxArrow},
            {"setdrawerrect", &P::setDrawerRect},
            {"accessmenu", &P::accessMenu},
        },
        kUnknownActionFormat);
    return table;
}

UIActionPerformer::UIActionPerformer() : Broadcaster(3) {}

UIActionPerformer::~UIActionPerformer() = default;

int UIActionPerformer::perform(Action& action)
{
    if (!kelTools::isGuiMode())
        return 1;
    return dispatchAction(actionTable(), *this, action, action.getParam("action", true), 1);
}

void UIActionPerformer::handleEvent(kelEvent, Broadcaster*) {}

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
        const kelString stepper = action.getParam("stepper", true);
        if (stepper.isEmpty())
            return defaultModel;
        kelViewable* view = kelViewable::findViewable(stepper);
        return view ? dynamic_cast<Vantor::VisibleModel*>(view->getModel()) : nullptr;
    }
    if (name == "setgraphfunctionvalues") {
        auto* renderer = dynamic_cast<kelFunctionRenderer*>(
            kelViewRenderer::findRenderer(action.getParam("renderer", true)));
        kelGraph* graph = renderer ? renderer->getGraph() : nullptr;
        return graph ? dynamic_cast<Vantor::VisibleModel*>(graph->getModel()) : nullptr;
    }
    return nullptr;
}

kelStringVector UIActionPerformer::actionNames() const
{
    return actionTable().names();
}

// A listing shows only a folder the action's origin may read; a menu made
// here keeps the action's origin for what its entries do. A dirpath that
// names nothing is no listing, but outside content is refused it all the
// same, so it learns nothing of what exists beyond its folders.
int UIActionPerformer::accessMenu(Action& action)
{
    kelString folder = action.getParam("dirpath");
    if (!folder.isEmpty() && (kelFileUtils::fileExists(folder) || isOutsideOrigin(action.getOrigin()))) {
        folder = ContentFolders::allowedFolderToList(action, folder);
        if (folder.isEmpty())
            return 1;
    }
    AccessMenuController::showFromAction(action.getParam("menu"), action.getParam("selecteditem"),
                                         action.getParam("menudef"), folder,
                                         action.getParam("dirsonly").toBool(), action.getOrigin());
    return 0;
}

int UIActionPerformer::doNothing(Action&)
{
    return 0;
}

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
    if (NuveloApp* app = NuveloApp::instance())
        app->startUpdater(false);
    return 0;
}

int UIActionPerformer::hideFloatingWindows(Action&)
{
    FloatingWindow::hideAll();
    return 0;
}

} // namespace nuvelo
