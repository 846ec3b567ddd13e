// Model: the events, model rules and succession of the model file, the
// model-rule additions by name, the model-level setters of individual trait
// values, and link groups that other components bring after the file.
//
// Every reader goes on after a bad element; its messages go to the caller's
// list. The rule families themselves are made through the protected virtual
// loaders at the end of this file, which hand over to each family's own
// loader.

#include "engine/core/model.h"

#include "engine/core/modeleventkinds.h"
#include "engine/core/modeleventmf.h"
#include "engine/core/modelrule.h"
#include "engine/core/modelsiteimp.h"
#include "engine/core/namedlist.h"
#include "engine/core/simulationdata.h"
#include "engine/core/simulationsite.h"
#include "engine/core/succession.h"
#include "engine/environment/environmentrule.h"
#include "engine/environment/immigrationrule.h"
#include "engine/functions/behaviorrulemf.h"
#include "engine/functions/environmentrulemf.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "engine/population/traitownerimp.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/population/populationrule.h"
#include "engine/rules/site/siterule.h"
#include "toolkit/xml/kelxmlelement.h"

#include <cmath>

namespace Vantor {

namespace {

// The message texts of one event family, together with the child tag that names the event's owner
// in that family's elements.
struct EventMessages
{
    const char* ownerTag;
    const char* noOwner;
    const char* noName;
    const char* noRule;        // followed by the event or rule name when flagged
    const char* badParameters; // null: the rule reads its own parameters
};

// The row number is the numeric value of the event family, so the rows must stay in the order of
// that enumeration. The table is static, which keeps the returned reference valid after the call.
const EventMessages& messagesFor(int family)
{
    static const EventMessages table[] = {
        {"SpeciesName", "No species given (or incorrect) for event behavior",
         "No event name given for event behavior", "Event not constructed: ", nullptr},
        {"SpeciesName", "No species given (or incorrect) for event behavior",
         "No event name given for event behavior", "Event behavior rule load error",
         "Parameter load error for event behavior rule: "},
        {"SpeciesName", "No species given (or incorrect) for event immigration",
         "No event name given for event immigration", "Event imm rule name not recognized",
         "Parameter load error for event imm rule"},
        {"SiteName", "No site given (or incorrect) for event site rule",
         "No event name given for event site rule", "Event site rule name not recognized",
         nullptr},
        {"EnvironmentName", "No environment given (or incorrect) for environment event",
         "No event name given for environment event", "Event env rule name not recognized: ",
         "Parameter load error for event env rule: "},
    };
    constexpr int count = int(sizeof(table) / sizeof(table[0]));
    // A number outside the table falls back to the first row, so the index stays within bounds.
    return table[family >= 0 && family < count ? family : 0];
}

kelXMLElementVector parameterElements(kelXMLElement* element)
{
    kelXMLElementVector parameters;
    element->getChildren(parameters, {kelString("Parameter")});
    return parameters;
}

} // namespace

bool Model::loadEventPopRules(const std::vector<kelXMLElement*>& elements, LoadContext& context)
{
    return loadOldStyleEvents(elements, context, EventFamily::Population);
}

bool Model::loadEventBehRules(const std::vector<kelXMLElement*>& elements, LoadContext& context)
{
    return loadOldStyleEvents(elements, context, EventFamily::Behavior);
}

bool Model::loadEventImmRules(const std::vector<kelXMLElement*>& elements, LoadContext& context)
{
    return loadOldStyleEvents(elements, context, EventFamily::Immigration);
}

bool Model::loadEventSiteRules(const std::vector<kelXMLElement*>& elements,
                               LoadContext& context)
{
    return loadOldStyleEvents(elements, context, EventFamily::Site);
}

bool Model::loadEventEnvRules(const std::vector<kelXMLElement*>& elements, LoadContext& context)
{
    return loadOldStyleEvents(elements, context, EventFamily::Environment);
}

// Takes each element through the same stages: find the owner, read the event name, make the rule,
// wrap it in an event, add the event, and read the parameters. A failure at any stage adds a
// message and makes the result false, but the remaining elements are still loaded.
bool Model::loadOldStyleEvents(const std::vector<kelXMLElement*>& elements,
                               LoadContext& context, EventFamily family)
{
    const EventMessages& text = messagesFor(int(family));
    bool result = true;
    for (kelXMLElement* element : elements) {
        // Just the environment family needs the rule name here, since its rule is made by name.
        // The loaders of the other families get the whole element.
        const kelString ruleName = family == EventFamily::Environment
                                       ? element->getChildText("RuleName")
                                       : kelString();
        const kelString ownerName = element->getChildText(text.ownerTag);
        Species* species = nullptr;
        ModelSiteImp* site = nullptr;
        Environment* environment = nullptr;
        bool ownerFound = false;
        // One of the three owner pointers is set, depending on the family, and ownerFound lets the
        // check below treat them alike.
        switch (family) {
        case EventFamily::Site:
            // The cast gives null for an unknown name as well as for a site of another class, so
            // both count as no owner.
            site = dynamic_cast<ModelSiteImp*>(getModelSite(ownerName));
            ownerFound = site != nullptr;
            break;
        case EventFamily::Environment:
            environment = getEnvironment(ownerName);
            ownerFound = environment != nullptr;
            break;
        default:
            species = getSpecies(ownerName);
            ownerFound = species != nullptr;
            break;
        }
        if (!ownerFound) {
            context.report(text.noOwner);
            result = false;
            continue;
        }
        const kelString eventName = element->getChildText("EventName");
        if (eventName.isEmpty()) {
            context.report(text.noName);
            result = false;
            continue;
        }
        // The event name stands in when no nickname is given.
        const kelString nickname = element->getChildText("Nickname", eventName);

        ModelEvent* event = nullptr;
        // Points to the object that still has to read the "Parameter" elements: the event itself
        // for behavior, the rule for immigration and environment. It stays null for population and
        // site events, whose loaders have been given the whole element.
        RuleBaseOld* parameterReader = nullptr;
        switch (family) {
        case EventFamily::Population:
            if (PopulationRule* rule = loadPopulationRule(element, species, context))
                event = new ModelPopulationEvent(eventName, nickname, rule, this);
            break;
        case EventFamily::Behavior:
            if (BehaviorRule* rule = loadBehaviorRule(element, species, context))
                parameterReader = event = new ModelBehaviorEvent(eventName, nickname, rule, this);
            break;
        case EventFamily::Immigration: {
            kelXMLElement* mixMatch = element->getChild("MixMatch");
            // A missing "MixMatch" element counts as false and selects the ordinary immigration
            // reader.
            if (ImmigrationRule* rule = loadImmigrationRule(
                    element, species, mixMatch && mixMatch->getBoolValue(), context)) {
                event = new ModelImmigrationEvent(eventName, nickname, rule, this);
                parameterReader = rule;
            }
            break;
        }
        case EventFamily::Site:
            if (SiteRule* rule = loadSiteRule(element, site, context))
                event = new ModelSiteEvent(eventName, nickname, rule, this);
            break;
        case EventFamily::Environment:
            if (EnvironmentRule* rule = makeEnvironmentRule(environment, ruleName, nickname)) {
                // Sets the owner only where the maker has left it unset, so an owner already
                // chosen is kept.
                if (!rule->getOwner())
                    rule->setOwner(environment);
                event = new ModelEnvironmentEvent(eventName, nickname, rule, this);
                parameterReader = rule;
            }
            break;
        }
        // A null event here means that the rule could not be made. The population text is
        // completed with the event name and the environment text with the rule name, while the
        // other texts are used as they stand.
        if (!event) {
            kelString message = text.noRule;
            if (family == EventFamily::Population)
                message += eventName;
            else if (family == EventFamily::Environment)
                message += ruleName;
            context.report(message);
            result = false;
            continue;
        }
        // Adding comes before reading the parameters, so a parameter error is reported without
        // taking the event out again.
        addEvent(event);
        if (parameterReader && !parameterReader->loadParameters(parameterElements(element), context)) {
            // The text is null just for the population and site families. Neither sets
            // parameterReader, so a null text does not get this far.
            kelString message = text.badParameters;
            // The immigration text is complete in itself, whereas the behavior and environment
            // texts end in a colon and need the name.
            if (family != EventFamily::Immigration)
                message += eventName;
            context.report(message);
            result = false;
        }
        // Again now that the parameters (and their ids) are read.
        registerParameterOwner(event);
    }
    return result;
}

bool Model::loadEventBehMFs(const std::vector<kelXMLElement*>& elements, LoadContext& context)
{
    return loadFunctionEvents(elements, context, true);
}

bool Model::loadEventEnvMFs(const std::vector<kelXMLElement*>& elements, LoadContext& context)
{
    return loadFunctionEvents(elements, context, false);
}

// Loads events whose rule is a function object. The flag chooses between behavior and environment,
// both for the loader and for the wording of the messages, and a bad element is reported and
// skipped.
bool Model::loadFunctionEvents(const std::vector<kelXMLElement*>& elements,
                               LoadContext& context, bool behavior)
{
    bool result = true;
    for (kelXMLElement* element : elements) {
        const kelString eventName = element->getChildText("EventName");
        // Names are the keys of mEventsMF, so a missing or repeated name is refused here, before
        // any rule is built for it.
        if (eventName.isEmpty() || getEventMF(eventName)) {
            context.report(behavior
                               ? "No event name (or duplicate name) given for behavior event."
                               : "No event name (or duplicate name) given for environment event.");
            result = false;
            continue;
        }
        ModelFunction* function = nullptr;
        if (behavior) {
            BehaviorRuleMF* rule = loadBehaviorRuleMF(element, context);
            // The focal values are connected while the pointer still has its own rule type,
            // because below it is kept only as a ModelFunction.
            if (rule)
                rule->connectFocalValues();
            function = rule;
        } else {
            EnvironmentRuleMF* rule = loadEnvironmentRuleMF(element, context);
            if (rule)
                rule->connectFocalValues();
            function = rule;
        }
        if (!function) {
            context.report(behavior ? "Rule name for behavior event not known."
                                       : "Rule name for environment event not known.");
            result = false;
            continue;
        }
        // The model takes over the new event. The name was checked above, so the refusal inside
        // addEventMF for empty or repeated names is not expected here.
        addEventMF(new ModelEventMF(eventName, function));
    }
    return result;
}

ModelEventMF* Model::getEventMF(kelString name) const
{
    auto found = mEventsMF.find(name);
    return found == mEventsMF.end() ? nullptr : found->second;
}

// Takes ownership in every case. A null event, an empty name or a name already present gives
// false, and the refused event is deleted, so a caller must not use its pointer afterwards.
bool Model::addEventMF(ModelEventMF* event)
{
    if (!event || event->getName().isEmpty() || mEventsMF.count(event->getName())) {
        delete event;
        return false;
    }
    mEventsMF[event->getName()] = event;
    return true;
}

// The returned vector is a separate list of borrowed pointers. Changing it leaves the model's own
// events as they are.
std::vector<ModelEvent*> Model::getAllEvents() const
{
    std::vector<ModelEvent*> events;
    for (const auto& entry : mEvents)
        events.push_back(entry.second);
    return events;
}

std::vector<ModelEventMF*> Model::getAllEventsMF() const
{
    std::vector<ModelEventMF*> events;
    for (const auto& entry : mEventsMF)
        events.push_back(entry.second);
    return events;
}

// Returns true in every case, unlike loadInitModelRules, where a rule that cannot be made turns
// the result false.
bool Model::loadModelRules(const std::vector<kelXMLElement*>& elements, LoadContext& context)
{
    for (kelXMLElement* element : elements) {
        // A rule that cannot be made has been reported by the rule factory
        // and does not make the load fail.
        if (ModelRule* rule = loadModelRule(element, context))
            addSimulationModelRule(rule);
    }
    return true;
}

// Creates each rule by name through addInitModelRule and only then reads its parameters. A
// parameter error is reported and makes the result false, but the rule stays in the list.
bool Model::loadInitModelRules(const std::vector<kelXMLElement*>& elements,
                               LoadContext& context)
{
    bool result = true;
    for (kelXMLElement* element : elements) {
        const kelString ruleName = element->getChildText("RuleName");
        const kelString nickname = element->getChildText("Nickname", ruleName);
        ParameterOwnerImp* rule = addInitModelRule(ruleName, -1, nickname);
        if (!rule) {
            context.report("Initialization model rule name not recognized: " + ruleName);
            result = false;
            continue;
        }
        if (!rule->loadParameters(parameterElements(element), context)) {
            context.report("Parameter load error for init. model rule " + ruleName);
            result = false;
        }
        // insertModelRule registered the rule before its parameters had been read, so it is
        // registered again now that their ids are known.
        registerParameterOwner(rule);
    }
    return result;
}

ParameterOwnerImp* Model::addModelRule(kelString ruleName, int index, kelString nickname)
{
    return insertModelRule(mSimModelRules, std::move(ruleName), index, std::move(nickname));
}

ParameterOwnerImp* Model::addInitModelRule(kelString ruleName, int index, kelString nickname)
{
    return insertModelRule(mInitModelRules, std::move(ruleName), index, std::move(nickname));
}

// Shared by both rule lists, with the caller choosing the list. On success the rule is in the list
// and registered, and the returned pointer is for setting parameters, not for deleting.
ParameterOwnerImp* Model::insertModelRule(std::vector<ModelRule*>& rules, kelString ruleName,
                                          int index, kelString nickname)
{
    // The factory's message is collected and dropped here. Callers see just the null result and
    // word their own report, as loadInitModelRules does.
    kelStringVector dropped;
    ModelRule* rule = makeModelRule(ruleName, nickname, &dropped);
    if (!rule)
        return nullptr;
    NamedList::insertAt(rules, rule, index);
    registerParameterOwner(rule);
    return rule;
}

// Collects every part of the succession into local containers first and creates the object in one
// step at the end. The result depends on that last step alone: unknown species are left out on the
// way and do not make the load fail.
bool Model::loadSuccession(kelXMLElement* element, LoadContext& context)
{
    const int maxSettlers = element->getChild("MaxSettlers")
                                ? element->getChild("MaxSettlers")->getIntValue()
                                : 0;
    // A missing density reads as 0, which addSuccession refuses. A missing "MaxSettlers" also
    // reads as 0, but that value is accepted.
    const int maxDensity = element->getChild("MaxGridSquareDensity")
                               ? element->getChild("MaxGridSquareDensity")->getIntValue()
                               : 0;
    kelXMLElementVector children;
    std::vector<Species*> densitySpecies;
    element->getChildren(children, {kelString("DensitySpeciesName")});
    for (kelXMLElement* child : children) {
        if (Species* species = getSpecies(child->getText()))
            densitySpecies.push_back(species);
    }
    // Fills one species and probability pair. It fails only when the species is unknown, and a
    // missing "Probability" counts as 0.
    const auto readEntry = [this](kelXMLElement* entry, SpeciesProb& out) {
        out.species = getSpecies(entry->getChildText("Species"));
        kelXMLElement* probability = entry->getChild("Probability");
        out.probability = probability ? float(probability->getFloatValue()) : 0.f;
        return out.species != nullptr;
    };
    std::vector<SpeciesProb> settlement;
    // The same vector serves several tags in turn, and clearing it keeps elements of the previous
    // tag out of the next loop.
    children.clear();
    element->getChildren(children, {kelString("SettlementProbability")});
    for (kelXMLElement* child : children) {
        SpeciesProb entry;
        if (readEntry(child, entry))
            settlement.push_back(entry);
    }
    std::map<Species*, std::vector<SpeciesProb>> succession;
    children.clear();
    element->getChildren(children, {kelString("SpeciesSuccessionProbability")});
    for (kelXMLElement* child : children) {
        const kelString name = child->getChildText("Species");
        Species* species = getSpecies(name);
        if (!species) {
            context.report("Succession species not recognized: " + name);
            continue;
        }
        // The lookup creates an empty vector for a species met for the first time, so a species
        // without entries still gets a place in the map. Two elements for the same species add to
        // one vector.
        std::vector<SpeciesProb>& vector = succession[species];
        kelXMLElementVector entries;
        child->getChildren(entries, {kelString("SuccessionProbability")});
        for (kelXMLElement* entryElement : entries) {
            SpeciesProb entry;
            if (readEntry(entryElement, entry))
                vector.push_back(entry);
            else
                context.report("Succession species not recognized: " +
                                  entryElement->getChildText("Species"));
        }
    }
    if (!addSuccession(maxDensity, maxSettlers, succession, settlement, densitySpecies)) {
        context.report("Succession creation error");
        return false;
    }
    return true;
}

// Checks the limits before touching the model, so a refused call leaves an existing succession in
// place. A density of 0 is refused, while 0 settlers is allowed.
bool Model::addSuccession(int maxGridSquareDensity, int maxSettlers,
                          std::map<Species*, std::vector<SpeciesProb>>& successionProbabilities,
                          std::vector<SpeciesProb>& settlementProbabilities,
                          std::vector<Species*>& densitySpecies)
{
    if (maxGridSquareDensity <= 0 || maxSettlers < 0)
        return false;
    auto succession =
        std::make_unique<Succession>(maxGridSquareDensity, maxSettlers, densitySpecies);
    succession->setSettlementProbabilities(settlementProbabilities);
    for (auto& entry : successionProbabilities)
        succession->setSuccessionProbabilityVector(entry.first, entry.second);
    // The new object replaces the old one only after both kinds of probabilities have been set, so
    // the model does not hold a half-filled succession.
    mSuccession = std::move(succession);
    return true;
}

// Without a succession the answer is an empty vector, which callers cannot tell from a species
// that has no entries.
std::vector<SpeciesProb> Model::getSuccessionProbabilityVector(Species* species)
{
    return mSuccession ? mSuccession->getSuccessionProbabilityVector(species)
                       : std::vector<SpeciesProb>();
}

bool Model::setSuccessionProbabilityVector(Species* species,
                                           std::vector<SpeciesProb>& probabilities)
{
    // Short-circuit evaluation gives false when there is no succession, before the pointer is
    // used.
    return mSuccession && mSuccession->setSuccessionProbabilityVector(species, probabilities);
}

namespace {

// Steps 2 to 6 of both trait-value setters, after the value itself was
// found to change.
template <typename Store>
bool changeIndividualTrait(Model& model, SimulationData* data, SimulationSite* site,
                           IndividualImp* individual, const kelString& traitName, Store store)
{
    // An owner that is missing or of another class skips the editable check, and later the change
    // mark too, but the value can still be stored.
    auto* owner = dynamic_cast<TraitOwnerImp*>(individual->getTraitOwner());
    if (owner && !owner->isTraitEditable(traitName))
        return false;
    // Nothing below runs when the individual refuses the value, so the variant, the change mark
    // and the tree stay in step with what is stored.
    if (!store())
        return false;
    // Comes after the store so that the variant is worked out with the new value in place. Without
    // simulation data the change is still made.
    if (data)
        data->updateSpeciesVariant(individual);
    if (owner)
        owner->markTraitChanged(traitName);
    // A marker needs a site and simulation data, and is added only while a tree is being built.
    // The result is then that of addMarkerToTree, with the value already stored.
    if (model.getConstructingTree() && site && data)
        return data->addMarkerToTree(site->getName(), traitName);
    return true;
}

} // namespace

// Returns false for a null individual and for a state equal to the present one. Setting the same
// state twice therefore adds no second marker to the tree.
bool Model::setIndivDiscreteTraitValue(SimulationSite* site, Individual* individual,
                                       kelString traitName, kelString state)
{
    IndividualImp* imp = individual ? individual->asIndividualImp() : nullptr;
    if (!imp || imp->getDiscreteTraitValue(traitName) == state)
        return false;
    // The lambda captures by reference, which is sound because it is called before this statement
    // ends.
    return changeIndividualTrait(*this, mSimulationData.get(), site, imp, traitName,
                                 [&]() { return imp->setDiscreteTraitValue(traitName, state); });
}

// Works like the discrete setter, but with a tolerance in place of equality. Going from 0 to
// 0.00000005 counts as no change and gives false, while going from 0.5 to 0.6 goes through.
bool Model::setIndivQuantTraitValue(SimulationSite* site, Individual* individual,
                                    kelString traitName, float value)
{
    IndividualImp* imp = individual ? individual->asIndividualImp() : nullptr;
    // The difference is taken in double so that the subtraction adds no float rounding of its own.
    // From 1 upwards neighbouring floats lie further apart than the tolerance, so there only equal
    // values are refused.
    if (!imp || std::fabs(double(value) - double(imp->getQuantTraitValue(traitName))) <= 1e-7)
        return false;
    return changeIndividualTrait(*this, mSimulationData.get(), site, imp, traitName,
                                 [&]() { return imp->setQuantTraitValue(traitName, value); });
}

// Unlike the trait setters, this one does not compare with the old bases, ask whether the trait
// may be edited or add a tree marker. It returns true for any individual that is present, and
// updates the variant when there is simulation data.
bool Model::setIndivSequence1(Individual* individual, Sequence* sequence, std::vector<char>& bases)
{
    IndividualImp* imp = individual ? individual->asIndividualImp() : nullptr;
    if (!imp)
        return false;
    imp->setSequence1(sequence, bases);
    if (mSimulationData)
        mSimulationData->updateSpeciesVariant(imp);
    return true;
}

// Joins the members of each record to the pending groups of the same name. Only groups that are
// already pending receive members, and no new group is made.
void Model::addTempParameterLinks(std::vector<TempLinkedParamValue>& records,
                                  kelStringVector* errors)
{
    kelStringVector ownErrors;
    // The local list gives addParameter somewhere to put its messages when the caller passes none,
    // and they are dropped on return.
    kelStringVector& sink = errors ? *errors : ownErrors;
    for (TempLinkedParamValue& record : records) {
        for (TempLinkedParamValue& pending : mPendingLinks) {
            if (pending.getName() != record.getName())
                continue;
            for (kelValue* member : record.getParameters())
                pending.addParameter(member, sink);
        }
    }
}

// ---- The rule layers ----

PopulationRule* Model::loadPopulationRule(kelXMLElement* element, Species* species,
                                          LoadContext& context)
{
    return PopulationRule::loadPopulationRule(element, species, context);
}

BehaviorRule* Model::loadBehaviorRule(kelXMLElement* element, Species* species,
                                      LoadContext& context)
{
    // The behavior loader takes a SpeciesImp, and a species of any other class reaches it as null.
    return BehaviorRule::loadBehaviorRule(element, {}, {}, dynamic_cast<SpeciesImp*>(species),
                                          context);
}

ImmigrationRule* Model::loadImmigrationRule(kelXMLElement* element, Species* species,
                                            bool mixMatch, LoadContext& context)
{
    // The flag comes from the "MixMatch" child read in loadOldStyleEvents, and both readers get
    // the same element.
    return mixMatch ? ImmigrationRule::loadMixMatchImmigrationRule(element, species, context)
                    : ImmigrationRule::loadImmigrationRule(element, species, context);
}

SiteRule* Model::loadSiteRule(kelXMLElement* element, ModelSiteImp* site, LoadContext& context)
{
    return SiteRule::loadSiteRule(element, site, context);
}

EnvironmentRule* Model::makeEnvironmentRule(Environment* environment, kelString ruleName,
                                            kelString nickname)
{
    // The model passes itself along, and the environment moves from first argument to last.
    return EnvironmentRule::makeEnvironmentRule(ruleName, nickname, this, environment);
}

BehaviorRuleMF* Model::loadBehaviorRuleMF(kelXMLElement* element, LoadContext& context)
{
    return BehaviorRuleMF::loadBehaviorRule(element, context);
}

EnvironmentRuleMF* Model::loadEnvironmentRuleMF(kelXMLElement* element, LoadContext& context)
{
    return EnvironmentRuleMF::loadEnvironmentRule(element, context);
}

ModelRule* Model::loadModelRule(kelXMLElement* element, LoadContext& context)
{
    // Goes straight to the static loader, which makes the rule with ModelRule::makeModelRule. An
    // override of Model::makeModelRule therefore does not affect rules read this way, and a class
    // that adds its own kinds has to cover both functions.
    return ModelRule::loadModelRule(element, context);
}

ModelRule* Model::makeModelRule(kelString ruleName, kelString nickname, kelStringVector* errors)
{
    // Used by insertModelRule, and so by both methods that add a rule by name and by the loading
    // of initialisation rules.
    return ModelRule::makeModelRule(ruleName, nickname, this, errors);
}

} // namespace Vantor
