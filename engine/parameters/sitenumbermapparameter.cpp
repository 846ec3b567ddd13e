/*
 * Keys a number map by model sites and passes a removed site to forget.
 */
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

float SiteNumberMapParameter::numberFor(ModelSite* site, float missing) const
{
    const Map& numbers = getNumbers();
    // A null site goes straight to end(), so it gives the same fallback as a site without an
    // entry.
    const auto found = site ? numbers.find(site) : numbers.end();
    return found == numbers.end() ? missing : found->second;
}

} // namespace Vantor
