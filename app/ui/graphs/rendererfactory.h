// RendererFactory: the application's maker of renderers from interface
// elements. As the process-wide view renderer factory it turns a view's
// "Renderer" element whose first child is "Graph" into a graph drawn by that
// view; for graphs it makes the graph renderers by element tag, else by type
// name, from one kind table each.
//
// The application object installs one factory while it
// lives (the installed pointer owns it). Main thread only.
#pragma once

#include "toolkit/base/kelkindtable.h"
#include "toolkit/views/kelviewrenderer.h"

#include <functional>

class kelGraph;
class kelGraphRenderer;

namespace nuvelo {

class RendererFactory : public kelViewRendererFactory
{
public:
    using GraphMaker = std::function<kelGraphRenderer*(kelGraph*, kelXMLElement*)>;

    // While it lives the factory also makes the views' statistic-driven
    // smart images ("StatConfiguredSmartImage").
    RendererFactory();
    ~RendererFactory() override;

    kelViewRenderer* createRenderer(kelView* view, kelXMLElement* element) override;

    // The renderer of the element's tag, else of the (lower-cased) type name;
    // null when neither names one that is built. A kind neither table knows
    // is reported (the type when one is given, else the tag).
    static kelGraphRenderer* createGraphRenderer(kelGraph* graph, const kelString& typeName,
                                                 kelXMLElement* element);
    static const kelKindTable<GraphMaker>& tagTable();
    static const kelKindTable<GraphMaker>& typeTable();
};

} // namespace nuvelo
