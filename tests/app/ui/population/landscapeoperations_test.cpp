// The landscape's operations on the real engine: spawning, deleting,
// transplanting, moving, measuring, and their refusal while the model is in
// a step; the action handlers that reach them.
#include "app/core/action.h"
#include "app/ui/population/landscapeactions.h"
#include "tests/app/ui/population/populationtestsupport.h"

#include <algorithm>
#include <cmath>
#include <set>

using nuvelo::Landscape;
using nuvelo::LandscapeActions;
using nuvelo::UIIndividual;

namespace {

// A quarter unit per pixel, the 100 x 100 site filling the 400-pixel view.
const char* const kQuarter =
    "<DrawScales><DrawScale><Index>0</Index><Scale>0.25</Scale></DrawScale></DrawScales>"
    "<SpawnSpacing><Species>Rabbit</Species><Spacing>5</Spacing></SpawnSpacing>"
    "<SiteData><Name>Meadow</Name><Units>m</Units></SiteData><SiteData><Name>Island</Name>"
    "</SiteData><StartSite>Meadow</StartSite>";

// Adds the shared setup for operations: a landscape at 0.25 units a pixel, the engine's positions
// in a form that compares exactly, selection of all records, and actions run from their text.
// Checks read the engine's sites rather than the picture, so they show what an operation really
// changed.
class LandscapeOperationsTest : public PopulationTest
{
protected:
    Landscape* landscape(const kelString& extra = "")
    {
        Landscape* made = makeLandscape(kelString(kQuarter) + extra);
        // An ASSERT can't be used in a function that returns a value, so on failure the caller
        // still gets the null pointer.
        EXPECT_TRUE(made);
        return made;
    }
    // Positions in hundredths of a unit.
    std::set<std::pair<long, long>> positions(const char* where = "Meadow")
    {
        // Rounding to whole hundredths takes out float noise, so sets can be compared for
        // equality. Being a set, it counts two individuals on the same point once.
        std::set<std::pair<long, long>> out;
        for (Vantor::Individual* individual : Vantor::livingIndividuals(site(where)))
            out.insert({std::lround(individual->getPosition().x * 100.f),
                        std::lround(individual->getPosition().y * 100.f)});
        return out;
    }
    // Marks the records there are now. Call it after a refresh, or individuals added since the
    // last rebuild are left out.
    void selectAll(Landscape* view)
    {
        for (UIIndividual* record : view->getUIIndividualList())
            record->selected = true;
    }
    // Takes the same path as an action from the interface: the text is parsed, then handed to the
    // landscape handlers. Results are 0 for done, 1 for refused and 2 while the model steps; -1 is
    // text that gives no action.
    int perform(const kelString& text)
    {
        std::unique_ptr<nuvelo::Action> action(nuvelo::Action::fromText(text));
        EXPECT_TRUE(action) << text.constData();
        return action ? LandscapeActions::perform(*action) : -1;
    }
};

TEST_F(LandscapeOperationsTest, SpawnFillsTheRectangleAtCellCentresInsideTheSite)
{
    Landscape* view = landscape();
    ASSERT_FLOAT_EQ(view->computeScale(), 0.25f);
    // With false, individuals already standing in the rectangle are left alone; the next test
    // passes true and has them removed.
    Landscape::setSpawnSpecies("Rabbit", false);
    struct Case
    {
        kelPosition start, end;
        std::set<std::pair<long, long>> expected;
    };
    // The spacing of 5 units is 20 pixels here. The first cell's centre is pixel (10, 10), which
    // is model (2.5, 97.5) or {250, 9750}. Of the 2.5 rows that fit in 50 pixels, the half row is
    // dropped.
    const Case cases[] = {
        // 100 x 50 px at 20 px: 5 x 2 at the cell centres.
        {{0.f, 0.f}, {100.f, 50.f},
         {{250, 9750}, {750, 9750}, {1250, 9750}, {1750, 9750}, {2250, 9750},
          {250, 9250}, {750, 9250}, {1250, 9250}, {1750, 9250}, {2250, 9250}}},
        // Over the right edge: the cells outside the site are skipped.
        {{340.f, 0.f}, {440.f, 20.f}, {{8750, 9750}, {9250, 9750}, {9750, 9750}}},
        // Smaller than one spacing: one at the end point.
        {{100.f, 100.f}, {110.f, 110.f}, {{2750, 7250}}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty site, as the expected sets list all positions.
        site()->deleteAllIndividuals(model->getSpecies("Rabbit"));
        EXPECT_EQ(view->populateSelectionRect(c.start, c.end, false), int(c.expected.size()));
        EXPECT_EQ(positions(), c.expected);
        EXPECT_EQ(view->getSpawnCount(), int(c.expected.size()));
    }
}

TEST_F(LandscapeOperationsTest, CountOnlySpawnsNoneButStillExterminates)
{
    Landscape* view = landscape();
    // At a quarter unit a pixel this fox is at pixel (20, 20) and the other at (320, 320); the
    // rectangle ends at (100, 50).
    add("Fox", 5.f, 95.f);    // inside the rectangle below
    add("Fox", 80.f, 20.f);   // outside it
    Landscape::setSpawnSpecies("Rabbit", true);
    EXPECT_EQ(perform("action=populateselectionrect*landscape=land*startpt=0,0*endpt=100,50"
                      "*countonly=true"),
              0);
    // The same rectangle as in the spawn test, so the count is again 5 * 2 = 10, although no
    // rabbit is made.
    EXPECT_EQ(view->getSpawnCount(), 10);
    EXPECT_EQ(positions(), (std::set<std::pair<long, long>>{{8000, 2000}}));
    // Without a spawn species nothing happens at all.
    Landscape::setSpawnSpecies("Unicorn", true);
    // The rectangle covers the whole site and removal is on, but an unknown species leaves no
    // spawn species, so even the remaining fox is spared.
    EXPECT_EQ(view->populateSelectionRect({0.f, 0.f}, {400.f, 400.f}, false), 0);
    EXPECT_EQ(count(), 1);
}

TEST_F(LandscapeOperationsTest, EveryEngineChangeAnswersTwoWhileTheModelSteps)
{
    Landscape* view = landscape();
    add("Rabbit", 10.f, 10.f);
    add("Rabbit", 60.f, 60.f);
    view->refresh();
    selectAll(view);
    Landscape::setSpawnSpecies("Rabbit", true);
    // Taken before the step flag goes up, to prove afterwards that no refused call did part of its
    // work.
    const auto before = positions();
    model->setIsProcessingStep(true);
    // This 2 is the refusal code, not a number of animals: the 400-pixel square would hold 20 * 20
    // = 400 rabbits.
    EXPECT_EQ(view->populateSelectionRect({0.f, 0.f}, {400.f, 400.f}, false), 2);
    EXPECT_EQ(view->deleteIndividuals(view->getSelectedIndividuals()), 2);
    EXPECT_EQ(view->runCustomEvents(), 2);
    EXPECT_EQ(view->moveSelectedIndividuals(5.f, 5.f), 2);
    // This method answers with a bool, so its refusal is false; the action handler further down
    // turns the same situation into a 2.
    EXPECT_FALSE(view->transplantIndividuals("Island", nullptr, -1));
    EXPECT_EQ(perform("action=deleteselectedindividuals*landscape=land"), 2);
    EXPECT_EQ(perform("action=transplanttosite*landscape=land*tosite=Island"), 2);
    model->setIsProcessingStep(false);
    EXPECT_EQ(positions(), before);
    EXPECT_EQ(count("Island"), 0);
    // With the step over, an unknown view gives 1, which callers can tell from the 2 for a busy
    // model.
    EXPECT_EQ(perform("action=deleteselectedindividuals*landscape=nosuchview"), 1);
}

TEST_F(LandscapeOperationsTest, DeleteRemovesTheSelectedAndMovesShiftTheRest)
{
    Landscape* view = landscape();
    Vantor::Individual* keep = add("Rabbit", 10.f, 10.f);
    add("Fox", 60.f, 60.f);
    view->refresh();
    for (UIIndividual* record : view->getUIIndividualList())
        record->selected = record->getSpeciesName() == "Fox";
    EXPECT_EQ(perform("action=deleteselectedindividuals*landscape=land"), 0);
    EXPECT_EQ(positions(), (std::set<std::pair<long, long>>{{1000, 1000}}));
    // The deletion changed the site, so the records are rebuilt before the remaining rabbit is
    // selected for the move.
    view->refresh();
    selectAll(view);
    EXPECT_EQ(perform("action=moveselectedindividuals*landscape=land*deltax=5*deltay=-2.5"), 0);
    // Shifts are added in model units: 10 + 5 = 15 and 10 - 2.5 = 7.5.
    EXPECT_EQ(keep->getPosition().x, 15.f);
    EXPECT_EQ(keep->getPosition().y, 7.5f);
    // Past the edge: clamped into the site.
    EXPECT_EQ(perform("action=moveselectedindividuals*landscape=land*deltax=500*deltay=0"), 0);
    EXPECT_EQ(keep->getPosition().x, 100.f);
}

TEST_F(LandscapeOperationsTest, TransplantRulesMinimumLastIndividualsAndTheDead)
{
    EventRecorder failed("TransplantFailed", "Lands");
    Landscape* view = landscape();
    for (float x : {10.f, 20.f, 30.f})
        add("Rabbit", x, 10.f);
    view->refresh();
    selectAll(view);
    sink.actions.clear();
    // Three are selected and five are required. The handler answers 1 and the event gives the
    // reason and both sites.
    EXPECT_EQ(perform("action=transplanttosite*landscape=land*tosite=Island*minindivs=5"), 1);
    ASSERT_EQ(failed.events.size(), 1u);
    EXPECT_EQ(failed.events[0].getArgument("Error"), "Not enough individuals");
    EXPECT_EQ(failed.events[0].getArgument("FromSite"), "Meadow");
    EXPECT_EQ(failed.events[0].getArgument("ToSite"), "Island");

    // Every individual of the site, without AllowTransplantLastIndiv: silently none.
    EXPECT_FALSE(view->transplantIndividuals("Island", nullptr, -1));
    EXPECT_EQ(count("Island"), 0);
    EXPECT_TRUE(alerts.alerts.empty());
    // Neither refusal has posted a status message; the one for too few individuals was reported by
    // its event alone.
    EXPECT_TRUE(sink.actions.empty());
    EXPECT_EQ(failed.events.size(), 1u);

    // Two selected, one of which dies before the move: only the live one goes.
    view->refresh();
    std::vector<UIIndividual*> records = view->getUIIndividualList();
    records[0]->selected = true;
    records[1]->selected = true;
    // The serial is what links the record to its individual. The record stays selected after the
    // death because no refresh follows.
    const uint64_t dead = records[1]->getSerial();
    for (Vantor::Individual* individual : Vantor::livingIndividuals(site())) {
        if (individual->getSerial() == dead)
            site()->deleteIndividual(individual);
    }
    EXPECT_TRUE(view->transplantIndividuals("Island", nullptr, -1));
    // Of three rabbits one died and one moved. The third stays, so this was not a move of the last
    // individuals.
    EXPECT_EQ(count("Island"), 1);
    EXPECT_EQ(count("Meadow"), 1);
    EXPECT_EQ(sink.actions.back(), "action=statusmessage*message=Transplant successful");
}

// With the last individuals allowed, a whole site moves to a site the
// model has; a site it does not have fails as any refused transplant does:
// the user reads "Transplant failed", nothing moves and the selection goes.
TEST_F(LandscapeOperationsTest, AllowedLastIndividualsMoveToAKnownSiteOnly)
{
    Landscape* view = landscape("<AllowTransplantLastIndiv>true</AllowTransplantLastIndiv>");
    add("Rabbit", 10.f, 10.f);
    add("Frog", 20.f, 10.f);
    // The unknown site has to come first: the second case expects both animals still in Meadow and
    // then empties it.
    struct Case {
        const char* site;
        int result, moved;
        const char* message;
    } cases[] = {{"Atlantis", 1, 0, "Transplant failed"}, {"Island", 0, 2, "Transplant successful"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        view->refresh();
        selectAll(view);
        sink.actions.clear();
        EXPECT_EQ(perform(kelString("action=transplanttosite*landscape=land*tosite=") + c.site), c.result);
        EXPECT_EQ(count("Island"), c.moved);
        EXPECT_EQ(count("Meadow"), 2 - c.moved);
        // Comparing the whole list also shows that exactly one message was posted.
        EXPECT_EQ(sink.actions, (kelStringVector{kelString("action=statusmessage*message=") + c.message}));
        EXPECT_EQ(view->countSelectedIndividuals(), 0);
    }
}

TEST_F(LandscapeOperationsTest, TheLabDefaultAllowsTheLastIndividualsUnlessTheViewSaysOtherwise)
{
    // The default is shared by all landscapes and must be set before the view is made. The XML
    // used here says nothing about last individuals, so the view takes the default.
    Landscape::setAllowTransplantLastIndivDefault(true);
    EXPECT_TRUE(landscape()->getAllowTransplantLastIndiv());
    Landscape::setAllowTransplantLastIndivDefault(false);
    EXPECT_FALSE(landscape()->getAllowTransplantLastIndiv());
}

TEST_F(LandscapeOperationsTest, AreaMessageGivesEachEnvironmentsExtent)
{
    landscape();
    // The point is in the water, left of x 50. It is converted to pixels because the action takes
    // a place in the view.
    const kelPosition water = Landscape::current()->modelToScreen(kelPosition(20.f, 50.f));
    EXPECT_EQ(perform("action=measurelandscapearea*landscape=land*x=" + kelString(water.x) +
                      "*y=" + kelString(water.y)),
              0);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "Area Measurement");
    // Water covers half the width and the full height of the site, hence 50 by 100. The unit comes
    // from the site record's Units, and both numbers have four digits.
    EXPECT_EQ(alerts.alerts[0].second, "Water\nwidth: 50.00 m\nheight: 100.0 m");
}

TEST_F(LandscapeOperationsTest, DrawScaleActionAnchorsTheFocus)
{
    // Meadow lists no DrawScaleIndex, and the step to '1' below still works: a site without a list
    // does not restrict the keys.
    Landscape* view = makeLandscape(
        "<DrawScales><DrawScale><Index>0</Index></DrawScale><DrawScale><Index>1</Index>"
        "<Visibility>0.5</Visibility></DrawScale></DrawScales>"
        "<SiteData><Name>Meadow</Name></SiteData><StartSite>Meadow</StartSite>");
    ASSERT_TRUE(view);
    // The sign makes the index relative, one on from the current '0'.
    EXPECT_EQ(perform("action=setlandscapedrawscale*landscape=land*index=+1*focusx=10*focusy=90"
                      "*anchor=topleft"),
              0);
    EXPECT_EQ(view->currentKey(), '1');
    // An eighth of a unit per pixel: the point given becomes the top-left
    // corner, 25 units from the centre on each axis.
    EXPECT_FLOAT_EQ(view->computeScale(), 0.125f);
    EXPECT_FLOAT_EQ(view->getFocus().x, 35.f);
    // Model y grows upwards, so with y 90 at the top edge the centre lies below it: 90 - 25 = 65,
    // while x gets 10 + 25 = 35.
    EXPECT_FLOAT_EQ(view->getFocus().y, 65.f);
}

} // namespace
