// Graph: the graph that lab interfaces use, the toolkit graph bound to the
// model of its "ModelId". It makes the application's renderers through the
// renderer factory's tables and hands its model to them as statistic loader
// and value manager; scatter renderers made by type name follow the model's
// loading, starting and stopping.
//
// Refreshing after model steps, graph reset, child layout and info panels
// are not part of this graph yet: it shows what its renderers are given.
// Main thread only.
#pragma once

#include "toolkit/views/graph/kelgraph.h"

namespace nuvelo {

class Graph : public kelGraph
{
    Q_OBJECT
public:
    Graph(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);

    kelGraphRenderer* createRenderer(const kelString& typeName, kelXMLElement* element) override;
    kelInfoPanel* createInfoPanel(kelXMLElement*) override { return nullptr; }
    kelStatLoader* getStatLoader() override;
    kelValueManager* getValueManager() override;
};

} // namespace nuvelo
