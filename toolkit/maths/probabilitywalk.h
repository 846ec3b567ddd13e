// The draw shared by the list distributions: walking (value, probability)
// entries in order with a running sum until it reaches a uniform draw.
//
// Float rounding can leave a normalised total just below the draw; such a
// draw takes the last entry with a positive probability rather than nothing,
// so a distribution whose probabilities sum to 1 always yields a value.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace kelTools {

// The index, among count weights read through weightAt(i), that the draw u
// selects: the first whose running sum reaches u, else the last positive
// weight, or -1 when no weight is positive.
template <typename WeightAt>
int indexForDraw(size_t count, WeightAt weightAt, float u)
{
    float running = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        running += weightAt(i);
        if (running >= u)
            return int(i);
    }
    for (size_t i = count; i > 0; --i) {
        if (weightAt(i - 1) > 0.0f)
            return int(i - 1);
    }
    return -1;
}

// The index of the entry the draw u selects, or -1 when no entry has a
// positive probability.
template <typename Value>
int entryForDraw(const std::vector<std::pair<Value, float>>& entries, float u)
{
    return indexForDraw(entries.size(), [&entries](size_t i) { return entries[i].second; }, u);
}

// Divides every probability by the sum of all; returns the sum.
template <typename Value>
float normalizeEntries(std::vector<std::pair<Value, float>>& entries)
{
    float sum = 0.0f;
    for (const auto& entry : entries)
        sum += entry.second;
    for (auto& entry : entries)
        entry.second /= sum;
    return sum;
}

} // namespace kelTools
