/*
 * Draws branch connectors between node skins and keeps a list of the nodes it starts them from.
 * Adding a node also registers the view as its listener, and the node's callbacks then drop it
 * from the list or repaint. Rendering walks the list, resolves each child to a skin position and
 * hands the pair to drawBranches, which turns it into line segments in the current style. Picking
 * walks the same list, so a child that is not listed itself is drawn to but not found.
 */
#include "toolkit/views/kelnodeview.h"

#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPickDistance = 50.f;
constexpr float kParentDrop = 15.f;

} // namespace

kelNodeViewStyle kelNodeViewStyle::fromXML(const kelXMLElement* element)
{
    kelNodeViewStyle s;
    if (!element)
        return s;
    s.branchColor.loadFromChild(element, "BranchColor");
    s.branchThickness = element->getChildInt("BranchThickness", s.branchThickness);
    s.tickColor.loadFromChild(element, "TickColor");
    s.tickThickness = element->getChildInt("TickThickness", s.tickThickness);
    s.tickLength = element->getChildInt("TickLength", s.tickLength);
    s.tickFont = element->getChildText("TickFont", s.tickFont);
    s.traitLabelBackgroundColor.loadFromChild(element, "TraitLabelBackgroundColor");
    s.traitLabelBorderColor.loadFromChild(element, "TraitLabelBorderColor");
    s.traitLabelBorderThickness = element->getChildInt("TraitLabelBorderThickness", s.traitLabelBorderThickness);
    if (const kelXMLElement* round = element->getChild("TraitLabelBorderRound"))
        s.traitLabelBorderRound = float(round->getFloatValue());
    s.traitLabelBorderPad = element->getChildInt("TraitLabelBorderPad", s.traitLabelBorderPad);
    s.traitLabelFont = element->getChildText("TraitLabelFont", s.traitLabelFont);
    s.traitLeaderColor.loadFromChild(element, "TraitLeaderColor");
    s.traitLeaderThickness = element->getChildInt("TraitLeaderThickness", s.traitLeaderThickness);
    s.traitLeaderLength = element->getChildInt("TraitLeaderLength", s.traitLeaderLength);
    s.siteLabelFont = element->getChildText("SiteLabelFont", s.siteLabelFont);
    s.rootNodeImage = element->getChildText("RootNodeImage", s.rootNodeImage);
    s.traitNodeImage = element->getChildText("TraitNodeImage", s.traitNodeImage);
    s.junctionNodeImage = element->getChildText("JunctionNodeImage", s.junctionNodeImage);
    s.leafPad = element->getChildInt("LeafPad", s.leafPad);
    return s;
}

kelNodeView::kelNodeView(kelViewable* parent, kelGraphicsTool* tool) : kelCanvas(parent, tool)
{
    addType("NodeView");
}

kelNodeView::~kelNodeView()
{
    // Nodes that outlive the view must not keep a pointer to it.
    for (kelNode* node : nodes_)
        node->removeListener(this);
}

void kelNodeView::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelCanvas::configureWithXML(element);
    showNodeLabels_ = element->getChildText("ShowNodeLabels").toBool(BoolReading::NotStartingWithF);
    // A missing child gives true and a missing Style gives the default style, whatever the view
    // held before: configuring again replaces these settings and does not merge them.
    verticalBranches_ = element->getChildBool("VerticalBranches", true);
    style_ = kelNodeViewStyle::fromXML(element->getChild("Style"));
}

void kelNodeView::saveOwnXML(kelXMLElement* element, const kelString& folder)
{
    kelCanvas::saveOwnXML(element, folder);
    element->addChild(new kelXMLElement("ShowNodeLabels", kelString::fromBool(showNodeLabels_)));
    element->addChild(new kelXMLElement("VerticalBranches", kelString::fromBool(verticalBranches_)));
}

void kelNodeView::nodeDestroyed(kelNode* node)
{
    // The dying node is only compared by address, and it leaves the list before the repaint, since
    // render dereferences each listed node.
    auto it = std::find(nodes_.begin(), nodes_.end(), node);
    if (it != nodes_.end())
        nodes_.erase(it);
    repaint();
}

void kelNodeView::nodeChanged(kelNode*) { repaint(); }

void kelNodeView::addRootNode(kelNode* node)
{
    // One listing means one listener registration, which the single removeListener call in
    // clearNodes or the destructor undoes.
    if (!node || std::find(nodes_.begin(), nodes_.end(), node) != nodes_.end())
        return;
    nodes_.push_back(node);
    node->addListener(this);
}

void kelNodeView::clearNodes()
{
    std::list<kelNode*> listed;
    // Emptied first, so that nothing that runs during the deletions can find a dying node through
    // nodes_.
    listed.swap(nodes_);
    std::vector<kelNode*> roots;
    for (kelNode* node : listed) {
        node->removeListener(this);
        // Roots are gathered before any is deleted: deleting a root takes its subtree along, and a
        // descendant later in the list would then be asked for its parent after its death.
        if (!node->getParentNode())
            roots.push_back(node);
    }
    for (kelNode* root : roots)
        delete root;
}

kelNodeSkin* kelNodeView::findNodeAt(const kelPosition& position, bool rootsOnly) const
{
    kelNodeSkin* nearest = nullptr;
    double best = kPickDistance;
    for (kelNode* node : nodes_) {
        kelNodeSkin* skin = node->getSkin();
        // Filtered before the hit test: with rootsOnly, a child under the mouse is passed over and
        // a root nearby can still be returned.
        if ((rootsOnly && node->getParentNode()) || !skin)
            continue;
        if (skin->containsPoint(position))
            return skin;
        const kelPosition at = skin->getPosition();
        const double d = position.distanceTo(at.x, at.y);
        if (d < best) {
            best = d;
            nearest = skin;
        }
    }
    return nearest;
}

kelPosition kelNodeView::getJunctionPosition(kelNode* first, kelNode* second) const
{
    if (!first || !second || !first->getSkin() || !second->getSkin())
        return kelPosition(-1.f, -1.f);
    return getParentPosition(first->getSkin()->getPosition(), second->getSkin()->getPosition());
}

kelPosition kelNodeView::getParentPosition(const kelPosition& first, const kelPosition& second)
{
    // Halfway across and 15 below the lower of the two, as y grows downward: (10, 20) and (15, 40)
    // give x 12.5 cut to 12 and y 40 + 15 = 55.
    return kelPosition(std::trunc((first.x + second.x) / 2.f),
                       std::trunc(std::max(first.y, second.y)) + kParentDrop);
}

std::vector<kelNodeView::Segment> kelNodeView::branchSegments(const kelPosition& parent,
                                                              const kelPosition& child, int leafPad)
{
    const float px = std::trunc(parent.x), py = std::trunc(parent.y);
    const float cx = std::trunc(child.x), cy = std::trunc(child.y);
    if (py < cy) {
        // A parent above its child: the vertical runs the whole way and the
        // horizontal meets it at the child's level.
        return {{{cx, py}, {cx, cy}}, {{cx, cy}, {px, cy}}, {{px, cy}, {px, cy}}};
    }
    // Stops short of the child so that its skin stays clear.
    const float top = cy + std::min(float(leafPad), py - cy);
    // For parent (50, 100), child (20, 40) and a pad of 3 the lines are (20, 43) to (20, 100),
    // then (20, 100) to (50, 100). With only 2 pixels between the levels the pad shrinks to 2, so
    // the vertical does not run past the parent.
    return {{{cx, top}, {cx, py}}, {{cx, py}, {px, py}}};
}

void kelNodeView::drawBranches(const kelPosition& parent, const kelPosition& child)
{
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool)
        return;
    tool->setColor(style_.branchColor);
    tool->setPenWidth(float(style_.branchThickness));
    for (const Segment& s : branchSegments(parent, child, style_.leafPad))
        tool->drawLine(s.first, s.second);
}

void kelNodeView::render()
{
    kelCanvas::render();
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool)
        return;
    tool->setColor(0.f, 0.f, 0.f, 1.f);
    kelNode::NodeList children, below;
    for (kelNode* node : nodes_) {
        kelNodeSkin* skin = node->getSkin();
        // A link node is skipped because its parent's connector passes over it below; a skin that
        // belongs to a different node would give a position that is not this node's.
        if (node->getChildren().empty() || node->isLinkNode() || !skin || skin->getNode() != node)
            continue;
        const kelPosition p = skin->getPosition();
        children.clear();
        node->collectChildren(children, false);
        for (kelNode* child : children) {
            if (child->isLinkNode()) {
                // A chain of single-child nodes hangs from this junction.
                below.clear();
                child->collectChildren(below, true);
                // The connector goes to the first node collected below the link, not to the link
                // itself; with nothing below, the null makes the next check pass over it.
                child = below.empty() ? nullptr : below.front();
            }
            if (!child || !child->getSkin())
                continue;
            drawBranches(p, child->getSkin()->getPosition());
        }
    }
}
