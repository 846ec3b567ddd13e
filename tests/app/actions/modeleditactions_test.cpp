// The model performer's population, region and event actions and its model
// structure actions (sites, species, environments, rules, traits) on the lab
// model, with the events they broadcast.
#include "tests/app/actions/model_action_fixture.h"

#include "app/core/dostepper.h"
#include "engine/core/individual.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/species.h"
#include "engine/core/trait.h"
#include "toolkit/geometry/kelposition.h"
#include "toolkit/views/modeluser.h"

#include <utility>

namespace {

using Positions = std::vector<std::pair<float, float>>;

// Performs model actions given as text on the "Lab" model, which each test loads afresh, and
// checks the return code (0 when carried out, 1 when refused) and then the model itself, the
// events or the alerts. The region tests read the placed individuals back from the simulation
// site; the structure tests use the base fixture as it stands and look at sites, species, traits
// and rules. Event logs, alert captures and steppers have to exist before the action they watch,
// since they note only what happens during their lifetime.
class RegionActions : public ModelActionTest
{
protected:
    // The site must exist in the model: the result of the lookup is used at once, without a null
    // check.
    std::vector<Vantor::Individual*> individuals(const char* site, const char* species)
    {
        return lab()->getModelSite(site)->getSimulationSite()->getLiveIndividuals(
            lab()->getSpecies(species));
    }
    // The pairs keep the order in which the site lists its individuals, and the grid test compares
    // that order too.
    Positions positions(const char* site, const char* species)
    {
        Positions out;
        for (Vantor::Individual* individual : individuals(site, species))
            out.emplace_back(individual->getPosition().x, individual->getPosition().y);
        return out;
    }
};

// Counts its refreshes.
class CountingStepper : public nuvelo::DoStepper
{
public:
    // The stepper is built on the user's pointer, so the user has to be declared before it and
    // thus outlives it.
    explicit CountingStepper(nuvelo::ModelUser* user) : DoStepper(user) {}
    // Neither this override nor afterStep calls the base class, so a refresh does nothing but
    // count.
    void doStep() override { ++steps; }
    void afterStep() override { ++passes; }
    int steps = 0;
    int passes = 0;
};

// A count of 2.9 makes 2 individuals, and bounds given the wrong way round (xmin=4, xmax=2) still
// mean the range 2 to 4.
TEST_F(RegionActions, ACountFillsTheRegionWithItsWholePart)
{
    EventLog log({"IndividualListChanged"});
    EXPECT_EQ(perform("action=populateregion*model=Lab*site=Pond*species=A*count=2.9"
                      "*xmin=4*xmax=2*ymin=6*ymax=8"),
              0);
    const Positions placed = positions("Pond", "A");
    ASSERT_EQ(placed.size(), 2u);
    for (const auto& p : placed) {
        EXPECT_GE(p.first, 2.0f);
        EXPECT_LE(p.first, 4.0f);
        EXPECT_GE(p.second, 6.0f);
        EXPECT_LE(p.second, 8.0f);
    }
    // One event covers the whole action, not one per individual. Event ids come back in lower case
    // whatever case the listener asked for.
    EXPECT_EQ(log.ids(), kelStringVector({"individuallistchanged"}));
    EXPECT_EQ(perform("action=populateregion*model=Lab*site=Pond*species=A*count=10"), 0);
    // Without exterminatefirst a second call adds to those present: 2 + 10 = 12.
    EXPECT_EQ(individuals("Pond", "A").size(), 12u);
}

TEST_F(RegionActions, WithoutACountAGridIsLaidOutAtTheSpacing)
{
    EXPECT_EQ(perform("action=populateregion*model=Lab*site=Marsh*species=B*spacing=5"
                      "*xmin=0*xmax=10*ymin=0*ymax=10"),
              0);
    EXPECT_EQ(positions("Marsh", "B"), (Positions{{0, 0}, {0, 5}, {5, 0}, {5, 5}}));
    // A grid without a step would never end: refused, nothing added.
    for (const char* spacing : {"0", "-2", ""}) {
        SCOPED_TRACE(spacing);
        // exterminatefirst is set here on purpose: the spacing has to be refused before the region
        // is emptied, or the 4 individuals would be gone.
        EXPECT_EQ(perform(kelString("action=populateregion*model=Lab*site=Marsh*species=B"
                                    "*exterminatefirst=true*spacing=") +
                          spacing),
                  1);
        EXPECT_EQ(individuals("Marsh", "B").size(), 4u);
    }
    // Exterminating first empties the region before the grid is laid.
    EXPECT_EQ(perform("action=populateregion*model=Lab*site=Marsh*species=B*spacing=10"
                      "*exterminatefirst=yes*xmin=0*xmax=20*ymin=0*ymax=20"),
              0);
    // The exact list also proves the emptying, since (0, 5), (5, 0) and (5, 5) from the first grid
    // are no longer there.
    EXPECT_EQ(positions("Marsh", "B"), (Positions{{0, 0}, {0, 10}, {10, 0}, {10, 10}}));
}

// A page's count and grid make at most 100,000 individuals, and only inside
// the site (Pond: 0..10 square): a region beyond it is cut to it first.
TEST_F(RegionActions, CountsAndGridsAreBoundedAndStayInsideTheSite)
{
    // Worked through for spacing=1 with y from 5: the region is cut to 0..10 by 5..10, which gives
    // 10 columns of 5 rows, 50 in all. A count below zero makes none and is still a success. A
    // region wholly outside the site, 20..30, keeps its count of 5, and they are placed inside the
    // site.
    const struct
    {
        const char* parameters;
        size_t made;
    } cases[] = {
        {"count=1e300", 100000u},
        {"count=3e9*xmin=-1e30*xmax=1e30*ymin=-inf*ymax=inf", 100000u},
        {"count=-1e300", 0u},
        {"spacing=1e-30", 100000u},
        {"spacing=1*xmin=-1e30*xmax=1e30*ymin=5*ymax=1e30", 50u},
        {"count=5*xmin=20*xmax=30*ymin=20*ymax=30", 5u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        EXPECT_EQ(perform(kelString("action=populateregion*model=Lab*site=Pond*species=A*exterminatefirst=true*") +
                          c.parameters),
                  0);
        const Positions placed = positions("Pond", "A");
        EXPECT_EQ(placed.size(), c.made);
        for (const auto& p : placed) {
            // Written as one positive condition so that a coordinate that is not a number fails as
            // well. ASSERT stops at the first stray one instead of reporting up to 100,000.
            ASSERT_TRUE(p.first >= 0.f && p.first <= 10.f && p.second >= 0.f && p.second <= 10.f)
                << p.first << ", " << p.second;
        }
        // exterminatefirst empties only the region its own action names, so the whole site is
        // cleared here and nothing from this case is counted in the next.
        perform("action=exterminateregion*model=Lab*site=Pond*species=A");
    }
}

// Species B is placed on the same site to show that only the named species is removed.
TEST_F(RegionActions, ExterminatingWithoutARegionEmptiesTheWholeSiteOfThatSpecies)
{
    ASSERT_EQ(perform("action=populateregion*model=Lab*site=Pond*species=A*count=5"), 0);
    ASSERT_EQ(perform("action=populateregion*model=Lab*site=Pond*species=B*count=3"), 0);
    // Where the five stand is not fixed, so this tiny corner may well hold none of them; the
    // action has to succeed either way.
    EXPECT_EQ(perform("action=exterminateregion*model=Lab*site=Pond*species=A*xmin=0*xmax=0.0001"
                      "*ymin=0*ymax=0.0001"),
              0);
    EXPECT_EQ(perform("action=exterminateregion*model=Lab*site=Pond*species=A"), 0);
    EXPECT_TRUE(individuals("Pond", "A").empty());
    EXPECT_EQ(individuals("Pond", "B").size(), 3u);
}

TEST_F(RegionActions, UnknownSitesAndSpeciesChangeNothing)
{
    const char* actions[] = {
        "action=populateregion*model=Lab*site=Pond*species=Z*count=3",
        "action=populateregion*model=Lab*site=Nope*species=A*count=3",
        "action=exterminateregion*model=Lab*site=Nope*species=A",
        "action=enableimmigrationrules*model=Lab*site=Pond*species=Z*enabled=t",
    };
    // Two individuals are placed first, so that a refused action that still removed or added some
    // would show in the count.
    ASSERT_EQ(perform("action=populateregion*model=Lab*site=Pond*species=A*count=2"), 0);
    for (const char* text : actions)
        EXPECT_EQ(perform(text), 1) << text;
    EXPECT_EQ(individuals("Pond", "A").size(), 2u);
    // With a known species the same action is carried out, which pins the refusal above on the
    // name Z.
    EXPECT_EQ(perform("action=enableimmigrationrules*model=Lab*site=Pond*species=A*enabled=f"), 0);
}

// A model event makes one afterStep pass on the steppers of the model's users by default;
// updateui=no leaves the count at 1.
TEST_F(RegionActions, AModelEventRefreshesUnlessToldNotTo)
{
    nuvelo::ModelUser user(lab());
    CountingStepper stepper(&user);
    EventLog log({"ModelEvent", "IndividualListChanged"});
    EXPECT_EQ(perform("action=modelevent*model=Lab*event=Flood"), 0);
    EXPECT_EQ(stepper.passes, 1);
    EXPECT_EQ(perform("action=modelevent*model=Lab*event=Flood*updateui=no"), 0);
    EXPECT_EQ(stepper.passes, 1);
    // The event acts on the model only: it is not broadcast under the name ModelEvent, and it
    // announces no changed individuals.
    EXPECT_TRUE(log.events.empty());
}

// The event carries the new place as text, in the form it was given: y=2 arrives as "2", and the
// names keep their case.
TEST_F(RegionActions, AMovedSpatialObjectIsAnnounced)
{
    EventLog log({"SpatialObjectMoved"});
    EXPECT_EQ(perform("action=movespatialobject*model=Lab*id=rock*x=1.5*y=2*site=Pond"), 0);
    ASSERT_EQ(log.events.size(), 1u);
    const kelEvent& event = log.events[0];
    EXPECT_EQ(event.getArgument("Id"), "rock");
    EXPECT_EQ(event.getArgument("X"), "1.5");
    EXPECT_EQ(event.getArgument("Y"), "2");
    EXPECT_EQ(event.getArgument("Site"), "Pond");
}

using StructureActions = ModelActionTest;

// Pond is the selected site of the freshly loaded model, so removing it has to be followed by a
// selection, here of Marsh.
TEST_F(StructureActions, RemovingTheSelectedSiteSelectsAnother)
{
    EventLog log({"SiteRemoved", "SiteSelected"});
    EXPECT_EQ(perform("action=removesite*model=Lab*sitename=Pond"), 0);
    EXPECT_FALSE(lab()->getModelSite("Pond"));
    // The order matters to listeners: the removal is announced before the new selection. ASSERT
    // guards the two index accesses below.
    ASSERT_EQ(log.ids(), kelStringVector({"siteremoved", "siteselected"}));
    EXPECT_EQ(log.events[0].getArgument("Site"), "Pond");
    EXPECT_EQ(log.events[1].getArgument("Site"), "Marsh");

    // Adding Bog does not select it, so its removal sends siteremoved alone.
    ASSERT_EQ(perform("action=addsite*model=Lab*newsitename=Bog*xmin=0*xmax=5*ymin=0*ymax=5"), 0);
    log.events.clear();
    EXPECT_EQ(perform("action=removesite*model=Lab*sitename=Bog"), 0);
    EXPECT_EQ(log.ids(), kelStringVector({"siteremoved"}));

    AlertCapture alerts;
    EXPECT_EQ(perform("action=removesite*model=Lab*sitename=Nope"), 1);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].second, "Error removing site Nope");
}

TEST_F(StructureActions, RenamingToANameInUseIsAnErrorEventForAllModels)
{
    EventLog log({"Error", "SiteNameChanged"});
    EXPECT_EQ(perform("action=changesitename*model=Lab*oldsitename=Pond*newsitename=Marsh"), 1);
    // A single event, the error, shows that the refused renaming was not announced as a change.
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].getEventId(), "error");
    // The message arrives in lower case, site names included, while the site arguments of the
    // change event below keep theirs.
    EXPECT_EQ(log.events[0].getArgument("message"), "error changing site name from pond to marsh");
    EXPECT_TRUE(lab()->getModelSite("Pond"));

    EXPECT_EQ(perform("action=changesitename*model=Lab*oldsitename=Pond*newsitename=Lake"), 0);
    // The log was not cleared, so the change is the second event, after the error.
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[1].getArgument("OldSite"), "Pond");
    EXPECT_EQ(log.events[1].getArgument("NewSite"), "Lake");
    EXPECT_TRUE(lab()->getModelSite("Lake"));
}

// Trait indexes count from 0: index 1 of species A takes Mass and leaves Size.
TEST_F(StructureActions, TraitsAreRemovedByNameOrIndex)
{
    EventLog log({"SpeciesTraitRemoved", "SiteTraitRemoved"});
    EXPECT_EQ(perform("action=removespeciestrait*model=Lab*speciesname=A*traitindex=1"), 0);
    Vantor::Species* a = lab()->getSpecies("A");
    EXPECT_TRUE(a->getTrait("Size"));
    EXPECT_FALSE(a->getTrait("Mass"));
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].getArgument("Species"), "A");
    // The event names the trait even though the action gave only its index, so listeners need not
    // know the old order.
    EXPECT_EQ(log.events[0].getArgument("Trait"), "Mass");

    // An index past the end and a name already removed are both refused, and neither may take the
    // remaining trait instead.
    EXPECT_EQ(perform("action=removespeciestrait*model=Lab*speciesname=A*traitindex=4"), 1);
    EXPECT_EQ(perform("action=removespeciestrait*model=Lab*speciesname=A*traitname=Mass"), 1);
    EXPECT_TRUE(a->getTrait("Size"));

    EXPECT_EQ(perform("action=removesitetrait*model=Lab*sitename=Pond*traitname=Depth"), 0);
    EXPECT_FALSE(lab()->getModelSite("Pond")->getTrait("Depth"));
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[1].getArgument("Trait"), "Depth");

    // An unknown trait type is refused before any trait of that name is made.
    EXPECT_EQ(perform("action=addspeciestrait*model=Lab*speciesname=A*traitname=New*traittype=q"), 1);
    EXPECT_FALSE(a->getTrait("New"));
}

// Follows the rule counts through adding, refusing and removing, first for the model, then for
// species A on two sites, then for a site rule.
TEST_F(StructureActions, RulesAreAddedAndRemovedAndUnknownRulesAlerted)
{
    AlertCapture alerts;
    const int before = lab()->getNumberOfSimModelRules();
    EXPECT_EQ(perform("action=addmodelrule*model=Lab*rulename=No Such Rule"), 1);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0],
              std::make_pair(kelString("Load error"), kelString("Error adding model rule No Such Rule")));
    EXPECT_EQ(perform("action=addmodelrule*model=Lab*rulename=Settle Random Site"), 0);
    EXPECT_EQ(lab()->getNumberOfSimModelRules(), before + 1);
    // Index 9 is out of range and removes nothing; index 0 then takes one rule, which brings the
    // count back to where it began.
    EXPECT_EQ(perform("action=removemodelrule*model=Lab*ruleindex=9"), 1);
    EXPECT_EQ(perform("action=removemodelrule*model=Lab*ruleindex=0"), 0);
    EXPECT_EQ(lab()->getNumberOfSimModelRules(), before);

    Vantor::Species* a = lab()->getSpecies("A");
    Vantor::ModelSite* pond = lab()->getModelSite("Pond");
    Vantor::ModelSite* marsh = lab()->getModelSite("Marsh");
    // Without a sitename the rule goes to the species on each site, so Pond and Marsh both get
    // one.
    EXPECT_EQ(perform("action=addpopulationrule*model=Lab*speciesname=A*rulename=Cull Population at Random"), 0);
    EXPECT_EQ(a->getSimPopRules(pond).size(), 1u);
    EXPECT_EQ(a->getSimPopRules(marsh).size(), 1u);
    // With a sitename only Pond gains a rule, and the same rule may stand there twice.
    EXPECT_EQ(perform("action=addpopulationrule*model=Lab*speciesname=A*sitename=Pond"
                      "*rulename=Cull Population at Random"),
              0);
    EXPECT_EQ(a->getSimPopRules(pond).size(), 2u);
    EXPECT_EQ(perform("action=removepopulationrule*model=Lab*speciesname=A*sitename=Pond*ruleindex=5"), 1);
    EXPECT_EQ(perform("action=removepopulationrule*model=Lab*speciesname=A*sitename=Pond*ruleindex=0"), 0);
    EXPECT_EQ(a->getSimPopRules(pond).size(), 1u);
    EXPECT_EQ(perform("action=addpopulationrule*model=Lab*speciesname=A*sitename=Pond"
                      "*rulename=Cull Population at Random"),
              0);
    // Without an index or a rule name all the species' rules on that site go, here the 2 on Pond,
    // while Marsh keeps its own.
    EXPECT_EQ(perform("action=removepopulationrule*model=Lab*speciesname=A*sitename=Pond"), 0);
    EXPECT_TRUE(a->getSimPopRules(pond).empty());
    EXPECT_EQ(a->getSimPopRules(marsh).size(), 1u);

    // Cleared so that the count of 2 below covers only the site rule.
    alerts.alerts.clear();
    EXPECT_EQ(perform("action=addsiterule*model=Lab*sitename=Pond*rulename=No Such Rule"), 1);
    // The site names the unknown kind itself; the action's alert follows.
    ASSERT_EQ(alerts.alerts.size(), 2u);
    EXPECT_EQ(alerts.alerts[0].second, "Site Rule 'No Such Rule' for site 'Pond' is not a known rule.");
    EXPECT_EQ(alerts.alerts[1], std::make_pair(kelString("Error"),
                                               kelString("Error adding site rule No Such Rule for site Pond")));
}

// A species that refuses its population rules on one site and takes them
// everywhere else: the real species never refuses one site alone, which is
// the case the action must report.
class RefusingSpecies : public Vantor::Species
{
public:
    explicit RefusingSpecies(Vantor::Species* real) : real_(real) {}
    kelString getName() override { return real_->getName(); }
    // The wrapper gives no XML of its own, so a model must not be saved through it.
    kelXMLElement* makeXMLRepresentation() override { return nullptr; }
    // Accepted rules are passed on and stored in the real species, which is where they have to be
    // looked up afterwards; the wrapper itself holds none.
    Vantor::ParameterOwnerImp* addSimPopRule(kelString rule, Vantor::VisibleModel* model,
                                             Vantor::ModelSite* site, int index,
                                             kelString nickname) override
    {
        // A null result is how a species reports that it did not take the rule.
        if (site->getName() == "Marsh")
            return nullptr;
        return real_->addSimPopRule(rule, model, site, index, nickname);
    }

private:
    // Borrowed from the model, which must keep the species alive as long as the wrapper.
    Vantor::Species* real_;
};

class OneRefusalModel : public Vantor::Model
{
public:
    // The first species found is wrapped once, and that wrapper answers each later lookup that
    // finds a species, whatever its name. The model therefore suits a test that looks up a single
    // species by name; Model::getSpecies gives the real one.
    Vantor::Species* getSpecies(kelString name) override
    {
        Vantor::Species* real = Model::getSpecies(name);
        if (!real)
            return nullptr;
        if (!wrapper_)
            wrapper_ = std::make_unique<RefusingSpecies>(real);
        return wrapper_.get();
    }

private:
    // Owned here, so the pointers handed out by getSpecies stay valid as long as the model does.
    std::unique_ptr<RefusingSpecies> wrapper_;
};

// The action names no site, so it tries Pond and Marsh. Pond takes the rule and Marsh refuses it:
// the result is 1 with one alert, and the rule on Pond is not taken back.
TEST_F(StructureActions, ARuleRefusedOnOneSiteStaysOnTheOthersAndIsAlerted)
{
    auto* refusing = new OneRefusalModel();
    kelStringVector errors;
    ASSERT_TRUE(refusing->loadModel(modelFixturePath("one_site.xml"), &errors));
    ASSERT_TRUE(refusing->addSpecies("Toad", -1));
    kelRect bounds(0, 10, 0, 10, true);
    // The name has to be Marsh, since that is the site RefusingSpecies turns down.
    ASSERT_TRUE(refusing->addSite("Marsh", bounds, true, -1));
    manager.addModel("Refusing", refusing, false);
    AlertCapture alerts;
    EXPECT_EQ(perform("action=addpopulationrule*model=Refusing*speciesname=Newt"
                      "*rulename=Cull Population at Random"),
              1);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].second,
              "Error adding population rule Cull Population at Random to species Newt");
    // The qualified call goes past the override to the real species, where the accepted rule is
    // stored.
    Vantor::Species* newt = refusing->Model::getSpecies("Newt");
    EXPECT_EQ(newt->getSimPopRules(refusing->getModelSite("Pond")).size(), 1u);
    EXPECT_TRUE(newt->getSimPopRules(refusing->getModelSite("Marsh")).empty());
}

// The environment refusals are user alerts: the user is told through the
// alert, and the event still reaches every model's listeners.
TEST_F(StructureActions, EnvironmentRefusalsAlertTheUserAndAnnounceTheUserAlert)
{
    struct Case {
        const char* action;
        const char* message;
    };
    const Case cases[] = {
        {"action=removeenvironment*model=Lab*environmentname=Nope", "Error removing environment Nope"},
        {"action=changeenvironmentname*model=Lab*oldenvironmentname=Nope*newenvironmentname=Elsewhere",
         "Error changing environment name from Nope to Elsewhere"},
    };
    for (const Case& c : cases) {
        // Log and capture are made anew for each case, so both counts start from nothing.
        EventLog log({"UserAlert"});
        AlertCapture alerts;
        EXPECT_EQ(perform(c.action), 1) << c.action;
        ASSERT_EQ(alerts.alerts.size(), 1u) << c.action;
        EXPECT_EQ(alerts.alerts[0].first, "Error");
        EXPECT_EQ(alerts.alerts[0].second, c.message);
        ASSERT_EQ(log.events.size(), 1u) << c.action;
        // The alert keeps the case of the names, while the event's message is the same text in
        // lower case.
        EXPECT_EQ(log.events[0].getArgument("message"), kelString(c.message).toLower());
    }
}

// Saves the model, performs actions that must each be refused, saves it again and compares the two
// files. A partial change that a return code of 1 would hide shows up as a difference.
TEST_F(StructureActions, NamesThatNameNothingLeaveTheSavedModelByteEqual)
{
    ASSERT_EQ(perform("action=savemodelxml*model=Lab*path=" + module + "/before.xml"), 0);
    // Some entries pair a real name with a missing one, such as the trait Nope on Pond.
    // changeimmigrationruleindex names a real species and site but gives no rule indexes, and is
    // refused as well.
    const char* actions[] = {
        "action=setsitetrait*model=Lab*site=Nope*trait=Level*traittype=quan*value=9",
        "action=removesite*model=Lab*sitename=Nope",
        "action=changesitename*model=Lab*oldsitename=Nope*newsitename=Other",
        "action=changesiteindex*model=Lab*sitename=Nope*newsiteindex=0",
        "action=removespecies*model=Lab*speciesname=Nope",
        "action=changespeciesname*model=Lab*oldspeciesname=Nope*newspeciesname=Other",
        "action=changespeciesindex*model=Lab*speciesname=Nope*newspeciesindex=0",
        "action=removeenvironment*model=Lab*environmentname=Nope",
        "action=changeenvironmentname*model=Lab*oldenvironmentname=Nope*newenvironmentname=X",
        "action=removesitetrait*model=Lab*sitename=Nope*traitindex=0",
        "action=removespeciestrait*model=Lab*speciesname=Nope*traitindex=0",
        "action=removemodeltrait*model=Lab*traitname=Nope",
        "action=changesitetraitindex*model=Lab*sitename=Pond*traitname=Nope*newtraitindex=0",
        "action=changespeciestraitindex*model=Lab*speciesname=Nope*oldtraitindex=1*newtraitindex=0",
        "action=addsiterule*model=Lab*sitename=Nope*rulename=Succession",
        "action=removesiterule*model=Lab*sitename=Pond*rulename=Nope",
        "action=changesiteruleindex*model=Lab*sitename=Nope*oldruleindex=0*newruleindex=0",
        "action=addpopulationrule*model=Lab*speciesname=Nope*rulename=Cull Population at Random",
        "action=removepopulationrule*model=Lab*speciesname=A*sitename=Nope",
        "action=changepopulationruleindex*model=Lab*speciesname=Nope*sitename=Pond",
        "action=removeimmigrationrule*model=Lab*speciesname=Nope*sitename=Pond",
        "action=changeimmigrationruleindex*model=Lab*speciesname=A*sitename=Pond",
        "action=removebehaviorrule*model=Lab*speciesname=Nope",
        "action=setsuccessionprobabilities*model=Lab*fromspecies=A*tospecies=Nope*toprobabilities=1",
    };
    AlertCapture alerts;
    for (const char* text : actions)
        EXPECT_EQ(perform(text), 1) << text;
    ASSERT_EQ(perform("action=savemodelxml*model=Lab*path=" + module + "/after.xml"), 0);
    const QByteArray before = fileBytes(module + "/before.xml");
    // fileBytes returns an empty array for a file it cannot open, so without this check two failed
    // reads would count as equal.
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(fileBytes(module + "/after.xml"), before);
}

} // namespace
