/*
 * Fills a tab view from its XML element, pages first and then the page to show. Page content is
 * built by an InterfaceLoader, and saving records the active page in the form that configuring
 * reads back.
 */
#include "app/ui/labtabview.h"

#include "toolkit/text/kelwholenumber.h"
#include "app/ui/interfaceloader.h"
#include "toolkit/xml/kelxmlelement.h"

namespace nuvelo {

TabView::TabView(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element)
    : kelTabView(parent, tool)
{
    // The class is named because a virtual call from a constructor would not reach a further
    // subclass's override anyway.
    TabView::configureWithXML(element);
}

void TabView::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelTabView::configureWithXML(element);
    kelXMLElementVector tabs;
    element->getChildrenWithTags(tabs, "Tab");
    for (const kelXMLElement* tab : tabs) {
        const kelString templateId = tab->getChildText("TemplateId");
        const kelString label = tab->getChildText("Label");
        const kelString viewId = tab->getChildText("ViewId");
        // A view found under ViewId is reused and TemplateId ignored. An empty ViewId is never
        // looked up.
        kelViewable* existing = viewId.isEmpty() ? nullptr : kelViewable::findViewable(viewId);
        if (existing)
            addPageView(existing, label);
        else
            addPage(templateId, label, viewId);
    }
    // Read after the pages exist, since it selects among them: "2" is taken as an index, "Results"
    // as a label.
    if (const kelXMLElement* active = element->getChild("ActiveTab")) {
        const kelString text = active->getText();
        if (!text.isEmpty() && text.isNumber())
            setActivePage(kelWholeRange::anyInt().of(text));
        else
            setActivePageByLabel(text);
    }
}

kelViewable* TabView::createPageView(kelXMLElement* element)
{
    return InterfaceLoader(this, getGraphicsTool()).createView(element);
}

void TabView::saveOwnXML(kelXMLElement* element, const kelString&)
{
    element->addChild(new kelXMLElement("ActiveTab", kelString::fromInt(getActivePageIndex())));
}

} // namespace nuvelo
