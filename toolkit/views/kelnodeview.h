// kelNodeView: a drawing canvas that also shows trees of nodes. Each node's
// skin (in practice a smart image) draws the node and knows where it stands;
// the view draws the right-angled connectors from every branching node to
// its children, finds the node under the mouse and repaints when its nodes
// change. kelNodeViewStyle is the look the tree views built on it read from
// the interface description (branches, ticks, trait labels, leaders, fonts,
// node images); this view itself draws branches with it.
//
// Ownership: nodes belong to their trees. The view lists nodes without owning
// them and deletes only the parentless ones, only in clearNodes. A node that
// dies elsewhere tells the view through the node-listener registry, and the
// view drops it before it paints again; a view that dies leaves the registry,
// so dying nodes never call it. Main thread only.
#pragma once

#include "toolkit/data/kelnode.h"
#include "toolkit/views/kelcanvas.h"

#include <utility>
#include <vector>

struct kelNodeViewStyle
{
    kelColor branchColor{0.f, 0.f, 0.f, 1.f};
    int branchThickness = 1;
    kelColor tickColor{0.3f, 0.3f, 1.f, 1.f};
    int tickThickness = 1;
    int tickLength = 30;
    kelString tickFont;
    kelColor traitLabelBackgroundColor{1.f, 1.f, 1.f, 0.f};
    kelString traitLabelFont;
    kelColor traitLabelBorderColor{1.f, 1.f, 1.f, 1.f};
    int traitLabelBorderThickness = 0;
    float traitLabelBorderRound = 0.f;
    int traitLabelBorderPad = 1;
    kelColor traitLeaderColor{0.f, 0.f, 0.5f, 1.f};
    int traitLeaderThickness = 1;
    int traitLeaderLength = 20;
    kelString siteLabelFont;
    kelString rootNodeImage;
    kelString traitNodeImage;
    kelString junctionNodeImage;
    int leafPad = 3;

    // A style with the defaults, overridden by the element's children
    // (every default for a null element).
    static kelNodeViewStyle fromXML(const kelXMLElement* element);
};

class kelNodeView : public kelCanvas, public kelNodeListener
{
    Q_OBJECT
public:
    using Segment = std::pair<kelPosition, kelPosition>;

    kelNodeView(kelViewable* parent, kelGraphicsTool* tool);
    ~kelNodeView() override;

    void configureWithXML(kelXMLElement* element) override;
    void saveOwnXML(kelXMLElement* element, const kelString& folder) override;
    kelString getTypeName() override { return "NodeView"; }
    void render() override;

    void nodeDestroyed(kelNode* node) override;
    void nodeChanged(kelNode* node) override;

    // Ignores null and nodes already listed; the view listens to the node.
    void addRootNode(kelNode* node);
    // Deletes the listed nodes that have no parent (with their subtrees).
    void clearNodes();
    const std::list<kelNode*>& getNodes() const { return nodes_; }

    // The skin that contains the position, else the nearest one closer than
    // 50 pixels (the earlier wins a tie), else null.
    kelNodeSkin* findNodeAt(const kelPosition& position, bool rootsOnly) const;
    // (-1, -1) unless both nodes have skins.
    kelPosition getJunctionPosition(kelNode* first, kelNode* second) const;
    static kelPosition getParentPosition(const kelPosition& first, const kelPosition& second);
    void drawBranches(const kelPosition& parent, const kelPosition& child);
    // The connector lines from a parent to a child, in drawing order.
    static std::vector<Segment> branchSegments(const kelPosition& parent, const kelPosition& child,
                                               int leafPad);

    const kelNodeViewStyle& getStyle() const { return style_; }
    void setStyle(const kelNodeViewStyle& style) { style_ = style; }
    bool hasVerticalBranches() const { return verticalBranches_; }
    bool showsNodeLabels() const { return showNodeLabels_; }

private:
    std::list<kelNode*> nodes_;
    kelNodeViewStyle style_;
    bool verticalBranches_ = true;
    bool showNodeLabels_ = true;
};
