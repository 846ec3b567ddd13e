// TraitHistogramRenderer: the histogram of trait statistics in a lab graph.
// Its statistics come from the graph's model, and it follows the site the
// user selects in the lab ("SiteSelected" of that model): every statistic is
// pointed at that site. The events it hears go on to its graph as well.
// Owned by the graph's render group; main thread only.
#pragma once

#include "toolkit/events/listener.h"
#include "toolkit/views/graph/kelbarrenderer.h"

namespace nuvelo {

class TraitHistogramRenderer : public kelStatHistogramRenderer, public Listener
{
public:
    TraitHistogramRenderer(kelGraph* graph, kelXMLElement* element);

    void configureWithXML(kelXMLElement* element) override;
    static const kelStringVector& readKeys();
    void handleEvent(kelEvent event, Broadcaster* sender) override;
};

} // namespace nuvelo
