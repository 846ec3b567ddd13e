/*
 * Exercises the node tree through its public calls: linking parents and children, collecting
 * nodes, replacing and detaching children, and the deletions that cross between nodes, listeners
 * and skins. A node constructed with a parent is appended to that parent and dies with it, so the
 * tests delete only roots and nodes that have been taken out. The listener and skin classes record
 * what a node tells them, and node lists are copied to vectors so that order is compared too.
 */
#include "toolkit/data/kelnode.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<kelNode*> asVector(const kelNode::NodeList& list)
{
    return std::vector<kelNode*>(list.begin(), list.end());
}

class CountingListener : public kelNodeListener
{
public:
    void nodeDestroyed(kelNode*) override { ++destroyed; }
    void nodeChanged(kelNode*) override {}
    int destroyed = 0;
};

// Starts enabled, so a false flag can only come from a setEnabled call made by the code under
// test.
class FixedSkin : public kelNodeSkin
{
public:
    void setPosition(kelPosition p, bool, bool, bool) override { position = p; }
    kelPosition getPosition() override { return position; }
    bool containsPoint(kelPosition) override { return false; }
    void setEnabled(bool on) override { enabled = on; }
    kelPosition position{0.f, 0.f};
    bool enabled = true;
};

// root - C - D - (E, F)
struct LinkTree {
    // Each initialiser uses a node declared above it, so the member order matters. Deleting the
    // root takes the other four nodes along.
    kelNode* root = new kelNode();
    kelNode* c = new kelNode(root);
    kelNode* d = new kelNode(c);
    kelNode* e = new kelNode(d);
    kelNode* f = new kelNode(d);
    ~LinkTree() { delete root; }
};

TEST(KelNode, ChildrenKeepOrderAndRefuseDuplicates)
{
    kelNode parent;
    auto* first = new kelNode(&parent);
    auto* second = new kelNode(&parent);
    EXPECT_EQ(asVector(parent.getChildren()), (std::vector<kelNode*>{first, second}));
    // The constructor has already made this node a child, so adding it again is refused.
    EXPECT_FALSE(parent.addChild(second));
    EXPECT_FALSE(parent.addChild(nullptr));
    EXPECT_EQ(second->getParentNode(), &parent);
}

TEST(KelNode, PassThroughLooksThroughLinkNodes)
{
    LinkTree tree;
    kelNode::NodeList through;
    tree.root->collectChildren(through, true);
    // C is a link node and is looked through; D has two children and is not.
    EXPECT_EQ(asVector(through), (std::vector<kelNode*>{tree.d}));
    kelNode::NodeList plain;
    tree.root->collectChildren(plain, false);
    EXPECT_EQ(asVector(plain), (std::vector<kelNode*>{tree.c}));
    // The node asked is left out of its own siblings: E and F share the parent D, so E gets F
    // alone.
    kelNode::NodeList siblings;
    tree.e->getSiblings(siblings);
    EXPECT_EQ(asVector(siblings), (std::vector<kelNode*>{tree.f}));
}

TEST(KelNode, KindsOfASingleNode)
{
    // A lone node is both leaf and root. With both lists given it goes to the leaves only; with
    // the leaves list null it goes to the roots. A null list means that kind is not wanted.
    kelNode node;
    kelNode::NodeList leaves, roots;
    node.collectNodesByKind(&leaves, &roots, nullptr, nullptr, nullptr);
    EXPECT_EQ(leaves.size(), 1u);
    EXPECT_TRUE(roots.empty());
    kelNode::NodeList onlyRoots;
    node.collectNodesByKind(nullptr, &onlyRoots, nullptr, nullptr, nullptr);
    EXPECT_EQ(onlyRoots.size(), 1u);
}

TEST(KelNode, DeletingTheRootTellsLiveListenersOnly)
{
    auto* root = new kelNode();
    auto* child = new kelNode(root);
    CountingListener kept;
    // On the heap so that it can die before the node it listens to; its end has to take it off the
    // child's list.
    auto* gone = new CountingListener();
    child->addListener(&kept);
    child->addListener(gone);
    delete gone;
    delete root; // a destroyed listener would crash here
    EXPECT_EQ(kept.destroyed, 1);
}

TEST(KelNode, DeletingASkinKeepsTheChildrenWithoutParent)
{
    auto* node = new kelNode();
    auto* child = new kelNode(node);
    auto* skin = new FixedSkin();
    skin->setNode(node);
    delete skin;
    // Unlike the deletion of a parent node, this leaves the child alive with a cleared parent
    // pointer, so the test deletes it.
    EXPECT_EQ(child->getParentNode(), nullptr);
    delete child;
}

TEST(KelNode, DeletingANodeDisablesItsSkin)
{
    FixedSkin skin;
    auto* node = new kelNode();
    skin.setNode(node);
    delete node;
    EXPECT_FALSE(skin.enabled);
    // The skin outlives the node here, so a pointer left behind would dangle.
    EXPECT_EQ(skin.getNode(), nullptr);
}

TEST(KelNode, ReplaceChildKeepsThePosition)
{
    kelNode parent;
    auto* a = new kelNode(&parent);
    auto* b = new kelNode(&parent);
    auto* marker = new kelNode();
    ASSERT_TRUE(parent.replaceChild(a, marker));
    EXPECT_EQ(asVector(parent.getChildren()), (std::vector<kelNode*>{marker, b}));
    EXPECT_EQ(marker->getParentNode(), &parent);
    EXPECT_EQ(a->getParentNode(), nullptr);
    // The replaced node is no child any more; the new one is.
    EXPECT_FALSE(parent.removeChild(a));
    EXPECT_FALSE(parent.addChild(marker));
    // The marker already is a child and would otherwise stand in the list twice.
    EXPECT_FALSE(parent.replaceChild(b, marker));
    delete a;
}

TEST(KelNode, ManyChildrenKeepOrderThroughRemovalsAndReplacements)
{
    // Tens of thousands of siblings, as a stored tree may hold: every child
    // is found by its place, not by a walk over its siblings.
    constexpr int kCount = 40000;
    kelNode parent;
    std::vector<kelNode*> children;
    for (int i = 0; i < kCount; ++i)
        children.push_back(new kelNode(&parent));
    // Every other child leaves; its place is refused afterwards.
    std::vector<kelNode*> kept;
    for (int i = 0; i < kCount; ++i) {
        // Even indices leave and 20000 odd ones stay, so kept[100] is the child created at index
        // 201.
        if (i % 2 == 0) {
            ASSERT_TRUE(parent.removeChild(children[i]));
            EXPECT_FALSE(parent.removeChild(children[i]));
            children[i]->setParent(nullptr);
            delete children[i];
        } else {
            kept.push_back(children[i]);
        }
    }
    auto* replacement = new kelNode();
    ASSERT_TRUE(parent.replaceChild(kept[100], replacement));
    delete kept[100];
    kept[100] = replacement;
    EXPECT_EQ(asVector(parent.getChildren()), kept);
    EXPECT_FALSE(parent.addChild(kept.back()));
    // Empties the list without deleting anyone: the children live on with no parent and can be
    // added again in the same order.
    parent.detachChildren();
    EXPECT_TRUE(parent.getChildren().empty());
    for (kelNode* child : kept) {
        EXPECT_EQ(child->getParentNode(), nullptr);
        EXPECT_TRUE(parent.addChild(child));
    }
    EXPECT_EQ(asVector(parent.getChildren()), kept);
    parent.detachChildren();
    for (kelNode* child : kept)
        delete child;
}

} // namespace
