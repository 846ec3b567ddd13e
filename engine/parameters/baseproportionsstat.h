// BaseProportionsStat ("BASE_PROPORTION"): the shares of A, C, G and T or U
// (upper case only) at one position of a sequence over the individuals the
// statistic works on, each divided by the number of individuals. A position
// outside the sequence, or a copy too short for it, counts no base.
#pragma once

#include "engine/parameters/modelstat.h"

namespace Vantor {

class IntParameter;
class Sequence;
class StringParameter;

class BaseProportionsStat : public ModelStat
{
public:
    static constexpr const char* kSequence = "Sequence";
    static constexpr const char* kBasePosition = "Base position";

    explicit BaseProportionsStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_FLOAT_VECTOR; }
    // "Proportion_A", "Proportion_C", "Proportion_G", "Proportion_T/U".
    void getSuggestedDataLabels(kelDataPacket& packet) override;
    Sequence* getSequence();
    // "SpeciesName", "SequenceName", "BasePosition" after the base's names.
    void loadLegacyParameters(kelXMLElement* element, kelStringVector& errors) override;

protected:
    void calculate(kelDataPacket& packet) override;

private:
    StringParameter* mSequence = nullptr;
    IntParameter* mBasePosition = nullptr;
};

} // namespace Vantor
