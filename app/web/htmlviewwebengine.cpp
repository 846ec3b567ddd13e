/*
 * Runs one web page inside a widget and ties the engine's asynchronous signals to the state the
 * rest of the program reads. A main-frame navigation first passes filterNavigation, which refuses
 * it or records in coming_ what kind of document it makes; loadStarted then notes the document of
 * before, and loadFinished decides whether a new document came, the old one stays or the load is
 * made again. The relay and the bridge act on the same recorded decision, so it has to be renewed
 * before a load goes on. Text and PDF answers come back through callbacks that test the view's
 * serial number before they go on.
 */
#include "app/web/htmlviewwebengine.h"

#include "app/web/htmlqtbridge.h"
#include "app/web/outbounddoor.h"
#include "app/web/pageaccess.h"
#include "app/web/pagechannelrelay.h"
#include "app/ui/mainframe.h"
#include "toolkit/base/kelliveinstances.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/views/keldialogfolder.h"
#include "toolkit/views/kelspeech.h"

#include <QChildEvent>
#include <QDateTime>
#include <QFile>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineHistory>
#include <QtDebug>

#include <memory>

namespace nuvelo {

namespace {
float& globalZoomFactor()
{
    // One factor shared by all web views, 1.0 until setGlobalZoom changes it.
    static float factor = 1.0f;
    return factor;
}

using LiveWebViews = kelLiveInstances<HtmlViewWebEngine>;

QWidget* widgetOf(kelViewable* parent)
{
    return parent ? parent->getWidget() : nullptr;
}

// The document's address: a fragment moves within one document.
QUrl documentAddress(const QUrl& address)
{
    // "page.html#part2" and "page.html" compare equal after this, so a jump within a page keeps
    // the decision made for that page.
    return address.adjusted(QUrl::RemoveFragment);
}
} // namespace

WebEnginePage::WebEnginePage(HtmlViewWebEngine* view) : QWebEnginePage(view), view_(view) {}

bool WebEnginePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    return view_->filterNavigation(url, type, isMainFrame);
}

void WebEnginePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                             int line, const QString& source)
{
    // The relay's script speaks to the view through the console. A message that isAsking
    // recognises is used up here and does not reach the log; the rest go the engine's normal way.
    if (PageChannelRelay::isAsking(message))
        view_->settleRelay();
    else
        QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
}

// The order of the bases matters: QWebEngineView is built first, so HtmlView gets a finished
// widget in "this", and HtmlView makes the bridge that the body registers. In the body the page
// comes before the channel, and both before the relay that is given them.
HtmlViewWebEngine::HtmlViewWebEngine(kelViewable* parent, kelGraphicsTool* tool)
    : QWebEngineView(widgetOf(parent)), HtmlView(parent, this, tool), serial_(LiveWebViews::join(this))
{
    page_ = new WebEnginePage(this);
    setPage(page_);
    channel_ = new QWebChannel(page_);
    channel_->registerObject(QStringLiteral("kelHtmlObject"), getBridge());
    relay_ = std::make_unique<PageChannelRelay>(page_, channel_);
    for (const char* event : {"SceneEntered", "HtmlZoomChanged", "PdfFileSaved", "InstructionsPageRendered"})
        listenTo(event, Broadcaster::kAllModels);
    connect(this, &QWebEngineView::loadStarted, this, &HtmlViewWebEngine::onLoadStarted);
    connect(this, &QWebEngineView::loadFinished, this, &HtmlViewWebEngine::onLoadFinished);
    connect(this, &QWebEngineView::loadProgress, this, &HtmlViewWebEngine::onLoadProgress);
}

HtmlViewWebEngine::~HtmlViewWebEngine()
{
    // Leaving the live set comes first, so that a late answer finds no view from here on. The
    // channel goes next, because the bridge it publishes is deleted after this body, in HtmlView's
    // destructor.
    LiveWebViews::leave(this);
    if (page_)
        page_->setWebChannel(nullptr);
    delete channel_;
}

bool HtmlViewWebEngine::getAccessibleText(kelString& text)
{
    // text is written even when the answer is false; it then holds kNotReady, so callers must test
    // the result before they use it.
    text = speakableText_;
    return speakableText_ != kNotReady;
}

void HtmlViewWebEngine::setUrl(const kelString& url)
{
    // Cleared before the load starts, so that getAccessibleText does not hand out the previous
    // page's text for the new page.
    speakableText_ = kNotReady;
    relay_->refresh();
    load(QUrl(url.toQString()));
}

void HtmlViewWebEngine::setHtml(const kelString& html, const kelString& baseUrl)
{
    speakableText_ = kNotReady;
    // Text handed in is no lab file, whatever its base address.
    page_->setHtml(html.toQString(), PageChannelRelay::handedTextAddress(QUrl(baseUrl.toQString())));
}

void HtmlViewWebEngine::reload()
{
    QWebEngineView::reload();
}

void HtmlViewWebEngine::repaintView()
{
    QWebEngineView::repaint();
}

kelString HtmlViewWebEngine::currentUrl() const
{
    return kelString::fromQString(url().toString());
}

kelString HtmlViewWebEngine::runJavaScript(const kelString& script)
{
    // The engine runs the script asynchronously, so the returned string is empty and carries no
    // result of the script.
    page_->runJavaScript(script.toQString());
    return kelString();
}

bool HtmlViewWebEngine::printPage()
{
    // The modal dialog opens from the event loop, after the caller has returned. True therefore
    // means that printing was scheduled, not that the user accepted or a page was printed.
    QTimer::singleShot(0, this, &HtmlViewWebEngine::doPrint);
    return true;
}

void HtmlViewWebEngine::doPrint()
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    kelTools::offerPrintFile(*printer, getViewId().isEmpty() ? kelString("page") : getViewId());
    QPrintDialog dialog(printer.get(), MainFrame::instance());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Reached on acceptance alone; a cancelled dialog leaves the remembered print file as it was.
    kelTools::rememberPrintFile(*printer);
    const quint64 serial = serial_;
    page_->print(printer.get(), [printer, serial](bool) {
        // The printer lives until the engine is done with it.
        (void)serial;
    });
}

bool HtmlViewWebEngine::printToPdf(const kelString& path, float marginInches)
{
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    // The same margin goes on all four sides of an A4 portrait page. The zero minimum margins let
    // a margin of 0 through.
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                             QMarginsF(marginInches, marginInches, marginInches, marginInches),
                             QPageLayout::Inch, QMarginsF(0, 0, 0, 0));
    const quint64 serial = serial_;
    const kelString viewId = getViewId();
    // The callback holds copies instead of "this", so it can run after the view has gone; then it
    // writes no file and sends no event.
    page_->printToPdf(
        [serial, path, viewId, start](const QByteArray& bytes) {
            if (!isLiveView(serial))
                return;
            const qint64 received = QDateTime::currentMSecsSinceEpoch();
            QFile file(path.toQString());
            if (!file.open(QIODevice::WriteOnly)) {
                qWarning("Could not write the PDF of view %s to %s: %s", viewId.constData(),
                         path.constData(), qPrintable(file.errorString()));
                return;
            }
            file.write(bytes);
            file.close();
            const qint64 written = QDateTime::currentMSecsSinceEpoch();
            // Sent after the file is closed, so a listener can open it at once. With start 1000,
            // received 1400 and written 1410 the event carries RenderMillis 400, WriteMillis 10
            // and TotalMillis 410.
            Broadcaster::broadcastGlobal("PdfFileSaved", Broadcaster::kAllModels,
                                         {{"Path", path},
                                          {"RenderMillis", kelString::fromInt(int(received - start))},
                                          {"WriteMillis", kelString::fromInt(int(written - received))},
                                          {"TotalMillis", kelString::fromInt(int(written - start))},
                                          {"ViewId", viewId}});
        },
        layout);
    // True says that the job was started. A file that cannot be opened is reported by the log line
    // alone, without PdfFileSaved, so a caller must not wait for that event without end.
    return true;
}

kelPosition HtmlViewWebEngine::mapToGlobalPoint(const kelPosition& position) const
{
    const QPoint global = QWebEngineView::mapToGlobal(QPoint(int(position.x), int(position.y)));
    return kelPosition(float(global.x()), float(global.y()));
}

namespace {
// The engine has one type for both directions of the history, so Back is provisional here;
// filterNavigation turns it into Forward where the history shows that.
DroppedLoad::Way wayOf(QWebEnginePage::NavigationType type)
{
    switch (type) {
        case QWebEnginePage::NavigationTypeBackForward: return DroppedLoad::Way::Back;
        case QWebEnginePage::NavigationTypeReload: return DroppedLoad::Way::Reload;
        case QWebEnginePage::NavigationTypeFormSubmitted: return DroppedLoad::Way::FormSubmission;
        default: return DroppedLoad::Way::Load;
    }
}
} // namespace

bool HtmlViewWebEngine::filterNavigation(const QUrl& url, QWebEnginePage::NavigationType type,
                                         bool isMainFrame)
{
    // getLinkAction overwrites text with the action when it answers true. When it answers false,
    // text is still the address, which the checks and the record below rely on.
    kelString text = kelString::fromQString(url.toString());
    const bool accepted = [&] {
        if (getLinkAction(text)) {
            // The engine lets no web content start a load of a local address,
            // so an action address of the lab page's own scheme was made by a
            // local document; one of the web's (a framed page's link aimed at
            // the top) is no lab page's, whatever frame it aims at.
            const bool ownScheme = url.scheme() == this->url().scheme() &&
                                   (url.isLocalFile() || url.scheme() == QLatin1String("qrc"));
            if (isMainFrame && showsTrustedPage() && ownScheme)
                runLinkAction(text);
            else
                qWarning("Refused page link %s from %s %s", url.toString().toUtf8().constData(),
                         !isMainFrame           ? "a subframe of"
                         : !showsTrustedPage() ? "untrusted page"
                                               : "web content framed by",
                         currentUrl().constData());
            // An action link is refused as a navigation even when its action has run, so the page
            // that holds it stays in place.
            return false;
        }
        // An address holding a secret goes nowhere, whoever built it.
        return OutboundDoor::admitsAddress("a page load", text);
    }();
    // Recorded before the main-frame test, so the last accepted address can be that of a subframe.
    if (accepted)
        setLastAcceptedUrl(text);
    if (!isMainFrame)
        return accepted;
    if (!accepted) {
        droppedLoad_.refused();
        return false;
    }
    relay_->refresh();
    // Must come before droppedLoad_.accepted below, which is handed the coming_.labPage set here.
    decideDocument(url);
    // A redirect renews the decision above, since it leads to another address, but droppedLoad_
    // keeps the navigation that began the load.
    if (type != QWebEnginePage::NavigationTypeRedirect) {
        // With A, B and C in the history and B shown, a history navigation to C matches the
        // forward item and becomes Forward; one to A stays Back.
        DroppedLoad::Way way = wayOf(type);
        // The history says which way a history navigation went.
        if (way == DroppedLoad::Way::Back && history()->canGoForward() && history()->forwardItem().url() == url)
            way = DroppedLoad::Way::Forward;
        droppedLoad_.accepted(url, way, coming_.labPage);
    }
    return true;
}

void HtmlViewWebEngine::decideDocument(const QUrl& url)
{
    // The decision for the document shown stays while it is shown (a load
    // that never replaces it).
    if (documentAddress(this->url()) == coming_.address)
        shown_ = coming_;
    // Two decisions are kept because an accepted load may never replace the page. With A shown,
    // accepting B moves A's decision to shown_ and puts B in coming_. If B never appears and C is
    // accepted next, the address shown is still A, not B, so shown_ keeps A.
    coming_.address = documentAddress(url);
    coming_.labPage = PageAccess::isLabPage(url);
}

void HtmlViewWebEngine::settleRelay()
{
    // The empty address stands for "no lab page". Both the relay's console message and the end of
    // a load lead here, so the answer follows the state at that moment.
    relay_->settle(showsTrustedPage() ? url() : QUrl());
}

bool HtmlViewWebEngine::showsLabPage() const
{
    const QUrl now = documentAddress(url());
    if (now.isEmpty())
        return false;
    // The newest decision is asked first, so after a reload of the same address it outweighs the
    // older one. An address that matches neither decision counts as no lab page.
    if (now == coming_.address)
        return coming_.labPage;
    return now == shown_.address && shown_.labPage;
}

void HtmlViewWebEngine::retryDroppedLoad(const DroppedLoad::Retry& retry)
{
    // Told before the load is made, because the new navigation passes through filterNavigation and
    // reports to droppedLoad_ again.
    droppedLoad_.retrying(retry);
    QWebEngineHistory* pages = history();
    // Back, Forward and Reload are repeated as such while the history or the page still points at
    // the same address, which keeps the history as it was. If it has moved on, or the way has no
    // case here, the address is loaded afresh.
    switch (retry.way) {
        case DroppedLoad::Way::Back:
            if (pages->canGoBack() && pages->backItem().url() == retry.url)
                return pages->back();
            break;
        case DroppedLoad::Way::Forward:
            if (pages->canGoForward() && pages->forwardItem().url() == retry.url)
                return pages->forward();
            break;
        case DroppedLoad::Way::Reload:
            if (url() == retry.url)
                return QWebEngineView::reload();
            break;
        default: break;
    }
    load(retry.url);
}

bool HtmlViewWebEngine::isChannelAttached() const
{
    return page_->webChannel() == channel_ && showsTrustedPage();
}

bool HtmlViewWebEngine::showsTrustedPage() const
{
    return !loadFailed_ && showsLabPage();
}

void HtmlViewWebEngine::onLoadStarted()
{
    droppedLoad_.started();
    urlAtLoadStart_ = url();
    // Read before beginDocument starts a new document; otherwise onLoadFinished would have no
    // serial of the old one to resume.
    documentAtLoadStart_ = getBridge()->documentSerial();
    loadFailed_ = false;
    getBridge()->beginDocument();
}

void HtmlViewWebEngine::onLoadProgress(int progress)
{
    // A report of 100 leaves the text alone, so the closing progress signal does not discard text
    // that has already arrived.
    if (progress <= 99)
        speakableText_ = kNotReady;
}

void HtmlViewWebEngine::onLoadFinished(bool ok)
{
    // Nothing new is shown: the document of before stays (none, for a
    // view's first load).
    const bool nothingShown = !ok && url() == urlAtLoadStart_;
    // With A shown and a link to B refused, ok is false and the address is still A, so A stays. If
    // B fails with an error page at B's address, the address has changed and the load is handled
    // as a new document. A failed first load has no address before it, so it also runs on to the
    // code below.
    const bool oldDocumentStays = nothingShown && !urlAtLoadStart_.isEmpty();
    DroppedLoad::Retry retry;
    switch (droppedLoad_.finished(ok, nothingShown, retry)) {
        case DroppedLoad::Outcome::Dropped: {
            qWarning("The web engine dropped the load of %s in view %s; it is loaded again",
                     retry.url.toString().toUtf8().constData(), getViewId().constData());
            // After the engine's own handling of the end, not inside it.
            const quint64 serial = serial_;
            // The timer is bound to the view and the serial is tested again when it fires, so a
            // view closed in between retries nothing.
            QTimer::singleShot(0, this, [this, serial, retry] {
                if (isLiveView(serial))
                    retryDroppedLoad(retry);
            });
            break;
        }
        case DroppedLoad::Outcome::GaveUp:
            // The number logged counts the first load as well as the retries.
            qWarning("The web engine dropped the load of %s in view %s %d times; the page before stays",
                     retry.url.toString().toUtf8().constData(), getViewId().constData(),
                     DroppedLoad::kMostRetries + 1);
            break;
        case DroppedLoad::Outcome::Ended: break;
    }
    if (oldDocumentStays) {
        // The load was refused, stopped or dropped: the page shown is still
        // the one that was there.
        getBridge()->resumeDocument(documentAtLoadStart_);
        return;
    }
    // An error page is no lab page, whatever address it shows.
    loadFailed_ = !ok;
    settleRelay();
    applyZoom();
    if (firstLoad_) {
        // The page lays itself out again once it knows its real size.
        kelRect rect = getScreenRect();
        // A height of 600 becomes 601 and then 600 again: two real size changes that leave the
        // rectangle as it was. Setting the same rectangle would change no size.
        rect.max.y += 1;
        setScreenRect(rect);
        rect.max.y -= 1;
        setScreenRect(rect);
        firstLoad_ = false;
    }
    // Also reached by a failed load that leaves no old document in place, so pageLoaded does not
    // by itself mean success.
    pageLoaded(currentUrl());
    if (!isInstructionsView())
        requestSpeakableText();
}

bool HtmlViewWebEngine::isInstructionsView() const
{
    // Goes by the view's id in any case, so "LabInstructions2" counts. This is a different test
    // from HtmlView::isInstructionView(), which returns a stored flag.
    return getViewId().toLower().indexOf("instructions") >= 0;
}

void HtmlViewWebEngine::requestSpeakableText()
{
    // Fixed when the text is asked for: a view hidden at that moment does not speak, even if it is
    // visible when the text arrives. The autospeak property is read on arrival instead.
    const bool speak = isInstructionsView() && isVisible() &&
                       kelProperty::getBoolProperty("accessible.enabled");
    const quint64 serial = serial_;
    QPointer<HtmlViewWebEngine> self(this);
    page_->toPlainText([serial, self, speak](const QString& text) {
        if (!isLiveView(serial) || !self)
            return;
        // Stored before the signal, because a slot waiting in speakViewText leads to an action
        // that needs the text to be ready.
        self->speakableText_ = kelString::fromQString(text);
        emit self->speakableTextReady(self->speakableText_);
        if (!speak)
            return;
        if (kelSpeech* speech = kelSpeech::instance()) {
            // Without automatic speaking the pause key reads the page.
            if (kelProperty::getBoolProperty("accessible.autospeak"))
                speech->say(self->speakableText_);
            else
                speech->setText(self->speakableText_);
        }
    });
}

void HtmlViewWebEngine::speakViewText()
{
    if (speakableText_ != kNotReady) {
        if (kelSpeech* speech = kelSpeech::instance())
            speech->say(speakableText_);
        return;
    }
    // Once the text is there, the action speaks it (once).
    auto connection = std::make_shared<QMetaObject::Connection>();
    // The id is escaped because "*" separates the fields of an action string.
    const kelString action = "action=speakviewtext*view=" + kelTools::escapeForAction(getViewId());
    *connection = connect(this, &HtmlViewWebEngine::speakableTextReady, this,
                          [this, connection, action](const kelString&) {
                              disconnect(*connection);
                              performAction(action);
                          });
}

void HtmlViewWebEngine::handleEvent(kelEvent event, Broadcaster* sender)
{
    if (event.isEvent("HtmlZoomChanged"))
        applyZoom();
    // Passed on for HtmlZoomChanged too, so the base class sees the events handled here as well.
    HtmlView::handleEvent(event, sender);
}

void HtmlViewWebEngine::applyZoom()
{
    if (hasFixedZoom())
        return;
    // Runs after a load as well as on the event, so a view made after the zoom changed takes the
    // shared factor with its first page. An equal factor is not set again.
    if (qreal(globalZoomFactor()) != page_->zoomFactor())
        page_->setZoomFactor(qreal(globalZoomFactor()));
}

void HtmlViewWebEngine::setGlobalZoom(float factor)
{
    // Stored before the broadcast, since the views read the factor back in applyZoom when the
    // event reaches them.
    globalZoomFactor() = factor;
    Broadcaster::broadcastGlobal("HtmlZoomChanged", Broadcaster::kAllModels);
}

float HtmlViewWebEngine::globalZoom()
{
    return globalZoomFactor();
}

bool HtmlViewWebEngine::isLiveView(quint64 serial)
{
    // Looks the number up without touching a view, so it can be asked when the view may already be
    // gone.
    return LiveWebViews::find(serial) != nullptr;
}

// A child that is added again does not report its mouse events twice, because Qt keeps one
// installation of the same filter object.
bool HtmlViewWebEngine::event(QEvent* event)
{
    if (event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        // Views placed over the page (info views) handle their own input.
        if (child && child->isWidgetType() && !dynamic_cast<kelViewable*>(child))
            child->installEventFilter(this);
    }
    return QWebEngineView::event(event);
}

bool HtmlViewWebEngine::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
        type == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The event's position is relative to the child. For a child at (0, 20) in the view, a
        // press at (10, 5) is handed on as (10, 25).
        const QPoint local = static_cast<QWidget*>(watched)->mapTo(this, mouse->pos());
        const kelPosition p(float(local.x()), float(local.y()));
        const bool shift = mouse->modifiers() & Qt::ShiftModifier;
        const bool control = mouse->modifiers() & Qt::ControlModifier;
        if (type == QEvent::MouseButtonPress)
            mousePressed(p, shift, control);
        else if (type == QEvent::MouseMove && mouse->buttons() != Qt::NoButton)
            mouseMoved(p, shift, control);
        else if (type == QEvent::MouseButtonRelease)
            mouseReleased(p, shift, control);
    }
    // The handlers above only observe; whether the child still gets the event is left to the base
    // class.
    return QWebEngineView::eventFilter(watched, event);
}

} // namespace nuvelo
