/*
 * Draws numbers from a weighted table. The constructor copies and normalises the entries and
 * throws on an unusable total, which lets every later draw index the table without a check;
 * sample() only adds the random number to valueForDraw().
 */
#include "toolkit/maths/kelcustomprobdist.h"

#include "toolkit/base/kelexception.h"
#include "toolkit/maths/probabilitywalk.h"
#include "toolkit/maths/random.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/xml/kelxmlelement.h"

#include <cmath>

kelCustomProbDist::kelCustomProbDist(const std::vector<Entry>& entries) : mEntries(entries)
{
    const float sum = kelTools::normalizeEntries(mEntries);
    // The negated comparison refuses a NaN total as well as zero and negative ones; an infinite
    // total needs the second test.
    if (!(sum > 0.0f) || !std::isfinite(sum))
        throw kelException(kCreationError);
}

// Separate from sample() so that a given u always selects the same entry.
float kelCustomProbDist::valueForDraw(float u) const
{
    // Construction guarantees an entry with a positive probability.
    return mEntries[size_t(kelTools::entryForDraw(mEntries, u))].first;
}

float kelCustomProbDist::sample()
{
    return valueForDraw(kelTools::randomFloat());
}

kelXMLElement* kelCustomProbDist::makeXMLRepresentation()
{
    kelXMLElement* element = makeTypedElement("custom");
    for (const Entry& entry : mEntries) {
        auto* probability = new kelXMLElement("CustomProbability");
        probability->addChild(new kelXMLElement("QuantValue", kelTools::formatShortest(entry.first)));
        probability->addChild(new kelXMLElement("Probability", kelTools::formatShortest(entry.second)));
        element->addChild(probability);
    }
    return element;
}
