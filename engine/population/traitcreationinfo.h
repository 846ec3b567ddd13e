// TraitCreationInfo: the plain description of a trait to create, filled by
// the model-file readers and by code that makes standard traits, and handed
// to TraitOwnerImp::addTrait. The values of a new record mean "not set"
// (1e37, "MODEL ERROR", kind 5, initialisation 3, distribution 4).
#pragma once

#include "engine/core/trait.h"
#include "engine/core/vantortypes.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/text/kelstring.h"

#include <utility>
#include <vector>

namespace Vantor {

class AlleleToDiscTraitMap;
class AlleleToQuantTraitMap;
class Individual;
class TraitInitializingRule;
class VisibleModel;

struct TraitCreationInfo
{
    kelString name = "MODEL ERROR";
    int kind = 5;
    int initType = 3;
    bool copyParentValues = false;
    VisibleModel* model = nullptr;
    kelStringVector states;
    kelString defaultState = "MODEL ERROR";
    std::vector<std::pair<kelString, float>> stateDistribution;
    // Genetic discrete traits; still the caller's (the trait keeps a copy).
    AlleleToDiscTraitMap* discreteMap = nullptr;
    bool bounded = false;
    float minValue = 1e37f;
    float maxValue = 1e37f;
    float defaultValue = 1e37f;
    int distributionType = 4;
    float mean = 1e37f;
    float variance = 1e37f;
    float distributionMin = 1e37f;
    float distributionMax = 1e37f;
    std::vector<std::pair<float, float>> customDistribution;
    // Genetic quantitative traits; still the caller's (the trait keeps a copy).
    AlleleToQuantTraitMap* quantMap = nullptr;
    bool genderSpecific = false;
    int expressGender = GENDER_NONE;
    float otherGenderValue = 1e37f;
    kelString description = "";
    Individual* defaultIndividual = nullptr;
    kelRect range;
    kelPosition defaultPosition;
    // The caller must set it for a quantitative list.
    int listSize = 0;
    // Passes to the new trait.
    TraitInitializingRule* initializingRule = nullptr;
};

// A quantitative trait that starts at defaultValue.
inline TraitCreationInfo quantitativeTraitInfo(const char* name, float defaultValue)
{
    TraitCreationInfo info;
    info.name = name;
    info.kind = VARIABLE_QUANTITATIVE;
    info.initType = TRAIT_INIT_DEFAULT_VALUE;
    info.defaultValue = defaultValue;
    return info;
}

} // namespace Vantor
