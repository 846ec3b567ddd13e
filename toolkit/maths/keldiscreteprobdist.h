// kelDiscreteProbDist: a probability distribution over named values (the
// states of a discrete trait), from which traits and population rules draw.
//
// The entries keep their insertion order and are normalised at construction
// so that they sum to 1. A list whose probabilities sum to 0 has none to
// draw: every draw then gives the empty text.
#pragma once

#include "toolkit/text/kelstring.h"
#include "toolkit/xml/kelxmlsaver.h"

#include <utility>
#include <vector>

class kelDiscreteProbDist : public kelXMLSaver
{
public:
    using Entry = std::pair<kelString, float>;

    explicit kelDiscreteProbDist(const std::vector<Entry>& entries);

    // "DiscreteDistribution" with one "DiscreteProbability" per entry.
    kelXMLElement* makeXMLRepresentation() override;
    ~kelDiscreteProbDist() override;

    // Divides every probability by their sum; returns the number of entries.
    int normalize();
    // A value drawn with the process-wide uniform generator.
    kelString sample();
    // The value that the uniform draw u selects; "" when none can be drawn.
    kelString valueForDraw(float u) const;

    const std::vector<Entry>& getEntries() const { return mEntries; }

private:
    std::vector<Entry> mEntries;
};
