// HtmlView: the base of every view that shows an HTML page (lab
// instructions, workbook pages, HTML panels, info views, HTML windows).
//
// It reads its interface keys, loads pages named by interface files, scenes
// and actions (resolving them through HtmlPages), turns action links
// ("nuvelo?action=..." and "nuvelo/?action=...") into action strings, hands
// broadcast events to the page's registered listeners, and owns the page's
// bridge. Everything that touches the web engine is left to the one
// concrete view, HtmlViewWebEngine.
//
// A module page that cannot be found keeps the page that is shown and logs
// "page not found: " + page; nothing blank replaces it.
//
// Ownership: the view owns its bridge (made in the constructor, deleted in
// the destructor); the view itself belongs to its parent widget. Main
// thread only.
#pragma once

#include "app/ui/abstractinterfacepanel.h"
#include "app/ui/infoviewparent.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/views/kelviewable.h"

#include <map>
#include <memory>

class QWebEnginePage;
class kelGraphicsTool;

namespace nuvelo {

class ActionQueueKey;
class HtmlQtBridge;

class HtmlView : public kelViewable, public AbstractInterfacePanel, public InfoViewParent
{
public:
    HtmlView(kelViewable* parent, QWidget* widget, kelGraphicsTool* tool);
    ~HtmlView() override;

    void applyActorConfig(const ActorConfig& config, const kelString& sceneId) override;
    void configureWithXML(kelXMLElement* element) override;
    // Every child configureWithXML reads beyond those every viewable reads
    // (the views laid out inside it are read as views).
    static const kelStringVector& readKeys();
    bool print() override;
    kelString getTypeName() override { return "HtmlView"; }
    void saveOwnXML(kelXMLElement* element, const kelString& folder) override;
    void handleEvent(kelEvent event, Broadcaster* sender) override;

    // What the web engine does.
    virtual void setUrl(const kelString& url) = 0;
    virtual void setHtml(const kelString& html, const kelString& baseUrl) = 0;
    virtual void reload() = 0;
    virtual void repaintView() = 0;
    virtual kelString currentUrl() const = 0;
    virtual kelString runJavaScript(const kelString& script) = 0;
    virtual bool printPage() = 0;
    virtual bool printToPdf(const kelString& path, float marginInches) = 0;
    virtual QWebEnginePage* webPage() const = 0;
    virtual kelPosition mapToGlobalPoint(const kelPosition& position) const = 0;
    virtual void requestSpeakableText() {}

    virtual void closeView() {}
    virtual void mousePressed(const kelPosition&, bool, bool) {}
    virtual void mouseMoved(const kelPosition&, bool, bool) {}
    virtual void mouseReleased(const kelPosition&, bool, bool) {}

    // Pages.
    void loadPage(const kelString& page, const kelString& module, const kelString& folder, bool reload);
    void loadInstructionsPage(const kelString& page, const kelString& module);
    static void loadTagFilenameMap(bool clear, const kelString& moduleFolder);
    static void openInBrowser(const kelString& url);
    virtual void pageLoaded(const kelString& url);

    // Action links: true (and url becomes the action text) for an address
    // holding "nuvelo?" or "nuvelo/?".
    static bool getLinkAction(kelString& url);
    // Performs the action with "*_htmlview=" + ViewId, as a page action:
    // the view a page's action comes from is always this one, whatever its
    // text names (a text that would hide the view is refused with a line).
    // The manager's answer (1 when refused or without a manager).
    int runPageAction(const kelString& action, ActionQueueKey* model);
    // The same for an action link, for the view's model.
    void runLinkAction(const kelString& action);

    // Whether the page shown may use the bridge and run action links: a
    // trusted address (the concrete view also asks that its document loaded
    // as such).
    virtual bool showsTrustedPage() const;

    HtmlQtBridge* getBridge() const { return bridge_.get(); }
    bool isInstructionView() const { return instruction_; }
    bool hasFixedZoom() const { return fixedZoom_; }
    int getBorderWidth() const { return border_; }
    const kelRect& getConfiguredScreenRect() const { return configuredRect_; }
    const kelString& getLastAcceptedUrl() const { return lastAcceptedUrl_; }
    void setLastAcceptedUrl(const kelString& url) { lastAcceptedUrl_ = url; }
    void setTemporaryFilePath(const kelString& path) { temporaryFile_ = path; }
    const kelString& getOnLoadScript() const { return onLoadScript_; }

private:
    std::unique_ptr<HtmlQtBridge> bridge_;
    bool instruction_ = false;
    bool fixedZoom_ = false;
    kelRect configuredRect_;
    int border_ = 5;
    kelString lastAcceptedUrl_;
    kelString onLoadScript_;
    kelString temporaryFile_;
};

// The interface loader's maker for "HtmlView", "InstructionView" and
// "InstructionsView": a web-engine view configured with the element.
kelViewable* makeHtmlView(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);

} // namespace nuvelo
