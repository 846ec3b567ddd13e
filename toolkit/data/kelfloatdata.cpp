/*
 * Stores two parallel float lists and statistics over the first. append extends minimum, maximum
 * and sum without rereading the list, and setLastValue does the same unless it replaces an
 * extreme; the other edits rewrite the lists and end in recompute, a full pass. getValue and
 * setValue move whole series through untyped buffers, where the type name decides how the pointer
 * is read.
 */
#include "toolkit/data/kelfloatdata.h"

#include "toolkit/values/kelfloatvectorvalue.h"

#include <algorithm>
#include <cmath>

kelFloatData::kelFloatData()
{
    addLinkType("floatdata");
    addLinkType("float vector");
}

bool kelFloatData::getValue(void* out, const kelString& type, int /*precision*/)
{
    if (!out || !acceptsLinkType(type))
        return false;
    const kelString kind = type.toLower();
    if (kind == "float vector") {
        *static_cast<std::vector<float>*>(out) = mValues;
        return true;
    }
    if (kind == "floatdata") {
        // The buffer is read as a kelValue first, so the caller must have passed a kelValue
        // pointer; the dynamic_cast then turns away values of another class.
        auto* target = dynamic_cast<kelFloatData*>(static_cast<kelValue*>(out));
        if (!target)
            return false;
        if (target != this)
            target->copyFrom(*this);
        return true;
    }
    return false;
}

bool kelFloatData::setValue(const void* in, const kelString& type)
{
    if (!in || !acceptsLinkType(type))
        return false;
    const kelString kind = type.toLower();
    if (kind == "float vector") {
        setValues(*static_cast<const std::vector<float>*>(in));
        return true;
    }
    if (kind == "floatdata") {
        const auto* source = dynamic_cast<const kelFloatData*>(static_cast<const kelValue*>(in));
        if (!source)
            return false;
        if (source != this)
            copyFrom(*source);
        return true;
    }
    return false;
}

int kelFloatData::compareTo(kelValue* other)
{
    if (!other || !other->acceptsLinkType("floatdata"))
        return 16;
    if (other == this)
        return 1;
    // Read as a float vector, the other compares like one.
    return kelFloatVectorValue(mValues).compareTo(other);
}

void kelFloatData::append(float value, float paired)
{
    // The first value must seed both extremes. Compared with the 0 of the empty state, a series of
    // 5 and 7 would report a minimum of 0.
    if (mValues.empty()) {
        mMinimum = value;
        mMaximum = value;
    } else {
        mMinimum = std::min(mMinimum, value);
        mMaximum = std::max(mMaximum, value);
    }
    mValues.push_back(value);
    mPaired.push_back(paired);
    mSum += value;
}

void kelFloatData::reserve(size_t count)
{
    mValues.reserve(count);
    mPaired.reserve(count);
}

void kelFloatData::setLastValue(float value, float paired)
{
    if (mValues.empty()) {
        mValues.push_back(value);
        mPaired.push_back(paired);
        mMinimum = value;
        mMaximum = value;
        mSum += value;
        return;
    }
    const float replaced = mValues.back();
    // The extremes are copies of stored values, so exact comparison is enough. Replacing the 5 in
    // 1, 3, 5 by 2 leaves the maximum at 5 below, until recompute brings it to 3.
    const bool wasExtreme = replaced == mMinimum || replaced == mMaximum;
    mValues.back() = value;
    mPaired.back() = paired;
    mSum -= replaced;
    mSum += value;
    mMinimum = std::min(mMinimum, value);
    mMaximum = std::max(mMaximum, value);
    // The replaced value may have been the only one at an extreme.
    if (wasExtreme)
        recompute();
}

void kelFloatData::setValues(const std::vector<float>& values)
{
    mValues = values;
    mPaired.assign(values.size(), 0.0f);
    recompute();
}

float kelFloatData::getValueAt(unsigned index) const
{
    return index < mValues.size() ? mValues[index] : 0.0f;
}

void kelFloatData::setValueAt(unsigned index, float value, float paired)
{
    if (index >= mValues.size()) {
        // Index 4 on a series of two gives length 5; the zeros at 2 and 3 are real values and
        // count in the minimum and maximum. The cast comes before the addition so that it is done
        // in size_t.
        mValues.resize(size_t(index) + 1, 0.0f);
        mPaired.resize(size_t(index) + 1, 0.0f);
    }
    mValues[index] = value;
    mPaired[index] = paired;
    // This rereads the whole series on each call, so append is much cheaper for filling a long
    // one.
    recompute();
}

void kelFloatData::clear()
{
    mValues.clear();
    mPaired.clear();
    recompute();
}

void kelFloatData::truncate(size_t count)
{
    if (count >= mValues.size())
        return;
    mValues.resize(count);
    mPaired.resize(count);
    recompute();
}

void kelFloatData::copyFrom(const kelFloatData& other)
{
    mValues = other.mValues;
    // Unlike setValues, this keeps the paired values.
    mPaired = other.mPaired;
    recompute();
}

void kelFloatData::recompute()
{
    mSum = 0.0f;
    if (mValues.empty()) {
        mMinimum = 0.0f;
        mMaximum = 0.0f;
        return;
    }
    // Starting from the first value instead of 0 keeps the maximum of an all-negative series
    // negative.
    mMinimum = mValues.front();
    mMaximum = mValues.front();
    for (float v : mValues) {
        mSum += v;
        mMinimum = std::min(mMinimum, v);
        mMaximum = std::max(mMaximum, v);
    }
}
