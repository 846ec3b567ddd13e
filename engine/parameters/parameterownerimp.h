// ParameterOwnerImp: the owner of an object's named, typed parameters (the
// settings a model author or student changes on a rule, timer, statistic,
// sampler, info getter, trait filter or initialiser).
//
// It finds parameters by display name (letter case ignored; own parameters
// first, then each child owner's, depth first), declares them through one
// helper per kind (a name already found is refused with null), reads and
// writes their "Parameter" elements, binds the names its object-valued
// parameters kept while the model file was read, and clears references to
// sites, species and traits that the model removes (ModelParameterOwners
// runs both over every owner a model registered).
//
// A "ParameterID" gives the parameter a data holder of that name in the empty
// group, owned by the parameter; it is not entered where it would take the
// place of a holder that does not belong to a parameter of the same model.
//
// Ownership: the owner keeps its lists but deletes neither the parameters nor
// the child owners; the class that declared them does. Used on the thread
// that loads, steps and edits its model; no locks.
#pragma once

#include "engine/parameters/loadcontext.h"
#include "engine/parameters/parameterbase.h"
#include "engine/parameters/templinkedparamvalue.h"
#include "toolkit/text/kelstring.h"

#include <algorithm>
#include <utility>
#include <vector>

class kelValue;
class kelXMLElement;

namespace Vantor {

class BoolParameter;
class CompareTypeParameter;
class DoubleVectorParameter;
class EnvironmentParameter;
class FloatParameter;
class IntParameter;
class ModelSite;
class SiteNumberMapParameter;
class SiteParameter;
class SiteTraitParameter;
class Species;
class SpeciesNumberMapParameter;
class SpeciesParameter;
class SpeciesTraitParameter;
class SpeciesTraitVectorParameter;
class SpeciesVectorParameter;
class StringParameter;
class StringVectorParameter;
class Trait;
class VisibleModel;

class ParameterOwnerImp
{
public:
    ParameterOwnerImp(kelString name, VisibleModel* model);
    ParameterOwnerImp(const ParameterOwnerImp&) = delete;
    ParameterOwnerImp& operator=(const ParameterOwnerImp&) = delete;
    virtual ~ParameterOwnerImp();

    virtual std::vector<ParameterOwnerImp*> getChildOwners();
    // Reads the owner's "Parameter" elements in document order; false when
    // any of them failed (the others are still read). Problems are appended
    // to the context's errors; link groups join the context's links.
    virtual bool loadParameters(const std::vector<kelXMLElement*>& parameterElements,
                                LoadContext& context);
    // Each hook handles the own parameters in order, then every child owner.
    virtual void cleanUpAfterRemovingSite(ModelSite* site);
    virtual void cleanUpAfterRemovingSpecies(Species* species);
    virtual void cleanUpAfterRemovingSpeciesTrait(Species* species, Trait* trait);
    virtual void cleanUpAfterRemovingSiteTrait(ModelSite* site, Trait* trait);
    // The owner's per-run reset; nothing here.
    virtual void reset();

    kelString getName() const { return mName; }
    VisibleModel* getModel() const { return mModel; }
    kelValue* getParameter(kelString name);
    std::vector<kelValue*> getParameters() const { return mParameters; }

    // Reads one parameter's value from its element, or joins it to the link
    // group its "LinkParameterName" names (then no value is read).
    static bool loadParameterValue(kelXMLElement* parameterElement, kelValue* parameter,
                                   VisibleModel* model, std::vector<TempLinkedParamValue>& links,
                                   kelStringVector& errors);

    // A new parameter under the display name, appended to the owner's list,
    // or null (nothing added) when the owner already finds one of that name.
    BoolParameter* addBoolParameter(kelString name, bool defaultValue);
    // With a range (max not below min) the value is clamped, the default not.
    IntParameter* addIntParameter(kelString name, bool hasRange, int min, int max, int defaultValue);
    // With a range both value and default are clamped.
    FloatParameter* addFloatParameter(kelString name, bool hasRange, float min, float max,
                                      float defaultValue);
    StringParameter* addStringParameter(kelString name, bool restricted,
                                        const kelStringVector* possibleValues, kelString defaultValue);
    StringVectorParameter* addStringVectorParameter(kelString name);
    CompareTypeParameter* addCompareTypeParameter(kelString name, int defaultCode);
    EnvironmentParameter* addEnvironmentParameter(kelString name);
    SiteParameter* addSiteParameter(kelString name);
    SpeciesParameter* addSpeciesParameter(kelString name);
    SpeciesVectorParameter* addSpeciesVectorParameter(kelString name);
    SiteTraitParameter* addSiteTraitParameter(kelString name);
    SpeciesTraitParameter* addSpeciesTraitParameter(kelString name);
    SpeciesTraitVectorParameter* addSpeciesTraitVectorParameter(kelString name);
    // With hasRange or hasSum the limit is put in force (a range wins).
    SpeciesNumberMapParameter* addSpeciesNumberMapParameter(kelString name, bool hasRange, float min,
                                                            float max, bool hasSum, float sum);
    SiteNumberMapParameter* addSiteNumberMapParameter(kelString name, bool hasRange, float min,
                                                      float max, bool hasSum, float sum);
    // count copies of min; with hasRange the range [min, max].
    DoubleVectorParameter* addDoubleVectorParameter(kelString name, bool hasRange, int count,
                                                    double min, double max);

    // The binding after the whole model file is read: every name that the
    // own parameters, then the child owners' (recursively), kept while
    // loading is looked up in the owner's model; each name that names
    // nothing is appended to errors. Afterwards nothing is pending, so a
    // second call reports nothing and changes nothing.
    void setPtrParameterValues(kelStringVector& errors);

    // One "Parameter" element per own parameter that writes a value or a link.
    void addParameterXMLElements(kelXMLElement* parent);

protected:
    // The shared step of every helper: null when the name is taken; otherwise
    // a new Kind(name, args...) that knows the owner's model, appended.
    template <typename Kind, typename... Args>
    Kind* declare(const kelString& name, Args&&... args)
    {
        if (getParameter(name))
            return nullptr;
        auto* parameter = new Kind(name, std::forward<Args>(args)...);
        parameter->setParameterModel(mModel);
        mParameters.push_back(parameter);
        return parameter;
    }

    // The number-map helpers' step: puts the limit in force when one is asked
    // for (a range wins over a sum).
    template <typename Map>
    static Map* limited(Map* parameter, bool hasRange, float min, float max, bool hasSum, float sum)
    {
        if (parameter && (hasRange || hasSum))
            parameter->setLimits(hasRange, hasSum, sum, min, max);
        return parameter;
    }

    // Calls react on the parameter part of every own parameter, then runs
    // hook on every child owner.
    template <typename React, typename Hook>
    void cleanUp(React react, Hook hook)
    {
        for (kelValue* parameter : mParameters) {
            if (ParameterBase* base = ParameterBase::of(parameter))
                react(base);
        }
        for (ParameterOwnerImp* child : getChildOwners())
            hook(child);
    }

    // For owners that own what they declare: deletes every own parameter and
    // empties the list.
    void deleteOwnParameters();

    // An owned part that is also a child owner (a timer, a number rule, a
    // placer) takes the slot over: the part it held leaves the child owners
    // and is deleted, the new one (when not null) joins them.
    template <typename Part>
    void replaceChildOwner(Part*& slot, Part* part)
    {
        if (part == slot)
            return;
        if (slot) {
            mChildOwners.erase(std::remove(mChildOwners.begin(), mChildOwners.end(),
                                           static_cast<ParameterOwnerImp*>(slot)),
                               mChildOwners.end());
            delete slot;
        }
        slot = part;
        if (part)
            mChildOwners.push_back(part);
    }

    std::vector<kelValue*> mParameters;
    std::vector<ParameterOwnerImp*> mChildOwners;

private:
    // Registers the id holder; false, with a message, on a clash.
    bool registerIdHolder(kelValue* parameter, const kelString& id, kelStringVector& errors);

    kelString mName;
    VisibleModel* mModel;
};

} // namespace Vantor
