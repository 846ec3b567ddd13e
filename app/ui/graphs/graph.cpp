#include "app/ui/graphs/graph.h"

#include "app/ui/graphs/rendererfactory.h"
#include "toolkit/base/actionqueuekey.h"
#include "toolkit/data/kelstatloader.h"
#include "toolkit/values/kelvaluemanager.h"
#include "toolkit/views/graph/kelscattergraphrenderer.h"
#include "toolkit/xml/kelxmlelement.h"

namespace nuvelo {

Graph::Graph(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element) : kelGraph(parent, tool)
{
    addType("Graph");
    configureWithXML(element);
}

kelGraphRenderer* Graph::createRenderer(const kelString& typeName, kelXMLElement* element)
{
    kelGraphRenderer* renderer = RendererFactory::createGraphRenderer(this, typeName, element);
    const bool byType = typeName == "scatter" || typeName == "scatter-stat";
    if (renderer && byType && renderer->isKind(kelGraphRenderer::kScatterRenderer) &&
        !RendererFactory::tagTable().contains(element->getName())) {
        auto* scatter = static_cast<kelScatterGraphRenderer*>(renderer);
        for (const char* event : {"SimulationLoaded", "SimulationStarted", "SimulationStopped"})
            scatter->listenTo(event, getModelName());
    }
    return renderer;
}

kelStatLoader* Graph::getStatLoader() { return dynamic_cast<kelStatLoader*>(getModel()); }

kelValueManager* Graph::getValueManager() { return dynamic_cast<kelValueManager*>(getModel()); }

} // namespace nuvelo
