// SampledSpeciesStat: the species found in the sample area at a survey
// ("SAMPLED_SPECIES", in order of first appearance, or sorted with "Sort"),
// their number ("NUM_SAMPLED_SPECIES"), those found for the first time
// ("NEW_SAMPLED_SPECIES", "NUM_NEW_SAMPLED_SPECIES") and all found so far
// ("CUMULATIVE_SAMPLED_SPECIES", sorted, "CUMULATIVE_NUM_SAMPLED_SPECIES").
// Lists are texts, numbers one float, under the default key; no scaling
// factor.
//
// Memory: the four ids of new and cumulative species keep the names found so
// far, sorted, each once. It grows once per time step (a second request in
// the same step surveys again from the list as it was before that step), and
// clearStoredData (the model's reset, a time step that goes back) empties it.
#pragma once

#include "engine/parameters/sampledspeciesbase.h"
#include "engine/parameters/stepmemory.h"

namespace Vantor {

class BoolParameter;

class SampledSpeciesStat : public SampledSpeciesBase
{
public:
    static constexpr const char* kSort = "Sort";
    enum Report { kNames, kNewNames, kCumulativeNames, kCount, kNewCount, kCumulativeCount, kNone };

    SampledSpeciesStat(const kelString& statId, VisibleModel* model);

    // Texts for the lists, a float for the counts; none for any other id.
    kelStatResultType getStatResultType() override;
    void clearStoredData() override;
    const kelStringVector& getCumulativeNames() const { return mCumulative; }

protected:
    void addOwnParameters() override;
    void calculate(kelDataPacket& packet) override;

private:
    Report mReport = kNone;
    BoolParameter* mSort = nullptr;
    kelStringVector mCumulative;
    StepMemory<kelStringVector> mStepMemory;
};

} // namespace Vantor
