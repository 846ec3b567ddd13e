// SampledSpeciesBase: what the survey statistics share: a sample area in the
// chosen site and the names of the species found in it. The area is the
// shapes of an object environment ("Environment"; rectangles and circles,
// an individual inside two shapes found twice) or else the rectangle from
// "Min X" to "Max X" and "Min Y" to "Max Y" (either pair may be given the
// wrong way round). The species looked for are all of the model's, or those
// of "Species to sample" when "Sample all species?" is off.
//
// These statistics do not use the common choice of individuals, the common
// "Species" parameter or the trait filters. A missing site or object layer
// gives an empty survey. Abstract: the subclasses say what a survey reports.
// The statistic owns its parameters (deleted with it).
#pragma once

#include "engine/parameters/modelstat.h"

#include <vector>

namespace Vantor {

class BoolParameter;
class EnvironmentParameter;
class FloatParameter;
class IndividualImp;
class SpeciesVectorParameter;

class SampledSpeciesBase : public ModelStat
{
public:
    static constexpr const char* kEnvironment = "Environment";
    static constexpr const char* kSampleAllSpecies = "Sample all species?";
    static constexpr const char* kSpeciesToSample = "Species to sample";
    static constexpr const char* kMinX = "Min X";
    static constexpr const char* kMaxX = "Max X";
    static constexpr const char* kMinY = "Min Y";
    static constexpr const char* kMaxY = "Max Y";

    SampledSpeciesBase(const kelString& statId, VisibleModel* model);

    // The statistic id as the one label.
    void getSuggestedDataLabels(kelDataPacket& packet) override;

    // The individuals of the species looked for inside the sample area.
    std::vector<IndividualImp*> sampleIndividuals();
    // The names of their species, each once, in order of first appearance.
    kelStringVector surveyNames();

protected:
    // Registers the class's own parameters; each constructor runs its own.
    virtual void addOwnParameters();

private:
    std::vector<Species*> speciesToSample();

    EnvironmentParameter* mEnvironment = nullptr;
    BoolParameter* mSampleAll = nullptr;
    SpeciesVectorParameter* mSpeciesToSample = nullptr;
    FloatParameter* mMinX = nullptr;
    FloatParameter* mMaxX = nullptr;
    FloatParameter* mMinY = nullptr;
    FloatParameter* mMaxY = nullptr;
};

} // namespace Vantor
