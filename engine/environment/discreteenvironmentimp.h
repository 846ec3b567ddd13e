// DiscreteEnvironmentImp: an environment whose places hold one of its named
// states, published as a DiscreteEnvironment. The model makes it
// (Model::addEnvironment) and owns it; its states, default state and rules
// come from its "Environment" element.
//
// States get the smallest free non-negative index in the order they are
// added, the default state first when loading; names compare exactly. -1
// stands for no state.
#pragma once

#include "engine/environment/environmentbase.h"

#include <map>

namespace Vantor {

class DiscreteEnvironmentImp : public DiscreteEnvironment, public EnvironmentBase
{
public:
    DiscreteEnvironmentImp(kelString name, EnvironmentLayerType layerType, float cellSize);

    VariableType getEnvVariableType() override { return VARIABLE_DISCRETE; }
    kelXMLElement* makeXMLRepresentation() override;

    // The state names in ascending index order.
    kelStringVector getStates() const override;
    // False, nothing changed, when the name is a state already.
    bool addState(kelString name);
    int getStateIndex(const kelString& name) const;
    // "" when no state has the index.
    kelString getStateName(int index) const;
    // The states by index; states are only ever added, so a count that did
    // not change means the same states.
    const std::map<short, kelString>& getStatesByIndex() const { return mNamesByIndex; }
    size_t getStateCount() const { return mNamesByIndex.size(); }
    kelString getDefaultState() const { return mDefaultState; }

    // "DefaultState" (also a state; none when missing), then every "State",
    // then the rules.
    bool loadFromXML(kelXMLElement* element, LoadContext& context) override;

private:
    std::map<short, kelString> mNamesByIndex;
    std::map<kelString, short> mIndicesByName;
    kelString mDefaultState = "MODEL ERROR";
};

} // namespace Vantor
