// The crossing tool over the real engine: building a panel from its
// template, the creation refusals, drops into the parent views, crossing and
// falling on the toolkit timers with a fixed seed, counting the arrivals,
// and removing the panel with the sites its views added.
#include "app/ui/graphs/graph.h"
#include "app/ui/population/mateview.h"
#include "app/ui/population/zuveeroro.h"
#include "app/ui/population/zuveerorotemplates.h"
#include "engine/core/species.h"
#include "engine/core/trait.h"
#include "engine/population/traitkinds.h"
#include "tests/app/ui/population/populationtestsupport.h"
#include "toolkit/maths/random.h"
#include "toolkit/views/graph/kelbarrenderer.h"
#include "toolkit/views/kelviewservices.h"
#include "toolkit/xml/kelxmldocument.h"

#include <QPointer>
#include <set>
#include <QTest>

using nuvelo::MateOffspringView;
using nuvelo::MateView;
using nuvelo::ZuveREroro;
using nuvelo::ZuveREroroTemplates;

namespace {

class ZuveREroroTest : public PopulationTest
{
protected:
    void SetUp() override
    {
        PopulationTest::SetUp();
        // The landscape model with diploid frogs, which can be crossed.
        auto* loaded = new Vantor::Model();
        kelStringVector errors;
        ASSERT_TRUE(loaded->loadModel(kelTest::dataPath("/population/zre_model.xml"), &errors))
            << kelString::joinWithComma(errors).constData();
        manager.addModel("Zre", loaded, false);
        model = manager.getModel("Zre");
        model->initialize();
        performPostedActions();
        std::unique_ptr<kelXMLElement> root(
            kelXMLDocument::loadRootElement(kelTest::dataPath("/population/zre_panel.xml")));
        ASSERT_TRUE(root);
        ZuveREroroTemplates::loadTemplates(root.get());
        savedYesNo_ = kelViewServices::instance().askYesNo;
        kelTools::sRandomState = -7;
    }
    void TearDown() override
    {
        kelViewServices::instance().askYesNo = savedYesNo_;
        for (const kelString& name : kelStringVector(ZuveREroro::names()))
            if (ZuveREroro* panel = ZuveREroro::findByName(name))
                delete panel->getWindow();
        PopulationTest::TearDown();
    }

    // A panel of the template inside the host, as a lab's interface builds it.
    ZuveREroro* makePanel(const char* trait = "Color")
    {
        std::unique_ptr<kelXMLElement> element = ZuveREroroTemplates::findTemplate("Frog", "Color");
        if (!element)
            return nullptr;
        // A stored template is the panel's whole description.
        element->setName("ZuveREroro");
        element->addChild(new kelXMLElement("ModelId", "Zre"));
        element->addChild(new kelXMLElement("Trait", trait));
        auto* view = nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance())
                         .createView(element.get());
        auto* panel = dynamic_cast<ZuveREroro*>(view);
        if (panel)
            panel->resize(420, 300);
        return panel;
    }

    Vantor::SimulationSite* siteOf(MateView* view)
    {
        Vantor::ModelSite* found = model->getModelSite(view->getOwnSiteName());
        return found ? found->getSimulationSite() : nullptr;
    }

    // A drop of the individual from a Meadow landscape into the view.
    bool dropInto(MateView* view, Vantor::Individual* individual)
    {
        if (!source_) {
            auto element = parseXml(
                "<Landscape><ViewId>meadowsource</ViewId><ModelId>Zre</ModelId><ScreenRect>"
                "<MinX>0</MinX><MinY>0</MinY><Width>100</Width><Height>100</Height></ScreenRect>"
                "<SiteData><Name>Meadow</Name></SiteData><StartSite>Meadow</StartSite></Landscape>");
            source_ = dynamic_cast<nuvelo::Landscape*>(
                nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance())
                    .createView(element.get()));
            if (!source_)
                return false;
        }
        source_->rebuildIndividuals();
        for (nuvelo::UIIndividual* record : source_->getUIIndividualList())
            record->selected = record->getSerial() == individual->getSerial();
        source_->setPayload("individual", {individual->getSerial()});
        nuvelo::DragSource::setActive(source_);
        const bool dropped = view->dropAt(kelPosition(50.f, 50.f));
        nuvelo::DragSource::setActive(nullptr);
        return dropped;
    }

    static std::vector<float> barValues(ZuveREroro* panel)
    {
        std::vector<float> values;
        auto* bars = dynamic_cast<kelBarRenderer*>(
            panel->getGraph()->findRenderer("BarGraphRenderer_ZRE"));
        if (!bars || bars->getBarSets().empty())
            return values;
        for (const kelBarDescription& bar : bars->getBarSets().front().bars)
            values.push_back(bar.shownValue);
        return values;
    }

    nuvelo::Landscape* source_ = nullptr;

private:
    decltype(kelViewServices::askYesNo) savedYesNo_;
};

TEST_F(ZuveREroroTest, PanelFindsItsViewsAddsItsSitesAndOneBarPerState)
{
    nuvelo::DrawTool::instance()->addImage("Frog_Color_white", squareImage(6, Qt::white));
    const size_t sitesBefore = size_t(model->getNumberOfModelSites());
    ZuveREroro* panel = makePanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->getParentView(1) && panel->getParentView(2) && panel->getOffspringView());
    ASSERT_TRUE(panel->getGraph() && panel->getCrossButton());
    EXPECT_EQ(panel->getSpecies(), model->getSpecies("Frog"));
    EXPECT_EQ(size_t(model->getNumberOfModelSites()), sitesBefore + 3);
    MateView* parent = panel->getParentView(1);
    EXPECT_EQ(parent->getViewId(), parent->getOwnSiteName() + "_MateView");
    EXPECT_EQ(parent->getSiteName(), parent->getOwnSiteName());
    // The offspring view's model area is its pixel size; it falls 1 % a tick.
    const kelRect& area = panel->getOffspringView()->getModelRect();
    EXPECT_FLOAT_EQ(area.max.y - area.min.y, 200.f);
    EXPECT_FLOAT_EQ(panel->getFallStep(), 2.f);
    EXPECT_EQ(panel->getCrossInterval(), 500);

    auto* bars = dynamic_cast<kelBarRenderer*>(
        panel->getGraph()->findRenderer("BarGraphRenderer_ZRE"));
    ASSERT_TRUE(bars);
    ASSERT_EQ(bars->getBarSets().size(), 1u);
    const auto& list = bars->getBarSets().front().bars;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].label, "brown");
    EXPECT_FALSE(list[0].hasImage);
    EXPECT_EQ(list[1].image, "Frog_Color_white");
    EXPECT_TRUE(list[1].imageOnBottom);
    EXPECT_TRUE(list[0].showValue);
    EXPECT_EQ(list[0].valueSigFigs, 0);
    EXPECT_EQ(panel->getCounts(), (std::vector<float>{0.f, 0.f}));

    // Deleting the panel removes the sites its views added.
    const kelString offspringSite = panel->getOffspringView()->getOwnSiteName();
    delete panel;
    EXPECT_EQ(size_t(model->getNumberOfModelSites()), sitesBefore);
    EXPECT_FALSE(model->getModelSite(offspringSite));
    EXPECT_TRUE(alerts.alerts.empty());
}

TEST_F(ZuveREroroTest, ParentViewsTakeOneIndividualOfTheSpeciesAndTheOffspringViewNone)
{
    ZuveREroro* panel = makePanel();
    ASSERT_TRUE(panel);
    MateView* parent = panel->getParentView(1);
    Vantor::Individual* frog = add("Frog", 10.f, 10.f);
    Vantor::Individual* second = add("Frog", 20.f, 20.f);
    Vantor::Individual* rabbit = add("Rabbit", 30.f, 30.f);
    add("Frog", 40.f, 40.f);

    EXPECT_FALSE(dropInto(parent, rabbit));
    EXPECT_FALSE(dropInto(panel->getOffspringView(), frog));
    ASSERT_TRUE(dropInto(parent, frog));
    std::vector<Vantor::Individual*> held = parent->individualsOfSpecies();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held.front()->getSerial(), frog->getSerial());
    // Moved to the centre of the site.
    EXPECT_FLOAT_EQ(held.front()->getPosition().x, 50.f);
    EXPECT_FLOAT_EQ(held.front()->getPosition().y, 50.f);
    // A second drop into the filled view is refused.
    EXPECT_FALSE(dropInto(parent, second));
    EXPECT_EQ(parent->individualsOfSpecies().size(), 1u);
    EXPECT_TRUE(siteOf(panel->getOffspringView())->getLiveIndividuals(model->getSpecies("Frog")).empty());
}

TEST_F(ZuveREroroTest, CrossingBreedsOnTheTimersAndTheBarsCountTheArrivals)
{
    ZuveREroro* panel = makePanel();
    ASSERT_TRUE(panel);
    Vantor::Species* frog = model->getSpecies("Frog");
    // Without two parents the cross button pops up again.
    panel->getCrossButton()->press(true, true, false, false);
    EXPECT_TRUE(panel->getCrossButton()->isUp());
    EXPECT_FALSE(panel->isCrossing());

    // The last individual of a site stays there, so a third frog stays.
    Vantor::Individual* mother = add("Frog", 10.f, 10.f);
    Vantor::Individual* father = add("Frog", 20.f, 20.f);
    add("Frog", 30.f, 30.f);
    ASSERT_TRUE(dropInto(panel->getParentView(1), mother));
    ASSERT_TRUE(dropInto(panel->getParentView(2), father));
    Vantor::SimulationSite* fall = siteOf(panel->getOffspringView());

    // Ticks by hand: one offspring at the top, falling 2 units a tick until
    // it reaches the bottom, where it is counted and deleted.
    panel->cross();
    std::vector<Vantor::Individual*> young = fall->getLiveIndividuals(frog);
    ASSERT_EQ(young.size(), 1u);
    const kelString state = young.front()->getDiscreteTraitValue("Color");
    EXPECT_FLOAT_EQ(young.front()->getPosition().y, 200.f);
    const float x = young.front()->getPosition().x;
    EXPECT_GE(x, 3.f);
    EXPECT_LE(x, 97.f);
    for (int tick = 0; tick < 99; ++tick)
        panel->moveOffspring();
    ASSERT_EQ(fall->getLiveIndividuals(frog).size(), 1u);
    EXPECT_FLOAT_EQ(fall->getLiveIndividuals(frog).front()->getPosition().y, 2.f);
    panel->moveOffspring();
    EXPECT_TRUE(fall->getLiveIndividuals(frog).empty());
    const std::vector<float> one = state == "brown" ? std::vector<float>{1.f, 0.f}
                                                    : std::vector<float>{0.f, 1.f};
    EXPECT_EQ(panel->getCounts(), one);
    EXPECT_EQ(barValues(panel), one);

    // On the timers: what arrives is what the bars show.
    panel->resetGraph();
    EXPECT_EQ(panel->getCounts(), (std::vector<float>{0.f, 0.f}));
    std::map<uint64_t, kelString> seen;
    panel->getCrossButton()->press(true, true, false, false);
    ASSERT_FALSE(panel->getCrossButton()->isUp());
    ASSERT_TRUE(panel->isCrossing());
    // Every offspring lives for 100 ticks, so polling each tick notes each
    // one with its state; those gone at the end arrived at the bottom.
    auto arrived = [&]() {
        std::vector<float> counted(2, 0.f);
        std::set<uint64_t> alive;
        for (Vantor::Individual* individual : fall->getLiveIndividuals(frog))
            alive.insert(individual->getSerial());
        for (const auto& [serial, value] : seen)
            if (!alive.count(serial))
                counted[value == "brown" ? 0 : 1] += 1.f;
        return counted;
    };
    for (int i = 0; i < 400; ++i) {
        for (Vantor::Individual* individual : fall->getLiveIndividuals(frog))
            seen[individual->getSerial()] = individual->getDiscreteTraitValue("Color");
        const std::vector<float> counted = arrived();
        if (counted[0] + counted[1] >= 3.f)
            break;
        QTest::qWait(20);
    }
    panel->stopCrossing();
    const std::vector<float> expected = arrived();
    EXPECT_TRUE(panel->getCrossButton()->isUp());
    EXPECT_FALSE(panel->isCrossing());
    EXPECT_GE(expected[0] + expected[1], 3.f);
    EXPECT_EQ(panel->getCounts(), expected);
    EXPECT_EQ(barValues(panel), expected);

    // Clearing empties the offspring view and the bars.
    panel->clearOffspring();
    EXPECT_TRUE(fall->getLiveIndividuals(frog).empty());
    EXPECT_EQ(barValues(panel), (std::vector<float>{0.f, 0.f}));
}

TEST_F(ZuveREroroTest, AnOffspringWhoseStateIsNotListedIsDeletedUncounted)
{
    // Mood's distribution can draw no state, so the engine leaves every new
    // frog with a value outside the trait's list. The parents get a listed
    // one (as an info window sets it); their offspring are new frogs again.
    ZuveREroro* panel = makePanel("Mood");
    ASSERT_TRUE(panel);
    Vantor::Species* frog = model->getSpecies("Frog");
    Vantor::DiscreteTrait* mood = frog->getTrait("Mood")->asDiscreteTrait();
    ASSERT_TRUE(mood);
    const kelStringVector states = mood->getStates();
    ASSERT_EQ(states, (kelStringVector{"calm", "restless"}));
    auto* editable = dynamic_cast<Vantor::ConstructableModel*>(model);
    ASSERT_TRUE(editable);
    Vantor::Individual* mother = add("Frog", 10.f, 10.f);
    Vantor::Individual* father = add("Frog", 20.f, 20.f);
    EXPECT_EQ(std::find(states.begin(), states.end(), mother->getDiscreteTraitValue("Mood")),
              states.end());
    add("Frog", 30.f, 30.f);
    for (Vantor::Individual* parent : {mother, father})
        ASSERT_TRUE(editable->setIndivDiscreteTraitValue(site("Meadow"), parent, "Mood", "calm"));
    ASSERT_TRUE(dropInto(panel->getParentView(1), mother));
    ASSERT_TRUE(dropInto(panel->getParentView(2), father));
    Vantor::SimulationSite* fall = siteOf(panel->getOffspringView());
    panel->cross();
    panel->cross();
    const std::vector<Vantor::Individual*> young = fall->getLiveIndividuals(frog);
    ASSERT_EQ(young.size(), 2u);
    for (Vantor::Individual* child : young) {
        const kelString value = child->getDiscreteTraitValue("Mood");
        EXPECT_EQ(std::find(states.begin(), states.end(), value), states.end()) << value.constData();
    }
    for (int tick = 0; tick < 100; ++tick)
        panel->moveOffspring();
    EXPECT_TRUE(fall->getLiveIndividuals(frog).empty());
    EXPECT_EQ(panel->getCounts(), (std::vector<float>{0.f, 0.f}));
    EXPECT_EQ(barValues(panel), (std::vector<float>{0.f, 0.f}));
    EXPECT_TRUE(alerts.alerts.empty());
}

TEST_F(ZuveREroroTest, CreationRefusesDuplicatesAndUnknownNamesAndDeletingEndsThePanel)
{
    ASSERT_TRUE(ZuveREroro::createZuveREroro("Z1", "Frog", "Color", "Zre"));
    ASSERT_EQ(ZuveREroro::names(), kelStringVector{"Z1"});
    ZuveREroro* panel = ZuveREroro::findByName("Z1");
    ASSERT_TRUE(panel && panel->getWindow());
    EXPECT_TRUE(panel->getWindow()->isVisible());
    EXPECT_EQ(panel->getSpecies(), model->getSpecies("Frog"));
    EXPECT_TRUE(alerts.alerts.empty());

    struct Case
    {
        const char* name;
        const char* species;
        const char* trait;
        const char* title;
        const char* message;
    };
    for (const Case& c : {
             Case{"Z1", "Frog", "Color", "Duplicate Name", "A Zuve-R-Eroro with ID Z1 already exists."},
             Case{"Z2", "Toad", "Color", "Species Not Defined", "Species Toad not defined."},
             Case{"Z2", "Frog", "Tail", "Trait Not Defined",
                  "Trait Tail not defined for species Frog."},
         }) {
        alerts.alerts.clear();
        EXPECT_FALSE(ZuveREroro::createZuveREroro(c.name, c.species, c.trait, "Zre")) << c.title;
        ASSERT_EQ(alerts.alerts.size(), 1u) << c.title;
        EXPECT_EQ(alerts.alerts[0].first, c.title);
        EXPECT_EQ(alerts.alerts[0].second, c.message);
    }
    EXPECT_EQ(ZuveREroro::names(), kelStringVector{"Z1"});

    // The action reaches the same creation.
    alerts.alerts.clear();
    nuvelo::ActionManager::instance()->performAction(
        "action=createzuveeroro*name=Z2*species=Frog*trait=Color*model=Zre", nullptr, false);
    EXPECT_EQ(ZuveREroro::names(), (kelStringVector{"Z1", "Z2"}));
    EXPECT_TRUE(alerts.alerts.empty());

    // The combo lists them; renaming replaces the name in place.
    auto combo = parseXml("<ZuveREroroCombo><ViewId>zrecombo</ViewId></ZuveREroroCombo>");
    auto* list = dynamic_cast<nuvelo::ZuveREroroCombo*>(
        nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance()).createView(combo.get()));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(2), "Z2");
    panel->setName("Z9");
    EXPECT_EQ(ZuveREroro::names(), (kelStringVector{"Z9", "Z2"}));
    EXPECT_EQ(list->itemText(1), "Z9");

    // Delete asks first; No keeps it, Yes removes it and its sites.
    const size_t sites = size_t(model->getNumberOfModelSites());
    kelViewServices::instance().askYesNo = [](const kelString&, const kelString&, QWidget*) {
        return false;
    };
    QPointer<nuvelo::ZuveREroroWindow> window = panel->getWindow();
    auto* deleteButton = kelViewable::findViewableAs<nuvelo::Button>("DeleteButton_ZRE");
    ASSERT_TRUE(deleteButton);
    panel->onButtonEvent(deleteButton);
    settle();
    EXPECT_TRUE(window);
    kelViewServices::instance().askYesNo = [](const kelString&, const kelString&, QWidget*) {
        return true;
    };
    panel->onButtonEvent(deleteButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_EQ(ZuveREroro::names(), kelStringVector{"Z2"});
    EXPECT_EQ(size_t(model->getNumberOfModelSites()), sites - 3);
    EXPECT_EQ(list->count(), 2);
}

// A crossing tool made while the lab runs opens at its panel's size, and
// the whole panel is drawn in it.
TEST_F(ZuveREroroTest, ACrossingToolMadeAtRunTimeOpensAtItsPanelsSize)
{
    ASSERT_TRUE(ZuveREroro::createZuveREroro("Sized", "Frog", "Color", "Zre"));
    ZuveREroro* panel = ZuveREroro::findByName("Sized");
    ASSERT_TRUE(panel && panel->getWindow());
    settle();
    EXPECT_EQ(panel->size(), QSize(420, 300));
    EXPECT_GE(panel->getWindow()->width(), 420);
    EXPECT_GE(panel->getWindow()->height(), 300);
    // The offspring view and the graph, right of the parents, are inside
    // what the window shows.
    const QImage shot = panel->getWindow()->grab().toImage();
    for (QWidget* part : {static_cast<QWidget*>(panel->getOffspringView()),
                          static_cast<QWidget*>(panel->getGraph())}) {
        const QRect at(part->mapTo(panel->getWindow(), QPoint(0, 0)), part->size());
        EXPECT_TRUE(shot.rect().contains(at)) << at.x() << "," << at.y();
    }
    const QPoint offspring =
        panel->getOffspringView()->mapTo(panel->getWindow(), panel->getOffspringView()->rect().center());
    // The offspring view's own background, 0.1 0.1 0.5.
    const QColor seen = shot.pixelColor(offspring);
    EXPECT_NEAR(seen.red(), 26, 2);
    EXPECT_NEAR(seen.green(), 26, 2);
    EXPECT_NEAR(seen.blue(), 128, 2);
}

} // namespace

namespace {

// The panel on a real display: parents, a falling offspring and a bar.
class ZuveREroroOnXvfb : public ZuveREroroTest
{
};

// Whether a pixel of the area is within 2 of the colour on every channel.
bool holdsColour(const QImage& image, const QRect& area, QColor colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= 2 && std::abs(c.green() - colour.green()) <= 2 &&
                std::abs(c.blue() - colour.blue()) <= 2)
                return true;
        }
    return false;
}

TEST_F(ZuveREroroOnXvfb, ScreenshotShowsParentsFallingOffspringAndBars)
{
    ZuveREroro* panel = makePanel();
    ASSERT_TRUE(panel);
    Vantor::Individual* mother = add("Frog", 10.f, 10.f);
    Vantor::Individual* father = add("Frog", 20.f, 20.f);
    add("Frog", 30.f, 30.f);
    ASSERT_TRUE(dropInto(panel->getParentView(1), mother));
    ASSERT_TRUE(dropInto(panel->getParentView(2), father));
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    // One offspring all the way down (counted), one half way.
    panel->cross();
    for (int tick = 0; tick < 100; ++tick)
        panel->moveOffspring();
    panel->cross();
    for (int tick = 0; tick < 50; ++tick)
        panel->moveOffspring();
    ASSERT_EQ(panel->getCounts()[0] + panel->getCounts()[1], 1.f);
    settle();

    const QImage shot = panel->grab().toImage();
    const QColor frog(Qt::cyan);
    for (MateView* view : {panel->getParentView(1), panel->getParentView(2)}) {
        const QRect at = view->geometry();
        // The parent sits at the centre of its view.
        EXPECT_TRUE(holdsColour(shot, QRect(at.center() - QPoint(5, 5), QSize(11, 11)), frog));
    }
    const QRect fall = panel->getOffspringView()->geometry();
    // Half way down the offspring view, not at its top or bottom.
    EXPECT_TRUE(holdsColour(shot, QRect(fall.left(), fall.center().y() - 10, fall.width(), 20), frog));
    EXPECT_FALSE(holdsColour(shot, QRect(fall.left(), fall.top(), fall.width(), 20), frog));
    // The counted offspring's bar in the bar colour.
    EXPECT_TRUE(holdsColour(shot, panel->getGraph()->geometry(), QColor(255, 128, 0)));
}

} // namespace
