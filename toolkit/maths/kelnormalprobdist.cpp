/*
 * Draws from a normal distribution built from two numbers or from XML; both constructors go
 * through setParameters, the one place that checks the spread.
 */
#include "toolkit/maths/kelnormalprobdist.h"

#include "toolkit/base/kelexception.h"
#include "toolkit/maths/random.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/xml/kelxmlelement.h"

kelNormalProbDist::kelNormalProbDist(float mean, float variance)
{
    setParameters(mean, variance);
}

kelNormalProbDist::kelNormalProbDist(const kelXMLElement* element)
{
    const float mean = requiredChildValue(element, "Mean");
    const float variance = requiredChildValue(element, "Variance");
    setParameters(mean, variance);
}

void kelNormalProbDist::setParameters(float mean, float variance)
{
    // Checked before either member changes; a spread of zero passes, and the draws then equal the
    // mean.
    if (variance < 0.0f)
        throw kelException(kCreationError);
    mMean = mean;
    mVariance = variance;
}

kelXMLElement* kelNormalProbDist::makeXMLRepresentation()
{
    kelXMLElement* element = makeTypedElement("normal");
    element->addChild(new kelXMLElement("Mean", kelTools::formatShortest(mMean)));
    element->addChild(new kelXMLElement("Variance", kelTools::formatShortest(mVariance)));
    return element;
}

float kelNormalProbDist::sample()
{
    // With mean 10, spread 4 and a standard deviate of 0.5, the draw is 12.
    return kelTools::randomGaussian(mMean, mVariance);
}
