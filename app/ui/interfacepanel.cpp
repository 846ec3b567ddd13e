/*
 * Configures a container view from its XML element, enters it in a registry of radio groups, and
 * can fix the main panel to the screen size. The base view reads the element first, then the
 * layout and children are loaded, and only then are the minimum size and group entry set. The
 * registry is held by LabSession rather than by a panel, so all panels share one map.
 */
#include "app/ui/interfacepanel.h"

#include "app/core/labsession.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/xml/kelxmlelement.h"

namespace nuvelo {

namespace {
// The lab's radio groups: the names of the buttons in each.
struct RadioGroups
{
    std::map<kelString, kelStringVector> buttonsByGroup;
};

std::map<kelString, kelStringVector>& radioRegistry()
{
    return LabSession::owned<RadioGroups>(LabSession::Stage::Views).buttonsByGroup;
}
} // namespace

InterfacePanel::InterfacePanel(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element)
    : kelView(parent, tool, true), AbstractInterfacePanel(this, nullptr)
{
    addType("InterfacePanel");
    addType("InfoViewParent");
    addContextMenuItem("Copy View", this);
    addContextMenuItem("Print", this);
    InterfacePanel::configureWithXML(element);
}

void InterfacePanel::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelView::configureWithXML(element);
    loadLayoutAndChildren(element);
    // The size reached after loading becomes the floor: a panel that is 400 by 300 here gets 400
    // by 300 as its minimum.
    setMinimumSize(width(), height());
    if (const kelXMLElement* group = element->getChild("RadioPanelGroup")) {
        // A group lists ViewIds, so a panel without one is not entered and its radioGroup_ is left
        // as it was.
        if (!getViewId().isEmpty()) {
            radioGroup_ = group->getText();
            if (!radioGroup_.isEmpty())
                radioRegistry()[radioGroup_].push_back(getViewId());
        }
    }
}

void InterfacePanel::saveOwnXML(kelXMLElement* element, const kelString& folder)
{
    kelView::saveOwnXML(element, folder);
    if (!radioGroup_.isEmpty())
        element->addChild(new kelXMLElement("RadioPanelGroup", radioGroup_));
}

void InterfacePanel::onResize()
{
    if (isStacked()) {
        // Every child of a stack fills the panel.
        const kelRect bounds = getBounds();
        // The list is a local copy, so resizing a child cannot disturb the loop.
        const std::vector<kelViewable*> children = getChildren();
        for (kelViewable* child : children)
            child->setScreenRect(bounds);
    }
    kelView::onResize();
}

const std::map<kelString, kelStringVector>& InterfacePanel::radioGroups()
{
    return radioRegistry();
}

void InterfacePanel::clearRadioGroups()
{
    radioRegistry().clear();
}

// The base gets a null element, which makes its own configure call return at once. Given the real
// one, it would load the children and enter the radio group twice.
MainInterfacePanel::MainInterfacePanel(kelViewable* mainWindow, kelGraphicsTool* tool,
                                       kelXMLElement* element)
    : InterfacePanel(mainWindow, tool, nullptr)
{
    MainInterfacePanel::configureWithXML(element);
}

void MainInterfacePanel::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    InterfacePanel::configureWithXML(element);
    if (!kelProperty::getBoolProperty("fullscreen"))
        return;
    const kelPosition screen = kelTools::getScreenSize();
    const int w = int(screen.x), h = int(screen.y);
    // Equal minimum and maximum fix the size, replacing the floor the base call set.
    setMinimumSize(w, h);
    setMaximumSize(w, h);
    setScreenRect(kelRect(0.f, float(w), 0.f, float(h), false));
}

} // namespace nuvelo
