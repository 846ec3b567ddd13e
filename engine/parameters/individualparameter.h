// IndividualParameter: one run-time individual ("individual"), set by the
// model-function system while the model runs (the focal individual, the one a
// search found) and read by rules. It has no text form and is never read
// from or written to a model file.
//
// It does not own the individual but watches it: when the individual dies
// the parameter lets go of it (the value becomes null and the change is
// announced), and a dead individual is stored as null, so the parameter
// never names an individual the site has deleted.
#pragma once

#include "engine/parameters/individualwatch.h"
#include "engine/parameters/typedparameter.h"
#include "toolkit/values/kelvalue.h"

namespace Vantor {

class Individual;

class IndividualParameter : public TypedParameter<Individual*>
{
public:
    explicit IndividualParameter(const kelString& name);

    // The other's "individual": the same 1, another 8, none 16.
    int compareWith(Individual* const& theirs) const override;
    kelString getTypeName() const override;
    // The default is always null.
    void resetToDefault() override;
    void pushToLinkedValues() override;
    // No text form: nothing is read.
    void setValueFromXMLText(kelXMLElement*, kelValueManager*) override {}

    Individual* getIndividual() const { return value_; }

private:
    // A dead individual is stored as null.
    Stored store(Individual* const& requested) override;
    void died(Individual* dead);

    Individual* mDefault = nullptr;
    IndividualWatch mWatch;
};

} // namespace Vantor
