// SpeciesTraitSummaryStat ("MEAN_TRAIT", "MAX_TRAIT", "MIN_TRAIT",
// "SUM_TRAIT", "STD_DEV_TRAIT"): one number summing up a quantitative trait
// over the individuals of the trait's species in which the trait shows,
// times "Scaling factor". No individuals give 0; the standard deviation (the
// sample one) of fewer than two values is 0 and never comes from a negative
// variance. Linkable as "float".
//
// The species and trait come from the one "Trait" parameter, whose species is
// also the statistic's species. Behaviour rules make their own summaries with
// the constructor that takes site, species and trait.
#pragma once

#include "engine/parameters/modelstat.h"

namespace Vantor {

class SpeciesTraitParameter;
class Trait;

class SpeciesTraitSummaryStat : public ModelStat
{
public:
    static constexpr const char* kTrait = "Trait";
    enum SummaryKind { kMean = 0, kMaximum = 1, kMinimum = 2, kSum = 3, kStandardDeviation = 4 };

    SpeciesTraitSummaryStat(const kelString& statId, VisibleModel* model);
    SpeciesTraitSummaryStat(const kelString& statId, VisibleModel* model, ModelSite* site,
                            Species* species, Trait* trait);

    kelStatResultType getStatResultType() override { return SRT_FLOAT; }
    Species* getSpecies() override;
    void setSpecies(Species* species) override;
    Trait* getTrait();
    void setTrait(Trait* trait);
    // "SpeciesName" (optional) and "TraitName".
    void loadLegacyParameters(kelXMLElement* element, kelStringVector& errors) override;
    // The kind of the id, by this class's own ids; 0 for any other.
    virtual void setSummaryKind(const kelString& statId);
    int getSummaryKind() const { return mKind; }

protected:
    void calculate(kelDataPacket& packet) override;
    void setKind(int kind) { mKind = kind; }

private:
    SpeciesTraitParameter* mTrait = nullptr;
    int mKind = kMean;
};

} // namespace Vantor
