// The population views' actions when the view they name does not exist:
// what each answers, and the transplant's failure still shown on its map.
#include "app/ui/population/map.h"
#include "tests/app/ui/population/populationtestsupport.h"
#include "toolkit/views/kelsmartimage.h"

namespace {

// Performs actions that name a view called nowhere, which no test here creates. Each test calls
// performPostedActions first, so that the action manager is remade after the base fixture has
// turned GUI mode on.
class MissingTargets : public PopulationTest
{
protected:
    // Goes to the manager directly instead of through the sink, because the sink's callback drops
    // the result code that these tests compare.
    int perform(const kelString& action)
    {
        return nuvelo::ActionManager::instance()->performAction(action, nullptr, false);
    }
};

TEST_F(MissingTargets, EachActionGivesItsAnswer)
{
    performPostedActions();
    struct Case
    {
        const char* action;
        int result;
    };
    const Case cases[] = {
        // Nothing to scale, delete, point at or send: done.
        {"action=setlandscapedrawscale*landscape=nowhere*index=1", 0},
        {"action=setlandscapedrawscale*landscape=nowhere*index=+1*relative=true", 0},
        {"action=deleteseqcomprow*sequencecomparator=nowhere*row=1*model=Lands", 0},
        {"action=setsequenceindex*sequencecomparator=nowhere*index=3", 0},
        {"action=sendseqcompdata*sequencecomparator=nowhere*receiver=diffs", 0},
        // These need their view.
        {"action=clearsequencecomparator*sequencecomparator=nowhere", 1},
        {"action=measurelandscapearea*landscape=nowhere*x=1*y=1", 1},
        {"action=populateselectionrect*landscape=nowhere*startpt=0,0*endpt=5,5*model=Lands", 1},
    };
    // The action text is added to a failed check to tell which row it was, and EXPECT_EQ lets the
    // remaining rows run.
    for (const Case& c : cases)
        EXPECT_EQ(perform(c.action), c.result) << c.action;
    // Holds for both groups: even an action that answers 1 raises no alert.
    EXPECT_TRUE(alerts.alerts.empty());
}

TEST_F(MissingTargets, ATransplantFromNoLandscapeFlashesItsFailureOnTheMap)
{
    performPostedActions();
    // The sides are odd on purpose: half of 201 is 100.5, so the position checked at the end, 100,
    // tells a whole-number centre from an exact one.
    auto element = parseXml(
        "<Map><ViewId>map</ViewId><ModelId>Lands</ModelId><ScreenRect><MinX>0</MinX><MinY>0</MinY>"
        "<Width>201</Width><Height>201</Height></ScreenRect>"
        "<MapRegion><SiteName>Island</SiteName><ScreenBounds><MinX>40</MinX><MinY>20</MinY>"
        "<Width>80</Width><Height>100</Height></ScreenBounds></MapRegion></Map>");
    auto* map = dynamic_cast<nuvelo::Map*>(
        nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance()).createView(element.get()));
    ASSERT_TRUE(map);
    map->resize(201, 201);
    // Both outcome pictures are registered, so showing the wrong one would be noticed.
    nuvelo::DrawTool::instance()->addImage("MapTransplantFailed", squareImage(8, Qt::red));
    nuvelo::DrawTool::instance()->addImage("MapTransplantSuccessful", squareImage(8, Qt::green));
    // The map and its Island region exist, and only the landscape is missing, so the 1 comes from
    // that.
    EXPECT_EQ(perform("action=transplanttosite*landscape=nowhere*tosite=Island*map=map*model=Lands"), 1);
    kelSmartImage* failed = nullptr;
    for (kelSmartImage* image : map->getSmartImages()) {
        EXPECT_NE(image->getCurrentImageName(), "MapTransplantSuccessful");
        if (image->getCurrentImageName() == "MapTransplantFailed")
            failed = image;
    }
    // Stops the test here if no failure picture was found, since the position checks below use the
    // pointer.
    ASSERT_TRUE(failed);
    // At the whole-number centre of the map.
    EXPECT_EQ(failed->getPosition().x, 100.f);
    EXPECT_EQ(failed->getPosition().y, 100.f);
}

} // namespace
