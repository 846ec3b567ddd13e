// SiteFunction: a differential-equation function of site traits, integrated
// with the other site functions of its model site once per step. The kinds
// come with the site-function subsystem; this is the face the model site
// uses: the variables (parameters whose value, read as type "site trait", is
// a (ModelSite*, Trait*) pair, either part possibly null), the positions of
// those variables in the site's combined list, and the integrator face.
#pragma once

#include "engine/parameters/rulebaseold.h"
#include "toolkit/maths/kelintegratorfunction.h"

#include <vector>

class kelValue;
class kelXMLElement;

namespace Vantor {

class ModelSiteImp;
class TempLinkedParamValue;

class SiteFunction : public RuleBaseOld, public kelIntegratorFunction
{
public:
    using RuleBaseOld::RuleBaseOld;

    // The function's state variables in order.
    virtual std::vector<kelValue*> getVariableTraits() { return {}; }
    // Where each variable stands in the combined list the integrator sees.
    void setVariablePositions(std::vector<int> positions) { mPositions = std::move(positions); }
    const std::vector<int>& getVariablePositions() const { return mPositions; }

    void addDerivatives(const float*, float*, int) override {}

    // A function read from its element, or null with the unknown name
    // reported. No kinds are built yet.
    static SiteFunction* loadSiteFunction(kelXMLElement* element, ModelSiteImp* site,
                                          LoadContext& context);

private:
    std::vector<int> mPositions;
};

} // namespace Vantor
