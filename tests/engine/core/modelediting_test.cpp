/*
 * Checks that edits to a Model are either refused without side effects or carried through to what
 * refers to the edited element: simulation sites, parameters, registered parameter owners and
 * trait holders. State is built inside the test bodies, bare or through the ThreeSites fixture, so
 * no test depends on another having run. The usual path is to build, make one edit, then read the
 * result back through the model's getters and through the objects that held a reference. Name
 * helpers flatten the element lists so that one comparison covers content and order, and small
 * subclasses force refusals or record callbacks. Where simulation data takes part, it is created
 * before the edit, so that the edit has to reach the running data as well.
 */
#include "engine/core/model.h"

#include "engine/core/fentree.h"

#include "engine/core/modelrule.h"
#include "engine/core/simulationdata.h"
#include "engine/core/vantorexception.h"
#include "engine/environment/environmentbase.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/parameterownerimp.h"
#include "engine/parameters/siteparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/population/quanttraitimp.h"
#include "engine/population/traitownerimp.h"
#include "tests/support/alert_capture.h"
#include "tests/engine/support/environment_doubles.h"
#include "tests/engine/support/population_doubles.h"
#include "tests/engine/support/model_doubles.h"
#include "toolkit/data/kelnode.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vantor;
using ModelDoubles::TestModelSiteImp;

// The names come in list order, so a single comparison with a literal vector checks membership and
// position together. Copying into std::string also lets gtest print a readable difference when it
// fails.
std::vector<std::string> siteNames(Model& model)
{
    std::vector<std::string> names;
    for (ModelSite* site : model.getAllModelSites())
        names.emplace_back(site->getName().constData());
    return names;
}

std::vector<std::string> speciesNames(Model& model)
{
    std::vector<std::string> names;
    for (Species* species : model.getAllSpecies())
        names.emplace_back(species->getName().constData());
    return names;
}

std::vector<std::string> environmentNames(Model& model)
{
    std::vector<std::string> names;
    for (Environment* environment : model.getAllEnvironments())
        names.emplace_back(environment->getName().constData());
    return names;
}

// Three test sites "A", "B", "C" (the first one selected), with simulation
// data made when asked.
QByteArray readAll(const kelString& path)
{
    QFile file(path.toQString());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Adding the sites in a fixed order gives tests known indexes: A is 0, B is 1, C is 2. No
// selection is made here; A is selected because it is the first site an empty model gets.
struct ThreeSites {
    explicit ThreeSites(bool withData = false)
    {
        for (const char* name : {"A", "B", "C"})
            model.addModelSite(new TestModelSiteImp(name, true));
        // The data is made after the sites, so tests can look up a simulation site for A, B and C
        // by name straight away.
        if (withData)
            model.createSimulationData(true);
    }
    // The cast is unchecked. It holds because the fixture adds only TestModelSiteImp objects; the
    // result must not be used for a name the model does not know.
    ModelSiteImp* site(const char* name)
    {
        return static_cast<ModelSiteImp*>(model.getModelSite(name));
    }
    Model model;
};

// A site that refuses the next environment offered to it, once.
class RefusingOnceSite : public TestModelSiteImp
{
public:
    using TestModelSiteImp::TestModelSiteImp;
    // The refusal returns before the base class is reached, so the base registers nothing for that
    // environment. Later offers take the normal path, which lets a test offer the same name again
    // and see success.
    bool addEnvironment(Environment* environment, float cellSize) override
    {
        if (refuse) {
            refuse = false;
            return false;
        }
        return TestModelSiteImp::addEnvironment(environment, cellSize);
    }
    // Starts true, so the first environment offered uses up the refusal. A test has to add the
    // site before any environment exists, or the refusal could be spent too early.
    bool refuse = true;
};

// A model rule made under a given rule name that counts its deletion.
class NamedRule : public ModelRule
{
public:
    NamedRule(const char* ruleName, const char* nickname, VisibleModel* model, int* deaths)
        : ModelRule(ruleName, nickname, model), mDeaths(deaths)
    {
    }
    ~NamedRule() override { ++*mDeaths; }

private:
    int* mDeaths;
};

// Returns the message of a VantorException thrown by the work, or a fixed text when it ends
// normally, so a missing exception shows up as a plain string mismatch. Other exception types are
// not caught here and fail the test by themselves.
kelString errorOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const VantorException& error) {
        return error.getMessage();
    }
    return "no exception";
}

// An owner holding another as its part, as a rule holds its timer or a
// behaviour tree its rules.
class OwnerWithPart : public ParameterOwnerImp
{
public:
    // The part is entered directly in the inherited child list and is not registered with the
    // model by itself. That leaves the model to find the part's ids by walking down from the
    // whole.
    OwnerWithPart(VisibleModel* model, ParameterOwnerImp* part) : ParameterOwnerImp("Whole", model)
    {
        mChildOwners.push_back(part);
    }
};

// Runs twice to show that an id belongs to whichever owner registered it first. Removing an owner
// must clear the ids of its parts at any depth, but not an id that leads to another owner's value.
TEST(ModelEditing, RemovingAnOwnerTakesTheIdsOfItsPartsButNotAnotherOwnersId)
{
    for (bool otherFirst : {false, true}) {
        SCOPED_TRACE(otherFirst ? "the other owner registered first" : "the whole first");
        Model model;
        // Parts are declared before the owners that hold them, so they are destroyed after them
        // and the child pointers stay valid throughout the test.
        ParameterOwnerImp part("Part", &model);
        ParameterOwnerImp deeper("Deeper", &model);
        OwnerWithPart middle(&model, &deeper);
        OwnerWithPart whole(&model, &part);
        // The part holds a further part of its own.
        OwnerWithPart inner(&model, &middle);
        ParameterOwnerImp other("Other", &model);
        FloatParameter* outer = whole.addFloatParameter("Size", false, 0, 0, 0);
        FloatParameter* rate = part.addFloatParameter("Rate", false, 0, 0, 0);
        FloatParameter* deep = deeper.addFloatParameter("Depth", false, 0, 0, 0);
        FloatParameter* shared = other.addFloatParameter("Rate", false, 0, 0, 0);
        ASSERT_TRUE(outer->initId("outer"));
        ASSERT_TRUE(rate->initId("rate"));
        ASSERT_TRUE(deep->initId("deep"));
        // The same id as the part's rate, on an owner unrelated to the whole. This is the clash
        // whose outcome depends on the order of registration.
        ASSERT_TRUE(shared->initId("rate"));
        if (otherFirst)
            model.registerParameterOwner(&other);
        model.registerParameterOwner(&whole);
        model.registerParameterOwner(&inner);
        if (!otherFirst)
            model.registerParameterOwner(&other);
        // First come, first served: with the other owner registered first the id leads to its
        // parameter, otherwise to the part's. The later registration does not take the id over.
        EXPECT_EQ(model.getValueForId("rate"), otherFirst ? shared : rate);
        EXPECT_EQ(model.getValueForId("deep"), deep);

        // Only the two outer owners are removed by name of object; the parts were never registered
        // directly, so their ids have to go along with the wholes.
        model.removeParameterOwner(&whole);
        model.removeParameterOwner(&inner);
        EXPECT_EQ(model.getValueForId("outer"), nullptr);
        EXPECT_EQ(model.getValueForId("deep"), nullptr);
        // The id stays with the other owner's value when it led there.
        EXPECT_EQ(model.getValueForId("rate"), otherFirst ? shared : nullptr);
        // Checks the owner list apart from the id table: the other owner stays listed even in the
        // run where the id "rate" now leads nowhere.
        EXPECT_EQ(model.getParameterOwners(), (std::vector<ParameterOwnerImp*>{&other}));
    }
}

} // namespace

// --- settings ----------------------------------------------------------------

TEST(ModelEditing, SettingsRefuseOnlyWhatNamesNothing)
{
    Model model;
    EXPECT_FALSE(model.setModelName(""));
    EXPECT_EQ(model.getModelName(), kelString("Fenwold Model"));
    EXPECT_TRUE(model.setModelName("Pond"));
    EXPECT_EQ(model.getModelName(), kelString("Pond"));

    // The value 4 is refused and the earlier edge type stays, so a caller may pass on a number
    // that was read from elsewhere and rely on the return value.
    EXPECT_FALSE(model.setEdgeType(EdgeType(4)));
    EXPECT_EQ(model.getEdgeType(), EDGE_REFLECTING);
    EXPECT_TRUE(model.setEdgeType(EDGE_STICKY));
    EXPECT_EQ(model.getEdgeType(), EDGE_STICKY);

    EXPECT_TRUE(model.setIntegratorType(kelTools::IntegratorType(2)));
    EXPECT_EQ(model.getIntegratorType(), kelTools::IntegratorType(2));
}

// Asking for a reset while the mode is reload moves the mode to all sites, but only at the moment
// the flag goes from false to true. A mode chosen while a reset is already due is left as it is.
TEST(ModelEditing, NeedsResetUnderReloadSwitchesToAllSites)
{
    Model model;
    model.setResetMode(RESET_RELOAD_SIM_DATA);
    EXPECT_TRUE(model.setModelNeedsReset(true));
    EXPECT_TRUE(model.getModelNeedsReset());
    EXPECT_EQ(model.getResetMode(), RESET_ALL_SITES);
    EXPECT_TRUE(model.setModelNeedsReset(true));
    EXPECT_EQ(model.getResetMode(), RESET_ALL_SITES);

    // Already due: asking again does not touch the reset mode.
    model.setResetMode(RESET_RELOAD_SIM_DATA);
    model.setModelNeedsReset(true);
    EXPECT_EQ(model.getResetMode(), RESET_RELOAD_SIM_DATA);
}

// --- sites -------------------------------------------------------------------

TEST(ModelEditing, UniqueNamesCompareExactly)
{
    // Generated names take the lowest free number, compared character by character. "site1" and
    // "Site1 " differ in case and in a trailing space, so "Site1" is still free; once addSite
    // takes it, the next is "Site2".
    Model model;
    model.addModelSite(new TestModelSiteImp("site1", true));
    model.addModelSite(new TestModelSiteImp("Site1 ", true));
    EXPECT_EQ(model.getUniqueSiteName(), kelString("Site1"));
    model.addSite(-1);
    EXPECT_EQ(model.getUniqueSiteName(), kelString("Site2"));
    model.addSpecies("Species1", -1);
    model.addSpecies("Species2", -1);
    EXPECT_EQ(model.getUniqueSpeciesName(), kelString("Species3"));
    // Only number 2 is taken, so the answer is "Environment1". A count of existing entries plus
    // one would have given the name that is already in use.
    model.addEnvironment("Environment2", VARIABLE_DISCRETE, LAYER_OBJECT, 1.0f, -1);
    EXPECT_EQ(model.getUniqueEnvName(), kelString("Environment1"));
}

// With only the selected site simulating, the simulate flag has to move with the selection. The
// first site is selected without being asked for, and a later one is not, even when it is inserted
// ahead of it.
TEST(ModelEditing, FirstSiteOfAnEmptyModelIsSelectedAndAloneSimulates)
{
    Model model;
    model.setSiteSimulationMode(SIMULATE_SELECTED_SITE);
    ModelSite* first = model.addSite(-1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getName(), kelString("Site1"));
    const kelRect bounds = first->getLandscapeBounds();
    EXPECT_FLOAT_EQ(bounds.min.x, 0.f);
    EXPECT_FLOAT_EQ(bounds.max.x, 10.f);
    EXPECT_FLOAT_EQ(bounds.min.y, 0.f);
    EXPECT_FLOAT_EQ(bounds.max.y, 10.f);
    EXPECT_EQ(model.getSelectedModelSite(), first);
    EXPECT_TRUE(first->getCanSimulate());

    // Index 0 puts the new site at the front, while -1 above appends. The position affects neither
    // the generated name nor the selection.
    ModelSite* second = model.addSite(0);
    EXPECT_EQ(second->getName(), kelString("Site2"));
    EXPECT_FALSE(second->getCanSimulate());
    EXPECT_EQ(siteNames(model), (std::vector<std::string>{"Site2", "Site1"}));

    EXPECT_TRUE(model.setSelectedSite("Site2"));
    EXPECT_TRUE(second->getCanSimulate());
    EXPECT_FALSE(first->getCanSimulate());
    // A lookup that fails on case must leave the selection where it was, which the next check
    // confirms.
    EXPECT_FALSE(model.setSelectedSite("site2"));
    EXPECT_EQ(model.getSelectedModelSite(), second);
}

TEST(ModelEditing, AddedSitesTakeNamesBoundsAndTheSimulationData)
{
    Model model;
    model.createSimulationData(true);
    // The arguments run min x, max x, min y, max y, so this is 40 wide and 20 high.
    kelRect bounds(0.f, 40.f, 0.f, 20.f, true);
    ModelSite* cooler = model.addSite("", bounds, true, -1);
    ASSERT_NE(cooler, nullptr);
    EXPECT_EQ(cooler->getName(), kelString("Site1"));
    EXPECT_TRUE(cooler->isCooler());
    ModelSite* plain = model.addSite("Pond", bounds, false, -1);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->isCooler());
    // The default cell size follows the side of 20, not the side of 40: 20 / 50 = 0.4.
    EXPECT_FLOAT_EQ(plain->getIndivGridCellSize(), 20.f / 50.f);
    // The simulation data already existed when the site was added, so the model has to give it a
    // matching simulation site at that moment.
    EXPECT_NE(model.getSimulationData()->getSimulationSite("Pond"), nullptr);

    // For a name in use this form returns the existing site and adds nothing, so a result other
    // than null does not prove that a site was made. The form with a bounds pointer, tested
    // further down, returns null instead.
    EXPECT_EQ(model.addSite("Pond", bounds, false, -1), plain);
    EXPECT_EQ(model.getNumberOfModelSites(), 2);

    // Bounds without area cannot make a site: nothing is added.
    kelRect flat(0.f, 0.f, 0.f, 5.f, true);
    EXPECT_EQ(errorOf([&] { model.addSite("Flat", flat, false, -1); }),
              kelString("Error creating model element"));
    EXPECT_EQ(model.getModelSite("Flat"), nullptr);
    EXPECT_EQ(model.getNumberOfModelSites(), 2);
}

// The last argument is the site's own simulate mark. It counts only in marked mode: under all
// sites a mark of false still gives a simulating site, while in marked mode the mark decides.
TEST(ModelEditing, LoaderFormHonoursTheSimulationMode)
{
    kelRect bounds(0.f, 10.f, 0.f, 10.f, true);
    struct Case {
        SiteSimulationMode mode;
        bool simulates;
        bool expected;
    };
    const Case cases[] = {{SIMULATE_ALL_SITES, false, true},
                          {SIMULATE_MARKED_SITES, true, true},
                          {SIMULATE_MARKED_SITES, false, false}};
    for (const Case& c : cases) {
        Model model;
        model.setSiteSimulationMode(c.mode);
        ModelSiteImp* site = model.addSite("S", false, &bounds, -1, true, 2.0f, c.simulates);
        ASSERT_NE(site, nullptr);
        EXPECT_EQ(site->getCanSimulate(), c.expected) << c.mode << c.simulates;
        EXPECT_FLOAT_EQ(site->getIndivGridCellSize(), 2.0f);
        // A repeated name gives null here, even with identical arguments.
        EXPECT_EQ(model.addSite("S", false, &bounds, -1, true, 2.0f, c.simulates), nullptr);
    }
}

// The target index is the place the site has after the move: {0, 2} takes A out and puts it last,
// giving B, C, A. With three sites index 3 is already outside, and moving a site onto its own
// place returns false because nothing changes.
TEST(ModelEditing, ReorderingTakesOnlyIndexesInsideTheList)
{
    struct Case {
        int from;
        int to;
        bool moved;
        std::vector<std::string> order;
    };
    const Case cases[] = {{0, 3, false, {"A", "B", "C"}},  {0, 2, true, {"B", "C", "A"}},
                          {2, 0, true, {"C", "A", "B"}},   {1, 1, false, {"A", "B", "C"}},
                          {-1, 0, false, {"A", "B", "C"}}, {0, -1, false, {"A", "B", "C"}}};
    for (const Case& c : cases) {
        ThreeSites m;
        EXPECT_EQ(m.model.changeSiteIndex(c.from, c.to), c.moved) << c.from << "->" << c.to;
        EXPECT_EQ(siteNames(m.model), c.order) << c.from << "->" << c.to;
    }
    ThreeSites m;
    EXPECT_TRUE(m.model.changeSiteIndex("C", 1));
    EXPECT_EQ(siteNames(m.model), (std::vector<std::string>{"A", "C", "B"}));
    // The form that takes a name compares case as well, so "c" does not find C.
    EXPECT_FALSE(m.model.changeSiteIndex("c", 0));
}

TEST(ModelEditing, RenamingNeedsAFreeNonEmptyNameAndAKnownOldOne)
{
    ThreeSites m(true);
    EXPECT_FALSE(m.model.changeSiteName("A", "B"));
    EXPECT_FALSE(m.model.changeSiteName("A", ""));
    EXPECT_FALSE(m.model.changeSiteName("a", "D"));
    EXPECT_EQ(siteNames(m.model), (std::vector<std::string>{"A", "B", "C"}));

    // Names that differ only in case count as different, so this is a real rename and not a clash
    // with itself.
    EXPECT_TRUE(m.model.changeSiteName("A", "a"));
    EXPECT_EQ(siteNames(m.model), (std::vector<std::string>{"a", "B", "C"}));
    SimulationData* data = m.model.getSimulationData();
    // The running data finds its sites by name, so a rename that stopped at the model would leave
    // the simulation site under the old one. Both the lookup and the stored name have to change.
    EXPECT_EQ(data->getSimulationSite("A"), nullptr);
    ASSERT_NE(data->getSimulationSite("a"), nullptr);
    EXPECT_EQ(data->getSimulationSite("a")->getName(), kelString("a"));
}

TEST(ModelEditing, RemovingTheSelectedSiteSelectsTheFirstRemainingOne)
{
    ThreeSites m(true);
    ParameterOwnerImp owner("Owner", &m.model);
    SiteParameter* where = owner.addSiteParameter("Where");
    // The parameter is given the address of a site pointer together with a type word, hence the
    // local variable.
    ModelSite* b = m.model.getModelSite("B");
    where->setValue(&b, "site");
    m.model.registerParameterOwner(&owner);

    EXPECT_TRUE(m.model.setSelectedSite("B"));
    // B holds no individuals, so it goes without being forced. It is also the selected site and
    // the one the parameter points to, so one call exercises the new selection, the cleared
    // parameter, the reset flag and the simulation site.
    EXPECT_TRUE(m.model.removeSite("B", false));
    EXPECT_EQ(siteNames(m.model), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(m.model.getSelectedModelSite(), m.model.getModelSite("A"));
    EXPECT_EQ(where->getSite(), nullptr);
    EXPECT_TRUE(m.model.getModelNeedsReset());
    EXPECT_EQ(m.model.getSimulationData()->getSimulationSite("B"), nullptr);

    // Forcing does not help with an unknown name: B is already gone, and "c" differs from C in
    // case.
    EXPECT_FALSE(m.model.removeSite("B", true));
    EXPECT_FALSE(m.model.removeSite("c", true));
    EXPECT_TRUE(m.model.removeSite("A", true));
    EXPECT_TRUE(m.model.removeSite("C", true));
    // With no site left there is nothing to fall back on, so the selection becomes null. Callers
    // have to expect that.
    EXPECT_EQ(m.model.getSelectedModelSite(), nullptr);
}

TEST(ModelEditing, AnOccupiedSiteGoesOnlyWhenForced)
{
    ThreeSites m(true);
    auto* fish = new EngineDoubles::TestSpecies("Fish");
    m.model.addSpecies(fish);
    SimulationSiteImp* run = m.model.getSimulationData()->getSimulationSite("C");
    // One living individual in the simulation site is enough to make C count as occupied.
    run->addIndividual(new EngineDoubles::TestIndividual(fish), kelPosition(1.f, 1.f));

    EXPECT_FALSE(m.model.removeSite("C", false));
    EXPECT_NE(m.model.getModelSite("C"), nullptr);
    // A refused removal must not leave a reset pending, since nothing was changed.
    EXPECT_FALSE(m.model.getModelNeedsReset());
    EXPECT_TRUE(m.model.removeSite("C", true));
    EXPECT_EQ(m.model.getModelSite("C"), nullptr);
}

TEST(ModelEditing, SimulatesFlagsFollowTheMode)
{
    ThreeSites m;
    // A is selected because it was added first, so it alone simulates in this mode.
    m.model.setSiteSimulationMode(SIMULATE_SELECTED_SITE);
    EXPECT_TRUE(m.site("A")->getCanSimulate());
    EXPECT_FALSE(m.site("B")->getCanSimulate());

    // Only marked sites follow their own switch.
    EXPECT_FALSE(m.model.setSiteCanSimulate("B", true));
    m.model.setSiteSimulationMode(SIMULATE_ALL_SITES);
    // Under all sites the switch is refused whatever value it is given, so B goes on simulating.
    EXPECT_FALSE(m.model.setSiteCanSimulate("B", false));
    for (const char* name : {"A", "B", "C"})
        EXPECT_TRUE(m.site(name)->getCanSimulate()) << name;

    m.model.setSiteSimulationMode(SIMULATE_MARKED_SITES);
    // Changing to marked mode keeps the flags the sites had. They were all on under the previous
    // mode, so B starts as marked and can now be switched off by itself.
    EXPECT_TRUE(m.site("B")->getCanSimulate());
    EXPECT_TRUE(m.model.setSiteCanSimulate("B", false));
    EXPECT_FALSE(m.site("B")->getCanSimulate());
    EXPECT_FALSE(m.model.setSiteCanSimulate("b", false));
}

// --- species -----------------------------------------------------------------

TEST(ModelEditing, SpeciesAreAddedRenamedAndReordered)
{
    ThreeSites m(true);
    Species* fish = m.model.addSpecies("Fish", -1);
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(m.model.addSpecies("Fish", -1), nullptr);
    // "Fish" does not use up a number, so the generated name is "Species1"; index 0 puts it in
    // front of Fish.
    Species* frog = m.model.addSpecies(m.model.getUniqueSpeciesName(), 0);
    ASSERT_NE(frog, nullptr);
    EXPECT_EQ(speciesNames(m.model), (std::vector<std::string>{"Species1", "Fish"}));
    // A species added while data exists must be known to every simulation site, even with no
    // individuals yet: the sites return a list for it and not null.
    for (SimulationSiteImp* site : m.model.getSimulationData()->getAllSimulationSites())
        EXPECT_NE(site->getIndividuals(fish), nullptr) << site->getName().constData();

    EXPECT_FALSE(m.model.changeSpeciesName("Fish", "Species1"));
    EXPECT_FALSE(m.model.changeSpeciesName("Fish", ""));
    EXPECT_FALSE(m.model.changeSpeciesName("fish", "Eel"));
    EXPECT_TRUE(m.model.changeSpeciesName("Fish", "Eel"));
    // The same object is found under the new name, so pointers to a species survive a rename.
    EXPECT_EQ(m.model.getSpecies("Eel"), fish);

    EXPECT_TRUE(m.model.changeSpeciesIndex("Eel", 0));
    EXPECT_EQ(speciesNames(m.model), (std::vector<std::string>{"Eel", "Species1"}));
    EXPECT_FALSE(m.model.changeSpeciesIndex(0, 2));
}

// The data files its variant records under the species name. A rename has to move the record with
// its count, here 4, or later variants of the species would lose their numbering.
TEST(ModelEditing, RenamedSpeciesKeepsItsVariantNumbering)
{
    ThreeSites m(true);
    m.model.addSpecies("Fish", -1);
    SimulationData* data = m.model.getSimulationData();
    ASSERT_TRUE(data->addSpeciesVariant("Fish", false, 4));
    ASSERT_TRUE(m.model.changeSpeciesName("Fish", "Eel"));
    EXPECT_EQ(data->getVariantRecord("Fish"), nullptr);
    ASSERT_NE(data->getVariantRecord("Eel"), nullptr);
    EXPECT_EQ(data->getVariantRecord("Eel")->count, 4);
}

TEST(ModelEditing, RemovedSpeciesLeavesNoTraceInParametersOrSites)
{
    ThreeSites m(true);
    auto* fish = new EngineDoubles::TestSpecies("Fish");
    m.model.addSpecies(fish);
    SimulationSiteImp* run = m.model.getSimulationData()->getSimulationSite("A");
    // One individual stays alive and one is killed, because a site keeps the dead in a separate
    // list. Both lists refer to the species and both have to be emptied when it goes.
    auto* living = new EngineDoubles::TestIndividual(fish);
    run->addIndividual(living, kelPosition(1.f, 1.f));
    auto* dying = new EngineDoubles::TestIndividual(fish);
    run->addIndividual(dying, kelPosition(2.f, 2.f));
    run->killIndividual(dying);

    ParameterOwnerImp owner("Owner", &m.model);
    SpeciesParameter* who = owner.addSpeciesParameter("Who");
    Species* asSpecies = fish;
    who->setValue(&asSpecies, "species");
    m.model.registerParameterOwner(&owner);

    EXPECT_FALSE(m.model.removeSpecies("fish"));
    EXPECT_TRUE(m.model.removeSpecies("Fish"));
    EXPECT_EQ(m.model.getNumberOfSpecies(), 0);
    EXPECT_EQ(who->getSpecies(), nullptr);
    EXPECT_TRUE(m.model.getModelNeedsReset());
    EXPECT_TRUE(run->getDeadIndividuals().empty());
    EXPECT_TRUE(run->isEmpty());
    // Storing the data afterwards must not reach the deleted species.
    kelStringVector errors;
    EXPECT_TRUE(m.model.storeSimulationData("after", &errors));
}

// --- environments ------------------------------------------------------------

TEST(ModelEditing, EnvironmentsAreMadeByVariableType)
{
    // The variable type decides whether an environment can be made: quantitative and discrete
    // succeed, position gives null. A name already in use also gives null, even when the type and
    // layer differ.
    ThreeSites m;
    Environment* water =
        m.model.addEnvironment("Water", VARIABLE_QUANTITATIVE, LAYER_GRID, 2.0f, -1);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->getEnvVariableType(), VARIABLE_QUANTITATIVE);
    EXPECT_EQ(water->getLayerType(), LAYER_GRID);
    EXPECT_FLOAT_EQ(water->getCellSize(), 2.0f);
    Environment* rock = m.model.addEnvironment("Rock", VARIABLE_DISCRETE, LAYER_OBJECT, 1.0f, 0);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->getEnvVariableType(), VARIABLE_DISCRETE);
    EXPECT_EQ(environmentNames(m.model), (std::vector<std::string>{"Rock", "Water"}));

    EXPECT_EQ(m.model.addEnvironment("Water", VARIABLE_DISCRETE, LAYER_GRID, 1.0f, -1), nullptr);
    EXPECT_EQ(m.model.addEnvironment("Heat", VARIABLE_POSITION, LAYER_GRID, 1.0f, -1), nullptr);
    EXPECT_EQ(m.model.getNumberOfEnvironments(), 2);
    // Every site registered the grid environment: a second offer is refused.
    for (const char* name : {"A", "B", "C"})
        EXPECT_FALSE(m.site(name)->addEnvironment(water, 2.0f)) << name;

    EXPECT_FALSE(m.model.changeEnvironmentName("Rock", "Water"));
    EXPECT_FALSE(m.model.changeEnvironmentName("Rock", ""));
    EXPECT_TRUE(m.model.changeEnvironmentName("Rock", "Stone"));
    EXPECT_EQ(m.model.getEnvironment("Stone"), rock);
    EXPECT_TRUE(m.model.changeEnvironmentIndex("Stone", 1));
    EXPECT_EQ(environmentNames(m.model), (std::vector<std::string>{"Water", "Stone"}));
    // The name is known, yet the call is expected to return false and leave both environments in
    // place.
    EXPECT_FALSE(m.model.removeEnvironment("Stone"));
    EXPECT_EQ(m.model.getNumberOfEnvironments(), 2);
}

TEST(ModelEditing, SiteAddedLaterTakesTheEnvironmentsToo)
{
    Model model;
    // The order matters here: the environment exists before the site. The site refuses a second
    // offer of it below, which shows that it was registered when the site joined the model.
    Environment* water = model.addEnvironment("Water", VARIABLE_QUANTITATIVE, LAYER_GRID, 1.0f, -1);
    ASSERT_NE(water, nullptr);
    model.addModelSite(new TestModelSiteImp("Late", true));
    auto* late = static_cast<ModelSiteImp*>(model.getModelSite("Late"));
    EXPECT_FALSE(late->addEnvironment(water, 1.0f));
}

// Adding an environment is all or nothing. The first site accepts and the second refuses, so the
// model has to undo the first registration, drop the environment and throw.
TEST(ModelEditing, RefusedEnvironmentIsLetGoByEverySite)
{
    Model model;
    model.addModelSite(new TestModelSiteImp("First", true));
    auto* second = new RefusingOnceSite("Second", true);
    model.addModelSite(second);
    EXPECT_EQ(errorOf([&] {
                  model.addEnvironment("Water", VARIABLE_QUANTITATIVE, LAYER_GRID, 1.0f, -1);
              }),
              kelString("Error creating model element"));
    EXPECT_EQ(model.getEnvironment("Water"), nullptr);

    // The first site let the refused one go: had it kept its registration,
    // it would refuse this offer of the same name.
    auto* again = new EngineDoubles::TestEnvironment("Water", VARIABLE_QUANTITATIVE, LAYER_GRID);
    // The second site has used up its one refusal, so this offer can fail only if something was
    // left over from the failed attempt.
    EXPECT_EQ(model.placeEnvironment(again, 1.0f, -1), again);
    EXPECT_EQ(model.getEnvironment("Water"), again);
}

TEST(ModelEditing, CoolerSiteDoesNotBlockNewEnvironments)
{
    Model model;
    kelRect bounds(0.f, 10.f, 0.f, 10.f, true);
    // The cooler is the model's only site, so if it could veto a grid environment, the next call
    // would have no other site to succeed with.
    ASSERT_NE(model.addSite("Cold", bounds, true, -1), nullptr);
    EXPECT_NE(model.addEnvironment("Water", VARIABLE_DISCRETE, LAYER_GRID, 1.0f, -1), nullptr);
}

// --- model rules -------------------------------------------------------------

TEST(ModelEditing, RemovedModelRulesLeaveTheRegistryAndAreDeleted)
{
    Model model;
    int deaths = 0;
    auto* alpha = new NamedRule("Alpha", "first", &model, &deaths);
    auto* beta = new NamedRule("Beta", "second", &model, &deaths);
    // Shares its rule name with alpha but not its nickname, so removal by name has two candidates
    // and has to pick by position.
    auto* alphaAgain = new NamedRule("Alpha", "third", &model, &deaths);
    model.addSimulationModelRule(alpha);
    model.addSimulationModelRule(beta);
    model.addSimulationModelRule(alphaAgain);

    EXPECT_TRUE(model.changeModelRuleIndex(0, 2));
    EXPECT_EQ(model.getAllSimulationModelRules(),
              (std::vector<ParameterOwnerImp*>{beta, alphaAgain, alpha}));
    // None of these matches: "first" is a nickname and not a rule name, and with three rules the
    // indexes 7 and -1 lie outside the list. The counter staying at 0 shows that nothing was
    // deleted.
    model.removeModelRule("first");
    model.removeModelRule(7);
    model.removeModelRule(-1);
    EXPECT_EQ(deaths, 0);

    // Removes only the first match in the current order. After the move above that is alphaAgain,
    // although alpha was added earlier, so alpha is the one that remains.
    model.removeModelRule("Alpha");
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(model.getAllSimulationModelRules(), (std::vector<ParameterOwnerImp*>{beta, alpha}));
    // Index 0 is now beta. Its removal brings the counter to 2 and leaves alpha alone, both in the
    // rule list and among the parameter owners.
    model.removeModelRule(0);
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(model.getParameterOwners(), (std::vector<ParameterOwnerImp*>{alpha}));

    auto* init = new NamedRule("Gamma", "init", &model, &deaths);
    model.addInitModelRule(init);
    // The initial rules form a list of their own. It holds one entry, so index 1 is out of range.
    EXPECT_FALSE(model.changeInitModelRuleIndex(0, 1));
    model.removeInitModelRule("Gamma");
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(model.getNumberOfInitModelRules(), 0);
}

// --- traits ------------------------------------------------------------------

TEST(ModelEditing, ValuesOfARemovedDefinitionGoFromEveryHolder)
{
    ThreeSites m(true);
    auto* fish = new EngineDoubles::TestSpecies("Fish");
    m.model.addSpecies(fish);
    EngineDoubles::TestTrait trait("Depth", TRAIT_INIT_NONE);
    EngineDoubles::TestTrait other("Width", TRAIT_INIT_NONE);
    SimulationData* data = m.model.getSimulationData();
    SimulationSiteImp* run = data->getSimulationSite("B");
    auto* living = new EngineDoubles::TestIndividual(fish);
    run->addIndividual(living, kelPosition(1.f, 1.f));
    auto* dead = new EngineDoubles::TestIndividual(fish);
    run->addIndividual(dead, kelPosition(2.f, 2.f));
    run->killIndividual(dead);
    // Trait values can sit on the data as a whole, on a site, on a living individual and on a dead
    // one. Each holder gets two traits, so the test also shows that only the values of the removed
    // one go.
    std::vector<TraitValueOwnerImp*> holders{data, run, living, dead};
    for (TraitValueOwnerImp* holder : holders) {
        holder->addTraitValue(&trait);
        holder->addTraitValue(&other);
    }

    m.model.removeTraitValues(&trait);
    for (TraitValueOwnerImp* holder : holders) {
        EXPECT_EQ(holder->getTraitValue(&trait), nullptr);
        EXPECT_NE(holder->getTraitValue(&other), nullptr);
    }
}

TEST(ModelEditing, SpeciesTellsTheModelBeforeItDeletesADefinition)
{
    Model model;
    auto* species = dynamic_cast<TraitOwnerImp*>(model.addSpecies("Fish", -1));
    ASSERT_NE(species, nullptr);
    // The cast picks the TraitValueHolders base of the model, which is the type the species keeps
    // its pointer as. A species gets this link on being added, without the caller setting it.
    EXPECT_EQ(species->getValueHolders(), static_cast<TraitValueHolders*>(&model));
}

TEST(ModelEditing, TraitOwnerTellsItsHoldersWhileTheDefinitionStillExists)
{
    struct Recorder : TraitValueHolders {
        // Reads the name from the trait itself, so the owner has to call this before it deletes
        // the definition; afterwards the pointer would dangle.
        void removeTraitValues(Trait* trait) override { names.push_back(trait->getName()); }
        kelStringVector names;
    } recorder;
    TraitOwnerImp owner;
    owner.setValueHolders(&recorder);
    TraitCreationInfo info;
    info.name = "Depth";
    info.kind = VARIABLE_QUANTITATIVE;
    info.initType = TRAIT_INIT_DEFAULT_VALUE;
    info.defaultValue = 1.0f;
    ASSERT_NE(owner.addTrait(&info, -1), nullptr);
    // The name differs in case, so no definition matches and the holders must not be told of a
    // removal.
    owner.removeTrait("depth");
    EXPECT_TRUE(recorder.names.empty());
    owner.removeTrait("Depth");
    EXPECT_EQ(recorder.names, (kelStringVector{"Depth"}));
}

// Fills in a valid quantitative trait that starts from a default value of 1. Tests change single
// fields of the result to reach a refusal.
TraitCreationInfo quantInfo(const char* name, VisibleModel* model)
{
    TraitCreationInfo info;
    info.name = name;
    info.kind = VARIABLE_QUANTITATIVE;
    info.initType = TRAIT_INIT_DEFAULT_VALUE;
    info.defaultValue = 1.0f;
    info.model = model;
    return info;
}

TEST(ModelEditing, ModelTraitsAreAddedOnlyBeforeTheRun)
{
    Model model;
    AlertCapture alerts;
    for (VariableType kind : {VARIABLE_POSITION, VARIABLE_INDIVIDUAL}) {
        TraitCreationInfo info = quantInfo("Spot", &model);
        info.kind = kind;
        EXPECT_EQ(model.addTrait(&info), nullptr) << kind;
    }
    TraitCreationInfo depth = quantInfo("Depth", &model);
    Trait* trait = model.addTrait(&depth);
    ASSERT_NE(trait, nullptr);
    EXPECT_EQ(model.getTrait("Depth"), trait);
    EXPECT_EQ(model.addTrait(&depth), nullptr);
    // Three requests have been refused by now, two for their kind and one for the repeated name,
    // yet only one alert is expected in all.
    EXPECT_EQ(alerts.alerts.size(), 1u);

    // Once simulation data exists the set of model traits is closed: a request that would have
    // been accepted before now gives null and the count stays at 1.
    model.createSimulationData(true);
    TraitCreationInfo late = quantInfo("Late", &model);
    EXPECT_EQ(model.addTrait(&late), nullptr);
    EXPECT_EQ(model.getTrait("Late"), nullptr);
    EXPECT_EQ(model.getNumberOfTraits(), 1);
}

TEST(ModelEditing, RemovedSpeciesWithdrawsItsTraitInitialisers)
{
    Model model;
    auto* species = dynamic_cast<SpeciesImp*>(model.addSpecies("Fish", -1));
    ASSERT_NE(species, nullptr);
    TraitCreationInfo info = quantInfo("Depth", &model);
    auto* trait = dynamic_cast<QuantTraitImp*>(species->addTrait(&info, -1));
    ASSERT_NE(trait, nullptr);
    // Puts the initialiser in the model's owner list as a separate entry. Removing the species has
    // to take that entry out too, or the list would keep a pointer to something belonging to a
    // removed species.
    trait->getInitializer()->registerWithModel();
    ASSERT_EQ(model.getParameterOwners().size(), 1u);
    EXPECT_TRUE(model.removeSpecies("Fish"));
    EXPECT_TRUE(model.getParameterOwners().empty());
}

TEST(ModelEditing, TraitCleanUpReachesEveryRegisteredOwner)
{
    ThreeSites m;
    struct Noting : ParameterOwnerImp {
        using ParameterOwnerImp::ParameterOwnerImp;
        // Notes the arguments and changes nothing, so the test can tell how often each owner was
        // called and with which site and trait.
        void cleanUpAfterRemovingSiteTrait(ModelSite* site, Trait* trait) override
        {
            seen.emplace_back(site, trait);
        }
        std::vector<std::pair<ModelSite*, Trait*>> seen;
    };
    Noting first("First", &m.model);
    Noting second("Second", &m.model);
    m.model.registerParameterOwner(&first);
    m.model.registerParameterOwner(&second);
    EngineDoubles::TestTrait trait("Depth", TRAIT_INIT_NONE);
    ModelSite* a = m.model.getModelSite("A");
    m.model.cleanUpAfterRemovingSiteTrait(a, &trait);
    for (Noting* owner : {&first, &second}) {
        // Exactly one call for each owner. This is an ASSERT because the lines below read element
        // 0.
        ASSERT_EQ(owner->seen.size(), 1u) << owner->getName().constData();
        EXPECT_EQ(owner->seen[0].first, a);
        EXPECT_EQ(owner->seen[0].second, &trait);
    }
}

// --- simulation data ---------------------------------------------------------

TEST(ModelEditing, StoredSnapshotsAreNamedOnceAndRestoreTheRun)
{
    ThreeSites m(true);
    m.model.doStep();
    m.model.doStep();
    kelStringVector errors;
    EXPECT_TRUE(m.model.storeSimulationData("two", &errors));
    EXPECT_TRUE(errors.empty());
    // A second snapshot under the same name is refused, not overwritten; the restore further down
    // still returns to step 2.
    EXPECT_FALSE(m.model.storeSimulationData("two", &errors));
    EXPECT_EQ(errors, (kelStringVector{"Error: Data name already exists for two"}));

    m.model.doStep();
    EXPECT_EQ(m.model.getSimulationData()->getGlobalTimestep(), 3u);
    // The messages are compared as a whole vector, so those of the previous call have to be
    // cleared first.
    errors.clear();
    // Snapshot names are case sensitive. The failed lookup must leave the run at step 3.
    EXPECT_FALSE(m.model.loadStoredSimulationData("Two", &errors));
    EXPECT_EQ(errors,
              (kelStringVector{"Error: No simulation data object found found with name Two"}));
    EXPECT_EQ(m.model.getSimulationData()->getGlobalTimestep(), 3u);

    errors.clear();
    EXPECT_TRUE(m.model.loadStoredSimulationData("two", &errors));
    EXPECT_EQ(m.model.getSimulationData()->getGlobalTimestep(), 2u);
    EXPECT_EQ(m.model.getCurrentSimulationDataFile(), kelString(""));
    // A snapshot can be restored more than once.
    m.model.doStep();
    EXPECT_TRUE(m.model.loadStoredSimulationData("two", &errors));
    EXPECT_EQ(m.model.getSimulationData()->getGlobalTimestep(), 2u);
}

TEST(ModelEditing, DataThatCannotBeReadBackAreNotStored)
{
    ThreeSites m;
    // Has to be set before the data is created, so that the data comes with a tree.
    m.model.setConstructingTree(true);
    m.model.createSimulationData(true);
    SimulationData* data = m.model.getSimulationData();
    ASSERT_NE(data->getTree(), nullptr);
    data->getTree()->setRootNode("A", 0);
    kelStringVector errors;
    ASSERT_TRUE(m.model.storeSimulationData("before", &errors));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const kelString path = kelString::fromQString(dir.filePath("run.sim"));
    ASSERT_TRUE(data->saveSimulationData(path));
    // Keeps the bytes of a good save, to compare with the file after a save that fails.
    const QByteArray saved = readAll(path);

    // One more child than a node's stored count holds.
    kelNode* first = data->getTreeRoot()->getChildren().front();
    // The loop includes its upper bound, so with a limit of 32767 it makes 32768 children, one too
    // many. Each node is attached through the parent given to its constructor.
    for (int i = 0; i <= FenTree::kMaxStoredChildren; ++i)
        new kelNode(first);
    EXPECT_FALSE(m.model.storeSimulationData("wide", &errors));
    EXPECT_EQ(errors, (kelStringVector{"Error storing simulation data: a tree node has 32768 "
                                       "children, more than 32767"}));
    EXPECT_FALSE(data->saveSimulationData(path));
    EXPECT_EQ(readAll(path), saved) << "the file saved before is kept";

    // What was stored before is still there.
    errors.clear();
    EXPECT_TRUE(m.model.loadStoredSimulationData("before", &errors));
    EXPECT_TRUE(errors.empty());
    // The data is fetched from the model again instead of through the earlier pointer, since a
    // restore may put another object in its place. No children under the first node means the tree
    // is back as it was before the loop.
    EXPECT_EQ(m.model.getSimulationData()->getTreeRoot()->getChildren().front()->getChildren().size(),
              0u);
}

// A file that does not load costs the user nothing: the run stays.
TEST(ModelEditing, FailedFileLoadKeepsTheRun)
{
    ThreeSites m(true);
    m.model.doStep();
    kelStringVector errors;
    EXPECT_FALSE(m.model.loadSimulationData("/nonexistent/run.sim", &errors));
    EXPECT_FALSE(errors.empty());
    ASSERT_NE(m.model.getSimulationData(), nullptr);
    // The step count of 1 and the three sites together show that the run itself was kept, and not
    // replaced by fresh data.
    EXPECT_EQ(m.model.getSimulationData()->getGlobalTimestep(), 1u);
    EXPECT_EQ(m.model.getSimulationData()->getAllSimulationSites().size(), 3u);
    EXPECT_EQ(m.model.getCurrentSimulationDataFile(), kelString(""));
}

// --- parameter owners --------------------------------------------------------

TEST(ModelEditing, OwnersSharingAnIdHaveTheirParametersLinked)
{
    Model model;
    ParameterOwnerImp first("First", &model);
    ParameterOwnerImp second("Second", &model);
    FloatParameter* a = first.addFloatParameter("Rate", false, 0, 0, 0);
    FloatParameter* b = second.addFloatParameter("Rate", false, 0, 0, 0);
    ASSERT_TRUE(a->initId("rate"));
    ASSERT_TRUE(b->initId("rate"));
    float value = 2.0f;
    // Set before either owner is registered, so the value 2 can reach b only through the linking
    // that registration does.
    a->setValue(&value, "float");

    model.registerParameterOwner(&first);
    EXPECT_EQ(model.getValueForId("rate"), a);
    // The id already leads to a, so b is linked to it and takes over its value: b reads 2. The
    // link works both ways, as the 5 written through b is then read from a.
    model.registerParameterOwner(&second);
    float read = 0.0f;
    b->getValue(&read, "float", 6);
    EXPECT_FLOAT_EQ(read, 2.0f);

    value = 5.0f;
    b->setValue(&value, "float");
    a->getValue(&read, "float", 6);
    EXPECT_FLOAT_EQ(read, 5.0f);

    // A second registration only refreshes.
    model.registerParameterOwner(&second);
    EXPECT_EQ(model.getParameterOwners().size(), 2u);

    model.removeParameterOwner(&first);
    // The id led to the removed owner's parameter, so it is cleared. It does not pass to b,
    // although b carries the same id and its owner is still registered.
    EXPECT_EQ(model.getValueForId("rate"), nullptr);
    EXPECT_EQ(model.getParameterOwners(), (std::vector<ParameterOwnerImp*>{&second}));
    // Removing an owner that is no longer listed does nothing, so a second removal does not
    // disturb the rest of the list.
    model.removeParameterOwner(&first);
    EXPECT_EQ(model.getParameterOwners().size(), 1u);
}
