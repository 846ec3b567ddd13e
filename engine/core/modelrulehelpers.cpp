/*
 * Supplies the random draws and site searches that model rules share. The site lists build on one
 * another: the choosable sites are filtered to the empty ones or to those holding a species, and a
 * random pick is then made from the result. Picks go through randomIndexBelow, so its handling of
 * empty ranges and rounding covers them as well. No state is kept between calls.
 */
#include "engine/core/modelrulehelpers.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/visiblesimulationdata.h"
#include "engine/population/individualimp.h"
#include "toolkit/maths/random.h"

#include <algorithm>
#include <limits>

namespace Vantor {

int64_t ModelRuleHelpers::randomIndexBelow(int64_t n)
{
    if (n <= 0)
        return 0;
    const auto index = int64_t(kelTools::randomFloat() * float(n));
    // Rounding to float can carry the product up to n or past it: 16777219 becomes 16777220 as a
    // float. Such a result is turned into index 0 to stay in range.
    return index >= n ? 0 : index;
}

uint32_t ModelRuleHelpers::randomOffsetBelow(int64_t range)
{
    return uint32_t(randomIndexBelow(range));
}

uint32_t ModelRuleHelpers::toTimestep(double value)
{
    // Truncating a double outside the range of the type is undefined.
    if (!(value > 0.0))
        return 0;
    if (value >= double(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return uint32_t(value);
}

// With now 12, upper 20 and a fraction of 0.5, start is 16 and n is 4, so steps 16 to 19 weigh 1,
// 2, 3 and 4 out of 10. A draw of 0.5 passes the running sums 0.1 and 0.3, stops at 0.6 and
// returns 18.
uint32_t ModelRuleHelpers::drawLateTimestep(uint32_t now, uint32_t upper, float leadingFraction)
{
    // Subtracting in signed 64 bits lets a time already past upper come out negative and be
    // clamped to 0, where unsigned steps would wrap.
    const int64_t width = std::max<int64_t>(0, int64_t(upper) - int64_t(now));
    const uint32_t start = now + uint32_t(double(width) * double(leadingFraction));
    const int64_t n = std::max<int64_t>(0, int64_t(upper) - int64_t(start));
    if (n == 0)
        return upper;
    const double sum = double(n) * double(n + 1) / 2.0;
    const double r = kelTools::randomFloat();
    double running = 0.0;
    for (int64_t k = 1; k <= n; ++k) {
        running += double(k) / sum;
        if (running > r)
            return start + uint32_t(k - 1);
    }
    // Reached when rounding leaves the running sum no greater than a draw close to 1.
    return upper;
}

std::vector<SimulationSiteImp*> ModelRuleHelpers::choosableSites(VisibleSimulationData* data)
{
    std::vector<SimulationSiteImp*> sites;
    for (SimulationSiteImp* site : data->getAllSimulationSites()) {
        ModelSite* modelSite = site->getModelSite();
        // A site without a model site cannot be marked as reserved, so it stays choosable.
        if (!modelSite || !modelSite->isReserved())
            sites.push_back(site);
    }
    return sites;
}

std::vector<SimulationSiteImp*> ModelRuleHelpers::emptySites(VisibleSimulationData* data)
{
    std::vector<SimulationSiteImp*> sites;
    for (SimulationSiteImp* site : choosableSites(data)) {
        if (site->isEmpty())
            sites.push_back(site);
    }
    return sites;
}

std::vector<SimulationSiteImp*> ModelRuleHelpers::sitesHolding(VisibleSimulationData* data,
                                                               Species* species)
{
    std::vector<SimulationSiteImp*> sites;
    if (!species)
        return sites;
    for (SimulationSiteImp* site : choosableSites(data)) {
        if (!site->isEmpty(species))
            sites.push_back(site);
    }
    return sites;
}

namespace {

SimulationSiteImp* randomOf(const std::vector<SimulationSiteImp*>& sites)
{
    // This test has to come first, because randomIndexBelow gives 0 for an empty list and that
    // index would lie outside it.
    if (sites.empty())
        return nullptr;
    return sites[size_t(ModelRuleHelpers::randomIndexBelow(int64_t(sites.size())))];
}

} // namespace

SimulationSiteImp* ModelRuleHelpers::randomEmptySite(VisibleSimulationData* data)
{
    return randomOf(emptySites(data));
}

SimulationSiteImp* ModelRuleHelpers::randomSiteHolding(VisibleSimulationData* data,
                                                       Species* species)
{
    return randomOf(sitesHolding(data, species));
}

IndividualImp* ModelRuleHelpers::firstIndividual(SimulationSiteImp* site, Species* species)
{
    if (!site || !species)
        return nullptr;
    SimulationSite::IndividualList* individuals = site->getIndividuals(species);
    if (!individuals || individuals->empty())
        return nullptr;
    return individuals->front();
}

// Goes through all sites, reserved ones included, unlike the choosing methods above.
void ModelRuleHelpers::markFinished(VisibleSimulationData* data, Species* species, Trait* trait)
{
    if (!species || !trait)
        return;
    for (SimulationSiteImp* site : data->getAllSimulationSites()) {
        SimulationSite::IndividualList* individuals = site->getIndividuals(species);
        if (!individuals)
            continue;
        for (IndividualImp* individual : *individuals)
            individual->incrementQuantTraitValue(trait);
    }
}

} // namespace Vantor
