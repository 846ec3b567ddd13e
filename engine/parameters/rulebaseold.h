// RuleBaseOld: the common base of the engine's classic rules and the objects
// built like them (timers, placers, model events among them): a parameter
// owner that also knows the name of its rule kind, the functions and info
// getters defined inside its element, and which of them serves each named
// input (use name) of the rule kind.
//
// The owner's name is the rule's nickname, the name users see; the rule name
// is the kind's display name that its factory gave it.
//
// Ownership: the rule owns the functions of its table and its info getters
// and deletes them with itself. A getter is also one of the owner's child
// owners, so its parameters are found, bound and cleaned up with the rule's.
// A function replaced in the table by a later one of the same id stays owned
// (another function may have been wired to it by id) until the rule dies.
// Function bindings only refer to functions; the bindings a kind keeps of
// getters only refer to getters.
//
// Functions cannot describe themselves in XML, so the rule keeps a copy of
// every "Function" and "UseFunction" element it read and writes those back:
// a saved model keeps the functions its rules were given.
//
// Used on the thread that loads, steps and edits its model; no locks.
#pragma once

#include "engine/parameters/parameterownerimp.h"
#include "engine/parameters/loadcontext.h"
#include "engine/parameters/templinkedparamvalue.h"
#include "toolkit/text/kelstring.h"
#include "toolkit/xml/kelxmlsaver.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

class kelFunction;
class kelValue;
class kelXMLElement;

namespace Vantor {

class InfoGetter;
class VisibleModel;

class RuleBaseOld : public ParameterOwnerImp, public kelXMLSaver
{
public:
    using FunctionTable = std::map<kelString, kelFunction*>;
    using GetterBinding = std::pair<kelString, InfoGetter*>;

    RuleBaseOld(kelString ruleName, kelString nickname, VisibleModel* model);
    // Deletes the functions and the info getters the rule defined.
    ~RuleBaseOld() override;

    kelString getRuleName() const { return mRuleName; }
    kelString getNickname() const { return getName(); }

    // Brings the rule's run-time state back to its start; nothing here. The
    // model calls it when it resets sites, the simulation data or itself.
    virtual void resetRule();
    // The parameters the rule shows; here its own list.
    virtual std::vector<kelValue*> getAllParameters();
    // Here getParameter(name): own parameters, then the getters'.
    virtual kelValue* findParameter(kelString name);
    // Kinds that use getters keep the getter for the use name; nothing here.
    virtual void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors);
    // The function serving the use name; replaces an earlier binding.
    virtual void setFunction(kelString useName, kelFunction* function);
    // A binding read from the model file; here setFunction. A kind that
    // refuses the function appends the reason to errors instead.
    virtual void bindFunction(kelString useName, kelFunction* function, kelStringVector& errors);
    // The kind's (use name, getter) bindings; none here.
    virtual std::vector<GetterBinding> getInfoGetterUseNames();
    // Marks every getter's answer as stale (InfoGetter::resetGetter, in order).
    virtual void resetGetters();

    // The "Function" children into the function table (a later id replaces
    // an earlier entry), then the "InfoGetter" children into the getter list
    // and the child owners. A part that cannot be made is reported and
    // skipped.
    void loadFunctionsAndGetters(kelXMLElement* ruleElement, LoadContext& context);
    // The "Parameter" children, then the getter bindings (against getters, or
    // the rule's own getters when null) and the function bindings (against
    // functions, or the rule's own table when null): a subrule can so bind
    // what its parent defined. Answers the parameters' result only.
    bool loadParametersAndBindings(kelXMLElement* ruleElement, const std::vector<InfoGetter*>* getters,
                                   const FunctionTable* functions, LoadContext& context);
    // Each "UseInfoGetter" binds its "UseName" to the first getter whose id is
    // its "InfoGetterID"; an id no getter has is reported.
    void loadInfoGetterBindings(kelXMLElement* ruleElement, const std::vector<InfoGetter*>& getters,
                                kelStringVector& errors);
    // Each "UseFunction" binds its "UseName" to the function of the table
    // under its "FunctionID" (bindFunction); an id not in the table is
    // reported.
    void loadFunctionBindings(kelXMLElement* ruleElement, const FunctionTable& functions,
                              kelStringVector& errors);

    // The rule name under nameTag and "Nickname" (each when not empty), the
    // "Function" elements read, the getters' elements, the "Parameter"
    // elements, the "UseFunction" elements read, then one "UseInfoGetter" per
    // binding of getInfoGetterUseNames.
    void addBaseXMLElements(kelXMLElement* ruleElement, kelString nameTag);

    // An empty "Generic Rule"; every concrete kind writes its own element.
    kelXMLElement* makeXMLRepresentation() override;

    // The rule takes the getter over: into its getter list (after the others)
    // and its child owners.
    void adoptInfoGetter(InfoGetter* getter);

    const FunctionTable& getFunctionTable() const { return mFunctions; }
    // The function bound to the use name, or null.
    kelFunction* getFunction(const kelString& useName) const;
    const std::map<kelString, kelFunction*>& getFunctionBindings() const { return mFunctionBindings; }
    const std::vector<InfoGetter*>& getInfoGetters() const { return mInfoGetters; }

private:
    kelString mRuleName;
    FunctionTable mFunctions;
    std::vector<kelFunction*> mReplacedFunctions;
    std::map<kelString, kelFunction*> mFunctionBindings;
    std::vector<InfoGetter*> mInfoGetters;
    std::vector<std::unique_ptr<kelXMLElement>> mFunctionElements;
    std::vector<std::unique_ptr<kelXMLElement>> mUseFunctionElements;
};

} // namespace Vantor
