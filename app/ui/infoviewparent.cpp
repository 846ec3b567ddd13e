/*
 * Turns a stored template into a live info view. Loading clones templates into a table by id;
 * creating a view clones the entry again, gives the copy a fresh ViewId, brings in its HTML,
 * expands macros in its direct children and hands it to the installed maker. The stored template
 * is never altered, so it can be used repeatedly. The counter and the maker are shared by all
 * instances.
 */
#include "app/ui/infoviewparent.h"

#include "app/core/nuveloapp.h"
#include "app/ui/drawtool.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelmacroexpander.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelviewable.h"
#include "toolkit/xml/kelxmlelement.h"

namespace nuvelo {

namespace {
int& infoViewCounter()
{
    static int counter = 0;
    return counter;
}

InfoViewParent::ViewMaker& viewMaker()
{
    static auto* maker = new InfoViewParent::ViewMaker();
    return *maker;
}

// Macro values are user and page data: they go into the page as text.
kelString expandEscaped(const kelString& text)
{
    // Escaped so that a value holding a character such as < shows as text and cannot open a tag.
    return kelMacroExpander::expand(text, [](const kelString& group, const kelString& name) {
        const QString value = kelDataHolder::getDataHolderValue(name, group).toQString();
        return kelString::fromQString(value.toHtmlEscaped());
    });
}
} // namespace

InfoViewParent::InfoViewParent() = default;

InfoViewParent::~InfoViewParent() = default;

void InfoViewParent::loadInfoViewTemplates(kelXMLElement* element)
{
    if (!element)
        return;
    kelXMLElementVector templates;
    element->getChildren(templates, {"InfoViewTemplate"});
    for (const kelXMLElement* entry : templates) {
        kelXMLElementVector ids;
        entry->getChildren(ids, {"TemplateId"});
        // Each id gets its own clone, as each table slot owns its element. A template without an
        // id is not kept.
        for (const kelXMLElement* id : ids)
            templates_[id->getText()].reset(entry->clone());
    }
}

void InfoViewParent::deleteInfoViewTemplates()
{
    templates_.clear();
}

bool InfoViewParent::hasInfoViewTemplate(const kelString& templateId) const
{
    return templates_.count(templateId) > 0;
}

int InfoViewParent::nextInfoViewNumber()
{
    return infoViewCounter() + 1;
}

QWidget* InfoViewParent::createInfoView(kelViewable* parent, kelPosition position,
                                        const kelString& templateId)
{
    const auto found = templates_.find(templateId);
    if (found == templates_.end() || !found->second || !viewMaker())
        return nullptr;
    std::unique_ptr<kelXMLElement> copy(found->second->clone());
    // Removing only detaches the child, so it is deleted separately.
    if (kelXMLElement* oldId = copy->getChild("ViewId")) {
        copy->removeChild(oldId);
        delete oldId;
    }
    const kelString viewId = "GEN_INFO_VIEW_ID_" + kelString::fromInt(++infoViewCounter());
    copy->addChild(new kelXMLElement("ViewId", viewId));
    // Inline HTML wins over a file. The file is read before the loop below, so macros in its text
    // are expanded too; if it cannot be read, the view is still made.
    if (!copy->getChild("HtmlSrc")) {
        if (const kelXMLElement* file = copy->getChild("HtmlSrcFile")) {
            kelString html;
            if (kelTextFile::readTextFile(NuveloApp::currentModulePath() + "/" + file->getText(), html))
                copy->addChild(new kelXMLElement("HtmlSrc", html));
        }
    }
    kelXMLElementVector children;
    copy->getAllChildren(children);
    for (kelXMLElement* child : children) {
        // The new id itself contains the placeholder: "GEN_INFO_VIEW_ID_1" would turn into
        // "GEN_GEN_INFO_VIEW_ID_1_1".
        if (child->getName() == "ViewId")
            continue;
        const kelString text = child->getText();
        kelString expanded = expandEscaped(text);
        expanded.replace("INFO_VIEW_ID", viewId);
        if (expanded != text)
            child->setText(expanded);
    }
    kelGraphicsTool* tool = parent && parent->getGraphicsTool()
                                ? parent->getGraphicsTool()
                                : static_cast<kelGraphicsTool*>(DrawTool::instance());
    // The maker only borrows the copy, which is deleted on return.
    return viewMaker()(parent, tool, copy.get(), position);
}

void InfoViewParent::setViewMaker(ViewMaker maker)
{
    viewMaker() = std::move(maker);
}

void hideInfoViews(kelViewable* view)
{
    if (!view)
        return;
    for (kelViewable* child : view->getChildren()) {
        if (child->isType("InfoView") && child->getWidget())
            child->getWidget()->hide();
    }
}

} // namespace nuvelo
