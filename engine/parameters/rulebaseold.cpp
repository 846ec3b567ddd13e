/*
 * Loads a rule's functions, info getters, parameters and named bindings from its XML element and
 * writes them back. Loading takes two passes: loadFunctionsAndGetters fills the function table and
 * the getter list, then loadParametersAndBindings looks ids up in them, so a rule that binds
 * against its own tables needs the passes in that order. Bindings that are found go out through
 * virtual methods, where a derived kind can keep or refuse them. Problems found here are appended
 * to the caller's error list and loading goes on. Saving combines kept copies of the function
 * elements with elements made from the current getters and parameters.
 */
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

// Calls bind(use name, id) for each child named tag that has both a
// "UseName" and an idTag child; a binding without one of them cannot say what
// it binds and is reported instead.
template <typename Bind>
void forEachBinding(kelXMLElement* ruleElement, const char* tag, const char* idTag,
                    const kelString& ruleName, kelStringVector& errors, Bind bind)
{
    for (kelXMLElement* binding : childrenNamed(ruleElement, tag)) {
        kelXMLElement* useElement = binding->getChild("UseName");
        kelXMLElement* idElement = binding->getChild(idTag);
        if (!useElement || !idElement) {
            // An incomplete binding costs only itself; the loop goes on, so the bindings after it
            // still take effect.
            errors.push_back(kelString(tag) + " without UseName or " + idTag + " for rule " + ruleName);
            continue;
        }
        bind(useElement->getText(), idElement->getText());
    }
}

} // namespace

RuleBaseOld::RuleBaseOld(kelString ruleName, kelString nickname, VisibleModel* model)
    : ParameterOwnerImp(std::move(nickname), model), mRuleName(std::move(ruleName))
{
}

RuleBaseOld::~RuleBaseOld()
{
    // The bindings only borrow their functions, so they are dropped first and never point at
    // deleted ones. The table and the replaced list are then deleted separately; a function is in
    // one or the other, since loading moves it out of its slot when a later one takes the id.
    mFunctionBindings.clear();
    for (auto& entry : mFunctions)
        delete entry.second;
    for (kelFunction* function : mReplacedFunctions)
        delete function;
    for (InfoGetter* getter : mInfoGetters) {
        // The base class is destroyed after this body and still has mChildOwners, so the getter
        // leaves that list before it is deleted; otherwise a dangling pointer would stay in it.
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

// Stores the pointer without taking ownership: the function may belong to this rule or to another
// one whose table was passed in, and it has to outlive the binding.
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

// Goes through the virtual setFunction, so a kind that overrides only that one also receives the
// bindings read from the file.
void RuleBaseOld::bindFunction(kelString useName, kelFunction* function, kelStringVector&)
{
    setFunction(std::move(useName), function);
}

kelFunction* RuleBaseOld::getFunction(const kelString& useName) const
{
    // Uses find and not operator[], which would insert a null entry for an unknown use name and
    // could not be called from a const method.
    const auto it = mFunctionBindings.find(useName);
    return it == mFunctionBindings.end() ? nullptr : it->second;
}

// Appends to what the rule already holds, so a second call with the same element would store its
// function elements twice and they would be saved twice.
void RuleBaseOld::loadFunctionsAndGetters(kelXMLElement* ruleElement, LoadContext& context)
{
    VisibleModel* model = context.model;
    kelStringVector& errors = context.errors;
    for (kelXMLElement* element : childrenNamed(ruleElement, "Function")) {
        // Kept as read, also when it cannot be built, so that saving loses
        // nothing the author wrote.
        mFunctionElements.emplace_back(element->clone());
        kelFunction* function = kelFunction::makeFunction(element, model);
        if (!function) {
            errors.push_back("Could not make function " + element->getChildText("Id") + " for rule " +
                             mRuleName);
            continue;
        }
        // operator[] creates a null slot for a new id, so a non-null slot means that the id was
        // used before. With ids A, B, A the table ends with B and the second A, while the first A
        // moves to mReplacedFunctions and is still deleted with the rule.
        kelFunction*& slot = mFunctions[function->getID()];
        if (slot)
            mReplacedFunctions.push_back(slot);
        slot = function;
    }
    for (kelXMLElement* element : childrenNamed(ruleElement, "InfoGetter")) {
        if (InfoGetter* getter = InfoGetter::loadGetter(element, context))
            adoptInfoGetter(getter);
    }
}

// Null is ignored. A getter must be adopted only once, because the destructor deletes the list
// entry by entry.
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
                                            LoadContext& context)
{
    kelStringVector& errors = context.errors;
    // The result is held back and not acted on, so the bindings are read even when the parameters
    // fail.
    const bool result =
        loadParameters(childrenNamed(ruleElement, "Parameter"), context);
    // Only a null pointer selects the rule's own list. An empty list that is passed in is used as
    // it is, and the complete getter bindings are then reported as not found.
    loadInfoGetterBindings(ruleElement, getters ? *getters : mInfoGetters, errors);
    loadFunctionBindings(ruleElement, functions ? *functions : mFunctions, errors);
    return result;
}

void RuleBaseOld::loadInfoGetterBindings(kelXMLElement* ruleElement,
                                         const std::vector<InfoGetter*>& getters,
                                         kelStringVector& errors)
{
    forEachBinding(ruleElement, "UseInfoGetter", "InfoGetterID", mRuleName, errors,
                   [&](const kelString& useName, const kelString& id) {
                       const auto hasId = [&id](InfoGetter* getter) { return getter->getID() == id; };
                       const auto found = std::find_if(getters.begin(), getters.end(), hasId);
                       if (found == getters.end())
                           errors.push_back("Could not find info getter " + id + " for rule " + mRuleName);
                       else
                           setInfoGetter(useName, *found, errors);
                   });
}

void RuleBaseOld::loadFunctionBindings(kelXMLElement* ruleElement, const FunctionTable& functions,
                                       kelStringVector& errors)
{
    // Copied before the bindings are checked, so a binding that is incomplete, unknown or refused
    // is still written back on saving.
    for (kelXMLElement* element : childrenNamed(ruleElement, "UseFunction"))
        mUseFunctionElements.emplace_back(element->clone());
    forEachBinding(ruleElement, "UseFunction", "FunctionID", mRuleName, errors,
                   [&](const kelString& useName, const kelString& id) {
                       const auto found = functions.find(id);
                       if (found == functions.end() || !found->second)
                           errors.push_back("Could not find function " + id + " for rule " + mRuleName);
                       else
                           bindFunction(useName, found->second, errors);
                   });
}

void RuleBaseOld::addBaseXMLElements(kelXMLElement* ruleElement, kelString nameTag)
{
    if (!mRuleName.isEmpty())
        ruleElement->addChild(new kelXMLElement(nameTag, mRuleName));
    if (!getNickname().isEmpty())
        ruleElement->addChild(new kelXMLElement("Nickname", getNickname()));
    // Fresh clones go into the output and the rule keeps its own copies, so the same rule can be
    // saved again.
    for (const auto& element : mFunctionElements)
        ruleElement->addChild(element->clone());
    for (InfoGetter* getter : mInfoGetters)
        ruleElement->addChild(getter->makeXMLRepresentation());
    addParameterXMLElements(ruleElement);
    for (const auto& element : mUseFunctionElements)
        ruleElement->addChild(element->clone());
    for (const GetterBinding& binding : getInfoGetterUseNames()) {
        // A use name without a getter has no id to write, so it is left out.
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
