// AbstractInterfacePanel: the part of every view that lays out child views
// read from its own element: a box layout from "Layout:ChildLayout" and one
// view per child element, built in document order by an InterfaceLoader.
//
// Because the layout is installed before the children are built, each child
// places itself into it as it configures itself. A "Direction" beginning
// with s makes the owner a stack (one child shown at a time) without a
// layout. The owner is the viewable part of the view being laid out; it is
// not owned.
#pragma once

class kelViewable;
class kelXMLElement;

namespace nuvelo {

class AbstractInterfacePanel
{
public:
    // Lays out and builds the children of element at once (nothing for null).
    AbstractInterfacePanel(kelViewable* owner, kelXMLElement* element);

    void loadLayoutAndChildren(kelXMLElement* element);
    // Lays out and builds the children of element inside a view that is not
    // itself a panel (a button, for one).
    static void layOutChildren(kelViewable* owner, kelXMLElement* element);
    kelViewable* getPanelOwner() const { return owner_; }
    // Whether the element's Direction made the owner a stack.
    bool isStacked() const { return stacked_; }

protected:
    ~AbstractInterfacePanel() = default;

private:
    kelViewable* owner_;
    bool stacked_ = false;
};

} // namespace nuvelo
