/*
 * Holds a species and a list of its traits, as a value and as a default. Text and XML are first
 * reduced to names, which lookUp turns into objects; when that fails, the names are kept as
 * pending until attachContext or settlePendingNames tries them again. Found lists go through
 * setTypedValue, and store keeps them. The default is assigned directly and has pending names of
 * its own. Plain pointers are held, so the removal of a species or trait must be reported through
 * the forget methods.
 */
#include "engine/parameters/speciestraitvectorparameter.h"

#include "engine/core/species.h"
#include "engine/core/trait.h"
#include "engine/core/visiblemodel.h"
#include "engine/parameters/parameterxml.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

namespace Vantor {

namespace {
const char* const kTypeNameSpeciestraitvectorparameter = "species trait vector";
const char* const kValueTag = "SpeciesTraitParameterValue";
const char* const kSpeciesTag = "SpeciesName";
const char* const kTraitTagSpeciestraitvectorparameter = "TraitName";

// Counts do not matter here: {A, A} is contained in {A, B}, so compareWith asks in both
// directions.
bool containsAll(const std::vector<Trait*>& list, const std::vector<Trait*>& wanted)
{
    return std::all_of(wanted.begin(), wanted.end(), [&](Trait* trait) {
        return std::find(list.begin(), list.end(), trait) != list.end();
    });
}

// Takes every occurrence of trait out; true when there was one.
bool removeTrait(std::vector<Trait*>& list, Trait* trait)
{
    // std::remove only moves the kept traits forward and returns the new end; erase then shortens
    // the list.
    const auto end = std::remove(list.begin(), list.end(), trait);
    const bool found = end != list.end();
    list.erase(end, list.end());
    return found;
}

// list.species must not be null; writeXMLChildren tests it before each call. Null traits are
// passed over.
void addNames(kelXMLElement* element, const SpeciesTraitList& list)
{
    ParameterXML::addText(element, kSpeciesTag, list.species->getName());
    for (Trait* trait : list.traits) {
        if (trait)
            ParameterXML::addText(element, kTraitTagSpeciestraitvectorparameter, trait->getName());
    }
}
} // namespace

SpeciesTraitVectorParameter::SpeciesTraitVectorParameter(const kelString& name, VisibleModel* model)
    : TypedParameter(name)
{
    addLinkType(kTypeNameSpeciestraitvectorparameter);
    addLinkType("string");
    setParameterModel(model);
}

bool SpeciesTraitVectorParameter::writeText(kelString& out, int) const
{
    out = text();
    return true;
}

bool SpeciesTraitVectorParameter::readText(const kelString& text)
{
    // "Oak:Height,Width" gives the species Oak and two traits. "Oak.Height" has no colon, so it is
    // split at the dot instead; where a colon is present, dots stay part of the names.
    kelStringVector parts = kelString::split(text, ':');
    if (parts.size() < 2)
        parts = kelString::split(text, '.');
    const kelString speciesName = parts[0];
    const kelString traitPart = parts.size() > 1 ? parts[1] : kelString();
    const kelStringVector traitNames =
        traitPart.isEmpty() ? kelStringVector() : kelString::split(traitPart, ',');
    const SpeciesTraitList found = lookUp(getParameterModel(), speciesName, traitNames);
    if (!speciesName.isEmpty() && !found.species) {
        // The traits of an unknown species cannot be checked; they are
        // not kept.
        setPendingNames(speciesName, {});
        return false;
    }
    // lookUp leaves unknown traits out, so a shorter list means one was not found. The text is
    // then refused as a whole: the value stays as it was and all the names wait.
    if (found.species && found.traits.size() != traitNames.size()) {
        setPendingNames(speciesName, traitNames);
        return false;
    }
    // An empty species name gets here with an empty list, so such text clears the value.
    return setTypedValue(found);
}

SpeciesTraitVectorParameter::Stored SpeciesTraitVectorParameter::store(const SpeciesTraitList& requested)
{
    value_ = requested;
    // Names waiting from an earlier attempt are dropped, so that they do not later replace the
    // value just set.
    setPendingNames(kNothingPending, {});
    return Stored::kAsAsked;
}

int SpeciesTraitVectorParameter::compareWith(const SpeciesTraitList& theirs) const
{
    // Length decides first: one trait against two is kLess.
    if (value_.traits.size() != theirs.traits.size())
        return value_.traits.size() < theirs.traits.size() ? kLess : kGreater;
    // The order of the traits does not count: {A, B} equals {B, A}. Different lists of equal
    // length give kLess from either side, so that result is no sort order.
    const bool same = value_.species == theirs.species && containsAll(theirs.traits, value_.traits) &&
                      containsAll(value_.traits, theirs.traits);
    return same ? kEqual : kLess;
}

kelString SpeciesTraitVectorParameter::getTypeName() const
{
    return kTypeNameSpeciestraitvectorparameter;
}

void SpeciesTraitVectorParameter::resetToDefault()
{
    const SpeciesTraitList list = mDefault;
    setTypedValue(list);
}

void SpeciesTraitVectorParameter::pushToLinkedValues()
{
    updateLinkedValues(&value_);
}

void SpeciesTraitVectorParameter::setValueFromXMLText(kelXMLElement* element, kelValueManager* manager)
{
    if (!element)
        return;
    if (ParameterXML::setFromPlainText(element, *this)) {
        // A plain text carries no default, so the value read, or else the names left waiting,
        // serves as the default too.
        if (value_.species)
            mDefault = value_;
        else
            setPendingDefaultNames(mPendingSpeciesName, mPendingTraitNames);
        return;
    }
    VisibleModel* model = lookupModel(manager);
    kelString speciesName;
    kelStringVector traitNames;
    // Without a species name and at least one trait name, neither value nor default is touched.
    if (!readNames(element->getChild(kValueTag), speciesName, traitNames))
        return;
    // A list of which some traits were found is taken here as it stands.
    const SpeciesTraitList found = lookUp(model, speciesName, traitNames);
    // One known trait is enough here, whereas readText wants them all.
    const bool usable = found.species && !found.traits.empty();
    if (usable)
        setTypedValue(found);
    else
        setPendingNames(speciesName, traitNames);
    kelXMLElement* defaultElement = element->getChild(ParameterXML::kDefault);
    // With no default element, the value is its own default.
    if (!defaultElement) {
        if (usable)
            mDefault = found;
        else
            setPendingDefaultNames(speciesName, traitNames);
        return;
    }
    kelString defaultSpeciesName;
    kelStringVector defaultTraitNames;
    readNames(defaultElement, defaultSpeciesName, defaultTraitNames);
    const SpeciesTraitList foundDefault = lookUp(model, defaultSpeciesName, defaultTraitNames);
    if (foundDefault.species && !foundDefault.traits.empty())
        mDefault = foundDefault;
    else
        setPendingDefaultNames(defaultSpeciesName, defaultTraitNames);
}

void SpeciesTraitVectorParameter::attachContext(void* context)
{
    // The cast is unchecked: context must point to a kelValueManager.
    resolvePendingNames(static_cast<kelValueManager*>(context));
}

void SpeciesTraitVectorParameter::writeXMLChildren(kelXMLElement* element)
{
    // The default is written only beside a value; alone it is left out.
    if (value_.species) {
        auto* valueElement = new kelXMLElement(kValueTag);
        addNames(valueElement, value_);
        element->addChild(valueElement);
        if (mDefault.species) {
            auto* defaultElement = new kelXMLElement(ParameterXML::kDefault);
            addNames(defaultElement, mDefault);
            element->addChild(defaultElement);
        }
    }
    ParameterXML::addLinkName(this, element);
}

void SpeciesTraitVectorParameter::forgetSpecies(Species* species)
{
    // The default is handled before the early return, since it may name this species while the
    // value names another.
    if (mDefault.species == species)
        mDefault = SpeciesTraitList();
    if (value_.species != species)
        return;
    const SpeciesTraitList none;
    setTypedValue(none);
}

void SpeciesTraitVectorParameter::forgetSpeciesTrait(Species* species, Trait* trait)
{
    if (mDefault.species == species)
        removeTrait(mDefault.traits, trait);
    if (value_.species != species)
        return;
    SpeciesTraitList list = value_;
    // The list is changed in a copy and set only if the trait was in it, so other removals leave
    // the value alone. The species stays even when its last trait goes.
    if (removeTrait(list.traits, trait))
        setTypedValue(list);
}

void SpeciesTraitVectorParameter::setDefault(Species* species, const std::vector<Trait*>& traits)
{
    mDefault.species = species;
    mDefault.traits = traits;
}

void SpeciesTraitVectorParameter::setPendingNames(const kelString& speciesName,
                                                  const kelStringVector& traitNames)
{
    mPendingSpeciesName = speciesName;
    mPendingTraitNames = traitNames;
}

void SpeciesTraitVectorParameter::setPendingDefaultNames(const kelString& speciesName,
                                                         const kelStringVector& traitNames)
{
    mPendingDefaultSpeciesName = speciesName;
    mPendingDefaultTraitNames = traitNames;
}

kelString SpeciesTraitVectorParameter::text() const
{
    kelStringVector names;
    for (Trait* trait : value_.traits) {
        if (trait)
            names.push_back(trait->getName());
    }
    kelString result = value_.species ? value_.species->getName() : kelString();
    // The colon is added even without traits or species, so readText finds its first separator
    // again.
    result.append(kelString(":"));
    result.append(kelString::joinWithComma(names));
    return result;
}

bool SpeciesTraitVectorParameter::readNames(const kelXMLElement* element, kelString& speciesName,
                                            kelStringVector& traitNames)
{
    if (!element)
        return false;
    speciesName = element->getChildText(kSpeciesTag);
    traitNames = ParameterXML::childTexts(element, kTraitTagSpeciestraitvectorparameter);
    // The names read are handed out even when the result is false.
    return !speciesName.isEmpty() && !traitNames.empty();
}

SpeciesTraitList SpeciesTraitVectorParameter::lookUp(VisibleModel* model, const kelString& speciesName,
                                                     const kelStringVector& traitNames) const
{
    SpeciesTraitList found;
    found.species = model && !speciesName.isEmpty() ? model->getSpecies(speciesName) : nullptr;
    if (!found.species)
        return found;
    for (const kelString& name : traitNames) {
        if (Trait* trait = found.species->getTrait(name))
            found.traits.push_back(trait);
    }
    return found;
}

void SpeciesTraitVectorParameter::settlePendingNames(VisibleModel* model, kelStringVector* errors)
{
    // The binding after loading also settles a species whose traits were
    // dropped with it; resolvePendingNames needs trait names to act.
    auto resolve = [&](const kelString& speciesName, const kelStringVector& traitNames,
                       SpeciesTraitList& found) {
        if (!isPending(speciesName) || (!errors && traitNames.empty()))
            return false;
        found.species = model ? model->getSpecies(speciesName) : nullptr;
        if (!found.species) {
            // An unknown species ends the attempt, so its traits bring no messages of their own.
            if (errors)
                errors->push_back("Cannot locate species for parameter value: " + speciesName);
            return false;
        }
        for (const kelString& name : traitNames) {
            if (!isPending(name))
                continue;
            if (Trait* trait = found.species->getTrait(name))
                found.traits.push_back(trait);
            else if (errors)
                errors->push_back("Cannot locate trait for parameter value: " + name);
        }
        // True even when some or all traits were not found: the species is then set with a shorter
        // or empty list.
        return true;
    };
    SpeciesTraitList found;
    if (resolve(mPendingSpeciesName, mPendingTraitNames, found))
        setTypedValue(found);
    // The names are given up whether or not they were found, so a name gets a single try here.
    setPendingNames(kelString(), {});
    SpeciesTraitList foundDefault;
    // The default is settled from its own names, even when the value could not be.
    if (resolve(mPendingDefaultSpeciesName, mPendingDefaultTraitNames, foundDefault))
        setDefault(foundDefault.species, foundDefault.traits);
    setPendingDefaultNames(kelString(), {});
}

} // namespace Vantor
