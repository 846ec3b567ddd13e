/*
 * Builds trait filters from model file elements by way of one table that maps type words to maker
 * functions. The list load hands its children one by one to the single load, which reads the type
 * word, has the table make the filter and then loads the parameters into it. Failure comes back as
 * a null filter or a false flag, and the list load keeps a filter only when neither occurs.
 */
#include "engine/population/traitfilterfactory.h"

#include "engine/population/discretetraitfilter.h"
#include "engine/population/quanttraitfilter.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

// The lambdas capture nothing, which is what lets them convert to the plain function pointer
// Maker.
const kelKindTable<TraitFilterFactory::Maker>& TraitFilterFactory::kinds()
{
    // A word no row names makes no filter; loadFilters reports it with the
    // owner's name, so the table carries no message of its own.
    static const kelKindTable<Maker> table(
        {
            {"discrete",
             [](VisibleModel* model) -> TraitFilter* { return new DiscreteTraitFilter(model); }},
            {"quantitative",
             [](VisibleModel* model) -> TraitFilter* { return new QuantTraitFilter(model); }},
        },
        nullptr, kelKindMatch::IgnoreCase);
    return table;
}

TraitFilter* TraitFilterFactory::createFilter(const kelString& typeWord, VisibleModel* model)
{
    const Maker* maker = kinds().makerFor(typeWord);
    return maker ? (*maker)(model) : nullptr;
}

TraitFilter* TraitFilterFactory::loadFilter(kelXMLElement* element, LoadContext& context,
                                            bool& parametersLoaded)
{
    // Cleared before the first return, so a caller that gets null also reads false.
    parametersLoaded = false;
    kelXMLElement* typeElement = element ? element->getChild("TraitFilterType") : nullptr;
    if (!typeElement) {
        context.report("A trait filter has no TraitFilterType");
        return nullptr;
    }
    TraitFilter* filter = createFilter(typeElement->getText(), context.model);
    if (!filter)
        return nullptr;
    kelXMLElementVector parameterElements;
    element->getChildren(parameterElements, {"Parameter"});
    // The filter is returned even when this is false, so the caller must look at the flag and
    // still has the filter to delete.
    parametersLoaded = filter->loadParameters(parameterElements, context);
    return filter;
}

std::vector<TraitFilter*> TraitFilterFactory::loadFilters(kelXMLElement* owner,
                                                          LoadContext& context,
                                                          const kelString& reporter)
{
    std::vector<TraitFilter*> filters;
    kelXMLElementVector elements;
    if (owner)
        owner->getChildren(elements, {kelString("TraitFilter")});
    for (kelXMLElement* element : elements) {
        // The word is tested here because loadFilter gives null for an unknown word without a
        // message.
        if (!reporter.isEmpty()) {
            const kelString type = element->getChildText("TraitFilterType");
            if (!kinds().contains(type)) {
                context.report("Unknown trait filter type '" + type + "' in " + reporter);
                continue;
            }
        }
        bool loaded = false;
        TraitFilter* filter = loadFilter(element, context, loaded);
        // A filter can exist with loaded false; the delete below covers that case and does nothing
        // for null.
        if (filter && loaded)
            filters.push_back(filter);
        else
            delete filter;
    }
    return filters;
}

} // namespace Vantor
