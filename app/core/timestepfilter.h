// TimestepFilter: decides in which time steps a stepper refreshes.
//
// Two kinds of rule: ranges (both ends inclusive) and frequencies (every
// `frequency` steps from `baseStep` on). A step is accepted when any rule
// accepts it; a filter without rules accepts every step. A frequency of 0
// accepts only its base step (the one multiple of 0); a negative one counts
// by its magnitude; neither ever divides by zero.
//
// Plain data, no virtual operations; copied freely.
#pragma once

#include "toolkit/text/kelstring.h"

#include <cstdint>
#include <vector>

class kelXMLElement;

namespace nuvelo {

class TimestepFilter
{
public:
    // Reads "TimestepFilterFrequency" ("BaseStep", 1 when absent, and
    // "Frequency"), "TimestepFilterRange" ("MinStep", "MaxStep") and
    // "Timestep" children, in that order. Nothing for null.
    void configure(const kelXMLElement* element);
    // The children of the element configure reads.
    static const kelStringVector& readKeys();
    // Each adds its rule unless the same rule is there already.
    void addRange(int32_t min, int32_t max);
    void addFrequency(int32_t frequency, int32_t baseStep);
    bool acceptsTimestep(int32_t timestep) const;
    void clearFilter();
    bool isEmpty() const { return baseSteps_.empty() && rangeMins_.empty(); }
    int rangeCount() const { return int(rangeMins_.size()); }
    int frequencyCount() const { return int(baseSteps_.size()); }

private:
    std::vector<int32_t> baseSteps_;
    std::vector<int32_t> frequencies_;
    std::vector<int32_t> rangeMins_;
    std::vector<int32_t> rangeMaxes_;
};

} // namespace nuvelo
