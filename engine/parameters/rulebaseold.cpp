#include "engine/parameters/rulebaseold.h"

#include "engine/core/visiblemodel.h"
#include "engine/population/infogetter.h"
#include "toolkit/maths/functions/kelfunction.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

namespace Vantor {

namespace {

kelXMLElementVector childrenNamed(kelXMLElement* element, const char* tag)
{
    kelXMLElementVector children;
    element->getChildren(children, {kelString(tag)});
    return children;
}

// The use name and the id of a binding element; false when either child is
// missing, since such a binding cannot say what it binds.
bool readBinding(kelXMLElement* binding, const char* idTag, kelString& useName, kelString& id)
{
    kelXMLElement* useElement = binding->getChild("UseName");
    kelXMLElement* idElement = binding->getChild(idTag);
    if (!useElement || !idElement)
        return false;
    useName = useElement->getText();
    id = idElement->getText();
    return true;
}

} // namespace

RuleBaseOld::RuleBaseOld(kelString ruleName, kelString nickname, VisibleModel* model)
    : ParameterOwnerImp(std::move(nickname), model), mRuleName(std::move(ruleName))
{
}

RuleBaseOld::~RuleBaseOld()
{
    mFunctionBindings.clear();
    for (auto& entry : mFunctions)
        delete entry.second;
    for (kelFunction* function : mReplacedFunctions)
        delete function;
    for (InfoGetter* getter : mInfoGetters) {
        mChildOwners.erase(std::remove(mChildOwners.begin(), mChildOwners.end(), getter),
                           mChildOwners.end());
        delete getter;
    }
}

void RuleBaseOld::resetRule() {}

std::vector<kelValue*> RuleBaseOld::getAllParameters()
{
    return getParameters();
}

kelValue* RuleBaseOld::findParameter(kelString name)
{
    return getParameter(std::move(name));
}

void RuleBaseOld::setInfoGetter(kelString, InfoGetter*, kelStringVector&) {}

void RuleBaseOld::setFunction(kelString useName, kelFunction* function)
{
    mFunctionBindings[useName] = function;
}

std::vector<RuleBaseOld::GetterBinding> RuleBaseOld::getInfoGetterUseNames()
{
    return {};
}

void RuleBaseOld::resetGetters()
{
    for (InfoGetter* getter : mInfoGetters)
        getter->resetGetter();
}

kelFunction* RuleBaseOld::getFunction(const kelString& useName) const
{
    const auto it = mFunctionBindings.find(useName);
    return it == mFunctionBindings.end() ? nullptr : it->second;
}

void RuleBaseOld::loadFunctionsAndGetters(kelXMLElement* ruleElement, VisibleModel* model,
                                          std::vector<TempLinkedParamValue>& links,
                                          kelStringVector& errors)
{
    for (kelXMLElement* element : childrenNamed(ruleElement, "Function")) {
        kelFunction* function = kelFunction::makeFunction(element, model);
        if (!function) {
            errors.push_back("Could not make function " + element->getChildText("Id") + " for rule " +
                             mRuleName);
            continue;
        }
        kelFunction*& slot = mFunctions[function->getID()];
        if (slot)
            mReplacedFunctions.push_back(slot);
        slot = function;
    }
    for (kelXMLElement* element : childrenNamed(ruleElement, "InfoGetter")) {
        if (InfoGetter* getter = InfoGetter::loadGetter(element, model, links, errors))
            adoptInfoGetter(getter);
    }
}

void RuleBaseOld::adoptInfoGetter(InfoGetter* getter)
{
    if (!getter)
        return;
    mInfoGetters.push_back(getter);
    mChildOwners.push_back(getter);
}

bool RuleBaseOld::loadParametersAndBindings(kelXMLElement* ruleElement,
                                            const std::vector<InfoGetter*>* getters,
                                            const FunctionTable* functions,
                                            std::vector<TempLinkedParamValue>& links,
                                            kelStringVector& errors)
{
    const bool result = loadParameters(childrenNamed(ruleElement, "Parameter"), links, errors);
    loadInfoGetterBindings(ruleElement, getters ? *getters : mInfoGetters, errors);
    loadFunctionBindings(ruleElement, functions ? *functions : mFunctions, errors);
    return result;
}

void RuleBaseOld::loadInfoGetterBindings(kelXMLElement* ruleElement,
                                         const std::vector<InfoGetter*>& getters,
                                         kelStringVector& errors)
{
    for (kelXMLElement* binding : childrenNamed(ruleElement, "UseInfoGetter")) {
        kelString useName;
        kelString id;
        if (!readBinding(binding, "InfoGetterID", useName, id)) {
            errors.push_back("UseInfoGetter without UseName or InfoGetterID for rule " + mRuleName);
            continue;
        }
        const auto found = std::find_if(getters.begin(), getters.end(),
                                        [&id](InfoGetter* getter) { return getter->getID() == id; });
        if (found == getters.end()) {
            errors.push_back("Could not find info getter " + id + " for rule " + mRuleName);
            continue;
        }
        setInfoGetter(useName, *found, errors);
    }
}

void RuleBaseOld::loadFunctionBindings(kelXMLElement* ruleElement, const FunctionTable& functions,
                                       kelStringVector& errors)
{
    for (kelXMLElement* binding : childrenNamed(ruleElement, "UseFunction")) {
        kelString useName;
        kelString id;
        if (!readBinding(binding, "FunctionID", useName, id)) {
            errors.push_back("UseFunction without UseName or FunctionID for rule " + mRuleName);
            continue;
        }
        const auto found = functions.find(id);
        if (found == functions.end() || !found->second) {
            errors.push_back("Could not find function " + id + " for rule " + mRuleName);
            continue;
        }
        setFunction(useName, found->second);
    }
}

void RuleBaseOld::addBaseXMLElements(kelXMLElement* ruleElement, kelString nameTag)
{
    if (!mRuleName.isEmpty())
        ruleElement->addChild(new kelXMLElement(nameTag, mRuleName));
    if (!getNickname().isEmpty())
        ruleElement->addChild(new kelXMLElement("Nickname", getNickname()));
    for (InfoGetter* getter : mInfoGetters)
        ruleElement->addChild(getter->makeXMLRepresentation());
    addParameterXMLElements(ruleElement);
    for (const GetterBinding& binding : getInfoGetterUseNames()) {
        if (!binding.second)
            continue;
        auto* element = new kelXMLElement("UseInfoGetter");
        element->addChild(new kelXMLElement("UseName", binding.first));
        element->addChild(new kelXMLElement("InfoGetterID", binding.second->getID()));
        ruleElement->addChild(element);
    }
}

kelXMLElement* RuleBaseOld::makeXMLRepresentation()
{
    // The constructor would read the text after the space as an attribute.
    auto* element = new kelXMLElement(kelString());
    element->setName("Generic Rule");
    return element;
}

} // namespace Vantor
