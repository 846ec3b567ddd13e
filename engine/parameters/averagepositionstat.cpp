/*
 * Averages the x and y coordinates separately and sends them as a single position.
 */
#include "engine/parameters/averagepositionstat.h"

#include "engine/core/individual.h"
#include "toolkit/geometry/kelposition.h"

namespace Vantor {

AveragePositionStat::AveragePositionStat(VisibleModel* model)
    : ModelStat("AVG_POSITION", model, kelString())
{
}

void AveragePositionStat::calculate(kelDataPacket& packet)
{
    std::list<Individual*> individuals;
    getIndividualsForCalculation(individuals);
    // Leaves the packet untouched and also keeps the divisor below from being 0.
    if (individuals.empty())
        return;
    float sumX = 0.0f;
    float sumY = 0.0f;
    // Individuals at (0, 0) and (4, 2) give (2, 1), a point where none of them need be.
    for (Individual* individual : individuals) {
        const kelPosition p = individual->getPosition();
        sumX += p.x;
        sumY += p.y;
    }
    const float n = float(individuals.size());
    const kelPosition mean(sumX / n, sumY / n);
    packet.addObjects({&mean}, kelDataPacket::kDefaultKey);
}

} // namespace Vantor
