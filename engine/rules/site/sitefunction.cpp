#include "engine/rules/site/sitefunction.h"

#include "engine/parameters/unknownrule.h"

namespace Vantor {

SiteFunction* SiteFunction::loadSiteFunction(kelXMLElement* element, VisibleModel*, ModelSiteImp*,
                                             std::vector<TempLinkedParamValue>&,
                                             kelStringVector* errors)
{
    reportUnknownRule("SiteFunction", element, "FunctionName", errors);
    return nullptr;
}

} // namespace Vantor
