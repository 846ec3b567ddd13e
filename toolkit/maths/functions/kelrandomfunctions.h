// The random kinds: one draw from the process-wide generator per
// evaluation. They have no "x" or "y" and no kind elements or data keys;
// "Role" elements set their parameters. Not cleanable by default, so every
// read is a fresh draw.
#pragma once

#include "toolkit/maths/functions/kelfunction.h"

// "random uniform": uniform between the smaller and the larger bound.
class kelRandomUniformFunction : public kelFunction
{
public:
    kelRandomUniformFunction(kelValueManager* manager, kelXMLElement* element);
    void setData(const kelString&) override {}
    bool evaluate() override;

private:
    kelValue* bound1_ = nullptr;
    kelValue* bound2_ = nullptr;
};

// "random normal": a normal draw around "mean". The role is called
// "variance" in model files, but its value is used as the standard deviation
// (it is not square-rooted); model files depend on that.
class kelRandomNormalFunction : public kelFunction
{
public:
    kelRandomNormalFunction(kelValueManager* manager, kelXMLElement* element);
    void setData(const kelString&) override {}
    bool evaluate() override;

private:
    kelValue* mean_ = nullptr;
    kelValue* varianceUsedAsStandardDeviation_ = nullptr;
};
