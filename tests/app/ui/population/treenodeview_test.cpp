// The tree view: layout of the model's species-variant tree on its time
// axis, leaf pictures from the sites, marker labels, the axis ticks and bad
// configuration.
#include "app/ui/population/treenodeview.h"
#include "engine/core/fentree.h"
#include "engine/core/simulationdata.h"
#include "tests/app/ui/population/extramodel.h"

#include <QImage>

using nuvelo::TreeNodeView;

namespace {

// The tests change the model's species-variant tree directly and then call doStep, which brings
// the view up to date with it. Pictures are reached through the nodes, as each node's skin is the
// picture that shows it.
class TreeViewTest : public PopulationTest
{
protected:
    void SetUp() override
    {
        PopulationTest::SetUp();
        trees = loadExtraModel(manager, "tree_model.xml", "Trees");
        ASSERT_TRUE(trees);
        ASSERT_TRUE(tree());
        // The plain squares give known sizes and colours to measure: a leaf picture of 20 pixels
        // in red, and node pictures of 6. They are registered before a view asks for them by name.
        nuvelo::DrawTool::instance()->addImage("Rabbit_9", squareImage(20, Qt::red));
        for (const char* name : {"RootNode", "JunctionNode", "MarkerNode"})
            nuvelo::DrawTool::instance()->addImage(name, squareImage(6, Qt::darkGreen));
    }

    // The tree is asked for anew on each call, so nothing here holds on to one that a reset has
    // replaced.
    Vantor::FenTree* tree() { return trees->getSimulationData()->getTree(); }
    kelNode* root() { return tree()->getRootNode(); }

    TreeNodeView* makeTree(const kelString& keys, int w = 400, int h = 300)
    {
        const kelString text = "<TreeView><ViewId>tree</ViewId><ModelId>Trees</ModelId>"
                               "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>" +
                               kelString::fromInt(w) + "</Width><Height>" + kelString::fromInt(h) +
                               "</Height></ScreenRect>" + keys + "</TreeView>";
        auto element = parseXml(text);
        auto* view = dynamic_cast<TreeNodeView*>(
            nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance())
                .createView(element.get()));
        EXPECT_TRUE(view) << text.constData();
        if (view)
            view->resize(w, h);
        return view;
    }

    // It gives null for a missing node, for one that has no skin yet and for a skin of another
    // kind, so a test can assert on the result in one step.
    static kelSmartImage* picture(kelNode* node)
    {
        return node ? dynamic_cast<kelSmartImage*>(node->getSkin()) : nullptr;
    }
    static int widthOf(kelSmartImage* p)
    {
        const kelRect b = p->getBounds();
        return int(b.max.x - b.min.x);
    }
    // The name must be that of a site in the model, as the result is used without a check. A leaf
    // takes its picture from an individual living at its site, so a test that looks at that
    // picture adds a rabbit first.
    Vantor::Individual* addRabbit(const char* where)
    {
        Vantor::ModelSite* found = trees->getModelSite(where);
        return found->getSimulationSite()->createIndividual(trees->getSpecies("Rabbit"),
                                                            kelPosition(10.f, 10.f), false);
    }

    Vantor::Model* trees = nullptr;
};

// On the default height of 300 this range gives 3 pixels for each time step, which the expected y
// values below rely on.
const char* const kTimes = "<MinTime>0</MinTime><MaxTime>100</MaxTime>";

TEST_F(TreeViewTest, SingleLeafIsCentredUnderItsRootWithTheSitePicture)
{
    addRabbit("Meadow");
    ASSERT_TRUE(tree()->setRootNode("Meadow", 0));
    kelNode* leaf = root()->getChildren().front();
    // The time step is set by hand, so the leaf's height is known: 300 - 50 * 3 = 150.
    leaf->intProperties()["timestep"] = 50;
    TreeNodeView* view = makeTree(kTimes);
    ASSERT_TRUE(view);
    view->doStep();
    kelSmartImage* leafPicture = picture(leaf);
    kelSmartImage* rootPicture = picture(root());
    ASSERT_TRUE(leafPicture && rootPicture);
    // The leaf shows the first individual of its site, captioned with the site.
    EXPECT_EQ(leafPicture->getCurrentImageName(), "Rabbit_9");
    EXPECT_EQ(leafPicture->getCurrentText(), "Meadow");
    const int w = widthOf(leafPicture);
    // The bounds are 2 pixels wider than the image, so 20 gives at least 22; the caption may need
    // more.
    EXPECT_GE(w, 22);
    // The two halves are rounded separately, as in the layout: an odd width of 23 gives 188 + 11 =
    // 199, not 200.
    EXPECT_EQ(int(leafPicture->getPosition().x), (400 - w) / 2 + w / 2);
    EXPECT_EQ(int(rootPicture->getPosition().x), int(leafPicture->getPosition().x));
    EXPECT_EQ(int(leafPicture->getPosition().y), 150);
    EXPECT_EQ(int(rootPicture->getPosition().y), 300);

    // The leaf stands on its time line (aligned by its bottom edge): its red
    // picture lies just above y 150, with the caption below it.
    const QImage shot = view->grab().toImage();
    const int x = int(leafPicture->getPosition().x);
    const kelRect bounds = leafPicture->getBounds();
    EXPECT_EQ(int(bounds.max.y), 150);
    int redRows = 0;
    // Only the column through the middle of the picture is scanned. All 20 rows of the square must
    // lie above the time line, so one shifted down even by a pixel would lose a row.
    for (int y = 100; y < 150; ++y)
        redRows += shot.pixelColor(x, y) == QColor(Qt::red) ? 1 : 0;
    EXPECT_EQ(redRows, 20);
    EXPECT_NE(shot.pixelColor(x, 155), QColor(Qt::red));
}

TEST_F(TreeViewTest, TimeMapsOntoTheHeightEitherWay)
{
    TreeNodeView* up = makeTree(kTimes);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->timeToY(0.f), 300);
    EXPECT_EQ(up->timeToY(100.f), 0);
    // A time before the start would fall at 315, below the view, and is held at the edge.
    EXPECT_EQ(up->timeToY(-5.f), 300);
    TreeNodeView* down = makeTree(kelString(kTimes) + "<BottomUp>false</BottomUp>");
    ASSERT_TRUE(down);
    EXPECT_EQ(down->timeToY(0.f), 0);
    EXPECT_EQ(down->timeToY(25.f), 75);
    EXPECT_EQ(down->timeToY(100.f), 300);
}

// The threshold is three quarters of the range, and the time step has to be above it, so 75 of 100
// doesn't grow the axis and 76 does.
TEST_F(TreeViewTest, AxisGrowsByHalfItsSpanPastTheThreshold)
{
    TreeNodeView* view = makeTree(kTimes);
    ASSERT_TRUE(view);
    // The check reads only the time step of the leaves, so a single node outside any tree is
    // enough.
    kelNode leaf;
    const kelNode::NodeList leaves{&leaf};
    struct Case
    {
        int timestep;
        bool grows;
        float max;
    };
    // The cases build on each other, as each growth moves the next threshold. At 150 it is 112.5,
    // so 112 stays and 113 adds half of 150 to give 225; there the threshold is 168.75 and 150
    // stays.
    for (const Case& c : {Case{75, false, 100.f}, Case{76, true, 150.f}, Case{112, false, 150.f},
                          Case{113, true, 225.f}, Case{150, false, 225.f}}) {
        leaf.intProperties()["timestep"] = c.timestep;
        EXPECT_EQ(view->checkAxisGrowth(leaves), c.grows) << c.timestep;
        EXPECT_FLOAT_EQ(view->getMaxTime(), c.max) << c.timestep;
    }
    EXPECT_FALSE(view->checkAxisGrowth({}));
    // A reset brings the configured range back.
    view->handleEvent(kelEvent("SimulationReset"), nullptr);
    EXPECT_FLOAT_EQ(view->getMaxTime(), 100.f);
}

TEST_F(TreeViewTest, TenWideLeavesOverlapEvenlyWithANegativeGap)
{
    ASSERT_TRUE(tree()->setRootNode("L0", 0));
    // Each junction splits L0 into itself and one new lineage, so nine junctions give ten leaves.
    for (int i = 1; i < 10; ++i)
        ASSERT_TRUE(tree()->addJunction("L0", "L0", "L" + kelString::fromInt(i), uint32_t(i)));
    TreeNodeView* view = makeTree(kelString(kTimes) + "<ShowNodeLabels>false</ShowNodeLabels>");
    ASSERT_TRUE(view);
    view->doStep();
    const kelNode::NodeList leaves = TreeNodeView::leavesOf(root());
    ASSERT_EQ(leaves.size(), 10u);
    // The leaves' pictures exist only after doStep, so they are swapped for wider ones afterwards
    // and the layout is run again by hand with the new widths of 50.
    nuvelo::DrawTool::instance()->addImage("Leaf48", squareImage(48, Qt::blue));
    for (kelNode* leaf : leaves) {
        ASSERT_TRUE(picture(leaf));
        picture(leaf)->addImage("Leaf48", "", nullptr);
        picture(leaf)->showImage("Leaf48", false);
        ASSERT_EQ(widthOf(picture(leaf)), 50);
    }
    view->layoutTree(root(), leaves);
    // (400 - 500) / 11 = -9: each picture starts 41 pixels after the last.
    std::vector<int> xs;
    for (kelNode* leaf : view->getLeafOrder())
        xs.push_back(int(picture(leaf)->getPosition().x));
    ASSERT_EQ(xs.size(), 10u);
    for (size_t i = 0; i < xs.size(); ++i)
        EXPECT_EQ(xs[i], -9 + int(i) * 41 + 25) << i;
    // The root stands over the middle of all its leaves.
    EXPECT_EQ(int(picture(root())->getPosition().x), (xs.front() + xs.back()) / 2);
}

TEST_F(TreeViewTest, TickStepRounding)
{
    struct Case
    {
        float span;
        int step;
    };
    for (const Case& c : {Case{100.f, 10}, Case{37.f, 4}, Case{5.f, 1}, Case{23.f, 4},
                          Case{40.f, 4}, Case{1230.f, 200}, Case{370.f, 40}, Case{0.5f, 1}})
        EXPECT_EQ(TreeNodeView::tickStep(c.span), c.step) << c.span;
}

TEST_F(TreeViewTest, OverlappingMarkerLabelsMoveApartAndAxisIsDrawn)
{
    addRabbit("Meadow");
    ASSERT_TRUE(tree()->setRootNode("Meadow", 0));
    // One time step apart is 3 pixels, at y 180 and 177, so the two labels would cover each other
    // if both were centred on their markers.
    ASSERT_TRUE(tree()->addMarker("Meadow", 40, "Color"));
    ASSERT_TRUE(tree()->addMarker("Meadow", 41, "Size"));
    tree()->updateLeaves(60);
    TreeNodeView* view = makeTree(kTimes);
    ASSERT_TRUE(view);
    view->doStep();
    // The names follow the order in the tree, from the root down. On the screen time runs upwards,
    // so the marker called upper lies below the other.
    kelNode* upper = root()->getChildren().front();
    kelNode* lower = upper->getChildren().front();
    ASSERT_TRUE(TreeNodeView::isMarker(upper) && TreeNodeView::isMarker(lower));
    nuvelo::TreeNodeLabel* far = view->findLabel(upper);
    nuvelo::TreeNodeLabel* near = view->findLabel(lower);
    ASSERT_TRUE(far && near);
    EXPECT_EQ(far->getCurrentText(), "Color");
    EXPECT_EQ(near->getCurrentText(), "Size");
    // Both bounds are widened by the border, so the frames around the texts must not overlap
    // either. It is the later marker's label that gives way, upwards.
    const float pad = float(view->getStyle().traitLabelBorderPad);
    const kelRect a = far->getBounds().expandedBy(pad);
    const kelRect b = near->getBounds().expandedBy(pad);
    EXPECT_LE(b.max.y, a.min.y);
    // The label nearer the root stays centred on its marker.
    EXPECT_NEAR(far->getPosition().y + far->halfTextHeight(),
                picture(upper)->getPosition().y, 1.f);
    // Markers stand over the leaf below them, labels to their right.
    kelNode* leaf = lower->getChildren().front();
    EXPECT_EQ(picture(upper)->getPosition().x, picture(leaf)->getPosition().x);
    EXPECT_EQ(far->getPosition().x,
              picture(upper)->getPosition().x + float(view->getStyle().traitLeaderLength));

    // Ticks every 10 up to the leaf's time step plus one step, 30 px long.
    const QImage shot = view->grab().toImage();
    const QColor tick = QColor::fromRgbF(0.3, 0.3, 1.0);
    // The numbers stand left of the ticks and take the width of the longest, "100", in the view's
    // font. A column 25 pixels past it falls inside the ticks whatever the font is.
    const int w = int(view->getGraphicsTool()->getTextSize("100", view->getFontName()).x);
    // A few levels of difference are allowed in each channel, as a line's colour may be blended a
    // little when drawn.
    auto isTick = [&](int y) {
        const QColor c = shot.pixelColor(w + 25, y);
        return std::abs(c.red() - tick.red()) < 8 && std::abs(c.blue() - tick.blue()) < 8 &&
               std::abs(c.green() - tick.green()) < 8;
    };
    EXPECT_TRUE(isTick(view->timeToY(10.f)));
    EXPECT_TRUE(isTick(view->timeToY(60.f)));
    // The leaf is at 60 and the step is 10, so the last tick is at 70, although the axis itself
    // goes on to 100.
    EXPECT_FALSE(isTick(view->timeToY(80.f)));
    EXPECT_FALSE(isTick(view->timeToY(15.f)));
}

TEST_F(TreeViewTest, NewLeafOfASplitStandsBesideItsLineage)
{
    addRabbit("Meadow");
    addRabbit("Island");
    ASSERT_TRUE(tree()->setRootNode("Meadow", 0));
    TreeNodeView* view = makeTree(kTimes);
    ASSERT_TRUE(view);
    // The first step lays out the single leaf, so the second has to fit a new leaf into an
    // existing order, not build one from nothing.
    view->doStep();
    ASSERT_EQ(view->getLeafOrder().size(), 1u);
    ASSERT_TRUE(tree()->addJunction("Meadow", "Meadow", "Island", 20));
    view->doStep();
    ASSERT_EQ(view->getLeafOrder().size(), 2u);
    const kelNode* junction = root()->getChildren().front();
    ASSERT_EQ(junction->getChildren().size(), 2u);
    const int left = int(picture(view->getLeafOrder().front())->getPosition().x);
    const int right = int(picture(view->getLeafOrder().back())->getPosition().x);
    EXPECT_LT(left, right);
    // A junction stands midway between its two leaves and at the height of its own time, 20, which
    // is y 240.
    EXPECT_EQ(int(picture(const_cast<kelNode*>(junction))->getPosition().x), (left + right) / 2);
    EXPECT_EQ(int(picture(const_cast<kelNode*>(junction))->getPosition().y), view->timeToY(20.f));

    // A lineage that moves keeps the leaf count but changes the leaf: the
    // moved lineage is laid out, not the node it left.
    ASSERT_TRUE(tree()->addMigration("Island", "Moor", 30));
    view->doStep();
    ASSERT_EQ(view->getLeafOrder().size(), 2u);
    for (kelNode* leaf : view->getLeafOrder())
        EXPECT_TRUE(leaf->getChildren().empty());
}

TEST_F(TreeViewTest, PicturesAndTreeOutliveEachOther)
{
    addRabbit("Meadow");
    ASSERT_TRUE(tree()->setRootNode("Meadow", 0));
    ASSERT_TRUE(tree()->addMarker("Meadow", 10, "Color"));
    {
        TreeNodeView* view = makeTree(kTimes);
        ASSERT_TRUE(view);
        view->doStep();
        ASSERT_TRUE(picture(root()));
        delete view;
    }
    // The tree keeps every node when its view goes.
    ASSERT_TRUE(root());
    EXPECT_EQ(root()->getSkin(), nullptr);
    ASSERT_EQ(root()->getChildren().size(), 1u);
    ASSERT_EQ(root()->getChildren().front()->getChildren().size(), 1u);

    // A second view on the same tree has to make all its pictures anew.
    TreeNodeView* view = makeTree(kTimes);
    ASSERT_TRUE(view);
    view->doStep();
    const size_t shown = view->getSmartImages().size();
    EXPECT_EQ(shown, 4u); // root, marker, its label and the leaf
    // A new tree (a reset of the run) drops every picture and label.
    trees->getSimulationData()->resetTree();
    settle();
    // The nodes are gone with the old tree, so the view must let go of its root and of every
    // picture that stood for one.
    EXPECT_TRUE(view->getSmartImages().empty());
    EXPECT_EQ(view->getRoot(), nullptr);
    // Drawing once more shows that the view can paint without a tree.
    view->update();
    settle();
}

TEST_F(TreeViewTest, MissingOrEqualTimesAlertOnce)
{
    TreeNodeView* missing = makeTree("<MaxTime>100</MaxTime>");
    ASSERT_TRUE(missing);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].second,
              "TreeView::configureWithXML Error: tree needs MinTime and MaxTime; the tree is "
              "not drawn.");
    // There is now a tree to show, so the empty view after doStep comes from the missing key and
    // not from a lack of nodes.
    addRabbit("Meadow");
    ASSERT_TRUE(tree()->setRootNode("Meadow", 0));
    missing->doStep();
    EXPECT_TRUE(missing->getSmartImages().empty());
    delete missing;

    alerts.alerts.clear();
    // A range without length can't be mapped onto the height, but unlike a missing key it costs
    // only the axis: the node pictures are still made.
    TreeNodeView* flat = makeTree("<MinTime>50</MinTime><MaxTime>50</MaxTime>");
    ASSERT_TRUE(flat);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].second,
              "TreeView::configureWithXML Error: tree needs MaxTime above MinTime; no time axis "
              "is drawn.");
    flat->doStep();
    EXPECT_FALSE(flat->getSmartImages().empty());
    // No tick: the left strip stays the background colour.
    const QImage shot = flat->grab().toImage();
    const QColor background = shot.pixelColor(1, 1);
    for (int y = 0; y < 300; y += 3)
        ASSERT_EQ(shot.pixelColor(40, y), background) << y;
    // Neither the step nor the drawing repeats the alert.
    EXPECT_EQ(alerts.alerts.size(), 1u);
}

} // namespace
