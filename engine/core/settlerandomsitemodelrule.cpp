/*
 * Waits for one configured time step, then picks a site and creates new individuals there. The
 * choice of site is made once per run of the rule, so the whole group lands together.
 */
#include "engine/core/settlerandomsitemodelrule.h"

#include "engine/core/modelrulehelpers.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "toolkit/maths/random.h"

namespace Vantor {

SettleRandomSiteModelRule::SettleRandomSiteModelRule(kelString ruleName, kelString nickname,
                                                     VisibleModel* model)
    : StatelessModelRule(std::move(ruleName), std::move(nickname), model)
{
    mSpecies = addSpeciesParameter("Species");
    mTimestep = addIntParameter("Timestep", true, 0, 32767, 0);
    mImmigrants = addIntParameter("Number of immigrants", true, 0, 32767, 0);
}

SettleRandomSiteModelRule::~SettleRandomSiteModelRule() = default;

void SettleRandomSiteModelRule::doRule(SimulationData* data)
{
    // The test is for equality: with 12 set, steps 11 and 13 do nothing.
    if (data->getGlobalTimestep() != uint32_t(mTimestep->getInt()))
        return;
    const std::vector<SimulationSiteImp*> sites = ModelRuleHelpers::choosableSites(data);
    const int count = mImmigrants->getInt();
    Species* species = mSpecies->getSpecies();
    // Checked before the random draw, because an empty site list would leave no index to choose.
    if (sites.empty() || count < 1 || !species)
        return;
    SimulationSiteImp* site = sites[kelTools::randomInt(unsigned(sites.size()))];
    std::vector<kelPosition> positions;
    // The positions are drawn in one call, and one individual is then created for each position
    // returned.
    site->getRandomPositions(positions, count);
    for (const kelPosition& position : positions)
        site->createIndividual(species, position, GENDER_NONE, false);
}

} // namespace Vantor
