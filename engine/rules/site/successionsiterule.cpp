/*
 * Brings settlers into a site and replaces its residents by chance, with the probabilities taken
 * from species number maps. The constructor adds the fixed parameters, and loadRuleParameters()
 * adds one transition map for each matching XML element. In doRule() the residents are listed
 * first, settle() then tries random spots with spotIsFree(), and transition() handles each listed
 * resident that is still alive. Both phases turn maps into Share lists and pick from them with
 * speciesForDraw(). A map belongs to its species only by position, so mTransitionMaps and the list
 * in mTransitionSpecies must keep the same order and length.
 */
#include "engine/rules/site/successionsiterule.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/succession.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/loadcontext.h"
#include "engine/parameters/parameterxml.h"
#include "engine/parameters/speciesnumbermapparameter.h"
#include "engine/parameters/speciesvectorparameter.h"
#include "engine/population/closestsearchgetters.h"
#include "engine/population/individualgrid.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "toolkit/maths/random.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <memory>

namespace Vantor {

// mFrom gets its single element here because spotIsFree() writes mFrom[0] without growing the
// list.
SuccessionSiteRule::SuccessionSiteRule(kelString name, kelString nickname, VisibleModel* model,
                                       ModelSiteImp* site)
    : OwningSiteRule(std::move(name), std::move(nickname), model, site),
      mGetter(new ClosestMultiSpecIndivGetter("my_getter", "", model)),
      mFrom(1)
{
    mDensity = addIntParameter("Maximum grid square density", true, 0, 32767, 1);
    mImmigrants = addIntParameter("Maximum number of new immigrants", true, 0, 32767, 0);
    mDistance = addFloatParameter("Minimum distance between individuals", true, 0.0f, 1e37f, 0.0f);
    mAttempts = addIntParameter("Attempts per settler", true, 0, 32767, 1);
    mSettlement = addSpeciesNumberMapParameter("Species settlement probabilities", false, 0.0f,
                                               0.0f, true, 1.0f);
    mTransitionSpecies = addSpeciesVectorParameter("Transition species");

    // The search is the rule's own tool, not one of its settings: it is no
    // child owner, and only its species change while the model steps.
    float distance = 1e37f;
    // One individual at practically unlimited range: the getter only finds the nearest, and
    // spotIsFree() compares its distance with the setting.
    int count = 1;
    if (kelValue* value = mGetter->getParameter("Maximum search distance"))
        value->setValue(&distance, "float");
    if (kelValue* value = mGetter->getParameter("Number of individuals to find"))
        value->setValue(&count, "int");
    // The cast gives null if the getter has no such parameter or it is of another type; settle()
    // checks for that.
    mSearchSpecies = dynamic_cast<SpeciesVectorParameter*>(mGetter->getParameter("Species to search for"));
}

SuccessionSiteRule::~SuccessionSiteRule()
{
    // The maps are among the own parameters, which the owning base deletes.
    delete mGetter;
}

bool SuccessionSiteRule::loadRuleParameters(kelXMLElement* element, LoadContext& context)
{
    kelStringVector& errors = context.errors;
    // Marks where this load's complaints begin, so that those of earlier loads are neither
    // searched nor erased.
    const size_t before = errors.size();
    bool result = OwningSiteRule::loadRuleParameters(element, context);
    // The maps are declared below, from the elements themselves, so the
    // first pass cannot know their name; that one complaint is no error.
    const kelString known = kelString("Parameter name not recognized: ") + kTransitionName;
    const auto firstNew = errors.begin() + std::ptrdiff_t(before);
    const auto removed = std::remove(firstNew, errors.end(), known);
    // std::remove moves the complaints to keep to the front and returns their end. If that is
    // still firstNew, nothing but the known complaint was added and the load counts as good. With
    // one other complaint it is firstNew + 1, and the base's result stands.
    if (removed == firstNew)
        result = true;
    errors.erase(removed, errors.end());

    kelXMLElementVector parameters;
    element->getChildrenWithTags(parameters, ParameterXML::kParameter);
    for (kelXMLElement* parameter : parameters) {
        if (parameter->getChildText(ParameterXML::kName) != kelString(kTransitionName))
            continue;
        const kelString id = parameter->getChildText(ParameterXML::kId);
        SpeciesNumberMapParameter* map =
            id.isEmpty() ? nullptr : addSpeciesNumberMapParameter(id, false, 0.0f, 0.0f, true, 1.0f);
        // An element without a usable id fails the load, but the loop goes on so that the
        // remaining elements are read and reported too.
        if (!map) {
            errors.push_back("Transition probabilities of site rule " + getNickname() +
                             " need a ParameterID of their own: '" + id + "'");
            result = false;
            continue;
        }
        // Read as a parameter of the id's name, so that the id registers.
        std::unique_ptr<kelXMLElement> renamed(parameter->clone());
        // Only the clone is renamed; the caller's element keeps the shared name.
        if (kelXMLElement* nameElement = renamed->getChild(ParameterXML::kName))
            nameElement->setText(id);
        if (!ParameterOwnerImp::loadParameters({renamed.get()}, context))
            result = false;
        mTransitionMaps.push_back(map);
    }

    // Species the model does not know yet still count, by name.
    const size_t named = mTransitionSpecies->getSpeciesNames().empty()
                             ? mTransitionSpecies->getSpeciesList().size()
                             : mTransitionSpecies->getSpeciesNames().size();
    // transition() uses a species' position as the index of its map, so three species with two
    // maps would leave one without successors.
    if (named != mTransitionMaps.size()) {
        errors.push_back("Error in Succession rule: Number of transition species must match "
                         "instances of transition probabilities.");
        return false;
    }
    return result;
}

kelXMLElement* SuccessionSiteRule::makeXMLRepresentation()
{
    kelXMLElement* element = OwningSiteRule::makeXMLRepresentation();
    // The maps go out under the shared name, the one loadRuleParameters() looks for.
    fileParametersUnder(element, {mTransitionMaps.begin(), mTransitionMaps.end()}, kTransitionName);
    return element;
}

SpeciesImp* SuccessionSiteRule::speciesForDraw(const std::vector<Share>& shares, float u)
{
    // With shares A 0.2, B 0.5, C 0.3 and u = 0.6, the sum reaches 0.2, then 0.7, and B is chosen.
    // The strict comparison means that a share of 0 is not picked, even for u = 0.
    float running = 0.0f;
    for (const Share& share : shares) {
        running += share.probability;
        if (running > u)
            return share.species;
    }
    return nullptr;
}

void SuccessionSiteRule::sharesOf(const SpeciesNumberMapParameter* map, std::vector<Share>& out)
{
    out.clear();
    // A species that is no SpeciesImp becomes a share with a null species. It is kept so that its
    // probability still takes its part of the range; drawing it settles nobody, or removes a
    // resident.
    for (const auto& entry : map->getNumbers())
        out.push_back({dynamic_cast<SpeciesImp*>(entry.first), entry.second});
}

void SuccessionSiteRule::doRule(uint32_t)
{
    SimulationSiteImp* site = getSimulationSite();
    if (!site)
        return;
    // Fixed before settlement: settlers wait for the next step to change.
    site->getAllIndividualsRandomOrder(mPresent);
    settle(site);
    // The shares are read anew each step, so changed probabilities take effect at once.
    mSuccessors.resize(mTransitionMaps.size());
    for (size_t i = 0; i < mTransitionMaps.size(); ++i)
        sharesOf(mTransitionMaps[i], mSuccessors[i]);
    for (IndividualImp* individual : mPresent) {
        // The list dates from before any change of this step, so each entry is checked again just
        // before use.
        if (individual->isAlive())
            transition(site, individual);
    }
}

void SuccessionSiteRule::settle(SimulationSiteImp* site)
{
    const int settlers = mImmigrants->getInt();
    sharesOf(mSettlement, mSettlers);
    // Without immigrants or shares the phase ends before any random number is drawn.
    if (settlers <= 0 || mSettlers.empty())
        return;
    const int attempts = mAttempts->getInt();
    const int density = mDensity->getInt();
    const float distance = mDistance->getFloat();
    mSettlerSpecies.clear();
    for (const Share& share : mSettlers)
        mSettlerSpecies.push_back(share.species);
    // The search looks for the settling species only, and its parameter is written only when that
    // list differs from the one it holds.
    if (mSearchSpecies && mSearchSpecies->getSpeciesList() != mSettlerSpecies)
        mSearchSpecies->setTypedValue(mSettlerSpecies);

    const kelRect bounds = site->getLandscapeBounds();
    for (int settler = 0; settler < settlers; ++settler) {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            // Scales a draw to the landscape: with x from 10 to 30, a draw of 0.25 gives 15.
            const float x = (bounds.max.x - bounds.min.x) * kelTools::randomFloat() + bounds.min.x;
            const float y = (bounds.max.y - bounds.min.y) * kelTools::randomFloat() + bounds.min.y;
            const kelPosition spot(x, y);
            // A refused spot uses up one attempt. With 5 settlers and 3 attempts each, at most 15
            // spots are tried, and a settler whose attempts all fail is dropped.
            if (!spotIsFree(site, spot, density, distance))
                continue;
            if (SpeciesImp* species = speciesForDraw(mSettlers, kelTools::randomFloat()))
                Succession::placeIndividual(site, species, spot);
            // Reached whether or not a species was drawn: a free spot ends this settler's turn, so
            // shares summing to less than 1 leave some settlers out.
            break;
        }
    }
}

bool SuccessionSiteRule::spotIsFree(SimulationSiteImp* site, const kelPosition& spot, int density,
                                    float distance)
{
    IndividualGrid& grid = site->getIndividualGrid();
    int row = 0;
    int col = 0;
    grid.getCellOf(spot, row, col);
    mInCell.clear();
    // Only individuals of the settling species are asked for, so others do not crowd a spot. This
    // test comes first and can spare the nearest-individual search.
    grid.addIndividualsInCell(row, col, mInCell, mSettlerSpecies);
    if (int(mInCell.size()) > density)
        return false;
    // The same getter serves each spot, so it is reset before it searches from a new one.
    mGetter->resetGetter();
    mFrom[0] = spot;
    Individual* nearest = mGetter->getIndividual(site, mFrom, nullptr);
    if (!nearest)
        return true;
    const kelPosition at = nearest->getPosition();
    const double dx = double(at.x) - double(spot.x);
    const double dy = double(at.y) - double(spot.y);
    // Squares are compared to avoid a root, in double because the distance may be as large as
    // 1e37, whose square overflows a float. With offsets 3 and 4 and a minimum of 5, 25 >= 25
    // holds and the spot is free.
    return dx * dx + dy * dy >= double(distance) * double(distance);
}

void SuccessionSiteRule::transition(SimulationSiteImp* site, IndividualImp* individual)
{
    Species* own = individual->getSpecies();
    const std::vector<Species*>& species = mTransitionSpecies->getSpeciesList();
    const auto at = std::find(species.begin(), species.end(), own);
    const auto index = size_t(at - species.begin());
    // A species that is not listed has no map: the individual stays and no random number is used.
    if (at == species.end() || index >= mSuccessors.size())
        return;
    SpeciesImp* successor = speciesForDraw(mSuccessors[index], kelTools::randomFloat());
    // Drawing its own species leaves the individual itself in place, not a new one. A null
    // successor differs from own and goes on to the removal.
    if (successor == own)
        return;
    // Copied before the kill, after which the individual must not be read.
    const kelPosition position = individual->getPosition();
    site->killIndividual(individual);
    if (successor)
        Succession::placeIndividual(site, successor, position);
}

} // namespace Vantor
