// AlleleFrequencyStat ("ALLELE_FREQUENCY"): the share of one allele among the
// copies of one locus carried by the individuals the statistic works on
// (both copies in a diploid species, the one copy of a gamete), times
// "Scaling factor". A missing species, locus or individual gives 0.
// Linkable as "float".
#pragma once

#include "engine/parameters/modelstat.h"

namespace Vantor {

class Locus;
class StringParameter;

class AlleleFrequencyStat : public ModelStat
{
public:
    static constexpr const char* kLocus = "Locus";
    static constexpr const char* kAllele = "Allele";

    explicit AlleleFrequencyStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_FLOAT; }
    // The species' locus named by "Locus", or null.
    Locus* getLocus();
    // The first character of "Allele"; the grave accent when it is empty.
    char getAlleleValue();
    // "AlleleValue" and "LocusName" after the base's names.
    void loadLegacyParameters(kelXMLElement* element, kelStringVector& errors) override;

protected:
    void calculate(kelDataPacket& packet) override;

private:
    StringParameter* mLocus = nullptr;
    StringParameter* mAllele = nullptr;
};

} // namespace Vantor
