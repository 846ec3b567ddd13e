#include "engine/population/traitfilterfactory.h"

#include "engine/population/discretetraitfilter.h"
#include "engine/population/quanttraitfilter.h"
#include "toolkit/xml/kelxmlelement.h"

#include <utility>

namespace Vantor {

namespace {

using Maker = TraitFilter* (*)(VisibleModel*);

const std::vector<std::pair<kelString, Maker>>& makers()
{
    static const std::vector<std::pair<kelString, Maker>> table{
        {"discrete", [](VisibleModel* model) -> TraitFilter* { return new DiscreteTraitFilter(model); }},
        {"quantitative",
         [](VisibleModel* model) -> TraitFilter* { return new QuantTraitFilter(model); }},
    };
    return table;
}

} // namespace

TraitFilter* TraitFilterFactory::createFilter(const kelString& typeWord, VisibleModel* model)
{
    for (const auto& entry : makers()) {
        if (typeWord.equals(entry.first, false))
            return entry.second(model);
    }
    return nullptr;
}

TraitFilter* TraitFilterFactory::loadFilter(kelXMLElement* element, VisibleModel* model,
                                            std::vector<TempLinkedParamValue>& links,
                                            kelStringVector& errors, bool& parametersLoaded)
{
    parametersLoaded = false;
    kelXMLElement* typeElement = element ? element->getChild("TraitFilterType") : nullptr;
    if (!typeElement) {
        errors.push_back("A trait filter has no TraitFilterType");
        return nullptr;
    }
    TraitFilter* filter = createFilter(typeElement->getText(), model);
    if (!filter)
        return nullptr;
    kelXMLElementVector parameterElements;
    element->getChildren(parameterElements, {"Parameter"});
    parametersLoaded = filter->loadParameters(parameterElements, links, errors);
    return filter;
}

} // namespace Vantor
