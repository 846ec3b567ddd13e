/*
 * Reads the ChildLayout settings of an element, makes the owner a stack or gives its widget a box
 * layout, then has InterfaceLoader build the child views from the same element. Without those
 * settings or a widget, the layout step is skipped and the children are still built.
 */
#include "app/ui/abstractinterfacepanel.h"

#include "app/ui/drawtool.h"
#include "app/ui/interfaceloader.h"
#include "toolkit/views/kelviewable.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QBoxLayout>
#include <QWidget>

namespace nuvelo {

namespace {

// The first character of the lower-cased direction word; right, left, down
// and up (and anything else, as right) give the four box directions.
QBoxLayout::Direction boxDirection(char first)
{
    switch (first) {
    case 'l':
        return QBoxLayout::RightToLeft;
    case 'd':
        return QBoxLayout::TopToBottom;
    case 'u':
        return QBoxLayout::BottomToTop;
    default:
        return QBoxLayout::LeftToRight;
    }
}

} // namespace

AbstractInterfacePanel::AbstractInterfacePanel(kelViewable* owner, kelXMLElement* element)
    : owner_(owner)
{
    loadLayoutAndChildren(element);
}

void AbstractInterfacePanel::loadLayoutAndChildren(kelXMLElement* element)
{
    if (!element || !owner_)
        return;
    DrawTool* tool = DrawTool::instance();
    const kelXMLElement* layout = element->getChild("Layout");
    const kelXMLElement* childLayout = layout ? layout->getChild("ChildLayout") : nullptr;
    QWidget* widget = owner_->getWidget();
    if (childLayout && widget) {
        // "Down" becomes "down" and then 'd', giving top to bottom. A missing direction gives
        // '\0', which falls through to left to right.
        const kelString direction = childLayout->getChildText("Direction").toLower();
        const char first = direction.isEmpty() ? '\0' : direction.constData()[0];
        if (first == 's') {
            owner_->setShowsOneChildAtATime(true);
            stacked_ = true;
        } else {
            auto* box = new QBoxLayout(boxDirection(first));
            // Qt does not replace a layout that a widget already has, so the old one is deleted
            // first; deleting null does nothing.
            delete widget->layout();
            widget->setLayout(box);
            box->setSpacing(childLayout->getChildInt("Spacing"));
            const int margin = childLayout->getChildInt("Margin");
            box->setContentsMargins(margin, margin, margin, margin);
        }
    }
    InterfaceLoader(owner_, tool).createChildViews(element, {});
}

void AbstractInterfacePanel::layOutChildren(kelViewable* owner, kelXMLElement* element)
{
    // The base destructor is protected, so a local object needs a derived type. The constructor
    // does all the work, and the object can be dropped at once.
    struct Layout : AbstractInterfacePanel
    {
        using AbstractInterfacePanel::AbstractInterfacePanel;
    };
    const Layout layout(owner, element);
}

} // namespace nuvelo
