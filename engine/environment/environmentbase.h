// EnvironmentBase: the environment kinds' common part: the name, the layer
// kind and the cell size the model gave the environment, and its rules, for
// initialisation and for simulation: the old-style rules (EnvironmentRule)
// and the model-function rules (EnvironmentRuleMF).
//
// The flat lists own the rules and keep them in load order; the per-site
// lists only refer to them. The old-style loader makes one rule object per
// site its element names. The name is the model's key for the environment;
// only the model's renaming changes it, and it is never empty.
#pragma once

#include "engine/core/environment.h"
#include "engine/parameters/loadcontext.h"

#include <map>
#include <memory>
#include <vector>

namespace Vantor {

class EnvironmentRule;
class EnvironmentRuleMF;
class ModelSite;
class VisibleModel;

class EnvironmentBase : public virtual Environment
{
public:
    ~EnvironmentBase() override;

    kelString getName() override { return mName; }
    EnvironmentLayerType getLayerType() override { return mLayerType; }
    float getCellSize() override { return mCellSize; }
    // False, the name unchanged, for an empty name.
    virtual bool setName(kelString name);

    std::vector<ParameterOwnerImp*> getAllInitializationRules() override;
    std::vector<ParameterOwnerImp*> getAllSimulationRules() override;
    std::vector<ModelSite*> getSitesForRule(ParameterOwnerImp* rule) override;

    // A new old-style rule bound to the site and registered with the model;
    // null (the factory has told the user) for an unknown name.
    virtual EnvironmentRule* addInitializationRule(kelString ruleName, kelString nickname,
                                                   ModelSite* site, VisibleModel* model);
    virtual EnvironmentRule* addSimulationRule(kelString ruleName, kelString nickname,
                                               ModelSite* site, VisibleModel* model);

    // Reads the rest of the environment's "Environment" element (the model
    // has read the name, the two types and the cell size); false when a part
    // failed, each failure reported in the context.
    virtual bool loadFromXML(kelXMLElement* element, LoadContext& context) = 0;

    virtual std::vector<EnvironmentRule*> getInitializationRulesForSite(ModelSite* site) const;
    virtual std::vector<EnvironmentRule*> getSimulationRulesForSite(ModelSite* site) const;
    std::vector<EnvironmentRuleMF*> getInitializationRulesMFForSite(ModelSite* site) const;
    std::vector<EnvironmentRuleMF*> getSimulationRulesMFForSite(ModelSite* site) const;

protected:
    EnvironmentBase(kelString name, EnvironmentLayerType layerType, float cellSize);

    // The four rule kinds of the element in their order; false when an
    // old-style rule failed.
    bool loadRules(kelXMLElement* element, LoadContext& context);
    // "Environment" with the four settings the model reads itself
    // ("EnvironmentName", "VariableType", "LayerType", "CellSize").
    kelXMLElement* makeSettingsElement();
    // The rules after the kind's own children.
    void addRuleElements(kelXMLElement* element);

private:
    template <typename Rule>
    struct RuleSet {
        std::vector<Rule*> all;
        std::map<ModelSite*, std::vector<Rule*>> bySite;
        // For the model-function rules: each rule's element as read, written
        // back when the rule cannot describe itself (parallel to all).
        std::vector<std::unique_ptr<kelXMLElement>> readElements;
    };
    using OldRules = RuleSet<EnvironmentRule>;
    using FunctionRules = RuleSet<EnvironmentRuleMF>;

    EnvironmentRule* addRule(OldRules& rules, kelString ruleName, kelString nickname,
                             ModelSite* site, VisibleModel* model);
    bool loadOldStyleRules(kelXMLElement* element, const char* tag, bool initialization,
                           LoadContext& context);
    void loadFunctionRules(kelXMLElement* element, const char* tag, FunctionRules& rules,
                           LoadContext& context);
    void deleteOldStyleRules(OldRules& rules);
    void addOldStyleElements(kelXMLElement* element, const OldRules& rules, const char* tag);
    void addFunctionElements(kelXMLElement* element, const FunctionRules& rules,
                             const char* tag);

    kelString mName;
    EnvironmentLayerType mLayerType = LAYER_GRID;
    float mCellSize = 1.0f;
    OldRules mInitRules;
    OldRules mSimulationRules;
    FunctionRules mInitRulesMF;
    FunctionRules mSimulationRulesMF;
};

} // namespace Vantor
