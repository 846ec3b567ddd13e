/*
 * Builds picture-name codes from XML rules and tests them against an individual's traits.
 * makeTraitCode picks the rule type, the base constructor reads the shared fields and makes the
 * nested rules by the same route, and getCode joins the texts of the rules that match.
 */
#include "app/ui/population/traitcode.h"

#include "engine/core/individual.h"
#include "toolkit/xml/kelxmlelement.h"

namespace nuvelo {

TraitCode::~TraitCode() = default;

TraitCode::TraitCode(const kelXMLElement* element)
{
    if (!element)
        return;
    traitName_ = element->getChildText("TraitName");
    code_ = element->getChildText("TraitCodeID");
    const kelXMLElement* overlay = element->getChild("Overlay");
    overlay_ = overlay && overlay->getBoolValue();
    kelXMLElementVector children;
    element->getChildrenWithTags(children, "TraitCode");
    for (const kelXMLElement* child : children)
        nested_.push_back(makeTraitCode(child));
}

std::unique_ptr<TraitCode> TraitCode::makeTraitCode(const kelXMLElement* element)
{
    // Finding MinVal also proves that the element is not null, which QuanTraitCode's constructor
    // needs, as it reads the bounds without a check.
    if (element && element->getChild("MinVal"))
        return std::make_unique<QuanTraitCode>(element);
    return std::make_unique<DiscreteTraitCode>(element);
}

// With own code A and nested B and C, a match on A and C gives A_C, on C alone C, and on none an
// empty text.
kelString TraitCode::getCode(Vantor::Individual* individual) const
{
    kelString result;
    if (matches(individual))
        result = code_;
    for (const auto& nested : nested_) {
        if (!nested->matches(individual))
            continue;
        if (!result.isEmpty())
            result += "_";
        result += nested->code_;
    }
    return result;
}

DiscreteTraitCode::DiscreteTraitCode(const kelXMLElement* element)
    : TraitCode(element), value_(element ? element->getChildText("Value") : kelString())
{
}

bool DiscreteTraitCode::matches(Vantor::Individual* individual) const
{
    return individual && individual->getDiscreteTraitValue(traitName_) == value_;
}

QuanTraitCode::QuanTraitCode(const kelXMLElement* element)
    : TraitCode(element), lower_(float(element->getChildFloat("MinVal"))),
      upper_(float(element->getChildFloat("MaxVal")))
{
}

bool QuanTraitCode::matches(Vantor::Individual* individual) const
{
    if (!individual)
        return false;
    const float v = individual->getQuantTraitValue(traitName_);
    // The open upper end lets ranges 0 to 5 and 5 to 10 adjoin: a value of 5 matches the second
    // alone.
    return lower_ <= v && v < upper_;
}

} // namespace nuvelo
