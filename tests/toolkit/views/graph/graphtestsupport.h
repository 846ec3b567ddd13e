// Shared pieces of the graph tests: a concrete graph that builds scatter
// renderers for "scatter" types, graphs made from XML text, and packets.
#pragma once

#include "tests/toolkit/views/viewtestsupport.h"
#include "toolkit/data/keldatapacket.h"
#include "toolkit/views/graph/kelgraph.h"
#include "toolkit/views/graph/kelscattergraphrenderer.h"

// Builds configured graphs for the tests from XML text held in memory. makeGraph wraps the given
// children in a Graph element, lets a TestGraph configure itself from it and returns the graph; a
// test then finds a renderer by its id with rendererOf and feeds it packets. TestGraph supplies
// the scatter renderers and hands on a statistic loader that it borrows and does not delete, so
// the loader has to outlive the graph.
class TestGraph : public kelGraph
{
public:
    TestGraph(kelGraphicsTool* tool, int w, int h, kelStatLoader* loader = nullptr)
        : kelGraph(nullptr, tool), loader_(loader)
    {
        resize(w, h);
    }
    kelGraphRenderer* createRenderer(const kelString& type, kelXMLElement* element) override
    {
        if (type == "scatter")
            return new kelScatterGraphRenderer(this, element);
        if (type == "scatter-stat")
            return new kelStatScatterGraphRenderer(this, element, loader_);
        // The axes, rescale and line types that the tests also configure get null here: kelGraph
        // builds those itself.
        return nullptr;
    }
    kelInfoPanel* createInfoPanel(kelXMLElement*) override { return nullptr; }
    kelStatLoader* getStatLoader() override { return loader_; }

private:
    kelStatLoader* loader_;
};

// A graph of w x h pixels configured from the children given.
inline std::unique_ptr<TestGraph> makeGraph(kelGraphicsTool* tool, const kelString& children, int w = 420,
                                            int h = 320, kelStatLoader* loader = nullptr)
{
    auto graph = std::make_unique<TestGraph>(tool, w, h, loader);
    // The element tree dies when makeGraph returns, so a renderer must copy what it needs from its
    // element while it is being configured.
    std::unique_ptr<kelXMLElement> element =
        parseXml("<Graph><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>" + kelString::fromInt(w) +
                 "</Width><Height>" + kelString::fromInt(h) + "</Height></ScreenRect>" + children + "</Graph>");
    graph->configureWithXML(element.get());
    return graph;
}

// The order is both x limits and then both y limits, the same as in the kelRect calls of the
// tests.
inline kelString bounds(float minX, float maxX, float minY, float maxY)
{
    return "<PlotBounds><MinX>" + kelString::fromFloat(minX) + "</MinX><MaxX>" + kelString::fromFloat(maxX) +
           "</MaxX><MinY>" + kelString::fromFloat(minY) + "</MinY><MaxY>" + kelString::fromFloat(maxY) +
           "</MaxY></PlotBounds>";
}

// x[i] and y[i] make one point, so both vectors need the same length.
inline kelDataPacket xyPacket(const std::vector<float>& x, const std::vector<float>& y)
{
    kelDataPacket packet;
    packet.addFloats(x, "x");
    packet.addFloats(y, "y");
    return packet;
}

template <typename T>
T* rendererOf(kelGraph& graph, const kelString& id)
{
    // A renderer of another class gives null rather than a bad cast; a test that is not sure of
    // the type checks for it.
    return dynamic_cast<T*>(graph.findRenderer(id));
}
