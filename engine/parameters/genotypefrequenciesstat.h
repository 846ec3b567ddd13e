// GenotypeFrequenciesStat ("GENOTYPE_FREQUENCIES"): for every genotype one
// locus allows (AA, Aa, aa for alleles A and a, in the locus's allele order),
// the share of the individuals the statistic works on that carry it, as a
// float list with the genotype texts alongside. Each individual counts for
// the first genotype it matches (Aa and aA alike) and always in the divisor,
// so individuals that match none make the shares sum to less than 1. No
// scaling factor. A missing species or locus gives empty lists; no
// individuals give all zeros. Keeps no memory between calculations.
#pragma once

#include "engine/parameters/modelstat.h"

namespace Vantor {

class Locus;
class StringParameter;

class GenotypeFrequenciesStat : public ModelStat
{
public:
    static constexpr const char* kLocus = "Locus";

    explicit GenotypeFrequenciesStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_STRING_FLOAT_VECTOR; }
    // The species' locus named by "Locus", or null.
    Locus* getLocus();
    // "LocusName" after the base's names.
    void loadLegacyParameters(kelXMLElement* element, kelStringVector& errors) override;

protected:
    void calculate(kelDataPacket& packet) override;

private:
    StringParameter* mLocus = nullptr;
};

} // namespace Vantor
