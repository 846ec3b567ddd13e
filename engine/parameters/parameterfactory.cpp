/*
 * Makes a new parameter object from the name of its type. The static table pairs each type name
 * with a maker function, and makeValueOfType looks the name up, calls the maker and then completes
 * the value: first its model, then its choices, then its id. Apart from the table, which is shared
 * by all callers, no state is kept, and the new value passes to the caller.
 */
#include "engine/parameters/parameterfactory.h"

#include "engine/parameters/boolparameter.h"
#include "engine/parameters/comparetypeparameter.h"
#include "engine/parameters/doublevectorparameter.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/individualparameter.h"
#include "engine/parameters/individualvectorparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/sitenumbermapparameter.h"
#include "engine/parameters/siteparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciesnumbermapparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/speciessequenceparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/speciestraitvectorparameter.h"
#include "engine/parameters/speciesvectorparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/parameters/stringvectorparameter.h"


namespace Vantor {

namespace {

using MakerParameterfactory = ParameterFactory::Maker;

// Maker for kinds whose constructor takes the model beside the name. The pointer is only passed
// through, so the lambda captures nothing and one maker serves all models.
template <typename Kind>
MakerParameterfactory withModel()
{
    return [](const kelString& name, VisibleModel* model) { return new Kind(name, model); };
}

// Maker for kinds built from the name alone. The model argument is ignored here, and
// makeValueOfType sets it on the result afterwards.
template <typename Kind>
MakerParameterfactory nameOnly()
{
    return [](const kelString& name, VisibleModel*) { return new Kind(name); };
}

} // namespace

// Built on first use; the type names are compared exactly.
const kelKindTable<ParameterFactory::Maker>& ParameterFactory::kinds()
{
    // The first five entries have lambdas of their own because they pass a start value: 0, empty
    // text, false or an empty list. The order of entries matters, since editors list the types in
    // it.
    static const kelKindTable<MakerParameterfactory> table({
        {"float", [](const kelString& name, VisibleModel*) { return new FloatParameter(name, 0.f); }},
        {"int", [](const kelString& name, VisibleModel*) { return new IntParameter(name, 0); }},
        {"string", [](const kelString& name, VisibleModel*) { return new StringParameter(name, kelString()); }},
        {"bool", [](const kelString& name, VisibleModel*) { return new BoolParameter(name, false); }},
        {"string vector",
         [](const kelString& name, VisibleModel*) { return new StringVectorParameter(name, {}); }},
        {"compare type", nameOnly<CompareTypeParameter>()},
        {"double vector", nameOnly<DoubleVectorParameter>()},
        {"environment", withModel<EnvironmentParameter>()},
        {"site", withModel<SiteParameter>()},
        {"site trait", withModel<SiteTraitParameter>()},
        {"site number map", withModel<SiteNumberMapParameter>()},
        {"species", withModel<SpeciesParameter>()},
        {"species trait", withModel<SpeciesTraitParameter>()},
        {"species number map", withModel<SpeciesNumberMapParameter>()},
        {"species vector", withModel<SpeciesVectorParameter>()},
        {"species trait vector", withModel<SpeciesTraitVectorParameter>()},
        {"species sequence", withModel<SpeciesSequenceParameter>()},
        {"individual", nameOnly<IndividualParameter>()},
        {"individual vector", nameOnly<IndividualVectorParameter>()},
    }, "Parameter type '%1' is not known.");
    return table;
}

kelValue* ParameterFactory::makeValueOfType(const kelString& type, const kelString& name, const kelString& id,
                                            VisibleModel* model, const kelStringVector* choices)
{
    const MakerParameterfactory* make = kinds().makerFor(type);
    if (!make)
        return nullptr;
    kelValue* value = (*make)(name, model);
    // Needed for the makers that ignored the model; without it their announcements during a step
    // would not go to the model's collector. For the others it sets the same pointer again.
    if (ParameterBase* parameter = ParameterBase::of(value))
        parameter->setParameterModel(model);
    auto* text = dynamic_cast<StringParameter*>(value);
    // Choices given for a value that is no StringParameter are ignored without a message.
    if (choices && text)
        text->setPossibleValues(true, choices);
    if (!id.isEmpty())
        value->initId(id);
    return value;
}

} // namespace Vantor
