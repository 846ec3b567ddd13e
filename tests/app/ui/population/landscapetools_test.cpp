// The landscape's mouse tools on the real engine: each gesture in each tool
// and the action strings it posts, which the real action manager then
// performs; the ruler and drag-rectangle layers by their pixels.
#include "engine/core/species.h"
#include "tests/app/ui/population/populationtestsupport.h"
#include "toolkit/views/kelmousemode.h"

#include <functional>
#include <set>

using nuvelo::Landscape;
using nuvelo::UIIndividual;

namespace {

// A quarter unit per pixel: the 100 x 100 site fills the 400-pixel view, so
// model (x, y) is drawn at (4x, 400 - 4y). Two scales, '0' the lowest.
const char* const kTools =
    "<DrawScales><DrawScale><Index>0</Index><Scale>0.25</Scale></DrawScale>"
    "<DrawScale><Index>1</Index><Scale>0.5</Scale></DrawScale></DrawScales>"
    "<SiteData><Name>Meadow</Name><Units>m</Units></SiteData><StartSite>Meadow</StartSite>"
    "<EdgeEnvironment>Terrain</EdgeEnvironment><RulerUnits>m</RulerUnits>";

// Fixture for driving a landscape's mouse handlers directly, with no Qt mouse events in between. A
// test builds a view, sets the mouse mode, then calls press, drag and release with points in view
// pixels, and reads the outcome from the view's records, the living animals of the site, the
// alerts or the posted strings. The helpers are public, and two inherited members are made public
// again, because the table's lambdas take a LandscapeToolsTest reference, through which a test
// class derived from it could not reach protected members. The mouse mode is shared by the whole
// process, so it has to be put back after each test.
class LandscapeToolsTest : public PopulationTest
{
protected:
    void SetUp() override
    {
        PopulationTest::SetUp();
        performPostedActions();
    }
    void TearDown() override
    {
        // The mode is set by a static call and would outlive this fixture, so a later test would
        // start with the tool of the last one.
        kelTools::setMouseMode("select");
        PopulationTest::TearDown();
    }

public:
    // The gesture table's rows reach these.
    using PopulationTest::count;
    using UiTest::alerts;
    std::set<kelString> selectedSpecies(Landscape* view)
    {
        // A set holds each species once, so two selected rabbits would look like one. That is
        // enough here because the table places one animal per species.
        std::set<kelString> out;
        for (UIIndividual* record : view->getUIIndividualList())
            if (record->selected)
                out.insert(record->getSpeciesName());
        return out;
    }
    std::set<kelString> livingSpecies()
    {
        // Reads the site and not the view, so it shows what an action did to the model even if the
        // view's records are out of date. It gives species, not numbers: a second frog would not
        // change the result.
        std::set<kelString> out;
        for (Vantor::Individual* individual : Vantor::livingIndividuals(site()))
            out.insert(individual->getSpecies()->getName());
        return out;
    }
    void press(Landscape* view, kelPosition p, bool shift = false, bool control = false)
    {
        // The handler takes shift before control, and both are plain bools, so swapping them would
        // still compile.
        view->onMouseDown(p, shift, control, view);
    }
    void drag(Landscape* view, kelPosition p, bool shift = false)
    {
        // Control is fixed to false for drags; a gesture that needs it while moving must call the
        // handler itself.
        view->onMouseDrag(p, shift, false, view);
    }
    void release(Landscape* view, kelPosition p, bool shift = false, bool control = false)
    {
        view->onMouseUp(p, shift, control, view);
    }
};

// One row per gesture: the tool, what is done, the strings posted and what
// must hold afterwards.
TEST_F(LandscapeToolsTest, EachGesturePostsItsStringAndLeavesItsState)
{
    struct Row
    {
        const char* name;
        const char* tool;
        std::function<void(LandscapeToolsTest&, Landscape*)> gesture;
        // Compared whole and in order with what the sink recorded. An empty list is a check too:
        // the gesture must post nothing.
        std::vector<kelString> posted;
        // Runs straight after the gesture with no event processing in between, so the effects it
        // looks for must already be there when the gesture returns.
        std::function<void(LandscapeToolsTest&, Landscape*)> check;
    };
    const Row rows[] = {
        {"select without shift keeps only the clicked one", "select",
         [](LandscapeToolsTest& t, Landscape* v) {
             // Selects the rabbit first, so that the second click, on the fox, has a selection to
             // replace.
             t.press(v, {40.f, 40.f});
             t.release(v, {40.f, 40.f});
             t.press(v, {240.f, 240.f});
             t.release(v, {240.f, 240.f});
         },
         {},
         [](LandscapeToolsTest& t, Landscape* v) {
             EXPECT_EQ(t.selectedSpecies(v), std::set<kelString>{"Fox"});
         }},
        {"select with shift adds the clicked one", "select",
         [](LandscapeToolsTest& t, Landscape* v) {
             t.press(v, {40.f, 40.f});
             t.release(v, {40.f, 40.f});
             t.press(v, {240.f, 240.f}, true);
             t.release(v, {240.f, 240.f}, true);
         },
         {},
         [](LandscapeToolsTest& t, Landscape* v) {
             EXPECT_EQ(t.selectedSpecies(v), (std::set<kelString>{"Rabbit", "Fox"}));
         }},
        {"trash release within 1 px deletes it with the selected", "trash",
         [](LandscapeToolsTest&, Landscape* v) {
             // Sets the flags directly, without clicks: the rabbit is selected and the fox, which
             // is about to be pressed, is not.
             for (UIIndividual* record : v->getUIIndividualList())
                 record->selected = record->getSpeciesName() == "Rabbit";
             v->onMouseDown({240.f, 240.f}, false, false, v);
             // Half a pixel off on each axis is about 0.7 px in all, so this still counts as a
             // click on the fox. Rabbit and fox go and the frog is left.
             v->onMouseUp({240.5f, 240.5f}, false, false, v);
         },
         {"action=deleteselectedindividuals*landscape=land"},
         [](LandscapeToolsTest& t, Landscape*) {
             EXPECT_EQ(t.livingSpecies(), std::set<kelString>{"Frog"});
         }},
        {"trash release 2 px away deletes only the selected", "trash",
         [](LandscapeToolsTest&, Landscape* v) {
             for (UIIndividual* record : v->getUIIndividualList())
                 record->selected = record->getSpeciesName() == "Rabbit";
             v->onMouseDown({240.f, 240.f}, false, false, v);
             // The string posted is the same as in the row above; just the survivors tell the two
             // apart. Here the fox was pressed but lives.
             v->onMouseUp({242.f, 240.f}, false, false, v);
         },
         {"action=deleteselectedindividuals*landscape=land"},
         [](LandscapeToolsTest& t, Landscape*) {
             EXPECT_EQ(t.livingSpecies(), (std::set<kelString>{"Fox", "Frog"}));
         }},
        {"shifted ruler drag 10 right, 3 down is horizontal", "ruler",
         [](LandscapeToolsTest& t, Landscape* v) {
             t.press(v, {100.f, 300.f});
             // With shift the larger movement picks the axis: 10 across beats 3 down, so y stays
             // at the start's 300 and x follows to 110.
             t.drag(v, {110.f, 303.f}, true);
             t.release(v, {110.f, 303.f}, true);
         },
         {},
         [](LandscapeToolsTest&, Landscape* v) {
             EXPECT_FLOAT_EQ(v->getRulerEnd().x, 110.f);
             EXPECT_FLOAT_EQ(v->getRulerEnd().y, 300.f);
             // 10 px at a quarter unit each.
             EXPECT_EQ(v->rulerLabel(), "2.500 m");
         }},
        {"shifted ruler drag 3 right, 10 down is vertical", "ruler",
         [](LandscapeToolsTest& t, Landscape* v) {
             t.press(v, {100.f, 300.f});
             // 10 down beats 3 across, so x stays at 100. There is no release, so the end is
             // checked in the middle of the drag.
             t.drag(v, {103.f, 310.f}, true);
         },
         {},
         [](LandscapeToolsTest&, Landscape* v) {
             EXPECT_FLOAT_EQ(v->getRulerEnd().x, 100.f);
             EXPECT_FLOAT_EQ(v->getRulerEnd().y, 310.f);
         }},
        {"zoomin at the lowest index changes nothing", "zoomin",
         [](LandscapeToolsTest& t, Landscape* v) {
             t.press(v, {100.f, 100.f});
             t.release(v, {100.f, 100.f});
         },
         {},
         [](LandscapeToolsTest&, Landscape* v) {
             EXPECT_EQ(v->currentKey(), '0');
             // The scale is in units per pixel, so the lowest index, with 0.25, is the closest
             // view and leaves nothing to zoom in to.
             EXPECT_FLOAT_EQ(v->computeScale(), 0.25f);
         }},
        {"zoomout goes one index higher", "zoomout",
         [](LandscapeToolsTest& t, Landscape* v) {
             t.press(v, {100.f, 100.f});
             t.release(v, {100.f, 100.f});
         },
         {},
         [](LandscapeToolsTest&, Landscape* v) { EXPECT_EQ(v->currentKey(), '1'); }},
        {"census on empty ground shows nothing", "census",
         [](LandscapeToolsTest& t, Landscape* v) {
             // This pixel is model (75, 95), away from all three animals.
             t.press(v, {300.f, 20.f}, false, true);
             t.release(v, {300.f, 20.f}, false, true);
         },
         {},
         [](LandscapeToolsTest& t, Landscape* v) {
             EXPECT_TRUE(t.alerts.alerts.empty());
             EXPECT_TRUE(t.selectedSpecies(v).empty());
         }},
        {"census on a rabbit with control counts it", "census",
         [](LandscapeToolsTest& t, Landscape* v) {
             t.press(v, {40.f, 40.f}, false, true);
             t.release(v, {40.f, 40.f}, false, true);
         },
         {},
         [](LandscapeToolsTest& t, Landscape* v) {
             // ASSERT leaves just this lambda, which protects the indexing below; the loop still
             // goes on to delete the view.
             ASSERT_EQ(t.alerts.alerts.size(), 1u);
             EXPECT_EQ(t.alerts.alerts[0].first, "Population Count");
             EXPECT_EQ(t.alerts.alerts[0].second, "Population of Rabbit is 1");
             EXPECT_EQ(t.selectedSpecies(v), std::set<kelString>{"Rabbit"});
         }},
        {"area release at (12.7, 30.2) carries whole pixels", "area",
         [](LandscapeToolsTest& t, Landscape* v) {
             // The fraction is dropped, not rounded: 12.7 becomes 12, where rounding would give
             // 13.
             t.press(v, {12.7f, 30.2f});
             t.release(v, {12.7f, 30.2f});
         },
         {"action=measurelandscapearea*x=12*y=30*landscape=land"},
         [](LandscapeToolsTest& t, Landscape*) {
             ASSERT_EQ(t.alerts.alerts.size(), 1u);
             EXPECT_EQ(t.alerts.alerts[0].first, "Area Measurement");
         }},
        {"edge release shows one message", "edge",
         [](LandscapeToolsTest& t, Landscape* v) {
             t.press(v, {40.f, 200.f});
             t.release(v, {40.f, 200.f});
         },
         {"action=measurelandscapeedge*landscape=land*x=40*y=200"},
         [](LandscapeToolsTest& t, Landscape*) {
             ASSERT_EQ(t.alerts.alerts.size(), 1u);
             EXPECT_EQ(t.alerts.alerts[0].first, "Edge Measurement");
         }},
        {"sampler posts the model point, which nothing performs", "sitetraitsampler",
         [](LandscapeToolsTest& t, Landscape* v) {
             // Unlike the measuring strings, this one carries model units: x is 200 * 0.25 = 50
             // and y is (400 - 100) * 0.25 = 75, since model y grows upwards.
             t.press(v, {200.f, 100.f});
             t.release(v, {200.f, 100.f});
         },
         {"action=samplesitetrait*site=Meadow*x=50*y=75"},
         [](LandscapeToolsTest& t, Landscape*) {
             EXPECT_EQ(t.livingSpecies(), (std::set<kelString>{"Rabbit", "Fox", "Frog"}));
         }},
        {"spawn release fills the rectangle and tells the model", "spawn",
         [](LandscapeToolsTest& t, Landscape* v) {
             // The species is set by a static call and does not belong to the view, so the row
             // sets it before its press.
             Landscape::setSpawnSpecies("Frog", false);
             t.press(v, {300.f, 300.f});
             t.drag(v, {310.f, 310.f});
             t.release(v, {310.f, 310.f});
         },
         {"action=populateselectionrect*landscape=land*countonly=true*startpt=300,300"
          "*endpt=310,310",
          "action=populateselectionrect*landscape=land*startpt=300,300*endpt=310,310",
          "action=broadcastmessage*eventid=PopulationEvent*model=Lands"},
         [](LandscapeToolsTest& t, Landscape*) { EXPECT_EQ(t.count(), 4); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The site outlives the rows, and some of them delete or spawn animals, so each row
        // empties it and places its three again.
        for (const char* name : {"Rabbit", "Fox", "Frog"})
            site()->deleteAllIndividuals(model->getSpecies(name));
        add("Rabbit", 10.f, 90.f); // (40, 40)
        add("Fox", 60.f, 40.f);    // (240, 240)
        add("Frog", 90.f, 10.f);   // (360, 360)
        // Each row starts from a fresh lab with the fixture's images.
        forgetLab();
        addLabImages();
        Landscape* view = makeLandscape(kTools);
        ASSERT_TRUE(view);
        // The animals were added before the view was made and refreshed, so it has records for
        // them by the time of the paint below.
        view->refresh();
        // A paint draws the records, which hit tests rely on.
        view->grab();
        kelTools::setMouseMode(row.tool);
        // Cleared as late as possible, so that anything shown or posted while the view was being
        // built is not taken for the gesture's work.
        alerts.alerts.clear();
        sink.actions.clear();
        row.gesture(*this, view);
        EXPECT_EQ(sink.actions, row.posted);
        row.check(*this, view);
        // Each row's view answers to "land" in the action strings, so this one must be gone before
        // the next is made.
        delete view;
    }
}

TEST_F(LandscapeToolsTest, RulerAndSpawnRectangleAreDrawn)
{
    Landscape* view = makeLandscape(kTools);
    ASSERT_TRUE(view);
    kelTools::setMouseMode("ruler");
    view->onMouseDown({20.f, 350.f}, false, false, view);
    // Shift levels the line at y = 350. Unsnapped, it would have dropped by about 1 px at x = 150,
    // where the pixel is read.
    view->onMouseDrag({300.f, 352.f}, true, false, view);
    QImage ruler = view->grab().toImage();
    // The line in the default ruler colour, yellow, level with the start.
    EXPECT_EQ(ruler.pixelColor(150, 350), QColor(255, 255, 0));
    // Ten pixels above the line is not yellow, so the colour comes from the line and not from the
    // background.
    EXPECT_NE(ruler.pixelColor(150, 340), QColor(255, 255, 0));
    view->onMouseUp({300.f, 352.f}, true, false, view);

    kelTools::setMouseMode("spawn");
    Landscape::setSpawnSpecies("Frog", false);
    view->onMouseDown({100.f, 100.f}, false, false, view);
    view->onMouseDrag({200.f, 180.f}, false, false, view);
    QImage spawn = view->grab().toImage();
    // The middle of the top edge; the next check takes a point on the left edge.
    EXPECT_EQ(spawn.pixelColor(150, 100), QColor(255, 255, 0));
    EXPECT_EQ(spawn.pixelColor(100, 140), QColor(255, 255, 0));
    // The count label sits at the drag point, filled light grey.
    const QColor fill = spawn.pixelColor(204, 184);
    // The point read is 4 px right of and below the drag point, inside the label. One level of
    // tolerance allows for rounding of the colour, and equal channels make it grey.
    EXPECT_NEAR(fill.red(), 230, 1);
    EXPECT_EQ(fill.red(), fill.green());
    EXPECT_EQ(fill.red(), fill.blue());
    // Read before the release, while the rectangle is still open: 100 x 80 px, or 25 x 20 units.
    EXPECT_GT(view->getSpawnCount(), 1);
    view->onMouseUp({200.f, 180.f}, false, false, view);
    // The release hides the rectangle.
    EXPECT_NE(view->grab().toImage().pixelColor(150, 100), QColor(255, 255, 0));
}

// The tool in force is the one of the latest setting of the mouse mode,
// however it was set (here without the "MouseModeChanged" broadcast), even
// between a press and its release.
TEST_F(LandscapeToolsTest, TheToolFollowsEachSettingOfTheMouseMode)
{
    Landscape* view = makeLandscape(kTools);
    ASSERT_TRUE(view);
    kelTools::setMouseMode("zoomout");
    press(view, {100.f, 100.f});
    release(view, {100.f, 100.f});
    EXPECT_EQ(view->currentKey(), '1');

    press(view, {100.f, 100.f});
    // The mode changes while the button is down. Going back to '0' shows that the release acts by
    // the tool now set, not by the one that was pressed.
    kelTools::setMouseMode("zoomin");
    release(view, {100.f, 100.f});
    EXPECT_EQ(view->currentKey(), '0');

    kelTools::setMouseMode("ruler");
    press(view, {20.f, 350.f});
    drag(view, {300.f, 350.f});
    EXPECT_FLOAT_EQ(view->getRulerEnd().x, 300.f);
    kelTools::setMouseMode("zoomout");
    // This drag belongs to a gesture begun with the ruler, but zoomout is now in force, so the end
    // stays at 300 and does not move to 200.
    drag(view, {200.f, 350.f});
    // Only the ruler tool moves the ruler's end.
    EXPECT_FLOAT_EQ(view->getRulerEnd().x, 300.f);
    release(view, {200.f, 350.f});
    // The same release, though begun as a ruler drag, zooms out from '0' to '1'.
    EXPECT_EQ(view->currentKey(), '1');
}

} // namespace
