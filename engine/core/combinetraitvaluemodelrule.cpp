/*
 * Adds the values of two site traits and stores the total in a third each time the rule runs. The
 * constructor registers one parameter for each of the three, and doRule resolves them through
 * siteOfTrait on every run, so the traits may belong to different sites.
 */
#include "engine/core/combinetraitvaluemodelrule.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/sitetraitparameter.h"

namespace Vantor {

namespace {

// The run-time site of the parameter's site, with its trait; null when
// either is unset or the site has no run-time site.
SimulationSiteImp* siteOfTrait(SimulationData* data, SiteTraitParameter* parameter,
                               Trait*& trait)
{
    trait = parameter->getTrait();
    ModelSite* site = parameter->getSite();
    if (!site || !trait)
        return nullptr;
    // The trait is already set even if this returns null, so callers use it only with a non-null
    // site.
    return data->getSimulationSite(site->getName());
}

} // namespace

CombineTraitValueModelRule::CombineTraitValueModelRule(kelString ruleName, kelString nickname,
                                                       VisibleModel* model)
    : StatelessModelRule(std::move(ruleName), std::move(nickname), model)
{
    mFirst = addSiteTraitParameter("Combine trait 1");
    mSecond = addSiteTraitParameter("Combine trait 2");
    mSum = addSiteTraitParameter("Sum trait");
}

CombineTraitValueModelRule::~CombineTraitValueModelRule() = default;

void CombineTraitValueModelRule::doRule(SimulationData* data)
{
    try {
        // An addend that can't be resolved counts as 0: 3 and an unset one give 3.
        float sum = 0.0f;
        for (SiteTraitParameter* parameter : {mFirst, mSecond}) {
            Trait* trait = nullptr;
            if (SimulationSiteImp* site = siteOfTrait(data, parameter, trait))
                sum += site->getQuantTraitValue(trait);
        }
        Trait* trait = nullptr;
        // Written only after both reads, so the sum trait may also be an addend. Without a
        // resolved target the sum is dropped.
        if (SimulationSiteImp* site = siteOfTrait(data, mSum, trait))
            site->setQuantTraitValue(trait, sum);
    } catch (const VantorException&) {
        // Passed on unchanged, so its details aren't replaced by the general message below.
        throw;
    } catch (const std::exception&) {
        throw VantorException("Simulation error");
    }
}

} // namespace Vantor
