/*
 * Shows the access menu as a web page and steers it by scripts. displayMenu loads the page that
 * belongs to the current module and sends it the menu's entries; selections and keys the
 * controller did not use follow as further scripts. These pass through runOnPage, which holds them
 * back until the page has loaded. presentWidget makes the panel a child of the main frame while
 * the frame is visible and a window of its own otherwise, and withdrawWidget returns it to the
 * frame.
 */
#include "app/web/accessmenuhtmlpanel.h"

#include "app/core/nuveloapp.h"
#include "app/ui/drawtool.h"
#include "app/ui/mainframe.h"
#include "app/web/htmlqtbridge.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/io/kelfileutils.h"

#include <QGuiApplication>
#include <QJsonValue>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace nuvelo {

namespace {

// The QPointer turns null when Qt deletes the panel along with its parent, so instance() then
// builds a new one instead of returning a dangling pointer.
QPointer<AccessMenuHtmlPanel>& panelSlot()
{
    static QPointer<AccessMenuHtmlPanel> panel;
    return panel;
}

kelString literal(const kelString& text)
{
    return HtmlQtBridge::scriptLiteral(QJsonValue(text.toQString()));
}

// The page's name for a key the controller did not use; empty for a key
// that is dropped.
kelString pageKeyText(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        return "_DELETE_KEY_";
    case Qt::Key_Left:
        return "_LEFT_ARROW_";
    case Qt::Key_Right:
        return "_RIGHT_ARROW_";
    default:
        break;
    }
    // Qt gives keys such as Escape and F1 codes far above this range, so they are dropped. Delete,
    // Backspace and the two arrows lie up there as well, which is why the switch handles them
    // first.
    if (event.key() < Qt::Key_Space || event.key() > 173)
        return kelString();
    // The event's text, unlike its key code, respects Shift: the A key gives "a" or "A".
    return kelString(event.text().toUtf8());
}

} // namespace

AccessMenuHtmlPanel* AccessMenuHtmlPanel::instance()
{
    if (!panelSlot())
        panelSlot() = new AccessMenuHtmlPanel(MainFrame::instance(true));
    return panelSlot();
}

AccessMenuHtmlPanel* AccessMenuHtmlPanel::existing()
{
    return panelSlot();
}

AccessMenuHtmlPanel::AccessMenuHtmlPanel(kelViewable* parent)
    : HtmlViewWebEngine(parent, DrawTool::instance())
{
    addType("AccessMenuHtmlPanel");
    listenTo("UserTextUpdated", Broadcaster::kAllModels);
    setAutoFillBackground(false);
    QWebEngineView::hide();
    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
        // A load that ended without the menu page (one the engine dropped,
        // which the view makes again) leaves the scripts for the page.
        if (!ok)
            return;
        pageLoaded_ = true;
        kelStringVector scripts;
        // The queue is emptied into a local list before the first script runs; the scripts then
        // run in the order they were sent.
        scripts.swap(waiting_);
        for (const kelString& script : scripts)
            runJavaScript(script);
    });
    loadPage();
    // A panel built directly, not through instance(), also takes the slot if it is free, so that
    // instance() finds it.
    if (!panelSlot())
        panelSlot() = this;
    if (!installed())
        setPanel(this);
}

AccessMenuHtmlPanel::~AccessMenuHtmlPanel()
{
    releaseKeyboard();
    // A second panel must not clear the slot of the registered one.
    if (panelSlot() == this)
        panelSlot() = nullptr;
}

kelString AccessMenuHtmlPanel::pageUrl()
{
    // The module path "labs/heat/module.xml" gives the folder "labs/heat"; a path without a slash
    // is taken as the folder itself.
    const kelString module = NuveloApp::currentModulePath();
    const int slash = module.lastIndexOf("/");
    kelString folder = slash >= 0 ? module.left(slash) : module;
    // Before the first lab the page is the one of the base folder's labs.
    if (folder.isEmpty() && NuveloApp::instance())
        folder = NuveloApp::instance()->getBaseDir() + "/labs";
    return kelFileUtils::fileUrl(folder + "/sharedassets/html/AccessMenu.html");
}

kelString AccessMenuHtmlPanel::configureScript(const AccessMenuItem& menu)
{
    kelString script = "configureMenu(" + literal(menu.text) + ", [ ";
    for (int i = 0; i < menu.entryCount(); ++i) {
        if (i > 0)
            script += ", ";
        script += literal(menu.entryAt(i)->text);
    }
    script += "]);";
    return script;
}

kelString AccessMenuHtmlPanel::selectScript(const kelString& label)
{
    return "selectButton(" + literal(label) + ");";
}

kelString AccessMenuHtmlPanel::keyScript(const kelString& key)
{
    return "onKeyPress(" + literal(key) + ");";
}

void AccessMenuHtmlPanel::displayMenu(AccessMenuItem* menu)
{
    if (!menu)
        return;
    kelViewable* parent = getParentViewable();
    if (!parent)
        parent = MainFrame::instance();
    // A window of its own keeps the screen it was given.
    if (parent && !isWindow())
        setScreenRect(parent->getBounds());
    // Must come before the script is sent: for a new page it clears pageLoaded_, so the script
    // waits for that page instead of running on the old one.
    loadPage();
    webPage()->setBackgroundColor(Qt::transparent);
    runOnPage(configureScript(*menu));
}

void AccessMenuHtmlPanel::loadPage()
{
    const kelString page = pageUrl();
    // Compares with the page last asked for, loaded or not, so showing the menu again does not
    // restart a load.
    if (page == shownPage_)
        return;
    shownPage_ = page;
    pageLoaded_ = false;
    setUrl(page);
}

void AccessMenuHtmlPanel::presentWidget(QWidget* widget)
{
    MainFrame* frame = MainFrame::instance();
    const bool windowShown = frame && frame->isVisible();
    // The parent changes only when the panel is in the wrong form, because setParent hides a
    // widget.
    if (windowShown && isWindow()) {
        setParent(frame);
    } else if (!windowShown && !isWindow()) {
        setParent(nullptr, Qt::Window);
    }
    if (isWindow()) {
        const QString title = frame ? frame->windowTitle() : QString();
        setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
        QScreen* screen = frame && frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
        if (screen)
            setGeometry(screen->geometry());
    } else if (frame) {
        setScreenRect(frame->getBounds());
    }
    // Comes after the reparenting, which would hide the panel again, and before the event filter
    // is installed, since a top-level widget has no windowHandle() until its native window exists.
    AccessMenuController::presentWidget(widget);
    if (isWindow()) {
        // The keyboard is taken again once the new window is on the screen:
        // a window not yet mapped cannot hold it.
        windowHandle()->installEventFilter(this);
        activateWindow();
    }
}

void AccessMenuHtmlPanel::withdrawWidget(QWidget* widget)
{
    AccessMenuController::withdrawWidget(widget);
    if (isWindow() && MainFrame::instance()) {
        // Removed while the panel is still a window; after setParent the handle would no longer be
        // the one being watched.
        windowHandle()->removeEventFilter(this);
        setParent(MainFrame::instance());
        QWebEngineView::hide();
    }
}

bool AccessMenuHtmlPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != windowHandle())
        return HtmlViewWebEngine::eventFilter(watched, event);
    // Expose events also arrive when a window gets covered, hence isExposed(). The session test
    // keeps a late event from grabbing the keyboard after the menu has closed.
    if (event->type() == QEvent::Expose && windowHandle()->isExposed() && inSession()) {
        grabKeyboard();
        activateWindow();
    }
    return false;
}

void AccessMenuHtmlPanel::runOnPage(const kelString& script)
{
    if (pageLoaded_)
        runJavaScript(script);
    else
        waiting_.push_back(script);
}

void AccessMenuHtmlPanel::selectItem(AccessMenuItem* entry)
{
    runOnPage(selectScript(entry ? entry->text : kelString()));
    AccessMenuController::selectItem(entry);
}

bool AccessMenuHtmlPanel::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // QWidget::event would use Tab and Backtab to move the focus before keyPressEvent saw
        // them, so they are swallowed here.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return true;
    }
    return HtmlViewWebEngine::event(event);
}

void AccessMenuHtmlPanel::keyPressEvent(QKeyEvent* event)
{
    // The controller gets each key first; only what it leaves unused goes to the page.
    if (handleKey(event))
        return;
    const kelString key = pageKeyText(*event);
    if (!key.isEmpty())
        runOnPage(keyScript(key));
}

void AccessMenuHtmlPanel::handleEvent(kelEvent event, Broadcaster* sender)
{
    if (!event.isEvent("UserTextUpdated")) {
        HtmlViewWebEngine::handleEvent(event, sender);
        return;
    }
    AccessMenuItem* menu = shownMenu();
    if (!menu || !menu->hasEntries())
        return;
    // The updated text becomes the path of the first entry of the menu on show, which is selected
    // as well. Without a menu or entries the event is dropped.
    setSelectedIndex(0);
    menu->entryAt(0)->path = event.getArgument("text");
}

} // namespace nuvelo
