/*
 * Keeps the states of a discrete environment in two maps, index to name and name to index, which
 * addState fills together so that both lookups agree. Loading feeds the default state and then the
 * listed states through addState, and leaves the rules to the base class. Writing walks the index
 * map, so states come out in index order.
 */
#include "engine/environment/discreteenvironmentimp.h"

#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

DiscreteEnvironmentImp::DiscreteEnvironmentImp(kelString name, EnvironmentLayerType layerType,
                                               float cellSize)
    : EnvironmentBase(std::move(name), layerType, cellSize)
{
}

kelStringVector DiscreteEnvironmentImp::getStates() const
{
    kelStringVector out;
    out.reserve(mNamesByIndex.size());
    for (const auto& entry : mNamesByIndex)
        out.push_back(entry.second);
    return out;
}

bool DiscreteEnvironmentImp::addState(kelString name)
{
    if (mIndicesByName.count(name))
        return false;
    // Takes the first gap from 0 up: with 0, 1 and 2 in use, the new state gets 3.
    short index = 0;
    while (mNamesByIndex.count(index))
        ++index;
    mNamesByIndex[index] = name;
    mIndicesByName[std::move(name)] = index;
    return true;
}

int DiscreteEnvironmentImp::getStateIndex(const kelString& name) const
{
    const auto found = mIndicesByName.find(name);
    return found == mIndicesByName.end() ? -1 : found->second;
}

kelString DiscreteEnvironmentImp::getStateName(int index) const
{
    // The cast wraps, so 65536 would find state 0; the range test below turns such an index into
    // the empty name.
    const auto found = mNamesByIndex.find(short(index));
    return index < -32768 || index > 32767 || found == mNamesByIndex.end() ? kelString()
                                                                           : found->second;
}

bool DiscreteEnvironmentImp::loadFromXML(kelXMLElement* element, LoadContext& context)
{
    // Without a default state the grid cells start with no state.
    if (kelXMLElement* defaultElement = element->getChild("DefaultState")) {
        mDefaultState = defaultElement->getText();
        addState(mDefaultState);
    }
    kelXMLElementVector states;
    element->getChildrenWithTags(states, "State");
    // A State that repeats the default is refused by addState, so the default keeps the index it
    // already has.
    for (kelXMLElement* state : states)
        addState(state->getText());
    return loadRules(element, context);
}

kelXMLElement* DiscreteEnvironmentImp::makeXMLRepresentation()
{
    kelXMLElement* element = makeSettingsElement();
    for (const auto& entry : mNamesByIndex)
        element->addChild(new kelXMLElement("State", entry.second));
    // Leaves out a default that is no state, such as the initial text that stays when loading
    // found no DefaultState.
    if (getStateIndex(mDefaultState) >= 0)
        element->addChild(new kelXMLElement("DefaultState", mDefaultState));
    addRuleElements(element);
    return element;
}

} // namespace Vantor
