// kelCalcIntervalMathFunction: the base of the toolkit's mathematical kinds.
//
// It declares the inputs every curve shares ("x", "y") and the sampling steps
// the graph renderers use to draw it ("calc interval", "calc interval y"),
// and gives every kind a float output of 0.
//
// A kind is described by two tables set in its constructor: which of its
// XML elements sets which role (read after the "Role" elements and the
// intervals) and which keys of a data text it takes. Loading and data
// setting are written here once; a kind adds only its roles, its tables and
// its evaluation. Every kind's constructor ends with loadFunctionXML on its
// element so that the element overrides the defaults.
#pragma once

#include "toolkit/maths/functions/kelfunction.h"

#include <initializer_list>
#include <vector>

class kelCalcIntervalMathFunction : public kelFunction
{
public:
    // Loads roles, "Cleanable", "IntervalX" (or "Interval"), "IntervalY" and
    // then the kind elements; a null element changes nothing.
    void loadFunctionXML(kelXMLElement* element) override;
    // For each data key in order: a non-empty value becomes a new owned
    // value bound to the role of the same name.
    void setData(const kelString& data) override;

    // The kinds compute in single precision; powers, exponentials and
    // logarithms are taken in double precision on the single-precision
    // arguments and rounded back.
    static float power(float base, float exponent);
    static float exponential(float exponent);
    static float logarithm(float number);

protected:
    struct KindElement
    {
        const char* tag;
        const char* role;
    };

    kelCalcIntervalMathFunction(const kelString& typeName, kelValueManager* manager);

    void setKindElements(std::initializer_list<KindElement> elements);
    void setDataKeys(std::initializer_list<const char*> keys);

    kelValue* x_ = nullptr;
    kelValue* y_ = nullptr;
    kelValue* calcInterval_ = nullptr;
    kelValue* calcIntervalY_ = nullptr;

private:
    std::vector<KindElement> kindElements_;
    std::vector<const char*> dataKeys_;
};
