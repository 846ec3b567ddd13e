/*
 * Runs one model site: it creates, places, moves and removes individuals and works out positions
 * under the landscape's edge rule. Each living individual is registered in three places, the
 * spatial grid, the action array and its species' list, and these must change together. Births go
 * through addIndividual once the genome is ready. Deaths take the individual off all three and put
 * it on the dead list, where its memory stays valid until deleteDeadIndividuals or removeSpecies
 * frees it. Code that clears or erases the species map must also call forgetListLookup, because
 * listOf remembers a pointer into it.
 */
#include "engine/core/simulationsiteimp.h"

#include "engine/core/modelsite.h"
#include "engine/core/trait.h"
#include "engine/core/vantorexception.h"
#include "engine/core/visiblemodel.h"
#include "engine/environment/discreteenvironmentimp.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/quantenvironmentimp.h"
#include "engine/environment/quantgridenvlayer.h"
#include "engine/population/gamete.h"
#include "engine/population/individualimp.h"
#include "engine/population/prefetch.h"
#include "engine/population/speciesimp.h"
#include "toolkit/maths/random.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {

// Marks a step that the absorbing edge refused. The value is far larger than a usual landscape
// coordinate yet still fits a float, so callers can compare against it exactly.
const kelPosition kRefusedPosition(1e37f, 1e37f);

// One coordinate under the edge rule; absorbing marks a clamped coordinate.
float edgeCoordinate(float v, float lo, float hi, EdgeType edge, bool& clamped)
{
    // Each rule is applied once, so a coordinate should lie within one extent of the range. For a
    // range of 0 to 100, -5 becomes 5 when reflecting, 0 with the clamped mark when absorbing, 95
    // when wrapping and 0.1 when sticky.
    switch (edge) {
    case EDGE_REFLECTING:
        if (v < lo)
            return lo + (lo - v);
        if (v >= hi)
            return hi - (v - hi);
        return v;
    case EDGE_ABSORBING:
        if (v < lo) {
            clamped = true;
            return lo;
        }
        // The upper bound itself is still inside here, so a coordinate exactly on hi is not marked
        // as clamped.
        if (v > hi) {
            clamped = true;
            return hi;
        }
        return v;
    case EDGE_WRAPAROUND:
        if (v < lo)
            return v + (hi - lo);
        // The range is half open: a coordinate equal to hi is the same place as lo, so with 0 to
        // 100 the value 100 becomes 0.
        if (v >= hi)
            return v - (hi - lo);
        return v;
    case EDGE_STICKY: {
        // A sticky edge puts the point a thousandth of the extent inside the border, not on it.
        // With 0 to 100, 104 becomes 99.9.
        const float extent = hi - lo;
        if (v < lo)
            return float(double(lo) + 0.001 * double(extent));
        if (v >= hi)
            return float(double(hi) - 0.001 * double(extent));
        return v;
    }
    }
    return v;
}

// The angle of a random direction, as the engine has always drawn it.
float randomAngle()
{
    // Each call uses up one random number. A draw of 0.25 gives 0.5 here and about 1.5708 radians,
    // a quarter turn, below.
    const float twice = 2.0f * kelTools::randomFloat();
    return float(double(twice) * 3.1415926538);
}

} // namespace

SimulationSiteImp::SimulationSiteImp(float cellSize, ModelSite* modelSite, int rows,
                                     int columns, EdgeType edgeType)
    : TraitValueOwnerImp(modelSite), mName(modelSite->getName()),
      mBounds(modelSite->getLandscapeBounds()), mModelSite(modelSite), mEdgeType(edgeType)
{
    // The grid takes its origin as y before x, matching its rows before columns; swapping them
    // would shift the cells on a landscape whose minima differ.
    mIndividualGrid.reset(mBounds.min.y, mBounds.min.x, rows, columns, cellSize);
    mActionArray.reset();
}

SimulationSiteImp::~SimulationSiteImp()
{
    try {
        killAllIndividuals();
    } catch (const std::exception&) {
        // The individuals still go to the dead list below; nothing may escape.
    }
    // The remembered list pointer leads into this map, so it is forgotten right after the clear.
    // The dead are deleted last, and by then there are no species lists left to compact.
    mIndividualsBySpecies.clear();
    forgetListLookup();
    deleteLayers();
    deleteDeadIndividuals();
}

// --- trait values -----------------------------------------------------------

kelString SimulationSiteImp::getTraitValueAsString(kelString name, int)
{
    // Site values are always shown with three significant figures.
    return TraitValueOwnerImp::getTraitValueAsString(name, 3);
}

bool SimulationSiteImp::setQuantTraitValue(kelString traitName, float value)
{
    Trait* trait = mModelSite->getTrait(traitName);
    // An unknown trait name gives false. Otherwise the overload that takes a Trait pointer does
    // the work and decides the result.
    return trait && setQuantTraitValue(trait, value);
}

bool SimulationSiteImp::setDiscreteTraitValue(kelString traitName, kelString state)
{
    Trait* trait = mModelSite->getTrait(traitName);
    return trait && setDiscreteTraitValue(trait, state);
}

// --- identity ---------------------------------------------------------------

kelString SimulationSiteImp::getName()
{
    return mName;
}

uint32_t SimulationSiteImp::getTimestep()
{
    return mTimestep;
}

kelRect SimulationSiteImp::getLandscapeBounds()
{
    return mBounds;
}

ModelSite* SimulationSiteImp::getModelSite()
{
    return mModelSite;
}

bool SimulationSiteImp::setName(kelString name)
{
    // An empty name is refused and the old one kept. Only the site's own copy changes; the model
    // site keeps its name.
    if (name.isEmpty())
        return false;
    mName = name;
    return true;
}

// --- construction points ----------------------------------------------------

IndividualImp* SimulationSiteImp::makeIndividualObject(SpeciesImp* species, bool isGamete)
{
    // The object has no genome yet and is not registered on the site; the caller must set it up
    // and delete it if that fails.
    if (isGamete)
        return species->makeGamete();
    return species->makeIndividual();
}

GridEnvLayer* SimulationSiteImp::makeGridLayer(Environment* environment, float originY,
                                               float originX, int rows, int columns,
                                               float cellSize)
{
    if (auto* discrete = dynamic_cast<DiscreteEnvironmentImp*>(environment)) {
        auto* layer =
            new DiscreteGridEnvLayer(originY, originX, rows, columns, cellSize, discrete);
        // The layer stores states as short indices, so the default state's name is looked up once
        // and the whole grid starts with that index.
        layer->populateGrid(short(discrete->getStateIndex(discrete->getDefaultState())), true);
        return layer;
    }
    if (auto* quant = dynamic_cast<QuantEnvironmentImp*>(environment)) {
        auto* layer = new QuantGridEnvLayer(originY, originX, rows, columns, cellSize, quant);
        layer->populateGrid(quant->getDefaultValue(), true);
        return layer;
    }
    // An environment that is neither discrete nor quantitative gets no layer, so callers must be
    // ready for null.
    return nullptr;
}

ObjectEnvLayer* SimulationSiteImp::makeObjectLayer(Environment* environment)
{
    if (auto* discrete = dynamic_cast<DiscreteEnvironmentImp*>(environment))
        return new DiscreteObjectEnvLayer(discrete);
    if (auto* quant = dynamic_cast<QuantEnvironmentImp*>(environment))
        return new QuantObjectEnvLayer(quant);
    return nullptr;
}

// --- individuals ------------------------------------------------------------

IndividualImp* SimulationSiteImp::asImp(Individual* individual) const
{
    return individual ? individual->asIndividualImp() : nullptr;
}

SpeciesImp* SimulationSiteImp::speciesOf(IndividualImp* individual) const
{
    return individual->getSpecies();
}

inline SimulationSite::IndividualList* SimulationSiteImp::listOf(Species* species)
{
    // Remembers the last species found, since successive calls often concern the same one. The
    // second test keeps a null species from matching an empty memory and returning its list
    // pointer.
    if (species == mListSpecies && mListSpecies)
        return mList;
    const auto found = mIndividualsBySpecies.find(species);
    // A failed search is not remembered, so a list added later is found by the next call.
    if (found == mIndividualsBySpecies.end())
        return nullptr;
    mListSpecies = species;
    // This points at the list inside the map, not at a copy. Erasing that entry or clearing the
    // map leaves it dangling unless forgetListLookup follows.
    mList = &found->second;
    return mList;
}

SimulationSite::IndividualList* SimulationSiteImp::getIndividuals(Species* species)
{
    return listOf(species);
}

bool SimulationSiteImp::addSpecies(Species* species)
{
    if (mIndividualsBySpecies.count(species))
        return false;
    // Indexing the map creates the empty list. From then on getIndividuals returns a list for the
    // species, where before it returned null.
    mIndividualsBySpecies[species];
    return true;
}

bool SimulationSiteImp::isEmpty(Species* species)
{
    const IndividualList* list = getIndividuals(species);
    return !list || list->empty();
}

bool SimulationSiteImp::isEmpty()
{
    for (const auto& entry : mIndividualsBySpecies) {
        if (!entry.second.empty())
            return false;
    }
    return true;
}

void SimulationSiteImp::getAllIndividualsRandomOrder(std::vector<IndividualImp*>& out)
{
    out.clear();
    // The array is shuffled in place before its entries are taken, so the order copied out is the
    // new one.
    const int n = mActionArray.shuffle();
    const ActionArray::Slots entries = mActionArray.getEntries();
    for (int i = 0; i < n; ++i) {
        // Slots can be empty and are skipped, so out may hold fewer than n individuals. It is a
        // snapshot: one killed while the caller walks it stays in the vector with its alive flag
        // off, so callers should check isAlive.
        if (entries[size_t(i)])
            out.push_back(entries[size_t(i)]);
    }
}

void SimulationSiteImp::addIndividual(IndividualImp* individual, kelPosition position)
{
    addIndividual(individual, position, mIndividualGrid.cellRefOf(position.x, position.y));
}

inline void SimulationSiteImp::addIndividual(IndividualImp* individual, kelPosition position,
                                      IndividualGrid::CellRef cell)
{
    // These three registrations belong together and removeIndividualFromSite undoes them. The cell
    // must be the one cellRefOf gives for this same position.
    mIndividualGrid.addIndividual(individual, position, cell);
    mActionArray.addIndividual(individual);
    Species* species = individual->getSpecies();
    IndividualList* list = listOf(species);
    // The first individual of a species that was never added creates the list, and the lookup
    // memory is set to it at once.
    if (!list) {
        list = &mIndividualsBySpecies[species];
        mListSpecies = species;
        mList = list;
    }
    list->add(individual);
}

IndividualImp* SimulationSiteImp::setUpNew(SpeciesImp* species, bool isGamete,
                                           GenderType gender)
{
    // Whatever the pointer holds once the species is done belongs to the site:
    // a species that refuses the individual disposes of it and leaves null.
    Individual* individual = makeIndividualObject(species, isGamete);
    try {
        if (isGamete)
            species->initializeGameteGenome(individual, gender, this);
        else
            species->initializeGenome(individual, gender, this);
    } catch (const std::exception&) {
        // The individual is not yet registered anywhere, so deleting it is all the cleanup needed.
        // If the species has already left null, the delete does nothing.
        delete individual;
        throw;
    }
    if (!individual)
        return nullptr;
    IndividualImp* imp = asImp(individual);
    // Null was ruled out above, so a failed conversion means an object of a foreign class, which
    // the grid and lists cannot hold.
    if (!imp) {
        delete individual;
        throw VantorException("Simulation error");
    }
    return imp;
}

IndividualImp* SimulationSiteImp::createNewIndividual(SpeciesImp* species, kelPosition position,
                                                      GenderType gender, bool isGamete)
{
    return asSimulationError([&]() -> IndividualImp* {
        // The entry the individual takes in its cell is asked for now, to
        // arrive while the individual is made.
        const IndividualGrid::CellRef cell = mIndividualGrid.cellRefOf(position.x, position.y);
        mIndividualGrid.prefetchCellEnd(cell);
        // The genome is finished before the individual is registered, so a failure here leaves no
        // half-made individual in the grid, action array or species list. A null result is a
        // refusal and goes to the caller as it is.
        IndividualImp* individual = setUpNew(species, isGamete, gender);
        if (individual)
            addIndividual(individual, position, cell);
        return individual;
    });
}

Individual* SimulationSiteImp::createIndividual(Species* species, kelPosition position,
                                                GenderType gender, bool isGamete)
{
    // A null species, or one that is not the engine's own class, yields null and creates nothing.
    SpeciesImp* imp = species ? species->asSpeciesImp() : nullptr;
    if (!imp)
        return nullptr;
    return createNewIndividual(imp, position, gender, isGamete);
}

Individual* SimulationSiteImp::createIndividual(Species* species, kelPosition position,
                                                bool isGamete)
{
    return createIndividual(species, position, GENDER_NONE, isGamete);
}

std::vector<IndividualImp*>
SimulationSiteImp::cloneIndividualAtPositions(IndividualImp* parent, int count,
                                              const std::vector<kelPosition>& positions,
                                              bool copyTraitValues)
{
    std::vector<IndividualImp*> clones;
    // Gametes are not cloned; the caller gets an empty vector.
    if (parent->isGamete())
        return clones;
    return asSimulationError([&]() {
        SpeciesImp* species = speciesOf(parent);
        // The shorter of the two decides: a count of 5 with 3 positions makes 3 clones, and a zero
        // or negative count makes none.
        const int n = std::min(count, int(positions.size()));
        for (int i = 0; i < n; ++i) {
            IndividualImp* clone = makeIndividualObject(species, false);
            try {
                species->copyGenome(parent, clone, true, copyTraitValues, this);
            } catch (const std::exception&) {
                // Only the clone in progress is deleted. Those made in earlier rounds are already
                // registered and stay on the site.
                delete clone;
                throw;
            }
            addIndividual(clone, positions[size_t(i)]);
            clones.push_back(clone);
        }
        return clones;
    });
}

std::vector<IndividualImp*>
SimulationSiteImp::crossIndividualsAtPositions(IndividualImp* parent1, IndividualImp* parent2,
                                               int count,
                                               const std::vector<kelPosition>& positions)
{
    std::vector<IndividualImp*> offspring;
    if (parent1->isGamete() || parent2->isGamete())
        return offspring;
    return asSimulationError([&]() {
        // The first parent's species makes all the offspring; the second parent's species is not
        // compared with it here.
        SpeciesImp* species = speciesOf(parent1);
        const int n = std::min(count, int(positions.size()));
        for (int i = 0; i < n; ++i) {
            Individual* child = makeIndividualObject(species, false);
            try {
                species->makeOffspring(parent1, parent2, child, this);
            } catch (const std::exception&) {
                delete child;
                throw;
            }
            // The species may refuse a child by leaving null. Its position is then skipped too, so
            // the result can be shorter than the number asked for.
            if (!child)
                continue;
            IndividualImp* imp = asImp(child);
            if (!imp) {
                delete child;
                throw VantorException("Simulation error");
            }
            addIndividual(imp, positions[size_t(i)]);
            offspring.push_back(imp);
        }
        return offspring;
    });
}

std::vector<Individual*> SimulationSiteImp::crossIndividuals(Individual* parent1,
                                                             Individual* parent2, int count)
{
    IndividualImp* p1 = asImp(parent1);
    IndividualImp* p2 = asImp(parent2);
    if (!p1 || !p2)
        return {};
    std::vector<kelPosition> positions;
    // All positions are drawn before the first child is made. Drawing them one by one between
    // births would change the sequence of random numbers and so the results of a seeded run.
    getRandomPositions(positions, count);
    const std::vector<IndividualImp*> made = crossIndividualsAtPositions(p1, p2, count, positions);
    return std::vector<Individual*>(made.begin(), made.end());
}

std::vector<Individual*> SimulationSiteImp::crossIndividuals(Individual* parent1,
                                                             Individual* parent2)
{
    IndividualImp* p1 = asImp(parent1);
    if (!p1)
        return {};
    // The litter size comes from the first parent's species. The second parent is checked in the
    // overload called here, after the draw.
    return crossIndividuals(parent1, parent2, speciesOf(p1)->drawOffspringCount());
}

Individual* SimulationSiteImp::placeAtRandom(Individual* individual)
{
    IndividualImp* imp = asImp(individual);
    // A null individual passes straight through without using random numbers, which lets callers
    // hand over a result that may be null.
    if (imp) {
        std::vector<kelPosition> position;
        getRandomPositions(position, 1);
        addIndividual(imp, position.front());
    }
    return individual;
}

std::vector<Individual*> SimulationSiteImp::makeGametes(Individual* individual, int count)
{
    IndividualImp* parent = asImp(individual);
    if (!parent)
        return {};
    std::vector<Individual*> gametes = speciesOf(parent)->makeGametes(parent, count);
    // The species only makes the gametes; this loop registers each one on the site at its own
    // random position.
    for (Individual* gamete : gametes)
        placeAtRandom(gamete);
    return gametes;
}

Individual* SimulationSiteImp::makeSpecificGamete(Individual* individual,
                                                  std::map<Locus*, int> locusCopies,
                                                  std::map<Chromosome*, int> chromosomeCopies)
{
    IndividualImp* parent = asImp(individual);
    if (!parent)
        return nullptr;
    // The maps were taken by value, so they can be moved on without another copy. A null gamete
    // comes back from placeAtRandom as null.
    return placeAtRandom(speciesOf(parent)->makeSpecificGamete(
        parent, std::move(locusCopies), std::move(chromosomeCopies), false));
}

Individual* SimulationSiteImp::fuseGametes(Individual* gamete1, Individual* gamete2)
{
    IndividualImp* first = asImp(gamete1);
    if (!first)
        return nullptr;
    SpeciesImp* species = speciesOf(first);
    return placeAtRandom(species->makeIndividualFromGametes(gamete1, gamete2, false, this));
}

void SimulationSiteImp::moveIndividualTo(IndividualImp* individual, kelPosition position)
{
    moveIndividualTo(individual, position.x, position.y);
}

void SimulationSiteImp::moveIndividualTo(IndividualImp* individual, float x, float y)
{
    // Only the grid depends on position, so the action array and species list stay as they are. No
    // edge rule is applied here; a caller that needs one must apply it first.
    asSimulationError([&]() { mIndividualGrid.moveIndividualTo(individual, x, y); });
}

bool SimulationSiteImp::relocateIndividual(Individual* individual, kelPosition position)
{
    IndividualImp* imp = asImp(individual);
    // A target outside the landscape is refused, not folded back by the edge rule.
    if (!imp || !mBounds.contains(position))
        return false;
    try {
        moveIndividualTo(imp, position);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void SimulationSiteImp::removeIndividualFromSite(IndividualImp* individual)
{
    // The individual's grid entry and its action and species-list slots lie
    // far apart in large populations, but the three removals read them
    // within a few dozen instructions of one another, so the processor
    // fetches them at once by itself. Asking for them first (and finding the
    // grid entry twice to do so) only put more instructions between this
    // death and the next birth and death, whose fetches then start later.
    IndividualList* list = listOf(individual->getSpecies());
    mIndividualGrid.removeIndividual(individual);
    mActionArray.removeIndividual(individual);
    // The list was looked up before the removals. A species without a list is tolerated, and the
    // other two removals still take place.
    if (list)
        list->remove(individual);
}

inline void SimulationSiteImp::retire(IndividualImp* individual)
{
    // Asked for now, so that it arrives with the site's slots of the
    // individual rather than after them.
    if (individual->mayHoldValues())
        individual->prefetchValues();
    // The individual leaves the three registers but is not freed: code still holding the pointer
    // can ask isAlive until the dead are deleted. Nothing here checks for an earlier retirement,
    // so the callers must.
    removeIndividualFromSite(individual);
    individual->setAlive(false);
    mDeadIndividuals.push_back(individual);
}

void SimulationSiteImp::killIndividual(IndividualImp* individual)
{
    // Without this check a second kill would put the same pointer on the dead list twice, and it
    // would be deleted twice.
    if (!individual->isAlive())
        return;
    retire(individual);
}

bool SimulationSiteImp::discardIfDead(IndividualImp* individual)
{
    // Handles an individual whose alive flag was switched off while it was still registered. Its
    // presence in the action array tells it from one already retired, which must not be retired
    // again.
    if (individual->isAlive() || !mActionArray.holds(individual))
        return false;
    retire(individual);
    return true;
}

void SimulationSiteImp::deleteIndividual(Individual* individual)
{
    IndividualImp* imp = asImp(individual);
    if (imp)
        killIndividual(imp);
}

void SimulationSiteImp::deleteAllIndividuals(Species* species)
{
    if (!species)
        return;
    IndividualList* list = getIndividuals(species);
    if (!list)
        return;
    // The list is emptied in one go after the loop. Calling killIndividual here would remove
    // entries from the very list being walked.
    for (IndividualImp* individual : *list) {
        mIndividualGrid.removeIndividual(individual);
        mActionArray.removeIndividual(individual);
        individual->setAlive(false);
        mDeadIndividuals.push_back(individual);
    }
    list->clear();
}

void SimulationSiteImp::deleteIndividualsInRect(kelRect rect, Species* species,
                                                VisibleModel* model)
{
    std::vector<Species*> which;
    // A given species takes precedence over the model, whose species are used only when no single
    // one is named.
    if (species)
        which.push_back(species);
    else if (model)
        which = model->getAllSpecies();
    std::vector<IndividualImp*> inside;
    // The individuals are collected first and killed afterwards, because each death changes the
    // grid cells this search reads.
    mIndividualGrid.getIndividualsInRect(rect, inside, which);
    for (IndividualImp* individual : inside)
        killIndividual(individual);
}

void SimulationSiteImp::killAllIndividuals()
{
    // The grid goes first, so if it cannot be cleared the exception leaves the species lists,
    // action array and dead list untouched.
    if (!mIndividualGrid.clear())
        throw VantorException("Error resetting model");
    // The lists are emptied but their map entries stay, so the species remain known and the
    // remembered list pointer remains valid.
    for (auto& entry : mIndividualsBySpecies)
        entry.second.clear();
    // The action array holds the individuals of all species, so one walk over it moves everyone to
    // the dead list. Empty slots are skipped.
    for (IndividualImp* individual : mActionArray.getEntries()) {
        if (!individual)
            continue;
        individual->setAlive(false);
        // The array is reset as a whole below instead of slot by slot, so each individual's stored
        // index must be voided here.
        individual->setActionIndex(-1);
        mDeadIndividuals.push_back(individual);
    }
    mActionArray.reset();
}

void SimulationSiteImp::deleteDeadIndividuals()
{
    // The dead lie anywhere in memory; each is asked for a little before its
    // turn so that their fetches overlap. A deletion takes a hundred or so
    // instructions, so the request must go out some sixteen deletions ahead
    // to arrive from memory in time (eight left the deletions of a large
    // population waiting a fifth longer).
    const size_t ahead = 16;
    for (size_t i = 0; i < mDeadIndividuals.size(); ++i) {
        // With 20 dead, the first four rounds ask for numbers 16 to 19, and the later rounds have
        // nothing left to request.
        if (i + ahead < mDeadIndividuals.size())
            mDeadIndividuals[i + ahead]->prefetchWhole();
        delete mDeadIndividuals[i];
    }
    mDeadIndividuals.clear();
    // Nobody walks a species list here: close up the slots the dead left.
    for (auto& entry : mIndividualsBySpecies)
        entry.second.compact();
}

void SimulationSiteImp::removeSpecies(Species* species)
{
    deleteAllIndividuals(species);
    mIndividualsBySpecies.erase(species);
    // The remembered pointer may lead to the list just erased.
    forgetListLookup();
    std::vector<IndividualImp*> others;
    // The species' own dead are freed now, while the dead of other species are kept for the next
    // deleteDeadIndividuals.
    for (IndividualImp* individual : mDeadIndividuals) {
        if (individual->getSpecies() == species)
            delete individual;
        else
            others.push_back(individual);
    }
    mDeadIndividuals.swap(others);
}

void SimulationSiteImp::enableImmigration(Species* species, bool on)
{
    // A null or foreign species converts to null, and the call then has no effect.
    SpeciesImp* imp = dynamic_cast<SpeciesImp*>(species);
    if (imp)
        imp->setImmigrate(on);
}

bool SimulationSiteImp::recalculateIndivGeneticTrait(Individual* individual, Trait* trait)
{
    // Traits not set from the genome have nothing to recalculate, which counts as success. The
    // trait itself must not be null.
    if (trait->getInitType() != TRAIT_INIT_GENETIC)
        return true;
    IndividualImp* imp = asImp(individual);
    if (!imp)
        return true;
    // Setting the value can end the individual's life. In that case it is taken off the site below
    // and false tells the caller not to go on with it.
    imp->initializeTraitValue(trait, imp, this);
    if (imp->isAlive())
        return true;
    discardIfDead(imp);
    return false;
}

// --- positions and edges ----------------------------------------------------

bool SimulationSiteImp::applyEdgeRule(kelPosition& position)
{
    return applyEdgeRule(position.x, position.y);
}

inline bool SimulationSiteImp::applyEdgeRule(float& x, float& y)
{
    // Both coordinates are corrected in place even if the first was clamped. The result can be
    // false only under the absorbing rule; the other rules never set the mark.
    bool clamped = false;
    x = edgeCoordinate(x, mBounds.min.x, mBounds.max.x, mEdgeType, clamped);
    y = edgeCoordinate(y, mBounds.min.y, mBounds.max.y, mEdgeType, clamped);
    return !clamped;
}

void SimulationSiteImp::getRandomPositions(std::vector<kelPosition>& out, int count)
{
    out.clear();
    for (int i = 0; i < count; ++i) {
        // The x draw comes before the y draw, and swapping them would change seeded runs. With
        // bounds from 100 to 300, a draw of 0.25 gives 150.
        const float x = (mBounds.max.x - mBounds.min.x) * kelTools::randomFloat() + mBounds.min.x;
        const float y = (mBounds.max.y - mBounds.min.y) * kelTools::randomFloat() + mBounds.min.y;
        out.emplace_back(x, y);
    }
}

kelPosition SimulationSiteImp::pointInDirection(float angle, float distance, kelPosition centre)
{
    // The result flag can be ignored because a refused step has already turned centre, a local
    // copy, into the refusal marker.
    pointInDirection(angle, distance, centre.x, centre.y);
    return centre;
}

inline bool SimulationSiteImp::pointInDirection(float angle, float distance, float& x, float& y)
{
    // From x = 95 on a landscape of 0 to 100, a step of 10 at angle 0 reaches 105. Reflecting
    // gives 95, wrapping gives 5, and absorbing refuses the step and writes the marker to both
    // coordinates.
    x = std::cos(angle) * distance + x;
    y = std::sin(angle) * distance + y;
    if (applyEdgeRule(x, y))
        return true;
    x = kRefusedPosition.x;
    y = kRefusedPosition.y;
    return false;
}

kelPosition SimulationSiteImp::getRandomPositionAtDistance(float distance, kelPosition centre)
{
    return pointInDirection(randomAngle(), distance, centre);
}

bool SimulationSiteImp::stepAtRandom(float distance, float& x, float& y)
{
    // Draws the same angle as getRandomPositionAtDistance but updates x and y in place, so the
    // caller can test the flag instead of comparing with the marker.
    return pointInDirection(randomAngle(), distance, x, y);
}

kelPosition SimulationSiteImp::getRandomPositionInDistanceRange(float minDistance,
                                                                kelPosition centre,
                                                                float maxDistance)
{
    // The angle is drawn before the distance, and equal limits use no second draw. The limits may
    // come in either order: 5 and 15, or 15 and 5, with a draw of 0.5 both give 10.
    const float angle = randomAngle();
    float distance = minDistance;
    if (maxDistance > minDistance)
        distance = minDistance + kelTools::randomFloat() * (maxDistance - minDistance);
    else if (minDistance > maxDistance)
        distance = maxDistance + kelTools::randomFloat() * (minDistance - maxDistance);
    return pointInDirection(angle, distance, centre);
}

kelPosition SimulationSiteImp::getPositionToward(kelPosition from, kelPosition to, float distance)
{
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float gap2 = dx * dx + dy * dy;
    // Comparing squares avoids a root for targets within reach. It also catches two equal points,
    // where the gap is zero and the division below would fail.
    if (distance * distance >= gap2)
        return to;
    // From (0, 0) toward (30, 40) the squared gap is 2500. A distance of 10 gives a scale of 0.2
    // and the point (6, 8). No edge rule is applied, since the point lies between the two given
    // ones.
    const float scale = distance / std::sqrt(gap2);
    return kelPosition(from.x + dx * scale, from.y + dy * scale);
}

kelPosition SimulationSiteImp::getPositionAwayFrom(kelPosition from, kelPosition other,
                                                   float distance)
{
    const double gap = from.distanceTo(other.x, other.y);
    kelPosition p;
    // Points this close together give no usable direction and would make the scale huge, so a
    // random direction is taken instead.
    if (gap < 0.0001) {
        p = getRandomPositionAtDistance(distance, from);
        // The refusal marker must reach the caller as it is: the edge rule
        // would move it onto the landscape.
        if (p == kRefusedPosition)
            return p;
    } else {
        // From (10, 10) away from (7, 6) the gap is 5. A distance of 10 gives a scale of 2 and the
        // point (16, 18).
        const float scale = float(distance / gap);
        p = kelPosition(from.x + (from.x - other.x) * scale, from.y + (from.y - other.y) * scale);
    }
    // The result is ignored on purpose of the return type: under the absorbing rule a point beyond
    // the edge is set onto the edge here and not refused, unlike a random step.
    applyEdgeRule(p);
    return p;
}

void SimulationSiteImp::getIndividualsNearCell(kelPosition position, int cellRadius,
                                               const std::vector<Species*>& species,
                                               std::vector<IndividualImp*>& out)
{
    // The radius counts the centre cell: 1 means that cell alone and 3 means a block of 5 by 5.
    // Zero or less adds nothing. The vector is never cleared here, so results are added to what it
    // already holds.
    if (cellRadius <= 0)
        return;
    int row = 0, col = 0;
    mIndividualGrid.getCellOf(position, row, col);
    if (mEdgeType == EDGE_WRAPAROUND) {
        // The block continues on the opposite edge: each row and column of
        // it is folded into the grid, and a block wider than the grid takes
        // every row or column once.
        const int rows = mIndividualGrid.getRowCount(), cols = mIndividualGrid.getColumnCount();
        if (rows <= 0 || cols <= 0)
            return;
        const int span = 2 * cellRadius - 1;
        // Without this limit a block wider than the grid would wrap onto itself and report the
        // same individuals twice.
        const int rowSpan = std::min(span, rows), colSpan = std::min(span, cols);
        for (int i = 0; i < rowSpan; ++i) {
            // The remainder of a negative number is negative in C++, hence the added rows and
            // second remainder. With 10 rows, row 1 and radius 3, the block starts at -1 and
            // visits rows 9, 0, 1, 2 and 3.
            const int r = (((row - cellRadius + 1 + i) % rows) + rows) % rows;
            for (int j = 0; j < colSpan; ++j) {
                const int c = (((col - cellRadius + 1 + j) % cols) + cols) % cols;
                mIndividualGrid.addIndividualsInCell(r, c, out, species);
            }
        }
        return;
    }
    // The limits are inclusive, in the order first row, last row, first column, last column;
    // counts below follows the same order.
    int bounds[4] = {row - cellRadius + 1, row + cellRadius - 1, col - cellRadius + 1,
                     col + cellRadius - 1};
    const int counts[4] = {mIndividualGrid.getRowCount(), mIndividualGrid.getRowCount(),
                           mIndividualGrid.getColumnCount(), mIndividualGrid.getColumnCount()};
    for (int i = 0; i < 4; ++i) {
        int& b = bounds[i];
        const int n = counts[i];
        switch (mEdgeType) {
        case EDGE_REFLECTING:
        case EDGE_STICKY:
            // Clamping each limit cuts the block at the border: in a grid of 10 rows, rows -1 to 3
            // become 0 to 3. A block wholly outside shrinks to the nearest edge row or column.
            b = std::max(0, std::min(b, n - 1));
            break;
        default:
            // The grid itself cuts the block at its edges.
            break;
        }
    }
    mIndividualGrid.addIndividualsInCells(bounds[0], bounds[1], bounds[2], bounds[3], out,
                                          species);
}

// --- lifecycle ----------------------------------------------------------------

void SimulationSiteImp::reset()
{
    // The individuals go first, then the clock and the layers, and the site's trait values are set
    // last on the fresh state. If killing fails, the time step and layers are left alone. The
    // individuals only move to the dead list; their memory is not freed here.
    try {
        killAllIndividuals();
        mTimestep = 0;
        resetLayers();
        initializeTraitValues(nullptr, nullptr);
    } catch (const std::exception&) {
        throw VantorException("Error resetting model");
    }
}

} // namespace Vantor
