// Viewable odds and ends: layout policies, aspect ratio, scene entry,
// paging children, coordinate maps, transparency.
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/views/kelviewablewidget.h"

#include <QVBoxLayout>

namespace {

// Sets up views and plain viewables by XML or direct calls and reads the outcome back, mostly
// through ordinary QWidget getters such as geometry(), sizePolicy() and isHidden(). Parents come
// from makeView(), while children are made with new under them and are deleted by Qt along with
// the parent. The fixture adds nothing to ViewTest beyond a name for the group.
class ViewableTest : public ViewTest
{
};

TEST_F(ViewableTest, SizePoliciesInABoxLayout)
{
    struct Case
    {
        const char* policy;
        QSizePolicy::Policy h, v;
        float aspect;
    };
    // The mixed case of "ExpandV" shows that policy names match regardless of case, and "other"
    // that an unknown name means fixed both ways. An aspect of -1 stands for none; 2 is the 300 by
    // 150 of the XML rectangle.
    const Case cases[] = {
        {"expandh", QSizePolicy::MinimumExpanding, QSizePolicy::Fixed, -1.f},
        {"ExpandV", QSizePolicy::Fixed, QSizePolicy::MinimumExpanding, -1.f},
        {"expandaspect", QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding, 2.f},
        {"other", QSizePolicy::Fixed, QSizePolicy::Fixed, -1.f},
    };
    for (const Case& c : cases) {
        auto panel = makeView("<View/>", &tool);
        // The layout must be on the panel before the child is configured: the child then sits at
        // index 0 with stretch 2, though the test never calls addWidget().
        auto* layout = new QVBoxLayout(panel.get());
        auto* child = new kelView(panel.get(), &tool, true);
        child->configureWithXML(parseXml(kelString("<View><ScreenRect><MinX>0</MinX><MinY>0</MinY>"
                                                   "<Width>300</Width><Height>150</Height></ScreenRect>"
                                                   "<Layout><SizePolicy>") +
                                         c.policy + "</SizePolicy><Stretch>2</Stretch></Layout></View>")
                                    .get());
        EXPECT_EQ(child->sizePolicy().horizontalPolicy(), c.h) << c.policy;
        EXPECT_EQ(child->sizePolicy().verticalPolicy(), c.v) << c.policy;
        EXPECT_EQ(child->getAspectRatio(), c.aspect) << c.policy;
        EXPECT_EQ(layout->indexOf(child), 0) << c.policy;
        EXPECT_EQ(layout->stretch(0), 2) << c.policy;
        // A fixed direction caps the widget at the size from the XML.
        if (c.h == QSizePolicy::Fixed) {
            EXPECT_EQ(child->maximumWidth(), 300) << c.policy;
        }
        if (c.v == QSizePolicy::Fixed) {
            EXPECT_EQ(child->maximumHeight(), 150) << c.policy;
        }
        if (c.aspect > 0.f) {
            EXPECT_TRUE(child->hasHeightForWidth());
            // Width over aspect: 300 / 2 = 150.
            EXPECT_EQ(child->heightForWidth(300), 150);
        }
    }
}

TEST_F(ViewableTest, SceneEntrySetsVisibilityAndOnlyRealRectangles)
{
    auto v = makeView("<View><ScreenRect><MinX>1</MinX><MinY>2</MinY><Width>30</Width><Height>20</Height></ScreenRect></View>",
                      &tool);
    nuvelo::ActorConfig hide;
    hide.visible = false;
    v->applyActorConfig(hide, "scene1");
    EXPECT_FALSE(v->isVisible());
    // The config gave no rectangle, so the one from the XML stays.
    EXPECT_EQ(v->geometry(), QRect(1, 2, 30, 20));
    nuvelo::ActorConfig place;
    place.min = kelPosition(10, 10);
    place.max = kelPosition(60, 40);
    place.visibleSet = false;
    place.visible = false;
    v->applyActorConfig(place, "scene2");
    EXPECT_FALSE(v->isVisible());
    // The corners (10, 10) and (60, 40) give a width of 50 and a height of 30.
    EXPECT_EQ(v->geometry(), QRect(10, 10, 50, 30));
    // An untouched config shows the view.
    nuvelo::ActorConfig show;
    v->applyActorConfig(show, "scene3");
    EXPECT_TRUE(v->isVisible());
}

TEST_F(ViewableTest, OneChildAtATimeHidesTheOthers)
{
    auto pager = makeView("<View/>", &tool);
    pager->setShowsOneChildAtATime(true);
    auto* first = new kelView(pager.get(), &tool, true);
    auto* second = new kelView(pager.get(), &tool, true);
    // The child added last takes over, which hides the first one.
    EXPECT_EQ(pager->getExclusiveChild(), second);
    // isHidden() tells the child's own state, whereas Qt's isVisible() is also false while a
    // parent is not shown.
    EXPECT_TRUE(first->isHidden());
    // Showing a child is what makes it the exclusive one. The qualified name calls kelViewable's
    // own version, without virtual dispatch.
    first->kelViewable::setVisible(true);
    EXPECT_EQ(pager->getExclusiveChild(), first);
    EXPECT_TRUE(second->isHidden());
    EXPECT_FALSE(first->isHidden());
}

TEST_F(ViewableTest, MapToParentViewNeedsAViewParent)
{
    auto outer = makeView("<View/>", &tool);
    auto* plain = new kelViewableWidget(outer.get());
    auto* inner = new kelView(plain, &tool, true);
    // Starts as true so that the false below must have been written by the call.
    bool ok = true;
    const kelPosition p = inner->mapToParentView(kelPosition(3, 4), ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(p, kelPosition(-1, -1));
    auto* direct = new kelView(outer.get(), &tool, true);
    // The arguments run min x, max x, min y, max y, so the origin is (20, 10) and (3, 4) maps to
    // (23, 14).
    direct->setScreenRect(kelRect(20, 60, 10, 50, false));
    const kelPosition q = direct->mapToParentView(kelPosition(3, 4), ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(q, kelPosition(23, 14));
}

TEST_F(ViewableTest, TransparencyOfViewsAndOtherViewables)
{
    auto v = makeView("<View/>", &tool);
    EXPECT_FALSE(v->isTransparent());
    v->setTransparent(true);
    EXPECT_TRUE(v->isTransparent());
    kelViewableWidget plain(nullptr);
    plain.setAutoFillBackground(true);
    EXPECT_FALSE(plain.isTransparent());
    plain.setTransparent(true);
    // For a plain viewable, transparency shows up as a window colour with zero alpha.
    EXPECT_EQ(plain.palette().color(QPalette::Window).alpha(), 0);
    EXPECT_FALSE(plain.print());
}

TEST_F(ViewableTest, PrintOfAPlainViewableAsksNothing)
{
    kelViewableWidget plain(nullptr);
    EXPECT_FALSE(plain.print());
    EXPECT_TRUE(sink.actions.empty());
}

} // namespace
