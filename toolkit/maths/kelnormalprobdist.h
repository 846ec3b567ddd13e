// kelNormalProbDist: values drawn from a normal distribution around a mean.
//
// Stored model files call the spread "Variance", but it has always been used
// as the standard deviation of the draw: a "Variance" of 4 draws with
// standard deviation 4. The name stays for the files' sake; the number is
// never square-rooted. A negative spread is refused (kelException "Error
// creating probability distribution").
#pragma once

#include "toolkit/maths/kelcontprobdist.h"

class kelNormalProbDist : public kelContProbDist
{
public:
    kelNormalProbDist(float mean, float variance);
    // From "Mean" and "Variance"; a missing child is refused like a negative
    // spread.
    explicit kelNormalProbDist(const kelXMLElement* element);

    kelXMLElement* makeXMLRepresentation() override;
    float sample() override;

    float getMean() const { return mMean; }
    // The number written as "Variance", used as the standard deviation.
    float getVariance() const { return mVariance; }

private:
    void setParameters(float mean, float variance);

    float mMean = 0.0f;
    float mVariance = 0.0f;
};
