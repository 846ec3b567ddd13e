// GenotypeFrequencyStat ("GENOTYPE_FREQUENCY"): the share of the individuals
// the statistic works on whose genotype at one locus is the wanted one (Aa
// and aA count as the same genotype; case matters), times "Scaling factor".
// Individuals without a copy of the locus match nothing but still count in
// the divisor. A missing species, locus or individual gives 0. Keeps no
// memory between calculations. Linkable as "float".
#pragma once

#include "engine/parameters/modelstat.h"

namespace Vantor {

class Locus;
class StringParameter;

class GenotypeFrequencyStat : public ModelStat
{
public:
    static constexpr const char* kLocus = "Locus";
    static constexpr const char* kGenotype = "Genotype";

    explicit GenotypeFrequencyStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_FLOAT; }
    // The species' locus named by "Locus", or null.
    Locus* getLocus();
    // "GenotypeValue" and "LocusName" after the base's names.
    void loadLegacyParameters(kelXMLElement* element, kelStringVector& errors) override;

protected:
    void calculate(kelDataPacket& packet) override;

private:
    StringParameter* mLocus = nullptr;
    StringParameter* mGenotype = nullptr;
};

} // namespace Vantor
