// The map of sites: regions from configuration, clicks, site events and
// drops of individuals.
#include "app/core/action.h"
#include "app/ui/population/landscapeactions.h"
#include "app/ui/population/map.h"
#include "tests/app/ui/population/populationtestsupport.h"
#include "toolkit/views/kelsmartimage.h"

#include <QMouseEvent>

using nuvelo::DragSource;
using nuvelo::Landscape;
using nuvelo::Map;

namespace {

// Delivers a left press and then a release straight to the widget. sendEvent returns after the
// handler has run, so a caller can check the outcome on its next line without spinning the event
// loop. The position is in the widget's own coordinates.
void click(QWidget* widget, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // The fourth argument holds the buttons still down after the event, so it is empty for a
    // release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Adds a two-region map to the base fixture's model. The tests drive it by mouse events,
// broadcasts on the Lands channel and drops, and read the outcome from the map or from the actions
// recorded in sink.
class MapTest : public PopulationTest
{
protected:
    Map* makeMap()
    {
        // The regions give their bounds in two forms. Meadow has a corner and a size, so its far
        // corner is (10 + 50, 10 + 40) = (60, 50); Island has two corners in lower-case keys. They
        // overlap from (40, 20) to (60, 50).
        auto element = parseXml(
            "<Map><ViewId>map</ViewId><ModelId>Lands</ModelId><BackgroundImage>islands"
            "</BackgroundImage><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>200</Width>"
            "<Height>200</Height></ScreenRect><StartSite>Island</StartSite>"
            "<MapRegion><SiteName>Meadow</SiteName><ScreenBounds><MinX>10</MinX><MinY>10</MinY>"
            "<Width>50</Width><Height>40</Height></ScreenBounds></MapRegion>"
            "<MapRegion><SiteName>Island</SiteName><ScreenBounds><minX>40</minX><minY>20</minY>"
            "<maxX>120</maxX><maxY>120</maxY></ScreenBounds></MapRegion></Map>");
        auto* map = dynamic_cast<Map*>(
            nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance())
                .createView(element.get()));
        // ASSERT_TRUE would return without a value, which a function returning a pointer cannot
        // do, so callers check for null themselves.
        EXPECT_TRUE(map);
        if (map)
            map->resize(200, 200);
        return map;
    }
};

TEST_F(MapTest, RegionsClicksAndSiteEvents)
{
    Map* map = makeMap();
    ASSERT_TRUE(map);
    ASSERT_EQ(map->getRegions().size(), 2u);
    EXPECT_EQ(map->getRegions()[0].minX, 10.f);
    EXPECT_EQ(map->getRegions()[0].maxX, 60.f);
    EXPECT_EQ(map->getRegions()[0].maxY, 50.f);
    EXPECT_EQ(map->getSelectedSite(), "Island");
    // The overlap belongs to the region listed first; edges count.
    EXPECT_EQ(map->regionAt(50.f, 30.f), 0);
    // This point is Meadow's far corner and lies inside Island too, so it checks the maximum edge
    // and the precedence at once.
    EXPECT_EQ(map->regionAt(60.f, 50.f), 0);
    EXPECT_EQ(map->regionAt(120.f, 120.f), 1);
    EXPECT_EQ(map->regionAt(150.f, 150.f), -1);

    sink.actions.clear();
    click(map, QPoint(10, 10));
    EXPECT_EQ(map->getSelectedSite(), "Meadow");
    ASSERT_FALSE(sink.actions.empty());
    EXPECT_EQ(sink.actions.back(), "action=broadcastmessage*eventid=SiteSelected*Site=Meadow");

    // A renamed region keeps its bounds and posts its new name. A star separates the parts of an
    // action, so Field*1 has to be posted as FieldASTERISK_CHAR1.
    Broadcaster::broadcastGlobal("SiteNameChanged", "Lands",
                                 {{"OldSite", "Meadow"}, {"NewSite", "Field*1"}});
    sink.actions.clear();
    click(map, QPoint(20, 20));
    ASSERT_FALSE(sink.actions.empty());
    EXPECT_EQ(sink.actions.back(),
              "action=broadcastmessage*eventid=SiteSelected*Site=FieldASTERISK_CHAR1");

    Broadcaster::broadcastGlobal("SiteSelected", "Lands", {{"Site", "Island"}});
    EXPECT_EQ(map->getSelectedSite(), "Island");
    Broadcaster::broadcastGlobal("SiteRemoved", "Lands", {{"Site", "Island"}});
    // (100, 100) lay in Island alone, so once that site is removed no region is found there.
    EXPECT_EQ(map->regionAt(100.f, 100.f), -1);
}

TEST_F(MapTest, DropsOfIndividualsTransplantToTheRegionsSite)
{
    add("Rabbit", 30.f, 30.f);
    add("Rabbit", 60.f, 30.f);
    // The map selects its start site for the lab, so it comes first.
    Map* map = makeMap();
    Landscape* landscape = makeLandscape(
        "<AllowTransplantLastIndiv>true</AllowTransplantLastIndiv>"
        "<SiteData><Name>Meadow</Name></SiteData><SiteData><Name>Island</Name></SiteData>"
        "<StartSite>Meadow</StartSite>");
    ASSERT_TRUE(landscape && map);
    EXPECT_FALSE(map->canAcceptDrag());

    // An active source is not enough: the kind of its payload decides whether the map takes the
    // drag.
    landscape->setPayload("other", {});
    DragSource::setActive(landscape);
    EXPECT_FALSE(map->canAcceptDrag());
    EXPECT_FALSE(map->dropAt(kelPosition(100.f, 100.f)));

    landscape->getUIIndividualList().front()->selected = true;
    landscape->setPayload("individual", {landscape->getUIIndividualList().front()->getSerial()});
    DragSource::setActive(landscape);
    EXPECT_TRUE(map->canAcceptDrag());
    EXPECT_FALSE(map->dropAt(kelPosition(190.f, 190.f))); // outside every region
    // Made active again after the refused drop, so the next drop does not depend on what the
    // refusal did to the drag.
    DragSource::setActive(landscape);
    sink.actions.clear();
    ASSERT_TRUE(map->dropAt(kelPosition(100.f, 100.f)));
    ASSERT_EQ(sink.actions.size(), 1u);
    EXPECT_EQ(sink.actions[0], "action=transplanttosite*landscape=land*tosite=Island*map=map");

    // The action moves the individual and flashes the outcome on the map.
    nuvelo::DrawTool::instance()->addImage("MapTransplantSuccessful", squareImage(8, Qt::green));
    // Built from the recorded text, so what runs is exactly what the drop posted. This test does
    // not call performPostedActions, so it has to perform the action itself.
    std::unique_ptr<nuvelo::Action> action(nuvelo::Action::fromText(sink.actions[0]));
    ASSERT_TRUE(action);
    EXPECT_EQ(nuvelo::LandscapeActions::perform(*action), 0);
    EXPECT_EQ(count("Island"), 1);
    bool flashed = false;
    for (kelSmartImage* image : map->getSmartImages())
        flashed = flashed || image->getCurrentImageName() == "MapTransplantSuccessful";
    EXPECT_TRUE(flashed);
}

} // namespace
