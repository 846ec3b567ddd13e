// The trait values a holder keeps, one class per kind of trait definition.
// Plain copyable values; a TraitValueOwnerImp owns them and applies the
// definition's checks before it stores anything.
#pragma once

#include "toolkit/geometry/kelposition.h"
#include "toolkit/text/kelstring.h"

#include <vector>

namespace Vantor {

class Individual;

class TraitValue
{
public:
    virtual ~TraitValue() = default;
};

class DiscreteTraitValue : public TraitValue
{
public:
    kelString getValue() const { return mState; }
    void setValue(const kelString& state) { mState = state; }

private:
    kelString mState = "MODEL ERROR";
};

class QuantTraitValue : public TraitValue
{
public:
    float getValue() const { return mValue; }
    void setValue(float value) { mValue = value; }

private:
    float mValue = 1e37f;
};

class PositionTraitValue : public TraitValue
{
public:
    PositionTraitValue() : mPosition(1e37f, 1e37f) {}
    kelPosition getValue() const { return mPosition; }
    void setValue(const kelPosition& position) { mPosition = position; }

private:
    kelPosition mPosition;
};

class IndividualTraitValue : public TraitValue
{
public:
    std::vector<Individual*> getValue() const { return mIndividuals; }
    void setValue(const std::vector<Individual*>& individuals) { mIndividuals = individuals; }
    std::vector<Individual*>& individuals() { return mIndividuals; }

private:
    std::vector<Individual*> mIndividuals;
};

class QuantListTraitValue : public TraitValue
{
public:
    std::vector<float> getValue() const { return mValues; }
    void setValue(const std::vector<float>& values) { mValues = values; }

private:
    std::vector<float> mValues;
};

} // namespace Vantor
