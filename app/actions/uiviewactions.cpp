// The interface actions on any view by its ViewId: visibility, placement,
// colour, messages to views, copying and printing, status and alert messages
// and info views.
#include "app/actions/uiactionperformer.h"

#include "app/core/action.h"
#include "app/actions/uiactionsupport.h"
#include "app/ui/drawtool.h"
#include "app/ui/interfacepanel.h"
#include "app/ui/mainframe.h"
#include "app/web/htmlview.h"
#include "app/ui/infoviewparent.h"
#include "toolkit/base/alert.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/views/kelbackgroundrenderer.h"
#include "toolkit/views/kelcolor.h"
#include "toolkit/views/kelview.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPixmap>
#include <QStatusBar>
#include <QWidget>

#include <climits>
#include <cstdio>

namespace nuvelo {

using namespace UiReadings;

namespace {

// The cast drops any fraction, so an extent from 10.0 to 20.9 counts as 10 units wide.
int widthOf(const kelRect& r)
{
    return int(r.max.x - r.min.x);
}

// Uses the same truncation as widthOf, so placement works in whole units in both directions.
int heightOf(const kelRect& r)
{
    return int(r.max.y - r.min.y);
}

} // namespace

// Windows and plain views take different routes: a window is shown, raised and activated or has
// its widget closed, while any other view just has its visibility set. A missing view returns 1
// before anything changes.
int UIActionPerformer::showView(Action& action)
{
    kelViewable* view = UiReadings::viewNamed(action, "view");
    if (!view)
        return 1;
    // A first letter s toggles, and so does the word "toggle", which labs use
    // to toggle; otherwise a first letter t shows and anything else hides.
    const kelString visible = action.getParam("visible", true).toLower();
    // "toggle" has to be tested as a whole word because it begins with t and would otherwise be
    // read as a request to show.
    const bool toggle = visible == "toggle" || firstLower(visible) == 's';
    QWidget* widget = view->getWidget();
    // A toggle reads the widget's present state. A view without a widget has no state to flip, so
    // its toggle comes out as hide.
    const bool show = toggle ? widget && !widget->isVisible() : visible.toBool(BoolReading::LowerStartsWithT);
    if (view->isType("kelWindow")) {
        if (show) {
            // Respects a parent that shows one child at a time.
            view->setVisible(true);
            view->raise();
            if (widget)
                widget->activateWindow();
        } else if (widget) {
            // Closing the widget sends it a close event, which a plain hide would not do. A window
            // without a widget is left as it is.
            widget->close();
        }
    } else {
        view->setVisible(show);
    }
    view->update();
    return 0;
}

int UIActionPerformer::raiseView(Action& action)
{
    kelViewable* view = UiReadings::viewNamed(action, "view");
    if (!view)
        return 1;
    view->raise();
    return 0;
}

// The main window is maximized when the parameter reads true. The new state replaces the old one
// as a whole, so any other value also ends a minimized or full-screen state.
int UIActionPerformer::maximizeView(Action& action)
{
    MainFrame* frame = MainFrame::instance(true);
    const bool maximized = action.getParam("maximized", true).toBool(BoolReading::LowerStartsWithT);
    frame->setWindowState(maximized ? (Qt::WindowMaximized | Qt::WindowActive) : Qt::WindowActive);
    return 0;
}

// The view keeps its size; x and y name an anchor point, and halign and valign say which edge or
// centre of the view lies on it. The finished rectangle is applied once, at the end.
int UIActionPerformer::moveViewable(Action& action)
{
    kelViewable* view = UiReadings::viewNamed(action, "viewable");
    if (!view)
        return 1;
    kelViewable* parent = view->getParentViewable();
    kelRect bounds;
    if (parent) {
        const kelRect p = parent->getScreenRect();
        // The parent's rectangle is reduced to its size with the origin at 0,0, so the view is
        // confined in coordinates relative to the parent, not in the parent's own position.
        bounds = kelRect(0.f, float(widthOf(p)), 0.f, float(heightOf(p)), true);
    }
    const kelRect current = view->getScreenRect();
    const int w = widthOf(current), h = heightOf(current);
    const int x = truncated(action.getParam("x", true));
    const int y = truncated(action.getParam("y", true));
    const char halign = firstLower(action.getParam("halign", true));
    const char valign = firstLower(action.getParam("valign", true));
    // For a view 100 wide and x=200, "l" gives a left edge of 200, "r" gives 100, and any other or
    // missing value centres it at 150. The next statement does the same vertically with t and b.
    const int left = halign == 'l' ? x : halign == 'r' ? x - w : x - w / 2;
    const int top = valign == 't' ? y : valign == 'b' ? y - h : y - h / 2;
    kelRect placed(float(left), float(left + w), float(top), float(top + h), false);

    const bool keepInParent = action.getParam("keepinparent", true).toBool();
    const kelString refX = action.getParam("refx", true), refY = action.getParam("refy", true);
    // A reference point needs both refx and refy; with one of them alone the view is placed as if
    // neither were given. In this branch the keepinparent choice is handed to placeBesideTarget
    // instead of being applied by moveInside.
    if (!refX.isEmpty() && !refY.isEmpty()) {
        view->placeBesideTarget(float(x), float(y), placed, keepInParent, float(truncated(refX)),
                                float(truncated(refY)));
    } else if (keepInParent && parent) {
        placed.moveInside(bounds);
    }
    view->setScreenRect(placed);
    return 0;
}

// Starts from the view's current rectangle, so an edge that the action leaves out keeps its value.
// A missing view changes nothing and returns 0, unlike the 1 that moveViewable returns.
int UIActionPerformer::setViewRect(Action& action)
{
    kelViewable* view = UiReadings::viewNamed(action, "view");
    if (!view)
        return 0;
    kelRect r = view->getScreenRect();
    // Takes two spellings of the same edge and writes through the reference only when text was
    // given; an empty parameter must not turn the edge into a number.
    auto edge = [&](const char* first, const char* second, float& value) {
        const kelString text = firstGiven(action, {first, second});
        if (!text.isEmpty())
            value = number(text);
    };
    edge("minx", "xmin", r.min.x);
    edge("maxx", "xmax", r.max.x);
    edge("miny", "ymin", r.min.y);
    edge("maxy", "ymax", r.max.y);
    // Sizes are applied after the edges and measured from the minimum, so they win over a given
    // maximum: minx=10, maxx=50 and w=100 end with a right edge of 110.
    const kelString w = action.getParam("w", true), h = action.getParam("h", true);
    if (!w.isEmpty())
        r.max.x = r.min.x + number(w);
    if (!h.isEmpty())
        r.max.y = r.min.y + number(h);
    view->setScreenRect(r);
    return 0;
}

// "later" chooses between deferred and immediate deletion. Immediate deletion leaves every pointer
// to the view dangling, so code still running inside that view needs the deferred form.
int UIActionPerformer::deleteView(Action& action)
{
    auto* view = UiReadings::viewNamed<kelView>(action, "view", "kelView");
    if (!view)
        return 1;
    if (action.getParam("later", true).toBool())
        view->deleteLater();
    else
        delete view;
    return 0;
}

// Works only with dev.mode on. The result goes to standard output and an alert, and found overlaps
// also go to the OverlapViews data holder.
int UIActionPerformer::findOverlappingViews(Action& action)
{
    if (!kelProperty::getBoolProperty("dev.mode"))
        return 1;
    const kelString id = firstGiven(action, {"interfacepanel", "view"});
    kelViewable* panel = nullptr;
    // The main panel stands in only when no id was given. An id that finds nothing ends in the
    // alert below and does not fall back to the main panel.
    if (!id.isEmpty())
        panel = kelViewable::findViewable(id);
    else if (MainFrame* frame = MainFrame::instance())
        panel = frame->getMainPanel();
    if (!panel) {
        kelTools::alert("Error", "Unable to find interface panel with ID: " + id);
        return 1;
    }
    // Emptied before the search, so a run without overlaps does not leave the previous report in
    // the holder.
    kelDataHolder::setDataHolderValue("OverlapViews", kelString(), kelString());
    const kelString recurseText = action.getParam("recurse", true);
    // A missing "recurse" means yes, so an action must say no explicitly to stay at the panel's
    // own children.
    const bool recurse = recurseText.isEmpty() || recurseText.toBool();
    kelStringVector overlaps;
    const bool any = panel->findOverlappingChildren(
        overlaps, !action.getParam("checkhidden", true).toBool(), recurse);
    kelString report;
    if (!any || overlaps.empty()) {
        report = "No overlaps detected";
    } else {
        for (const kelString& overlap : overlaps)
            report.append("OVERLAP: " + overlap + "\n");
        kelDataHolder::setDataHolderValue("OverlapViews", report);
    }
    std::printf("%s\n", report.constData());
    kelTools::alert("Overlap Views", report);
    return 0;
}

// Needs both a target and a readable colour; the colour is not looked up when there is no
// renderer. The view pointer is optional and serves just to request a repaint.
int UIActionPerformer::setBackgroundColor(Action& action)
{
    DrawTool::instance();
    kelView* view = nullptr;
    kelBackgroundRenderer* renderer = backgroundTarget(action, &view);
    kelColor color;
    if (!renderer || !namedColor(action, color))
        return 1;
    renderer->setBackgroundColor(color);
    if (view)
        view->update();
    return 0;
}

// One event is built from the arguments and then handed to the listed views in order.
int UIActionPerformer::sendMessageToView(Action& action)
{
    kelEvent event(action.getParam("eventid", true));
    // "speed=5,mode=run" becomes two arguments. The split at commas comes first, so a value cannot
    // itself contain a comma.
    for (const kelString& item : kelString::split(action.getParam("args", true), ',')) {
        if (item.isEmpty())
            continue;
        event.setArgument(item.beforeChar('=', false), item.afterChar('=', true));
    }
    int result = 0;
    for (const kelString& id : kelString::split(action.getParam("targetviews", true), ',')) {
        kelViewable* view = id.isEmpty() ? nullptr : kelViewable::findViewable(id);
        // An unknown or empty id makes the final result 1, but the loop goes on, so the remaining
        // views still get the event.
        if (!view) {
            result = 1;
            continue;
        }
        view->handleEvent(event, this);
    }
    return result;
}

// The clipboard is the source for the optional file as well, so the copy has to come before the
// save.
int UIActionPerformer::copyView(Action& action)
{
    kelViewable* view = UiReadings::viewNamed(action, "view");
    if (!view)
        return 1;
    // A file is written only where the action may write (writablePath).
    const kelString file = action.getParam("file", true);
    const kelString path = file.isEmpty() ? kelString() : writablePath(action, file);
    // A refused file name ends the action here, before the clipboard is touched, so the user's
    // earlier clipboard content survives.
    if (!file.isEmpty() && path.isEmpty())
        return 1;
    if (auto* kv = dynamic_cast<kelView*>(view)) {
        kv->copyToClipboard();
    } else if (view->isType("HtmlView") && view->getWidget()) {
        // An HtmlView that is not a kelView is captured as a picture of its widget.
        QApplication::clipboard()->setPixmap(view->getWidget()->grab());
    } else {
        return 1;
    }
    if (!path.isEmpty())
        QApplication::clipboard()->image().save(path.toQString());
    return 0;
}

// Browser views go to printHtmlView with the PDF parameters and return its result; other views
// print themselves if they are a kelView. A missing or unprintable view returns 0.
int UIActionPerformer::printView(Action& action)
{
    kelViewable* view = UiReadings::viewNamed(action, "view");
    if (!view)
        return 0;
    auto* html = dynamic_cast<HtmlView*>(view);
    if (html && view->isType("kelHtmlBrowser"))
        return printHtmlView(*html, action, action.getParam("pdffile", true), action.getParam("pdfmargins", true));
    if (view->isType("kelView"))
        view->print();
    return 0;
}

// Seconds become milliseconds, with 5000 when no time is given. The upper bound is 2147483
// seconds, because multiplying that by 1000 still fits an int. A time of 3 gives 3000; 0 gives 0,
// which Qt takes as no timeout.
int UIActionPerformer::statusMessageMillis(const kelString& time)
{
    return time.isEmpty() ? 5000 : kelWholeRange(0, INT_MAX / 1000).of(number(time)) * 1000;
}

int UIActionPerformer::statusMessage(Action& action)
{
    MainFrame* frame = MainFrame::instance(true);
    frame->statusBar()->showMessage(action.getParam("message", true).toQString(),
                                    statusMessageMillis(action.getParam("time", true)));
    return 0;
}

int UIActionPerformer::showMessage(Action& action)
{
    const kelString message = action.getParam("message", true);
    // The message is passed as an argument and not as the format, so percent signs in it print
    // unchanged.
    if (action.getParam("console", true).toBool())
        std::printf("show message: %s\n", message.constData());
    else
        kelTools::alert("Alert", message);
    return 0;
}

// The parent must be registered under the InfoViewParent type and also implement that interface in
// C++. A failed lookup gives null, the cast passes null through, and the single test on maker
// covers both cases.
int UIActionPerformer::createInfoView(Action& action)
{
    kelViewable* parent = kelViewable::findViewableAs(action.getParam("parent", true), "InfoViewParent");
    auto* maker = dynamic_cast<InfoViewParent*>(parent);
    if (!maker)
        return 1;
    const kelPosition position(action.getParam("position", true));
    return maker->createInfoView(parent, position, action.getParam("template", true)) ? 0 : 1;
}

} // namespace nuvelo
