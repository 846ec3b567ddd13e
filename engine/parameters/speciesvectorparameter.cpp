/*
 * Converts a list of species to and from comma-joined names and XML, and holds on to names that
 * cannot be looked up yet. Reading ends in lookUp: a complete match is passed to setTypedValue and
 * so to store, while a single unknown name sends the whole list of names to the pending names.
 * settlePendingNames later tries those names again and gives up on the ones that still fail. The
 * default goes through the same two stages but is assigned directly, without store.
 */
#include "engine/parameters/speciesvectorparameter.h"

#include "engine/core/species.h"
#include "engine/core/visiblemodel.h"
#include "engine/parameters/parameterxml.h"
#include "toolkit/values/valuetext.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

namespace Vantor {

namespace {
const char* const kTypeNameSpeciesvectorparameter = "species vector";

// Null entries are skipped, so the result can be shorter than the list and positions in the two
// need not match.
kelStringVector namesOf(const std::vector<Species*>& list)
{
    kelStringVector names;
    for (Species* species : list) {
        if (species)
            names.push_back(species->getName());
    }
    return names;
}

bool removeAll(std::vector<Species*>& list, Species* species)
{
    // std::remove moves the kept entries forward in their order and returns the new end; erase
    // then cuts off the leftovers. Removing A from A,B,A leaves B and returns true; a list without
    // A stays as it was and returns false.
    const auto end = std::remove(list.begin(), list.end(), species);
    const bool found = end != list.end();
    list.erase(end, list.end());
    return found;
}
} // namespace

SpeciesVectorParameter::SpeciesVectorParameter(const kelString& name, VisibleModel* model)
    : TypedParameter(name)
{
    addLinkType(kTypeNameSpeciesvectorparameter);
    addLinkType("string");
    setParameterModel(model);
}

bool SpeciesVectorParameter::writeText(kelString& out, int) const
{
    out = kelString::joinWithComma(namesOf(value_));
    return true;
}

bool SpeciesVectorParameter::readText(const kelString& text)
{
    const kelStringVector names = kelString::split(text, ',');
    std::vector<Species*> found;
    if (!lookUp(getParameterModel(), names, found)) {
        // The names that were found are kept too, so the order survives the second lookup. With X
        // unknown, "A,X,B" leaves value_ alone and keeps three pending names.
        mPendingNames = names;
        return false;
    }
    return setTypedValue(found);
}

SpeciesVectorParameter::Stored SpeciesVectorParameter::store(const std::vector<Species*>& requested)
{
    value_ = requested;
    // Names left here would make a later settlePendingNames replace the value just stored.
    mPendingNames.clear();
    return Stored::kAsAsked;
}

int SpeciesVectorParameter::compareWith(const std::vector<Species*>& theirs) const
{
    // Species are compared by name, not by pointer, so lists from two models can match.
    return kelValueText::compareLists(namesOf(value_), namesOf(theirs), &kelValueText::compareBytes);
}

kelString SpeciesVectorParameter::getTypeName() const
{
    return kTypeNameSpeciesvectorparameter;
}

void SpeciesVectorParameter::resetToDefault()
{
    const std::vector<Species*> list = mDefault;
    setTypedValue(list);
}

void SpeciesVectorParameter::pushToLinkedValues()
{
    updateLinkedValues(&value_);
}

void SpeciesVectorParameter::setValueFromXMLText(kelXMLElement* element, kelValueManager* manager)
{
    if (!element)
        return;
    if (ParameterXML::setFromPlainText(element, *this)) {
        if (!value_.empty())
            mDefault = value_;
        else
            mPendingDefaultNames = mPendingNames;
        return;
    }
    VisibleModel* model = lookupModel(manager);
    const kelStringVector names = ParameterXML::childTexts(element, ParameterXML::kValue);
    // An element without value children changes nothing, and a default it may hold is not read
    // either.
    if (names.empty())
        return;
    std::vector<Species*> found;
    // After a failed lookup found holds just the species that were known, so it must not be used
    // as the value.
    const bool allFound = lookUp(model, names, found);
    if (allFound)
        setTypedValue(found);
    else
        mPendingNames = names;
    const kelStringVector defaultNames = ParameterXML::childTexts(element, ParameterXML::kDefault);
    // Without a default of its own the element's value doubles as the default, either as species
    // or as pending names.
    if (defaultNames.empty()) {
        if (allFound)
            mDefault = found;
        else
            mPendingDefaultNames = names;
        return;
    }
    std::vector<Species*> foundDefault;
    if (lookUp(model, defaultNames, foundDefault))
        mDefault = foundDefault;
    else
        mPendingDefaultNames = defaultNames;
}

void SpeciesVectorParameter::attachContext(void* context)
{
    resolvePendingNames(static_cast<kelValueManager*>(context));
}

void SpeciesVectorParameter::writeXMLChildren(kelXMLElement* element)
{
    const kelStringVector names = namesOf(value_);
    ParameterXML::addTexts(element, ParameterXML::kValue, names);
    if (!names.empty())
        ParameterXML::addTexts(element, ParameterXML::kDefault, namesOf(mDefault));
    ParameterXML::addLinkName(this, element);
}

// Has to run while the species still exists, because both lists hold plain pointers that namesOf
// follows. The value is changed through a copy and setTypedValue, and just when an occurrence was
// removed.
void SpeciesVectorParameter::forgetSpecies(Species* species)
{
    removeAll(mDefault, species);
    std::vector<Species*> list = value_;
    if (removeAll(list, species))
        setTypedValue(list);
}

// Appends to found without clearing it, so callers pass an empty list. Without a model every name
// fails; an empty list of names counts as fully found.
bool SpeciesVectorParameter::lookUp(VisibleModel* model, const kelStringVector& names,
                                    std::vector<Species*>& found) const
{
    bool all = true;
    for (const kelString& name : names) {
        Species* species = model ? model->getSpecies(name) : nullptr;
        if (species)
            found.push_back(species);
        else
            all = false;
    }
    return all;
}

void SpeciesVectorParameter::settlePendingNames(VisibleModel* model, kelStringVector* errors)
{
    // Names that hold nothing are passed over; every other name that names no
    // species is dropped (and reported while binding).
    auto resolve = [&](const kelStringVector& names, const char* what) {
        std::vector<Species*> found;
        for (const kelString& name : names) {
            if (!isPending(name))
                continue;
            Species* species = model ? model->getSpecies(name) : nullptr;
            if (species)
                found.push_back(species);
            else if (errors)
                errors->push_back(kelString("Cannot locate species for ") + what + name);
        }
        return found;
    };
    if (!mPendingNames.empty()) {
        // Unlike readText this accepts a partial result: pending A,X,B with X still unknown gives
        // the value A,B and, when errors is given, one message for X.
        const std::vector<Species*> found = resolve(mPendingNames, "parameter value: ");
        setTypedValue(found);
        mPendingNames.clear();
    }
    if (!mPendingDefaultNames.empty()) {
        mDefault = resolve(mPendingDefaultNames, "default parameter value: ");
        mPendingDefaultNames.clear();
    }
}

} // namespace Vantor
