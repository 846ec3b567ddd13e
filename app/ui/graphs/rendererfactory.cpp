/*
 * Turns interface elements into graphs and graph renderers. Two static tables pair a name with a
 * maker and a function giving the keys its reader takes: one goes by element tag, the other by
 * lower-cased type name. Building a renderer and looking up its keys ask the tag table before the
 * type table, so a known tag outranks whatever type is given. A live factory also holds the maker
 * through which views build their statistic images: the constructor sets it and the destructor
 * clears it.
 */
#include "app/ui/graphs/rendererfactory.h"

#include "app/ui/graphs/graph.h"
#include "app/ui/graphs/statconfiguredsmartimage.h"
#include "app/ui/graphs/traithistogramrenderer.h"
#include "toolkit/base/alert.h"
#include "toolkit/views/graph/kelbarrenderer.h"
#include "toolkit/views/graph/kelframerenderers.h"
#include "toolkit/views/graph/kelfunctionrenderer.h"
#include "toolkit/views/graph/kelrescalerenderer.h"
#include "toolkit/views/graph/kelscattergraphrenderer.h"
#include "toolkit/views/graph/kelvectorfieldrenderer.h"
#include "toolkit/views/kelview.h"
#include "toolkit/xml/kelxmlelement.h"

namespace nuvelo {

namespace {

using GraphMaker = RendererFactory::GraphMaker;

// Fits a renderer with a (graph, element) constructor and a static readKeys. A kind that needs
// more than that gets its own maker function, as the two below do.
template <typename Renderer>
GraphMaker make()
{
    // The lambda captures nothing, so the row stays usable whether or not a factory object exists.
    // The renderer comes back as a raw pointer and is not kept here.
    return {[](kelGraph* graph, kelXMLElement* element) -> kelGraphRenderer* { return new Renderer(graph, element); },
            &Renderer::readKeys};
}

// The content's rescale renderer is drawn with the others (so it rescales on
// every paint) and is also the graph's own, the one that follows the data
// after each step and data change.
kelGraphRenderer* makeDrawnRescale(kelGraph* graph, kelXMLElement* element)
{
    auto* rescale = new kelRescaleRenderer(graph, element);
    graph->useDrawnRescaleRenderer(rescale);
    return rescale;
}

// The graph's own statistic loader goes in as a third constructor argument, which make() cannot
// supply.
kelGraphRenderer* makeStatScatter(kelGraph* graph, kelXMLElement* element)
{
    return new kelStatScatterGraphRenderer(graph, element, graph->getStatLoader());
}

} // namespace

const kelKindTable<GraphMaker>& RendererFactory::tagTable()
{
    // Built on the first call, so it does not depend on the order in which static objects of other
    // files are initialised.
    static const kelKindTable<GraphMaker> table(
        {
            {"ActionRenderer", make<ActionRenderer>()},
            {"RescaleRenderer", {&makeDrawnRescale, &kelRescaleRenderer::readKeys}},
            {"AxisRenderer", make<kelAxisRenderer>()},
            {"AxisLabelRenderer", make<kelAxisLabelRenderer>()},
            {"LineRenderer", {&kelLineRenderer::create, &kelLineRenderer::readKeys}},
            {"TitleRenderer", make<kelTitleRenderer>()},
            {"TickMarkRenderer", make<kelTickMarkRenderer>()},
            {"BarGraphRenderer", make<kelBarRenderer>()},
            {"TraitHistogramRenderer", make<TraitHistogramRenderer>()},
            {"ScatterGraphRenderer", make<kelScatterGraphRenderer>()},
            {"ScatterStatGraphRenderer", {&makeStatScatter, &kelStatScatterGraphRenderer::readKeys}},
            {"FunctionGraphRenderer", make<kelFunctionRenderer>()},
            {"VectorFieldRenderer", make<kelVectorFieldRenderer>()},
            // The interactive graph makes these itself, after the graph's
            // own renderers; here they are known and build nothing.
            {"InteractiveScatterGraphRenderer", {}},
            {"InteractiveBarGraphRenderer", {}},
        },
        "Graph renderer element '%1' is not a renderer kind.", kelKindMatch::Exact,
        "Graph renderer element '%1' builds nothing yet: its kind is still to come.");
    return table;
}

const kelKindTable<GraphMaker>& RendererFactory::typeTable()
{
    // Keys must be written in lower case here, because both lookups lower the type name before
    // they search.
    static const kelKindTable<GraphMaker> table(
        {
            {"histogram-trait", make<TraitHistogramRenderer>()},
            {"scatter", make<kelScatterGraphRenderer>()},
            {"scatter-stat", {&makeStatScatter, &kelStatScatterGraphRenderer::readKeys}},
            {"action", make<ActionRenderer>()},
        },
        "Graph renderer type '%1' is not a renderer kind.", kelKindMatch::Exact,
        "Graph renderer type '%1' builds nothing yet: its kind is still to come.");
    return table;
}

const kelStringVector* RendererFactory::keysOf(const kelXMLElement* element)
{
    if (!element)
        return nullptr;
    // The toolkit's own answer comes first and ends the search.
    if (const kelStringVector* keys = kelGraph::ownRendererKeys(element))
        return keys;
    const kelKindTable<GraphMaker>::Entry* row = tagTable().find(element->getName());
    if (!row)
        row = typeTable().find(element->getChildText("Type").toLower());
    // A row may have no keys function, as the two interactive tags do. Such a row still stops the
    // search, so the element's Type is not consulted and the result is null.
    return row && row->make.keys ? &row->make.keys() : nullptr;
}

kelGraphRenderer* RendererFactory::createGraphRenderer(kelGraph* graph, const kelString& typeName,
                                                       kelXMLElement* element)
{
    if (!graph || !element)
        return nullptr;
    const kelString tag = element->getName();
    // A known tag settles the matter even when its row has no maker: InteractiveBarGraphRenderer
    // gives null here and the type name is not tried.
    if (tagTable().contains(tag)) {
        const GraphMaker* maker = tagTable().makerFor(tag);
        // Two separate tests: the pointer may be null, and the maker it points to may be empty.
        return maker && *maker ? (*maker)(graph, element) : nullptr;
    }
    // "Scatter" and "scatter" find the same row, while the message below keeps the author's
    // spelling.
    const kelString type = typeName.toLower();
    if (!typeTable().contains(type)) {
        // A misspelt kind is the lab author's to mend: say which, and let
        // the rest of the graph load.
        kelTools::alert("Graph Error", type.isEmpty() ? tagTable().unknownMessage(tag)
                                                    : typeTable().unknownMessage(typeName));
        return nullptr;
    }
    const GraphMaker* maker = typeTable().makerFor(type);
    return maker && *maker ? (*maker)(graph, element) : nullptr;
}

RendererFactory::RendererFactory()
{
    kelView::setStatSmartImageMaker([](kelView* view, kelXMLElement* element) -> kelSmartImage* {
        return new StatConfiguredSmartImage(view, element);
    });
}

RendererFactory::~RendererFactory()
{
    // Clears the maker whoever set it, so two factories must not overlap in time.
    kelView::setStatSmartImageMaker(nullptr);
}

kelViewRenderer* RendererFactory::createRenderer(kelView* view, kelXMLElement* element)
{
    if (!view || !element || element->getName() != "Graph")
        return nullptr;
    // The graph draws with the view's own graphics tool.
    return new Graph(view, view->getGraphicsTool(), element);
}

} // namespace nuvelo
