/*
 * Keeps the running state of a model and moves it to and from a file. Sites live in a map keyed by
 * name, and changes to them are mirrored in the optional tree, which is replaced when a reset, a
 * site removal or a species removal makes its history invalid. Saving writes tagged sections
 * followed by the extra records, and loading reads them back in the same layout. Loading fills
 * sites and variant records that already exist, so these must be set up from the model first. A
 * missing tree is a normal state, and the tree methods check for it.
 */
#include "engine/core/simulationdata.h"

#include "engine/core/fentree.h"
#include "engine/core/modelrule.h"
#include "engine/core/modelsiteimp.h"
#include "engine/core/modeltimer.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/core/visiblemodel.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/site/siterule.h"
#include "toolkit/base/kelexception.h"
#include "toolkit/io/kelbinaryfile.h"
#include "toolkit/io/kelbinaryobject.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/maths/random.h"

#include <algorithm>
#include <iterator>

namespace Vantor {

namespace {

// The reasons a run file is refused, in the words of the one who chose it.
const char* const kCutShort = "The file is cut short: it ends before the run's data does.";

// The names, sorted and joined, that the lab has where the file held another.
template <typename Named>
kelString namesOf(const std::vector<Named*>& items)
{
    kelStringVector names;
    for (Named* item : items)
        names.push_back(item->getName());
    std::sort(names.begin(), names.end());
    return kelString::joinWithCommaSpace(names);
}

// Builds the refusal text from its parts. With holds as its site "North" holds the species "Moth",
// kind as species and labHas as "Ant, Bee", the message ends with (this lab's species: Ant, Bee).
kelString notOfThisLab(const kelString& holds, const kelString& kind, const kelString& labHas)
{
    return "It is not a run of this lab: " + holds + ", which this lab does not have (this lab's " + kind +
           ": " + labHas + ").";
}

// Why the site's part of the file was refused.
kelString siteFault(const kelString& site, const SimulationSiteImp::LoadFault& fault, VisibleModel* model,
                    const kelStreamable& in, const kelString& part)
{
    // Asked first, because a stream that ran out can make the site report some other fault, and
    // the short file is the real reason.
    if (in.ranOut())
        return kCutShort;
    const kelString holds = "its site \"" + site + "\" holds the ";
    switch (fault.kind) {
    case SimulationSiteImp::LoadFault::CutShort:
        return kCutShort;
    case SimulationSiteImp::LoadFault::UnknownSpecies:
        return notOfThisLab(holds + "species \"" + fault.found + "\"", "species", namesOf(model->getAllSpecies()));
    case SimulationSiteImp::LoadFault::UnknownEnvironment:
        return notOfThisLab(holds + "environment \"" + fault.found + "\"", "environments",
                            namesOf(model->getAllEnvironments()));
    case SimulationSiteImp::LoadFault::Unreadable:
        break;
    }
    return "Error loading simulation data " + part + site;
}

// These characters are part of the file format: changing one makes stored files unreadable. Case
// matters, since 's' opens a site's main data and 'S' its extra record.
const char kTreeTag = 'r';
const char kSiteTag = 's';
const char kTraitTag = 't';
const char kModelRuleTag = 'm';
const char kVariantTag = 'v';
// Written twice per file, once after the main body and once after the extras.
const char kEndTagSimulationdata = 'E';
// Records after the end tag.
const char kSiteExtrasTag = 'S';
const char kTimersTag = 'T';

const char* const kResetError = "Error resetting model";

void writeUnsigned(kelStreamable* out, uint32_t value)
{
    out->writeUnsignedInts(&value, 1);
}

} // namespace

SimulationData::SimulationData(VisibleModel* model, bool constructTree)
    : TraitValueOwnerImp(model), mModel(model)
{
    // A null mTree is how the rest of the class knows that no tree is being constructed.
    if (constructTree)
        mTree = std::make_unique<FenTree>();
}

SimulationData::~SimulationData()
{
    // The map holds plain pointers, so the sites have to be deleted explicitly.
    eraseAllSites();
    clearMovingIndividuals();
}

bool SimulationData::hasModelTraits()
{
    return mModel && !mModel->getAllTraits().empty();
}

std::vector<SimulationSiteImp*> SimulationData::getAllSimulationSites()
{
    std::vector<SimulationSiteImp*> sites;
    for (auto& entry : mSites)
        sites.push_back(entry.second);
    return sites;
}

SimulationSiteImp* SimulationData::getSimulationSite(kelString name)
{
    // Uses find rather than the index operator, which would insert a null site for an unknown name
    // and break the loops that call through each entry.
    auto it = mSites.find(name);
    return it == mSites.end() ? nullptr : it->second;
}

kelNode* SimulationData::getTreeRoot()
{
    return mTree ? mTree->getRootNode() : nullptr;
}

SimulationSiteImp* SimulationData::addSite(ModelSiteImp* modelSite,
                                           const std::vector<SpeciesImp*>& species,
                                           const std::vector<Environment*>& environments,
                                           EdgeType edgeType)
{
    const kelString name = modelSite->getName();
    if (mSites.count(name))
        return nullptr;
    try {
        SimulationSiteImp* site = modelSite->createSimulationSite(species, environments, edgeType);
        // A site added in the middle of a run starts at the current time step, not at zero.
        site->setTimestep(mGlobalTimestep);
        mSites[name] = site;
        return site;
    } catch (const std::exception&) {
        // The failed site is reached through the model site, since the local pointer may never
        // have been set. It is deleted before the model site forgets it, because afterwards the
        // pointer would be lost.
        delete modelSite->getSimulationSiteImp();
        modelSite->forgetSimulationSite();
        throw VantorException("Error creating model element");
    }
}

bool SimulationData::removeSite(kelString name, bool force)
{
    auto it = mSites.find(name);
    if (it == mSites.end())
        return false;
    try {
        SimulationSiteImp* site = it->second;
        // Without force, a site that still has individuals is left untouched and the call returns
        // false.
        if (!force && !site->isEmpty())
            return false;
        site->killAllIndividuals();
        mSites.erase(it);
        // The model site is told to forget the site before the site is deleted, so that it keeps
        // no pointer to freed memory. The model site itself has to be fetched from the site while
        // that still exists.
        if (auto* modelSite = dynamic_cast<ModelSiteImp*>(site->getModelSite()))
            modelSite->forgetSimulationSite();
        delete site;
        resetTree();
    } catch (const std::exception&) {
        throw VantorException("Error removing model element");
    }
    return true;
}

bool SimulationData::changeSiteName(kelString oldName, kelString newName)
{
    auto it = mSites.find(oldName);
    // Renaming a site to its own name also returns false, because that name is already a key in
    // the map.
    if (it == mSites.end() || newName.isEmpty() || mSites.count(newName))
        return false;
    SimulationSiteImp* site = it->second;
    site->setName(newName);
    // A map key cannot be changed in place, so the entry is taken out and put back under the new
    // name. The site object stays the same, and pointers to it remain valid.
    mSites.erase(it);
    mSites[newName] = site;
    return true;
}

void SimulationData::eraseAllSites()
{
    for (auto& entry : mSites)
        delete entry.second;
    mSites.clear();
}

// Sets the sites and the global step together. incrementGlobalTimestep, by contrast, changes just
// the global number and leaves the sites' own steps to others.
void SimulationData::setGlobalTimestep(uint32_t timestep)
{
    for (auto& entry : mSites)
        entry.second->setTimestep(timestep);
    mGlobalTimestep = timestep;
}

void SimulationData::setEdgeType(EdgeType edgeType)
{
    for (auto& entry : mSites)
        entry.second->setEdgeType(edgeType);
}

// Empty means unstarted as well as unpopulated: a model at step 5 whose individuals have all died
// is not empty.
bool SimulationData::isEmpty()
{
    if (mGlobalTimestep != 0)
        return false;
    for (auto& entry : mSites) {
        if (!entry.second->isEmpty())
            return false;
    }
    return true;
}

bool SimulationData::resetSite(kelString name)
{
    SimulationSiteImp* site = getSimulationSite(name);
    if (!site)
        return false;
    try {
        site->reset();
        // The tree covers all sites, so resetting a single site discards the whole history, and
        // the model-level trait values go back to their initial values too.
        resetTree();
        resetTraits();
    } catch (const std::exception&) {
        throw VantorException(kResetError);
    }
    return true;
}

void SimulationData::resetAllSites()
{
    try {
        for (auto& entry : mSites)
            entry.second->reset();
        // Comes after the sites' own resets, so that sites and global step all end at zero.
        setGlobalTimestep(0);
        resetTree();
        resetTraits();
    } catch (const VantorException&) {
        // A VantorException goes on with its own message, while other standard exceptions are
        // turned into the general reset error.
        throw;
    } catch (const std::exception&) {
        throw VantorException(kResetError);
    }
}

void SimulationData::resetTraits()
{
    if (hasModelTraits())
        initializeTraitValues(nullptr, nullptr);
}

// Swaps in a new tree and destroys the old one, so a pointer taken earlier from getTree() must not
// be used after this. Data without a tree stays without one.
void SimulationData::resetTree()
{
    if (mTree)
        mTree = std::make_unique<FenTree>();
}

bool SimulationData::removeSpecies(Species* species)
{
    // The variant record is keyed by name, so it is erased while the species can still be asked
    // for its name.
    mVariants.erase(species->getName());
    for (auto& entry : mSites)
        entry.second->removeSpecies(species);
    resetTree();
    return true;
}

// Moves the individuals to random positions in the target site. The conditions are checked before
// the first one moves, so a refused transplant changes neither site.
bool SimulationData::transplantIndividuals(VisibleModel* model, SimulationSiteImp* from,
                                           SimulationSiteImp* to,
                                           std::vector<IndividualImp*> individuals)
{
    if (!model->getModelSite(to->getName()))
        return false;
    // Checked once, ahead of the loop: after the first arrival the target is no longer empty, and
    // a check inside would stop the rest of the group.
    if (model->getTransplantToEmptySitesOnly() && !to->isEmpty())
        return false;
    for (IndividualImp* individual : individuals) {
        from->removeIndividualFromSite(individual);
        std::vector<kelPosition> positions;
        to->getRandomPositions(positions, 1);
        to->addIndividual(individual, positions.front());
    }
    // Has to follow the moves, because the kind of tree event depends on whether the source site
    // is empty afterwards.
    addTransplantToTree(model, from, to);
    return true;
}

bool SimulationData::transplantIndividuals(VisibleModel* model, SimulationSiteImp* from,
                                           SimulationSiteImp* to,
                                           std::vector<IndividualImp*> individuals,
                                           kelPosition position, kelPosition)
{
    ModelSite* target = model->getModelSite(to->getName());
    if (!target)
        return false;
    if (model->getTransplantToEmptySitesOnly() && !to->isEmpty())
        return false;
    const kelRect bounds = target->getLandscapeBounds();
    // The edges count as inside: with bounds from 0 to 10, a coordinate of 10 is accepted and 10.5
    // is refused.
    if (position.x < bounds.min.x || position.x > bounds.max.x || position.y < bounds.min.y ||
        position.y > bounds.max.y)
        return false;
    for (IndividualImp* individual : individuals) {
        from->removeIndividualFromSite(individual);
        // The given position is used for a single individual. A group is spread over random
        // positions instead, so that its members are not stacked on one point, though the position
        // must still lie within the bounds.
        if (individuals.size() == 1) {
            to->addIndividual(individual, position);
            continue;
        }
        std::vector<kelPosition> positions;
        to->getRandomPositions(positions, 1);
        to->addIndividual(individual, positions.front());
    }
    addTransplantToTree(model, from, to);
    return true;
}

bool SimulationData::addTransplantToTree(VisibleModel* model, SimulationSiteImp* from,
                                         SimulationSiteImp* to)
{
    if (!model->getConstructingTree() || !mTree)
        return true;
    // If individuals remain in the source, its line splits in two: a transplant from A to B
    // records a junction of A into A and B. If A is now empty, the line itself moves and a
    // migration from A to B is recorded.
    if (!from->isEmpty())
        return mTree->addJunction(from->getName(), from->getName(), to->getName(),
                                  mGlobalTimestep);
    return mTree->addMigration(from->getName(), to->getName(), mGlobalTimestep);
}

void SimulationData::moveIndividualBetweenSites(IndividualImp* individual, SimulationSite* from,
                                                SimulationSite* to)
{
    // The set answers quickly whether an individual already has a request, while the vector keeps
    // the requests in the order they were made.
    if (mMovingSet.insert(individual).second)
        mMovingIndividuals.push_back({individual, from, to});
}

std::vector<SimulationData::MoveIndivData> SimulationData::getMovingIndividuals() const
{
    return mMovingIndividuals;
}

void SimulationData::clearMovingIndividuals()
{
    // Both containers are cleared together. An entry left in the set would make later requests for
    // that individual disappear without a move.
    mMovingIndividuals.clear();
    mMovingSet.clear();
}

void SimulationData::setTreeRoot()
{
    // An existing root is kept, so repeated calls do not restart the history.
    if (!mTree || mTree->getRootNode())
        return;
    for (auto& entry : mSites) {
        if (!entry.second->isEmpty())
            mTree->setRootNode(entry.first, mGlobalTimestep);
    }
}

void SimulationData::updateTreeLeaves()
{
    if (!mTree)
        return;
    // Leaves whose sites have died out are stopped first, at the current step, before the leaves
    // are updated to that step. A leaf name without a matching site is passed over.
    for (const kelString& name : mTree->getLeafNames()) {
        SimulationSiteImp* site = getSimulationSite(name);
        if (site && site->isEmpty())
            mTree->stopLeaf(name, mGlobalTimestep);
    }
    mTree->updateLeaves(mGlobalTimestep);
}

bool SimulationData::addMarkerToTree(kelString siteName, kelString label)
{
    if (!mTree)
        return false;
    return mTree->addMarker(siteName, mGlobalTimestep, label);
}

bool SimulationData::addSpeciesVariant(kelString speciesName, bool randomize, int count)
{
    // An existing record is not overwritten, so the numbering already under way for that species
    // continues.
    if (count < 0 || mVariants.count(speciesName))
        return false;
    VariantRecord record;
    record.count = count;
    record.randomize = randomize;
    if (randomize) {
        // The first random round holds 1 to count, since 0 is the starting value of current. With
        // a count of 3 it offers 1, 2 and 3.
        for (int i = 1; i <= count; ++i)
            record.available.push_back(i);
    }
    mVariants[speciesName] = record;
    return true;
}

const SimulationData::VariantRecord*
SimulationData::getVariantRecord(const kelString& speciesName) const
{
    auto it = mVariants.find(speciesName);
    // The pointer leads into the map and stays valid until that species' record is erased or
    // renamed.
    return it == mVariants.end() ? nullptr : &it->second;
}

void SimulationData::renameSpeciesVariant(const kelString& oldName, const kelString& newName)
{
    auto it = mVariants.find(oldName);
    // A name that already has a record is refused, which also makes renaming a species to its own
    // name harmless.
    if (it == mVariants.end() || mVariants.count(newName))
        return;
    VariantRecord record = std::move(it->second);
    mVariants.erase(it);
    mVariants[newName] = std::move(record);
}

// Gives the individual the next variant number of its species. In sequence with a count of 2, the
// numbers run 1, 2, 0, 1, 2, 0. At random, each number is drawn once per round before the list is
// filled again. A species without a record counts as success.
bool SimulationData::updateSpeciesVariant(IndividualImp* individual)
{
    SpeciesImp* species = individual->getSpecies();
    auto it = mVariants.find(species->getName());
    if (it == mVariants.end())
        return true;
    VariantRecord& record = it->second;
    if (record.randomize) {
        if (record.available.empty()) {
            // Later rounds include 0, so a count of 2 refills the list with 0, 1 and 2.
            for (int i = 0; i <= record.count; ++i)
                record.available.push_back(i);
        }
        const size_t size = record.available.size();
        // Scales the random number to an index: with three entries, 0.5 gives 1.5 and so index 1,
        // the second entry. The check that follows keeps a product that reaches the size from
        // pointing past the end.
        size_t k = size_t(kelTools::randomFloat() * float(size));
        if (k >= size)
            k = 0;
        auto pick = std::next(record.available.begin(), long(k));
        record.current = *pick;
        record.available.erase(pick);
    } else {
        record.current += 1;
        if (record.current > record.count)
            record.current = 0;
    }
    // The numbering has advanced by now even if the species has no variant trait to show it.
    if (Trait* trait = species->getVariantTrait())
        individual->setQuantTraitValue(trait, float(record.current));
    return true;
}

bool SimulationData::saveSimulationData(kelString path, kelString* reason)
{
    // The whole file is made in memory and written in one checked step, so
    // that a data set that cannot be stored, or a write that fails half-way,
    // leaves a file already there as it was.
    kelStringVector errors;
    kelBinaryObject stream(path);
    QByteArray bytes;
    // Both the storing and the stream's own result must succeed before the target file is touched.
    if (!storeSimData(&stream, &errors) || !stream.written(bytes)) {
        if (reason)
            *reason = errors.empty() ? kelString("the simulation data could not be put together")
                                     : kelString::joinWithCommaSpace(errors);
        return false;
    }
    return kelTextFile::saveFile(path, bytes, reason);
}

// The order of this list is part of the file format, because storing and loading pair timers by
// position. Changing it would make stored timers fail to match.
std::vector<ModelTimer*> SimulationData::timersOf(VisibleModel* model)
{
    // Every timer the model's own rules hold, in model order: the simulation
    // model rules', then each model site's site rules'.
    std::vector<ModelTimer*> timers;
    if (!model)
        return timers;
    for (ParameterOwnerImp* owner : model->getAllSimulationModelRules()) {
        auto* rule = dynamic_cast<ModelRule*>(owner);
        if (rule && rule->getTimer())
            timers.push_back(rule->getTimer());
    }
    for (ModelSite* site : model->getAllModelSites()) {
        for (SiteRule* rule : site->getAllSiteRules()) {
            if (rule->getTimer())
                timers.push_back(rule->getTimer());
        }
    }
    return timers;
}

bool SimulationData::canStore(kelStringVector* errors) const
{
    kelString why;
    if (mTree && !mTree->canStore(&why)) {
        if (errors)
            errors->push_back("Error storing simulation data: " + why);
        return false;
    }
    return true;
}

bool SimulationData::storeSimData(kelStreamable* out, kelStringVector* errors)
{
    // Asked before the first write, so a refusal leaves the stream without a partial record.
    if (!canStore(errors))
        return false;
    writeUnsigned(out, mGlobalTimestep);
    if (mTree) {
        out->writeChar(kTreeTag);
        mTree->saveTree(out);
    }
    for (auto& entry : mSites) {
        out->writeChar(kSiteTag);
        out->writeString(entry.first);
        entry.second->storeSiteData(out);
    }
    if (hasModelTraits())
        storeTraitValues(out);
    const std::vector<ParameterOwnerImp*> rules =
        mModel ? mModel->getAllSimulationModelRules() : std::vector<ParameterOwnerImp*>();
    // One tag covers the states of all the rules, which follow in model order without names or a
    // count. Loading must therefore walk the same rules in the same order.
    if (!rules.empty()) {
        out->writeChar(kModelRuleTag);
        for (ParameterOwnerImp* owner : rules) {
            if (auto* rule = dynamic_cast<ModelRule*>(owner))
                rule->storeState(out);
        }
    }
    for (auto& entry : mVariants) {
        const VariantRecord& record = entry.second;
        out->writeChar(kVariantTag);
        out->writeString(entry.first);
        // The fields have to match the reads in loadMainBody in order and width. A random record
        // with current 2, count 3 and numbers 1 and 3 left is written as 2, 3, 1, then the list
        // size 2, then 1 and 3.
        writeUnsigned(out, uint32_t(record.current));
        writeUnsigned(out, uint32_t(record.count));
        const int16_t randomize = record.randomize ? 1 : 0;
        out->writeShorts(&randomize, 1);
        writeUnsigned(out, uint32_t(record.available.size()));
        for (int number : record.available)
            writeUnsigned(out, uint32_t(number));
    }
    out->writeChar(kEndTagSimulationdata);
    storeExtras(out);
    return true;
}

void SimulationData::storeExtras(kelStreamable* out)
{
    for (auto& entry : mSites) {
        out->writeChar(kSiteExtrasTag);
        out->writeString(entry.first);
        entry.second->storeSiteExtras(out);
    }
    const std::vector<ModelTimer*> timers = timersOf(mModel);
    out->writeChar(kTimersTag);
    // The count and the rule names let the reader tell whether the stored timers belong to the
    // model it has.
    writeUnsigned(out, uint32_t(timers.size()));
    for (ModelTimer* timer : timers) {
        out->writeString(timer->getRuleName());
        timer->storeState(out);
    }
    out->writeChar(kEndTagSimulationdata);
}

// Unlike in storeSimData, errors must not be null here, because the reasons are appended without a
// check.
bool SimulationData::loadSimulationData(kelString path, VisibleModel* model,
                                        kelStringVector* errors)
{
    kelBinaryFile file;
    if (!file.load(path)) {
        errors->push_back("Simulation data not found or opened");
        return false;
    }
    const bool ok = loadSimData(&file, model, errors);
    // Runs after a failed load too, so the sites complete their loading step whichever way it
    // ended.
    finishLoading();
    return ok;
}

bool SimulationData::loadStoredSimulationData(kelBinaryObject* stream, VisibleModel* model,
                                              kelStringVector* errors)
{
    bool ok = false;
    try {
        ok = stream->load(kelString()) && loadSimData(stream, model, errors);
        finishLoading();
    } catch (...) {
        // Exceptions end here as a plain false, possibly without a reason in errors. The buffer is
        // cleared on both paths.
        ok = false;
    }
    stream->clearBuffer();
    return ok;
}

void SimulationData::finishLoading()
{
    for (auto& entry : mSites)
        entry.second->finishLoading();
}

bool SimulationData::loadSimData(kelStreamable* in, VisibleModel* model, kelStringVector* errors)
{
    try {
        if (!loadMainBody(in, model, errors))
            return false;
        // Older files end at the end tag.
        if (in->getReadPosition() >= in->getBufferSize())
            return true;
        return loadExtras(in, model, errors);
    } catch (const kelException&) {
        // An exception from the stream is reported as a short file, which is how reading past the
        // end shows up here.
        errors->push_back(kCutShort);
        return false;
    }
}

bool SimulationData::loadMainBody(kelStreamable* in, VisibleModel* model, kelStringVector* errors)
{
    mGlobalTimestep = uint32_t(in->readInt());
    // The loop has no count to go by: it ends at the end tag, at a refused section or by an
    // exception from the stream.
    for (;;) {
        const char tag = in->readChar();
        switch (tag) {
        case kModelRuleTag:
            for (ParameterOwnerImp* owner : model->getAllSimulationModelRules()) {
                auto* rule = dynamic_cast<ModelRule*>(owner);
                if (rule && !rule->loadState(in)) {
                    errors->push_back("Error loading simulation data model rule data");
                    return false;
                }
            }
            break;
        case kTreeTag: {
            // Data without a tree read the stored tree and drop it, so that
            // its bytes are not taken for sections.
            const bool ok = mTree ? mTree->loadTree(in) : FenTree::skipTree(in);
            if (!ok) {
                errors->push_back("Error loading simulation data tree");
                return false;
            }
            break;
        }
        case kSiteTag: {
            const kelString name = in->readString();
            // Two different failures: a name unknown to the model means the file belongs to
            // another lab, while a known model site without a simulation site means the run-time
            // data was not set up for it.
            if (!model->getModelSite(name)) {
                errors->push_back(notOfThisLab("it holds the site \"" + name + "\"", "sites",
                                               namesOf(model->getAllModelSites())));
                return false;
            }
            SimulationSiteImp* site = getSimulationSite(name);
            if (!site) {
                errors->push_back("Error reading simulation data simulation site " + name);
                return false;
            }
            SimulationSiteImp::LoadFault fault;
            if (!site->loadSiteData(in, model, &fault)) {
                errors->push_back(siteFault(name, fault, model, *in, "simulation site "));
                return false;
            }
            break;
        }
        case kTraitTag:
            if (!loadTraitValues(in)) {
                errors->push_back("Error loading simulation data trait value");
                return false;
            }
            break;
        case kVariantTag: {
            const kelString name = in->readString();
            auto it = mVariants.find(name);
            // Records are filled in, not created: the species must have been given one by
            // addSpeciesVariant before loading.
            if (it == mVariants.end()) {
                errors->push_back("Error loading simulation data variant info");
                return false;
            }
            VariantRecord& record = it->second;
            // The stored list replaces the one made at set-up. Without the clear, numbers would
            // appear twice in the round.
            record.available.clear();
            record.current = in->readInt();
            record.count = in->readInt();
            record.randomize = in->readShort() != 0;
            const uint32_t k = uint32_t(in->readInt());
            for (uint32_t i = 0; i < k; ++i)
                record.available.push_back(in->readInt());
            break;
        }
        case kEndTagSimulationdata:
            return true;
        default:
            // An unknown tag is skipped as a single byte, and reading goes on with the next one.
            break;
        }
    }
}

bool SimulationData::loadExtras(kelStreamable* in, VisibleModel* model, kelStringVector* errors)
{
    for (;;) {
        const char tag = in->readChar();
        if (tag == kEndTagSimulationdata)
            return true;
        if (tag == kSiteExtrasTag) {
            const kelString name = in->readString();
            SimulationSiteImp* site = getSimulationSite(name);
            SimulationSiteImp::LoadFault fault;
            if (!site || !site->loadSiteExtras(in, model, &fault)) {
                errors->push_back(siteFault(name, fault, model, *in, "environment layers of site "));
                return false;
            }
        } else if (tag == kTimersTag) {
            const std::vector<ModelTimer*> timers = timersOf(model);
            const uint32_t count = uint32_t(in->readInt());
            // A model whose timers differ from the stored ones keeps its own
            // schedules; the timer record is the last one.
            if (count != timers.size())
                return true;
            for (ModelTimer* timer : timers) {
                // Each name is read before its state, so a different rule is noticed before its
                // bytes are taken for this timer's state.
                if (in->readString() != timer->getRuleName() || !timer->loadState(in))
                    return true;
            }
        } else {
            // Stricter than the main body: an unknown tag here fails the load, since the length of
            // such a record is not known.
            errors->push_back("Error loading simulation data: unknown record after the end tag");
            return false;
        }
    }
}

} // namespace Vantor
