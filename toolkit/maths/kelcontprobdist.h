// kelContProbDist: the base of the continuous probability distributions
// (uniform, normal, custom table) from which traits and population rules draw
// quantitative values.
//
// The base itself stands for no distribution: it draws 0 and writes an
// element named as an error, so that a misuse shows in a saved file.
// Refused constructions of the kinds raise kelException "Error creating
// probability distribution".
#pragma once

#include "toolkit/xml/kelxmlsaver.h"

class kelXMLElement;

class kelContProbDist : public kelXMLSaver
{
public:
    static const char* const kCreationError; // "Error creating probability distribution"

    kelXMLElement* makeXMLRepresentation() override;
    ~kelContProbDist() override;
    virtual float sample();

protected:
    kelContProbDist() = default;
    // The "ContinuousDistribution" element with its "DistributionType".
    static kelXMLElement* makeTypedElement(const char* type);
    // The float value of the named child; raises the creation error when the
    // element or the child is missing.
    static float requiredChildValue(const kelXMLElement* element, const char* tag);
};
