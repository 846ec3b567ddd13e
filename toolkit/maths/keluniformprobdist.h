// kelUniformProbDist: values drawn evenly between a minimum and a maximum.
//
// Bounds given the wrong way round are swapped; equal bounds are refused
// (kelException "Error creating probability distribution").
#pragma once

#include "toolkit/maths/kelcontprobdist.h"

class kelUniformProbDist : public kelContProbDist
{
public:
    kelUniformProbDist(float min, float max);
    // From "DistributionMinValue" and "DistributionMaxValue"; a missing child
    // is refused like equal bounds.
    explicit kelUniformProbDist(const kelXMLElement* element);

    kelXMLElement* makeXMLRepresentation() override;
    float sample() override;

    float getMin() const { return mMin; }
    float getMax() const { return mMax; }

private:
    void setBounds(float min, float max);

    float mMin = 0.0f;
    float mMax = 1.0f;
};
