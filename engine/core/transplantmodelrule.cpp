/*
 * Moves a random choice of one species' individuals from a source site to a destination, once per
 * call of doRule. Both sites are looked up afresh from the parameters on each run, and nothing
 * moves when the species or either site cannot be found. The choice is made on a copied list of
 * pointers, which then goes to the simulation data for the actual move.
 */
#include "engine/core/transplantmodelrule.h"

#include "engine/core/modelrulehelpers.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorglobals.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/siteparameter.h"
#include "engine/parameters/speciesparameter.h"

#include <algorithm>

namespace Vantor {

TransplantModelRule::TransplantModelRule(kelString ruleName, kelString nickname,
                                         VisibleModel* model)
    : StatelessModelRule(std::move(ruleName), std::move(nickname), model)
{
    mFromSite = addSiteParameter("From site");
    mToSite = addSiteParameter("To site");
    mSpecies = addSpeciesParameter("Species");
    mCount = addFloatParameter("Number of individuals", true, 0.0f, 1e37f, 0.0f);
    mToAnyEmptySite = addBoolParameter("To any empty site?", false);
}

TransplantModelRule::~TransplantModelRule() = default;

void TransplantModelRule::doRule(SimulationData* data)
{
    using H = ModelRuleHelpers;
    Species* species = mSpecies->getSpecies();
    ModelSite* fromSite = mFromSite->getSite();
    ModelSite* toSite = mToSite->getSite();
    const bool anyEmpty = mToAnyEmptySite->getBool();
    // The target site may stay unset when any empty site will do.
    if (!species || !fromSite || (!anyEmpty && !toSite))
        return;
    SimulationSiteImp* destination =
        anyEmpty ? H::randomEmptySite(data) : data->getSimulationSite(toSite->getName());
    SimulationSiteImp* source = data->getSimulationSite(fromSite->getName());
    if (!destination || !source)
        return;
    const int n = VantorGlobals::getProbabilisticIntFromFloat(mCount->getFloat());

    std::vector<IndividualImp*> candidates;
    if (SimulationSite::IndividualList* individuals = source->getIndividuals(species))
        candidates.assign(individuals->begin(), individuals->end());
    std::vector<IndividualImp*> chosen;
    // Draws without replacement: an index already picked is drawn again, so nobody is chosen
    // twice. With 5 candidates and n = 3 the loop ends at three distinct picks, and as n is below
    // the candidate count a free index is left at every draw. With n = 5 or more everyone goes.
    if (n < int(candidates.size())) {
        std::vector<bool> picked(candidates.size(), false);
        while (int(chosen.size()) < n) {
            const auto index = size_t(H::randomIndexBelow(int64_t(candidates.size())));
            if (picked[index])
                continue;
            picked[index] = true;
            chosen.push_back(candidates[index]);
        }
    } else {
        chosen = candidates;
    }
    data->transplantIndividuals(getModel(), source, destination, chosen);
}

} // namespace Vantor
