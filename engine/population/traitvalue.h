// The trait values a holder keeps, one class per kind of trait definition.
// Plain copyable values; a TraitValueOwnerImp owns them and applies the
// definition's checks before it stores anything. Each value tells its kind,
// so that a holder reaches the class of a value by a switch, not a cast.
//
// A value is no polymorphic object: the values of the small kinds
// (quantitative, position) are plain data that a HeldTraitValue keeps in
// place, the others live on the heap and are deleted through their kind.
#pragma once

#include "engine/core/trait.h"
#include "toolkit/geometry/kelposition.h"
#include "toolkit/text/kelstring.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace Vantor {

class Individual;

class TraitValue
{
public:
    VariableType kind() const { return mKind; }

protected:
    explicit TraitValue(VariableType kind) : mKind(kind) {}
    // Deleted only as its own class (see HeldTraitValue).
    ~TraitValue() = default;

private:
    VariableType mKind;
};

// A value class of one kind, telling its kind as kKind.
template <VariableType Kind>
class TraitValueOfKind : public TraitValue
{
public:
    static constexpr VariableType kKind = Kind;

protected:
    TraitValueOfKind() : TraitValue(Kind) {}
};

// The index of the state among the definition's states (see DiscreteTrait):
// the definition gives its text, so a value costs no text of its own and is
// compared as a number. Unset until the holder sets it.
class DiscreteTraitValue : public TraitValueOfKind<VARIABLE_DISCRETE>
{
public:
    int getIndex() const { return mIndex; }
    void setIndex(int index) { mIndex = index; }

private:
    int mIndex = -1;
};

class QuantTraitValue : public TraitValueOfKind<VARIABLE_QUANTITATIVE>
{
public:
    float getValue() const { return mValue; }
    void setValue(float value) { mValue = value; }

private:
    float mValue = 1e37f;
};

// The point as two floats: a kelPosition is a polymorphic object several
// times their size.
class PositionTraitValue : public TraitValueOfKind<VARIABLE_POSITION>
{
public:
    kelPosition getValue() const { return kelPosition(mX, mY); }
    void setValue(const kelPosition& position)
    {
        mX = position.x;
        mY = position.y;
    }

private:
    float mX = 1e37f;
    float mY = 1e37f;
};

class IndividualTraitValue : public TraitValueOfKind<VARIABLE_INDIVIDUAL>
{
public:
    std::vector<Individual*> getValue() const { return mIndividuals; }
    void setValue(const std::vector<Individual*>& individuals) { mIndividuals = individuals; }
    std::vector<Individual*>& individuals() { return mIndividuals; }

private:
    std::vector<Individual*> mIndividuals;
};

class QuantListTraitValue : public TraitValueOfKind<VARIABLE_QUANT_LIST>
{
public:
    std::vector<float> getValue() const { return mValues; }
    void setValue(const std::vector<float>& values) { mValues = values; }

private:
    std::vector<float> mValues;
};

// One definition and the holder's value of it. A quantitative or position
// value is kept in the entry itself, so that it costs no heap block of its
// own; a value of the other kinds is kept on the heap.
//
// Plain data, copied byte for byte as a holder's entries move: the values
// kept in place are trivially copyable, and the entry itself deletes
// nothing. Whoever removes an entry calls release() exactly once; a value
// handed out by value() is good until the holder adds or removes an entry.
class HeldTraitValue
{
public:
    // A fresh value of the kind; no value (isEmpty) for a kind outside the
    // five.
    HeldTraitValue(Trait* trait, VariableType kind) : mTrait(trait)
    {
        switch (kind) {
        case VARIABLE_QUANTITATIVE:
            new (mStorage) QuantTraitValue;
            mPlace = Place::QuantInPlace;
            return;
        case VARIABLE_POSITION:
            new (mStorage) PositionTraitValue;
            mPlace = Place::PositionInPlace;
            return;
        case VARIABLE_DISCRETE:
            setHeapValue(new DiscreteTraitValue);
            return;
        case VARIABLE_INDIVIDUAL:
            setHeapValue(new IndividualTraitValue);
            return;
        case VARIABLE_QUANT_LIST:
            setHeapValue(new QuantListTraitValue);
            return;
        }
        setHeapValue(nullptr);
    }

    Trait* trait() const { return mTrait; }
    bool isEmpty() const { return !value(); }

    TraitValue* value() const
    {
        switch (mPlace) {
        case Place::QuantInPlace:
            return std::launder(reinterpret_cast<QuantTraitValue*>(mStorage));
        case Place::PositionInPlace:
            return std::launder(reinterpret_cast<PositionTraitValue*>(mStorage));
        case Place::OnHeap:
            break;
        }
        return heapValue();
    }

    // Deletes a value kept on the heap.
    void release()
    {
        if (mPlace != Place::OnHeap)
            return;
        TraitValue* value = heapValue();
        if (!value)
            return;
        switch (value->kind()) {
        case VARIABLE_DISCRETE:
            delete static_cast<DiscreteTraitValue*>(value);
            break;
        case VARIABLE_INDIVIDUAL:
            delete static_cast<IndividualTraitValue*>(value);
            break;
        case VARIABLE_QUANT_LIST:
            delete static_cast<QuantListTraitValue*>(value);
            break;
        case VARIABLE_QUANTITATIVE:
        case VARIABLE_POSITION:
            break;
        }
        setHeapValue(nullptr);
    }

private:
    enum class Place : uint32_t { OnHeap, QuantInPlace, PositionInPlace };

    TraitValue* heapValue() const
    {
        TraitValue* value;
        std::memcpy(&value, mStorage, sizeof value);
        return value;
    }
    void setHeapValue(TraitValue* value)
    {
        std::memcpy(mStorage, &value, sizeof value);
        mPlace = Place::OnHeap;
    }

    // Room for the largest value kept in place, or for the heap pointer.
    static constexpr size_t kStorage = std::max(sizeof(PositionTraitValue), sizeof(TraitValue*));
    static constexpr size_t kAlignment =
        std::max(alignof(PositionTraitValue), alignof(TraitValue*));

    Trait* mTrait;
    // Lookups of a const holder hand out its values as they always have.
    alignas(kAlignment) mutable unsigned char mStorage[kStorage];
    Place mPlace;
};

static_assert(std::is_trivially_copyable<QuantTraitValue>::value
                  && std::is_trivially_copyable<PositionTraitValue>::value
                  && std::is_trivially_copyable<HeldTraitValue>::value,
              "values kept in place move byte for byte");

} // namespace Vantor
