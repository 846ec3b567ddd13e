// DataHolderFunction and DataHolderFunctionEvaluator: data-holder macros that
// are function calls.
//
// A macro name of the form Name{args} in the empty group is not a stored
// value: the data-holder registry hands it to the one installed evaluator,
// which splits off the name and the "key=value" arguments, runs the named
// function and answers its text (an argument "dh" also stores the answer in
// that holder). The functions read the lab's live state afresh on every call
// (views, landscapes, graphs, the environment, files); they keep no state.
//
// What content may read is limited: EnvVarValue answers only a few harmless
// variables, and TextFile reads only inside the folders content may read
// (the download and temporary folders, the current module and the base
// folder's labs).
//
// Ownership: the evaluator owns its functions. It is a data holder with an
// empty name, so it is never entered in the registry; the application object
// makes one, installs it as kelDataHolder::sFunctionEvaluator and removes it
// when it goes. Main thread only: the functions read views.
#pragma once

#include "toolkit/data/keldataholder.h"
#include "toolkit/text/kelstring.h"

#include <map>
#include <memory>

namespace nuvelo {

class DataHolderFunction
{
public:
    using ArgumentMap = std::map<kelString, kelString>;

    virtual ~DataHolderFunction();
    virtual kelString evaluate(const ArgumentMap& arguments) const = 0;

    // The trimmed value under the lower-cased, trimmed key; "" when absent.
    static kelString getArg(const kelString& key, const ArgumentMap& arguments);
};

class DataHolderFunctionEvaluator : public kelDataHolder
{
public:
    DataHolderFunctionEvaluator();
    ~DataHolderFunctionEvaluator() override;

    // The expression stored by the last setData, evaluated.
    kelString getData() override;
    void setData(const kelString& text) override;

    // Installs this evaluator process-wide (the previous one is forgotten);
    // the destructor uninstalls it when it is still the installed one.
    void install();

    // The names in registration order.
    kelStringVector functionNames() const;

private:
    std::map<kelString, std::unique_ptr<DataHolderFunction>> functions_;
    kelStringVector order_;
    kelString expression_;
};

} // namespace nuvelo
