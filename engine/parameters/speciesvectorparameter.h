// SpeciesVectorParameter: an ordered list of the model's species ("species
// vector"); as text the names joined by "," (no blanks, parts not trimmed).
//
// A text or element that names a species the model does not know yet keeps
// all its names as pending names (the default alike) until
// resolvePendingNames or the binding after loading looks them up again; a
// successful store clears the pending names. Removing a species takes every
// occurrence of it out of the value and the default.
//
// The species and the model are not owned.
#pragma once

#include "engine/parameters/typedparameter.h"
#include "toolkit/values/kelvalue.h"

#include <vector>

namespace Vantor {

class SpeciesVectorParameter : public TypedParameter<std::vector<Species*>>
{
public:
    SpeciesVectorParameter(const kelString& name, VisibleModel* model);

    // The two lists' names compared as the toolkit compares text lists.
    int compareWith(const std::vector<Species*>& theirs) const override;
    kelString getTypeName() const override;
    void resetToDefault() override;
    void pushToLinkedValues() override;
    void setValueFromXMLText(kelXMLElement* element, kelValueManager* manager) override;
    // The context is the model's value-manager interface.
    void attachContext(void* context) override;
    // One "ParameterValue" per species and, with a value, one "DefaultValue"
    // per default species; then the link name.
    void writeXMLChildren(kelXMLElement* element) override;

    void forgetSpecies(Species* species) override;

    const std::vector<Species*>& getSpeciesList() const { return value_; }
    const std::vector<Species*>& getDefault() const { return mDefault; }
    kelStringVector getSpeciesNames() const { return mPendingNames; }
    kelStringVector getDefaultSpeciesNames() const { return mPendingDefaultNames; }

private:
    Stored store(const std::vector<Species*>& requested) override;
    bool writeText(kelString& out, int precision) const override;
    // Names the model does not know are kept as pending names.
    bool readText(const kelString& text) override;
    // The species of names in order; true when every name named one.
    bool lookUp(VisibleModel* model, const kelStringVector& names, std::vector<Species*>& found) const;
    void settlePendingNames(VisibleModel* model, kelStringVector* errors) override;

    kelStringVector mPendingNames;
    std::vector<Species*> mDefault;
    kelStringVector mPendingDefaultNames;
};

} // namespace Vantor
