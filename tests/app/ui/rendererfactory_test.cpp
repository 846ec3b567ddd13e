// The application's renderer factory: graphs inside views, graph renderers by
// element tag and type name (every name either table or the toolkit graph
// knows, and the message for one none knows), and the interface loader's
// "Graph".
#include "app/ui/graphs/graph.h"
#include "app/ui/graphs/rendererfactory.h"
#include "app/ui/graphs/traithistogramrenderer.h"
#include "app/ui/interfaceloader.h"
#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/views/graph/kelbarrenderer.h"
#include "toolkit/views/graph/kelframerenderers.h"
#include "toolkit/views/graph/kelfunctionrenderer.h"
#include "toolkit/views/graph/kelrescalerenderer.h"
#include "toolkit/views/graph/kelscattergraphrenderer.h"
#include "toolkit/views/graph/kelvectorfieldrenderer.h"
#include "toolkit/data/kelfloatdata.h"
#include "toolkit/data/kelfloatdataset.h"
#include "toolkit/views/graph/keldatasetrenderer.h"

#include <set>
#include <typeinfo>

namespace nuvelo {
namespace {

// Builds graphs and views from small XML snippets and checks which renderer classes come out of
// them. The fixture puts a RendererFactory in a static slot before each test and empties the slot
// afterwards. From there the tests share one path: text is parsed, a Graph or view is built from
// the element, and its renderers are looked up by RendererId or in its lists and identified by
// their dynamic type. Messages raised while loading gather in the fixture's alerts, which the
// tests on kind names read at the end.
class RendererFactoryTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // The slot is static and outlives the fixture object, so whatever is set here stays
        // visible to later tests until TearDown resets it.
        kelViewRendererFactory::setFactory(new RendererFactory);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, so the base class cleans up with no application
        // factory installed.
        kelViewRendererFactory::setFactory(nullptr);
        ViewTest::TearDown();
    }
    // Wraps the child elements in one Graph element and constructs the graph straight from it,
    // without a view or loader. The parsed tree belongs to this function and is gone when it
    // returns, so the tests see only what the graph built during construction. The caller owns the
    // graph.
    std::unique_ptr<Graph> graphOf(const kelString& children)
    {
        std::unique_ptr<kelXMLElement> e = parseXml("<Graph>" + children + "</Graph>");
        return std::make_unique<Graph>(nullptr, &tool, e.get());
    }
};

// Counts by dynamic_cast, so objects of classes derived from T count as well, and a null entry
// adds nothing. Where the exact class matters, EveryKindNameBuildsItsClass compares typeid
// instead.
template <typename T>
int countOf(const std::vector<kelViewRenderer*>& renderers)
{
    int n = 0;
    for (kelViewRenderer* r : renderers)
        n += dynamic_cast<T*>(r) != nullptr;
    return n;
}

TEST_F(RendererFactoryTest, AViewsGraphRendererElementMakesAGraph)
{
    // The second Renderer element holds a Label, which makes no renderer. If it did, the size
    // checked below would be three instead of two.
    auto view = makeView("<View><Renderer><Graph><ARenderer><Type>axes</Type></ARenderer></Graph></Renderer>"
                         "<Renderer><Label/></Renderer></View>",
                         &tool);
    const auto& renderers = view->getRenderers();
    // Exactly one graph is required before the loop, otherwise the loop could pass without ever
    // reaching its inner check.
    ASSERT_EQ(countOf<Graph>(renderers), 1);
    EXPECT_EQ(renderers.size(), 2u); // the background and the graph
    for (kelViewRenderer* r : renderers) {
        if (auto* graph = dynamic_cast<Graph*>(r)) {
            EXPECT_EQ(countOf<kelAxisRenderer>(graph->getRenderers()), 1);
        }
    }
}

TEST_F(RendererFactoryTest, TagsAndTypesPickTheRenderer)
{
    // The Type text wins over the tag: a LineRenderer element with the type "axes" must give an
    // axis renderer. MyRenderer is a tag of no table, so only its Type can choose, and the capital
    // in "Scatter" shows that case does not matter.
    auto graph = graphOf("<LineRenderer><Type>axes</Type><RendererId>a</RendererId></LineRenderer>"
                         "<ScatterGraphRenderer><RendererId>s</RendererId></ScatterGraphRenderer>"
                         "<MyRenderer><Type>Scatter</Type><RendererId>t</RendererId></MyRenderer>"
                         "<RescaleRenderer><RendererId>r</RendererId></RescaleRenderer>"
                         "<BarGraphRenderer><RendererId>b</RendererId></BarGraphRenderer>"
                         "<TickMarkRenderer><RendererId>k</RendererId></TickMarkRenderer>");
    EXPECT_NE(dynamic_cast<kelAxisRenderer*>(graph->findRenderer("a")), nullptr);
    EXPECT_NE(dynamic_cast<kelScatterGraphRenderer*>(graph->findRenderer("s")), nullptr);
    EXPECT_NE(dynamic_cast<kelScatterGraphRenderer*>(graph->findRenderer("t")), nullptr);
    EXPECT_NE(dynamic_cast<kelTickMarkRenderer*>(graph->findRenderer("k")), nullptr);
    // Made from its tag, a rescale renderer is drawn with the others and is
    // the graph's own rescale renderer too.
    EXPECT_NE(dynamic_cast<kelRescaleRenderer*>(graph->findRenderer("r")), nullptr);
    EXPECT_EQ(graph->getRescaleRenderer(), graph->findRenderer("r"));
    EXPECT_NE(dynamic_cast<kelBarRenderer*>(graph->findRenderer("b")), nullptr);
    // Six elements give six entries. The rescale renderer counts once here, although the graph
    // also hands it out through getRescaleRenderer.
    EXPECT_EQ(graph->getRendererList().size(), 6u);
    // No model: no statistic loader.
    EXPECT_EQ(graph->getStatLoader(), nullptr);
}

// Tells whether this very object is registered for the event. The map is searched under the
// lower-cased name, and with find, so that asking about an event nobody hears adds no empty entry;
// such an event gives false.
bool listensFor(const char* event, Listener* listener)
{
    const auto found = Listener::sListenerMap.find(kelString(event).toLower());
    if (found == Listener::sListenerMap.end())
        return false;
    return std::find(found->second.begin(), found->second.end(), listener) != found->second.end();
}

TEST_F(RendererFactoryTest, OnlyScattersMadeByTypeFollowTheSimulation)
{
    // The first two elements build the same class by different routes, one by its tag and one by
    // its Type text, so a difference in what they listen for can come only from the route.
    auto graph = graphOf("<ScatterGraphRenderer><RendererId>tag</RendererId></ScatterGraphRenderer>"
                         "<MineRenderer><Type>scatter</Type><RendererId>type</RendererId></MineRenderer>"
                         "<UnheardRenderer><RendererId>none</RendererId></UnheardRenderer>"
                         "<ActionRenderer><RendererId>act</RendererId></ActionRenderer>");
    auto* byTag = dynamic_cast<kelScatterGraphRenderer*>(graph->findRenderer("tag"));
    auto* byType = dynamic_cast<kelScatterGraphRenderer*>(graph->findRenderer("type"));
    // A null pointer would not be found in any listener list, and the negative check below would
    // then pass for the wrong reason.
    ASSERT_TRUE(byTag);
    ASSERT_TRUE(byType);
    // (Every scatter hears starts and stops of any model for its sound.)
    EXPECT_FALSE(listensFor("SimulationLoaded", byTag));
    // SimulationLoaded is the event that tells the two routes apart; the other two complete the
    // set that a scatter made by type has to hear.
    for (const char* event : {"SimulationLoaded", "SimulationStarted", "SimulationStopped"})
        EXPECT_TRUE(listensFor(event, byType)) << event;
    EXPECT_EQ(graph->findRenderer("none"), nullptr) << "an unknown tag builds nothing";
    EXPECT_NE(dynamic_cast<ActionRenderer*>(graph->findRenderer("act")), nullptr);
    // Four elements but three entries: the unknown tag leaves no placeholder behind.
    EXPECT_EQ(graph->getRendererList().size(), 3u);
}

TEST_F(RendererFactoryTest, EveryKindNameBuildsItsClass)
{
    // One element to build and the class expected from it. The comparison uses the type_info
    // pointer; className serves only the failure messages.
    struct Case
    {
        const char* tag;
        const char* type; // the "Type" text; null for none
        const std::type_info* made; // null: nothing in the renderer list
        const char* className;
    };
    const Case cases[] = {
        // The toolkit graph's own types.
        {"ARenderer", "axes", &typeid(kelAxisRenderer), "kelAxisRenderer"},
        {"ARenderer", "title", &typeid(kelTitleRenderer), "kelTitleRenderer"},
        {"ARenderer", "axislabel", &typeid(kelAxisLabelRenderer), "kelAxisLabelRenderer"},
        {"ARenderer", "tickmarks", &typeid(kelTickMarkRenderer), "kelTickMarkRenderer"},
        {"ARenderer", "function", &typeid(kelFunctionRenderer), "kelFunctionRenderer"},
        {"ARenderer", "line", &typeid(kelLineRenderer), "kelLineRenderer"},
        {"ARenderer", "vectorfield", &typeid(kelVectorFieldRenderer), "kelVectorFieldRenderer"},
        {"ARenderer", "bar", &typeid(kelBarRenderer), "kelBarRenderer"},
        {"ARenderer", "bar-stat", &typeid(kelStatBarGraphRenderer), "kelStatBarGraphRenderer"},
        {"ARenderer", "Action", &typeid(ActionRenderer), "ActionRenderer"},
        {"ARenderer", "rescale", &typeid(kelRescaleRenderer), "kelRescaleRenderer"},
        // The application's tags.
        {"ActionRenderer", nullptr, &typeid(ActionRenderer), "ActionRenderer"},
        {"RescaleRenderer", nullptr, &typeid(kelRescaleRenderer), "kelRescaleRenderer"},
        {"AxisRenderer", nullptr, &typeid(kelAxisRenderer), "kelAxisRenderer"},
        {"AxisLabelRenderer", nullptr, &typeid(kelAxisLabelRenderer), "kelAxisLabelRenderer"},
        {"LineRenderer", nullptr, &typeid(kelLineRenderer), "kelLineRenderer"},
        {"TitleRenderer", nullptr, &typeid(kelTitleRenderer), "kelTitleRenderer"},
        {"TickMarkRenderer", nullptr, &typeid(kelTickMarkRenderer), "kelTickMarkRenderer"},
        {"BarGraphRenderer", nullptr, &typeid(kelBarRenderer), "kelBarRenderer"},
        {"TraitHistogramRenderer", nullptr, &typeid(TraitHistogramRenderer), "TraitHistogramRenderer"},
        {"ScatterGraphRenderer", nullptr, &typeid(kelScatterGraphRenderer), "kelScatterGraphRenderer"},
        {"ScatterStatGraphRenderer", nullptr, &typeid(kelStatScatterGraphRenderer),
         "kelStatScatterGraphRenderer"},
        {"FunctionGraphRenderer", nullptr, &typeid(kelFunctionRenderer), "kelFunctionRenderer"},
        {"VectorFieldRenderer", nullptr, &typeid(kelVectorFieldRenderer), "kelVectorFieldRenderer"},
        // Made by the interactive graph itself, not here.
        {"InteractiveScatterGraphRenderer", nullptr, nullptr, "none"},
        {"InteractiveBarGraphRenderer", nullptr, nullptr, "none"},
        // The application's type names, under a tag of no table.
        {"MyRenderer", "histogram-trait", &typeid(TraitHistogramRenderer), "TraitHistogramRenderer"},
        {"MyRenderer", "Scatter", &typeid(kelScatterGraphRenderer), "kelScatterGraphRenderer"},
        {"MyRenderer", "scatter-stat", &typeid(kelStatScatterGraphRenderer), "kelStatScatterGraphRenderer"},
        {"MyRenderer", "action", &typeid(ActionRenderer), "ActionRenderer"},
    };
    // The names tried by the rows, filled in the loop and held against the factory's own tables at
    // the end. A name added to a table without a row here fails the test.
    std::set<kelString> tags, types;
    for (const Case& c : cases) {
        // A row is filed in one set only: under its lower-cased type if it has one, otherwise
        // under its tag as written. "MyRenderer" with "Scatter" thus adds "scatter" to types and
        // nothing to tags.
        const kelString tag(c.tag), type = c.type ? kelString(c.type) : kelString();
        (c.type ? types : tags).insert(c.type ? type.toLower() : tag);
        const kelString row = tag + " / " + type;
        // Every renderer may carry every key; the line renderer needs these.
        auto graph = graphOf("<" + tag + ">" + (c.type ? "<Type>" + type + "</Type>" : kelString()) +
                             "<RendererId>r</RendererId><Orientation>horizontal</Orientation><Value>1</Value>"
                             "</" + tag + ">");
        kelGraphRenderer* made = graph->findRenderer("r");
        // A rescale renderer may be held by the graph in its own place without being found by id,
        // so that is the second place to look. For the other kinds both lookups must agree on null
        // before a row counts as having built nothing.
        if (!made)
            made = graph->getRescaleRenderer();
        // The interactive rows have to come out null from both lookups. They leave the loop body
        // here, before the pointer is dereferenced.
        if (!c.made) {
            EXPECT_EQ(made, nullptr) << row.constData();
            continue;
        }
        // Has to stop the test on null, since typeid applied to a dereferenced null pointer throws
        // std::bad_typeid.
        ASSERT_NE(made, nullptr) << row.constData() << " should build " << c.className;
        // Compares the exact dynamic class, so a derived class built in place of the expected one
        // fails, which a dynamic_cast would let through.
        EXPECT_TRUE(typeid(*made) == *c.made) << row.constData() << " should build " << c.className;
    }
    // (Renderers may still ask for keys of their own, as the vector field
    // does for its functions.)
    for (const auto& alert : alerts.alerts)
        EXPECT_LT(alert.second.indexOf("renderer kind"), 0) << alert.second.constData();
    // No row of the factory's tables goes untried.
    for (const kelString& name : RendererFactory::tagTable().names())
        EXPECT_TRUE(tags.count(name)) << name.constData();
    // The set holds lower-cased types, so a name in the type table must itself be lower case to be
    // found.
    for (const kelString& name : RendererFactory::typeTable().names())
        EXPECT_TRUE(types.count(name)) << name.constData();
}

TEST_F(RendererFactoryTest, AKindNoTableKnowsIsNamedAndTheRestLoads)
{
    // The two misspelt elements stand between two good ones, so "before" and "after" together show
    // that loading neither stopped nor dropped what it had.
    auto graph = graphOf("<AxisRenderer><RendererId>before</RendererId></AxisRenderer>"
                         "<MyRenderer><Type>scater</Type><RendererId>typo</RendererId></MyRenderer>"
                         "<ScaterGraphRenderer><RendererId>tag</RendererId></ScaterGraphRenderer>"
                         "<TitleRenderer><RendererId>after</RendererId></TitleRenderer>");
    EXPECT_EQ(graph->findRenderer("typo"), nullptr);
    EXPECT_EQ(graph->findRenderer("tag"), nullptr);
    EXPECT_NE(graph->findRenderer("before"), nullptr);
    EXPECT_NE(graph->findRenderer("after"), nullptr);
    std::vector<kelString> messages;
    for (const auto& alert : alerts.alerts)
        messages.push_back(alert.second);
    // Comparing whole vectors fixes the number and order of the messages as well as their wording:
    // one for each bad element, in document order. An element with a Type is named by that text,
    // one without by its tag.
    EXPECT_EQ(messages, (std::vector<kelString>{"Graph renderer type 'scater' is not a renderer kind.",
                                                "Graph renderer element 'ScaterGraphRenderer' is not a "
                                                "renderer kind."}));
}

TEST_F(RendererFactoryTest, AnInfoPanelIsAGraphOnlyWithAGraphInside)
{
    // The two hosts differ in what their InfoPanel holds: the first has only a Width, the second a
    // nested Graph element.
    auto graph = graphOf("<ScatterGraphRenderer><RendererId>plain</RendererId><InfoPanel><Width>40</Width>"
                         "</InfoPanel></ScatterGraphRenderer>"
                         "<ScatterGraphRenderer><RendererId>detail</RendererId><InfoPanel><Graph>"
                         "<ViewId>inner</ViewId><ARenderer><Type>axes</Type></ARenderer></Graph>"
                         "</InfoPanel></ScatterGraphRenderer>");
    EXPECT_EQ(graph->findRenderer("plain")->getInfoPanel(), nullptr);
    // Casting a null panel gives null too, so the assertion below covers both a missing panel and
    // one of another class.
    auto* panel = dynamic_cast<Graph*>(graph->findRenderer("detail")->getInfoPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getViewId(), "inner");
    EXPECT_FALSE(panel->isVisible()) << "shown by its renderer only";
    // The panel was declared inside a scatter renderer, yet it is listed among the outer graph's
    // renderers. The plain InfoPanel adds no second graph.
    EXPECT_EQ(countOf<Graph>(graph->getRenderers()), 1) << "drawn through the host";
    EXPECT_EQ(countOf<kelAxisRenderer>(panel->getRenderers()), 1);
}

TEST_F(RendererFactoryTest, OnlyAGraphElementMakesARenderer)
{
    // A factory of the test's own, called directly, so the null results come from createRenderer
    // itself and not from a view that skipped the element.
    RendererFactory factory;
    auto view = makeView("<View/>", &tool);
    std::unique_ptr<kelXMLElement> label = parseXml("<Label/>");
    EXPECT_EQ(factory.createRenderer(view.get(), label.get()), nullptr);
    // A missing element is answered like one with a foreign tag: null and no renderer.
    EXPECT_EQ(factory.createRenderer(view.get(), nullptr), nullptr);
}

TEST_F(RendererFactoryTest, TheInterfaceLoaderBuildsGraphs)
{
    auto parent = makeView("<View/>", &tool);
    InterfaceLoader loader(parent.get(), &tool);
    // ATRenderer is a tag of no table, so the graph must still read the Type text when it is built
    // by the loader rather than directly.
    std::unique_ptr<kelXMLElement> e =
        parseXml("<Graph><ViewId>pop</ViewId><ATRenderer><Type>axes</Type></ATRenderer></Graph>");
    kelViewable* made = loader.createView(e.get());
    auto* graph = dynamic_cast<Graph*>(made);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->getViewId(), "pop");
    EXPECT_EQ(graph->getRendererList().size(), 1u);
    EXPECT_TRUE(graph->isType("Graph"));
}

// The content's rescale renderer keeps the data in view: after a data change
// (what a step gives the graph) and on a paint, after a series grew in place.
TEST_F(RendererFactoryTest, TheContentsRescaleRendererKeepsTheDataInView)
{
    // The starting bounds of 200 by 600 are too small for the data set below, which reaches 310
    // and 950, so they have to grow for the checks to pass.
    auto graph = graphOf("<PlotBounds><MinX>0</MinX><MaxX>200</MaxX><MinY>0</MinY><MaxY>600</MaxY></PlotBounds>"
                         "<ScatterGraphRenderer><RendererId>s</RendererId></ScatterGraphRenderer>"
                         "<RescaleRenderer><RendererId>r</RendererId></RescaleRenderer>");
    graph->resize(300, 200);
    auto* scatter = dynamic_cast<kelDataSetRenderer*>(graph->findRenderer("s"));
    ASSERT_NE(scatter, nullptr);
    // The first list holds the x values and the second the y values, giving the points (0, 10),
    // (150, 700) and (310, 950).
    scatter->setDataValues({{0.f, 150.f, 310.f}, {10.f, 700.f, 950.f}}, {}, true);
    kelRect visible = graph->getVisibleBounds();
    EXPECT_GE(visible.max.x, 310.f);
    EXPECT_GE(visible.max.y, 950.f);
    // Grown by a fifth of the span at a time, to two significant figures.
    EXPECT_LE(visible.max.x, 400.f);
    // Traced in x the bound goes 200, 240, about 290, about 350, which is the first to hold 310.
    // In y it goes 600, 720, about 860, about 1000, the first to hold 950. The limits leave room
    // for the rounding.
    EXPECT_LE(visible.max.y, 1300.f);
    // The smallest x already lies on the lower edge, so only the far side may move.
    EXPECT_EQ(visible.min.x, 0.f);

    // A point appended to the series without telling the graph: the next
    // paint brings it into view.
    kelFloatData* times = scatter->getDataSet(0, false)->getColumn(0, false);
    kelFloatData* counts = scatter->getDataSet(0, false)->getColumn(1, false);
    // Each column gets one value, which keeps them equally long and makes the new point (600,
    // 2500).
    times->append(600.f, 0.f);
    counts->append(2500.f, 0.f);
    // Shows that appending alone left the bounds where they were, so the growth found afterwards
    // is owed to the paint.
    ASSERT_LT(graph->getVisibleBounds().max.x, 600.f);
    // The picture itself is not used; the call is here to make the graph paint. The bounds were
    // copied earlier and must be read again after it.
    pictureOf(*graph);
    visible = graph->getVisibleBounds();
    EXPECT_GE(visible.max.x, 600.f);
    EXPECT_GE(visible.max.y, 2500.f);
}

} // namespace
} // namespace nuvelo
