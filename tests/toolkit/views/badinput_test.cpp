// Bad configuration is reported or ignored, and configuration goes on.
#include "tests/toolkit/views/viewtestsupport.h"

#include <QCursor>

namespace {

// Adds nothing to ViewTest; its own name groups these tests in a suite of their own.
class BadInputTest : public ViewTest
{
};

TEST_F(BadInputTest, UnknownParentViewAlertsAndConfigurationGoesOn)
{
    auto v = makeView("<View><ViewId>orphan</ViewId><ParentView>nowhere</ParentView><Font>large</Font>"
                      "<ScreenRect><MinX>3</MinX><MinY>4</MinY><Width>30</Width><Height>40</Height></ScreenRect></View>",
                      &tool);
    // Exactly one alert is expected, and the ASSERT guards the indexing that follows.
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "Interface Error");
    EXPECT_EQ(alerts.alerts[0].second,
              "Unable to find <ParentView> with ID: 'nowhere' for viewable object with ID: 'orphan'");
    // The view is left without a parent, yet the font and the rectangle, which come after the bad
    // key, are still applied.
    EXPECT_EQ(v->getParentViewable(), nullptr);
    EXPECT_EQ(v->getFontName(), "large");
    EXPECT_EQ(v->geometry(), QRect(3, 4, 30, 40));
}

TEST_F(BadInputTest, KnownParentViewAdoptsTheViewable)
{
    // The parent must be built before the child, which looks it up by its ViewId while it is being
    // configured.
    auto parent = makeView("<View><ViewId>home</ViewId><Font>small</Font></View>", &tool);
    auto child = makeView("<View><ParentView>home</ParentView></View>", &tool);
    // Being adopted means both relations at once: the toolkit's own parent link and the Qt parent
    // widget.
    EXPECT_EQ(child->getParentViewable(), parent.get());
    EXPECT_EQ(child->parentWidget(), parent.get());
    EXPECT_EQ(parent->getChildren().size(), 1u);
    // "Font" absent: "normal", whatever the parent's font.
    EXPECT_EQ(child->getFontName(), "normal");
    // The child goes before its parent. Were the parent destroyed first, Qt would delete the child
    // with it and this unique_ptr would delete it again.
    child.reset();
    EXPECT_TRUE(parent->getChildren().empty());
}

TEST_F(BadInputTest, CursorsRefuseUnknownShapesAndMissingImages)
{
    auto v = makeView("<View><Cursor><Mode>Select</Mode><Shape>CROSS</Shape></Cursor>"
                      "<Cursor><Mode>pencil</Mode><Shape>spiral</Shape></Cursor></View>",
                      &tool);
    // The mode was written "Select" and the shape "CROSS"; both are found in spite of their case.
    ASSERT_NE(v->getCursorForMode("select"), nullptr);
    EXPECT_EQ(v->getCursorForMode("select")->shape(), Qt::CrossCursor);
    EXPECT_EQ(v->getCursorForMode("pencil"), nullptr);
    // A refused shape or image returns false and leaves the cross cursor of before in place, which
    // is checked after each try.
    EXPECT_FALSE(v->setCursorShape("select", "sparkle"));
    EXPECT_EQ(v->getCursorForMode("select")->shape(), Qt::CrossCursor);
    EXPECT_FALSE(v->setCursorImage("select", "no-such-image", 1, 1, &tool));
    EXPECT_EQ(v->getCursorForMode("select")->shape(), Qt::CrossCursor);
    // A registered mode serves the mode text with an argument.
    kelTools::setMouseMode("select:brush");
    // The event is handed over directly and without a sender, so the view must take the new mode
    // from kelTools.
    v->handleEvent(kelEvent("MouseModeChanged"), nullptr);
    EXPECT_EQ(v->cursor().shape(), Qt::CrossCursor);
}

TEST_F(BadInputTest, BadOrMissingScreenRectGivesAnEmptyRectangle)
{
    for (const char* xml : {"<View/>", "<View><ScreenRect><MinX>abc</MinX><Width>x</Width></ScreenRect></View>"}) {
        auto v = makeView(xml, &tool);
        // Numbers that are missing and numbers that cannot be read both count as 0, and neither
        // case raises an alert.
        EXPECT_EQ(v->geometry(), QRect(0, 0, 0, 0)) << xml;
        EXPECT_TRUE(alerts.alerts.empty()) << xml;
    }
}

TEST_F(BadInputTest, PropertyTextsSetWhatTheyName)
{
    QWidget w;
    // Of the five groups three have a name and a value and are returned. The one without a colon
    // and the empty one are skipped, and they do not stop the geometry group between them.
    const auto pairs = kelViewable::setPropertyByName(
        "{enabled:false}{font:large}{nocolon}{geometry:1,2,30,40}{}", &w);
    EXPECT_FALSE(w.isEnabled());
    kelFont large;
    ASSERT_TRUE(tool.getFont("large", large));
    EXPECT_EQ(w.font().pointSize(), 14);
    EXPECT_EQ(w.geometry(), QRect(1, 2, 30, 40));
    EXPECT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs.count("nocolon"), 0u);
    // A word, a missing fourth number and a fraction each spoil the whole rectangle: no part of it
    // may be applied, so the geometry set above stays.
    for (const char* bad : {"{rect:1,two,3,4}", "{screenRect:1,2,3}", "{geometry:1,2,3,4.5}"}) {
        kelViewable::setPropertyByName(bad, &w);
        EXPECT_EQ(w.geometry(), QRect(1, 2, 30, 40)) << bad;
    }
}

TEST_F(BadInputTest, VisibleDefaultsDifferForWindows)
{
    auto v = makeView("<View/>", &tool);
    // Qt calls a widget visible only once it has been shown, so a view without the Visible key
    // must already be shown when makeView() returns.
    EXPECT_TRUE(v->isVisible());
    auto hidden = makeView("<View><Visible>false</Visible></View>", &tool);
    EXPECT_FALSE(hidden->isVisible());
}

} // namespace
