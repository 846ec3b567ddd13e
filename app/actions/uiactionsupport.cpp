/*
 * Turns an action's text parameters into what the interface handlers work with: ids, colours,
 * background renderers and file paths. Each function reads its parameters afresh from the action
 * it is given and keeps nothing between calls. The one file written here, a PDF, has its path
 * passed through writablePath first, which chooses the folder by the action's origin.
 */
#include "app/actions/uiactionsupport.h"

#include "app/core/action.h"
#include "app/core/actionguard.h"
#include "app/core/contentfolders.h"
#include "app/web/htmlview.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/views/kelbackgroundrenderer.h"
#include "toolkit/views/kelcolor.h"
#include "toolkit/views/kelview.h"

#include <cstring>

namespace nuvelo {

namespace UiReadings {

int truncated(const kelString& text) { return modelaction::index(text); }

kelString viewIdOf(const Action& action, const char* key)
{
    return action.getParam(key, true);
}

void recordViewFailure(const Action& action, const char* key, const kelString& why)
{
    action.fail(key, why);
}

char firstLower(const kelString& text)
{
    // std::tolower is undefined for a negative char, so the character goes through unsigned char
    // first; the empty test has to come before at(0).
    return text.isEmpty() ? '\0' : char(std::tolower(static_cast<unsigned char>(text.at(0))));
}

kelString firstGiven(const Action& action, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const kelString value = action.getParam(key, true);
        if (!value.isEmpty())
            return value;
    }
    return kelString();
}

bool namedColor(const Action& action, kelColor& out)
{
    struct Named {
        const char* name;
        float r, g, b;
    };
    static const Named kColors[] = {
        {"blue", 0.f, 0.f, 1.f},      {"green", 0.f, 1.f, 0.f},    {"red", 1.f, 0.f, 0.f},
        {"brown", 0.85f, 0.5f, 0.1f}, {"gray", 0.5f, 0.5f, 0.5f},  {"orange", 1.f, 0.6f, 0.f},
        {"purple", 0.5f, 0.f, 0.5f},  {"yellow", 0.9f, 0.9f, 0.f}, {"cyan", 0.f, 0.8f, 0.9f},
        {"black", 0.f, 0.f, 0.f},
    };
    // The table's names are lower case and compared exactly, so "Red" matches only because it is
    // lowered here.
    const kelString name = action.getParam("color", true).toLower();
    // Without a name the result is true whatever the components hold: r = 0.5 alone gives (0.5, 0,
    // 0), and no components at all give black.
    if (name.isEmpty()) {
        out = kelColor(number(action.getParam("r", true)), number(action.getParam("g", true)),
                       number(action.getParam("b", true)), 1.f);
        return true;
    }
    for (const Named& named : kColors) {
        if (name == named.name) {
            out = kelColor(named.r, named.g, named.b, 1.f);
            return true;
        }
    }
    // An unknown name leaves out untouched, so a caller must test the result before using it.
    return false;
}

kelBackgroundRenderer* backgroundTarget(const Action& action, kelView** view)
{
    *view = nullptr;
    const kelString viewId = action.getParam("view", true);
    if (!viewId.isEmpty()) {
        *view = kelViewable::findViewableAs<kelView>(viewId, "kelView");
        // A given view id settles the matter: when no such view exists the answer is null, and
        // "renderer" is not tried.
        return *view ? (*view)->getBackgroundRenderer() : nullptr;
    }
    const kelString rendererId = action.getParam("renderer", true);
    if (rendererId.isEmpty())
        return nullptr;
    return dynamic_cast<kelBackgroundRenderer*>(kelViewRenderer::findRenderer(rendererId));
}

kelString downloadFolder()
{
    return ContentFolders::downloadFolder();
}

kelString writablePath(const Action& action, const kelString& path)
{
    // A relative name is taken from the folder the origin saves into.
    const kelStringVector folders = ContentFolders::rootsFor(ContentFolders::Use::Export, action.getOrigin());
    return ContentFolders::allowedPath(action, path, ContentFolders::Use::Export, folders.front());
}

int printHtmlView(HtmlView& view, const Action& action, const kelString& pdfPath, const kelString& margins)
{
    if (pdfPath.isEmpty()) {
        view.printPage();
        // Answers 0 as soon as printPage returns, whatever came of the printing.
        return 0;
    }
    const kelString path = writablePath(action, pdfPath);
    if (path.isEmpty())
        return 1;
    return view.printToPdf(path, margins.isEmpty() ? 0.5f : number(margins)) ? 0 : 1;
}

} // namespace UiReadings

} // namespace nuvelo
