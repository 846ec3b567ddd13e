#include "engine/rules/site/sitefunction.h"

#include "engine/parameters/unknownrule.h"

namespace Vantor {

SiteFunction* SiteFunction::loadSiteFunction(kelXMLElement* element, ModelSiteImp*,
                                             LoadContext& context)
{
    reportUnknownRule("SiteFunction", element, "FunctionName", context.errors);
    return nullptr;
}

} // namespace Vantor
