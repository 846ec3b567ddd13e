// kelFloatData: one series of floats for graphs, with a second (paired) float
// per value, that keeps its minimum, maximum and sum up to date.
//
// Invariant: after every operation the two lists have the same length and
// minimum, maximum and sum are those of the current values (0 while empty).
// A typed value (link types "floatdata" and "float vector"), so series copy
// into one another through the value machinery. Main thread only.
#pragma once

#include "toolkit/values/kelvalue.h"

#include <vector>

class kelFloatData : public kelValue
{
public:
    kelFloatData();

    // "float vector": the buffer is a std::vector<float>. "floatdata": the
    // buffer is a kelFloatData (a value of another kind is refused).
    bool getValue(void* out, const kelString& type, int precision) override;
    bool setValue(const void* in, const kelString& type) override;
    // 16 unless the other accepts "floatdata" and reads as a "float vector";
    // otherwise by length, then value by value (equal below 1e-5).
    int compareTo(kelValue* other) override;

    // Appends a value and its pair, keeping minimum, maximum and sum.
    void append(float value, float paired);
    void reserve(size_t count);
    // Appends on an empty series, otherwise replaces the last value and its pair.
    void setLastValue(float value, float paired);
    // Replaces the series; every paired value becomes 0.
    void setValues(const std::vector<float>& values);
    // 0 past the end.
    float getValueAt(unsigned index) const;
    // Grows both lists with zeros until the index exists, then sets it.
    void setValueAt(unsigned index, float value, float paired);
    // Empties the series (minimum, maximum and sum back to 0).
    void clear();
    // Keeps the first count values and their pairs (all when there are fewer).
    void truncate(size_t count);
    // Takes copies of the other series' values and paired values.
    void copyFrom(const kelFloatData& other);

    const std::vector<float>& getValues() const { return mValues; }
    const std::vector<float>& getPairedValues() const { return mPaired; }
    size_t size() const { return mValues.size(); }
    float getMinimum() const { return mMinimum; }
    float getMaximum() const { return mMaximum; }
    float getSum() const { return mSum; }

private:
    void recompute();

    std::vector<float> mValues;
    std::vector<float> mPaired;
    float mMinimum = 0.0f;
    float mMaximum = 0.0f;
    float mSum = 0.0f;
};
