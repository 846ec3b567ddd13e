// HtmlViewWebEngine: the one concrete HTML view, a QWebEngineView that is
// also an HtmlView. It gives the view its own page (WebEnginePage) and web
// channel, publishes the view's bridge to the page as "kelHtmlObject",
// filters every navigation through the action-link test, and does the
// engine's part of loading, script, printing, zoom and speakable text.
//
// Whether a document is a lab page (PageAccess::isLabPage) is decided once,
// as the view accepts the main-frame navigation that makes it; the bridge
// and the channel relay ask that decision (the bridge for every request,
// cheaply: the address shown against the one decided). The channel stays on
// the page for the view's whole life, in a script world page scripts cannot
// see; PageChannelRelay hands it only to the document the view admitted as a
// lab page, so a web page, an error page, about:blank or handed-in text
// holds no transport, however it was reached, and a lab page reached by Back
// or Forward has its bridge again. The bridge still refuses requests unless
// a lab page is shown (not an error page, nor text handed in at a lab page's
// address).
//
// Action links run only when the lab page's own document made them: aimed at
// the main frame while a lab page is shown, at an address of the lab page's
// own local scheme (the engine lets no web content, framed or not, start a
// load of a local address). A subframe's own navigation, an address of the
// web (a framed page's link with target=_top, window.top.location) and any
// link of an untrusted page are refused with one logged line.
//
// Every load starts a new document on the bridge (HtmlQtBridge), so late
// answers reach only the document that asked. A lab page's load that the
// engine drops without a word is made again (DroppedLoad).
//
// Answers that arrive later from the engine (plain text, PDF bytes) carry
// the view's serial number and are dropped when the view has gone: the set
// of live serials is checked first.
//
// Ownership: the page is a child of the view, the channel a child of the
// page; the view's destructor deletes the channel. Main thread only.
#pragma once

#include "app/web/droppedload.h"
#include "app/web/htmlview.h"

#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

class QWebChannel;

namespace nuvelo {

class HtmlViewWebEngine;
class PageChannelRelay;

class WebEnginePage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit WebEnginePage(HtmlViewWebEngine* view);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;

private:
    HtmlViewWebEngine* view_;
};

class HtmlViewWebEngine : public QWebEngineView, public HtmlView
{
    Q_OBJECT
public:
    HtmlViewWebEngine(kelViewable* parent, kelGraphicsTool* tool);
    ~HtmlViewWebEngine() override;

    bool getAccessibleText(kelString& text) override;
    void handleEvent(kelEvent event, Broadcaster* sender) override;

    void setUrl(const kelString& url) override;
    void setHtml(const kelString& html, const kelString& baseUrl) override;
    void reload() override;
    void repaintView() override;
    kelString currentUrl() const override;
    kelString runJavaScript(const kelString& script) override;
    bool printPage() override;
    bool printToPdf(const kelString& path, float marginInches) override;
    QWebEnginePage* webPage() const override { return page_; }
    kelPosition mapToGlobalPoint(const kelPosition& position) const override;
    void requestSpeakableText() override;

    // The navigation filter of the view's page; false refuses.
    bool filterNavigation(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame);

    // Whether the document shown was handed the channel: the channel is on
    // the page and the document is a trusted page.
    bool isChannelAttached() const;
    bool showsTrustedPage() const override;
    // Tells the channel relay whether the document shown is a lab page.
    void settleRelay();
    QWebChannel* channel() const { return channel_; }

    bool isInstructionsView() const;
    const kelString& speakableText() const { return speakableText_; }
    void speakViewText();

    static void setGlobalZoom(float factor);
    static float globalZoom();
    static bool isLiveView(quint64 serial);
    quint64 serial() const { return serial_; }

    static constexpr const char* kNotReady = "SPEAKABLE_TEXT_NOT_READY";

Q_SIGNALS:
    void speakableTextReady(const kelString& text);

public Q_SLOTS:
    void onLoadStarted();
    void onLoadFinished(bool ok);
    void onLoadProgress(int progress);
    void doPrint();

protected:
    // The engine's input goes to a child widget; its mouse events are
    // handed on from a filter (after their default handling).
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyZoom();
    // Makes a lab page's load again that the engine dropped.
    void retryDroppedLoad(const DroppedLoad::Retry& retry);
    // Decides whether the main-frame navigation to url makes a lab page.
    void decideDocument(const QUrl& url);
    bool showsLabPage() const;

    // A document's address (no fragment) and whether it is a lab page.
    struct Decision {
        QUrl address;
        bool labPage = false;
    };

    quint64 serial_;
    WebEnginePage* page_ = nullptr;
    QWebChannel* channel_ = nullptr;
    std::unique_ptr<PageChannelRelay> relay_;
    bool loadFailed_ = false;
    // What was shown when the current load started: a load that ends
    // without leaving it (a refused navigation) started no document.
    QUrl urlAtLoadStart_;
    quint64 documentAtLoadStart_ = 0;
    kelString speakableText_ = kNotReady;
    bool firstLoad_ = true;
    DroppedLoad droppedLoad_;
    Decision coming_; // of the last main-frame navigation accepted
    Decision shown_;  // of the document shown before it
};

} // namespace nuvelo
