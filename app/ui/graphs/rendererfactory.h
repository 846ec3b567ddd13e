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
#include "toolkit/views/graph/kelgraphrenderer.h"
#include "toolkit/views/kelviewrenderer.h"

namespace nuvelo {

class RendererFactory : public kelViewRendererFactory
{
public:
    // A renderer's maker and the keys its reader declares.
    using GraphMaker = kelGraphRendererKind;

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
    // The keys of a lab graph's renderer element, found as the graph finds
    // its renderer (the toolkit's types, then the tag, then the type); null
    // for an element no table makes (its unknown kind is said instead, and
    // the interactive graph's own are its to declare).
    static const kelStringVector* keysOf(const kelXMLElement* element);
    static const kelKindTable<GraphMaker>& tagTable();
    static const kelKindTable<GraphMaker>& typeTable();
};

} // namespace nuvelo
