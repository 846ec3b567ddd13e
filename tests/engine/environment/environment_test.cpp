// Environments read from and written to the model file, their rules bound
// to sites, the rule factory and the grid, file and clearing rules.
#include "engine/core/model.h"
#include "engine/core/modelsiteimp.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/environment/clearobjectsenvrule.h"
#include "engine/environment/discreteenvironmentimp.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/quantenvironmentimp.h"
#include "engine/environment/spatialobject.h"
#include "toolkit/base/alert.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Vantor;

namespace {

// Collects alerts for as long as it lives and then puts the former handler back. The handler holds
// a pointer to this object, so an instance must not be copied or moved. Nested instances undo
// themselves in reverse order.
struct Alerts {
    Alerts()
    {
        previous = kelTools::setAlertHandler(
            [this](const kelString& title, const kelString& message) {
                // Title and message are joined as "title: message", the form the tests compare
                // against, such as "MODEL ERROR: ...". Without a title the message stands alone.
                said.push_back(title.isEmpty() ? message : title + ": " + message);
            });
    }
    ~Alerts() { kelTools::setAlertHandler(previous); }
    kelStringVector said;
    kelTools::AlertHandler previous;
};

// The numbers in the tests follow from this site: 100 x 50 with cells of 1 gives 5000 cells,
// unless an environment sets its own cell size.
const char* const kSite =
    "<Site><SiteName>North</SiteName><SiteRect><MinPoint><X>0</X><Y>0</Y></MinPoint>"
    "<MaxPoint><X>100</X><Y>50</Y></MaxPoint></SiteRect><CellSize>1</CellSize>"
    "<Simulates>true</Simulates></Site>";

kelString modelText(const kelString& environments)
{
    return kelString("<FenwoldModel><ModelName>Env</ModelName>") + kSite + environments +
           "</FenwoldModel>";
}

// The tag decides whether the rule is an initialization or a simulation rule. The sites argument
// is raw XML, so a test can pass no site, several, or an unknown one. Nothing is escaped, so
// values must not contain markup characters.
kelString rule(const char* tag, const char* name, const kelString& parameters,
               const kelString& sites)
{
    return kelString("<") + tag + "><RuleName>" + name + "</RuleName>" + parameters + sites +
           "</" + tag + ">";
}

kelString parameter(const char* name, const kelString& value)
{
    return kelString("<Parameter><ParameterName>") + name + "</ParameterName><ParameterValue>" +
           value + "</ParameterValue></Parameter>";
}

// False when the text does not parse or the model does not load; the messages are added to errors.
// The parsed tree is destroyed on return, so the model may not keep pointers into it.
bool load(Model& model, const kelString& xml, kelStringVector& errors)
{
    std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(xml, false, false));
    return root && model.loadModel(root.get(), "", &errors);
}

kelString text(kelXMLElement* element)
{
    return element->toXMLString();
}

// Chosen to be awkward: Water is listed twice, the default state is not the first one, and the
// cell size of 2 differs from the site's 1. It also has one rule of each kind, so that saving has
// both to write.
const kelString kGround =
    "<Environment><EnvironmentName>Ground</EnvironmentName><VariableType>discrete"
    "</VariableType><LayerType>grid</LayerType><CellSize>2</CellSize>"
    "<State>Water</State><State>Land</State><State>Water</State>"
    "<DefaultState>Land</DefaultState>" +
    rule("InitializationRule", "Place Rectangle Discrete Patch",
         parameter("Patch value", "Water") + parameter("Min X", "0") + parameter("Max X", "4") +
             parameter("Min Y", "0") + parameter("Max Y", "4") +
             parameter("Set values in initial grid?", "true"),
         "<SiteName>North</SiteName>") +
    rule("SimulationRule", "Reset to Discrete Default Value", parameter("Timestep", "5"),
         "<SiteName>North</SiteName>") +
    "</Environment>"
    "<Environment><EnvironmentName>Heat</EnvironmentName><VariableType>quantitative"
    "</VariableType><LayerType>grid</LayerType><DefaultValue>2.5</DefaultValue></Environment>"
    "<Environment><EnvironmentName>Walls</EnvironmentName><VariableType>discrete"
    "</VariableType><LayerType>object</LayerType><DefaultState>Wall</DefaultState>"
    "</Environment>";

// Loads, saves, loads the saved tree into a second model and saves again. The first half checks
// what was read, the second that nothing changes on the way round.
TEST(Environments, StatesDefaultCellSizeAndSiteRulesSaveAndReloadEqual)
{
    Model first;
    kelStringVector errors;
    ASSERT_TRUE(load(first, modelText(kGround), errors)) << kelString::joinWithComma(errors).data();
    auto* ground = dynamic_cast<DiscreteEnvironmentImp*>(first.getEnvironment("Ground"));
    ASSERT_NE(ground, nullptr);
    // The default state moves to the front and the repeated Water is dropped, so index 0 is the
    // default.
    EXPECT_EQ(ground->getStates(), (kelStringVector{"Land", "Water"}));
    EXPECT_EQ(ground->getStateIndex("Land"), 0);
    // State names are matched with their case, and -1 stands for an unknown state.
    EXPECT_EQ(ground->getStateIndex("water"), -1);
    EXPECT_FLOAT_EQ(ground->getCellSize(), 2.0f);
    ModelSite* north = first.getModelSite("North");
    ASSERT_EQ(ground->getAllInitializationRules().size(), 1u);
    EXPECT_EQ(ground->getSitesForRule(ground->getAllInitializationRules()[0]),
              (std::vector<ModelSite*>{north}));
    auto* quant = dynamic_cast<QuantEnvironmentImp*>(first.getEnvironment("Heat"));
    ASSERT_NE(quant, nullptr);
    EXPECT_FLOAT_EQ(quant->getDefaultValue(), 2.5f);

    // The sites have their layers, filled with the defaults.
    SimulationSiteImp* site = static_cast<ModelSiteImp*>(north)->getSimulationSiteImp();
    ASSERT_NE(site, nullptr);
    DiscreteGridEnvLayer* layer = site->getDiscreteGridLayer(ground);
    ASSERT_NE(layer, nullptr);
    // The environment's own cell size counts: 100 / 2 = 50 columns and 50 / 2 = 25 rows.
    EXPECT_EQ(layer->getGridColCount(), 50);
    EXPECT_EQ(layer->getGridRowCount(), 25);
    EXPECT_NE(site->getObjectLayer(first.getEnvironment("Walls")), nullptr);
    EXPECT_NE(site->getQuantGridLayer(quant), nullptr);

    std::unique_ptr<kelXMLElement> saved(first.makeXMLRepresentation());
    Model second;
    kelStringVector none;
    ASSERT_TRUE(second.loadModel(saved.get(), "", &none));
    EXPECT_TRUE(none.empty());
    std::unique_ptr<kelXMLElement> savedAgain(second.makeXMLRepresentation());
    // Equal texts show that reading back loses nothing that was written. They cannot show what the
    // first save left out, which is why the states, the default and the rule count are also
    // checked directly.
    EXPECT_EQ(text(saved.get()), text(savedAgain.get()));
    auto* reloaded = dynamic_cast<DiscreteEnvironmentImp*>(second.getEnvironment("Ground"));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->getStates(), ground->getStates());
    EXPECT_EQ(reloaded->getDefaultState(), kelString("Land"));
    EXPECT_EQ(reloaded->getAllSimulationRules().size(), 1u);
}

// A face that no class implements answers nothing.
struct BareDiscrete : DiscreteEnvironment {
};
// Both structs can be created only because the interfaces give their methods a body that raises. A
// pure virtual method added to either interface would stop this test from compiling.
struct BareQuant : QuantEnvironment {
};

// Runs the call and hands back the message of a VantorException. The fallback text differs from
// the expected messages, so a call that returns normally fails the comparison. Other exception
// types pass through and fail the test.
template <typename Call>
kelString raised(Call call)
{
    try {
        call();
    } catch (const VantorException& error) {
        return error.getMessage();
    }
    return "nothing raised";
}

TEST(Environments, EachKindAnswersThroughItsPublishedFace)
{
    Model model;
    kelStringVector errors;
    ASSERT_TRUE(load(model, modelText(kGround), errors));
    Environment* groundEnvironment = model.getEnvironment("Ground");
    Environment* heatEnvironment = model.getEnvironment("Heat");
    auto* ground = dynamic_cast<DiscreteEnvironment*>(groundEnvironment);
    auto* heat = dynamic_cast<QuantEnvironment*>(heatEnvironment);
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(heat, nullptr);
    // The cast is how code tells the two kinds apart, so an environment must not answer to the
    // other kind's interface.
    EXPECT_EQ(dynamic_cast<QuantEnvironment*>(groundEnvironment), nullptr);
    EXPECT_EQ(dynamic_cast<DiscreteEnvironment*>(heatEnvironment), nullptr);
    // One environment whichever face it is reached by.
    EXPECT_EQ(static_cast<Environment*>(ground), groundEnvironment);
    // A cast across the object, from one interface to the base of the implementation. Starting
    // from either pointer must lead to the same base object.
    EXPECT_EQ(dynamic_cast<EnvironmentBase*>(ground),
              dynamic_cast<EnvironmentBase*>(groundEnvironment));
    EXPECT_EQ(ground->getStates(), (kelStringVector{"Land", "Water"}));
    EXPECT_EQ(ground->getName(), kelString("Ground"));
    EXPECT_EQ(ground->getEnvVariableType(), VARIABLE_DISCRETE);
    EXPECT_EQ(heat->getEnvVariableType(), VARIABLE_QUANTITATIVE);
    EXPECT_EQ(heat->getLayerType(), LAYER_GRID);

    const kelString illegal = "Illegal call of interface method";
    // The loaded environment is a real one, yet these three methods still have the interface's
    // raising body. An implementation added for one of them has to change this test too.
    EXPECT_EQ(raised([&] { heat->getMinimumValue(); }), illegal);
    EXPECT_EQ(raised([&] { heat->getMaximumValue(); }), illegal);
    EXPECT_EQ(raised([&] { heat->getUnits(); }), illegal);
    BareDiscrete bareDiscrete;
    BareQuant bareQuant;
    EXPECT_EQ(raised([&] { bareDiscrete.getStates(); }), illegal);
    EXPECT_EQ(raised([&] { bareDiscrete.getName(); }), illegal);
    EXPECT_EQ(raised([&] { bareQuant.getCellSize(); }), illegal);
}

// One environment text with what loading it should give: the exact error messages in order, and
// the number of initialization rules left in the environment.
struct LoadCase {
    const char* what;
    kelString environment;
    kelStringVector errors;
    // Counts one rule for each site name that was recognized, not one for each rule element.
    size_t initRules;
};

TEST(Environments, RuleElementsAreBoundToEachSiteTheyName)
{
    // The Environment element is left open here; each case adds its rule and then the closing tag.
    const kelString head = "<Environment><EnvironmentName>G</EnvironmentName><VariableType>"
                           "discrete</VariableType><LayerType>grid</LayerType>"
                           "<DefaultState>A</DefaultState>";
    // A site named twice gives two rules. An unknown site is reported and skipped while the next
    // name still binds. A rule name in the wrong case, or a rule without a site, gives an error
    // and no rule.
    const LoadCase cases[] = {
        {"two sites", head + rule("InitializationRule", "Clear Objects", "",
                                  "<SiteName>North</SiteName><SiteName>North</SiteName>") +
                          "</Environment>",
         {}, 2},
        {"unknown site", head + rule("InitializationRule", "Clear Objects", "",
                                     "<SiteName>Nowhere</SiteName><SiteName>North</SiteName>") +
                             "</Environment>",
         {"Site name not recognized: Nowhere"}, 1},
        {"unknown rule", head + rule("InitializationRule", "clear objects", "",
                                     "<SiteName>North</SiteName>") +
                             "</Environment>",
         {"Environment rule name not recognized: clear objects"}, 0},
        {"no site", head + rule("InitializationRule", "Clear Objects", "", "") + "</Environment>",
         {"No site specified for environment rule Clear Objects in environment G"}, 0},
    };
    for (const LoadCase& c : cases) {
        Alerts alerts;
        Model model;
        kelStringVector errors;
        // The result of load is not checked, since most cases contain an error on purpose; the
        // messages and the rule count are compared instead.
        load(model, modelText(c.environment), errors);
        EXPECT_EQ(errors, c.errors) << c.what;
        auto* env = dynamic_cast<EnvironmentBase*>(model.getEnvironment("G"));
        // The environment itself must exist in each case: a refused rule does not take its
        // environment with it.
        ASSERT_NE(env, nullptr) << c.what;
        EXPECT_EQ(env->getAllInitializationRules().size(), c.initRules) << c.what;
    }
}

// Function rules differ from the named rules above: a missing site is reported through the alert
// handler and not in the errors list. The first element has no site and the second names an
// unknown one, yet a single alert is expected.
TEST(Environments, FunctionRuleWithoutASiteStopsThatKindOnly)
{
    Alerts alerts;
    Model model;
    kelStringVector errors;
    load(model,
         modelText("<Environment><EnvironmentName>G</EnvironmentName><VariableType>discrete"
                   "</VariableType><LayerType>grid</LayerType><DefaultState>A</DefaultState>"
                   "<InitializationRuleMF><X/></InitializationRuleMF>"
                   "<InitializationRuleMF><SiteName>Nowhere</SiteName></InitializationRuleMF>"
                   "</Environment>"),
         errors);
    EXPECT_EQ(alerts.said,
              (kelStringVector{"MODEL ERROR: No site specified for rule for environment G"}));
}

TEST(EnvironmentRules, FactoryMatchesExactlyAndNamesTheRuleByItsKey)
{
    DiscreteEnvironmentImp env("Ground", LAYER_GRID, 1.0f);
    // Goes through the published names, so a rule added to that list is tested here without a
    // change. The factory gets no model, so making a rule must work without one.
    for (const kelString& name : EnvironmentRule::getRuleNames()) {
        std::unique_ptr<EnvironmentRule> made(
            EnvironmentRule::makeEnvironmentRule(name, "nick", nullptr, &env));
        if (!made)
            continue; // the channel and wall rules are not made by this build
        EXPECT_EQ(made->getRuleName(), name);
        EXPECT_EQ(made->getNickname(), kelString("nick"));
    }
    // Installed only after the loop, so that the comparison sees nothing but the alert of the one
    // call below.
    Alerts alerts;
    // Differs from the real name "Clear Objects" in case only: the factory returns null and raises
    // an alert that quotes the name as given.
    EXPECT_EQ(EnvironmentRule::makeEnvironmentRule("clear objects", "n", nullptr, &env), nullptr);
    EXPECT_EQ(alerts.said, (kelStringVector{"MODEL ERROR: Environment Rule 'clear objects' for environment "
                                            "'Ground' is not a known rule."}));
}

// A model with the site "North" (100 x 50, cells of 1 for "Ground") whose
// experiment folder is a fresh temporary folder.
struct RuleWorld {
    // Ground sets no cell size, so it takes the site's 1 and has 5000 cells, all Land at first.
    // ASSERT macros cannot be used in a constructor, so a failed load is not reported here.
    RuleWorld()
    {
        kelStringVector errors;
        const kelString xml = modelText(
            "<Environment><EnvironmentName>Ground</EnvironmentName><VariableType>discrete"
            "</VariableType><LayerType>grid</LayerType><State>Sea</State>"
            "<DefaultState>Land</DefaultState></Environment>"
            "<Environment><EnvironmentName>Walls</EnvironmentName><VariableType>discrete"
            "</VariableType><LayerType>object</LayerType><DefaultState>Wall</DefaultState>"
            "</Environment>");
        load(model, xml, errors);
        // Rules look up their data files in this folder, the same one that write() fills.
        model.setExpDir(folder.path().toUtf8());
        ground = dynamic_cast<DiscreteEnvironmentImp*>(model.getEnvironment("Ground"));
        walls = dynamic_cast<DiscreteEnvironmentImp*>(model.getEnvironment("Walls"));
        site = static_cast<ModelSiteImp*>(model.getModelSite("North"))->getSimulationSiteImp();
        layer = site->getDiscreteGridLayer(ground);
    }
    // Makes the rule for Ground unless another environment is given. The rule name serves as
    // nickname too.
    std::unique_ptr<EnvironmentRule> make(const char* name, DiscreteEnvironmentImp* env = nullptr)
    {
        return std::unique_ptr<EnvironmentRule>(
            EnvironmentRule::makeEnvironmentRule(name, name, &model, env ? env : ground));
    }
    // Passes each value as text, whatever the parameter's type, so "16" is converted by the
    // parameter itself. A failed ASSERT leaves only this helper; the calling test goes on.
    static void set(EnvironmentRule* rule, const char* name, const kelString& value)
    {
        kelValue* parameter = rule->getParameter(name);
        ASSERT_NE(parameter, nullptr) << name;
        kelString text = value;
        ASSERT_TRUE(parameter->setValue(&text, "string")) << name;
    }
    // The file is closed when the local QFile goes out of scope, so the content is on disk before
    // a rule opens it.
    void write(const char* name, const kelString& content)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The layer reports an area. With cells of 1 x 1 that equals the number of cells, which would
    // no longer hold for another cell size.
    int seaCells() { return int(layer->getAreaOfValue("Sea")); }

    // Declared before the model, so the folder is deleted only after the model is gone. The raw
    // pointers below belong to the model and are valid as long as it is.
    QTemporaryDir folder;
    Model model;
    DiscreteEnvironmentImp* ground = nullptr;
    DiscreteEnvironmentImp* walls = nullptr;
    SimulationSiteImp* site = nullptr;
    DiscreteGridEnvLayer* layer = nullptr;
};

// An area of 16 gives a side of 4, centred on (50, 25): x from 48 to 52 and y from 23 to 27. The
// first point lies in the lowest corner cell, the second just beyond the opposite corner.
TEST(EnvironmentRules, SquarePatchIsCentredOrCoversTheLandscape)
{
    RuleWorld w;
    ASSERT_NE(w.layer, nullptr);
    auto square = w.make("Create Square Discrete Patch");
    RuleWorld::set(square.get(), "Patch value", "Sea");
    RuleWorld::set(square.get(), "Patch area", "16");
    square->doRule(w.site);
    EXPECT_EQ(w.seaCells(), 16);
    EXPECT_EQ(w.layer->getStringValueAtPoint(48.5f, 23.5f), kelString("Sea"));
    EXPECT_EQ(w.layer->getStringValueAtPoint(52.5f, 27.5f), kelString("Land"));
    // The rule changes the current values and leaves the initial grid alone. Arguments here are
    // row then column, so (23, 48) is the cell of the point (48.5, 23.5).
    EXPECT_EQ(w.layer->getInitialValueAtRowCol(23, 48), w.ground->getStateIndex("Land"));
    // Larger than the landscape's 5000, so the patch is cut to the landscape and fills it.
    RuleWorld::set(square.get(), "Patch area", "10000");
    square->doRule(w.site);
    EXPECT_EQ(w.seaCells(), 5000);
}

// Two stripes of 10 leave 80 of the width of 100, that is 40 for each stripe, split evenly on its
// two sides. They run from 20 to 30 and from 70 to 80, so 20.5 and 79.5 are Sea and 30.5 is Land.
TEST(EnvironmentRules, VerticalStripesFromZeroAndNoneForZeroPatches)
{
    RuleWorld w;
    auto stripes = w.make("Create Vertical Discrete Patches");
    RuleWorld::set(stripes.get(), "Patch value", "Sea");
    RuleWorld::set(stripes.get(), "Patch width", "10");
    // Run first, while the grid is still all Land, so that a Sea cell could only come from this
    // run.
    RuleWorld::set(stripes.get(), "Patch number", "0");
    stripes->doRule(w.site);
    EXPECT_EQ(w.seaCells(), 0);
    RuleWorld::set(stripes.get(), "Patch number", "2");
    stripes->doRule(w.site);
    EXPECT_EQ(w.seaCells(), 2 * 10 * 50);
    EXPECT_EQ(w.layer->getStringValueAtPoint(20.5f, 1), kelString("Sea"));
    EXPECT_EQ(w.layer->getStringValueAtPoint(79.5f, 1), kelString("Sea"));
    EXPECT_EQ(w.layer->getStringValueAtPoint(30.5f, 1), kelString("Land"));
}

// The rule compares its own Timestep with the step the site is at. The number passed to
// doRuleAtTimestep does not decide: 5 is passed in the loop without effect, and 0 is passed when
// the rule does act.
TEST(EnvironmentRules, TimedRuleActsInItsStepOnlyAndResetKeepsTheInitialGrid)
{
    RuleWorld w;
    // With true as last argument the value also goes into the initial grid. The final check needs
    // this to show that the reset changes current values only.
    w.layer->setValueAtRowCol(0, 0, short(w.ground->getStateIndex("Sea")), true);
    auto reset = w.make("Reset to Discrete Default Value");
    RuleWorld::set(reset.get(), "Timestep", "5");
    // Zero, one step before and one step after: the rule must neither start early nor repeat
    // later.
    for (uint32_t step : {0u, 4u, 6u}) {
        w.site->setTimestep(step);
        reset->doRuleAtTimestep(w.site, 5);
        EXPECT_EQ(w.seaCells(), 1) << step;
    }
    w.site->setTimestep(5);
    reset->doRuleAtTimestep(w.site, 0);
    EXPECT_EQ(w.seaCells(), 0);
    EXPECT_EQ(w.layer->getInitialValueAtRowCol(0, 0), w.ground->getStateIndex("Sea"));
}

// The patch covers 4 x 4 = 16 cells and keeps them, although a Land point inside it comes later in
// the file. The last point adds one more cell, giving 17. A bad entry does not stop the ones after
// it.
TEST(EnvironmentRules, GridFilePatchWinsOverAPointInsideItAndBadEntriesAreSkipped)
{
    RuleWorld w;
    w.write("grid.xml", "<Grid><Patch><MinX>0</MinX><MaxX>4</MaxX><MinY>0</MinY><MaxY>4</MaxY>"
                        "<Value>Sea</Value></Patch>"
                        "<Point><X>1.5</X><Y>1.5</Y><Value>Land</Value></Point>"
                        "<Point><X>10.5</X><Y>oops</Y><Value>Sea</Value></Point>"
                        "<Point><X>-3</X><Y>1</Y><Value>Sea</Value></Point>"
                        "<Point><X>20.5</X><Y>20.5</Y><Value>Sea</Value></Point></Grid>");
    auto loader = w.make("Discrete Grid Environment Load XML File");
    RuleWorld::set(loader.get(), "File name", "grid.xml");
    Alerts alerts;
    loader->doRule(w.site);
    EXPECT_EQ(w.layer->getStringValueAtPoint(1.5f, 1.5f), kelString("Sea"));
    EXPECT_EQ(w.seaCells(), 16 + 1);
    // Only the unreadable coordinate raises an alert; the point at x = -3 lies outside the grid
    // and is skipped silently. The message counts points from one and leaves patches out, so
    // "oops" is number 2.
    ASSERT_EQ(alerts.said.size(), 1u);
    EXPECT_NE(alerts.said[0].indexOf("Point number 2"), -1);
}

// The file outside is valid and would set a Sea cell if it were read. A count of zero therefore
// shows that the name was refused, not that the content was bad.
TEST(EnvironmentRules, DataFileNamesStayInsideTheFolder)
{
    RuleWorld w;
    QTemporaryDir outside;
    QFile file(outside.filePath("grid.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<Grid><Point><X>1</X><Y>1</Y><Value>Sea</Value></Point></Grid>");
    // Closed by hand, because the object lives to the end of the test and the content has to be
    // written before the loader runs.
    file.close();
    const kelString absolute = outside.filePath("grid.xml").toUtf8();
    // The relative path is worked out from the parent of the model's folder, and the leading "../"
    // climbs to that parent. Started in the folder, the whole name leads to the outside file.
    const kelString upward =
        ("../" + QDir(w.folder.path() + "/..").relativeFilePath(outside.filePath("grid.xml")))
            .toUtf8();
    auto loader = w.make("Discrete Grid Environment Load XML File");
    for (const kelString& name : {absolute, upward, kelString("missing.xml")}) {
        // New for each name, so the count of one alert applies to that name alone.
        Alerts alerts;
        RuleWorld::set(loader.get(), "File name", name);
        loader->doRule(w.site);
        EXPECT_EQ(w.seaCells(), 0) << name.data();
        EXPECT_EQ(alerts.said.size(), 1u) << name.data();
    }
}

// Door is not a state of Walls, and the masses 0 and x are refused too, so the first three lines
// add nothing. The fourth is the first to be accepted with id 1, and the last adds id 2.
TEST(EnvironmentRules, ObjectFileAddsWallsAndSkipsRefusedLines)
{
    RuleWorld w;
    const kelString line = "<End1><X>1</X><Y>0</Y></End1><End2><X>1</X><Y>5</Y></End2>"
                           "<Rotates>false</Rotates><Translates>true</Translates>";
    w.write("walls.xml",
            "<Walls><Line><Id>1</Id><Value>Door</Value><Mass>1</Mass>" + line + "</Line>"
            "<Line><Id>1</Id><Value>Wall</Value><Mass>0</Mass>" + line + "</Line>"
            "<Line><Id>1</Id><Value>Wall</Value><Mass>x</Mass>" + line + "</Line>"
            "<Line><Id>1</Id><Value>Wall</Value><Mass>2</Mass>" + line +
            "<BoundRect><MinX>5</MinX><MaxX>0</MaxX><MinY>0</MinY><MaxY>9</MaxY></BoundRect>"
            "</Line><Line><Id>1</Id><Value>Wall</Value><Mass>1</Mass>" + line + "</Line>"
            "<Line><Id>2</Id><Value>Wall</Value><Mass>1</Mass>" + line + "</Line></Walls>");
    auto loader = w.make("Discrete Object Environment Load XML File", w.walls);
    RuleWorld::set(loader.get(), "File name", "walls.xml");
    Alerts alerts;
    loader->doRule(w.site);
    ObjectEnvLayer* layer = w.site->getObjectLayer(w.walls);
    ASSERT_EQ(layer->getSpatialObjects().size(), 2u);
    // A mass of 2 identifies the fourth line. Its bounding box, with MinX 5 above MaxX 0, did not
    // keep the wall out, and the fifth line with the same id did not replace it.
    EXPECT_FLOAT_EQ(layer->getSpatialObject("1")->getShape()->getMass(), 2.0f);
    EXPECT_EQ(alerts.said.size(), 4u);
}

TEST(EnvironmentRules, ClearObjectsEmptiesTheLayerInItsStep)
{
    RuleWorld w;
    ObjectEnvLayer* layer = w.site->getObjectLayer(w.walls);
    const kelRect bounds(0, 100, 0, 50, true);
    // Several objects with ids out of order, so that a removal that skips entries while walking
    // the layer would leave some behind.
    for (const char* id : {"5", "1", "3", "2", "4"})
        w.site->addEnvLineObject(w.walls, id, "Wall", kelPosition(1, 0), kelPosition(1, 5), 1,
                                 false, false, bounds);
    auto clear = w.make("Clear Objects", w.walls);
    RuleWorld::set(clear.get(), "Timestep", "3");
    w.site->setTimestep(2);
    // The argument matches the rule's Timestep but the site is still at step 2, so nothing is
    // removed; below it is the other way round and the layer is emptied.
    clear->doRuleAtTimestep(w.site, 3);
    EXPECT_EQ(layer->getSpatialObjects().size(), 5u);
    w.site->setTimestep(3);
    clear->doRuleAtTimestep(w.site, 0);
    EXPECT_TRUE(layer->getSpatialObjects().empty());
    // On a grid environment's site it changes nothing and does not fail.
    auto onGrid = w.make("Clear Objects");
    // Made for Ground, which has a grid layer and no objects. The whole 5000 of Land must remain.
    onGrid->doRule(w.site);
    EXPECT_EQ(w.layer->getAreaOfValue("Land"), 5000.0f);
}

} // namespace
