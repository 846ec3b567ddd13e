// EnvironmentBase: the environment kinds' common part: the name, the layer
// kind and the cell size the model gave the environment, and the old-style
// and function-based rules that apply to a site, for initialisation and for
// simulation, each in order (none until the environment subsystem's loaders
// give it rules).
//
// The name is the model's key for the environment; only the model's renaming
// changes it, and it is never empty.
#pragma once

#include "engine/core/environment.h"

#include <vector>

namespace Vantor {

class EnvironmentRule;
class EnvironmentRuleMF;
class ModelSiteImp;
class TempLinkedParamValue;
class VisibleModel;

class EnvironmentBase : public Environment
{
public:
    kelString getName() override { return mName; }
    EnvironmentLayerType getLayerType() override { return mLayerType; }
    float getCellSize() override { return mCellSize; }
    // False, the name unchanged, for an empty name.
    virtual bool setName(kelString name);

    // Reads the rest of the environment's "Environment" element (the model
    // has read the name, the two types and the cell size); false when a part
    // failed. The kinds hold nothing more yet, so there is nothing to read.
    virtual bool loadFromXML(kelXMLElement* element, VisibleModel* model,
                             std::vector<TempLinkedParamValue>& links, kelStringVector* errors);

    virtual std::vector<EnvironmentRule*> getInitializationRulesForSite(ModelSiteImp*)
    {
        return {};
    }
    virtual std::vector<EnvironmentRule*> getSimulationRulesForSite(ModelSiteImp*) { return {}; }
    virtual std::vector<EnvironmentRuleMF*> getInitializationRulesMFForSite(ModelSiteImp*)
    {
        return {};
    }
    virtual std::vector<EnvironmentRuleMF*> getSimulationRulesMFForSite(ModelSiteImp*)
    {
        return {};
    }

protected:
    EnvironmentBase() = default;
    EnvironmentBase(kelString name, EnvironmentLayerType layerType, float cellSize);

    // "Environment" with the four settings the model reads itself
    // ("EnvironmentName", "VariableType", "LayerType", "CellSize").
    kelXMLElement* makeSettingsElement();

private:
    kelString mName;
    EnvironmentLayerType mLayerType = LAYER_GRID;
    float mCellSize = 1.0f;
};

} // namespace Vantor
