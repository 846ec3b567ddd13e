/*
 * Fills a histogram with the statistics its element names and keeps them aimed at the selected
 * site. Configuring replaces the whole set and subscribes to the model's selection event. Handling
 * that event looks up the named site in the graph's current model and applies it to each statistic
 * before the graph hears of it.
 */
#include "app/ui/graphs/traithistogramrenderer.h"

#include "engine/core/visiblemodel.h"
#include "toolkit/data/kelstatloader.h"
#include "toolkit/views/graph/kelgraph.h"
#include "toolkit/views/modeluser.h"
#include "toolkit/xml/kelxmlelement.h"

namespace nuvelo {

TraitHistogramRenderer::TraitHistogramRenderer(kelGraph* graph, kelXMLElement* element)
    : kelStatHistogramRenderer(graph)
{
    TraitHistogramRenderer::configureWithXML(element);
}

const kelStringVector& TraitHistogramRenderer::readKeys()
{
    static const kelStringVector keys = kelGraphXML::keysWith({&kelBarRenderer::readKeys()}, {"Stat", "KelStat"});
    return keys;
}

void TraitHistogramRenderer::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelStatHistogramRenderer::configureWithXML(element);
    // Cleared before the model and loader are checked: reconfiguring never doubles the list, and
    // without either of them the renderer is left with no statistics.
    clearStatistics();
    auto* user = dynamic_cast<ModelUser*>(getGraph());
    auto* model = user ? dynamic_cast<Vantor::VisibleModel*>(user->getModel()) : nullptr;
    kelStatLoader* loader = getGraph()->getStatLoader();
    if (!model || !loader)
        return;
    for (kelStat* stat : loader->loadStatChildren(element))
        addStatistic(stat);
    listenTo("SiteSelected", model->getModelName());
}

void TraitHistogramRenderer::handleEvent(kelEvent event, Broadcaster* sender)
{
    if (event.isEvent("siteselected")) {
        auto* user = dynamic_cast<ModelUser*>(getGraph());
        auto* model = user ? dynamic_cast<Vantor::VisibleModel*>(user->getModel()) : nullptr;
        Vantor::ModelSite* site = model ? model->getModelSite(event.getArgument("Site")) : nullptr;
        if (site)
            for (const std::unique_ptr<kelStat>& stat : getStatistics())
                Vantor::VisibleModel::setStatSite(stat.get(), site);
    }
    // Forwarded last, so the statistics already point at the new site when the graph reacts.
    if (auto* graph = dynamic_cast<Listener*>(getGraph()))
        graph->handleEvent(event, sender);
}

} // namespace nuvelo
