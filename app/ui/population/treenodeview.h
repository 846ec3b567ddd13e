// TreeNodeView: draws the species-variant tree of a model's run: one picture
// per node, leaves spread evenly across the width on a time axis, inner
// nodes above the middle of their leaves, markers with a boxed label and a
// leader line, and the time axis with its ticks at the left edge.
//
// Ownership: the tree belongs to the model's simulation data; the view only
// attaches pictures (smart images it owns) to the nodes as their skins. A
// skin would delete its node when it dies, so the view unlinks every picture
// from its node before its pictures go; a node that dies first unlinks its
// picture itself and the view drops that picture. A TreeNodeLabel follows its
// node's destroyed() signal. Main thread only.
#pragma once

#include "app/core/dostepper.h"
#include "app/ui/abstractinterfacepanel.h"
#include "app/ui/infoviewparent.h"
#include "toolkit/events/listener.h"
#include "toolkit/views/kelnodeview.h"
#include "toolkit/views/kelsmartimage.h"

#include <vector>

namespace Vantor {
class VisibleModel;
}

namespace nuvelo {

class TreeNodeView;

class TreeNodeLabel : public kelSmartImage, public Listener
{
    Q_OBJECT
public:
    TreeNodeLabel(TreeNodeView* view, kelNode* node);

    // Puts the label beside its node, centred on it, kept inside the view.
    void updatePosition();
    void render() override;
    void handleEvent(kelEvent event, Broadcaster* sender) override;
    kelNode* getLabelNode() const { return node_; }
    // Half the text height, the label's centre below its position.
    float halfTextHeight() { return getTextSize().y / 2.f; }

public Q_SLOTS:
    void onTreeNodeDeleted();

private:
    TreeNodeView* view_;
    kelNode* node_;
    kelPosition offset_;
};

class TreeNodeView : public kelNodeView,
                     public AbstractInterfacePanel,
                     public DoStepper,
                     public InfoViewParent
{
    Q_OBJECT
public:
    TreeNodeView(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);
    ~TreeNodeView() override;

    void configureWithXML(kelXMLElement* element) override;
    kelString getTypeName() override { return "TreeView"; }

    void doStep() override;
    void afterStep() override { update(); }
    void nodeChanged(kelNode* node) override;
    void nodeDestroyed(kelNode* node) override;
    void handleEvent(kelEvent event, Broadcaster* sender) override;
    using QWidget::render;
    void render() override;

    void layoutTree(kelNode* root, const kelNode::NodeList& leaves);
    int timeToY(float time) const;
    bool checkAxisGrowth(const kelNode::NodeList& leaves);
    void updateLeafImages(const kelNode::NodeList& leaves);
    void placeLeaves(const kelNode::NodeList& leaves);
    void placeInnerNodes(kelNode* node);
    void placeMarkers(kelNode* root);
    void separateLabels();
    void drawTimeAxis();

    // The axis tick step for a time span (at least 1).
    static int tickStep(float span);
    // The leaves of a tree; the root alone when it has no children.
    static kelNode::NodeList leavesOf(kelNode* root);
    static bool isMarker(const kelNode* node) { return node && node->isLinkNode(); }

    float getMinTime() const { return minTime_; }
    float getMaxTime() const { return maxTime_; }
    bool isConfigured() const { return configured_; }
    const kelNode::NodeList& getLeafOrder() const { return leafOrder_; }
    kelNode* getRoot() const { return root_; }
    // The label of a marker, null for none.
    TreeNodeLabel* findLabel(kelNode* marker) const;

private:
    Vantor::VisibleModel* visibleModel() const;
    void forcedRefresh();
    void clearDrawing();
    void dressNode(kelNode* node);
    void sortLeafOrder();
    void detachPictures();

    float minTime_ = 0.f, maxTime_ = 0.f;
    float configuredMin_ = 0.f, configuredMax_ = 0.f;
    bool bottomUp_ = true;
    float resizeThreshold_ = 0.75f;
    bool configured_ = false;
    bool axisDrawable_ = false;
    kelNode* root_ = nullptr;
    bool refreshRequested_ = false;
    bool laying_ = false;
    kelNode::NodeList leafOrder_;
};

} // namespace nuvelo
