// SimpsonsDiversityIndexStat ("SIMPSONS_DIVERSITY_INDEX"): the inverse
// Simpson index, 1 / sum((n / N)^2), over the species listed in "Species for
// diversity index" (the effective number of species), times "Scaling
// factor". n counts a species' individuals at the chosen site, or at every
// site without one; the explicit set, the sub-rectangle and the trait
// filters play no part. A species a site holds no list for counts 0 there.
// An empty list gives no value; no individuals at all give 0. Linkable as
// "float"; no memory; reads no older-form children.
#pragma once

#include "engine/parameters/modelstat.h"

namespace Vantor {

class SpeciesVectorParameter;

class SimpsonsDiversityIndexStat : public ModelStat
{
public:
    static constexpr const char* kSpeciesList = "Species for diversity index";

    explicit SimpsonsDiversityIndexStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_FLOAT; }
    void loadLegacyParameters(kelXMLElement*, kelStringVector&) override {}

protected:
    void calculate(kelDataPacket& packet) override;

private:
    // The species' individuals at the chosen site, or at every site.
    size_t countOf(Species* species);

    SpeciesVectorParameter* mSpeciesList = nullptr;
};

} // namespace Vantor
