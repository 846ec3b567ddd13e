/*
 * Empties the tables and registries a lab fills, so that another lab can load or the program can
 * quit. The forget call first walks a fixed table of plain functions, then the callbacks that live
 * objects registered under their own address. By the time those callbacks run, the built-in state,
 * models and views included, is already dropped, so a callback must not count on it.
 */
#include "app/top/labsession.h"

#include "app/actions/actionmanager.h"
#include "app/top/experimentloader.h"
#include "app/core/nuveloapp.h"
#include "app/ui/scenes.h"
#include "app/core/dostepper.h"
#include "app/core/tabledataformatter.h"
#include "app/ui/access/accessmenucontroller.h"
#include "app/ui/access/audiograph.h"
#include "app/ui/drawtool.h"
#include "app/ui/interfacepanel.h"
#include "app/ui/keystrokehandler.h"
#include "app/ui/mainframe.h"
#include "app/ui/population/infowindow.h"
#include "app/ui/population/landscape.h"
#include "app/ui/population/zuveerorotemplates.h"
#include "app/web/htmlpages.h"
#include "toolkit/base/guimode.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelviewable.h"
#include "toolkit/xml/kelxmldocument.h"

#include <algorithm>

namespace nuvelo {

namespace {

void forgetModels()
{
    NuveloApp* app = NuveloApp::instance();
    if (!app)
        return;
    // Statistics refer to their models: they go first.
    app->clearStats();
    app->removeModel(Broadcaster::kAllModels);
}

// The quit sequence releases the action manager before it forgets the lab, so this asks only for
// an existing manager and does nothing when there is none.
void forgetQueuedActions()
{
    if (ActionManager* manager = ActionManager::existing()) {
        manager->removeTimestepActions();
        manager->removeDeadQueues();
    }
}

void forgetImagesAndDrawing()
{
    if (kelGraphicsTool* tool = kelGraphicsTool::getDefaultTool())
        tool->clearImages();
    // Without a GUI only the graphics tool's images are dropped; the drawing tool and landscape
    // state below are left alone.
    if (!kelTools::isGuiMode())
        return;
    DrawTool* drawTool = DrawTool::instance();
    drawTool->clearSpeciesConfigurations();
    drawTool->clearSpeciesDrawOrders();
    Landscape::clearDrawScales();
    Landscape::setAllowTransplantLastIndivDefault(false);
    Landscape::forgetCurrent();
}

void forgetWindowsAndMenus()
{
    InfoWindow::deleteAll();
    InfoWindow::clearConfigurations();
    Broadcaster::broadcastGlobal("DeleteFloatingWindows", Broadcaster::kAllModels);
    AccessMenuController::clearMenus();
    if (MainFrame* window = MainFrame::instance())
        window->clearCustomMenus();
    AudioGraph::clearAudibleGraphs();
}

void forgetViews()
{
    // The main window outlives every lab and stays addressable.
    kelViewable::clearViewMap();
    // Clearing the map drops the main window's entry too, so it has to be put back after the
    // clear, not before.
    if (MainFrame* window = MainFrame::instance())
        kelViewable::addToViewMap("MainWindow", window, false);
    DoStepper::clearRegistry();
    InterfacePanel::clearRadioGroups();
    NuveloApp* app = NuveloApp::instance();
    if (KeystrokeHandler* keys = app ? app->getKeystrokeHandler() : nullptr)
        keys->clearKeystrokeActions();
}

// Everything of a lab that lives in a table of its own, in the order it is
// dropped: what refers to models and views goes before them.
struct LabTable
{
    const char* what;
    void (*forget)();
};

// Entries run from top to bottom, so a new one belongs above whatever its state refers to.
const LabTable kLabTables[] = {
    {"queued time-step actions", forgetQueuedActions},
    {"scenes", clearScenes},
    {"section actions", ExperimentLoader::clearSectionActions},
    {"output logs", TableDataFormatter::deleteAll},
    {"windows and menus", forgetWindowsAndMenus},
    {"views", forgetViews},
    {"models", forgetModels},
    {"images and drawing", forgetImagesAndDrawing},
    {"page tags", HtmlPages::clearTagFilenameMap},
    {"crossing templates", ZuveREroroTemplates::clearTemplates},
    {"loaded documents", kelXMLDocument::clearLoadedDocuments},
};

} // namespace

LabSession& LabSession::instance()
{
    // Never deleted, so objects destroyed late in program exit can still call remove.
    static auto* session = new LabSession();
    return *session;
}

void LabSession::forget()
{
    for (const LabTable& table : kLabTables)
        table.forget();
    // A forgetter may remove itself: work on a copy, and skip what left.
    const std::vector<Registered> registered = registered_;
    // With A, B and C registered, if A's forgetter removes B, the copy still holds B but the live
    // list does not, so B is skipped and C still runs. A forgetter added during this loop is not
    // in the copy and waits for the next call.
    for (const Registered& entry : registered) {
        const bool present = std::any_of(registered_.begin(), registered_.end(),
                                         [&](const Registered& r) { return r.key == entry.key; });
        if (present && entry.forgetter)
            entry.forgetter();
    }
}

// A key holds one forgetter: adding it again replaces the old one and moves it to the end, so A, B
// becomes B, A.
void LabSession::add(const void* key, std::function<void()> forgetter)
{
    remove(key);
    registered_.push_back({key, std::move(forgetter)});
}

// An unknown key changes nothing, which lets add call this unconditionally.
void LabSession::remove(const void* key)
{
    registered_.erase(std::remove_if(registered_.begin(), registered_.end(),
                                     [key](const Registered& r) { return r.key == key; }),
                      registered_.end());
}

} // namespace nuvelo
