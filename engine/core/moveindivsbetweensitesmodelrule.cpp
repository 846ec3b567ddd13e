#include "engine/core/moveindivsbetweensitesmodelrule.h"

#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/population/individualimp.h"

namespace Vantor {

MoveIndivsBetweenSitesModelRule::MoveIndivsBetweenSitesModelRule(kelString ruleName,
                                                                 kelString nickname,
                                                                 VisibleModel* model)
    : StatelessModelRule(std::move(ruleName), std::move(nickname), model)
{
}

MoveIndivsBetweenSitesModelRule::~MoveIndivsBetweenSitesModelRule() = default;

void MoveIndivsBetweenSitesModelRule::doRule(SimulationData* data)
{
    for (const SimulationData::MoveIndivData& move : data->getMovingIndividuals()) {
        auto* from = dynamic_cast<SimulationSiteImp*>(move.from);
        auto* to = dynamic_cast<SimulationSiteImp*>(move.to);
        // A later rule of the step may have killed the individual or moved
        // it elsewhere; moving it then would leave it in two sites.
        if (!from || !to || !move.individual || !move.individual->isAlive() ||
            !from->getActionArray().holds(move.individual))
            continue;
        data->transplantIndividuals(getModel(), from, to, {move.individual});
    }
    data->clearMovingIndividuals();
}

} // namespace Vantor
