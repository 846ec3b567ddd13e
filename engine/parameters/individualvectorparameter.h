// IndividualVectorParameter: an ordered list of run-time individuals
// ("individual vector"), set by the model-function system while the model
// runs (the individuals a search found) and read by rules. It has no text
// form and is never read from or written to a model file. Given one
// "individual" it holds a list of that one; asked for one it gives the first.
// A value handed on by a linked value leaves the list as it is (the change
// is still announced).
//
// It does not own the individuals but watches them: a dead individual is not
// taken, and one that dies is taken out of the list (every occurrence) with
// an announcement, so the list never names an individual the site deleted.
#pragma once

#include "engine/parameters/individualwatch.h"
#include "engine/parameters/typedparameter.h"
#include "toolkit/values/kelvalue.h"

#include <vector>

namespace Vantor {

class Individual;

class IndividualVectorParameter : public TypedParameter<std::vector<Individual*>>
{
public:
    explicit IndividualVectorParameter(const kelString& name);

    // The other's "individual vector": the same individuals in the same
    // order 1, else 8; none 16.
    int compareWith(const std::vector<Individual*>& theirs) const override;
    kelString getTypeName() const override;
    // Empties the list.
    void resetToDefault() override;
    void pushToLinkedValues() override;
    void setValueFromXMLText(kelXMLElement*, kelValueManager*) override {}

    const std::vector<Individual*>& getIndividuals() const { return value_; }

private:
    Stored store(const std::vector<Individual*>& requested) override;
    // "individual": asked for one, the first; given one, a list of that one.
    bool convertOut(void* out, const kelString& type, int precision) const override;
    bool convertIn(const void* in, const kelString& type, bool& stored) override;
    // A value handed on by a linked value leaves the list as it is.
    bool takesNativeValues() const override { return false; }
    void keep(std::vector<Individual*> individuals);
    void died(Individual* dead);

    std::vector<Individual*> mDefault;
    IndividualWatch mWatch;
};

} // namespace Vantor
