// EnvironmentParameter: a reference to one of the model's environments
// ("environment"), chosen by name. Removing a site or species leaves it
// alone; environments are not removed while a model is edited.
#pragma once

#include "engine/parameters/objectparameter.h"

namespace Vantor {

class Environment;

struct EnvironmentKind
{
    static constexpr const char* typeName = "environment";
    static Environment* find(VisibleModel* model, const kelString& name);
    static kelString nameOf(Environment* environment);
};

class EnvironmentParameter : public ObjectParameter<Environment, EnvironmentKind>
{
public:
    EnvironmentParameter(const kelString& name, VisibleModel* model);

    Environment* getEnvironment() const { return getObject(); }
};

} // namespace Vantor
