// ImmExtRateStat: how the species of the sample area change between two
// surveys: the number of species found now that were not found at the
// survey before ("IMMIGRATION_RATE"), the number found before and not now
// ("EXTINCTION_RATE"), or half their sum ("TURNOVER_RATE"); reported as the
// mean of the last "Time" rates, times "Scaling factor". Names compare
// exactly. Linkable as "float".
//
// Memory: the names of the last survey and the window of rates. They advance
// once per time step (a second request in the same step surveys again from
// the memory as it was before that step, instead of comparing the area with
// itself); clearStoredData (the model's reset, a time step that goes back)
// empties both, so the first survey after it counts every species found as
// an immigrant.
#pragma once

#include "engine/parameters/sampledspeciesbase.h"
#include "engine/parameters/stepmemory.h"

#include <deque>

namespace Vantor {

class IntParameter;

class ImmExtRateStat : public SampledSpeciesBase
{
public:
    static constexpr const char* kTime = "Time";
    enum Rate { kImmigration, kExtinction, kTurnover };

    ImmExtRateStat(const kelString& statId, VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_FLOAT; }
    void clearStoredData() override;
    const kelStringVector& getPreviousNames() const { return mMemory.previous; }

protected:
    void addOwnParameters() override;
    void calculate(kelDataPacket& packet) override;

private:
    struct Memory
    {
        kelStringVector previous;
        std::deque<float> window;
    };

    // The rate between the last survey and now; now becomes the last survey.
    float surveyRate();

    Rate mRate = kImmigration;
    IntParameter* mTime = nullptr;
    Memory mMemory;
    StepMemory<Memory> mStepMemory;
};

} // namespace Vantor
