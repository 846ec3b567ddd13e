// The trait values a holder keeps, one class per kind of trait definition.
// Plain copyable values; a TraitValueOwnerImp owns them and applies the
// definition's checks before it stores anything. Each value tells its kind,
// so that a holder reaches the class of a value by a switch, not a cast.
#pragma once

#include "engine/core/trait.h"
#include "toolkit/geometry/kelposition.h"
#include "toolkit/text/kelstring.h"

#include <vector>

namespace Vantor {

class Individual;

class TraitValue
{
public:
    virtual ~TraitValue() = default;
    VariableType kind() const { return mKind; }

protected:
    explicit TraitValue(VariableType kind) : mKind(kind) {}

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

class DiscreteTraitValue : public TraitValueOfKind<VARIABLE_DISCRETE>
{
public:
    kelString getValue() const { return mState; }
    void setValue(const kelString& state) { mState = state; }

private:
    kelString mState = "MODEL ERROR";
};

class QuantTraitValue : public TraitValueOfKind<VARIABLE_QUANTITATIVE>
{
public:
    float getValue() const { return mValue; }
    void setValue(float value) { mValue = value; }

private:
    float mValue = 1e37f;
};

class PositionTraitValue : public TraitValueOfKind<VARIABLE_POSITION>
{
public:
    PositionTraitValue() : mPosition(1e37f, 1e37f) {}
    kelPosition getValue() const { return mPosition; }
    void setValue(const kelPosition& position) { mPosition = position; }

private:
    kelPosition mPosition;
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

} // namespace Vantor
