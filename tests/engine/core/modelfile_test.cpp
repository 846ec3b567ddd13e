/*
 * Checks reading, writing and running a whole Model, from XML files and from short XML texts.
 * FileModel adds one population rule and one site rule named "Counting" to the loaders, so events
 * read from a file can be run and counted. The main tests load a fixture, save it, load the saved
 * tree into a second model and compare both content and text. Others feed in one faulty section at
 * a time and compare the exact messages with the result of the load. The rest cover simulation
 * data, linked parameters, function events, trait changes and the binding of species names.
 */
#include "engine/core/model.h"

#include "engine/core/modelevent.h"
#include "engine/core/modeleventmf.h"
#include "engine/core/modelrule.h"
#include "engine/core/modelsiteimp.h"
#include "engine/core/modeltimer.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/succession.h"
#include "engine/functions/modelfunction.h"
#include "engine/parameters/doublevectorparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/population/populationrule.h"
#include "engine/rules/site/siterule.h"
#include "tests/support/alert_capture.h"
#include "tests/engine/support/trait_infos.h"
#include "tests/support/test_paths.h"
#include "toolkit/io/kelbinaryfile.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>

namespace {

using namespace Vantor;

// Event rules of the two families the fixture uses, made by the rule name
// "Counting"; each counts its runs and writes the form its loader reads.
struct Runs {
    // Held by FileModel and reached by the rules through a pointer, so a test can read the counts
    // without finding the rule inside its event.
    int population = 0;
    int site = 0;
};

class CountingPopulationRuleModelfile : public PopulationRule
{
public:
    CountingPopulationRuleModelfile(Runs* runs, Species* species, VisibleModel* model)
        : PopulationRule("Counting", "Counting", model), mRuns(runs)
    {
        // The species comes from the loader's argument, which the model has already looked up. It
        // is what later lets getEventPopulationRules find the event for the fish.
        setSpecies(species);
    }
    void doRuleForSite(ModelSite*) override { ++mRuns->population; }
    kelXMLElement* makeXMLRepresentation() override
    {
        // The rule's name is written under RuleName, the same child that loadPopulationRule
        // compares with "Counting". If the two differed, a saved model could not be read back.
        auto* element = new kelXMLElement("PopulationRule");
        addBaseXMLElements(element, "RuleName");
        return element;
    }

private:
    Runs* mRuns;
};

class CountingSiteRuleModelfile : public SiteRule
{
public:
    CountingSiteRuleModelfile(Runs* runs, ModelSiteImp* site, VisibleModel* model)
        : SiteRule("Counting", "Counting", model, site), mRuns(runs)
    {
    }
    void doRule(uint32_t) override { ++mRuns->site; }
    kelXMLElement* makeXMLRepresentation() override
    {
        // Follows the same pattern as the population rule: loadSiteRule looks for this RuleName
        // child.
        auto* element = new kelXMLElement("SiteRule");
        addBaseXMLElements(element, "RuleName");
        return element;
    }

private:
    Runs* mRuns;
};

// A model whose population and site rule layers know the kind "Counting".
class FileModel : public Model
{
public:
    // As a member of the derived class this is destroyed before the Model base is torn down, so
    // the rules may touch it only while they run, not in a destructor.
    Runs runs;

    using Model::loadModel;
    using Model::setPtrParameterValues;

protected:
    PopulationRule* loadPopulationRule(kelXMLElement* element, Species* species,
                                       LoadContext& context) override
    {
        // Only "Counting" is made here. Other names go on to the base loader, so the usual rules
        // and messages keep working.
        if (element->getChildText("RuleName") == "Counting")
            return new CountingPopulationRuleModelfile(&runs, species, this);
        return Model::loadPopulationRule(element, species, context);
    }
    SiteRule* loadSiteRule(kelXMLElement* element, ModelSiteImp* site,
                           LoadContext& context) override
    {
        if (element->getChildText("RuleName") == "Counting")
            return new CountingSiteRuleModelfile(&runs, site, this);
        return Model::loadSiteRule(element, site, context);
    }
};

kelString fixture(const char* name)
{
    return kelTest::dataPath("/engine/") + name;
}

// Loads the XML text as a model file; the element tree is the document.
bool loadText(Model& model, const kelString& xml, kelStringVector& errors)
{
    // When no tree comes back the result is false and no message is added. The tree is freed on
    // return, so a model must not keep pointers into it after loadModel.
    std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(xml, false, false));
    return root && model.loadModel(root.get(), "", &errors);
}

int intParameter(ParameterOwnerImp* owner, const char* name)
{
    // -1 is the answer for a parameter that does not exist, so a wrong name shows up as a wrong
    // number in the comparison instead of a crash. The owner itself must not be null.
    int value = -1;
    kelValue* parameter = owner->getParameter(name);
    if (parameter)
        parameter->getValue(&value, "int", 0);
    return value;
}

// A null element gives an empty text, which lets a failed save show up as a difference in a
// comparison.
kelString text(kelXMLElement* element) { return element ? element->toXMLString() : kelString(); }

std::string joined(const kelStringVector& messages)
{
    // One message per line, used only to explain a failed check.
    std::string all;
    for (const kelString& message : messages)
        all += std::string(message.constData()) + "\n";
    return all;
}

// What the fixture holds, checked on a model read from it or from its save.
void expectFixtureContent(FileModel& model)
{
    // Every check here runs on the first model and again on the one read from its save. A setting
    // that is read but not written therefore fails in the second round.
    EXPECT_EQ(model.getModelName(), "Pond");
    EXPECT_EQ(model.getEdgeType(), EDGE_WRAPAROUND);
    EXPECT_EQ(model.getIntegratorType(), kelTools::RungeKuttaIntegrator);
    EXPECT_FLOAT_EQ(model.getMaxIntegratorTimestep(), 0.25f);
    EXPECT_EQ(model.getResetMode(), RESET_RELOAD_SIM_DATA);
    EXPECT_EQ(model.getSiteSimulationMode(), SIMULATE_MARKED_SITES);
    EXPECT_TRUE(model.getTransplantToEmptySitesOnly());
    ASSERT_NE(model.getTrait("Temperature"), nullptr);

    ASSERT_EQ(model.getNumberOfModelSites(), 2);
    ModelSite* north = model.getModelSite("North");
    ModelSite* south = model.getModelSite("South");
    ASSERT_NE(north, nullptr);
    ASSERT_NE(south, nullptr);
    EXPECT_EQ(north->getLandscapeBounds().max.x, 20.f);
    EXPECT_EQ(north->getLandscapeBounds().max.y, 10.f);
    EXPECT_FLOAT_EQ(north->getIndivGridCellSize(), 2.f);
    EXPECT_TRUE(north->getCanSimulate());
    EXPECT_FALSE(south->getCanSimulate());
    EXPECT_EQ(south->getLandscapeBounds().max.x, 50.f);
    ASSERT_NE(north->getTrait("Rain"), nullptr);
    // The selected site is South, which does not simulate. In the mode for marked sites the
    // selection has no say in which sites run.
    EXPECT_EQ(model.getSelectedModelSite(), south);

    ASSERT_EQ(model.getNumberOfSpecies(), 2);
    auto* fish = static_cast<SpeciesImp*>(model.getSpecies("Fish"));
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(fish->getMinOffspring(), 1);
    EXPECT_EQ(fish->getMaxOffspring(), 3);
    EXPECT_TRUE(fish->getRestrictTraitChanges());
    EXPECT_NE(fish->getTrait("Size"), nullptr);

    // The two events are "Cull", owned by the fish species, and "Storm", a site event of North.
    // Each is then counted under its owner.
    ASSERT_EQ(model.getAllEvents().size(), 2u);
    ASSERT_NE(model.getEvent("Cull"), nullptr);
    EXPECT_EQ(model.getEvent("Cull")->getNickname(), "Winter cull");
    EXPECT_EQ(model.getEventPopulationRules(fish).size(), 1u);
    EXPECT_EQ(model.getEventSiteRules(north).size(), 1u);

    ASSERT_EQ(model.getNumberOfSimModelRules(), 1);
    auto* settle = dynamic_cast<ModelRule*>(model.getAllSimulationModelRules().front());
    ASSERT_NE(settle, nullptr);
    EXPECT_EQ(settle->getRuleName(), "Settle Random Site");
    EXPECT_EQ(settle->getNickname(), "Settle");
    // The rule has a Timestep of its own, 3, besides the timer it was given. The timer decides: it
    // fires at 7 and not at 3.
    EXPECT_EQ(intParameter(settle, "Timestep"), 3);
    ASSERT_NE(settle->getTimer(), nullptr);
    EXPECT_EQ(settle->getTimer()->getRuleName(), "Periodic");
    EXPECT_EQ(intParameter(settle->getTimer(), "Timestep period"), 5);
    EXPECT_TRUE(settle->getTimer()->firesAt(7));
    EXPECT_FALSE(settle->getTimer()->firesAt(3));

    ASSERT_EQ(model.getNumberOfInitModelRules(), 1);
    ParameterOwnerImp* init = model.getAllInitModelRules().front();
    // The link group gave both members its value, and they stay linked.
    EXPECT_EQ(intParameter(settle, "Number of immigrants"), 4);
    EXPECT_EQ(intParameter(init, "Number of immigrants"), 4);
    // Changing one member of the link to 8 has to show at the other. Afterwards the value is set
    // back to 4, because the caller saves this model next and checks the reloaded one for 4.
    int eight = 8;
    settle->getParameter("Number of immigrants")->setValue(&eight, "int");
    EXPECT_EQ(intParameter(init, "Number of immigrants"), 8);
    int four = 4;
    settle->getParameter("Number of immigrants")->setValue(&four, "int");

    ASSERT_NE(model.getSuccession(), nullptr);
    EXPECT_EQ(model.getSuccession()->getMaxSettlers(), 5);
    EXPECT_EQ(model.getSuccession()->getMaxGridSquareDensity(), 2);
    EXPECT_EQ(model.getSuccessionProbabilityVector(fish).size(), 1u);

    // Fresh, initialised run-time data with the trait values of the model
    // and of the sites.
    ASSERT_NE(model.getSimulationData(), nullptr);
    // The run-time data exists right after loading and already carries the values of the file: 15
    // for the model's trait and 2 for North's.
    EXPECT_FLOAT_EQ(model.getSimulationData()->getQuantTraitValue("Temperature"), 15.f);
    ASSERT_NE(north->getSimulationSite(), nullptr);
    EXPECT_FLOAT_EQ(north->getSimulationSite()->getQuantTraitValue("Rain"), 2.f);
    // Link groups are collected while the file is read and joined at the end, so nothing may be
    // left pending in a loaded model.
    EXPECT_TRUE(model.getPendingLinks().empty());
}

// Figures of a number's text, leading zeros, sign, point and exponent aside.
int significantFigures(const kelString& text)
{
    // For "0.123456789" the first zero and the point are passed over and nine figures are counted.
    // "-10.50e3" gives four: the sign is skipped, both inner zeros count, and the exponent ends
    // the loop.
    int figures = 0;
    bool leading = true;
    for (char c : text) {
        if (c == 'e' || c == 'E')
            break;
        if (c < '0' || c > '9')
            continue;
        // Zeros are passed over only before the first other digit. "100" has three figures, while
        // "0.001" has one and "0" has none.
        if (c == '0' && leading)
            continue;
        leading = false;
        ++figures;
    }
    return figures;
}

// The number texts of a tree by their place: from the root, each element's tag
// with the text of its first "...Name" child when it has one, else with its
// index among the siblings of that tag ("FenwoldModel/Site[North]/CellSize#0").
void numbersByPlace(const kelXMLElement* element, const std::string& place,
                    std::map<std::string, kelString>& out)
{
    kelXMLElementVector children;
    element->getAllChildren(children);
    if (children.empty()) {
        bool number = false;
        element->getText(false).toDouble(&number);
        if (number)
            out[place] = element->getText(false);
        return;
    }
    std::map<std::string, int> seen;
    for (const kelXMLElement* child : children) {
        const std::string tag = child->getName().constData();
        // The index counts all siblings of the tag, named ones too, from 0: the first two CellSize
        // elements become CellSize#0 and CellSize#1.
        std::string key = tag + "#" + std::to_string(seen[tag]++);
        kelXMLElementVector grandchildren;
        child->getAllChildren(grandchildren);
        for (const kelXMLElement* grandchild : grandchildren) {
            // The first grandchild whose tag ends in "Name" replaces the index, which keeps a
            // place stable when the saved order differs. Two siblings with the same tag and the
            // same name share one place, and the later number then replaces the earlier.
            if (grandchild->getName().endsWith("Name")) {
                key = tag + "[" + grandchild->getText(false).constData() + "]";
                break;
            }
        }
        // The element's own tag is added by its parent. The root therefore adds nothing, and with
        // an empty start a site's place begins with "/Site[North]".
        numbersByPlace(child, place + "/" + key, out);
    }
}

std::vector<double> doubles(ParameterOwnerImp* owner, const char* name)
{
    // An absent parameter and one of another kind both give an empty list, which fails the
    // comparison in the test.
    auto* parameter = dynamic_cast<DoubleVectorParameter*>(owner->getParameter(name));
    return parameter ? parameter->getValues() : std::vector<double>();
}

// The least a model body needs. Without the name the load stops at once, so the cases below put
// this first to reach the section they are about.
const char* const kMinimal = "<ModelName>M</ModelName>";

kelString model(const kelString& body)
{
    return "<FenwoldModel>" + body + "</FenwoldModel>";
}

TEST(ModelFile, FixtureLoadsSavesAndReloadsToAnEqualModel)
{
    FileModel first;
    kelStringVector errors;
    // This overload takes a path; the reload below takes a tree that is already in memory. Both
    // have to end in the same model.
    ASSERT_TRUE(first.loadModel(fixture("two_sites_with_events_and_rules.xml"), &errors))
        << joined(errors);
    EXPECT_TRUE(errors.empty()) << joined(errors);
    EXPECT_TRUE(first.getLastXMLLoadOk());
    expectFixtureContent(first);

    // The save is a tree owned by the test. It has to stay alive until the last comparison of this
    // test.
    std::unique_ptr<kelXMLElement> saved(first.makeXMLRepresentation());
    FileModel second;
    kelStringVector secondErrors;
    ASSERT_TRUE(second.loadModel(saved.get(), "", &secondErrors));
    EXPECT_TRUE(secondErrors.empty()) << joined(secondErrors);
    expectFixtureContent(second);

    // Written again, the reloaded model gives the same file.
    std::unique_ptr<kelXMLElement> savedAgain(second.makeXMLRepresentation());
    // The second save is compared with the first as text and not with the fixture, whose layout
    // and order the writer need not repeat.
    EXPECT_EQ(text(saved.get()), text(savedAgain.get()));
}

TEST(ModelFile, NineFigureValuesSaveAndReloadEqual)
{
    const kelString path = fixture("nine_figure_values.xml");
    // The file is also read as a plain tree, without a model, to have its numbers exactly as the
    // author wrote them.
    std::unique_ptr<kelXMLElement> source(kelXMLElement::fromFile(path));
    ASSERT_NE(source, nullptr);
    FileModel first;
    kelStringVector errors;
    ASSERT_TRUE(first.loadModel(path, &errors)) << joined(errors);
    EXPECT_TRUE(errors.empty()) << joined(errors);

    std::unique_ptr<kelXMLElement> saved(first.makeXMLRepresentation());
    std::map<std::string, kelString> written;
    numbersByPlace(saved.get(), "", written);
    std::map<std::string, kelString> given;
    numbersByPlace(source.get(), "", given);

    // Every nine-figure number of the fixture is written where it was read
    // and reads back as the same float.
    int checked = 0;
    for (const auto& entry : given) {
        // Nine significant figures are enough to bring any float back unchanged, so these are the
        // numbers that show a loss when the writer uses fewer. Shorter ones would pass with a
        // coarser format too.
        if (significantFigures(entry.second) < 9)
            continue;
        ++checked;
        SCOPED_TRACE(entry.first);
        ASSERT_EQ(written.count(entry.first), 1u);
        // Both texts are turned into floats before they are compared. The written text may look
        // different as long as it gives the same float.
        EXPECT_EQ(float(written[entry.first].toDouble()), float(entry.second.toDouble()))
            << entry.second.constData() << " written as " << written[entry.first].constData();
    }
    // Makes sure the loop had something to check. The number must follow the fixture: a
    // nine-figure value added or taken away there changes it.
    EXPECT_EQ(checked, 22);

    FileModel second;
    kelStringVector secondErrors;
    ASSERT_TRUE(second.loadModel(saved.get(), "", &secondErrors)) << joined(secondErrors);
    // Exact comparison with float literals, not a near one: the value has passed through a save
    // and a load and may not have moved by a single step.
    EXPECT_EQ(second.getMaxIntegratorTimestep(), 0.123456789f);
    ASSERT_NE(second.getModelSite("North"), nullptr);
    EXPECT_EQ(second.getModelSite("North")->getIndivGridCellSize(), 2.34567891f);
    EXPECT_EQ(second.getModelSite("North")->getLandscapeBounds().max.y, 10.9876543f);
    // Numbers held as doubles keep a double's figures.
    ASSERT_EQ(second.getAllSimulationModelRules().size(), 2u);
    // 98.7654321012 has twelve figures, more than a float can hold. It comes back equal only if it
    // is kept and written as a double all the way.
    EXPECT_EQ(doubles(second.getAllSimulationModelRules()[1], "Split times"),
              (std::vector<double>{12.3456789, 98.7654321012}));

    std::unique_ptr<kelXMLElement> savedAgain(second.makeXMLRepresentation());
    EXPECT_EQ(text(saved.get()), text(savedAgain.get()));
}

TEST(ModelFile, EnvironmentsAreReadAndWrittenWithTheirSettings)
{
    // Without sites: the run-time layers of environments are not needed.
    const kelString xml = model(
        "<ModelName>E</ModelName>"
        "<Environment><EnvironmentName>Ground</EnvironmentName><VariableType>Discrete"
        "</VariableType><LayerType>GRID</LayerType><CellSize>5</CellSize></Environment>"
        "<Environment><EnvironmentName>Water</EnvironmentName><VariableType>quantitative"
        "</VariableType><LayerType>object</LayerType></Environment>"
        "<Environment><EnvironmentName>Ground</EnvironmentName><VariableType>discrete"
        "</VariableType><LayerType>grid</LayerType></Environment>");
    FileModel first;
    kelStringVector errors;
    // The third environment repeats the name "Ground". That makes the load fail with one message,
    // but the two before it are kept and usable.
    EXPECT_FALSE(loadText(first, xml, errors));
    EXPECT_EQ(errors, (kelStringVector{"Environment creation error for Ground"}));
    ASSERT_EQ(first.getNumberOfEnvironments(), 2);
    Environment* ground = first.getEnvironment("Ground");
    Environment* water = first.getEnvironment("Water");
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(ground->getEnvVariableType(), VARIABLE_DISCRETE);
    EXPECT_EQ(ground->getLayerType(), LAYER_GRID);
    // 5 is the cell size of the first Ground. The repeated one gives no size and has not replaced
    // it. Water gives none either and takes the default of 1.
    EXPECT_FLOAT_EQ(ground->getCellSize(), 5.f);
    EXPECT_EQ(water->getEnvVariableType(), VARIABLE_QUANTITATIVE);
    EXPECT_EQ(water->getLayerType(), LAYER_OBJECT);
    EXPECT_FLOAT_EQ(water->getCellSize(), 1.f);

    std::unique_ptr<kelXMLElement> saved(first.makeXMLRepresentation());
    FileModel second;
    kelStringVector none;
    // The save holds each environment once, so this load succeeds where the first one failed.
    ASSERT_TRUE(second.loadModel(saved.get(), "", &none)) << joined(none);
    std::unique_ptr<kelXMLElement> savedAgain(second.makeXMLRepresentation());
    EXPECT_EQ(text(saved.get()), text(savedAgain.get()));
    EXPECT_EQ(second.getEnvironment("Water")->getLayerType(), LAYER_OBJECT);
}

TEST(ModelFile, EventsRunByName)
{
    FileModel model;
    kelStringVector errors;
    ASSERT_TRUE(model.loadModel(fixture("two_sites_with_events_and_rules.xml"), &errors));

    // The event reaches the Counting rule of the fixture, whose run shows in the model's own
    // counter.
    EXPECT_TRUE(model.doEvent("Cull", "North", "", nullptr, false));
    EXPECT_EQ(model.runs.population, 1);
    // Names are exact.
    EXPECT_FALSE(model.doEvent("cull", "North", "", nullptr, false));
    EXPECT_FALSE(model.doEvent("Nothing", "North", "", nullptr, false));
    // A site event runs only on its own site; the population event needs one.
    EXPECT_FALSE(model.doEvent("Storm", "South", "", nullptr, false));
    EXPECT_TRUE(model.doEvent("Storm", "North", "", nullptr, false));
    // An unknown site name gives the event no site, so the population rule is not run and its
    // count stays at 1.
    EXPECT_FALSE(model.doEvent("Cull", "Nowhere", "", nullptr, false));
    EXPECT_EQ(model.runs.population, 1);
    EXPECT_EQ(model.runs.site, 1);
}

TEST(ModelFile, SectionProblemsGiveTheirMessages)
{
    // Each case is one model text with the messages it must give, in order and with no others, and
    // the result of the load.
    struct Case {
        const char* what;
        kelString xml;
        kelStringVector messages;
        bool result;
    };
    // A problem does not always fail the load. An improper site rect, an unknown ModelRule and
    // unknown keywords are only told, and the result stays true; an unknown InitModelRule is told
    // and gives false. The case with two function-based events expects two messages, so reading
    // goes on after the first faulty element.
    const Case cases[] = {
        {"no model name",
         model("<Site><SiteName>A</SiteName></Site><Species><SpeciesName>F</SpeciesName>"
               "</Species>"),
         {"No model name"}, false},
        {"site rect without a max point",
         model(kelString(kMinimal) +
               "<Site><SiteName>A</SiteName><SiteRect><MinPoint><X>1</X><Y>1</Y></MinPoint>"
               "</SiteRect></Site>"),
         {"Improper site rect for A"}, true},
        {"site without a name", model(kelString(kMinimal) + "<Site><Simulates>t</Simulates></Site>"),
         {"One of the sites was not given a name"}, false},
        {"unknown layer type",
         model(kelString(kMinimal) +
               "<Environment><EnvironmentName>G</EnvironmentName><VariableType>discrete"
               "</VariableType><LayerType>cloud</LayerType></Environment>"),
         {"Variable type not recognized for environment G"}, false},
        {"no variable type",
         model(kelString(kMinimal) +
               "<Environment><EnvironmentName>G</EnvironmentName><LayerType>grid</LayerType>"
               "</Environment>"),
         {"Variable type not specified for environment G"}, false},
        {"unknown initialisation rule",
         model(kelString(kMinimal) + "<InitModelRule><RuleName>Nope</RuleName></InitModelRule>"),
         {"Initialization model rule name not recognized: Nope"},
         false},
        {"unknown model rule leaves the result alone",
         model(kelString(kMinimal) + "<ModelRule><RuleName>tree builder</RuleName></ModelRule>"),
         {"ModelRule 'tree builder' is not a known rule."}, true},
        {"unknown keywords",
         model(kelString(kMinimal) +
               "<EdgeType>bouncy</EdgeType><IntegratorType>RungeKutta</IntegratorType>"
               "<ResetMode>none</ResetMode><SiteSimulationType>some</SiteSimulationType>"),
         {"Edge type not recognized", "Integrator type not recognized", "Reset mode not recognized",
          "Site simulation type not recognized"},
         true},
        {"population event of an unknown species",
         model(kelString(kMinimal) +
               "<EventPopulationRule><SpeciesName>Ghost</SpeciesName><EventName>E</EventName>"
               "</EventPopulationRule>"),
         {"No species given (or incorrect) for event behavior"}, false},
        {"site event without a name",
         model(kelString(kMinimal) + "<Site><SiteName>A</SiteName></Site>"
                                     "<EventSiteRule><SiteName>A</SiteName></EventSiteRule>"),
         {"No event name given for event site rule"}, false},
        {"function-based event without a known rule",
         model(kelString(kMinimal) +
               "<EventBehaviorRuleMF><EventName>E</EventName><Type>Stand Still</Type>"
               "</EventBehaviorRuleMF><EventEnvironmentRuleMF></EventEnvironmentRuleMF>"),
         {"Rule name for behavior event not known.",
          "No event name (or duplicate name) given for environment event."},
         false},
        {"simulation data file that is not there",
         model(kelString(kMinimal) + "<SimulationDataFile>missing.dat</SimulationDataFile>"),
         {"Simulation data file read error"}, false},
        {"succession without a density",
         model(kelString(kMinimal) + "<Succession><MaxSettlers>3</MaxSettlers></Succession>"),
         {"Succession creation error"}, false},
        {"simulation data outside the module folder",
         model(kelString(kMinimal) + "<SimulationDataFile>../../../etc/passwd</SimulationDataFile>"),
         {"Simulation data file outside the module folder: ../../../etc/passwd",
          "Simulation data file read error"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileModel m;
        // Simulation data files are looked for in the folder above the experiment folder, here
        // /tmp/lab. "missing.dat" is therefore sought there and not found, while a path that
        // climbs out of that folder is refused by name before the read error follows.
        m.setExpDir("/tmp/lab/experiment");
        kelStringVector errors;
        EXPECT_EQ(loadText(m, c.xml, errors), c.result);
        // The model remembers the result of its last load, and it has to agree with what the call
        // returned.
        EXPECT_EQ(m.getLastXMLLoadOk(), c.result);
        EXPECT_EQ(errors, c.messages);
    }
}

TEST(ModelFile, MissingModelNameReadsNothingAfterIt)
{
    FileModel m;
    kelStringVector errors;
    EXPECT_FALSE(loadText(m, model("<Site><SiteName>A</SiteName></Site>"), errors));
    // The site in the text is not read, and no run-time data is made: the load ends before both.
    EXPECT_EQ(m.getNumberOfModelSites(), 0);
    EXPECT_EQ(m.getSimulationData(), nullptr);
}

TEST(ModelFile, SitesTakeTheirDefaultsAndTheSimulationMode)
{
    FileModel m;
    kelStringVector errors;
    // The selected-site mode overrules the Simulates flags. A and B both ask to simulate, but only
    // B, the selected one, ends up doing so. SelectedSite comes after the sites in the text, so
    // the flags can only be settled once it has been read.
    ASSERT_TRUE(loadText(m,
                         model(kelString(kMinimal) +
                               "<SiteSimulationType>SelectedSite</SiteSimulationType>"
                               "<Site><SiteName>A</SiteName><Simulates>true</Simulates></Site>"
                               "<Site><SiteName>B</SiteName><Simulates>true</Simulates></Site>"
                               "<Site><SiteName>C</SiteName><Cooler>true</Cooler></Site>"
                               "<SelectedSite>B</SelectedSite>"),
                         errors));
    EXPECT_TRUE(errors.empty());
    // Without a SiteRect a site reaches from 0,0 to 50,50, and without a cell size its grid cells
    // are 1 wide.
    const kelRect bounds = m.getModelSite("A")->getLandscapeBounds();
    EXPECT_EQ(bounds.min.x, 0.f);
    EXPECT_EQ(bounds.min.y, 0.f);
    EXPECT_EQ(bounds.max.x, 50.f);
    EXPECT_EQ(bounds.max.y, 50.f);
    EXPECT_FLOAT_EQ(m.getModelSite("A")->getIndivGridCellSize(), 1.f);
    EXPECT_FALSE(m.getModelSite("A")->getCanSimulate());
    EXPECT_TRUE(m.getModelSite("B")->getCanSimulate());
    EXPECT_TRUE(m.getModelSite("C")->isCooler());
}

TEST(ModelFile, RootMayHoldTheModelAndKeywordsIgnoreCase)
{
    FileModel m;
    kelStringVector errors;
    // Here the model element is a child of the root instead of the root itself, and the keywords
    // are written in capitals and in small letters.
    std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(
        "<Lab><FenwoldModel><ModelName>Inner</ModelName><EdgeType>STICKY</EdgeType>"
        "<IntegratorType>cashkarp</IntegratorType></FenwoldModel></Lab>",
        false, false));
    ASSERT_TRUE(m.loadModel(root.get(), "", &errors));
    EXPECT_EQ(m.getModelName(), "Inner");
    EXPECT_EQ(m.getEdgeType(), EDGE_STICKY);
    EXPECT_EQ(m.getIntegratorType(), kelTools::CashKarpIntegrator);
    EXPECT_NE(m.getSimulationData(), nullptr);

    kelStringVector none;
    FileModel empty;
    // A file that does not exist gives false and one message, and the test fixes its wording.
    EXPECT_FALSE(empty.loadModel(fixture("no_such_model.xml"), &none));
    EXPECT_EQ(none, (kelStringVector{"Could not find or open model xml file: it does not exist"}));
}

TEST(ModelFile, SimulationDataFileInsideTheModuleIsReadAndKeptOnSave)
{
    // The folder and all files in it are removed when this object is destroyed, so it has to
    // outlive both models' use of the files.
    QTemporaryDir lab;
    ASSERT_TRUE(lab.isValid());
    const kelString labDir = kelString(lab.path().toUtf8().constData());
    ASSERT_TRUE(QDir(lab.path()).mkpath("experiment"));

    // A model's own run-time data, stored to a file of the module.
    FileModel source;
    kelStringVector errors;
    ASSERT_TRUE(loadText(source, model(kelString(kMinimal) + "<Site><SiteName>A</SiteName></Site>"),
                         errors));
    // 42 is set by hand so that the second model can have it only from the file, not from freshly
    // made data.
    source.getSimulationData()->setGlobalTimestep(42);
    kelBinaryFile file;
    ASSERT_TRUE(file.openForWriting(labDir + "/start.dat"));
    ASSERT_TRUE(source.getSimulationData()->storeSimData(&file));
    // The file is closed before the second model opens it, so that all that was written is really
    // there.
    ASSERT_TRUE(file.close());

    FileModel m;
    // The experiment folder lies inside the lab folder, and "start.dat" is found beside it, one
    // level up.
    m.setExpDir(labDir + "/experiment");
    ASSERT_TRUE(loadText(m,
                         model(kelString(kMinimal) + "<Site><SiteName>A</SiteName></Site>"
                                                     "<SimulationDataFile>start.dat"
                                                     "</SimulationDataFile>"),
                         errors));
    EXPECT_TRUE(errors.empty()) << joined(errors);
    EXPECT_EQ(m.getSimulationData()->getGlobalTimestep(), 42u);
    // In memory the model holds the full path. The save turns it back into the name relative to
    // the lab folder, so a module can be moved without breaking its models.
    EXPECT_EQ(m.getCurrentSimulationDataFile(), labDir + "/start.dat");
    std::unique_ptr<kelXMLElement> saved(m.makeXMLRepresentation());
    EXPECT_EQ(saved->getChildText("SimulationDataFile"), "start.dat");
}

TEST(ModelFile, DuplicateValueIdIsToldAndTheNewerValueKept)
{
    FileModel m;
    // The test deletes both values at the end, while the model still exists. The id table
    // therefore only refers to them and must not delete them itself.
    kelValue* first = kelValue::createValue("int");
    kelValue* second = kelValue::createValue("int");
    // Catches the alerts raised while it lives, which lets the test check their title and text.
    AlertCapture alerts;
    // An empty id and a null value are both refused, and neither counts as the first use of an id:
    // the next call with "x" raises no alert.
    EXPECT_FALSE(m.addValueForId("", first));
    EXPECT_FALSE(m.addValueForId("x", nullptr));
    EXPECT_TRUE(m.addValueForId("x", first));
    EXPECT_TRUE(alerts.alerts.empty());
    // A duplicate id is told but not refused. The call answers true and the newer value takes the
    // place of the older.
    EXPECT_TRUE(m.addValueForId("x", second));
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts.front().first, "MODEL ERROR");
    EXPECT_EQ(alerts.alerts.front().second, "Duplicate value ID x");
    EXPECT_EQ(m.getValueForId("x"), second);
    delete first;
    delete second;
}

TEST(ModelFile, InitModelRulesInsertAtTheirIndex)
{
    FileModel m;
    // The list grows from a to a, b and then to c, a, b: index 1 is the end of a list of one, and
    // index 0 puts c in front.
    ParameterOwnerImp* a = m.addInitModelRule("Settle Random Site", -1, "a");
    ParameterOwnerImp* b = m.addInitModelRule("Settle Random Site", 1, "b");
    ParameterOwnerImp* c = m.addInitModelRule("Settle Random Site", 0, "c");
    // An unknown rule name gives null and adds nothing, so the list below holds just the three
    // others.
    EXPECT_EQ(m.addInitModelRule("Nope", 0, "n"), nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(m.getAllInitModelRules(), (std::vector<ParameterOwnerImp*>{c, a, b}));
    // Index 5 lies beyond the end of an empty list. The rule is added all the same.
    ASSERT_NE(m.addModelRule("Settle Random Site", 5, "s"), nullptr);
    EXPECT_EQ(m.getNumberOfSimModelRules(), 1);
}

TEST(ModelFile, RemovedSiteTraitTakesItsValueAlong)
{
    FileModel m;
    kelStringVector errors;
    ASSERT_TRUE(m.loadModel(fixture("two_sites_with_events_and_rules.xml"), &errors));
    auto* north = static_cast<ModelSiteImp*>(m.getModelSite("North"));
    Trait* rain = north->getTrait("Rain");
    // The run-time site holds its own value for each trait of the model site. The test first makes
    // sure that the value for Rain exists, and then that removing the trait from the model site
    // takes it out here as well.
    SimulationSiteImp* run = north->getSimulationSiteImp();
    ASSERT_NE(run->getTraitValue(rain), nullptr);
    const size_t held = run->getNumberOfValues();
    north->removeTrait("Rain");
    EXPECT_EQ(north->getTrait("Rain"), nullptr);
    // The definition is gone, so its value is counted, not looked up.
    EXPECT_EQ(run->getNumberOfValues(), held - 1);
    m.removeTrait("Temperature");
    EXPECT_EQ(m.getAllTraits().size(), 0u);
}

} // namespace

namespace {

// A function-based rule that counts its evaluations and remembers the last
// focal individual it was given.
class CountingFunction : public ModelFunction
{
public:
    CountingFunction() : ModelFunction("counting", nullptr)
    {
        // The input is bound to the address of focal, so the model can set the individual there
        // before evaluate is called.
        addInput("focal individual", "individual", &focal, true);
    }
    bool evaluate() override
    {
        // One count for each evaluation. It tells whether the model ran the function once, once
        // per individual or not at all.
        ++evaluations;
        return true;
    }
    int evaluations = 0;
    kelValue* focal = nullptr;
};

TEST(ModelFile, FunctionEventsRunUnlessAnOldStyleEventHasTheName)
{
    FileModel m;
    kelStringVector errors;
    ASSERT_TRUE(m.loadModel(fixture("two_sites_with_events_and_rules.xml"), &errors));
    auto* counting = new CountingFunction();
    EXPECT_TRUE(m.addEventMF(new ModelEventMF("Flood", counting)));
    // A function event of a name already in use is refused and the first one stays, unlike an
    // old-style event, where the newer replaces the older.
    EXPECT_FALSE(m.addEventMF(new ModelEventMF("Flood", new CountingFunction())));
    // With false as the last argument the event runs one time, without an individual. With true it
    // runs for the individuals of the named species, and since the site has none there is no
    // evaluation, yet the call succeeds.
    EXPECT_TRUE(m.doEvent("Flood", "North", "Fish", nullptr, false));
    EXPECT_EQ(counting->evaluations, 1);
    // For all the individuals of a species with none in the site: nothing.
    EXPECT_TRUE(m.doEvent("Flood", "North", "Fish", nullptr, true));
    EXPECT_EQ(counting->evaluations, 1);
    // No site, no individuals to run for.
    EXPECT_FALSE(m.doEvent("Flood", "Nowhere", "Fish", nullptr, true));

    // The fixture already has an old-style event named "Cull". Adding a function event of that
    // name succeeds, but doEvent takes the old one: the population count goes up and this function
    // is not evaluated.
    auto* shadow = new CountingFunction();
    ASSERT_TRUE(m.addEventMF(new ModelEventMF("Cull", shadow)));
    EXPECT_TRUE(m.doEvent("Cull", "North", "", nullptr, false));
    EXPECT_EQ(shadow->evaluations, 0);
    EXPECT_EQ(m.runs.population, 1);
}

TEST(ModelFile, IndividualTraitSettersChangeOnlyRealChanges)
{
    FileModel m;
    SpeciesImp fish("Fish");
    TraitCreationInfo size = quantitativeTraitInfo("Size", 1.f);
    Trait* sizeTrait = fish.addTrait(&size, -1);
    TraitCreationInfo colour = TraitInfos::discrete("Colour", {"red", "blue"});
    Trait* colourTrait = fish.addTrait(&colour, -1);
    ASSERT_NE(sizeTrait, nullptr);
    ASSERT_NE(colourTrait, nullptr);
    IndividualImp individual(&fish);
    individual.addTraitValue(sizeTrait);
    individual.addTraitValue(colourTrait);
    // Known starting values, so that each setter call below is clearly either a change or none.
    individual.setQuantTraitValue(sizeTrait, 1.f);
    individual.setDiscreteTraitValue(colourTrait, "red");

    // Floats just above 1 lie about 1.2e-7 apart. 5e-8 is less than half of that, so the sum
    // rounds back to 1 and the setter sees no change.
    EXPECT_FALSE(m.setIndivQuantTraitValue(nullptr, &individual, "Size", 1.f + 5e-8f));
    EXPECT_TRUE(m.setIndivQuantTraitValue(nullptr, &individual, "Size", 2.5f));
    EXPECT_FLOAT_EQ(individual.getQuantTraitValue("Size"), 2.5f);
    // The first call offers the value already held, the second a word the trait does not have.
    // Both are answered with false and leave the colour as it was.
    EXPECT_FALSE(m.setIndivDiscreteTraitValue(nullptr, &individual, "Colour", "red"));
    EXPECT_FALSE(m.setIndivDiscreteTraitValue(nullptr, &individual, "Colour", "green"));
    EXPECT_TRUE(m.setIndivDiscreteTraitValue(nullptr, &individual, "Colour", "blue"));

    // A species that restricts changes lets each trait change once.
    fish.setRestrictTraitChanges(true);
    // The change to 2.5 was made before the restriction and does not count against it. This is the
    // one change allowed, so the next call, to 4, is refused and 3 stays.
    EXPECT_TRUE(m.setIndivQuantTraitValue(nullptr, &individual, "Size", 3.f));
    EXPECT_FALSE(m.setIndivQuantTraitValue(nullptr, &individual, "Size", 4.f));
    EXPECT_FLOAT_EQ(individual.getQuantTraitValue("Size"), 3.f);
}

// Brings its own link records while the file is read, as a component that
// reads its parameters with links after the model does.
class LinkingModel : public FileModel
{
public:
    // Starts at 0 and is in no link of the file, so a later 4 can only have come from the group it
    // joins.
    std::unique_ptr<kelValue> shared{new IntParameter("Shared", 0)};
    std::unique_ptr<kelValue> wrongType{kelValue::createValue("string")};

protected:
    PopulationRule* loadPopulationRule(kelXMLElement* element, Species* species,
                                       LoadContext& context) override
    {
        // The hook is reached while the events are being read, so the records below arrive in the
        // middle of a load, when the model's own link groups are still pending.
        kelStringVector& errors = context.errors;
        // "Arrivals" is a group the fixture also has, "Nobody" one it does not have. A record for
        // an unknown group is passed over without a message.
        std::vector<TempLinkedParamValue> records{TempLinkedParamValue("Arrivals", nullptr),
                                                  TempLinkedParamValue("Nobody", nullptr)};
        records[0].addParameter(shared.get(), errors);
        records[1].addParameter(wrongType.get(), errors);
        addTempParameterLinks(records, &errors);
        // Offers a string value to the group whose members are ints. This gives the single message
        // the test expects, and the int added before it keeps its link.
        std::vector<TempLinkedParamValue> mismatched{TempLinkedParamValue("Arrivals", nullptr)};
        mismatched[0].addParameter(wrongType.get(), errors);
        addTempParameterLinks(mismatched, &errors);
        return FileModel::loadPopulationRule(element, species, context);
    }
};

TEST(ModelFile, LinksBroughtDuringTheLoadJoinTheirPendingGroup)
{
    LinkingModel m;
    kelStringVector errors;
    m.loadModel(fixture("two_sites_with_events_and_rules.xml"), &errors);
    EXPECT_EQ(errors, (kelStringVector{"Model load error: Link parameter type mismatch"}));
    int value = 0;
    ASSERT_TRUE(m.shared->getValue(&value, "int", 0));
    // The shared parameter has taken the value of its group, although it was brought in after the
    // group had been opened.
    EXPECT_EQ(value, 4);
    auto* settle = m.getAllSimulationModelRules().front();
    // Joining has to be a lasting link, not a single copy: a change at the fixture's rule after
    // the load arrives here too.
    int eleven = 11;
    settle->getParameter("Number of immigrants")->setValue(&eleven, "int");
    ASSERT_TRUE(m.shared->getValue(&value, "int", 0));
    EXPECT_EQ(value, 11);
}

TEST(ModelFile, SuccessionSkipsUnknownSpeciesWithAMessage)
{
    FileModel m;
    kelStringVector errors;
    // Fish names two partners, Eel and itself, and only the second is a species of the model.
    // Ghost appears both as a density species and with a probability entry of its own, yet it is
    // told one time.
    ASSERT_TRUE(loadText(
        m,
        model(kelString(kMinimal) +
              "<Species><SpeciesName>Fish</SpeciesName></Species>"
              "<Succession><MaxGridSquareDensity>1</MaxGridSquareDensity>"
              "<DensitySpeciesName>Ghost</DensitySpeciesName>"
              "<SpeciesSuccessionProbability><Species>Ghost</Species>"
              "</SpeciesSuccessionProbability>"
              "<SpeciesSuccessionProbability><Species>Fish</Species>"
              "<SuccessionProbability><Species>Eel</Species><Probability>1</Probability>"
              "</SuccessionProbability><SuccessionProbability><Species>Fish</Species>"
              "<Probability>2</Probability></SuccessionProbability>"
              "</SpeciesSuccessionProbability></Succession>"),
        errors));
    EXPECT_EQ(errors, (kelStringVector{"Succession species not recognized: Ghost",
                                       "Succession species not recognized: Eel"}));
    // Unknown names cost only their own entries: the succession is still made, without density
    // species and with the one probability from Fish to Fish.
    ASSERT_NE(m.getSuccession(), nullptr);
    EXPECT_TRUE(m.getSuccession()->getDensitySpecies().empty());
    EXPECT_EQ(m.getSuccessionProbabilityVector(m.getSpecies("Fish")).size(), 1u);
    // Without a succession, and even for a null species, the answer is an empty list.
    EXPECT_TRUE(FileModel().getSuccessionProbabilityVector(nullptr).empty());
}

} // namespace

namespace {

TEST(ModelFile, ValuesFromXMLComeFromTheModelValueFactoryOrTheToolkit)
{
    FileModel m;
    struct Case {
        const char* xml;
        const char* type; // "" for no value
    };
    // An unknown type, an empty ModelValue and an empty element each give no value. "sum" under
    // ModelFunction gives none either, while a kelValue element is made by the toolkit.
    const Case cases[] = {
        {"<V><ModelValue><Type>int</Type></ModelValue></V>", "int"},
        {"<V><ModelValue><Type>no such kind</Type></ModelValue></V>", ""},
        {"<V><ModelValue/></V>", ""},
        {"<V><ModelFunction><Type>sum</Type></ModelFunction></V>", ""},
        {"<V><kelValue><Type>float</Type></kelValue></V>", "float"},
        {"<V/>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(c.xml, false, false));
        // The caller owns the created value, so it is held in a unique_ptr for each round of the
        // loop.
        std::unique_ptr<kelValue> value(m.createValueFromXML(element.get()));
        if (*c.type) {
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->getTypeName(), c.type);
        } else {
            EXPECT_EQ(value, nullptr);
        }
    }
}

} // namespace

namespace {

TEST(ModelFile, TraitValuesOfTheModelAndItsSitesAreStoredAndRestored)
{
    FileModel m;
    kelStringVector errors;
    ASSERT_TRUE(m.loadModel(fixture("two_sites_with_events_and_rules.xml"), &errors));
    auto* north = static_cast<ModelSiteImp*>(m.getModelSite("North"));
    // Both numbers differ from those in the file, 15 and 2, so they can be recognised after the
    // restore.
    ASSERT_TRUE(m.getSimulationData()->setQuantTraitValue("Temperature", 21.f));
    ASSERT_TRUE(north->getSimulationSiteImp()->setQuantTraitValue("Rain", 7.f));
    ASSERT_TRUE(m.storeSimulationData("warm", &errors)) << joined(errors);

    // Set to 3 and then made afresh: the 15 that follows shows that new data takes the model's
    // starting value and neither the 3 nor the stored 21.
    ASSERT_TRUE(m.getSimulationData()->setQuantTraitValue("Temperature", 3.f));
    m.createSimulationData(true);
    EXPECT_FLOAT_EQ(m.getSimulationData()->getQuantTraitValue("Temperature"), 15.f);
    ASSERT_TRUE(m.loadStoredSimulationData("warm", &errors)) << joined(errors);
    EXPECT_FLOAT_EQ(m.getSimulationData()->getQuantTraitValue("Temperature"), 21.f);
    // The run-time site is asked for again instead of being kept from before, because the data was
    // made anew and loaded in between.
    EXPECT_FLOAT_EQ(north->getSimulationSiteImp()->getQuantTraitValue("Rain"), 7.f);
}

} // namespace

// A model rule naming its species by text: a species of the file is bound
// once the file is read; a name that names nothing is told once, however often
// the names are bound again.
TEST(ModelFile, RuleSpeciesNamesAreBoundAfterReadingAndToldOnce)
{
    // The rules stand before the species in this text, so the name "Fish" cannot be found yet when
    // its rule is read. It can be bound only after the whole file has been read.
    const kelString xml = "<FenwoldModel><ModelName>Binding</ModelName>"
                          "<ModelRule><RuleName>Settle Random Site</RuleName>"
                          "<Parameter><ParameterName>Species</ParameterName>"
                          "<ParameterValue>Fish</ParameterValue></Parameter></ModelRule>"
                          "<ModelRule><RuleName>Settle Random Site</RuleName><Nickname>Lost</Nickname>"
                          "<Parameter><ParameterName>Species</ParameterName>"
                          "<ParameterValue>Yeti</ParameterValue></Parameter></ModelRule>"
                          "<Species><SpeciesName>Fish</SpeciesName></Species>"
                          "</FenwoldModel>";
    FileModel model;
    kelStringVector errors;
    loadText(model, xml, errors);
    const std::string told = joined(errors);
    // The message names the text that was not found. "Fish" may not appear in the messages at all,
    // not even as a name that was unknown for a while.
    EXPECT_NE(told.find("Cannot locate species for parameter value: Yeti"), std::string::npos) << told;
    EXPECT_EQ(told.find("Fish"), std::string::npos) << told;

    ASSERT_EQ(model.getNumberOfSimModelRules(), 2);
    auto* bound = dynamic_cast<SpeciesParameter*>(
        model.getAllSimulationModelRules()[0]->getParameter("Species"));
    ASSERT_NE(bound, nullptr);
    // The parameter now holds the model's own species object, no longer just its name.
    EXPECT_EQ(bound->getSpecies(), model.getSpecies("Fish"));

    kelStringVector again;
    // Binds all names a second time, with a fresh list. "Yeti" is still unknown, but it has been
    // told already, so the list stays empty.
    model.setPtrParameterValues(&again);
    EXPECT_TRUE(again.empty()) << joined(again);
}

namespace {

// An author's figure that is no number ("1OO" immigrants) is named once, with
// the parameter, the element and the text, and the rule keeps its default; a
// good figure is read in silence.
TEST(ModelFile, AFigureThatIsNoNumberIsNamedAndTheDefaultKept)
{
    struct Case {
        const char* text;
        int immigrants;
    };
    // None of the faulty texts may be read up to its first odd character: "1OO", with two letters
    // O, gives 0 and not 1, and so does "1x20". A decimal comma and an empty text are no numbers
    // either.
    for (const Case& c : {Case{"100", 100}, Case{"1OO", 0}, Case{"1x20", 0}, Case{"0,12", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.text);
        const kelString xml = "<FenwoldModel><ModelName>Figures</ModelName>"
                              "<ModelRule><RuleName>Settle Random Site</RuleName>"
                              "<Parameter><ParameterName>Number of immigrants</ParameterName>"
                              "<ParameterValue>" +
                              kelString(c.text) +
                              "</ParameterValue></Parameter></ModelRule>"
                              "</FenwoldModel>";
        FileModel model;
        kelStringVector errors;
        loadText(model, xml, errors);
        ASSERT_EQ(model.getNumberOfSimModelRules(), 1);
        auto* immigrants = dynamic_cast<IntParameter*>(
            model.getAllSimulationModelRules()[0]->getParameter("Number of immigrants"));
        ASSERT_NE(immigrants, nullptr);
        EXPECT_EQ(immigrants->getInt(), c.immigrants);
        // A figure other than 0 marks the one good case, which has to be read without a message.
        if (c.immigrants) {
            EXPECT_TRUE(errors.empty()) << joined(errors);
            continue;
        }
        ASSERT_EQ(errors.size(), 1u) << joined(errors);
        const std::string word = errors.front().toStdString();
        // Position 0 means that the message begins with these words. What follows them is left
        // open here.
        EXPECT_EQ(word.find("The parameter 'Number of immigrants' holds the text '" + std::string(c.text) +
                            "' in its ParameterValue, which is not a number: 0 is used."),
                  0u)
            << word;
    }
}

} // namespace
