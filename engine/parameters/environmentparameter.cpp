/*
 * Supplies the object parameter template with lookup by name and the name of an environment; both
 * functions need a non-null pointer.
 */
#include "engine/parameters/environmentparameter.h"

#include "engine/core/environment.h"

namespace Vantor {

Environment* EnvironmentKind::find(VisibleModel* model, const kelString& name)
{
    return model->getEnvironment(name);
}

kelString EnvironmentKind::nameOf(Environment* environment)
{
    return environment->getName();
}

EnvironmentParameter::EnvironmentParameter(const kelString& name, VisibleModel* model)
    : ObjectParameter(name, model)
{
}

} // namespace Vantor
