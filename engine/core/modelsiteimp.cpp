#include "engine/core/modelsiteimp.h"

#include "engine/core/modelaccess.h"
#include "engine/core/modeltimer.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/succession.h"
#include "engine/core/trait.h"
#include "engine/core/vantorexception.h"
#include "engine/environment/environmentbase.h"
#include "engine/environment/environmentrule.h"
#include "engine/environment/immigrationrule.h"
#include "engine/functions/behaviorrulemf.h"
#include "engine/functions/environmentrulemf.h"
#include "engine/parameters/loadcontext.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/templinkedparamvalue.h"
#include "engine/parameters/valuewriter.h"
#include "engine/population/individualimp.h"
#include "engine/population/prefetch.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/population/populationrule.h"
#include "engine/rules/site/sitefunction.h"
#include "engine/rules/site/siterule.h"
#include "toolkit/maths/kelintegrator.h"
#include "toolkit/maths/random.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vantor {

namespace {

const char* const kCreateErrorModelsiteimp = "Error creating model element";

// 0 .. n-1, shuffled with the engine's index shuffle when n > 1 (one draw
// sequence per call).
std::vector<int32_t> drawOrder(size_t n)
{
    std::vector<int32_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = int32_t(i);
    if (n > 1)
        kelTools::shuffleIndices(unsigned(n), order.data());
    return order;
}

// The individuals act in shuffled order, so each lies anywhere in memory, as
// does its entry in the grid: fetching the individual far ahead, the record
// of its grid cell (named by the now cached individual) nearer ahead and its
// entry (found through the now cached record) nearer still lets all three
// arrive while others act instead of the step waiting for each in turn. Where
// individuals hold trait values (an age, an energy) the part of the
// individual that says where they are is asked for with it, and the values
// themselves with the cell record; where none does, nothing more is fetched.
// Where turns leave the grid alone (no individual moves or dies), its record
// and entry are not asked for: each would be a line fetched for nothing.
struct StepFetches
{
    bool values = false;
    bool grid = true;
    // A function tree's turn calls the individual through its published
    // face, whose table the object's first line holds.
    bool face = false;
};

VANTOR_PREFETCH_HELPER void prefetchAhead(const ActionArray::Slots& entries, size_t i,
                                          const IndividualGrid& grid, StepFetches fetches)
{
    // Each request that reads what an earlier one fetched comes well after
    // it: a turn can take less time than a fetch from memory. The requests
    // go out for a batch of turns at once: a request that misses holds up
    // the turns after it until its line is on its way, and a batch waits
    // once for all of its lines instead of once for each.
    const size_t batch = 8;
    const size_t far = 32;
    const size_t middle = 16;
    const size_t near = 8;
    if (i % batch != 0)
        return;
    const size_t size = entries.size();
    for (size_t k = i + far; k < i + far + batch && k < size; ++k) {
        if (IndividualImp* later = entries[k]) {
            later->prefetchStep();
            if (fetches.values)
                later->prefetchValuesAndRoom();
            if (fetches.face)
                later->prefetchFace();
        }
    }
    for (size_t k = i + middle; k < i + middle + batch && k < size; ++k) {
        if (IndividualImp* sooner = entries[k]) {
            if (fetches.grid)
                grid.prefetchCellRecordOf(sooner->getCellHint(), sooner->getX(), sooner->getY());
            if (fetches.values)
                sooner->prefetchValueEntries();
        }
    }
    for (size_t k = i + near; fetches.grid && k < i + near + batch && k < size; ++k) {
        if (IndividualImp* soon = entries[k])
            grid.prefetchEntryOf(soon->getCellHint(), soon->getX(), soon->getY(),
                                 soon->getCellSlot());
    }
}

// Whether the turns of a step used the grid enough for its entries to be
// worth asking for in the next: a turn uses it when its individual moves
// or dies (a birth only appends to a cell). At least one turn in eight, so
// that a model whose individuals mostly stay put spares those fetches while
// one where a few roam still has them.
constexpr int kGridTurnsShare = 8;

// How far ahead the ageing pass asks for individuals (and, in the turns'
// order, for their values half as far): it does little with each, so the
// fetches need a longer start.
constexpr size_t kAgeingAhead = 24;

// One step of age for the individual: its own age value and nothing else.
void ageOne(IndividualImp* individual, Trait* age, double step)
{
    TraitValueOwnerImp* values = individual;
    const double old = values->getQuantTraitValue(age);
    values->setQuantTraitValue(age, float(old + step));
}

// Whether the site's lists of the species hold every individual of its
// action array: each species once, and as many individuals listed as the
// array holds (the site enters an individual in both or in neither).
bool listsHoldEveryone(SimulationSiteImp* site, const std::vector<Species*>& species)
{
    size_t listed = 0;
    for (size_t i = 0; i < species.size(); ++i) {
        if (std::find(species.begin(), species.begin() + long(i), species[i]) !=
            species.begin() + long(i))
            return false;
        if (const IndividualList* list = site->getIndividuals(species[i]))
            listed += list->size();
    }
    return listed == size_t(site->getActionArray().getLiveCount());
}

// Ages those in slots 0 .. n-1 of the action array (the step's newborn
// stand after them) by the age step of their species, in the scattered
// order of the turns; each individual and its values are asked for a few
// turns ahead, as in the step.
void ageInTurnOrder(SimulationSiteImp* site, int n)
{
    const ActionArray& actions = site->getActionArray();
    for (int i = 0; i < n; ++i) {
        const auto& entries = actions.getEntries();
        if (size_t(i) >= entries.size())
            break;
        if (size_t(i) + kAgeingAhead < entries.size()) {
            if (IndividualImp* later = entries[size_t(i) + kAgeingAhead]) {
                later->prefetchStep();
                later->prefetchValuesAndRoom();
            }
        }
        if (size_t(i) + kAgeingAhead / 2 < entries.size()) {
            if (IndividualImp* sooner = entries[size_t(i) + kAgeingAhead / 2])
                sooner->prefetchValueEntries();
        }
        IndividualImp* individual = entries[size_t(i)];
        if (!individual)
            continue;
        SpeciesImp* s = individual->getSpecies();
        if (Trait* age = s->getAgeTrait())
            ageOne(individual, age, 1.0 / double(s->getTimestepsPerAgeUnit()));
    }
}

// The same individuals, walked in the order of their species' lists: the
// order in which they entered, and so mostly that of their memory, which
// the processor fetches ahead on its own, where the turns' order would
// fetch every individual from a new place once more.
void ageInListOrder(SimulationSiteImp* site, const std::vector<Species*>& species, int n)
{
    for (Species* published : species) {
        auto* s = static_cast<SpeciesImp*>(published);
        Trait* age = s->getAgeTrait();
        const IndividualList* list = age ? site->getIndividuals(s) : nullptr;
        if (!list)
            continue;
        const double step = 1.0 / double(s->getTimestepsPerAgeUnit());
        auto ahead = list->begin();
        for (size_t k = 0; k < kAgeingAhead && ahead != list->end(); ++k)
            ++ahead;
        for (IndividualImp* individual : *list) {
            if (ahead != list->end()) {
                (*ahead)->prefetchStep();
                (*ahead)->prefetchValuesAndRoom();
                ++ahead;
            }
            const int slot = individual->getActionIndex();
            if (slot >= 0 && slot < n)
                ageOne(individual, age, step);
        }
    }
}

// Ageing adds the same step to each individual's own age and reads nothing
// else (no draw, no other individual, no other value), so the order in
// which individuals age changes nothing: they age in list order where the
// lists hold them all, else in the order of the turns. Without an age trait
// in any species nothing is visited.
void ageIndividuals(SimulationSiteImp* site, const std::vector<Species*>& species, int n)
{
    const bool anyAge = std::any_of(species.begin(), species.end(), [](Species* s) {
        return static_cast<SpeciesImp*>(s)->getAgeTrait() != nullptr;
    });
    if (!anyAge)
        return;
    if (listsHoldEveryone(site, species))
        ageInListOrder(site, species, n);
    else
        ageInTurnOrder(site, n);
}

template <typename Rule>
bool timerAllows(Rule* rule, uint32_t timestep)
{
    ModelTimer* timer = rule->getTimer();
    return !timer || timer->firesAt(timestep);
}

// The first entry created under the rule name (not the nickname).
template <typename Rule>
Rule* byRuleName(const std::vector<Rule*>& rules, const kelString& name)
{
    for (Rule* rule : rules) {
        if (rule->getRuleName() == name)
            return rule;
    }
    return nullptr;
}

} // namespace

ModelSiteImp::ModelSiteImp(kelString name, bool canSimulate, kelRect* bounds, bool cellSizeGiven,
                           float cellSize, int integratorType, float maxIntegratorStep)
    : mName(std::move(name)), mCanSimulate(canSimulate),
      mTraitOwner([this]() -> TraitValueOwnerImp* { return mSimulationSite; })
{
    if (!bounds || !(bounds->min.x < bounds->max.x) || !(bounds->min.y < bounds->max.y))
        throw VantorException(kCreateErrorModelsiteimp);
    mBounds = *bounds;
    const float width = mBounds.max.x - mBounds.min.x;
    const float height = mBounds.max.y - mBounds.min.y;
    mCellSize = cellSizeGiven ? cellSize : std::min(height, width) / 50.0f;
    mIntegrator = kelIntegrator::makeIntegrator(kelTools::IntegratorType(integratorType));
    if (maxIntegratorStep > 0)
        mIntegrator->setMaximumStep(maxIntegratorStep);
}

ModelSiteImp::~ModelSiteImp()
{
    for (SiteRule* rule : mSiteRules) {
        withdrawFromModel(rule);
        delete rule;
    }
    for (SiteFunction* function : mSiteFunctions) {
        withdrawFromModel(function);
        delete function;
    }
}

Trait* ModelSiteImp::getTrait(kelString name)
{
    return mTraitOwner.getTrait(name);
}

std::vector<Trait*> ModelSiteImp::getAllTraits()
{
    return mTraitOwner.getAllTraits();
}

bool ModelSiteImp::changeTraitIndex(kelString name, int index)
{
    return mTraitOwner.changeTraitIndex(name, index);
}

bool ModelSiteImp::changeTraitIndex(int from, int to)
{
    return mTraitOwner.changeTraitIndex(from, to);
}

bool ModelSiteImp::changeTraitName(kelString oldName, kelString newName)
{
    return mTraitOwner.changeTraitName(oldName, newName);
}

void ModelSiteImp::removeTrait(int index)
{
    mTraitOwner.removeTrait(index);
}

void ModelSiteImp::removeTrait(kelString name)
{
    mTraitOwner.removeTrait(name);
}

bool ModelSiteImp::hasTrait(Trait* trait)
{
    return mTraitOwner.hasTrait(trait);
}

bool ModelSiteImp::setName(kelString name)
{
    if (name.isEmpty())
        return false;
    mName = std::move(name);
    return true;
}

SimulationSite* ModelSiteImp::getSimulationSite()
{
    return mSimulationSite;
}

SiteRule* ModelSiteImp::getSiteRule(kelString ruleName)
{
    return byRuleName(mSiteRules, ruleName);
}

SiteRule* ModelSiteImp::getInitSiteRule(kelString ruleName)
{
    return byRuleName(mInitSiteRules, ruleName);
}

SiteFunction* ModelSiteImp::getSiteFunction(kelString functionName)
{
    return byRuleName(mSiteFunctions, functionName);
}

SiteRule* ModelSiteImp::addSiteRule(kelString ruleName, VisibleModel* model, int index,
                                    kelString nickname)
{
    SiteRule* rule = SiteRule::makeSiteRule(ruleName, nickname, model, this);
    if (!rule)
        return nullptr;
    if (index < 0 || size_t(index) >= mSiteRules.size())
        mSiteRules.push_back(rule);
    else
        mSiteRules.insert(mSiteRules.begin() + index, rule);
    if (model)
        model->registerParameterOwner(rule);
    return rule;
}

void ModelSiteImp::appendSiteRule(SiteRule* rule, VisibleModel* model)
{
    mSiteRules.push_back(rule);
    if (model)
        model->registerParameterOwner(rule);
}

void ModelSiteImp::appendSiteFunction(SiteFunction* function, VisibleModel* model)
{
    mSiteFunctions.push_back(function);
    if (model)
        model->registerParameterOwner(function);
}

bool ModelSiteImp::changeSiteRuleIndex(int from, int to)
{
    const int n = int(mSiteRules.size());
    if (from == to || from < 0 || to < 0 || from >= n || to >= n)
        return false;
    SiteRule* rule = mSiteRules[size_t(from)];
    mSiteRules.erase(mSiteRules.begin() + from);
    if (size_t(to) >= mSiteRules.size())
        mSiteRules.push_back(rule);
    else
        mSiteRules.insert(mSiteRules.begin() + to, rule);
    return true;
}

void ModelSiteImp::deleteSiteRule(std::vector<SiteRule*>::iterator it)
{
    SiteRule* rule = *it;
    withdrawFromModel(rule);
    mSiteRules.erase(it);
    delete rule;
}

void ModelSiteImp::removeSiteRule(int index)
{
    if (index < 0 || size_t(index) >= mSiteRules.size())
        return;
    deleteSiteRule(mSiteRules.begin() + index);
}

void ModelSiteImp::removeSiteRule(kelString ruleName)
{
    for (auto it = mSiteRules.begin(); it != mSiteRules.end(); ++it) {
        if ((*it)->getRuleName() == ruleName) {
            deleteSiteRule(it);
            return;
        }
    }
}

bool ModelSiteImp::loadFromXML(kelXMLElement* element, LoadContext& context)
{
    bool result = true;
    VisibleModel* model = context.model;
    kelXMLElementVector children;
    element->getChildren(children, {kelString("Trait")});
    if (!mTraitOwner.loadTraitsFromXML(&children, nullptr, context)) {
        context.report("Error loading traits for site " + mName);
        result = false;
    }
    children.clear();
    element->getChildren(children, {kelString("SiteRule")});
    for (kelXMLElement* ruleElement : children) {
        if (SiteRule* rule = SiteRule::loadSiteRule(ruleElement, this, context)) {
            appendSiteRule(rule, model);
        } else {
            context.report("Error loading site rule for site " + mName);
            result = false;
        }
    }
    children.clear();
    element->getChildren(children, {kelString("SiteFunction")});
    for (kelXMLElement* functionElement : children) {
        if (SiteFunction* function =
                SiteFunction::loadSiteFunction(functionElement, this, context)) {
            appendSiteFunction(function, model);
        } else {
            context.report("Error loading site function for site " + mName);
            result = false;
        }
    }
    return result;
}

kelXMLElement* ModelSiteImp::makeXMLRepresentation()
{
    auto* element = new kelXMLElement("Site");
    element->addChild(new kelXMLElement("SiteName", mName));
    kelXMLElement* rect = mBounds.makeXMLRepresentation();
    rect->setName("SiteRect");
    element->addChild(rect);
    if (mCellSize > 0)
        element->addChild(new kelXMLElement("CellSize", kelTools::formatShortest(mCellSize)));
    element->addChild(new kelXMLElement("Simulates", mCanSimulate ? "true" : "false"));
    if (isCooler())
        element->addChild(new kelXMLElement("Cooler", "true"));
    mTraitOwner.addTraitXMLElements(element);
    for (SiteRule* rule : mSiteRules)
        element->addChild(rule->makeXMLRepresentation());
    for (SiteFunction* function : mSiteFunctions)
        element->addChild(function->makeXMLRepresentation());
    return element;
}

namespace {

// Whether a width by height grid of cells of the given size stays within the
// limit; the counts are taken in double so that no huge count reaches an int.
bool withinGridLimit(float width, float height, float cellSize)
{
    const double rows = std::ceil(double(height / cellSize));
    const double columns = std::ceil(double(width / cellSize));
    return rows <= ModelSiteImp::kMaxGridCells && columns <= ModelSiteImp::kMaxGridCells
           && rows * columns <= ModelSiteImp::kMaxGridCells;
}

} // namespace

bool ModelSiteImp::gridFitsWithinLimits(const kelRect& bounds, bool cellSizeGiven, float cellSize)
{
    // Bounds out of order are refused by the site itself.
    if (!(bounds.min.x < bounds.max.x) || !(bounds.min.y < bounds.max.y))
        return true;
    const float width = bounds.max.x - bounds.min.x;
    const float height = bounds.max.y - bounds.min.y;
    if (!std::isfinite(width) || !std::isfinite(height))
        return false;
    const float used = cellSizeGiven ? cellSize : std::min(height, width) / 50.0f;
    // A cell size larger than a side fails when the grid is made, as always.
    if (!(used > 0) || used > width || used > height)
        return true;
    return withinGridLimit(width, height, used);
}

bool ModelSiteImp::computeGridSize(float cellSize, int& rows, int& columns) const
{
    const float width = mBounds.max.x - mBounds.min.x;
    const float height = mBounds.max.y - mBounds.min.y;
    if (!(cellSize > 0) || cellSize > width || cellSize > height)
        return false;
    if (!std::isfinite(width) || !std::isfinite(height) ||
        !withinGridLimit(width, height, cellSize))
        return false;
    rows = int(height / cellSize);
    if (float(rows) * cellSize < height)
        ++rows;
    columns = int(width / cellSize);
    if (float(columns) * cellSize < width)
        ++columns;
    return true;
}

SimulationSiteImp* ModelSiteImp::makeSimulationSite(float cellSize, int rows, int columns,
                                                    EdgeType edgeType)
{
    return new SimulationSiteImp(cellSize, this, rows, columns, edgeType);
}

SimulationSiteImp* ModelSiteImp::createSimulationSite(const std::vector<SpeciesImp*>& species,
                                                      const std::vector<Environment*>& environments,
                                                      EdgeType edgeType)
{
    delete mSimulationSite;
    mSimulationSite = nullptr;
    int rows = 0;
    int columns = 0;
    if (!computeGridSize(mCellSize, rows, columns))
        throw VantorException(kCreateErrorModelsiteimp);
    mSimulationSite = makeSimulationSite(mCellSize, rows, columns, edgeType);
    mTraitOwner.createValues(mSimulationSite);
    for (SpeciesImp* s : species)
        mSimulationSite->addSpecies(s);
    for (Environment* environment : environments)
        createEnvironmentLayer(environment);
    return mSimulationSite;
}

bool ModelSiteImp::addEnvironment(Environment* environment, float cellSize)
{
    if (environment->getLayerType() == LAYER_GRID) {
        if (mEnvironmentCellSizes.count(environment))
            return false;
        mEnvironmentCellSizes[environment] = cellSize;
    }
    return createEnvironmentLayer(environment);
}

void ModelSiteImp::withdrawEnvironment(Environment* environment)
{
    mEnvironmentCellSizes.erase(environment);
    if (mSimulationSite)
        mSimulationSite->removeEnvironmentLayers(environment);
}

bool ModelSiteImp::createEnvironmentLayer(Environment* environment)
{
    if (!mSimulationSite)
        return true;
    switch (environment->getLayerType()) {
    case LAYER_GRID: {
        auto it = mEnvironmentCellSizes.find(environment);
        int rows = 0;
        int columns = 0;
        if (it == mEnvironmentCellSizes.end() || !computeGridSize(it->second, rows, columns))
            return false;
        return mSimulationSite->createGridEnvLayer(it->second, environment, rows, columns);
    }
    case LAYER_OBJECT:
        return mSimulationSite->createObjectEnvLayer(environment);
    }
    return false;
}

void ModelSiteImp::doStep(const std::vector<Species*>& species,
                          const std::vector<Environment*>& environments, Succession* succession)
{
    if (!mCanSimulate || mReserved || !mSimulationSite)
        return;
    SimulationSiteImp* site = mSimulationSite;
    site->deleteDeadIndividuals();
    const uint32_t t = site->getTimestep();

    for (SiteRule* rule : std::vector<SiteRule*>(mSiteRules)) {
        if (timerAllows(rule, t))
            rule->doRule(t);
    }

    integrateSiteFunctions();
    doEnvironmentRules(environments, false);

    const std::vector<int32_t> order = drawOrder(species.size());

    for (int32_t index : order) {
        auto* s = static_cast<SpeciesImp*>(species[size_t(index)]);
        if (!s->getImmigrate())
            continue;
        for (ParameterOwnerImp* owner : s->getSimImmRules(this)) {
            auto* rule = dynamic_cast<ImmigrationRule*>(owner);
            if (!rule)
                continue;
            if (timerAllows(rule, t) && rule->passesSiteTraitFilters())
                rule->doImmigration(this, t);
            rule->resetGetters();
        }
    }

    if (succession)
        succession->doSettlement(site);

    ActionArray& actions = site->getActionArray();
    const int n = actions.shuffle();
    StepFetches fetches;
    fetches.values = std::any_of(species.begin(), species.end(), [](Species* s) {
        return !static_cast<SpeciesImp*>(s)->traitList().empty();
    });
    fetches.grid = mTurnsUseGrid;
    fetches.face = std::any_of(species.begin(), species.end(), [](Species* s) {
        return static_cast<SpeciesImp*>(s)->getBehaviorRuleMF() != nullptr;
    });
    int gridTurns = 0;
    int turns = 0;
    // Per species: the value bound to its function-based rule's focal
    // individual, found once per step, with the species met last.
    std::map<SpeciesImp*, ValueWriter<Individual*>> focalIndividuals;
    SpeciesImp* focalSpecies = nullptr;
    ValueWriter<Individual*>* focalWriter = nullptr;
    // The rule tree of the species met last and whether it has getters to
    // reset; individuals of one species mostly follow one another.
    SpeciesImp* treeSpecies = nullptr;
    BehaviorRule* tree = nullptr;
    bool treeHasGetters = false;
    for (int i = 0; i < n; ++i) {
        const auto& entries = actions.getEntries();
        if (size_t(i) >= entries.size())
            break;
        prefetchAhead(entries, size_t(i), site->getIndividualGrid(), fetches);
        IndividualImp* individual = entries[size_t(i)];
        if (!individual || !individual->isAlive())
            continue;
        // Read from the line the turn reads first, and looked at again
        // after the behaviour rules, while the line is still at hand.
        const float x = individual->getX();
        const float y = individual->getY();
        ++turns;
        if (succession && !succession->applySpeciesSuccession(individual, site))
            continue;
        SpeciesImp* s = individual->getSpecies();
        if (s != treeSpecies) {
            treeSpecies = s;
            tree = s->getSimBehaviorRule();
            treeHasGetters = tree && tree->hasGettersToReset();
        }
        if (tree) {
            const bool goesOn = individual->doSimBehaviorRule(tree, site, treeHasGetters);
            if (!individual->isAlive() || individual->getX() != x || individual->getY() != y)
                ++gridTurns;
            if (!goesOn)
                continue;
        }
        // A rule may have given the individual another species.
        s = individual->getSpecies();
        BehaviorRuleMF* mf = s->getBehaviorRuleMF();
        if (!mf)
            continue;
        if (s != focalSpecies) {
            auto found = focalIndividuals.find(s);
            if (found == focalIndividuals.end()) {
                ValueWriter<ModelSite*>(mf->getValueForRole("focal site")).write(this);
                found = focalIndividuals
                            .emplace(s, ValueWriter<Individual*>(mf->getValueForRole("focal individual")))
                            .first;
            }
            focalSpecies = s;
            focalWriter = &found->second;
        }
        focalWriter->write(individual);
        mf->evaluate();
    }
    mTurnsUseGrid = gridTurns * kGridTurnsShare >= turns;

    for (int32_t index : order) {
        auto* s = static_cast<SpeciesImp*>(species[size_t(index)]);
        for (ParameterOwnerImp* owner : s->getSimPopRules(this)) {
            if (auto* rule = dynamic_cast<PopulationRule*>(owner))
                rule->doRuleForSite(this);
        }
    }

    ageIndividuals(site, species, n);

    site->setTimestep(t + 1);
}

void ModelSiteImp::doInitStep(const std::vector<Species*>& species,
                              const std::vector<Environment*>&, Succession*)
{
    if (!mCanSimulate || mReserved || !mSimulationSite)
        return;
    SimulationSiteImp* site = mSimulationSite;
    const std::vector<int32_t> order = drawOrder(species.size());

    for (int32_t index : order) {
        auto* s = static_cast<SpeciesImp*>(species[size_t(index)]);
        if (!s->getImmigrate())
            continue;
        for (ParameterOwnerImp* owner : s->getInitImmRules(this)) {
            auto* rule = dynamic_cast<ImmigrationRule*>(owner);
            if (!rule)
                continue;
            const uint32_t t = site->getTimestep();
            if (timerAllows(rule, t) && rule->passesSiteTraitFilters())
                rule->doImmigration(this, t);
        }
    }

    ActionArray& actions = site->getActionArray();
    const int n = actions.shuffle();
    for (int i = 0; i < n; ++i) {
        const auto& entries = actions.getEntries();
        if (size_t(i) >= entries.size())
            break;
        IndividualImp* individual = entries[size_t(i)];
        if (individual && individual->isAlive())
            individual->doBehaviorRules(this, true);
    }

    for (int32_t index : order) {
        auto* s = static_cast<SpeciesImp*>(species[size_t(index)]);
        for (ParameterOwnerImp* owner : s->getInitPopRules(this)) {
            if (auto* rule = dynamic_cast<PopulationRule*>(owner))
                rule->doRuleForSite(this);
        }
    }
}

void ModelSiteImp::doInitEnvironmentRules(const std::vector<Environment*>& environments)
{
    doEnvironmentRules(environments, true);
}

void ModelSiteImp::doEnvironmentRules(const std::vector<Environment*>& environments,
                                      bool initialization)
{
    if (environments.empty() || !mSimulationSite)
        return;
    const std::vector<int32_t> order = drawOrder(environments.size());
    for (int32_t index : order) {
        Environment* environment = environments[size_t(index)];
        auto* base = dynamic_cast<EnvironmentBase*>(environment);
        if (!base)
            continue;
        const auto rules = initialization ? base->getInitializationRulesForSite(this)
                                          : base->getSimulationRulesForSite(this);
        for (EnvironmentRule* rule : rules) {
            if (!rule)
                continue;
            if (initialization)
                rule->doRule(mSimulationSite);
            else
                rule->doRuleAtTimestep(mSimulationSite, mSimulationSite->getTimestep());
        }
        const auto mfRules = initialization ? base->getInitializationRulesMFForSite(this)
                                            : base->getSimulationRulesMFForSite(this);
        for (EnvironmentRuleMF* rule : mfRules) {
            if (!rule)
                continue;
            if (kelValue* focalSite = rule->getValueForRole("focal site")) {
                ModelSite* self = this;
                focalSite->setValue(&self, "site");
            }
            if (kelValue* focalEnvironment = rule->getValueForRole("focal environment"))
                focalEnvironment->setValue(&environment, "environment");
            // A cleanable rule keeps the result of its first evaluation.
            refreshFunction(rule);
        }
    }
}

void ModelSiteImp::integrateSiteFunctions()
{
    if (mSiteFunctions.empty())
        return;
    using Variable = std::pair<ModelSite*, Trait*>;
    std::vector<Variable> variables;
    for (SiteFunction* function : mSiteFunctions) {
        std::vector<int> positions;
        for (SiteTraitParameter* parameter : function->getVariableTraits()) {
            // A variable a function left unset counts as naming nothing.
            Variable variable(nullptr, nullptr);
            if (parameter)
                parameter->getValue(&variable, "site trait", 0);
            size_t at = 0;
            while (at < variables.size() && variables[at] != variable)
                ++at;
            if (at == variables.size())
                variables.push_back(variable);
            positions.push_back(int(at));
        }
        function->setVariableIndices(positions.data());
    }
    const int n = int(variables.size());
    if (n == 0)
        return;
    std::vector<float> values(size_t(n), 0.0f);
    std::vector<float> result(size_t(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        const Variable& v = variables[size_t(i)];
        SimulationSite* owner = v.first && v.second ? v.first->getSimulationSite() : nullptr;
        if (owner)
            values[size_t(i)] = owner->getQuantTraitValue(v.second);
    }
    // The integrator may use values as scratch; the flows added once per
    // step are those of the state the step starts from.
    const std::vector<float> start(values);
    kelIntegrator::FunctionList functions;
    for (SiteFunction* function : mSiteFunctions)
        functions.push_back(function);
    mIntegrator->integrate(functions, 1.0f, n, values.data(), result.data());
    for (int i = 0; i < n; ++i) {
        const Variable& v = variables[size_t(i)];
        if (!v.first || !v.second)
            continue;
        if (auto* owner = dynamic_cast<SimulationSiteImp*>(v.first->getSimulationSite()))
            owner->setQuantTraitValue(v.second, result[size_t(i)]);
    }
    for (SiteFunction* function : mSiteFunctions)
        function->addStepFlows(start.data());
}

CoolerModelSite::CoolerModelSite(kelString name, kelRect* bounds, bool cellSizeGiven,
                                 float cellSize)
    : ModelSiteImp(std::move(name), false, bounds, cellSizeGiven, cellSize, 1, 1.0f)
{
}

} // namespace Vantor
