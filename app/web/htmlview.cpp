/*
 * Loads pages into a view and links them with the program's actions and events. Pages arrive by
 * three ways: the XML configuration, an actor's configuration and direct calls; all but the start
 * page, which is sent as an action, go straight to loadPage, which has HtmlPages resolve the name.
 * When a load ends, pageLoaded runs the configured script and removes the temporary page if that
 * is what was shown. Actions from a page leave through runPageAction with the view's id attached,
 * and events reach the page through the listeners kept by the bridge.
 */
#include "app/web/htmlview.h"

#include "app/core/actionmanagerlink.h"
#include "app/core/contentfolders.h"
#include "app/core/nuveloapp.h"
#include "app/web/htmlpages.h"
#include "app/web/htmlqtbridge.h"
#include "app/web/htmlviewwebengine.h"
#include "app/web/labfolders.h"
#include "app/web/outbounddoor.h"
#include "app/web/pageaccess.h"
#include "toolkit/base/alert.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QtDebug>

namespace nuvelo {

namespace {
// Each view writes its own copy of an "HtmlSrc" page, so two views opened
// at once never show each other's text.
int nextSourceNumber()
{
    static int counter = 0;
    return ++counter;
}
} // namespace

HtmlView::HtmlView(kelViewable* parent, QWidget* widget, kelGraphicsTool* tool)
    : kelViewable(parent, widget, tool), AbstractInterfacePanel(this, nullptr),
      bridge_(new HtmlQtBridge(this))
{
    addType("HtmlView");
    addType("InfoViewParent");
    // The print action looks for this older kind name.
    addType("kelHtmlBrowser");
}

HtmlView::~HtmlView()
{
    deleteInfoViewTemplates();
}

const kelStringVector& HtmlView::readKeys()
{
    static const kelStringVector keys = {"FixedHtmlZoom", "StartPage", "HtmlSrc", "HtmlBorder"};
    return keys;
}

void HtmlView::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    // Must be set before the start page is handled below, since it chooses between the
    // "instructions" and "html" folders.
    instruction_ = element->getName().startsWith("Instruction");
    kelViewable::configureWithXML(element);
    loadLayoutAndChildren(element);
    if (const kelXMLElement* fixed = element->getChild("FixedHtmlZoom"))
        fixedZoom_ = fixed->getBoolValue();
    if (const kelXMLElement* rect = element->getChild("ScreenRect"))
        configuredRect_ = kelRect(rect, true);
    // StartPage wins: an HtmlSrc beside it is not read. The name and the view id are escaped
    // because they are placed among the "*" and "=" separators of the action text.
    if (const kelXMLElement* start = element->getChild("StartPage")) {
        performAction("action=loadhtmlpage*page=" + kelTools::escapeForAction(start->getText()) +
                      "*viewid=" + kelTools::escapeForAction(getViewId()) +
                      "*folder=" + (instruction_ ? "instructions" : "html"));
    } else if (const kelXMLElement* source = element->getChild("HtmlSrc")) {
        const kelString name = "infoview_" + kelString::fromInt(nextSourceNumber()) + ".html";
        const kelString module = NuveloApp::currentModulePath();
        const kelString path = module + "/html/" + name;
        // Without a lab the page has no folder: nothing is written (never
        // under "/html" at the root of the file system).
        if (module.isEmpty()) {
            qWarning("Could not write the page of view %s: no lab module is loaded", getViewId().constData());
        } else if (kelTextFile::writeTextFile(path, source->getText())) {
            // Remembered before the load begins, so that pageLoaded can recognise the page and
            // delete its file. The file lies in the module's "html" folder, where loadPage looks
            // when it is given no module and the folder "html".
            temporaryFile_ = name;
            loadPage(name, "", "html", true);
        } else {
            qWarning("Could not write the page of view %s to %s", getViewId().constData(),
                     path.constData());
        }
    }
    if (const kelXMLElement* border = element->getChild("HtmlBorder"))
        border_ = border->getIntValue();
}

void HtmlView::applyActorConfig(const ActorConfig& config, const kelString& sceneId)
{
    kelViewable::applyActorConfig(config, sceneId);
    if (config.page.isEmpty())
        return;
    onLoadScript_ = config.onLoadJavascript;
    kelString page = config.page;
    // The longer marker is tried first because it contains the shorter one: for scene s1,
    // replacing SCENE_ID first would turn "USE_SCENE_ID.html" into "USE_s1.html" instead of
    // "s1.html".
    bool replaced = page.replace("USE_SCENE_ID", sceneId);
    if (!replaced)
        replaced = page.replace("SCENE_ID", sceneId);
    kelString folder;
    const int slash = page.indexOf('/');
    // A page without a folder belongs to the instructions if it was named after the scene, is a
    // symbolic tag or is for the view "instructions"; otherwise it is an html page. With a folder,
    // only the first part is split off: "html/tables/a.html" gives folder "html" and page
    // "tables/a.html".
    if (slash < 0) {
        folder = replaced || getViewId() == "instructions" || page.startsWith("$") ? "instructions"
                                                                                   : "html";
    } else {
        folder = page.left(slash);
        page = page.mid(slash + 1);
    }
    loadPage(page, LabFolders::currentModule(), folder, config.reloadHtml);
}

void HtmlView::loadPage(const kelString& page, const kelString& module, const kelString& folder,
                        bool reloadPage)
{
    const HtmlPages::Resolved resolved = HtmlPages::resolve(page, module, folder);
    // Tested before the address, because a refresh has an address that names no real page.
    if (resolved.refresh) {
        reload();
    } else if (resolved.address.isEmpty()) {
        qWarning("%s", ("page not found: " + page).constData());
        // The author named a page the lab does not have: said once per
        // request, with the file looked for and the view that wanted it. A
        // symbolic tag the table lacks has had its own alert.
        if (!page.startsWith('$') && !resolved.lookedFor.isEmpty())
            kelTools::alert("Error", "The page " + resolved.lookedFor + " for the view '" + getViewId() +
                                         "' does not exist" + kelFileUtils::absenceNote(resolved.lookedFor) + ".");
        return;
    } else if (reloadPage || currentUrl().afterLastChar('/', false) !=
                                 resolved.address.afterLastChar('/', false)) {
        setUrl(resolved.address);
    }
    update();
}

void HtmlView::loadInstructionsPage(const kelString& page, const kelString& module)
{
    // The reload flag is set, so the page starts afresh even when it is already on show.
    loadPage(page, module, "instructions", true);
}

void HtmlView::loadTagFilenameMap(bool clear, const kelString& moduleFolder)
{
    HtmlPages::loadTagFilenameMap(clear, moduleFolder);
}

void HtmlView::openInBrowser(const kelString& url)
{
    if (OutboundDoor::admitsAddress("an address for the browser", url))
        QDesktopServices::openUrl(QUrl(url.toQString()));
}

bool HtmlView::print()
{
    return printPage();
}

void HtmlView::saveOwnXML(kelXMLElement* element, const kelString&)
{
    if (!element)
        return;
    // Only a fixed zoom and a border other than 5 are written; an element without them stands for
    // the other case.
    if (fixedZoom_)
        element->addChild(new kelXMLElement("FixedHtmlZoom", "true"));
    if (border_ != 5)
        element->addChild(new kelXMLElement("HtmlBorder", kelString::fromInt(border_)));
}

bool HtmlView::getLinkAction(kelString& url)
{
    if (url.indexOf("nuvelo?") < 0 && url.indexOf("nuvelo/?") < 0)
        return false;
    url = url.afterChar('?', false);
    return true;
}

void HtmlView::runLinkAction(const kelString& action)
{
    runPageAction(action, getModel());
}

int HtmlView::runPageAction(const kelString& action, ActionQueueKey* model)
{
    if (!ActionManagerLink::isInstalled())
        return 1;
    // The id is added last so that it overrides a _htmlview the page may have written itself. The
    // text is then parsed once just to see that the id survived; what goes to the manager is the
    // text, not the parsed action. The result is 1 both for a refusal and when no manager is
    // installed.
    const kelString sent = action + "*_htmlview=" + kelTools::escapeForAction(getViewId());
    // The view named last is the one the manager reads, unless the page's
    // text swallows it (an open quote): then the page does not say which
    // view it is.
    const std::unique_ptr<Action> parsed(Action::fromText(sent, Action::Origin::Page));
    if (!parsed || parsed->getParam("_htmlview", false) != getViewId()) {
        qWarning("Refused the page action %s of the view %s: its text hides the view it comes from",
                 action.constData(), getViewId().constData());
        return 1;
    }
    return ActionManagerLink::performAction(sent, model, Action::Origin::Page);
}

bool HtmlView::showsTrustedPage() const
{
    // Judged from the address shown at the moment of the call and not remembered, so the answer
    // changes as soon as the view moves to another page.
    return ContentFolders::isTrustedPage(QUrl(currentUrl().toQString()));
}

void HtmlView::pageLoaded(const kelString& loadedUrl)
{
    // The script is not cleared here, so it runs again after each load until another actor
    // configuration with a page replaces it.
    if (!onLoadScript_.isEmpty())
        runJavaScript(onLoadScript_);
    kelString url = loadedUrl;
    url.replace("\\", "/");
    // The name must appear in the loaded address: if another page finishes first, the file and its
    // name are kept for the load still to come. Backslashes are turned round before that so
    // Windows paths read alike.
    if (!temporaryFile_.isEmpty() && url.indexOf(temporaryFile_) >= 0) {
        const QUrl address(url.toQString());
        if (address.isLocalFile())
            kelFileUtils::removePath(kelString::fromQString(address.toLocalFile()));
        temporaryFile_.clear();
    }
}

void HtmlView::handleEvent(kelEvent event, Broadcaster* sender)
{
    const kelString id = event.getEventId().toLower();
    const kelString callback = bridge_->getJavaScriptListener(id);
    // Listeners belong to trusted pages; a page shown since gets no events.
    if (!callback.isEmpty() && showsTrustedPage()) {
        // An argument that reveals a secret is left out on its own; the event still reaches the
        // page with the others. The object is passed as a literal, so a listener "onScore" is
        // called as onScore({...}) and needs no parsing.
        QJsonObject args;
        for (const auto& entry : event.getArguments()) {
            // A page hears no secret through an event either.
            if (!PageAccess::revealsSecret(entry.second))
                args.insert(entry.first.toQString(), entry.second.toQString());
        }
        const QJsonObject object{{"EventId", id.toQString()}, {"args", args}};
        runJavaScript(callback + "(\n" + HtmlQtBridge::scriptLiteral(object) + "\n);");
    }
    // Runs whether or not the page has a listener, so the view's own reaction to the event does
    // not depend on what is shown.
    kelViewable::handleEvent(event, sender);
}

kelViewable* makeHtmlView(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element)
{
    auto* view = new HtmlViewWebEngine(parent, tool);
    // Configured before it is returned, so a start page named in the element has already been
    // requested when the caller gets the view.
    view->configureWithXML(element);
    return view;
}

} // namespace nuvelo
