/*
 * Keeps the list of live audible graphs, the active one among them, and the main window's menu of
 * audio commands. A graph joins the list when built and leaves it when destroyed, but neither step
 * touches the menu, so createAudibleMenu has to run again after the number of graphs changes. The
 * menu's actions signal the process-wide AudibleMenuHandler, which answers "Select Active Graph"
 * by filling a NavigationMenuWindow with one radio entry per graph.
 */
#include "app/ui/access/audiograph.h"

#include "app/core/labsession.h"
#include "app/ui/access/navigationmenu.h"
#include "app/ui/access/navigationmenuwindow.h"
#include "app/ui/mainframe.h"
#include "toolkit/base/alert.h"
#include "toolkit/base/kelliveinstances.h"
#include "toolkit/data/kelproperty.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace nuvelo {

namespace {

using LiveAudioGraphs = kelLiveInstances<AudioGraph>;

AudioGraph*& activeSlot()
{
    // The lab's audible graphs go with it.
    static auto* active = LabSession::keep(new AudioGraph*(nullptr), [](AudioGraph*&) {
        AudioGraph::clearAudibleGraphs();
    }, LabSession::Stage::Windows);
    return *active;
}

// The QPointer turns null when the main window deletes the menu, which lets createAudibleMenu make
// a new one for the next window.
QPointer<QMenu>& menuSlot()
{
    static QPointer<QMenu> menu;
    return menu;
}

using Slot = void (AudibleMenuHandler::*)(bool);

struct MenuEntry
{
    // Also the key audibleMenuEntry searches by, so renaming an entry means changing the callers
    // that look it up.
    const char* text;
    const char* shortcut;
    Slot slot;
};

// "Audio Enabled" is checkable and reports toggled(bool); the rest triggered(bool).
const MenuEntry kEntries[] = {
    {"Audio Enabled", "Ctrl+1", &AudibleMenuHandler::onAudibleToggled},
    {"Play/Pause", "Ctrl+2", &AudibleMenuHandler::onPlayPause},
    {"Replay", "Ctrl+3", &AudibleMenuHandler::onReplay},
    {"Jump Back", "Ctrl+4", &AudibleMenuHandler::onJumpBack},
    {"Jump Forward", "Ctrl+Shift+4", &AudibleMenuHandler::onJumpForward},
    {"Slower", "Ctrl+5", &AudibleMenuHandler::onSlower},
    {"Faster", "Ctrl+Shift+5", &AudibleMenuHandler::onFaster},
    {"Select Active Graph", "Ctrl+6", &AudibleMenuHandler::onSelectActiveGraph},
    {"Konfigure Active Graph", "Ctrl+7", &AudibleMenuHandler::onConfigureActiveGraph},
    {"Pop Active Graph", "Ctrl+8", &AudibleMenuHandler::onPopActiveGraph},
    {"Audible Graph Help", "Ctrl+9", &AudibleMenuHandler::onAudibleHelp},
};

QMenu* makeMenu(MainFrame* frame)
{
    auto* menu = new QMenu(QStringLiteral("Audible"), frame);
    AudibleMenuHandler* handler = AudibleMenuHandler::instance();
    for (const MenuEntry& entry : kEntries) {
        QAction* action = menu->addAction(QString::fromUtf8(entry.text));
        action->setShortcut(QKeySequence(QString::fromUtf8(entry.shortcut)));
        action->setShortcutContext(Qt::ApplicationShortcut);
        if (entry.slot == &AudibleMenuHandler::onAudibleToggled) {
            action->setCheckable(true);
            QObject::connect(action, &QAction::toggled, handler, entry.slot);
        } else {
            QObject::connect(action, &QAction::triggered, handler, entry.slot);
        }
        if (entry.slot == &AudibleMenuHandler::onSelectActiveGraph)
            action->setEnabled(false);
    }
    return menu;
}

// The menu sits just before "Help" (at the end without one), also after the
// window's menus were rebuilt around it.
void placeInMenuBar(QMenu* menu, MainFrame* frame)
{
    QMenuBar* bar = frame->menuBar();
    bar->removeAction(menu->menuAction());
    // insertAction appends when given null, so a bar without "Help" needs no special case: File,
    // Help becomes File, Audible, Help, and File alone becomes File, Audible.
    QAction* help = nullptr;
    for (QAction* action : bar->actions()) {
        if (action->text() == QLatin1String("Help"))
            help = action;
    }
    bar->insertAction(help, menu->menuAction());
}

} // namespace

AudioGraph::AudioGraph(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element)
    : Graph(parent, tool, element)
{
    addType("AudioGraph");
    LiveAudioGraphs::join(this);
    if (!activeSlot())
        activeSlot() = this;
}

// Destroying the active graph empties the slot rather than promoting another graph, so
// activeGraph() can be null while audibleGraphs() is not empty.
AudioGraph::~AudioGraph()
{
    LiveAudioGraphs::leave(this);
    if (activeSlot() == this)
        activeSlot() = nullptr;
}

void AudioGraph::configureWithXML(kelXMLElement* element)
{
    Graph::configureWithXML(element);
}

const std::vector<AudioGraph*>& AudioGraph::audibleGraphs()
{
    return LiveAudioGraphs::all();
}

AudioGraph* AudioGraph::activeGraph()
{
    return activeSlot();
}

void AudioGraph::clearAudibleGraphs()
{
    LiveAudioGraphs::clear();
    activeSlot() = nullptr;
}

QMenu* AudioGraph::audibleMenu()
{
    return menuSlot();
}

QAction* AudioGraph::audibleMenuEntry(const kelString& text)
{
    if (!menuSlot())
        return nullptr;
    for (QAction* action : menuSlot()->actions())
        if (kelString::fromQString(action->text()) == text)
            return action;
    return nullptr;
}

void AudioGraph::createAudibleMenu()
{
    // The setting is read just while no menu exists; switching it off later does not remove a menu
    // already made.
    if (!menuSlot()) {
        MainFrame* frame = MainFrame::instance();
        if (!frame || !kelProperty::getBoolProperty("audible.menu"))
            return;
        menuSlot() = makeMenu(frame);
    }
    if (MainFrame* frame = MainFrame::instance())
        placeInMenuBar(menuSlot(), frame);
    // No graph hides the menu, one shows it with the selection entry disabled, two or more enable
    // that entry.
    const size_t count = LiveAudioGraphs::count();
    menuSlot()->menuAction()->setVisible(count >= 1);
    if (QAction* select = audibleMenuEntry("Select Active Graph"))
        select->setEnabled(count >= 2);
}

// Has no parent, so it outlives the main window and a menu made for a later window connects to the
// same receiver.
AudibleMenuHandler* AudibleMenuHandler::instance()
{
    static AudibleMenuHandler* handler = new AudibleMenuHandler();
    return handler;
}

void AudibleMenuHandler::onAudibleToggled(bool on)
{
    kelTools::alert("Graph Audio", kelString("Graph audio is ") + (on ? "on." : "off."));
}

void AudibleMenuHandler::onSelectActiveGraph(bool)
{
    auto* window =
        kelViewable::findViewableAs<NavigationMenuWindow>("SelectActiveGraph", "NavigationMenuWindow");
    if (!window)
        return;
    auto* root = new NavigationMenu(nullptr, nullptr);
    // The label must be set before setMenu, because the window stores menus by label; a repeated
    // call thus replaces and deletes the previous list instead of adding a second one. The window
    // owns the root from then on.
    root->label = "Select Active Graph";
    window->setMenu(root);
    for (AudioGraph* graph : AudioGraph::audibleGraphs()) {
        auto* entry = root->addEntry(new NavigationMenu(root, nullptr));
        entry->label = graph->getViewId();
        entry->kind = NavigationMenu::Radio;
        // Set directly rather than through setState, so that listing the graphs runs no actions.
        entry->on = graph == AudioGraph::activeGraph();
        entry->toggleOnActions = {"action=selectactiveaudiograph*graph=" +
                                   kelTools::escapeForAction(graph->getViewId())};
        // Choosing a graph is announced as a radio entry of a lab's own is.
        entry->setDefaultAudibleTexts();
    }
    // Comes after the entries are added, since the window's showEvent opens the root level and
    // lays out its rows. The qualified name picks kelViewable's setVisible without virtual
    // dispatch.
    window->kelViewable::setVisible(true);
}

void AudibleMenuHandler::onConfigureActiveGraph(bool)
{
    if (kelViewable* view = kelViewable::findViewable("ConfigureActiveGraph"))
        view->setVisible(true);
}

} // namespace nuvelo
