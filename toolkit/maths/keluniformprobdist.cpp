/*
 * Draws evenly between two bounds, which both constructors hand to setBounds to be checked and
 * ordered. The XML output writes the ordered pair, which may differ from the order given.
 */
#include "toolkit/maths/keluniformprobdist.h"

#include "toolkit/base/kelexception.h"
#include "toolkit/maths/random.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/xml/kelxmlelement.h"

#include <utility>

kelUniformProbDist::kelUniformProbDist(float min, float max)
{
    setBounds(min, max);
}

kelUniformProbDist::kelUniformProbDist(const kelXMLElement* element)
{
    const float min = requiredChildValue(element, "DistributionMinValue");
    const float max = requiredChildValue(element, "DistributionMaxValue");
    setBounds(min, max);
}

void kelUniformProbDist::setBounds(float min, float max)
{
    // Equal bounds throw before either member is assigned.
    if (min == max)
        throw kelException(kCreationError);
    if (min > max)
        std::swap(min, max);
    mMin = min;
    mMax = max;
}

kelXMLElement* kelUniformProbDist::makeXMLRepresentation()
{
    kelXMLElement* element = makeTypedElement("uniform");
    element->addChild(new kelXMLElement("DistributionMinValue", kelTools::formatShortest(mMin)));
    element->addChild(new kelXMLElement("DistributionMaxValue", kelTools::formatShortest(mMax)));
    return element;
}

float kelUniformProbDist::sample()
{
    // randomFloat lies strictly between 0 and 1; bounds 2 and 5 with a draw of 0.5 give 3.5.
    return mMin + kelTools::randomFloat() * (mMax - mMin);
}
