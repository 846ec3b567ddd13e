/*
 * Replaces individuals by weighted random draws and settles new ones at random points of a site.
 * The setters normalise the probability lists, and speciesForDraw turns a list and a random number
 * into a species for both uses. Replacement and settlement then meet in placeIndividual, which has
 * the site create the newcomer. Random numbers are consumed in a fixed order, so adding, dropping
 * or moving a draw changes the results that follow.
 */
#include "engine/core/succession.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/species.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "toolkit/maths/random.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

namespace {

// An entry may have no species; it is then written with an empty name.
kelString nameOf(Species* species)
{
    return species ? species->getName() : kelString();
}

kelXMLElement* probabilityElement(const char* tag, const SpeciesProb& entry)
{
    auto* element = new kelXMLElement(tag);
    element->addChild(new kelXMLElement("Species", nameOf(entry.species)));
    element->addChild(new kelXMLElement("Probability", kelTools::formatShortest(entry.probability)));
    return element;
}

} // namespace

Succession::Succession(int maxGridSquareDensity, int maxSettlers,
                       std::vector<Species*> densitySpecies)
    : mDensitySpecies(std::move(densitySpecies))
{
    // Zero is ignored here because a limit of 0 would make every cell count as full. Zero settlers
    // is accepted below and simply turns settlement off.
    if (maxGridSquareDensity > 0)
        mMaxGridSquareDensity = maxGridSquareDensity;
    if (maxSettlers >= 0)
        mMaxSettlers = maxSettlers;
}

// Divides each entry by the total: weights 1 and 3 become 0.25 and 0.75. An empty list also sums
// to 0 and is refused, so the setters cannot be used to clear a stored list.
bool Succession::normalize(std::vector<SpeciesProb>& probabilities)
{
    float sum = 0.0f;
    for (const SpeciesProb& entry : probabilities)
        sum += entry.probability;
    if (sum == 0.0f)
        return false;
    for (SpeciesProb& entry : probabilities)
        entry.probability /= sum;
    return true;
}

bool Succession::setSettlementProbabilities(std::vector<SpeciesProb>& probabilities)
{
    if (!normalize(probabilities))
        return false;
    mSettlementProbabilities = probabilities;
    return true;
}

bool Succession::setSuccessionProbabilityVector(Species* species,
                                                std::vector<SpeciesProb>& probabilities)
{
    if (!normalize(probabilities))
        return false;
    mSpeciesSuccession[species] = probabilities;
    return true;
}

std::vector<SpeciesProb> Succession::getSuccessionProbabilityVector(Species* species) const
{
    const auto found = mSpeciesSuccession.find(species);
    return found == mSpeciesSuccession.end() ? std::vector<SpeciesProb>() : found->second;
}

// With 0.25 and 0.75, a draw of 0.1 gives the first entry and a draw of 0.25 the second, since the
// running sum must exceed the draw. The strict comparison also keeps a leading entry of
// probability 0 from being chosen by a draw of 0.
Species* Succession::speciesForDraw(const std::vector<SpeciesProb>& probabilities, float u)
{
    float running = 0.0f;
    for (const SpeciesProb& entry : probabilities) {
        running += entry.probability;
        if (running > u)
            return entry.species;
    }
    // Searching from the end passes over trailing entries of probability 0, which must not be
    // drawn even through rounding.
    for (auto it = probabilities.rbegin(); it != probabilities.rend(); ++it) {
        if (it->probability > 0.0f)
            return it->species;
    }
    return nullptr;
}

Species* Succession::pickSuccessorSpecies(Species* species)
{
    const auto found = mSpeciesSuccession.find(species);
    // A species without a list returns before the draw and uses up no random number.
    if (found == mSpeciesSuccession.end())
        return species;
    return speciesForDraw(found->second, kelTools::randomFloat());
}

bool Succession::applySpeciesSuccession(IndividualImp* individual, SimulationSiteImp* site)
{
    Species* own = individual->getSpecies();
    Species* successor = pickSuccessorSpecies(own);
    // Also true when the species was drawn from its own list, so such an individual lives on
    // unchanged.
    if (successor == own)
        return true;
    // Taken before the kill, after which the individual should no longer be used.
    const kelPosition position = individual->getPosition();
    site->killIndividual(individual);
    // A null successor leaves the place empty: the individual is removed without a replacement.
    if (auto* successorImp = dynamic_cast<SpeciesImp*>(successor))
        placeIndividual(site, successorImp, position);
    return false;
}

void Succession::doSettlement(SimulationSiteImp* site)
{
    const kelRect bounds = site->getLandscapeBounds();
    IndividualGrid& grid = site->getIndividualGrid();
    // Counts attempts, not settlers. A point in a full cell uses up its attempt, so 10 attempts
    // with 4 in full cells place at most 6 individuals.
    for (int attempt = 0; attempt < mMaxSettlers; ++attempt) {
        const float x = (bounds.max.x - bounds.min.x) * kelTools::randomFloat() + bounds.min.x;
        const float y = (bounds.max.y - bounds.min.y) * kelTools::randomFloat() + bounds.min.y;
        const kelPosition point(x, y);
        int row = 0, col = 0;
        grid.getCellOf(point, row, col);
        std::vector<IndividualImp*> present;
        // Density is counted in the grid cell around the point, with the density species passed as
        // the filter. At the default limit of 1, a single counted individual closes the cell.
        grid.addIndividualsInCell(row, col, present, mDensitySpecies);
        if (int(present.size()) >= mMaxGridSquareDensity)
            continue;
        // Drawn only after the density test, so a rejected attempt costs two random numbers and
        // not three. Without settlement probabilities the draw gives null and nothing is placed.
        auto* settler = dynamic_cast<SpeciesImp*>(
            speciesForDraw(mSettlementProbabilities, kelTools::randomFloat()));
        if (settler)
            placeIndividual(site, settler, point);
    }
}

void Succession::placeIndividual(SimulationSiteImp* site, SpeciesImp* species,
                                 const kelPosition& position)
{
    if (IndividualImp* made = site->createNewIndividual(species, position, GENDER_NONE, false))
        site->discardIfDead(made);
}

kelXMLElement* Succession::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("Succession");
    element->addChild(new kelXMLElement("MaxSettlers", kelString::fromInt(mMaxSettlers)));
    element->addChild(
        new kelXMLElement("MaxGridSquareDensity", kelString::fromInt(mMaxGridSquareDensity)));
    for (Species* species : mDensitySpecies)
        element->addChild(new kelXMLElement("DensitySpeciesName", nameOf(species)));
    for (const SpeciesProb& entry : mSettlementProbabilities)
        element->addChild(probabilityElement("SettlementProbability", entry));
    // The map is ordered by species pointer, so the order of these elements can differ from run to
    // run.
    for (const auto& succession : mSpeciesSuccession) {
        auto* speciesElement = new kelXMLElement("SpeciesSuccessionProbability");
        speciesElement->addChild(new kelXMLElement("Species", nameOf(succession.first)));
        for (const SpeciesProb& entry : succession.second)
            speciesElement->addChild(probabilityElement("SuccessionProbability", entry));
        element->addChild(speciesElement);
    }
    return element;
}

} // namespace Vantor
