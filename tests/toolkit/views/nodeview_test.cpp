// The node view: connectors from branching nodes to their children, nodes
// found under the mouse, nodes that die while shown, and the style.
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/views/kelnodeview.h"
#include "toolkit/views/kelsmartimage.h"

namespace {

using Segment = kelNodeView::Segment;

// Builds small trees of nodes in a kelNodeView and checks where the view puts connectors, both as
// computed segments and as painted pixels. SetUp gives each test a white 240 x 240 view. node()
// then links a node to its parent and gives it a skin, whose position the view measures and draws
// from. The view learns of a node through addRootNode, so the tests that paint or search a tree
// call it first. Ownership matters throughout: the tests delete nodes, or let the view delete
// them, and then look at what the view and the skins still hold.
class NodeViewTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        view = std::make_unique<kelNodeView>(nullptr, &tool);
        // A white background makes the pixels that no connector touches fail dark(), so a dark
        // pixel means a drawn line.
        std::unique_ptr<kelXMLElement> element =
            parseXml("<NodeView><BackgroundColor><R>1</R><G>1</G><B>1</B></BackgroundColor>"
                     "</NodeView>");
        view->configureWithXML(element.get());
        view->setScreenRect(kelRect(0.f, 240.f, 0.f, 240.f, false));
    }
    // A node whose skin (a smart image of the view, which owns the node)
    // stands at the position.
    kelNode* node(kelNode* parent, float x, float y)
    {
        auto* n = new kelNode(parent);
        auto* skin = new kelSmartImage(view.get(), kelString(), false);
        skin->moveTo(kelPosition(x, y));
        // From here on getSkin() of the node returns this skin, which the findNodeAt and
        // clearNodes tests rely on.
        skin->setNode(n);
        return n;
    }
    // qGray gives 0 for black and 255 for white, so an edge pixel blended half and half, about
    // 127, does not count as dark.
    bool dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 100; }
    // Destroyed with the derived fixture, before the members of ViewTest, so the view does not
    // outlive the tool it points to.
    std::unique_ptr<kelNodeView> view;
};

// A connector is an elbow: a vertical at the child's x, from the leaf pad below the child down to
// the parent's y, then a horizontal to the parent. Child (100, 50) with pad 3 starts at 50 + 3 =
// 53.
TEST_F(NodeViewTest, ConnectorStopsTheLeafPadShortOfTheChild)
{
    struct Case {
        kelPosition parent, child;
        std::vector<Segment> expected;
    };
    // In the second row 118 + 3 = 121 would pass the parent's 120, so the start is held at 120. In
    // the last row the pad plays no part: the horizontal runs at the child's y, and a third
    // segment of no length closes the path at the parent's x.
    const std::vector<Case> cases = {
        {{140, 120}, {100, 50}, {{{100, 53}, {100, 120}}, {{100, 120}, {140, 120}}}},
        // Only 2 pixels above: the vertical shrinks to nothing.
        {{140, 120}, {100, 118}, {{{100, 120}, {100, 120}}, {{100, 120}, {140, 120}}}},
        // Fractions are cut off.
        {{140.7f, 120.9f}, {100.5f, 50.2f}, {{{100, 53}, {100, 120}}, {{100, 120}, {140, 120}}}},
        // A parent above its child.
        {{140, 50}, {100, 120},
         {{{100, 50}, {100, 120}}, {{100, 120}, {140, 120}}, {{140, 120}, {140, 120}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kelNodeView::branchSegments(c.parent, c.child, 3), c.expected)
            << c.child.toString().constData();
}

TEST_F(NodeViewTest, ConnectorPixels)
{
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // drawBranches paints through the view's tool, so the tool must be open on the image during
    // the call and closed before the pixels are read.
    ASSERT_TRUE(tool.beginPainting(&image));
    view->drawBranches(kelPosition(140, 120), kelPosition(100, 50));
    tool.endPainting();
    // The default pad of 3 leaves y 52 white and starts the line at 53. The horizontal includes
    // its end at x 140, and nothing spills over to x 141 or x 99.
    EXPECT_FALSE(dark(image, 100, 52));
    EXPECT_TRUE(dark(image, 100, 53));
    EXPECT_TRUE(dark(image, 100, 90));
    EXPECT_TRUE(dark(image, 120, 120));
    EXPECT_TRUE(dark(image, 140, 120));
    EXPECT_FALSE(dark(image, 141, 120));
    EXPECT_FALSE(dark(image, 99, 90));
}

TEST_F(NodeViewTest, ParentAndJunctionPositions)
{
    // The parent stands at the middle x and 15 below the lower child, with fractions cut off:
    // (10.6 + 21) / 2 = 15.8 gives 15, and 55.5 + 15 = 70.5 gives 70.
    EXPECT_EQ(kelNodeView::getParentPosition({10.6f, 40}, {21, 55.5f}), kelPosition(15, 70));
    kelNode* a = node(nullptr, 10, 40);
    kelNode* b = node(nullptr, 30, 20);
    EXPECT_EQ(view->getJunctionPosition(a, b), kelPosition(20, 55));
    // A node without a skin has no position, which the view reports as (-1, -1).
    kelNode bare;
    EXPECT_EQ(view->getJunctionPosition(a, &bare), kelPosition(-1, -1));
}

TEST_F(NodeViewTest, SingleChildNodesAreNoJunctions)
{
    // root (100, 200) -> link (60, 150) -> leaf (40, 50); root -> leaf (160, 100)
    kelNode* root = node(nullptr, 100, 200);
    kelNode* link = node(root, 60, 150);
    node(link, 40, 50);
    node(root, 160, 100);
    view->addRootNode(root);
    view->addRootNode(link);
    // Adding the root a second time changes nothing, so two nodes are listed after three calls.
    view->addRootNode(root);
    EXPECT_EQ(view->getNodes().size(), 2u);

    const QImage image = pictureOf(*view);
    // The root reaches past the link node to its leaf, and to its other child.
    EXPECT_TRUE(dark(image, 40, 100));
    // The root's connector to the leaf at (40, 50) runs down x 40 to y 200 and then right to x
    // 100, so it passes (70, 200).
    EXPECT_TRUE(dark(image, 70, 200));
    EXPECT_TRUE(dark(image, 160, 150));
    // Nothing ends at the link node, and it draws nothing of its own.
    EXPECT_FALSE(dark(image, 60, 180));
    // An elbow from root to link would darken (60, 180), and one from link to its leaf would
    // darken (50, 150).
    EXPECT_FALSE(dark(image, 50, 150));
}

TEST_F(NodeViewTest, FindNodeAtPicksTheNearestWithinFiftyPixels)
{
    // Both nodes lie within reach of (100, 100), at distances 49 and 30. The farther one is added
    // first, so taking the first match would fail.
    kelNode* far = node(nullptr, 149, 100);
    kelNode* near = node(nullptr, 100, 130);
    view->addRootNode(far);
    view->addRootNode(near);
    EXPECT_EQ(view->findNodeAt({100, 100}, false), near->getSkin());
    EXPECT_EQ(view->findNodeAt({100, 30}, false), nullptr);
    // Roots only: a child is passed over.
    kelNode* child = node(near, 100, 200);
    view->addRootNode(child);
    // Being a root depends on having no parent, not on having been passed to addRootNode. The
    // nearest real root is 75 pixels away, beyond the limit.
    EXPECT_EQ(view->findNodeAt({100, 205}, true), nullptr);
    EXPECT_EQ(view->findNodeAt({100, 205}, false), child->getSkin());
}

TEST_F(NodeViewTest, NodeDeletedWhileShownIsNotPainted)
{
    kelNode* root = node(nullptr, 120, 200);
    node(root, 60, 100);
    node(root, 180, 100);
    view->addRootNode(root);
    ASSERT_TRUE(dark(pictureOf(*view), 60, 150));

    // The view is not told of the deletion, yet its list must lose the root by itself or the next
    // painting would use a dead node.
    delete root;
    EXPECT_TRUE(view->getNodes().empty());
    const QImage image = pictureOf(*view);
    EXPECT_FALSE(dark(image, 60, 150));
    EXPECT_FALSE(dark(image, 90, 200));
}

TEST_F(NodeViewTest, ClearNodesDeletesOnlyParentlessNodes)
{
    kelNode* root = node(nullptr, 120, 200);
    kelNode* child = node(root, 60, 100);
    // The skins are fetched now because the nodes are gone after clearNodes, while the skins live
    // on and can be asked for their node.
    kelSmartImage* childSkin = static_cast<kelSmartImage*>(child->getSkin());
    kelSmartImage* rootSkin = static_cast<kelSmartImage*>(root->getSkin());
    view->addRootNode(root);
    view->addRootNode(child);
    // Both nodes are listed, but the root's deletion already takes the child with it; deleting the
    // child as well would free it twice.
    view->clearNodes();
    EXPECT_TRUE(view->getNodes().empty());
    EXPECT_EQ(rootSkin->getNode(), nullptr);
    EXPECT_EQ(childSkin->getNode(), nullptr) << "the child went with its tree";
}

TEST_F(NodeViewTest, StyleIsReadAndAConfigurationWithoutOneResetsIt)
{
    std::unique_ptr<kelXMLElement> styled = parseXml(
        "<NodeView><ShowNodeLabels>False</ShowNodeLabels><VerticalBranches>no</VerticalBranches>"
        "<Style><BranchColor><R>1</R><G>0</G><B>0</B></BranchColor><BranchThickness>3"
        "</BranchThickness><LeafPad>7</LeafPad><TickFont>small</TickFont>"
        "<TraitLabelBorderRound>2.5</TraitLabelBorderRound></Style></NodeView>");
    view->configureWithXML(styled.get());
    EXPECT_FALSE(view->showsNodeLabels());
    EXPECT_FALSE(view->hasVerticalBranches());
    EXPECT_EQ(view->getStyle().branchColor, kelColor(1, 0, 0, 1));
    EXPECT_EQ(view->getStyle().branchThickness, 3);
    EXPECT_EQ(view->getStyle().leafPad, 7);
    EXPECT_EQ(view->getStyle().tickFont, "small");
    EXPECT_FLOAT_EQ(view->getStyle().traitLabelBorderRound, 2.5f);
    // A style value that the XML leaves out keeps its default.
    EXPECT_EQ(view->getStyle().tickLength, 30);

    // The caller owns the element that saveToXML returns.
    std::unique_ptr<kelXMLElement> saved(view->saveToXML("", nullptr));
    EXPECT_EQ(saved->getName(), "NodeView");
    EXPECT_EQ(saved->getChildText("ShowNodeLabels"), "false");
    EXPECT_EQ(saved->getChildText("VerticalBranches"), "false");

    std::unique_ptr<kelXMLElement> plain = parseXml("<NodeView><PenSize>2</PenSize></NodeView>");
    // Configuring again starts from the defaults, not from the previous values, for the two
    // switches as well as for the style.
    view->configureWithXML(plain.get());
    EXPECT_TRUE(view->showsNodeLabels());
    EXPECT_TRUE(view->hasVerticalBranches());
    EXPECT_EQ(view->getStyle().branchColor, kelColor(0, 0, 0, 1));
    EXPECT_EQ(view->getStyle().leafPad, 3);
}

} // namespace
