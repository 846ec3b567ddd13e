// SiteNumberMapParameter: a number for each of several model sites ("site
// number map"). Removing a site takes its entry out and stores the rest
// again (a sum limit scales them up), so no entry outlives its site.
#pragma once

#include "engine/parameters/numbermapparameter.h"
#include "engine/parameters/siteparameter.h"

namespace Vantor {

struct SiteNumberMapKind : SiteKind
{
    static constexpr const char* typeName = "site number map";
    static constexpr const char* objectWord = "site";
    static constexpr const char* nameTag = "Site";
};

class SiteNumberMapParameter : public NumberMapParameter<ModelSite, SiteNumberMapKind>
{
public:
    SiteNumberMapParameter(const kelString& name, VisibleModel* model);

    void forgetSite(ModelSite* site) override;
    // The site's number, or missing when the map has none (or no site).
    float numberFor(ModelSite* site, float missing) const;
};

} // namespace Vantor
