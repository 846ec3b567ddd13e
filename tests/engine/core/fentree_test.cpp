/*
 * Drives the tree through its own calls, then looks at the nodes it built from them. The first
 * branch hangs below a top node; a timestep is set on a branch's node when something ends or
 * updates it, and labels name branches and markers. The storage tests write to a binary object and
 * call its load() before reading back, and the last two check the limits that canStore() reports.
 */
#include "engine/core/fentree.h"

#include "toolkit/base/kelexception.h"
#include "toolkit/data/kelnode.h"
#include "toolkit/io/kelbinaryobject.h"

#include <gtest/gtest.h>

namespace {

using Vantor::FenTree;

// Takes the first child without checking the count, so the node must have at least one.
kelNode* only(kelNode* node)
{
    return node->getChildren().front();
}

TEST(FenTree, SecondRootIsRefused)
{
    FenTree tree;
    ASSERT_TRUE(tree.setRootNode("A", 0));
    EXPECT_FALSE(tree.setRootNode("B", 0));
    EXPECT_EQ(tree.getLeafNames(), (std::vector<kelString>{"A"}));
    kelNode* first = only(tree.getRootNode());
    // An open branch has no timestep yet, not even the 0 it was started with.
    EXPECT_EQ(first->intProperties().count("timestep"), 0u);
}

TEST(FenTree, JunctionKeepsTheSourceAsABranch)
{
    FenTree tree;
    tree.setRootNode("A", 0);
    // Refused because A is not among the branches it would split into, and both have the same
    // name. A stays a leaf, so the next call can still split it.
    EXPECT_FALSE(tree.addJunction("A", "B", "B", 3));
    ASSERT_TRUE(tree.addJunction("A", "A", "B", 3));
    EXPECT_EQ(tree.getLeafNames(), (std::vector<kelString>{"A", "B"}));
    kelNode* split = only(tree.getRootNode());
    EXPECT_EQ(split->intProperties()["timestep"], 3);
    ASSERT_EQ(split->getChildren().size(), 2u);
    EXPECT_EQ(split->getChildren().front()->textProperties()["label"], "A");
    // A migration needs a new name, and B is already a leaf. Moving B to C then takes B out of the
    // leaves, which is why only C can be stopped.
    EXPECT_FALSE(tree.addMigration("A", "B", 4));
    EXPECT_TRUE(tree.addMigration("B", "C", 4));
    EXPECT_FALSE(tree.stopLeaf("B", 5));
    EXPECT_TRUE(tree.stopLeaf("C", 5));
}

TEST(FenTree, MarkerKeepsItsPlaceAmongSiblings)
{
    FenTree tree;
    tree.setRootNode("A", 0);
    tree.addJunction("A", "A", "B", 1);
    // The marker takes A's slot in front of B and A moves below it; it does not count as a leaf.
    ASSERT_TRUE(tree.addMarker("A", 2, "colour"));
    kelNode* split = only(tree.getRootNode());
    kelNode* marker = split->getChildren().front();
    EXPECT_EQ(marker->textProperties()["label"], "colour");
    EXPECT_EQ(marker->intProperties()["timestep"], 2);
    EXPECT_EQ(only(marker)->textProperties()["label"], "A");
    EXPECT_EQ(tree.getLeafNames().size(), 2u);
}

TEST(FenTree, StoredTreeReadsBack)
{
    FenTree tree;
    tree.setRootNode("A", 0);
    tree.addJunction("A", "A", "B", 2);
    tree.stopLeaf("B", 4);
    // Moves only the open leaf A to step 6; B was stopped and keeps its 4.
    tree.updateLeaves(6);
    kelBinaryObject stream("tree");
    tree.saveTree(&stream);
    ASSERT_TRUE(stream.load(""));
    // Top node: 'r', then 't' with time 0.0 and 'g' with the empty label.
    EXPECT_EQ(stream.readChar(), 'r');
    EXPECT_EQ(stream.readChar(), 't');
    EXPECT_EQ(stream.readFloat(), 0.0f);
    // Goes back to the start, since the checks above have already read some bytes.
    ASSERT_TRUE(stream.load(""));
    FenTree copy;
    ASSERT_TRUE(copy.loadTree(&stream));
    // The stopped leaf is a leaf again after loading.
    EXPECT_EQ(copy.getLeafNames(), (std::vector<kelString>{"A", "B"}));
    kelNode* split = only(copy.getRootNode());
    EXPECT_EQ(split->intProperties()["timestep"], 2);
    EXPECT_EQ(split->getChildren().back()->intProperties()["timestep"], 4);
    EXPECT_EQ(split->getChildren().front()->intProperties()["timestep"], 6);
}

TEST(FenTree, TruncatedTreeFailsToLoad)
{
    FenTree tree;
    tree.setRootNode("A", 0);
    kelBinaryObject whole("tree");
    tree.saveTree(&whole);
    ASSERT_TRUE(whole.load(""));
    kelBinaryObject cut("cut");
    // Drops the last three bytes, so the tree starts well and breaks off. The cut buffer itself
    // still loads; it is loadTree() that must fail.
    for (int i = 0; i < whole.getBufferSize() - 3; ++i)
        cut.writeChar(whole.readChar());
    ASSERT_TRUE(cut.load(""));
    FenTree copy;
    EXPECT_FALSE(copy.loadTree(&cut));
}

TEST(FenTree, NodeWithTooManyChildrenIsNotStored)
{
    FenTree tree;
    tree.setRootNode("A", 0);
    kelNode* first = only(tree.getRootNode());
    // Counts from 0 up to and including 32767, which makes 32768 children, one too many. Each node
    // attaches itself to its parent, and deleting one below detaches it again.
    for (int i = 0; i <= FenTree::kMaxStoredChildren; ++i)
        new kelNode(first);
    kelString why;
    EXPECT_FALSE(tree.canStore(&why));
    EXPECT_EQ(why, "a tree node has 32768 children, more than 32767");
    kelBinaryObject stream("tree");
    EXPECT_THROW(tree.saveTree(&stream), kelException);
    delete first->getChildren().back();
    EXPECT_TRUE(tree.canStore(&why));
}

TEST(FenTree, TreeDeeperThanItsReaderTakesIsNotStorable)
{
    FenTree tree;
    tree.setRootNode("A", 0);
    // The top node is level 1 and its first child level 2.
    kelNode* node = only(tree.getRootNode());
    // Starts from level 2 and adds levels 3 to 4096, so the deepest node is just within the limit.
    // The one added after the check is level 4097.
    for (int level = 3; level <= FenTree::kMaxStoredDepth; ++level)
        node = new kelNode(node);
    EXPECT_TRUE(tree.canStore());
    new kelNode(node);
    kelString why;
    EXPECT_FALSE(tree.canStore(&why));
    EXPECT_EQ(why, "the tree is deeper than 4096 levels");
}

} // namespace
