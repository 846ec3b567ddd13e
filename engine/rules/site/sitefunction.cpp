/*
 * Ties each state variable of a site function to a place in the integrator's state vector, and
 * creates functions from a name or an XML element. A kind first sizes its variables, then declares
 * them, and the indices must be set before rates are evaluated. The integrator reaches a kind's
 * equations through addDerivatives, which forwards to the virtual computeDerivatives.
 */
#include "engine/rules/site/sitefunction.h"

#include "engine/core/modelsiteimp.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/ruleelementnames.h"
#include "engine/parameters/sitetraitparameter.h"
#include "toolkit/base/alert.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

SiteFunction::SiteFunction(kelString name, kelString nickname, VisibleModel* model,
                           ModelSiteImp* site)
    : RuleBaseOld(std::move(name), std::move(nickname), model), mSite(site)
{
}

SiteFunction::~SiteFunction()
{
    deleteOwnParameters();
}

// The base constructor does not call this, because virtual dispatch during base construction would
// reach only this empty body. A concrete class calls it from its own constructor, as
// SiteNVarKelFunction does.
void SiteFunction::initParameters() {}

void SiteFunction::setNumVariables(int n)
{
    mVariables.assign(size_t(n), nullptr);
    mIndices.assign(size_t(n), 0);
}

// Needs setNumVariables first: with an index outside the current size the parameter is still
// created and returned, but it is not recorded as a state variable.
SiteTraitParameter* SiteFunction::addFunctionVariable(const kelString& name, int i)
{
    SiteTraitParameter* variable = addSiteTraitParameter(name);
    if (i >= 0 && size_t(i) < mVariables.size())
        mVariables[size_t(i)] = variable;
    return variable;
}

// Reads as many entries as setNumVariables set, so the array must be at least that long. With
// indices {4, 0}, x(values, 0) reads values[4] and x(values, 1) reads values[0].
void SiteFunction::setVariableIndices(const int* indices)
{
    for (size_t i = 0; i < mIndices.size(); ++i)
        mIndices[i] = indices[i];
}

void SiteFunction::computeDerivatives(const float*, float*) {}

void SiteFunction::addDerivatives(const float* values, float* derivatives, int)
{
    computeDerivatives(values, derivatives);
}

void SiteFunction::addStepFlows(const float*) {}

SimulationSiteImp* SiteFunction::getSimulationSite() const
{
    return mSite ? mSite->getSimulationSiteImp() : nullptr;
}

float SiteFunction::countInSite(Species* species) const
{
    SimulationSiteImp* site = getSimulationSite();
    SimulationSite::IndividualList* list = site && species ? site->getIndividuals(species) : nullptr;
    return list ? float(list->size()) : 0.0f;
}

kelXMLElement* SiteFunction::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("SiteFunction");
    addBaseXMLElements(element, "FunctionName");
    return element;
}

SiteFunction* SiteFunction::makeSiteFunction(kelString name, kelString nickname,
                                             VisibleModel* model, ModelSiteImp* site)
{
    if (const Maker* maker = siteFunctionKinds().makerFor(name))
        return (*maker)(name, nickname, model, site);
    kelString message = siteFunctionKinds().refusal(name);
    message.replace("%2", site ? site->getName() : kelString());
    kelTools::alert("MODEL ERROR", message);
    return nullptr;
}

// A null element gives an empty name, which no row of the table carries, so it ends in the alert,
// the report and null. A Nickname element that is present but empty is kept as it is; only a
// missing one falls back to the name. A parameter failure is reported, yet the function is still
// returned.
SiteFunction* SiteFunction::loadSiteFunction(kelXMLElement* element, ModelSiteImp* site,
                                             LoadContext& context)
{
    const kelString name = element ? element->getChildText("FunctionName") : kelString();
    kelXMLElement* nickElement = element ? element->getChild("Nickname") : nullptr;
    const kelString nickname = nickElement ? nickElement->getText() : name;
    SiteFunction* function = makeSiteFunction(name, nickname, context.model, site);
    if (!function) {
        context.report("Site function name not recognized: " + name);
        return nullptr;
    }
    function->loadFunctionsAndGetters(element, context);
    if (!function->loadParametersAndBindings(element, nullptr, nullptr, context))
        context.report("Error loading parameters for site function: " + name);
    return function;
}

} // namespace Vantor
