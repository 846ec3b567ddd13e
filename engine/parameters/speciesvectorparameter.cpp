#include "engine/parameters/speciesvectorparameter.h"

#include "engine/core/species.h"
#include "engine/core/visiblemodel.h"
#include "engine/parameters/parameterxml.h"
#include "toolkit/values/valuetext.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

namespace Vantor {

namespace {
const char* const kTypeName = "species vector";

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
    const auto end = std::remove(list.begin(), list.end(), species);
    const bool found = end != list.end();
    list.erase(end, list.end());
    return found;
}
} // namespace

SpeciesVectorParameter::SpeciesVectorParameter(const kelString& name, VisibleModel* model)
    : TypedParameter(name)
{
    addLinkType(kTypeName);
    addLinkType("string");
    setParameterModel(model);
}

bool SpeciesVectorParameter::getValue(void* out, const kelString& type, int)
{
    if (!acceptsLinkType(type))
        return false;
    if (type.equals("string", false))
        *static_cast<kelString*>(out) = kelString::joinWithComma(namesOf(mSpecies));
    else
        *static_cast<std::vector<Species*>*>(out) = mSpecies;
    return true;
}

bool SpeciesVectorParameter::setValue(const void* in, const kelString& type)
{
    if (!acceptsLinkType(type))
        return false;
    if (type.equals("string", false)) {
        const kelStringVector names = kelString::split(*static_cast<const kelString*>(in), ',');
        std::vector<Species*> found;
        if (!lookUp(getParameterModel(), names, found)) {
            mPendingNames = names;
            return false;
        }
        return setValue(&found, kTypeName);
    }
    mSpecies = *static_cast<const std::vector<Species*>*>(in);
    mPendingNames.clear();
    passOnAndAnnounce(*this, type);
    return true;
}

int SpeciesVectorParameter::compareWith(const std::vector<Species*>& theirs) const
{
    return kelValueText::compareLists(namesOf(mSpecies), namesOf(theirs), &kelValueText::compareBytes);
}

kelString SpeciesVectorParameter::getTypeName() const
{
    return kTypeName;
}

void SpeciesVectorParameter::resetToDefault()
{
    const std::vector<Species*> list = mDefault;
    setValue(&list, kTypeName);
}

void SpeciesVectorParameter::pushToLinkedValues()
{
    updateLinkedValues(&mSpecies);
}

void SpeciesVectorParameter::setValueFromXMLText(kelXMLElement* element, kelValueManager* manager)
{
    if (!element)
        return;
    if (ParameterXML::setFromPlainText(element, *this)) {
        if (!mSpecies.empty())
            mDefault = mSpecies;
        else
            mPendingDefaultNames = mPendingNames;
        return;
    }
    VisibleModel* model = lookupModel(manager);
    const kelStringVector names = ParameterXML::childTexts(element, ParameterXML::kValue);
    if (names.empty())
        return;
    std::vector<Species*> found;
    const bool allFound = lookUp(model, names, found);
    if (allFound)
        setValue(&found, kTypeName);
    else
        mPendingNames = names;
    const kelStringVector defaultNames = ParameterXML::childTexts(element, ParameterXML::kDefault);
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
    const kelStringVector names = namesOf(mSpecies);
    ParameterXML::addTexts(element, ParameterXML::kValue, names);
    if (!names.empty())
        ParameterXML::addTexts(element, ParameterXML::kDefault, namesOf(mDefault));
    ParameterXML::addLinkName(this, element);
}

void SpeciesVectorParameter::forgetSpecies(Species* species)
{
    removeAll(mDefault, species);
    std::vector<Species*> list = mSpecies;
    if (removeAll(list, species))
        setValue(&list, kTypeName);
}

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
        const std::vector<Species*> found = resolve(mPendingNames, "parameter value: ");
        setValue(&found, kTypeName);
        mPendingNames.clear();
    }
    if (!mPendingDefaultNames.empty()) {
        mDefault = resolve(mPendingDefaultNames, "default parameter value: ");
        mPendingDefaultNames.clear();
    }
}

} // namespace Vantor
