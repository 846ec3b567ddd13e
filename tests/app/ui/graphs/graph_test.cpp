// The lab graph on a real engine model: built from an interface file by the
// interface loader, refreshed by the stepper registry after each step, reset
// through the real action manager, and its step actions.
#include "app/core/action.h"
#include "app/actions/actionmanager.h"
#include "app/actions/actionperformer.h"
#include "app/core/dostepper.h"
#include "app/core/modelmanager.h"
#include "app/ui/drawtool.h"
#include "app/ui/graphs/graph.h"
#include "app/ui/graphs/rendererfactory.h"
#include "app/ui/interfaceloader.h"
#include "engine/core/model.h"
#include "engine/core/visiblesimulationdata.h"
#include "tests/app/ui/uitestsupport.h"
#include "tests/support/test_paths.h"
#include "toolkit/data/kelfloatdata.h"
#include "toolkit/data/kelfloatdataset.h"
#include "toolkit/events/broadcaster.h"
#include "app/ui/graphs/traithistogramrenderer.h"
#include "toolkit/views/graph/kelbarrenderer.h"
#include "toolkit/views/graph/kelscattergraphrenderer.h"

#include <functional>

using nuvelo::DrawTool;
using nuvelo::Graph;

namespace {

// Records the "graph" actions the graph's action renderer performs.
struct GraphTestActions : nuvelo::ActionPerformer
{
    // Keeps only the "which" value, in order of arrival, so a test can tell both which step action
    // ran and how often.
    int perform(nuvelo::Action& action) override
    {
        performed.push_back(action.getParam("which", true));
        return 0;
    }
    kelStringVector actionNames() const override { return {"graphtest"}; }
    std::vector<kelString> performed;
};

// Loads the pond model, registers it as "Pond" and gives the tests a host view in which the loader
// builds graphs from files. step() and resetModel() stand in for the application's loop: the model
// changes first, and then the stepper registry or a broadcast tells the graph. What the graph
// posts goes through the sink to the real action manager, so a reset has taken effect by the time
// resetModel() returns.
class GraphOnModelTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        kelTools::setGuiMode(true);
        nuvelo::ActionManager::instance()->registerAction("graphtest", &recorder);
        // Everything the graph posts is recorded, then performed for real.
        nuvelo::ActionSink::setInstance(&sink);
        // Performs each action while it is being posted; without this the graph's reset would be
        // recorded but never carried out.
        sink.onAction = [](const kelString& action) {
            nuvelo::ActionManager::instance()->performAction(action, nullptr, false);
        };
        auto* model = new Vantor::Model();
        kelStringVector errors;
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // a model that did not load.
        ASSERT_TRUE(model->loadModel(kelTest::dataPath("/graphs/pond_model.xml"), &errors));
        manager.addModel("Pond", model, true);
        host.reset(new kelView(nullptr, DrawTool::instance(), true));
        host->resize(400, 300);
    }
    void TearDown() override
    {
        // The graphs go first, while the model, the manager and the recorder they use still exist.
        host.reset();
        sink.onAction = nullptr;
        // The manager holds a plain pointer to the recorder, which dies with this fixture, so the
        // name is unregistered before the manager is released.
        nuvelo::ActionManager::instance()->registerAction("graphtest", nullptr);
        nuvelo::ActionManager::release();
        nuvelo::ActionSink::setInstance(&sink);
        UiTest::TearDown();
    }
    // A file that cannot be read is reported here by name and gives null. A root element that is
    // not a Graph gives null without a message, so callers assert on the result.
    Graph* loadGraph(const char* file)
    {
        std::unique_ptr<kelXMLElement> element(
            kelXMLElement::fromFile(kelTest::dataPath("/graphs/") + file));
        EXPECT_TRUE(element) << file;
        if (!element)
            return nullptr;
        return dynamic_cast<Graph*>(
            nuvelo::InterfaceLoader(host.get(), DrawTool::instance()).createView(element.get()));
    }
    Vantor::VisibleModel* model() { return manager.getModel("Pond"); }
    // What the application's step loop does after a model step.
    void step(int count)
    {
        // The steppers are updated after every single step, not once at the end, so a graph sees
        // each step: step(20) gives twenty updates.
        for (int i = 0; i < count; ++i) {
            model()->doStep();
            nuvelo::DoStepper::updateAllSteppers(model(), nullptr);
        }
    }
    // The order matters. The model returns to step 0, the steppers forget the last step they
    // showed, and only then does the broadcast make the graph post its reset and draw step 0. With
    // the old step still remembered, the new run would be compared with the previous one.
    void resetModel()
    {
        model()->reset();
        nuvelo::DoStepper::resetLastSteps(model());
        Broadcaster(3).broadcast("SimulationReset", "Pond");
    }
    // Gives null if the renderer is missing or draws no data set, or if the set or the column is
    // missing. For the scatter lines column 0 is the time and column 1 the population; for the
    // bars and the histogram column 0 holds the heights.
    static kelFloatData* column(Graph* graph, const char* renderer, int c)
    {
        auto* r = dynamic_cast<kelDataSetRenderer*>(graph->findRenderer(renderer));
        kelFloatDataSet* set = r ? r->getDataSet(0, false) : nullptr;
        return set ? set->getColumn(c, false) : nullptr;
    }
    // A missing renderer also counts as 0 points, so the tests compare with counts above zero.
    static size_t pointsOf(Graph* graph, const char* renderer)
    {
        kelFloatData* xs = column(graph, renderer, 0);
        return xs ? xs->size() : 0;
    }

    // Members are destroyed in reverse order, so the manager and its model outlast the host and
    // the recorder.
    nuvelo::ModelManager manager;
    std::unique_ptr<kelView> host;
    GraphTestActions recorder;
};

TEST_F(GraphOnModelTest, TwentyStepsAfterAResetGiveTwentyOnePointsPerLine)
{
    Graph* graph = loadGraph("pop_graph.xml");
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->getViewId(), "popgraph");
    ASSERT_EQ(graph->getRendererList().size(), 4u) << "axes, two scatters, the action renderer";
    ASSERT_EQ(alerts.alerts.size(), 1u) << "the StepAction without Step";
    EXPECT_EQ(alerts.alerts[0].second,
              kelString("A StepAction needs a Step and an Action; this one is skipped."));
    // The StepAction without a Step is reported and left out, not kept as an entry that never
    // fires.
    EXPECT_EQ(static_cast<nuvelo::ActionRenderer*>(graph->findRenderer("act"))->getStepActions().size(),
              1u);

    resetModel(); // posts the reset, which shows step 0
    EXPECT_EQ(pointsOf(graph, "pop"), 1u);
    step(20);
    for (const char* line : {"pop", "kept"}) {
        // One point for step 0, shown by the reset, and one for each of the twenty steps.
        ASSERT_EQ(pointsOf(graph, line), 21u) << line;
        const std::vector<float>& t = column(graph, line, 0)->getValues();
        const std::vector<float>& n = column(graph, line, 1)->getValues();
        for (size_t i = 0; i < t.size(); ++i) {
            // Exact comparison is sound here, since small whole numbers have exact float values.
            // At step 20 the time is 20 and the population 40.
            EXPECT_EQ(t[i], float(i)) << line;
            EXPECT_EQ(n[i], float(2 * i)) << line << " newts arrive two a step";
        }
    }
    // The graph's own data holder answers the lines it draws.
    const QStringList lines = graph->getData().toQString().split('\n');
    // The order is time then population of "pop", then the same for "kept". Both lines draw the
    // same statistic, so the last text equals the second.
    ASSERT_EQ(lines.size(), 4) << "time and population of each line";
    // Numbers are written with six digits in all, so the decimals shrink as the value grows:
    // 0.00000 but 19.0000.
    EXPECT_TRUE(lines[0].startsWith("0.00000,1.00000,2.00000,")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(",19.0000,20.0000")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("0.00000,2.00000,4.00000,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(",38.0000,40.0000")) << lines[1].toStdString();
    EXPECT_EQ(lines[3], lines[1]);

    // Without a reset or stepping nothing is added twice for one step.
    nuvelo::DoStepper::updateAllSteppers(model(), nullptr);
    EXPECT_EQ(pointsOf(graph, "pop"), 21u);
}

TEST_F(GraphOnModelTest, ResetGoesThroughTheActionsAndKeepsWhatIgnoresIt)
{
    Graph* graph = loadGraph("pop_graph.xml");
    ASSERT_TRUE(graph);
    step(6);
    // Six points and not seven: without a reset before it, stepping begins at step 1 and step 0 is
    // never drawn.
    ASSERT_EQ(pointsOf(graph, "pop"), 6u);
    sink.actions.clear();
    resetModel();
    // A single action, so a reset is neither posted twice nor posted for a line on its own.
    ASSERT_EQ(sink.actions.size(), 1u);
    EXPECT_EQ(sink.actions[0], "action=resetgraph*graph=popgraph");
    EXPECT_EQ(pointsOf(graph, "pop"), 1u) << "cleared, then step 0";
    // The six old points stay, and the reset adds step 0 to them.
    EXPECT_EQ(pointsOf(graph, "kept"), 7u) << "IgnoreGraphReset keeps its data";
}

// A graph's id goes into its reset action as one value: whatever the id
// holds, the reset reaches that graph and clears it.
TEST_F(GraphOnModelTest, ResetReachesTheGraphWhateverItsId)
{
    // Action texts separate their parts with * and join name and value with =. Put in as it
    // stands, the first id would read as graph=pop followed by a second graph=none, and the reset
    // would miss the graph.
    const char* const ids[] = {"pop*graph=none", "pop&graph?", "pop*model=x\ty"};
    for (const char* id : ids) {
        std::unique_ptr<kelXMLElement> element(
            kelXMLElement::fromFile(kelTest::dataPath("/graphs/pop_graph.xml")));
        kelXMLElement* viewId = element ? element->getChild("ViewId") : nullptr;
        ASSERT_TRUE(viewId);
        // Changes only the parsed copy, so the same file serves every id.
        viewId->setText(id);
        // The graph is deleted at the end of each pass, so the next one is alone in the host when
        // the reset arrives.
        std::unique_ptr<Graph> graph(dynamic_cast<Graph*>(
            nuvelo::InterfaceLoader(host.get(), DrawTool::instance()).createView(element.get())));
        ASSERT_TRUE(graph) << id;
        // Every pass starts at step 0, on the new model at first and later after the reset that
        // ended the pass before, so six steps give six points each time.
        step(6);
        ASSERT_EQ(pointsOf(graph.get(), "pop"), 6u) << id;
        resetModel();
        EXPECT_EQ(pointsOf(graph.get(), "pop"), 1u) << id << ": cleared, then step 0";
    }
}

TEST_F(GraphOnModelTest, TheLastStepActionForAStepPerformsAtThatStepAndInPlayback)
{
    Graph* graph = loadGraph("pop_graph.xml");
    ASSERT_TRUE(graph);
    // The action belongs to step 5, so four steps must leave the recorder empty and the fifth
    // fills it.
    step(4);
    EXPECT_TRUE(recorder.performed.empty());
    step(1);
    ASSERT_EQ(recorder.performed.size(), 1u);
    EXPECT_EQ(recorder.performed[0], "second");
    step(3);
    EXPECT_EQ(recorder.performed.size(), 1u);

    // The model stands at step 8 by now, so a second "second" can only come from the playback
    // step. The event is sent by hand instead of waiting for the playback timer.
    graph->setPlaybackStep(5);
    graph->handleEvent(kelEvent("PlaybackStepTimerExpired"), nullptr);
    ASSERT_EQ(recorder.performed.size(), 2u);
    EXPECT_EQ(recorder.performed[1], "second");
}

TEST_F(GraphOnModelTest, StatisticBarsAndTheTraitHistogramFollowTheModel)
{
    Graph* graph = loadGraph("bars_graph.xml");
    ASSERT_TRUE(graph);
    auto* colours = dynamic_cast<nuvelo::TraitHistogramRenderer*>(graph->findRenderer("colours"));
    auto* counts = dynamic_cast<kelStatBarGraphRenderer*>(graph->findRenderer("counts"));
    ASSERT_TRUE(colours && counts);
    EXPECT_EQ(counts->statisticCount(0), 2u) << "the bar without a statistic gets none";
    step(20);
    ASSERT_EQ(alerts.alerts.size(), 1u) << "a wrong statistic is told once, not at every step";
    EXPECT_EQ(alerts.alerts[0].second,
              kelString("stat bar graphs must uses stats of type: SRT_FLOAT or SRT_INT"));
    // Twenty steps at two newts each give 40. The bars hold the latest value, not a sum over the
    // steps.
    EXPECT_EQ(column(graph, "counts", 0)->getValues(), (std::vector<float>{40.f, 0.f}));
    // Every newt is red: all forty in the first of the two colour bins.
    EXPECT_EQ(column(graph, "colours", 0)->getValues(), (std::vector<float>{40.f, 0.f}));

    // The same step shown twice keeps one group, holding the later values.
    graph->updateToTimestep(20);
    graph->updateToTimestep(20);
    EXPECT_EQ(colours->getGroupCount(), 1);
    EXPECT_EQ(column(graph, "colours", 0)->getValues(), (std::vector<float>{40.f, 0.f}));
    step(1);
    EXPECT_EQ(colours->getGroupCount(), 1);
    // Step 21 brings the count to 42 and replaces the group; a histogram that added up its steps
    // would show more, or a second group.
    EXPECT_EQ(column(graph, "colours", 0)->getValues(), (std::vector<float>{42.f, 0.f}));
}

// Every view that shows a statistic hands it to the lab's model through one
// loader: a statistic naming a species the lab does not have is told once
// per load, in the author's terms (the file, the view, the name and what is
// missing), however many of the view's statistics name it; a species the
// lab has draws no word.
TEST_F(GraphOnModelTest, AStatisticNamingASpeciesTheLabLacksIsToldOncePerView)
{
    const kelString rect = "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>200</Width><Height>100</Height></ScreenRect>";
    const kelString file = "/labs/pond/Section_0/interface.xml";
    // These helpers take the species as their only variable part, so the good and the bad version
    // of a view differ in nothing but that name.
    const auto pop = [](const char* species) {
        return "<Stat><StatisticID>POP_SIZE</StatisticID><SpeciesName>" + kelString(species) + "</SpeciesName></Stat>";
    };
    const auto histogram = [](const char* species) {
        return "<Stat><StatisticID>TRAIT_HISTOGRAM</StatisticID><SpeciesName>" + kelString(species) +
               "</SpeciesName><TraitName>Colour</TraitName></Stat>";
    };
    const auto graph = [&](const kelString& renderer) {
        return "<Graph><ViewId>g</ViewId><ModelId>Pond</ModelId>" + rect + renderer + "</Graph>";
    };
    const kelString lacksNwet = " names a statistic that this lab cannot make as given: The species 'Nwet' was not "
                                "found when trying to make the 'POP_SIZE' statistic.";
    struct Case {
        const char* kind;
        // The lambdas below capture the helpers by reference, so a plain function pointer could
        // not hold them.
        std::function<kelString(const char* species)> view;
        kelString said; // with a species the lab lacks
    };
    const Case cases[] = {
        {"bar-stat",
         [&](const char* s) {
             // Both bars name the species, yet one message is expected for the whole graph.
             return graph("<Renderer><Type>bar-stat</Type><BarSet><Bar><Label>A</Label>" + pop(s) +
                          "</Bar><Bar><Label>B</Label>" + pop(s) + "</Bar></BarSet></Renderer>");
         },
         "The graph 'g'" + lacksNwet},
        {"ScatterStatGraphRenderer",
         [&](const char* s) {
             // The time statistic names no species, so only the second one can cause a message.
             return graph("<ScatterStatGraphRenderer><Stat><StatisticID>CURRENT_TIME</StatisticID></Stat>" + pop(s) +
                          "</ScatterStatGraphRenderer>");
         },
         "The graph 'g'" + lacksNwet},
        {"scatter-stat",
         [&](const char* s) {
             // The same statistic serves twice, again to show that repeats within a view are told
             // once.
             return graph("<Renderer><Type>scatter-stat</Type>" + pop(s) + pop(s) + "</Renderer>");
         },
         "The graph 'g'" + lacksNwet},
        {"TraitHistogramRenderer",
         [&](const char* s) { return graph("<TraitHistogramRenderer>" + histogram(s) + "</TraitHistogramRenderer>"); },
         "The graph 'g' names a statistic that this lab cannot make as given: The species 'Nwet' was not found when "
         "trying to make the 'TRAIT_HISTOGRAM' statistic."},
        {"StatTable",
         [&](const char* s) {
             return "<StatTable><ViewId>t</ViewId><ModelId>Pond</ModelId>" + rect +
                    "<LabelWidth>100</LabelWidth><StatTableEntry><Label>Newts</Label>" + pop(s) +
                    "</StatTableEntry></StatTable>";
         },
         "The stat table 't'" + lacksNwet},
        {"StatConfiguredSmartImage",
         [&](const char* s) {
             // A panel's image is named by its own id and by the view that holds it, so the
             // message must carry both 'gauge' and 'p'.
             return "<InterfacePanel><ViewId>p</ViewId>" + rect +
                    "<StatConfiguredSmartImage><Id>gauge</Id><XPositionInfo>" + pop(s) +
                    "<NumericalPosition><MinStatValue>0</MinStatValue><MaxStatValue>10</MaxStatValue>"
                    "<MinPosition>0</MinPosition><MaxPosition>100</MaxPosition></NumericalPosition>"
                    "</XPositionInfo></StatConfiguredSmartImage></InterfacePanel>";
         },
         "The statistic image 'gauge' of the view 'p'" + lacksNwet},
    };
    // The application's factory makes the statistic images, as in the program.
    kelViewRendererFactory::setFactory(new nuvelo::RendererFactory);
    // loadInterface() is handed bare pointers, so the parsed elements are kept until the test
    // ends.
    std::vector<std::unique_ptr<kelXMLElement>> roots;
    // The words about the lab's interface while the view loads (the last
    // case's views still hold their ids: those warnings are not this one's).
    const auto wordsOn = [&](const kelString& view) {
        alerts.alerts.clear();
        roots.push_back(parseXml("<Interface><MainPanel>" + rect + view + "</MainPanel></Interface>"));
        // The two lists run in parallel: each root element goes with the file name that its
        // messages begin with.
        EXPECT_TRUE(frame().loadInterface({roots.back().get()}, {file}));
        std::vector<std::string> said;
        // Joins title and text as "title | text", so one comparison checks both.
        for (const auto& alert : alerts.alerts)
            if (!alert.second.toQString().startsWith("duplicate ViewId"))
                said.push_back(std::string(alert.first.constData()) + " | " + alert.second.constData());
        return said;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The pond has newts, so each view must load without a word; this shows that the message
        // below comes from the name alone.
        EXPECT_EQ(wordsOn(c.view("Newt")), std::vector<std::string>{});
        // Comparing whole lists checks the number of messages as well as their text: a second copy
        // of the same message would fail.
        EXPECT_EQ(wordsOn(c.view("Nwet")),
                  std::vector<std::string>{"Interface Error | " + std::string((file + ": " + c.said).constData())});
    }
    // The factory is shared by the whole process and TearDown does not restore it. The loop uses
    // only checks that do not leave the test, so this line is reached even after a failure.
    kelViewRendererFactory::setFactory(nullptr);
}

} // namespace
