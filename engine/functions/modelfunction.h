// ModelFunction: the face of a function of the model-function rule system as
// far as the parameter kinds and the model's loader reach it: the value
// factory that makes a parameter kind for a role's type name, and the values
// a function made for its roles, which it owns and whose pending names it
// binds once the whole model file is read.
//
// The function networks themselves (ports, connections, evaluation) belong
// to the model-function rule system. One thread at a time, as the model.
#pragma once

#include "toolkit/text/kelstring.h"

#include <vector>

class kelValue;
class kelValueManager;

namespace Vantor {

class VisibleModel;

class ModelFunction
{
public:
    explicit ModelFunction(VisibleModel* model);
    virtual ~ModelFunction();
    ModelFunction(const ModelFunction&) = delete;
    ModelFunction& operator=(const ModelFunction&) = delete;

    // A new value of the kind with this type name (compared exactly), named
    // name, with the id when it is not empty; it knows model, also for the
    // kinds that do not look names up, so that its announcements during a
    // step go through the model. Null for any other type name, reporting
    // nothing. A "string" value with choices is restricted to them. The
    // caller owns the result.
    static kelValue* makeValueOfType(const kelString& type, const kelString& name, const kelString& id,
                                     VisibleModel* model, const kelStringVector* choices = nullptr);

    // Makes a value for a role with the factory and keeps it; null (nothing
    // kept) for an unknown type name.
    kelValue* addRoleValue(const kelString& type, const kelString& name, const kelString& id);
    const std::vector<kelValue*>& getRoleValues() const { return mValues; }

    // With the own model's value manager: binds the pending names of every
    // value the function owns (reporting nothing). With any other manager:
    // nothing.
    void resolvePendingNames(kelValueManager* manager);

    VisibleModel* getModel() const { return mModel; }

private:
    VisibleModel* mModel;
    std::vector<kelValue*> mValues;
};

} // namespace Vantor
