// HtmlViewWebEngine: the one concrete HTML view, a QWebEngineView that is
// also an HtmlView. It gives the view its own page (WebEnginePage) and web
// channel, publishes the view's bridge to the page as "kelHtmlObject",
// filters every navigation through the action-link test, and does the
// engine's part of loading, script, printing, zoom and speakable text.
//
// The channel stays on the page for the view's whole life, in a script
// world page scripts cannot see; PageChannelRelay hands it to the document
// only when that document is a lab page (a file inside the labs folders, or
// qrc:), decided from the document's own address as it is created, so a web
// page, an error page, about:blank or handed-in text holds no transport,
// however it was reached, and a lab page reached by Back or Forward has its
// bridge again. The bridge still refuses requests unless a trusted page is
// shown (not an error page, nor text handed in at a lab page's address).
// Action links run only from the main frame of a trusted page; others are
// refused and logged.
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
};

} // namespace nuvelo
