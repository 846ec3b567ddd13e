/*
 * Keeps an owner's named parameters from declaration through loading, binding and saving to the
 * removal of model objects. The add helpers fill mParameters through declare, and the other steps
 * work on that list. Loading takes one element at a time: getParameter finds the target,
 * registerIdHolder enters its id, and loadParameterValue reads the value or joins a link group,
 * while problems collect in the context's errors. Object names may still be pending then, so
 * setPtrParameterValues has to follow once the whole model file is read. Lookup, binding and
 * cleanup also reach the child owners, but writing covers the own parameters only.
 */
#include "engine/parameters/parameterownerimp.h"

#include "engine/core/visiblemodel.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/comparetypeparameter.h"
#include "engine/parameters/doublevectorparameter.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/parameterxml.h"
#include "engine/parameters/sitenumbermapparameter.h"
#include "engine/parameters/siteparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciesnumbermapparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/speciestraitvectorparameter.h"
#include "engine/parameters/speciesvectorparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelvaluedataholder.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

ParameterOwnerImp::ParameterOwnerImp(kelString name, VisibleModel* model)
    : mName(std::move(name)), mModel(model)
{
}

// Frees the two lists but not what their pointers refer to. A class that owns its parameters has
// to call deleteOwnParameters itself.
ParameterOwnerImp::~ParameterOwnerImp() = default;

// Returns a copy of the list. The other methods ask this virtual method instead of reading
// mChildOwners, so an override decides which children take part in lookup, binding and cleanup.
std::vector<ParameterOwnerImp*> ParameterOwnerImp::getChildOwners()
{
    return mChildOwners;
}

void ParameterOwnerImp::reset() {}

void ParameterOwnerImp::deleteOwnParameters()
{
    for (kelValue* parameter : mParameters)
        delete parameter;
    // Emptied at once so that no later lookup or cleanup follows a deleted pointer.
    mParameters.clear();
}

// Finds a parameter here or below, never in a parent. As declare uses the same search, a name held
// by a child is refused to its parent, but a child can still declare a name its parent has. The
// parent's search then returns its own parameter and hides the child's.
kelValue* ParameterOwnerImp::getParameter(kelString name)
{
    for (kelValue* parameter : mParameters) {
        if (parameter->getName().equals(name, false))
            return parameter;
    }
    for (ParameterOwnerImp* child : getChildOwners()) {
        if (kelValue* found = child->getParameter(name))
            return found;
    }
    return nullptr;
}

bool ParameterOwnerImp::loadParameters(const std::vector<kelXMLElement*>& parameterElements,
                                       LoadContext& context)
{
    std::vector<TempLinkedParamValue>& links = context.links;
    kelStringVector& errors = context.errors;
    bool result = true;
    for (kelXMLElement* element : parameterElements) {
        // Declared outside the try block so that the handler can name the parameter. It is still
        // empty there if reading the name itself threw.
        kelString name;
        try {
            name = element->getChildText(ParameterXML::kName);
            kelValue* parameter = getParameter(name);
            if (!parameter) {
                errors.push_back("Parameter name not recognized: " + name);
                result = false;
                continue;
            }
            // The id comes before the value because loadParameterValue may set another one: for a
            // linked parameter it calls initId again with the link name.
            if (kelXMLElement* idElement = element->getChild(ParameterXML::kId)) {
                const kelString id = idElement->getText(false);
                parameter->initId(id);
                // A clash makes the whole load return false, yet the value is still read below;
                // the parameter only goes without its holder.
                if (!registerIdHolder(parameter, id, errors))
                    result = false;
            }
            // False comes from a link group that refused the parameter. The range in the element
            // is then left unread.
            if (!loadParameterValue(element, parameter, mModel, links, errors)) {
                result = false;
                continue;
            }
            parameter->readRangeFromXML(element);
        } catch (const std::exception&) {
            // Engine and toolkit errors alike: the element is reported and
            // the next one is read.
            errors.push_back("Error loading parameter " + name);
            result = false;
        }
    }
    return result;
}

// Shows the parameter under id in the empty group, unless the name belongs to someone else. A
// value that is no parameter, or an empty id, counts as success with nothing registered.
bool ParameterOwnerImp::registerIdHolder(kelValue* parameter, const kelString& id,
                                         kelStringVector& errors)
{
    ParameterBase* base = ParameterBase::of(parameter);
    if (!base || id.isEmpty())
        return true;
    // A model file may only take a name that its own model's parameters
    // hold: application holders of the empty group stay where they are.
    if (kelDataHolder* existing = kelDataHolder::getDataHolder(id, kelString())) {
        auto* valueHolder = dynamic_cast<kelValueDataHolder*>(existing);
        ParameterBase* holderOwner = valueHolder ? ParameterBase::of(valueHolder->getValue()) : nullptr;
        // The name already shows this parameter, as when the same element is loaded twice, so the
        // present holder stays.
        if (holderOwner == base)
            return true;
        // The name may be taken over only from a holder that shows a parameter, is that
        // parameter's own id holder, and whose parameter belongs to this owner's model. The middle
        // test keeps out a holder that merely shows the same value but was made elsewhere.
        if (!holderOwner || holderOwner->getIdHolder() != existing ||
            holderOwner->getParameterModel() != mModel) {
            errors.push_back("Parameter ID " + id + " is already in use; '" + parameter->getName() +
                             "' is not shown under it");
            return false;
        }
    }
    // The parameter becomes the owner of the new holder, and the one it had is deleted. After
    // loading id "A" and later "B", it is no longer shown under "A".
    base->setIdHolder(new kelValueDataHolder(parameter, id, kelString(), false));
    return true;
}

// Static, so it works for values outside any owner: the model, link groups and error list all come
// from the caller.
bool ParameterOwnerImp::loadParameterValue(kelXMLElement* parameterElement, kelValue* parameter,
                                           VisibleModel* model, std::vector<TempLinkedParamValue>& links,
                                           kelStringVector& errors)
{
    bool result = true;
    // A link name takes precedence over a value. When both are in the element, the value is not
    // read, since a linked parameter gets its value from the group.
    if (kelXMLElement* linkElement = parameterElement->getChild(ParameterXML::kLinkName)) {
        const kelString linkName = linkElement->getText(false);
        TempLinkedParamValue* group = nullptr;
        for (TempLinkedParamValue& candidate : links) {
            if (candidate.getName() == linkName) {
                group = &candidate;
                break;
            }
        }
        if (group) {
            if (!group->addParameter(parameter, errors))
                result = false;
        } else {
            errors.push_back("Link Parameter Error: " + linkName + " not defined.");
        }
        parameter->initId(linkName);
        return result;
    }
    // A missing value is reported but does not make the result false, and the read below still
    // takes place.
    if (!ParameterXML::hasValueElement(parameterElement))
        errors.push_back("No value found for parameter '" + parameter->getName() + "'");
    parameter->setValueFromXMLText(parameterElement, model);
    // Fetched right after the read, because taking the messages also empties them; left there,
    // they could turn up under a later load. They are added to errors, but the result stays true.
    if (ParameterBase* base = ParameterBase::of(parameter))
        for (const kelString& figure : base->takeUnreadFigures())
            errors.push_back(figure);
    return result;
}

// Like the other add helpers, it returns null when the name is already found, so callers must
// check before using the result.
BoolParameter* ParameterOwnerImp::addBoolParameter(kelString name, bool defaultValue)
{
    return declare<BoolParameter>(name, defaultValue);
}

IntParameter* ParameterOwnerImp::addIntParameter(kelString name, bool hasRange, int min, int max,
                                                 int defaultValue)
{
    IntParameter* parameter = declare<IntParameter>(name, defaultValue);
    // The range is applied after construction, to a parameter that already holds its default. The
    // null test covers a refused name.
    if (parameter && hasRange)
        parameter->setRange(min, max);
    return parameter;
}

FloatParameter* ParameterOwnerImp::addFloatParameter(kelString name, bool hasRange, float min,
                                                     float max, float defaultValue)
{
    FloatParameter* parameter = declare<FloatParameter>(name, defaultValue);
    if (parameter && hasRange)
        parameter->setRange(min, max);
    return parameter;
}

StringParameter* ParameterOwnerImp::addStringParameter(kelString name, bool restricted,
                                                       const kelStringVector* possibleValues,
                                                       kelString defaultValue)
{
    StringParameter* parameter = declare<StringParameter>(name, defaultValue);
    // Called for unrestricted parameters too, unlike the range calls above: the flag itself is
    // passed on, so the list may be handed over without being enforced.
    if (parameter)
        parameter->setPossibleValues(restricted, possibleValues);
    return parameter;
}

StringVectorParameter* ParameterOwnerImp::addStringVectorParameter(kelString name)
{
    return declare<StringVectorParameter>(name, kelStringVector());
}

// The constructor takes only the name, so the code is applied twice afterwards: a defaultCode of 2
// gives the value CompareType(2) and the default 2. Leaving out either call would let value and
// default differ from the start.
CompareTypeParameter* ParameterOwnerImp::addCompareTypeParameter(kelString name, int defaultCode)
{
    CompareTypeParameter* parameter = declare<CompareTypeParameter>(name);
    if (parameter) {
        parameter->setTypedValue(CompareType(defaultCode));
        parameter->setDefault(defaultCode);
    }
    return parameter;
}

// The model goes to the constructor as well as through declare, as in the other helpers for kinds
// that refer to model objects.
EnvironmentParameter* ParameterOwnerImp::addEnvironmentParameter(kelString name)
{
    return declare<EnvironmentParameter>(name, mModel);
}

SiteParameter* ParameterOwnerImp::addSiteParameter(kelString name)
{
    return declare<SiteParameter>(name, mModel);
}

SpeciesParameter* ParameterOwnerImp::addSpeciesParameter(kelString name)
{
    return declare<SpeciesParameter>(name, mModel);
}

SpeciesVectorParameter* ParameterOwnerImp::addSpeciesVectorParameter(kelString name)
{
    return declare<SpeciesVectorParameter>(name, mModel);
}

SiteTraitParameter* ParameterOwnerImp::addSiteTraitParameter(kelString name)
{
    return declare<SiteTraitParameter>(name, mModel);
}

SpeciesTraitParameter* ParameterOwnerImp::addSpeciesTraitParameter(kelString name)
{
    return declare<SpeciesTraitParameter>(name, mModel);
}

SpeciesTraitVectorParameter* ParameterOwnerImp::addSpeciesTraitVectorParameter(kelString name)
{
    return declare<SpeciesTraitVectorParameter>(name, mModel);
}

// A refused name passes through limited as null. The order of arguments changes on the way: here
// the range limits come before the sum, while setLimits takes both flags first, then the sum, then
// min and max.
SpeciesNumberMapParameter* ParameterOwnerImp::addSpeciesNumberMapParameter(kelString name, bool hasRange,
                                                                           float min, float max,
                                                                           bool hasSum, float sum)
{
    return limited(declare<SpeciesNumberMapParameter>(name, mModel), hasRange, min, max, hasSum, sum);
}

SiteNumberMapParameter* ParameterOwnerImp::addSiteNumberMapParameter(kelString name, bool hasRange,
                                                                     float min, float max, bool hasSum,
                                                                     float sum)
{
    return limited(declare<SiteNumberMapParameter>(name, mModel), hasRange, min, max, hasSum, sum);
}

DoubleVectorParameter* ParameterOwnerImp::addDoubleVectorParameter(kelString name, bool hasRange,
                                                                   int count, double min, double max)
{
    // The constructor takes count before hasRange, the reverse of this helper. Since bool and int
    // convert into each other, swapping them would still compile.
    return declare<DoubleVectorParameter>(name, count, hasRange, min, max);
}

// Runs only after the whole file is read, because a name may refer to an object that stands later
// in it. Each child owner binds against its own model, not this one's.
void ParameterOwnerImp::setPtrParameterValues(kelStringVector& errors)
{
    for (kelValue* parameter : mParameters) {
        if (ParameterBase* base = ParameterBase::of(parameter))
            base->bindPendingNames(mModel, errors);
    }
    for (ParameterOwnerImp* child : getChildOwners())
        child->setPtrParameterValues(errors);
}

void ParameterOwnerImp::addParameterXMLElements(kelXMLElement* parent)
{
    for (kelValue* parameter : mParameters) {
        auto* element = new kelXMLElement(ParameterXML::kParameter);
        ParameterXML::addText(element, ParameterXML::kName, parameter->getName());
        // The value is written into a detached element first, since only the result shows whether
        // there is anything to keep.
        parameter->writeXMLChildren(element);
        // A linked parameter is kept even without a value: its value comes
        // from the group, and dropping it would lose the link.
        if (!ParameterXML::hasValueElement(element) && !element->getChild(ParameterXML::kLinkName)) {
            // Not yet added to the parent, so it has to be deleted here.
            delete element;
            continue;
        }
        // Added after the test above, so an id alone does not keep an element in the file.
        if (!parameter->getID().isEmpty())
            ParameterXML::addText(element, ParameterXML::kId, parameter->getID());
        parent->addChild(element);
    }
}

// Passes the removed site to the own parameters and then down the tree of owners. Children are
// called through the virtual hook, so an owner that overrides it can clear references it keeps
// outside its parameters.
void ParameterOwnerImp::cleanUpAfterRemovingSite(ModelSite* site)
{
    cleanUp([site](ParameterBase* p) { p->forgetSite(site); },
            [site](ParameterOwnerImp* child) { child->cleanUpAfterRemovingSite(site); });
}

// Works as for a site; parameter kinds that hold no species ignore the call.
void ParameterOwnerImp::cleanUpAfterRemovingSpecies(Species* species)
{
    cleanUp([species](ParameterBase* p) { p->forgetSpecies(species); },
            [species](ParameterOwnerImp* child) { child->cleanUpAfterRemovingSpecies(species); });
}

// Species and trait travel together, so a parameter can tell this species' trait from references
// to other species.
void ParameterOwnerImp::cleanUpAfterRemovingSpeciesTrait(Species* species, Trait* trait)
{
    cleanUp([species, trait](ParameterBase* p) { p->forgetSpeciesTrait(species, trait); },
            [species, trait](ParameterOwnerImp* child) {
                child->cleanUpAfterRemovingSpeciesTrait(species, trait);
            });
}

// The counterpart for a trait of a site, again with both pointers passed on to parameters and
// children.
void ParameterOwnerImp::cleanUpAfterRemovingSiteTrait(ModelSite* site, Trait* trait)
{
    cleanUp([site, trait](ParameterBase* p) { p->forgetSiteTrait(site, trait); },
            [site, trait](ParameterOwnerImp* child) { child->cleanUpAfterRemovingSiteTrait(site, trait); });
}

} // namespace Vantor
