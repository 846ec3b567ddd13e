// GeneticDistanceStat ("GENETIC_DISTANCE"): the positions, in increasing
// order, at which the first copies of one sequence of two individuals of the
// statistic's species differ; nothing when the copies differ in length or
// something is missing.
//
// The two individuals are handed in with setIndividuals and are not owned;
// one that dies is dropped, and the model's reset drops both.
#pragma once

#include "engine/parameters/modelstat.h"

#include <memory>

namespace Vantor {

class IndividualWatch;
class Sequence;
class StringParameter;

class GeneticDistanceStat : public ModelStat
{
public:
    static constexpr const char* kSequence = "Sequence";

    explicit GeneticDistanceStat(VisibleModel* model);
    ~GeneticDistanceStat() override;

    kelStatResultType getStatResultType() override { return SRT_INT_VECTOR; }
    Sequence* getSequence();
    void setIndividuals(Individual* first, Individual* second);
    Individual* getFirstIndividual() const { return mFirst; }
    Individual* getSecondIndividual() const { return mSecond; }
    void reset() override;
    // "SequenceName" after the base's names.
    void loadLegacyParameters(kelXMLElement* element, kelStringVector& errors) override;

protected:
    void calculate(kelDataPacket& packet) override;

private:
    StringParameter* mSequence = nullptr;
    Individual* mFirst = nullptr;
    Individual* mSecond = nullptr;
    std::unique_ptr<IndividualWatch> mWatch;
};

} // namespace Vantor
