// Trees of smart images dragged with the real pointer of an X display: a
// plain drag moves the node pressed, a Shift-drag moves its whole tree from
// the root down.
#include "tests/toolkit/views/viewtestsupport.h"
#include "tests/toolkit/views/xpointer.h"
#include "toolkit/data/kelnode.h"
#include "toolkit/views/kelsmartimage.h"

namespace {

class TreeDragOnXvfb : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        view = makeView("<View><BackgroundColor><R>1</R><G>1</G><B>1</B></BackgroundColor>"
                        "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>300</Width><Height>240</Height>"
                        "</ScreenRect></View>",
                        &tool);
        // Grown upwards from the root, as the tree views draw trees.
        root = node(nullptr, {150, 200}, Qt::red);
        left = node(root, {100, 120}, Qt::blue);
        right = node(root, {200, 120}, Qt::blue);
        leaf = node(left, {70, 60}, Qt::blue);
        twig = node(left, {130, 60}, Qt::blue);
        ASSERT_TRUE(xpointer::showAt(view.get(), QPoint(20, 30)));
    }
    void TearDown() override
    {
        view.reset();
        ViewTest::TearDown();
    }
    // A node whose skin is a 12 x 12 square of the colour, free to drag.
    kelSmartImage* node(kelSmartImage* parent, kelPosition at, QColor colour)
    {
        auto* image = new QImage(12, 12, QImage::Format_ARGB32);
        image->fill(colour);
        auto* skin = new kelSmartImage(view.get(), kelString(), false);
        skin->addImage("square" + kelString::fromInt(++made), kelString(), image);
        skin->setDragMode(kelSmartImage::kFree);
        skin->setNode(new kelNode(parent ? parent->getNode() : nullptr));
        skin->moveTo(at);
        return skin;
    }
    std::unique_ptr<kelView> view;
    kelSmartImage *root = nullptr, *left = nullptr, *right = nullptr, *leaf = nullptr, *twig = nullptr;
    int made = 0;
};

TEST_F(TreeDragOnXvfb, AShiftDragMovesTheWholeTree)
{
    kelSmartImage* const tree[] = {root, left, right, leaf, twig};
    std::vector<kelPosition> before;
    for (kelSmartImage* image : tree)
        before.push_back(image->getPosition());
    ASSERT_TRUE(xpointer::drag(view.get(), QPoint(70, 60), QPoint(100, 80), true));
    const kelPosition moved(30, 20);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(tree[i]->getPosition().x, before[i].x + moved.x) << i;
        EXPECT_EQ(tree[i]->getPosition().y, before[i].y + moved.y) << i;
    }
    // On screen, the root's red square has gone with it.
    const QImage picture = pictureOf(*view);
    EXPECT_EQ(pixel(picture, 180, 220), QColor(Qt::red));
    EXPECT_EQ(pixel(picture, 150, 200), QColor(Qt::white));
}

TEST_F(TreeDragOnXvfb, APlainDragLeavesTheRootWhereItIs)
{
    const kelPosition rootBefore = root->getPosition(), leafBefore = leaf->getPosition();
    ASSERT_TRUE(xpointer::drag(view.get(), QPoint(70, 60), QPoint(100, 80)));
    EXPECT_EQ(leaf->getPosition(), leafBefore + kelPosition(30, 20));
    EXPECT_EQ(root->getPosition(), rootBefore);
    EXPECT_EQ(pixel(pictureOf(*view), 150, 200), QColor(Qt::red));
}

} // namespace
