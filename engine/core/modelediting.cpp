// The model's editing operations: settings, sites, species, environments,
// model rules, trait clean-up, simulation-data snapshots and the
// parameter-owner registry. Declared in model.h, in their own block.
#include "engine/core/model.h"

#include "engine/core/modelrule.h"
#include "engine/core/modelsiteimp.h"
#include "engine/core/namedlist.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/environment/discreteenvironmentimp.h"
#include "engine/environment/quantenvironmentimp.h"
#include "engine/parameters/modelparameterowners.h"
#include "engine/parameters/parameterownerimp.h"
#include "engine/parameters/templinkedparamvalue.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "engine/population/traitcreationinfo.h"
#include "engine/population/traitownerimp.h"
#include "toolkit/io/kelbinaryobject.h"
#include "toolkit/values/kelvalue.h"

#include <algorithm>
#include <memory>
#include <set>

namespace Vantor {

namespace {

// The values of the owner and of its child owners, at any depth.
void collectValuesOf(ParameterOwnerImp* owner, std::set<kelValue*>& values)
{
    // Recurses through the child owners and gathers into a set, so a value reached through more
    // than one owner is listed once and later handled once. The recursion ends only because child
    // owners form a tree; an owner that was its own descendant would never finish.
    for (kelValue* parameter : owner->getParameters())
        values.insert(parameter);
    for (ParameterOwnerImp* child : owner->getChildOwners())
        collectValuesOf(child, values);
}

// Shared texts of the two editing errors. Callers of the model see these in place of whatever was
// raised underneath, so creation and removal failures each have one fixed message.
const char* const kCreateError = "Error creating model element";
const char* const kRemoveError = "Error removing model element";

// Tries word1, word2 and so on until taken answers no, so gaps are filled first: with Site1 and
// Site3 present the result is Site2. The predicate may return a pointer, since only its truth is
// tested. Nothing is reserved; the name stays free until an element is stored under it.
template <class Taken>
kelString firstFreeName(const char* word, Taken taken)
{
    for (int n = 1;; ++n) {
        const kelString candidate = kelString(word) + kelString::fromInt(n);
        if (!taken(candidate))
            return candidate;
    }
}

// Whatever a removal raises reaches the caller as the one removal error.
template <class Work>
bool asRemoval(Work work)
{
    // A false returned by the work passes through as it is, so callers can tell a refusal (false)
    // from a failure (exception).
    try {
        return work();
    } catch (const std::exception&) {
        throw VantorException(kRemoveError);
    }
}

// The position of the first rule made under the rule name (not the
// nickname), or -1.
int indexByRuleName(const std::vector<ModelRule*>& rules, const kelString& ruleName)
{
    // Rule names need not be unique in a list, so the lowest index wins; a later rule under the
    // same name is reached only once the earlier one is gone.
    for (size_t i = 0; i < rules.size(); ++i) {
        if (rules[i]->getRuleName() == ruleName)
            return int(i);
    }
    // This value falls outside the range removeRuleAt accepts, so removing by an unknown name ends
    // up doing nothing.
    return -1;
}

// Shared by the simulation and the initialisation list, which own their rules through plain
// pointers. An index outside the list, -1 included, leaves everything as it was.
void removeRuleAt(std::vector<ModelRule*>& rules, int index)
{
    if (index < 0 || size_t(index) >= rules.size())
        return;
    ModelRule* rule = rules[size_t(index)];
    // Must come before the delete: the registry holds plain pointers to owners, and withdrawing
    // reads the rule's parameters to find the ids that have to leave the id table.
    Model::withdrawFromModel(rule);
    rules.erase(rules.begin() + index);
    delete rule;
}

// A trait owner part, when the object has one: the model hears of its
// removed definitions.
template <typename T>
void holdValuesOf(T* object, TraitValueHolders* holders)
{
    // The cast is decided at run time, so an object without a trait owner part is simply left
    // alone. Without this link a definition deleted in a site or species could leave values keyed
    // by it in the run-time data.
    if (auto* owner = dynamic_cast<TraitOwnerImp*>(object))
        owner->setValueHolders(holders);
}

} // namespace

// --- settings ----------------------------------------------------------------

bool Model::setModelName(kelString name)
{
    // Refused before anything is stored, so the model keeps its previous name.
    if (name.isEmpty())
        return false;
    mModelName = std::move(name);
    return true;
}

bool Model::setEdgeType(EdgeType edgeType)
{
    // Only the four edge rules exist; 4 and beyond name none.
    if (int(edgeType) < EDGE_REFLECTING || int(edgeType) > EDGE_STICKY)
        return false;
    mEdgeType = edgeType;
    // The run-time data keep an edge type of their own, so a run that already exists has to be
    // told; data filled later get the model's setting, as insertSite does when it passes mEdgeType
    // along.
    if (mSimulationData)
        mSimulationData->setEdgeType(edgeType);
    return true;
}

// The stored type is handed to the constructor of each ordinary site that addSite makes
// afterwards; a cooler site is made without one.
bool Model::setIntegratorType(kelTools::IntegratorType integratorType)
{
    mIntegratorType = integratorType;
    return true;
}

// The first two modes overwrite the sites' own flags and do not remember them. Going from
// "selectedsite" to "markedsites" therefore starts with just the selected site marked, and going
// from "allsites" starts with every site marked.
bool Model::setSiteSimulationMode(SiteSimulationMode mode)
{
    switch (mode) {
    case SIMULATE_ALL_SITES:
        for (ModelSiteImp* site : mSites)
            site->setCanSimulate(true);
        break;
    case SIMULATE_SELECTED_SITE:
        // All flags are cleared first and the selected one set last, so exactly one site simulates
        // whatever was marked before. With no site selected, none does.
        for (ModelSiteImp* site : mSites)
            site->setCanSimulate(false);
        if (mSelectedSite)
            mSelectedSite->setCanSimulate(true);
        break;
    case SIMULATE_MARKED_SITES:
        break;
    }
    mSiteSimulationMode = mode;
    return true;
}

bool Model::setResetMode(ResetMode mode)
{
    mResetMode = mode;
    return true;
}

bool Model::setConstructingTree(bool constructing)
{
    mConstructingTree = constructing;
    return true;
}

bool Model::setTransplantToEmptySitesOnly(bool emptyOnly)
{
    mTransplantToEmptySitesOnly = emptyOnly;
    return true;
}

// Only the change from false to true touches the reset mode. If the flag is already up and the
// user then picks "reloadsimdata", a further call with true leaves that choice alone.
bool Model::setModelNeedsReset(bool needsReset)
{
    // Reloading the data file would undo the edit that asked for the reset.
    if (needsReset && !mModelNeedsReset && mResetMode == RESET_RELOAD_SIM_DATA)
        mResetMode = RESET_ALL_SITES;
    mModelNeedsReset = needsReset;
    return true;
}

// --- unique names ------------------------------------------------------------

kelString Model::getUniqueSiteName()
{
    // The lookup's pointer serves as the answer: null means the name is free.
    return firstFreeName("Site", [this](const kelString& n) { return getModelSite(n); });
}

kelString Model::getUniqueSpeciesName()
{
    return firstFreeName("Species", [this](const kelString& n) { return getSpecies(n); });
}

kelString Model::getUniqueEnvName()
{
    return firstFreeName("Environment", [this](const kelString& n) { return getEnvironment(n); });
}

// --- sites -------------------------------------------------------------------

ModelSite* Model::addSite(int index)
{
    // A site added without details gets bounds from 0 to 10 on both axes and is an ordinary one,
    // not a cooler.
    kelRect bounds(0.f, 10.f, 0.f, 10.f, true);
    const kelString name = getUniqueSiteName();
    addSite(name, false, &bounds, index, false, 0.0f, true);
    // Looked up by name instead of using addSite's result, because that result is also null when
    // the site is in the model but the simulation data would not take it.
    return getModelSite(name);
}

ModelSite* Model::addSite(kelString name, kelRect& bounds, bool cooler, int index)
{
    // Only an empty name is replaced; a given name is used exactly as it is.
    if (name.isEmpty())
        name = getUniqueSiteName();
    addSite(name, cooler, &bounds, index, false, 0.0f, true);
    return getModelSite(name);
}

ModelSiteImp* Model::addSite(kelString name, bool cooler, kelRect* bounds, int index,
                             bool cellSizeGiven, float cellSize, bool simulates)
{
    // Names are the key by which sites are found, selected, renamed and removed, so a second site
    // under one name could never be reached. The check comes before anything is made.
    if (NamedList::find(mSites, name))
        return nullptr;
    ModelSiteImp* site = nullptr;
    try {
        if (cooler) {
            site = new CoolerModelSite(name, bounds, cellSizeGiven, cellSize);
        } else {
            // The new site's flag has to agree with the mode. Under "allsites" the argument is
            // ignored and the site simulates; under "markedsites" the argument decides; under
            // "selectedsite" it starts switched off, and setSelectedSite turns it on if it becomes
            // the selected one.
            const bool simulating =
                mSiteSimulationMode == SIMULATE_ALL_SITES ||
                (mSiteSimulationMode == SIMULATE_MARKED_SITES && simulates);
            site = new ModelSiteImp(name, simulating, bounds, cellSizeGiven, cellSize,
                                    int(mIntegratorType), mMaxIntegratorTimestep);
        }
    } catch (const std::exception&) {
        delete site;
        throw VantorException(kCreateError);
    }
    // A null here does not mean the site was deleted: insertSite answers false for a site that
    // stays in the model without a run-time counterpart. A site that had to be deleted is reported
    // by an exception instead.
    return insertSite(site, index) ? site : nullptr;
}

bool Model::addModelSite(ModelSiteImp* site, int index)
{
    // Ownership passes with the call, whatever the answer: a refused site is deleted here, so the
    // caller must not touch the pointer after false. Deleting null is harmless.
    if (!site || NamedList::find(mSites, site->getName())) {
        delete site;
        return false;
    }
    // The result is dropped on purpose of the contract: a site the simulation data would not take
    // still belongs to the model, so the answer remains true.
    insertSite(site, index);
    return true;
}

bool Model::insertSite(ModelSiteImp* site, int index)
{
    // The site enters the list first because setSelectedSite below finds it by name in mSites.
    NamedList::insertAt(mSites, site, index);
    try {
        holdValuesOf(site, this);
        // A site added after the environments takes their layers too.
        for (Environment* environment : mEnvironments) {
            // The cell size is read from the environment itself, since no caller passes one here;
            // only EnvironmentBase offers it.
            if (auto* base = dynamic_cast<EnvironmentBase*>(environment))
                site->addEnvironment(environment, base->getCellSize());
        }
        // Only the first site gets selected this way. Going through setSelectedSite rather than
        // assigning the pointer also switches the site on under "selectedsite".
        if (!mSelectedSite)
            setSelectedSite(site->getName());
        // Without run-time data there is nothing more to do, and that counts as success.
        if (!mSimulationData)
            return true;
        return mSimulationData->addSite(site, mSpecies, mEnvironments, mEdgeType) != nullptr;
    } catch (const std::exception&) {
        // The list entry and the selection are cleared before the delete, so neither is left
        // pointing at a freed site. The callers hold the same pointer and must not use it after
        // the exception.
        mSites.erase(std::find(mSites.begin(), mSites.end(), site));
        if (mSelectedSite == site)
            mSelectedSite = nullptr;
        delete site;
        throw VantorException(kCreateError);
    }
}

bool Model::changeSiteIndex(int from, int to)
{
    return NamedList::move(mSites, from, to);
}

bool Model::changeSiteIndex(kelString name, int to)
{
    const int from = NamedList::indexOf(mSites, name);
    // An unknown name gives a negative index, and the test stops before the move is tried.
    return from >= 0 && changeSiteIndex(from, to);
}

bool Model::changeSiteName(kelString oldName, kelString newName)
{
    ModelSiteImp* site = NamedList::find(mSites, oldName);
    // The new name is looked up among all sites, the renamed one included, so renaming a site to
    // its present name is answered with false.
    if (!site || newName.isEmpty() || NamedList::find(mSites, newName))
        return false;
    // The run-time data are renamed first because they can refuse; when they do, the model's site
    // still has its old name and the two stay in agreement.
    if (mSimulationData && !mSimulationData->changeSiteName(oldName, newName))
        return false;
    return site->setName(newName);
}

bool Model::removeSite(kelString name, bool force)
{
    return asRemoval([&] {
        // Asked first, while the model is still untouched: if the run-time data refuse (an
        // occupied site without force), nothing has to be put back.
        if (mSimulationData && !mSimulationData->removeSite(name, force))
            return false;
        const auto it = std::find_if(mSites.begin(), mSites.end(),
                                     [&](ModelSiteImp* s) { return s->getName() == name; });
        if (it == mSites.end())
            return false;
        ModelSiteImp* site = *it;
        // Species hold immigration and population rules made for particular sites, in both the
        // simulation and the initialisation lists. They go while the site is still alive, so that
        // no rule outlives the site it refers to.
        for (SpeciesImp* species : mSpecies) {
            species->removeAllSimImmRules(site);
            species->removeAllSimPopRules(site);
            species->removeAllInitPopRules(site);
            species->removeAllInitImmRules(site);
        }
        // Taken out before a new selection is made; otherwise front() could return the very site
        // being removed.
        mSites.erase(it);
        if (mSelectedSite == site) {
            mSelectedSite = nullptr;
            // The selection moves to the first remaining site, and under "selectedsite" that site
            // starts to simulate. With no site left the selection stays null.
            if (!mSites.empty())
                setSelectedSite(mSites.front()->getName());
        }
        // These two steps need the site itself and its trait container, so they come before the
        // delete: parameters that refer to the site and the registered trait initializers must
        // leave the model first.
        ModelParameterOwners::removeSite(this, site);
        site->getTraitContainer().withdrawInitializersFromModel();
        delete site;
        setModelNeedsReset(true);
        return true;
    });
}

bool Model::setSelectedSite(kelString name)
{
    ModelSiteImp* site = NamedList::find(mSites, name);
    if (!site)
        return false;
    // Under "selectedsite" the selection and the flags move together. The old site is switched off
    // before the new one is switched on, so selecting the same site again leaves it on; in the
    // opposite order it would end up off.
    if (mSiteSimulationMode == SIMULATE_SELECTED_SITE) {
        if (mSelectedSite)
            mSelectedSite->setCanSimulate(false);
        site->setCanSimulate(true);
    }
    mSelectedSite = site;
    return true;
}

bool Model::setSiteCanSimulate(kelString name, bool canSimulate)
{
    // The other two modes set the flags themselves, so a mark made by hand would contradict them.
    if (mSiteSimulationMode != SIMULATE_MARKED_SITES)
        return false;
    ModelSiteImp* site = NamedList::find(mSites, name);
    if (!site)
        return false;
    site->setCanSimulate(canSimulate);
    return true;
}

// --- species -----------------------------------------------------------------

Species* Model::addSpecies(kelString name, int index)
{
    if (NamedList::find(mSpecies, name))
        return nullptr;
    SpeciesImp* species = nullptr;
    try {
        species = new SpeciesImp(name);
    } catch (const std::exception&) {
        throw VantorException(kCreateError);
    }
    insertSpecies(species, index);
    return species;
}

bool Model::addSpecies(SpeciesImp* species, int index)
{
    // As with addModelSite, the species belongs to the model from the call on, even when refused:
    // it is deleted here and the pointer is dead after false.
    if (!species || NamedList::find(mSpecies, species->getName())) {
        delete species;
        return false;
    }
    insertSpecies(species, index);
    return true;
}

void Model::insertSpecies(SpeciesImp* species, int index)
{
    NamedList::insertAt(mSpecies, species, index);
    try {
        holdValuesOf(species, this);
        for (ModelSiteImp* site : mSites) {
            // A site has a run-time counterpart only while simulation data exist for it; the
            // others are passed over.
            if (SimulationSiteImp* run = site->getSimulationSiteImp())
                run->addSpecies(species);
        }
    } catch (const std::exception&) {
        // Some sites may have taken the species before a later one raised. The run-time data
        // therefore drop it first, then the list, and only then is it deleted, so nothing keeps a
        // pointer to it.
        if (mSimulationData)
            mSimulationData->removeSpecies(species);
        mSpecies.erase(std::find(mSpecies.begin(), mSpecies.end(), species));
        delete species;
        throw VantorException(kCreateError);
    }
}

bool Model::changeSpeciesIndex(int from, int to)
{
    return NamedList::move(mSpecies, from, to);
}

bool Model::changeSpeciesIndex(kelString name, int to)
{
    const int from = NamedList::indexOf(mSpecies, name);
    return from >= 0 && changeSpeciesIndex(from, to);
}

bool Model::changeSpeciesName(kelString oldName, kelString newName)
{
    SpeciesImp* species = NamedList::find(mSpecies, oldName);
    // Checked before the species is touched, so a refusal changes nothing; giving a species its
    // own present name is refused too.
    if (!species || newName.isEmpty() || NamedList::find(mSpecies, newName))
        return false;
    if (!species->setName(newName))
        return false;
    // The run-time variant numbering is kept by species name.
    if (mSimulationData)
        mSimulationData->renameSpeciesVariant(oldName, newName);
    return true;
}

bool Model::removeSpecies(kelString name)
{
    return asRemoval([&] {
        const int index = NamedList::indexOf(mSpecies, name);
        if (index < 0)
            return false;
        SpeciesImp* species = mSpecies[size_t(index)];
        // The run-time data are asked before the list changes, so a refusal leaves the species
        // fully in place.
        if (mSimulationData && !mSimulationData->removeSpecies(species))
            return false;
        mSpecies.erase(mSpecies.begin() + index);
        // The clean-up works on the living species: references to it and the initializers it
        // registered are withdrawn before the delete, or the registry would keep pointers into
        // freed memory.
        ModelParameterOwners::removeSpecies(this, species);
        species->withdrawInitializersFromModel();
        delete species;
        setModelNeedsReset(true);
        return true;
    });
}

// --- environments ------------------------------------------------------------

Environment* Model::addEnvironment(kelString name, VariableType variableType,
                                   EnvironmentLayerType layerType, float cellSize, int index)
{
    // With taken names excluded here, the null that placeEnvironment gives for a taken name cannot
    // arise below, so its result need not be looked at.
    if (NamedList::find(mEnvironments, name))
        return nullptr;
    std::unique_ptr<Environment> environment;
    if (variableType == VARIABLE_DISCRETE)
        environment = std::make_unique<DiscreteEnvironmentImp>(name, layerType, cellSize);
    else if (variableType == VARIABLE_QUANTITATIVE)
        environment = std::make_unique<QuantEnvironmentImp>(name, layerType, cellSize);
    else
        return nullptr;
    // A refusal raises after every site has let the environment go, so the
    // environment made here is deleted with nothing left referring to it.
    placeEnvironment(environment.get(), cellSize, index);
    // The model's list already holds the plain pointer, so ownership is given up only now that
    // every site has been asked.
    return environment.release();
}

Environment* Model::placeEnvironment(Environment* environment, float cellSize, int index)
{
    if (!environment || NamedList::find(mEnvironments, environment->getName()))
        return nullptr;
    NamedList::insertAt(mEnvironments, environment, index);
    // All or nothing across the sites. If the third of three ordinary sites refuses, i is 2, sites
    // 0 and 1 give the environment back, and it leaves the model's list before the exception, so
    // the caller may delete it.
    for (size_t i = 0; i < mSites.size(); ++i) {
        ModelSiteImp* site = mSites[i];
        // A cooler site holds no environments: its refusal is its nature.
        if (site->addEnvironment(environment, cellSize) || site->isCooler())
            continue;
        for (size_t j = 0; j < i; ++j)
            mSites[j]->withdrawEnvironment(environment);
        mEnvironments.erase(std::find(mEnvironments.begin(), mEnvironments.end(), environment));
        throw VantorException(kCreateError);
    }
    return environment;
}

bool Model::changeEnvironmentIndex(int from, int to)
{
    return NamedList::move(mEnvironments, from, to);
}

bool Model::changeEnvironmentIndex(kelString name, int to)
{
    const int from = NamedList::indexOf(mEnvironments, name);
    return from >= 0 && changeEnvironmentIndex(from, to);
}

bool Model::changeEnvironmentName(kelString oldName, kelString newName)
{
    Environment* environment = NamedList::find(mEnvironments, oldName);
    if (!environment || newName.isEmpty() || NamedList::find(mEnvironments, newName))
        return false;
    auto* named = dynamic_cast<EnvironmentBase*>(environment);
    // The setter is offered by EnvironmentBase, not reached through the interface, so an
    // environment of another class cannot be renamed and gives false.
    return named && named->setName(newName);
}

bool Model::removeEnvironment(kelString)
{
    return false;
}

// --- model rules -------------------------------------------------------------

bool Model::changeModelRuleIndex(int from, int to)
{
    return NamedList::move(mSimModelRules, from, to);
}

void Model::removeModelRule(int index)
{
    removeRuleAt(mSimModelRules, index);
}

void Model::removeModelRule(kelString ruleName)
{
    // The name is turned into an index and the removal shared with the overload above.
    removeRuleAt(mSimModelRules, indexByRuleName(mSimModelRules, ruleName));
}

bool Model::changeInitModelRuleIndex(int from, int to)
{
    return NamedList::move(mInitModelRules, from, to);
}

void Model::removeInitModelRule(int index)
{
    removeRuleAt(mInitModelRules, index);
}

void Model::removeInitModelRule(kelString ruleName)
{
    removeRuleAt(mInitModelRules, indexByRuleName(mInitModelRules, ruleName));
}

// --- traits ------------------------------------------------------------------

void Model::cleanUpAfterRemovingSpeciesTrait(Species* species, Trait* trait)
{
    ModelParameterOwners::removeSpeciesTrait(this, species, trait);
}

void Model::cleanUpAfterRemovingSiteTrait(ModelSite* site, Trait* trait)
{
    ModelParameterOwners::removeSiteTrait(this, site, trait);
}

void Model::removeTraitValues(Trait* trait)
{
    if (!mSimulationData || !trait)
        return;
    // A definition belongs to one owner, but which holders have values for it
    // follows from its owner's kind; asking every holder needs no such rule.
    mSimulationData->removeTraitValue(trait);
    for (SimulationSiteImp* site : mSimulationData->getAllSimulationSites()) {
        site->removeTraitValue(trait);
        for (SpeciesImp* species : mSpecies) {
            // The pointer is null when the site has no list for the species, which is not an error
            // here.
            if (SimulationSite::IndividualList* living = site->getIndividuals(species)) {
                for (IndividualImp* individual : *living)
                    individual->removeTraitValue(trait);
            }
        }
        // The dead are kept in one list per site, apart from the living, so the loop over species
        // above does not reach them; their values are keyed by the same definition.
        for (IndividualImp* individual : site->getDeadIndividuals())
            individual->removeTraitValue(trait);
    }
}

Trait* Model::addTrait(TraitCreationInfo* info)
{
    if (!info || info->kind == VARIABLE_POSITION || info->kind == VARIABLE_INDIVIDUAL)
        return nullptr;
    // The index -1 appends, which the removal below relies on.
    Trait* trait = mTraitOwner.addTrait(info, -1);
    if (!trait)
        return nullptr;
    if (mSimulationData) {
        // The definition just appended is the last one, so the count less one names it: with 4
        // traits after the add, index 3 goes. The owner is back as it was and the trait pointer
        // must not be used again.
        mTraitOwner.removeTrait(mTraitOwner.getNumberOfTraits() - 1);
        return nullptr;
    }
    return trait;
}

// --- simulation data ---------------------------------------------------------

bool Model::replaceSimulationData(const std::function<bool(SimulationData&)>& load)
{
    // The run is kept in memory first: data that turn out damaged halfway
    // through must not cost the user the run they had.
    kelBinaryObject previous("run before loading");
    // Stays false when there was no run or when it could not be written; a failed load then ends
    // with fresh data instead of the earlier run. Messages from this copy go to a list of their
    // own, so the caller sees only those of the load asked for.
    bool kept = false;
    if (mSimulationData) {
        kelStringVector ignored;
        try {
            kept = mSimulationData->storeSimData(&previous, &ignored);
        } catch (const std::exception&) {
            kept = false;
        }
    }
    // The load gets newly made data with the model's sites, so nothing of the earlier run mixes
    // with what is read. From here on the earlier run exists only in the memory copy.
    createSimulationData(true);
    if (load(*mSimulationData))
        return true;
    // What a failed load left behind is not kept; the run before it returns.
    createSimulationData(true);
    kelStringVector ignored;
    // If even the copy cannot be read back, the half-filled data are replaced by fresh ones once
    // more, so the model never ends up holding a partly read run.
    if (kept && !mSimulationData->loadStoredSimulationData(&previous, this, &ignored))
        createSimulationData(true);
    return false;
}

bool Model::loadSimulationData(kelString path, kelStringVector* errors)
{
    if (!replaceSimulationData([&](SimulationData& data) { return data.loadSimulationData(path, this, errors); }))
        return false;
    // Recorded only after success; a failed load leaves the name of the file that was current
    // before.
    mCurrentSimulationDataFile = path;
    return true;
}

kelBinaryObject* Model::findStoredSimulationData(const kelString& name) const
{
    // A linear search is enough to be exact, since storeSimulationData refuses a second snapshot
    // of the same name. The pointer remains owned by the list.
    for (const auto& snapshot : mStoredSimulationData) {
        if (snapshot->getName() == name)
            return snapshot.get();
    }
    return nullptr;
}

bool Model::storeSimulationData(kelString name, kelStringVector* errors)
{
    if (findStoredSimulationData(name)) {
        errors->push_back("Error: Data name already exists for " + name);
        return false;
    }
    if (!mSimulationData) {
        errors->push_back("Error: No simulation data to store for " + name);
        return false;
    }
    auto snapshot = std::make_unique<kelBinaryObject>(name);
    try {
        // The snapshot joins the list only after a complete write, so a partial one is destroyed
        // on return and its name stays free for another try. The errors list must not be null, as
        // messages are added to it directly.
        if (!mSimulationData->storeSimData(snapshot.get(), errors))
            return false;
    } catch (const std::exception&) {
        // Nothing the writer raises may end the program; the data stay as
        // they are and no snapshot is kept.
        errors->push_back("Error storing simulation data " + name);
        return false;
    }
    mStoredSimulationData.push_back(std::move(snapshot));
    return true;
}

bool Model::loadStoredSimulationData(kelString name, kelStringVector* errors)
{
    kelBinaryObject* snapshot = findStoredSimulationData(name);
    if (!snapshot) {
        errors->push_back("Error: No simulation data object found found with name " + name);
        return false;
    }
    if (!replaceSimulationData(
            [&](SimulationData& data) { return data.loadStoredSimulationData(snapshot, this, errors); }))
        return false;
    // The run now comes from memory and not from a file, so no file name may be shown as its
    // source.
    mCurrentSimulationDataFile = "";
    return true;
}

// --- parameter owners --------------------------------------------------------

void Model::registerParameterOwner(ParameterOwnerImp* owner)
{
    if (!owner)
        return;
    // Each owner is listed once. Coming here again still matters: an owner that has gained
    // parameters or children since gets their ids entered and linked.
    if (std::find(mParameterOwners.begin(), mParameterOwners.end(), owner) !=
        mParameterOwners.end()) {
        updateParametersForOwner(owner, true);
        return;
    }
    mParameterOwners.push_back(owner);
    updateParametersForOwner(owner, false);
}

void Model::removeParameterOwner(ParameterOwnerImp* owner)
{
    const auto it = std::find(mParameterOwners.begin(), mParameterOwners.end(), owner);
    // An owner that is not in the list itself, such as a child reached only through its parent,
    // changes nothing here; its ids leave when the parent is removed.
    if (it == mParameterOwners.end())
        return;
    mParameterOwners.erase(it);
    // Registration reached the child owners too (a behaviour tree's rules, a
    // rule's timer), so their ids leave with the owner: it is about to be
    // freed, and an id left behind would lead a later caller to freed memory.
    std::set<kelValue*> leaving;
    collectValuesOf(owner, leaving);
    for (kelValue* parameter : leaving) {
        const kelString id = parameter->getID();
        const auto found = mValuesById.find(id);
        // Only the value the id leads to: another owner's value registered
        // under the same id keeps it.
        if (!id.isEmpty() && found != mValuesById.end() && found->second == parameter)
            eraseValueForId(found);
    }
    idsChanged();
}

void Model::withdrawFromModel(ParameterOwnerImp* owner)
{
    // The owner may outlive its model, so the pointer is checked against the live models before it
    // is used. The owner itself must not be null.
    VisibleModel* model = owner->getModel();
    if (model && modelExists(model))
        model->removeParameterOwner(owner);
}

bool Model::isPendingLinkGroup(const kelString& id) const
{
    // A link group read from the file carries the shared id as its name, so comparing the two
    // tells whether the file will do the linking.
    return std::any_of(mPendingLinks.begin(), mPendingLinks.end(),
                       [&](const TempLinkedParamValue& group) { return group.getName() == id; });
}

void Model::updateParametersForOwner(ParameterOwnerImp* owner, bool refresh)
{
    for (kelValue* parameter : owner->getParameters()) {
        const kelString id = parameter->getID();
        if (id.isEmpty())
            continue;
        const auto found = mValuesById.find(id);
        // The first value registered under an id keeps the table entry. When a second owner brings
        // another value with the same id, that value is linked to the first and the table goes on
        // leading to the first.
        if (found == mValuesById.end()) {
            enterValueForId(id, parameter);
            continue;
        }
        // The file's link group links them once the file has been read.
        if (found->second == parameter || isPendingLinkGroup(id))
            continue;
        kelStringVector ignored;
        TempLinkedParamValue::linkBothWays(found->second, parameter, ignored);
    }
    // Children are not listed as owners themselves; they are reached through this recursion, which
    // removeParameterOwner mirrors when it gathers the ids to take out.
    for (ParameterOwnerImp* child : owner->getChildOwners())
        updateParametersForOwner(child, refresh);
}

} // namespace Vantor
