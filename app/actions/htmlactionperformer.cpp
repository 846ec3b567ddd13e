/*
 * Carries out the actions on lab pages, HTML views and HTML windows. An action enters through
 * perform, which finds its handler by name in one static table; the name list and the capability
 * query read that same table. Handlers look up their view or window by id on each call, act on it,
 * and use 1 to say that nothing was carried out. The action's origin steers several of them:
 * scripts and HTML set by a page are held to its own view, new windows are charged to the page
 * that opened them, and the file to print must be one the origin may read.
 */
#include "app/actions/htmlactionperformer.h"

#include "app/core/action.h"
#include "app/actions/uiactionsupport.h"
#include "app/core/contentfolders.h"
#include "app/core/nuveloapp.h"
#include "app/ui/mainframe.h"
#include "app/web/htmlpages.h"
#include "app/web/htmlviewwebengine.h"
#include "app/web/htmlwindow.h"
#include "toolkit/base/alert.h"
#include "toolkit/base/guimode.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelviewable.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

namespace nuvelo {

using namespace UiReadings;

namespace {

using P = HtmlActionPerformer;

// Upper bound, 5 seconds, on the wait in printHtmlFile for a page to finish loading.
const int kPrintLoadWaitMs = 5000;

HtmlView* htmlViewOf(const kelString& id)
{
    return kelViewable::findViewableAs<HtmlView>(id, "HtmlView");
}

// "visible": true unless the lower-cased text begins with f (empty: true).
bool visibleFlag(const kelString& text)
{
    return text.toBool(BoolReading::NotStartingWithF);
}

// A page may act only on its own view; installed content on any.
bool mayTouch(const Action& action, const kelString& viewId)
{
    if (action.getOrigin() != Action::Origin::Page)
        return true;
    // The false asks for the stored text without evaluating it. For a page shown in view "notes",
    // an action on "notes" passes and one on "quiz" is refused.
    return action.getParam("_htmlview", false) == viewId;
}

// Shows window at w x h centred on the screen, unless it already has that
// size and is showing.
void placeWindow(HtmlWindow& window, int w, int h)
{
    const kelRect now = window.getScreenRect();
    // The rectangle holds floats, so the sizes are cut to whole pixels before comparing. Returning
    // early leaves a showing window where the user has moved it; otherwise each page load would
    // pull it back to the centre.
    if (int(now.max.x - now.min.x) == w && int(now.max.y - now.min.y) == h && window.isVisible())
        return;
    const kelPosition centre = kelTools::getScreenCenter();
    const int cx = int(centre.x), cy = int(centre.y);
    // With the centre at (960, 540), a window of 800 x 600 spans x from 560 to 1360 and y from 240
    // to 840.
    window.setScreenRect(kelRect(float(cx - w / 2), float(cx + w / 2), float(cy - h / 2),
                                 float(cy + h / 2), false));
}

} // namespace

const ActionTable<HtmlActionPerformer>& HtmlActionPerformer::actionTable()
{
    // Built on the first call and shared from then on. A name missing here reaches no handler, and
    // a null handler keeps a name listed without giving it any work.
    static const ActionTable<HtmlActionPerformer> table(
        {
            // Pages: the handlers keep a page to its own view.
            {"loadhtmlpage", {&P::loadHtmlPage, grant::both}},
            {"loadinstructionpage", {&P::loadInstructionPage, grant::both}},
            {"sethtml", {&P::setHtml, grant::both}},
            {"deletehtmlwindow", {&P::deleteHtmlWindow, grant::both}},
            {"scalehtmltext", {&P::scaleHtml, grant::both}},
            {"scalehtml", {&P::scaleHtml, grant::both}},
            {"calljavascript", {&P::callJavaScript, grant::both}},
            // printing paths are confined to the origin's folders
            {"printhtmlfile", {&P::printHtmlFile, grant::both}},
            {"printhtml", {&P::printHtml, grant::both}},
            // Registered, and answered as a name no handler takes.
            {"kelhtmlobject", {nullptr, grant::nobody}},
        },
        kUnknownActionFormat);
    return table;
}

int HtmlActionPerformer::perform(Action& action)
{
    // Checked before the table is consulted, so without a graphical interface no handler can try
    // to create a window.
    if (!kelTools::isGuiMode())
        return 1;
    return dispatchAction(actionTable(), *this, action, action.getParam("action", true), 1);
}

kelStringVector HtmlActionPerformer::actionNames() const
{
    return actionTable().names();
}

const Capability* HtmlActionPerformer::capabilityOf(const kelString& name) const
{
    return capabilityInTable(actionTable(), name);
}

kelString HtmlActionPerformer::externalPageUrl(const kelString& page, const kelString& folder)
{
    // The first four letters "http" cover "https" too. Any other page is taken as relative: page
    // "a.html" in folder "html" becomes the file URL of html/a.html below the current module's
    // path.
    if (page.left(4) == "http" || page.left(4) == "file" || page.startsWith("mailto:"))
        return page;
    return kelFileUtils::fileUrl(NuveloApp::currentModulePath() + "/" + folder + "/" + page);
}

bool HtmlActionPerformer::mayOpenExternally(const kelString& url)
{
    const QUrl address(url.toQString(), QUrl::TolerantMode);
    const QString scheme = address.scheme().toLower();
    if (scheme == "http" || scheme == "https" || scheme == "mailto")
        return true;
    // Turns down the remaining schemes and text without a scheme; what is left is a file URL,
    // which must lie inside the module's folder.
    if (!address.isLocalFile())
        return false;
    return ContentFolders::liesIn(kelString::fromQString(address.toLocalFile()), ContentFolders::moduleFolder());
}

int HtmlActionPerformer::loadInstructionPage(Action& action)
{
    HtmlView* view = htmlViewOf(firstGiven(action, {"view", "viewid"}));
    // The fallback to "instructions" applies only if no viewable at all has the given id. If the
    // id belongs to a viewable of another kind, the action answers 1 and does not load the page
    // somewhere unexpected.
    if (!view && !kelViewable::findViewable(firstGiven(action, {"view", "viewid"})))
        view = htmlViewOf("instructions");
    if (!view)
        return 1;
    view->loadInstructionsPage(action.getParam("page", true), action.getParam("lab", true));
    // The qualified name picks the kelViewable version of setVisible and switches off virtual
    // dispatch for this call.
    view->kelViewable::setVisible(visibleFlag(action.getParam("visible", true)));
    return 0;
}

// Resolves a symbolic page name first, then takes one of three routes: load into the viewable that
// already has this id, hand the address to the desktop, or open a new window. An existing viewable
// wins, so "WEB" and "EXT" lead to the desktop only when nothing has the id.
int HtmlActionPerformer::loadHtmlPage(Action& action)
{
    const kelString lab = action.getParam("lab", true);
    kelString folder = action.getParam("folder", true);
    if (folder.isEmpty())
        folder = "html";
    kelString page = action.getParam("page", true);
    // The size test keeps out a lone "$", which both starts and ends with the sign. "$glossary$"
    // has 10 characters, so mid(1, 8) yields the tag "glossary".
    if (page.size() > 1 && page.startsWith("$") && page.endsWith("$")) {
        const kelString tag = page.mid(1, page.size() - 2);
        const auto& tags = HtmlPages::tagTable();
        const auto found = tags.find(tag);
        if (found == tags.end()) {
            kelTools::alert("Error", "Unable to find html file for symbolic tag: " + tag);
            return 1;
        }
        page = found->second;
    }
    const kelString viewId = action.getParam("viewid", true);
    const int w = truncated(action.getParam("w", true));
    const int h = truncated(action.getParam("h", true));
    const bool visible = visibleFlag(action.getParam("visible", true));
    const kelString reloadText = action.getParam("reload", true);
    // A missing "reload" counts as yes; only a given text that reads as false turns it off.
    const bool reload = reloadText.isEmpty() || reloadText.toBool();

    if (kelViewable::findViewable(viewId)) {
        HtmlView* target = nullptr;
        // Windows are tried before plain views, because only a window can be resized, centred and
        // raised; w and h have no effect on an embedded view.
        if (HtmlWindow* window = HtmlWindow::findHtmlWindow(viewId)) {
            placeWindow(*window, w, h);
            window->raise();
            window->kelViewable::setVisible(visible);
            target = window->htmlView();
            // Respects a parent that shows one child at a time.
            if (target)
                target->kelViewable::setVisible(true);
        } else {
            // Null here means that the id belongs to something other than an HTML view, which
            // cannot load a page.
            target = htmlViewOf(viewId);
            if (!target)
                return 1;
            target->kelViewable::setVisible(visible);
        }
        if (!target)
            return 1;
        target->loadPage(page, lab, folder, reload);
        return 0;
    }

    if (lab == "WEB" || lab == "EXT") {
        const kelString url = externalPageUrl(page, folder);
        // Only web and mail addresses and the module's own files leave the
        // program, and only to the desktop's handler.
        if (!mayOpenExternally(url))
            return 1;
        HtmlView::openInBrowser(url);
        return 0;
    }
    MainFrame* frame = MainFrame::instance();
    if (!frame)
        return 1;
    // A page's windows count against the page that opened them.
    const bool byPage = action.getOrigin() == Action::Origin::Page;
    const kelString opener = action.getParam("_htmlview", false);
    // Asked before the window is constructed, so a refusal leaves nothing to undo. The opener is
    // recorded on the new window further down.
    if (byPage && !HtmlWindow::admitsPageWindow(opener, viewId))
        return 1;
    auto* window = new HtmlWindow(frame, viewId, kelPosition(float(w), float(h)),
                                  kelTools::getScreenCenter(),
                                  action.getParam("frameless", true).toBool(BoolReading::LowerStartsWithT),
                                  action.getParam("resizable", true).toBool());
    if (byPage)
        window->setPageOpener(opener);
    window->kelViewable::setVisible(visible);
    // A new window has nothing loaded yet, so the page is loaded with reload set, whatever the
    // action says.
    if (HtmlViewWebEngine* view = window->htmlView())
        view->loadPage(page, lab, folder, true);
    return 0;
}

int HtmlActionPerformer::setHtml(Action& action)
{
    const kelString id = action.getParam("htmlview", true);
    HtmlView* view = htmlViewOf(id);
    // A missing view and a page reaching for a view other than its own get the same answer, 1.
    if (!view || !mayTouch(action, id))
        return 1;
    view->setHtml(action.getParam("html", true),
                  NuveloApp::normalizeFileUrl(action.getParam("baseurl", true)));
    return 0;
}

int HtmlActionPerformer::deleteHtmlWindow(Action& action)
{
    const kelString id = action.getParam("viewid", true);
    int deleted = 0;
    // Several windows may share an id, so the search is repeated until it finds none. This relies
    // on a deleted window no longer being found.
    while (HtmlWindow* window = HtmlWindow::findHtmlWindow(id)) {
        delete window;
        ++deleted;
    }
    return deleted > 0 ? 0 : 1;
}

int HtmlActionPerformer::scaleHtml(Action& action)
{
    // The factor goes to a static setter, so no view is named or looked up; both zoom names in the
    // table end here.
    HtmlViewWebEngine::setGlobalZoom(number(action.getParam("scale", true)));
    return 0;
}

// Loads the file into a new window, waits for it in a local event loop, then prints the view. Both
// paths are settled before the window is made, so a refused path opens nothing.
int HtmlActionPerformer::printHtmlFile(Action& action)
{
    const kelString output = action.getParam("outputfile", true);
    const kelString path = output.isEmpty() ? kelString() : writablePath(action, output);
    // An empty path is acceptable only when no output file was named; with a name given, it means
    // that the path was refused.
    if (!output.isEmpty() && path.isEmpty())
        return 1;
    // The page printed is one the action's origin may read.
    const kelString page =
        ContentFolders::allowedPath(action, action.getParam("htmlfilepath", true), ContentFolders::Use::Read);
    if (page.isEmpty())
        return 1;
    const kelString url = kelFileUtils::fileUrl(page);
    auto* window = new HtmlWindow(MainFrame::instance(true), "PrintHtml", kelPosition(1000.f, 800.f),
                                  kelTools::getScreenCenter(), false, true);
    window->show();
    HtmlViewWebEngine* view = window->htmlView();
    // The page object is needed for the connection below, as it sends loadFinished.
    if (!view || !view->webPage())
        return 1;
    QEventLoop loop;
    // A load that ends without the page (one the engine dropped is made
    // again) is not the page to print; the bound ends the wait for a page
    // that never comes.
    QObject::connect(view->webPage(), &QWebEnginePage::loadFinished, &loop, [&loop](bool ok) {
        if (ok)
            loop.quit();
    });
    // The timer and the connection are both set up before the load starts. The local loop keeps
    // handling events, without which the load could not proceed; it ends at the first successful
    // load or after the bound, and printing follows in either case.
    QTimer::singleShot(kPrintLoadWaitMs, &loop, &QEventLoop::quit);
    // Lab and folder stay empty because the address is already a complete file URL.
    view->loadPage(url, kelString(), kelString(), true);
    loop.exec();
    printHtmlView(*view, action, path, action.getParam("pdfmargins", true));
    return 0;
}

int HtmlActionPerformer::printHtml(Action& action)
{
    HtmlView* view = htmlViewOf(action.getParam("view", true));
    if (!view)
        return 1;
    return printHtmlView(*view, action, action.getParam("pdfpath", true), action.getParam("pdfmargins", true));
}

int HtmlActionPerformer::callJavaScript(Action& action)
{
    const kelString id = action.getParam("htmlview", true);
    HtmlView* view = htmlViewOf(id);
    if (view && mayTouch(action, id))
        view->runJavaScript(action.getParam("javascript", true));
    // The answer is 0 even if the view was not found or the page may not touch it, unlike setHtml.
    return 0;
}

} // namespace nuvelo
