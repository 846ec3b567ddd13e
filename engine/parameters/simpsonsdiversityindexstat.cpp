/*
 * Computes a diversity index from the head counts of the listed species. calculate gets one count
 * per list entry through countOf, which asks countAt for the chosen site or adds up all sites, and
 * then turns the counts into shares of their total.
 */
#include "engine/parameters/simpsonsdiversityindexstat.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/visiblemodel.h"
#include "engine/parameters/speciesvectorparameter.h"

namespace Vantor {

namespace {
size_t countAt(ModelSite* site, Species* species)
{
    SimulationSite* running = site ? site->getSimulationSite() : nullptr;
    SimulationSite::IndividualList* list = running ? running->getIndividuals(species) : nullptr;
    return list ? list->size() : 0;
}
} // namespace

SimpsonsDiversityIndexStat::SimpsonsDiversityIndexStat(VisibleModel* model)
    : ModelStat("SIMPSONS_DIVERSITY_INDEX", model, kelString())
{
    mSpeciesList = addSpeciesVectorParameter(kSpeciesList);
    addLinkType("float");
}

size_t SimpsonsDiversityIndexStat::countOf(Species* species)
{
    // A chosen site that has no running simulation counts 0; it does not fall back to the sum over
    // all sites.
    if (ModelSite* site = getSite())
        return countAt(site, species);
    size_t count = 0;
    if (VisibleModel* owner = model()) {
        for (ModelSite* site : owner->getAllModelSites())
            count += countAt(site, species);
    }
    return count;
}

void SimpsonsDiversityIndexStat::calculate(kelDataPacket& packet)
{
    const std::vector<Species*> listed = mSpeciesList->getSpeciesList();
    if (listed.empty())
        return;
    std::vector<size_t> counts;
    size_t total = 0;
    for (Species* species : listed) {
        // A null entry still gets a count of 0, which adds nothing to the total or to the sum.
        counts.push_back(species ? countOf(species) : 0);
        total += counts.back();
    }
    float index = 0.0f;
    // With a total above 0 at least one share is positive, so the division by sum is defined.
    // Counts 6, 3 and 1 give 0.36 + 0.09 + 0.01 = 0.46 and an index of about 2.17; two equal
    // counts give exactly 2.
    if (total > 0) {
        double sum = 0.0;
        for (size_t n : counts) {
            const double share = double(n) / double(total);
            sum += share * share;
        }
        index = float(1.0 / sum);
    }
    packet.addFloat(scalingFactor() * index, kelDataPacket::kDefaultKey);
}

} // namespace Vantor
