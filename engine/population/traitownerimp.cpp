/*
 * Keeps an ordered list of trait definitions and builds them from XML. loadTraitsFromXML picks a
 * kind loader by child element; the loader fills a TraitCreationInfo and hands it to
 * finishLoading, which reads the optional rule and calls addTrait. There the values are checked,
 * the implementation object is made, and it gets its slot and place in the list. Parameters of
 * discrete and quantitative initialisers are read last, since they need the finished trait.
 * Removal runs the other way: values and model registrations go first, the object last. Adding,
 * removing and renaming renew the change stamp.
 */
#include "engine/population/traitownerimp.h"

#include "engine/core/vantorexception.h"
#include "engine/core/vantorglobals.h"
#include "engine/parameters/loadcontext.h"
#include "engine/population/alleletotraitmap.h"
#include "engine/population/discretetraitimp.h"
#include "engine/population/individualtraitimp.h"
#include "engine/population/positiontraitimp.h"
#include "engine/population/quanttraitimp.h"
#include "toolkit/base/alert.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

namespace Vantor {

namespace {

// Puts nothing between the parts, so callers write the spaces and quotes into their own literals.
kelString joinedTraitownerimp(std::initializer_list<kelString> parts)
{
    kelString out;
    for (const kelString& part : parts)
        out.append(part);
    return out;
}

// The fields every kind loader fills first.
TraitCreationInfo newInfo(const kelString& name, int kind, VisibleModel* model,
                          const kelXMLElement* traitElement)
{
    // initType is not set here: each loader must choose it, because addTrait decides by kind and
    // initType together.
    TraitCreationInfo info;
    info.name = name;
    info.kind = kind;
    info.model = model;
    info.copyParentValues = traitElement->getChildBool("CopyParentValues");
    return info;
}

// The initialiser of a discrete or quantitative definition, the only ones
// that carry parameters; null for the other kinds.
InitializerParameterOwner* parameterInitializer(Trait* trait)
{
    // A failed dynamic_cast gives null, so the two classes can be tried in turn without asking for
    // the trait's type.
    if (auto* discrete = dynamic_cast<DiscreteTraitImp*>(trait))
        return discrete->getInitializer();
    if (auto* quant = dynamic_cast<QuantTraitImp*>(trait))
        return quant->getInitializer();
    return nullptr;
}

// Does nothing when the trait is not a Definition. That lets addTrait call it for one class after
// another without a switch on the kind.
template <typename Definition>
void setRule(Trait* trait, TraitInitializingRule* rule)
{
    if (auto* definition = dynamic_cast<Definition*>(trait))
        definition->setInitializingRule(rule);
}

} // namespace

// Deletes the definitions only. It neither calls traitRemoved nor tells the value holders, and it
// does not withdraw initialisers, so an owner leaving a model that lives on needs
// withdrawInitializersFromModel first.
TraitOwnerImp::~TraitOwnerImp()
{
    for (Trait* trait : mTraits)
        deleteTrait(trait);
}

// The casts are unchecked, so getTraitType must agree with the class that addTrait made for that
// kind. A new kind needs its own case here, in changeTraitName and in addTrait; a kind without a
// case here would not be deleted.
void TraitOwnerImp::deleteTrait(Trait* trait)
{
    switch (trait->getTraitType()) {
    case VARIABLE_DISCRETE:
        delete static_cast<DiscreteTraitImp*>(trait);
        break;
    case VARIABLE_QUANTITATIVE:
        delete static_cast<QuantTraitImp*>(trait);
        break;
    case VARIABLE_POSITION:
        delete static_cast<PositionTraitImp*>(trait);
        break;
    case VARIABLE_INDIVIDUAL:
        delete static_cast<IndividualTraitImp*>(trait);
        break;
    case VARIABLE_QUANT_LIST:
        delete static_cast<QuantListTraitImp*>(trait);
        break;
    }
}

// With n definitions the answer lies in 0..n, so n flags are enough. Slots 0 and 2 give two flags,
// only the first of them set, and the result is 1. Slots 0 and 1 set both flags, the search ends
// at the end of the vector, and the result is 2.
int TraitOwnerImp::freeSlot() const
{
    std::vector<bool> used(mTraits.size(), false);
    for (const Trait* trait : mTraits) {
        const int slot = trait->slot();
        // A slot at or above the count cannot be the lowest free one, since n definitions cannot
        // fill 0..n-1 when one of them sits higher. Negative slots hold no place.
        if (slot >= 0 && slot < int(used.size()))
            used[size_t(slot)] = true;
    }
    return int(std::find(used.begin(), used.end(), false) - used.begin());
}

// Null when no definition has the name. addTrait and changeTraitName rely on this lookup to keep
// names unique, so at most one can match.
Trait* TraitOwnerImp::getTrait(kelString name)
{
    for (Trait* trait : mTraits) {
        if (trait->getName() == name)
            return trait;
    }
    return nullptr;
}

// The vector is a snapshot that stays as it is when the list changes, but its pointers still
// belong to the owner and end with the removal of their trait.
std::vector<Trait*> TraitOwnerImp::getAllTraits()
{
    return std::vector<Trait*>(mTraits.begin(), mTraits.end());
}

int TraitOwnerImp::getNumberOfTraits()
{
    return int(mTraits.size());
}

// Under restriction, a trait that was marked as changed is no longer editable. A name that belongs
// to no marked trait gives true, even if no such trait exists.
bool TraitOwnerImp::isTraitEditable(kelString name)
{
    if (!mRestrictTraitChanges)
        return true;
    for (Trait* trait : mChangedTraits) {
        // An entry can be null, because marking by name stores whatever getTrait returned.
        if (trait && trait->getName() == name)
            return false;
    }
    return true;
}

// Turns the name into its current position and leaves the range checks to the index version. An
// unknown name gives false.
bool TraitOwnerImp::changeTraitIndex(kelString name, int newIndex)
{
    int index = 0;
    for (Trait* trait : mTraits) {
        if (trait->getName() == name)
            return changeTraitIndex(index, newIndex);
        ++index;
    }
    return false;
}

// newIndex is the position the trait has afterwards. Both indices must lie in 0..count-1, and
// moving a trait to where it already stands returns false.
bool TraitOwnerImp::changeTraitIndex(int oldIndex, int newIndex)
{
    const int count = int(mTraits.size());
    if (oldIndex == newIndex || oldIndex < 0 || newIndex < 0 || oldIndex >= count
        || newIndex >= count)
        return false;
    auto it = std::next(mTraits.begin(), oldIndex);
    Trait* trait = *it;
    mTraits.erase(it);
    // The list is one shorter by now, which makes newIndex the final position. Moving index 0 to 2
    // in A B C D leaves B C D, then inserts before D: B C A D. For newIndex 3 the insertion point
    // is the end of the list.
    mTraits.insert(std::next(mTraits.begin(), newIndex), trait);
    return true;
}

// Refuses an empty name, an unknown trait and a name already in use. The trait's own current name
// counts as in use, so renaming a trait to itself returns false.
bool TraitOwnerImp::changeTraitName(kelString oldName, kelString newName)
{
    Trait* trait = getTrait(oldName);
    if (newName.isEmpty() || getTrait(newName) || !trait)
        return false;
    switch (trait->getTraitType()) {
    case VARIABLE_DISCRETE:
        static_cast<DiscreteTraitImp*>(trait)->setName(newName);
        break;
    case VARIABLE_QUANTITATIVE:
        static_cast<QuantTraitImp*>(trait)->setName(newName);
        break;
    case VARIABLE_POSITION:
        static_cast<PositionTraitImp*>(trait)->setName(newName);
        break;
    case VARIABLE_INDIVIDUAL:
        static_cast<IndividualTraitImp*>(trait)->setName(newName);
        break;
    case VARIABLE_QUANT_LIST:
        static_cast<QuantListTraitImp*>(trait)->setName(newName);
        break;
    }
    traitsChanged();
    return true;
}

// An index outside the list is ignored. The steps depend on their order: whoever is told about the
// removal still gets a whole definition, and the object is deleted only when nothing here points
// to it.
void TraitOwnerImp::removeTrait(int index)
{
    if (index < 0 || index >= int(mTraits.size()))
        return;
    auto it = std::next(mTraits.begin(), index);
    Trait* trait = *it;
    // The trait is still in the list and keeps its slot during this call. An override must not
    // remove the same trait itself, since the iterator taken above is used again below.
    traitRemoved(trait);
    // The slot must still be set here, because value holders read by it.
    if (mValueHolders)
        mValueHolders->removeTraitValues(trait);
    // The model must not keep reaching the initialiser's parameters once the
    // definition that owns them is gone.
    if (InitializerParameterOwner* initializer = parameterInitializer(trait))
        initializer->withdrawFromModel();
    // The holders have let go of its values: its slot is free for the next
    // definition.
    mTraits.erase(it);
    traitsChanged();
    trait->mSlot = -1;
    // isTraitEditable reads the name of each marked trait, so a pointer left here would be
    // followed after the delete. A trait may have been marked more than once; all its entries go.
    mChangedTraits.erase(std::remove(mChangedTraits.begin(), mChangedTraits.end(), trait),
                         mChangedTraits.end());
    deleteTrait(trait);
}

void TraitOwnerImp::removeTrait(kelString name)
{
    int index = 0;
    for (Trait* trait : mTraits) {
        if (trait->getName() == name) {
            // The removal erases the list node that this loop stands on, so the loop must not go
            // on afterwards.
            removeTrait(index);
            return;
        }
        ++index;
    }
}

// Looks for the object itself, not for a trait of the same name. The pointer is compared and not
// followed, so null simply gives false.
bool TraitOwnerImp::hasTrait(Trait* trait)
{
    return std::find(mTraits.begin(), mTraits.end(), trait) != mTraits.end();
}

// Writes in list order. As the loader appends each trait it reads, loading the elements again
// gives the same order.
void TraitOwnerImp::addTraitXMLElements(kelXMLElement* parent)
{
    for (Trait* trait : mTraits) {
        // A definition that does not implement kelXMLSaver is passed over.
        if (auto* saver = dynamic_cast<kelXMLSaver*>(trait))
            parent->addChild(saver->makeXMLRepresentation());
    }
}

// Marks are kept only while changes are restricted. An unknown name adds a null entry, which
// isTraitEditable skips.
void TraitOwnerImp::markTraitChanged(kelString name)
{
    if (mRestrictTraitChanges)
        mChangedTraits.push_back(getTrait(name));
}

void TraitOwnerImp::markTraitChanged(Trait* trait)
{
    if (mRestrictTraitChanges)
        mChangedTraits.push_back(trait);
}

// Under restriction this makes the marked traits editable again by forgetting the marks; the
// traits keep whatever was changed.
void TraitOwnerImp::reset()
{
    if (mRestrictTraitChanges)
        mChangedTraits.clear();
}

void TraitOwnerImp::traitRemoved(Trait*) {}

// The definitions stay in the list and keep their initialisers; only the registration with the
// model ends. Kinds without a parameter initialiser are skipped.
void TraitOwnerImp::withdrawInitializersFromModel()
{
    for (Trait* trait : mTraits) {
        if (InitializerParameterOwner* initializer = parameterInitializer(trait))
            initializer->withdrawFromModel();
    }
}

bool TraitOwnerImp::makeDiscreteTraitMap(kelXMLElement*, AlleleToDiscTraitMap**,
                                         kelStringVector*)
{
    throw VantorException("Error creating trait");
}

bool TraitOwnerImp::makeQuantTraitMap(kelXMLElement*, AlleleToQuantTraitMap**, kelStringVector*)
{
    throw VantorException("Error creating trait");
}

TraitInitializingRule* TraitOwnerImp::loadInitializingRule(kelXMLElement*, LoadContext& context)
{
    return nullptr;
}

// On success the initialising rule passes to the new trait and info->initializingRule becomes
// null. On a null result or an exception the list is untouched and the rule is still the caller's.
// A map in info stays the caller's in either case.
Trait* TraitOwnerImp::addTrait(TraitCreationInfo* info, int index)
{
    if (!info)
        return nullptr;
    // "MODEL ERROR" is reserved and cannot name a trait; it gets the same alert as a duplicate.
    if (info->name == "MODEL ERROR" || getTrait(info->name)) {
        kelTools::alert("MODEL ERROR", joinedTraitownerimp({"The trait '", info->name,
                                    "' was declared twice in one of the model objects."}));
        return nullptr;
    }
    std::unique_ptr<Trait> made;
    if (info->kind == VARIABLE_DISCRETE && info->initType == TRAIT_INIT_DEFAULT_VALUE) {
        made.reset(new DiscreteTraitImp(info->name, info->model, info->copyParentValues,
                                        info->states, info->defaultState));
    } else if (info->kind == VARIABLE_DISCRETE && info->initType == TRAIT_INIT_DISTRIBUTION) {
        // Each entry must name a state of the trait, and no state may come twice: insert returns
        // false in second for a repeat. With states a and b, a distribution listing a twice is
        // refused, while one listing only b passes.
        std::set<kelString> listed;
        for (const auto& entry : info->stateDistribution) {
            const bool known = std::find(info->states.begin(), info->states.end(), entry.first)
                               != info->states.end();
            if (!known || !listed.insert(entry.first).second)
                return nullptr;
        }
        made.reset(new DiscreteTraitImp(info->name, info->model, info->copyParentValues,
                                        info->states, info->stateDistribution));
    } else if (info->kind == VARIABLE_DISCRETE && info->initType == TRAIT_INIT_GENETIC) {
        // Every state the map can give must be one of the trait's.
        AlleleToDiscTraitMap* map = info->discreteMap;
        // The map is verified before its states are read, so an unverified map is never asked for
        // them.
        if (!map || !map->verifyMap())
            return nullptr;
        for (const kelString& state : map->getTraitStates()) {
            if (std::find(info->states.begin(), info->states.end(), state) == info->states.end())
                return nullptr;
        }
        made.reset(new DiscreteTraitImp(info->name, info->model, info->copyParentValues,
                                        info->states, *map));
    } else if (info->kind == VARIABLE_QUANTITATIVE && info->initType == TRAIT_INIT_DEFAULT_VALUE) {
        float value = info->defaultValue;
        // A default outside the bounds is moved to the nearest bound, not refused: with bounds 0
        // to 10, 12 becomes 10 and -3 becomes 0. The minimum is applied last and so wins if the
        // bounds are reversed.
        if (info->bounded) {
            if (value > info->maxValue)
                value = info->maxValue;
            if (value < info->minValue)
                value = info->minValue;
        }
        made.reset(new QuantTraitImp(info->name, info->model, info->copyParentValues,
                                     info->bounded, info->minValue, info->maxValue, value));
    } else if (info->kind == VARIABLE_QUANTITATIVE && info->initType == TRAIT_INIT_DISTRIBUTION) {
        // distributionType decides which of these numbers count: loadQuantTrait sets 0 for uniform
        // with its limits, 1 for normal with mean and variance, 2 for custom with its list of
        // pairs. The others keep the values info came with.
        made.reset(new QuantTraitImp(info->name, info->model, info->copyParentValues,
                                     info->bounded, info->minValue, info->maxValue,
                                     info->distributionType,
                                     info->mean, info->variance, info->distributionMin,
                                     info->distributionMax, info->customDistribution));
    } else if (info->kind == VARIABLE_QUANTITATIVE && info->initType == TRAIT_INIT_GENETIC) {
        // A bounded trait takes only a map that stays within its bounds.
        AlleleToQuantTraitMap* map = info->quantMap;
        if (!map || !map->verifyMap())
            return nullptr;
        // The bounds are inclusive, and unlike a default value a map is not clamped. With bounds 0
        // to 10, a map reaching exactly 10 is accepted and one reaching 12 is refused.
        if (info->bounded
            && (map->getMinTraitValue() < info->minValue
                || map->getMaxTraitValue() > info->maxValue))
            return nullptr;
        made.reset(new QuantTraitImp(info->name, info->model, info->copyParentValues,
                                     info->bounded, info->minValue, info->maxValue, *map,
                                     info->genderSpecific, GenderType(info->expressGender),
                                     info->otherGenderValue));
    } else if (info->kind == VARIABLE_POSITION && info->initType == TRAIT_INIT_DEFAULT_VALUE) {
        // This case throws where the other refusals return null. Nothing has been added and the
        // rule has not been handed over yet, so the caller still holds all it passed in.
        if (info->bounded && !info->range.contains(info->defaultPosition))
            throw VantorException("Error creating trait");
        made.reset(new PositionTraitImp(info->name, info->copyParentValues, info->bounded,
                                        info->range, info->defaultPosition));
    } else if (info->kind == VARIABLE_INDIVIDUAL && info->initType == TRAIT_INIT_DEFAULT_VALUE) {
        made.reset(new IndividualTraitImp(info->name, info->copyParentValues, info->description,
                                          info->defaultIndividual));
    } else if (info->kind == VARIABLE_QUANT_LIST && info->initType == TRAIT_INIT_DEFAULT_VALUE) {
        made.reset(new QuantListTraitImp(info->name, info->listSize, info->copyParentValues));
    } else {
        // Every other combination of kind and initialisation has no definition.
        return nullptr;
    }
    Trait* trait = made.release();
    // The rule goes to the class that matches the trait. Clearing the field records that the trait
    // now owns it, so the caller must not delete it.
    if (info->initializingRule) {
        setRule<DiscreteTraitImp>(trait, info->initializingRule);
        setRule<QuantTraitImp>(trait, info->initializingRule);
        setRule<PositionTraitImp>(trait, info->initializingRule);
        setRule<IndividualTraitImp>(trait, info->initializingRule);
        setRule<QuantListTraitImp>(trait, info->initializingRule);
        info->initializingRule = nullptr;
    }
    // Taken before the trait enters the list, so only the other definitions count. If slots 0, 1
    // and 2 were in use and the trait with 1 was removed, the next trait gets 1, wherever in the
    // list it is inserted.
    trait->mSlot = freeSlot();
    // A negative index, or one equal to or above the count, appends.
    if (index >= 0 && index < int(mTraits.size()))
        mTraits.insert(std::next(mTraits.begin(), index), trait);
    else
        mTraits.push_back(trait);
    traitsChanged();
    return trait;
}

// One bad element does not stop the rest, and traits already loaded stay in the list. The result
// is false if at least one failed; a null list counts as nothing to load and gives true.
bool TraitOwnerImp::loadTraitsFromXML(std::vector<kelXMLElement*>* traitElements, kelXMLElement*,
                                      LoadContext& context)
{
    if (!traitElements)
        return true;
    bool result = true;
    for (kelXMLElement* element : *traitElements) {
        const kelXMLElement* nameElement = element->getChild("TraitName");
        if (!nameElement) {
            context.report("One of the traits has no name");
            result = false;
            continue;
        }
        const kelString name = nameElement->getText();
        try {
            bool loaded = false;
            // The first kind element found in this order decides. An element with none of them
            // leaves loaded false and is reported below.
            if (element->getChild("DiscreteTrait"))
                loaded = loadDiscreteTrait(name, element, context);
            else if (element->getChild("QuantitativeTrait"))
                loaded = loadQuantTrait(name, element, context);
            else if (element->getChild("IndividualTrait"))
                loaded = loadIndividualTrait(name, element, context);
            else if (element->getChild("PositionTrait"))
                loaded = loadPositionTrait(name, element, context);
            else if (element->getChild("QuantitativeListTrait"))
                loaded = loadQuantListTrait(name, element, context);
            // A kind loader may have reported a more exact message already. A discrete trait
            // without states, for instance, gives two messages: its own and this one.
            if (!loaded) {
                context.report(joinedTraitownerimp({"Error loading trait ", name}));
                result = false;
            }
        } catch (const std::exception&) {
            // The exception fails this element alone, and the loop goes on with the next.
            result = false;
        }
    }
    return result;
}

// The rule is read before the refusal is looked at, so problems with the rule are reported for a
// refused trait too. A rule that fails to load is reported, but does not by itself fail the trait.
bool TraitOwnerImp::finishLoading(TraitCreationInfo& info, bool refused, kelXMLElement* kindElement,
                                  LoadContext& context)
{
    if (kelXMLElement* ruleElement = kindElement->getChild("InitializingBehaviorRule")) {
        info.initializingRule = loadInitializingRule(ruleElement, context);
        if (!info.initializingRule)
            context.report("Trait init behavior rule load error");
    }
    // A rule that no trait takes is the loader's to delete.
    std::unique_ptr<TraitInitializingRule> unused(info.initializingRule);
    // Holds its own copy of the pointer, because addTrait clears the field in info on success. If
    // addTrait returns null or throws, the rule is deleted on the way out.
    if (refused) {
        context.report(joinedTraitownerimp({"Incorrect initialization for trait ", info.name}));
        return false;
    }
    // -1 appends, which keeps the traits in the order of their elements.
    Trait* trait = addTrait(&info, -1);
    if (!trait) {
        context.report(joinedTraitownerimp({"Error creating trait ", info.name}));
        return false;
    }
    // The trait owns the rule from here on; without the release it would be deleted while the
    // trait still points to it.
    unused.release();
    loadInitializerParameters(trait, kindElement, context);
    return true;
}

void TraitOwnerImp::loadInitializerParameters(Trait* trait, kelXMLElement* kindElement,
                                              LoadContext& context)
{
    // Null for position, individual and list traits, which therefore read no parameters.
    InitializerParameterOwner* initializer = parameterInitializer(trait);
    if (!initializer)
        return;
    kelXMLElementVector parameterElements;
    kindElement->getChildren(parameterElements, {"Parameter"});
    kelStringVector messages;
    // A trait whose parameters fail keeps its initialiser with the defaults
    // it was made with; the trait itself still counts as loaded.
    LoadContext initializerContext(context.model, context.links, messages);
    if (!initializer->loadParameters(parameterElements, initializerContext))
        messages.push_back(joinedTraitownerimp({"Error loading parameters for trait: ", trait->getName()}));
    context.errors.insert(context.errors.end(), messages.begin(), messages.end());
    // Done even when the parameters failed to load, since the initialiser is still in use with its
    // defaults. removeTrait and withdrawInitializersFromModel undo it.
    initializer->registerWithModel();
}

// The first initialisation element found decides, in the order InitializationType, DefaultValue,
// DiscreteDistribution, AlleleToTraitMap. With none of them the trait is refused, but
// finishLoading still runs to read the rule and report.
bool TraitOwnerImp::loadDiscreteTrait(kelString name, kelXMLElement* traitElement,
                                      LoadContext& context)
{
    kelXMLElement* kind = traitElement->getChild("DiscreteTrait");
    TraitCreationInfo info = newInfo(name, VARIABLE_DISCRETE, context.model, traitElement);
    kelXMLElementVector stateElements;
    kind->getChildren(stateElements, {"TraitState"});
    // The order of the states matters: the InitializationType form takes the first one as the
    // default.
    for (const kelXMLElement* state : stateElements)
        info.states.push_back(state->getText());
    if (info.states.empty()) {
        context.report(joinedTraitownerimp({"Error loading trait ", name, ": no states given"}));
        return false;
    }
    // A map made here is the loader's; the new trait keeps a copy of it.
    std::unique_ptr<AlleleToDiscTraitMap> map;
    bool refused = false;
    if (const kelXMLElement* initType = kind->getChild("InitializationType")) {
        // The comparison ignores case; a text other than "defaultvalue" refuses the trait.
        refused = initType->getText().toLower() != "defaultvalue";
        info.initType = TRAIT_INIT_DEFAULT_VALUE;
        info.defaultState = info.states.front();
    } else if (const kelXMLElement* value = kind->getChild("DefaultValue")) {
        info.initType = TRAIT_INIT_DEFAULT_VALUE;
        info.defaultState = value->getText();
    } else if (const kelXMLElement* distribution = kind->getChild("DiscreteDistribution")) {
        info.initType = TRAIT_INIT_DISTRIBUTION;
        kelXMLElementVector entries;
        distribution->getChildren(entries, {"DiscreteProbability"});
        for (const kelXMLElement* entry : entries)
            info.stateDistribution.emplace_back(entry->getChildText("DiscreteValue"),
                                                float(entry->getChildFloat("Probability", 0.0f)));
    } else if (kelXMLElement* mapElement = kind->getChild("AlleleToTraitMap")) {
        AlleleToDiscTraitMap* made = nullptr;
        refused = !makeDiscreteTraitMap(mapElement, &made, &context.errors);
        // Taken over before the result is judged, so a map handed back together with a failure is
        // freed too. info only borrows the pointer; map outlives the finishLoading call that uses
        // it.
        map.reset(made);
        info.initType = TRAIT_INIT_GENETIC;
        info.discreteMap = made;
        refused = refused || !made;
    } else {
        refused = true;
    }
    return finishLoading(info, refused, kind, context);
}

bool TraitOwnerImp::loadQuantTrait(kelString name, kelXMLElement* traitElement,
                                   LoadContext& context)
{
    kelXMLElement* kind = traitElement->getChild("QuantitativeTrait");
    TraitCreationInfo info = newInfo(name, VARIABLE_QUANTITATIVE, context.model, traitElement);
    info.bounded = kind->getChildBool("TraitIsBounded");
    // A bounded trait must give both limits. This return comes before finishLoading, so neither a
    // rule nor an initialisation is read.
    if (info.bounded) {
        if (!kind->getChild("TraitMinValue") || !kind->getChild("TraitMaxValue")) {
            context.report(joinedTraitownerimp({"Incorrect initialization for trait ", name}));
            return false;
        }
        info.minValue = float(kind->getChildFloat("TraitMinValue", 0.0f));
        info.maxValue = float(kind->getChildFloat("TraitMaxValue", 0.0f));
    }
    // A map made here is the loader's; the new trait keeps a copy of it.
    std::unique_ptr<AlleleToQuantTraitMap> map;
    bool refused = false;
    if (const kelXMLElement* initType = kind->getChild("InitializationType")) {
        refused = initType->getText().toLower() != "defaultvalue";
        info.initType = TRAIT_INIT_DEFAULT_VALUE;
        // addTrait still clamps this zero: a trait bounded to 5 to 10 starts at 5.
        info.defaultValue = 0.0f;
    } else if (kind->getChild("DefaultValue")) {
        info.initType = TRAIT_INIT_DEFAULT_VALUE;
        info.defaultValue = float(kind->getChildFloat("DefaultValue", 0.0f));
    } else if (const kelXMLElement* distribution = kind->getChild("ContinuousDistribution")) {
        const kelXMLElement* typeElement = distribution->getChild("DistributionType");
        if (!typeElement)
            return false;
        // Lower-cased first, so "Uniform" and "uniform" are the same type.
        const kelString type = typeElement->getText().toLower();
        info.initType = TRAIT_INIT_DISTRIBUTION;
        if (type == "uniform") {
            info.distributionType = 0;
            info.distributionMin = float(distribution->getChildFloat("DistributionMinValue", 1e37f));
            info.distributionMax = float(distribution->getChildFloat("DistributionMaxValue", 1e37f));
        } else if (type == "normal") {
            info.distributionType = 1;
            info.mean = float(distribution->getChildFloat("Mean", 1e37f));
            info.variance = float(distribution->getChildFloat("Variance", 1e37f));
        } else if (type == "custom") {
            info.distributionType = 2;
            kelXMLElementVector entries;
            distribution->getChildren(entries, {"CustomProbability"});
            // Each entry becomes a pair of value and probability in document order; a missing part
            // counts as 0.
            for (const kelXMLElement* entry : entries)
                info.customDistribution.emplace_back(float(entry->getChildFloat("QuantValue", 0.0f)),
                                                     float(entry->getChildFloat("Probability", 0.0f)));
        } else {
            context.report(joinedTraitownerimp({"Incorrect initialization for trait ", name}));
            return false;
        }
    } else if (kelXMLElement* mapElement = kind->getChild("AlleleToTraitMap")) {
        AlleleToQuantTraitMap* made = nullptr;
        refused = !makeQuantTraitMap(mapElement, &made, &context.errors);
        map.reset(made);
        info.initType = TRAIT_INIT_GENETIC;
        info.quantMap = made;
        refused = refused || !made;
        info.genderSpecific = kind->getChildBool("GenderSpecific");
        // Without the flag, the two gender fields keep the values info was made with.
        if (info.genderSpecific) {
            info.expressGender =
                VantorGlobals::getGenderFromString(kind->getChildText("ExpressGender"));
            // Without the other gender's value there is nothing to give it.
            refused = refused || !kind->getChild("OtherGenderValue");
            info.otherGenderValue = float(kind->getChildFloat("OtherGenderValue", 1e37f));
        }
    } else {
        refused = true;
    }
    return finishLoading(info, refused, kind, context);
}

// Only the description is read. No default individual comes from the element, so defaultIndividual
// keeps the value info was made with.
bool TraitOwnerImp::loadIndividualTrait(kelString name, kelXMLElement* traitElement,
                                        LoadContext& context)
{
    kelXMLElement* kind = traitElement->getChild("IndividualTrait");
    TraitCreationInfo info = newInfo(name, VARIABLE_INDIVIDUAL, context.model, traitElement);
    info.initType = TRAIT_INIT_DEFAULT_VALUE;
    info.description = kind->getChildText("Description");
    return finishLoading(info, false, kind, context);
}

bool TraitOwnerImp::loadPositionTrait(kelString name, kelXMLElement* traitElement,
                                      LoadContext& context)
{
    kelXMLElement* kind = traitElement->getChild("PositionTrait");
    TraitCreationInfo info = newInfo(name, VARIABLE_POSITION, context.model, traitElement);
    info.initType = TRAIT_INIT_DEFAULT_VALUE;
    info.bounded = kind->getChildBool("TraitIsBounded");
    // An unbounded trait leaves the range as it was, and addTrait then does not check the default
    // against it. The arguments go in as minimum and maximum X, then minimum and maximum Y.
    if (info.bounded)
        info.range = kelRect(float(kind->getChildFloat("TraitMinXValue", 0.0f)),
                             float(kind->getChildFloat("TraitMaxXValue", 0.0f)),
                             float(kind->getChildFloat("TraitMinYValue", 0.0f)),
                             float(kind->getChildFloat("TraitMaxYValue", 0.0f)), true);
    const kelXMLElement* value = kind->getChild("DefaultValue");
    // Both coordinates must be present, as a missing one is not taken for 0. The flag also guards
    // the reads below, where value may be null.
    const bool refused = !value || !value->getChild("X") || !value->getChild("Y");
    if (!refused)
        info.defaultPosition =
            kelPosition(float(value->getChildFloat("X", 0.0f)), float(value->getChildFloat("Y", 0.0f)));
    return finishLoading(info, refused, kind, context);
}

// Reads no default values and refuses nothing itself; the list size is the one setting of its own.
bool TraitOwnerImp::loadQuantListTrait(kelString name, kelXMLElement* traitElement,
                                       LoadContext& context)
{
    kelXMLElement* kind = traitElement->getChild("QuantitativeListTrait");
    TraitCreationInfo info = newInfo(name, VARIABLE_QUANT_LIST, context.model, traitElement);
    info.initType = TRAIT_INIT_DEFAULT_VALUE;
    // Without "ListSize" the list has no declared size.
    const kelXMLElement* size = kind->getChild("ListSize");
    info.listSize = size ? size->getIntValue() : 0;
    return finishLoading(info, false, kind, context);
}

} // namespace Vantor
