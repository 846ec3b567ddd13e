/*
 * Provides the fallback behaviour and the XML helpers shared by continuous distributions. A
 * derived kind starts from makeTypedElement() and appends its own parameters.
 */
#include "toolkit/maths/kelcontprobdist.h"

#include "toolkit/base/kelexception.h"
#include "toolkit/xml/kelxmlelement.h"

const char* const kelContProbDist::kCreationError = "Error creating probability distribution";

kelContProbDist::~kelContProbDist() = default;

kelXMLElement* kelContProbDist::makeXMLRepresentation()
{
    return new kelXMLElement("Error_making_kelContProbDist_elements");
}

float kelContProbDist::sample()
{
    return 0.0f;
}

kelXMLElement* kelContProbDist::makeTypedElement(const char* type)
{
    auto* element = new kelXMLElement("ContinuousDistribution");
    element->addChild(new kelXMLElement("DistributionType", type));
    return element;
}

float kelContProbDist::requiredChildValue(const kelXMLElement* element, const char* tag)
{
    // A null element takes the same path as a missing child, so callers can pass on a failed
    // lookup unchecked and get the one creation error.
    const kelXMLElement* child = element ? element->getChild(tag) : nullptr;
    if (!child)
        throw kelException(kCreationError);
    return float(child->getFloatValue());
}
