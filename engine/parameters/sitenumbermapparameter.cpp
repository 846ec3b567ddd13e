#include "engine/parameters/sitenumbermapparameter.h"

namespace Vantor {

SiteNumberMapParameter::SiteNumberMapParameter(const kelString& name, VisibleModel* model)
    : NumberMapParameter(name, model)
{
}

void SiteNumberMapParameter::forgetSite(ModelSite* site)
{
    forget(site);
}

} // namespace Vantor
