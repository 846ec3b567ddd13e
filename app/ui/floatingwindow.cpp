/*
 * Tool windows enter a shared list when built and leave it when destroyed, and the static
 * functions hide, raise or find windows by walking that list. The "DeleteFloatingWindows"
 * broadcast silences, hides and detaches a window at once, while the object itself goes later.
 * Blink windows are not in that list: each is registered under a numbered id, and a queued action
 * naming that id removes it.
 */
#include "app/ui/floatingwindow.h"

#include "toolkit/views/kelretiredviews.h"
#include "app/ui/drawtool.h"
#include "app/ui/loupe.h"
#include "app/ui/mainframe.h"
#include "toolkit/base/actionsink.h"
#include "toolkit/base/kelliveinstances.h"

#include <QApplication>
#include <QWidget>

namespace nuvelo {

namespace {

using LiveFloatingWindows = kelLiveInstances<FloatingWindow>;

int& blinkCounter()
{
    // The caller increments through the reference, so the first window gets 1, the next 2, and the
    // count lasts as long as the process.
    static int next = 1;
    return next;
}

void collectDescendants(QWidget* widget, std::vector<QWidget*>& out)
{
    // Depth first, each widget ahead of its own descendants. A child that is not a widget is
    // skipped together with what lies below it.
    for (QObject* child : widget->children()) {
        if (auto* w = qobject_cast<QWidget*>(child)) {
            out.push_back(w);
            collectDescendants(w, out);
        }
    }
}

} // namespace

FloatingWindow::FloatingWindow(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element)
    : kelWindow(parent, tool, kFloating | kCloseButton, element), AbstractInterfacePanel(this, element)
{
    addType("InfoViewParent");
    listenTo("DeleteFloatingWindows", Broadcaster::kAllModels);
    LiveFloatingWindows::join(this);
}

FloatingWindow::~FloatingWindow()
{
    setParent(nullptr);
    LiveFloatingWindows::leave(this);
}

void FloatingWindow::onShow()
{
    // A one-pixel move and back makes some window systems place the tool
    // window above its parent again.
    const QPoint at = pos();
    move(at + QPoint(1, 1));
    move(at);
    kelView::onShow();
}

void FloatingWindow::onClose()
{
    kelWindow::onClose();
    MainFrame* frame = MainFrame::instance();
    // Neither the frame nor its loupe is taken for granted; the other floating windows are raised
    // again only while the loupe is on.
    if (frame && frame->getLoupe() && frame->getLoupe()->isOn())
        raiseAll();
}

void FloatingWindow::handleEvent(kelEvent event, Broadcaster* sender)
{
    if (event.isEvent("DeleteFloatingWindows")) {
        // Gone from now on, though deleted later.
        kelStopListeningInTree(this);
        hide();
        setParent(nullptr);
        // deleteLater leaves the object alive until control is back in the event loop, so the
        // broadcast now calling this handler can still return through it.
        deleteLater();
        return;
    }
    kelView::handleEvent(event, sender);
}

void FloatingWindow::hideAll()
{
    // Walking a copy keeps the loop valid should hiding a window change the shared list.
    const std::vector<FloatingWindow*> copy = LiveFloatingWindows::all();
    for (FloatingWindow* window : copy)
        window->hide();
}

void FloatingWindow::raiseAll()
{
    MainFrame* frame = MainFrame::instance(true);
    std::vector<QWidget*> inside;
    // The tree is collected in full before the first raise, and the windows are raised in tree
    // order rather than list order, so a later widget ends above an earlier one.
    collectDescendants(frame, inside);
    for (QWidget* widget : inside) {
        for (FloatingWindow* window : LiveFloatingWindows::all())
            if (window == widget)
                window->QWidget::raise();
    }
}

FloatingWindow* FloatingWindow::windowAt(const kelPosition& screenPosition)
{
    // The position is cut to whole pixels. widgetAt gives null where no widget of this application
    // lies.
    QWidget* widget = QApplication::widgetAt(int(screenPosition.x), int(screenPosition.y));
    if (!widget)
        return nullptr;
    // The widget hit may be a child deep inside a window, so its top-level widget is what is
    // compared with the list.
    QWidget* top = widget->window();
    for (FloatingWindow* window : LiveFloatingWindows::all())
        if (window == top)
            return window;
    return nullptr;
}

const std::vector<FloatingWindow*>& FloatingWindow::all()
{
    return LiveFloatingWindows::all();
}

BlinkWindow::BlinkWindow(kelViewable* parent, kelGraphicsTool* tool)
    : kelWindow(parent, tool, kFloating | kFrameless, nullptr)
{
    setScreenRect(kelRect(0.f, 1.f, 0.f, 1.f, false));
}

BlinkWindow::~BlinkWindow() = default;

BlinkWindow* BlinkWindow::blink(kelViewable* parent)
{
    auto* window = new BlinkWindow(parent, DrawTool::instance());
    const kelString id = "BlinkWindow=+++" + kelString::fromInt(blinkCounter()++);
    // The window must be registered before the action below is posted, since the action finds it
    // by this id. The id holds an equals sign, which the action text uses as a separator, hence
    // the escaping there.
    kelViewable::addToViewMap(id, window, true);
    window->show();
    if (ActionSink* sink = ActionSink::instance())
        sink->performAction("action=deleteview*later=true*view=" + kelTools::escapeForAction(id),
                            nullptr, false);
    MainFrame::instance(true)->activateWindow();
    // The deletion is already queued at this point, so a caller must not keep the pointer for
    // long.
    return window;
}

} // namespace nuvelo
