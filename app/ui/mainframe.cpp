/*
 * Sets up the single main window and ties it to the rest of the program. The constructor registers
 * callbacks with LabSession, through which the window sheds a lab's menus, floating windows and
 * panel listeners. Tool windows are made on first request and kept in QPointers, which turn null
 * if the window is deleted elsewhere. Closing is decided by the "quit" action through the shared
 * QuitDecision flag, and moves, resizes and deactivation are broadcast to all models.
 */
#include "app/ui/mainframe.h"

#include "app/core/labsession.h"
#include "app/core/modelmanager.h"
#include "app/core/nuveloapp.h"
#include "app/core/quitdecision.h"
#include "app/ui/drawtool.h"
#include "app/ui/interfacepanel.h"
#include "app/ui/loupe.h"
#include "app/ui/timesteplabel.h"
#include "toolkit/base/actionsink.h"
#include "toolkit/views/kelretiredviews.h"
#include "toolkit/base/alert.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/events/broadcaster.h"

#include <QCloseEvent>
#include <QEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QtDebug>

namespace nuvelo {

namespace {
MainFrame* sMainFrame = nullptr;

// A function-local static is built at first use, so makers can be installed before any window
// exists.
MainFrame::AuthoringDialogs& authoringDialogs()
{
    static MainFrame::AuthoringDialogs dialogs;
    return dialogs;
}

// "/a/labs/ch1.xml" gives "/a/labs"; a path without a slash comes back unchanged.
kelString upToLastSlash(const kelString& path)
{
    const int slash = path.toQString().lastIndexOf('/');
    return slash < 0 ? path : kelString::fromQString(path.toQString().left(slash));
}
} // namespace

MainFrame::MainFrame() : QMainWindow(nullptr), kelViewable(nullptr, this, DrawTool::instance())
{
    // Filled first, so instance() already finds this window while the rest of the constructor
    // runs.
    sMainFrame = this;
    addType("MainFrame");
    addType("NativeView");
    addToViewMap("MainWindow", this, false);
    forgetWithLab();
    menuBar_ = menuBar();
    // Every message reaches the status labels by way of the bar, so they are served even when
    // setupStatusBar has hidden it.
    connect(statusBar(), &QStatusBar::messageChanged, this,
            [](const QString& message) {
                StatusMessageLabel::setStatusMessage(kelString::fromQString(message));
            });
    setupStatusBar();
    loadWindowIcon();
    setCentralWidget(new QWidget());
    setMouseTracking(true);
}

void MainFrame::forgetWithLab()
{
    LabSession& session = LabSession::instance();
    session.add(this, [this] {
        Broadcaster::broadcastGlobal("DeleteFloatingWindows", Broadcaster::kAllModels);
        clearCustomMenus();
    }, LabSession::Stage::Windows);
    // The panel is looked up when the callback runs, not when it is registered, because
    // createMainPanel replaces it from lab to lab.
    session.add(this, [this] { kelStopListeningInTree(centralPanel_.data()); }, LabSession::Stage::Views);
    session.addCleared(this, [this] { addToViewMap("MainWindow", this, false); });
}

MainFrame::~MainFrame()
{
    // The session's callbacks capture this window, so they must go before it does.
    LabSession::instance().remove(this);
    if (sMainFrame == this)
        sMainFrame = nullptr;
    delete prepareChapterDialog_.data();
    delete questionEditor_.data();
    delete loupe_.data();
    // The panel is a child widget and is deleted later, by the base class. Still connected, its
    // destroyed signal would call onCentralWidgetDestroyed on a window already half torn down.
    if (centralPanel_)
        disconnect(centralPanel_, nullptr, this, nullptr);
    // These maps hold plain or guarded pointers; clearing them deletes no menu or item.
    menus_.clear();
    menuEntries_.clear();
    itemsByText_.clear();
}

MainFrame* MainFrame::instance(bool create)
{
    // The result of new is not kept here because the constructor enters the window in sMainFrame
    // itself. Without create, callers must expect null.
    if (!sMainFrame && create)
        new MainFrame();
    return sMainFrame;
}

bool MainFrame::quitAccepted()
{
    return QuitDecision::accepted();
}

void MainFrame::setQuitAccepted(bool accepted)
{
    QuitDecision::setAccepted(accepted);
}

void MainFrame::setAuthoringDialogs(AuthoringDialogs dialogs)
{
    authoringDialogs() = std::move(dialogs);
}

// A missing icon brings an alert, and construction goes on without it.
void MainFrame::loadWindowIcon()
{
    const NuveloApp* app = NuveloApp::instance();
    const kelString folder = app ? app->getAppDir()
                                 : kelString::fromQString(QCoreApplication::applicationDirPath());
    const kelString path = folder + "/windowtitlebar_icon32.png";
    if (QFileInfo::exists(path.toQString()))
        setWindowIcon(QIcon(path.toQString()));
    else
        kelTools::alert("Warning", "Unable to locate icon file: " + path);
}

void MainFrame::setScreenRect(const kelRect& r)
{
    const int left = int(r.min.x), top = int(r.min.y);
    setGeometry(left, top, int(r.max.x - r.min.x), int(r.max.y - r.min.y));
    // The panel's rectangle is relative to the window, so it starts at 0, 0. Width and height are
    // read back from the window, since its minimum and maximum size may have altered what was
    // asked for.
    if (centralPanel_)
        static_cast<kelViewable*>(centralPanel_.data())
            ->setScreenRect(kelRect(0.f, float(width()), 0.f, float(height()), false));
}

void MainFrame::centerOnScreen()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = geometry();
    frame.moveCenter(screen->availableGeometry().center());
    setGeometry(frame);
}

void MainFrame::setupStatusBar()
{
    QStatusBar* bar = statusBar();
    // Whether the bar is hidden also matters to createMainPanel, which reserves height for it only
    // when it is not, so this has to run before a panel is built.
    if (!kelProperty::getBoolProperty("mainframe.statusbar")) {
        bar->hide();
        return;
    }
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, QColor("darkgray"));
    bar->setPalette(palette);
    bar->setAutoFillBackground(true);
    bar->showMessage(QString(), 0);
    bar->show();
}

void MainFrame::showStatusMessage(const kelString& message)
{
    statusBar()->showMessage(message.toQString(), 0);
}

MainInterfacePanel* MainFrame::getMainPanel() const
{
    return centralPanel_.data();
}

Loupe* MainFrame::getLoupe() const
{
    return loupe_.data();
}

// Magnification and size count only when the loupe is first made: a call with 2 followed by one
// with 3 still shows it at 2.
void MainFrame::showLoupe(float magnification, int size)
{
    if (!loupe_)
        loupe_ = new Loupe(this, size, size, magnification);
    loupe_->showLoupe();
}

void MainFrame::toggleLoupe(float magnification, int size)
{
    if (loupe_ && loupe_->isOn())
        loupe_->hideLoupe();
    else
        showLoupe(magnification, size);
}

void MainFrame::showPrepareChapterDialog()
{
    if (!prepareChapterDialog_) {
        const auto& make = authoringDialogs().makePrepareChapterDialog;
        if (!make) {
            qWarning("The chapter-preparation dialog is not part of this program.");
            return;
        }
        // For a module "/a/labs/ch1.xml" the maker receives "/a/labs" and "/a/xslt", the second
        // being a sibling of the labs folder.
        const kelString labs = upToLastSlash(NuveloApp::currentModulePath());
        prepareChapterDialog_ = make(labs, upToLastSlash(labs) + "/xslt", this);
    }
    // The maker may return null, in which case nothing is shown.
    if (prepareChapterDialog_)
        prepareChapterDialog_->show();
}

// The editor is made once, but the chapter is loaded on each call, so it follows the current
// module. Without a loadChapter function the editor is shown as it is.
void MainFrame::showQuestionEditor()
{
    const AuthoringDialogs& dialogs = authoringDialogs();
    if (!questionEditor_) {
        if (!dialogs.makeQuestionEditor) {
            qWarning("The question editor is not part of this program.");
            return;
        }
        questionEditor_ = dialogs.makeQuestionEditor(this);
    }
    if (!questionEditor_)
        return;
    // A chapter that did not load leaves the editor hidden: it has shown its
    // warning and has nothing to edit.
    if (dialogs.loadChapter && !dialogs.loadChapter(questionEditor_, NuveloApp::currentModulePath()))
        return;
    questionEditor_->show();
}

bool MainFrame::getAccessibleText(kelString& text)
{
    text = kelString::fromQString(windowTitle());
    return !text.isEmpty();
}

// Runs the strings in list order against the window's model and passes the lab content origin
// along, which closeEvent leaves out for its own quit action. Without a sink nothing runs.
void MainFrame::runActions(const kelStringVector& actions)
{
    ActionSink* sink = ActionSink::instance();
    if (!sink)
        return;
    for (const kelString& action : actions)
        sink->performAction(action, getModel(), false, LabContentOrigin::get());
}

// Called when a central panel is destroyed. createMainPanel only schedules that deletion, so the
// retired models stay until the old panel and its child widgets are gone.
void MainFrame::onCentralWidgetDestroyed()
{
    if (ModelManager* manager = ModelManager::instance())
        manager->deleteRetiredModels();
}

void MainFrame::closeEvent(QCloseEvent* event)
{
    // Reset to true before the action, since an earlier cancelled close may have left it false.
    // The action can set it back to false to keep the window open; with no sink the window closes.
    QuitDecision::setAccepted(true);
    if (ActionSink* sink = ActionSink::instance())
        sink->performAction("action=quit", nullptr, false);
    if (QuitDecision::accepted())
        event->accept();
    else
        event->ignore();
}

void MainFrame::moveEvent(QMoveEvent* event)
{
    // The base class handles the event first, so listeners are told after the window has dealt
    // with it.
    QMainWindow::moveEvent(event);
    Broadcaster::broadcastGlobal("AppWindowMoved", Broadcaster::kAllModels);
}

void MainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Broadcaster::broadcastGlobal("AppWindowResized", Broadcaster::kAllModels);
}

void MainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // ActivationChange arrives both on gaining and on losing activation; only the loss is
    // broadcast.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        Broadcaster::broadcastGlobal("AppDeactivated", Broadcaster::kAllModels);
}

} // namespace nuvelo
