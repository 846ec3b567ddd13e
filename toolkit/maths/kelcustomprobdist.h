// kelCustomProbDist: a table of quantitative values with their probabilities.
//
// The entries keep their insertion order and are normalised at construction.
// A table without a positive total has nothing to draw and is refused
// (kelException "Error creating probability distribution") when it is made,
// rather than failing later in the middle of a simulation step.
#pragma once

#include "toolkit/maths/kelcontprobdist.h"

#include <utility>
#include <vector>

class kelCustomProbDist : public kelContProbDist
{
public:
    using Entry = std::pair<float, float>;

    explicit kelCustomProbDist(const std::vector<Entry>& entries);

    kelXMLElement* makeXMLRepresentation() override;
    float sample() override;
    // The value that the uniform draw u selects.
    float valueForDraw(float u) const;

    const std::vector<Entry>& getEntries() const { return mEntries; }

private:
    std::vector<Entry> mEntries;
};
