/*
 * Draws named values from a weighted list normalised at construction. Unlike the numeric table, it
 * accepts a list with nothing to draw, so each draw has to handle a missing entry. The XML form
 * writes the normalised probabilities, not the ones passed in.
 */
#include "toolkit/maths/keldiscreteprobdist.h"

#include "toolkit/maths/probabilitywalk.h"
#include "toolkit/maths/random.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/xml/kelxmlelement.h"

kelDiscreteProbDist::kelDiscreteProbDist(const std::vector<Entry>& entries) : mEntries(entries)
{
    normalize();
}

kelDiscreteProbDist::~kelDiscreteProbDist() = default;

int kelDiscreteProbDist::normalize()
{
    // The returned total is ignored here, so an unusable list raises no error at construction.
    kelTools::normalizeEntries(mEntries);
    return int(mEntries.size());
}

kelString kelDiscreteProbDist::valueForDraw(float u) const
{
    const int index = kelTools::entryForDraw(mEntries, u);
    // A negative index means no entry was selected; it must be caught before the cast to size_t,
    // which would turn it into a huge index.
    return index < 0 ? kelString() : mEntries[size_t(index)].first;
}

kelString kelDiscreteProbDist::sample()
{
    return valueForDraw(kelTools::randomFloat());
}

kelXMLElement* kelDiscreteProbDist::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("DiscreteDistribution");
    for (const Entry& entry : mEntries) {
        auto* probability = new kelXMLElement("DiscreteProbability");
        probability->addChild(new kelXMLElement("DiscreteValue", entry.first));
        probability->addChild(new kelXMLElement("Probability", kelTools::formatShortest(entry.second)));
        element->addChild(probability);
    }
    return element;
}
