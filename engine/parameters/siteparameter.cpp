/*
 * Looks sites up by name in the model and reads their names back, which is what ObjectParameter
 * needs of its kind; a removed site goes to forget.
 */
#include "engine/parameters/siteparameter.h"

#include "engine/core/modelsite.h"

namespace Vantor {

ModelSite* SiteKind::find(VisibleModel* model, const kelString& name)
{
    return model->getModelSite(name);
}

kelString SiteKind::nameOf(ModelSite* site)
{
    return site->getName();
}

SiteParameter::SiteParameter(const kelString& name, VisibleModel* model)
    : ObjectParameter(name, model)
{
}

void SiteParameter::forgetSite(ModelSite* site)
{
    forget(site);
}

} // namespace Vantor
