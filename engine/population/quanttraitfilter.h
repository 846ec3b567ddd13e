// QuantTraitFilter: keeps the individuals of the filter's species whose
// value of a quantitative trait passes the test that "Trait filter type"
// names against "Filter trait threshold" (above or below it, or the single
// highest or lowest value). The type is compared exactly; an unknown type,
// like "always false", keeps nothing.
//
// Individuals of other species are left out: they have no value for the
// trait, and counted as unset (1e37) they would pass every "greater than"
// and could be picked as the highest value.
#pragma once

#include "engine/core/textreading.h"
#include "engine/population/traitfilter.h"

namespace Vantor {

class FloatParameter;
class StringParameter;

class QuantTraitFilter : public TraitFilter
{
public:
    static constexpr const char* kThreshold = "Filter trait threshold";
    static constexpr const char* kFilterType = "Trait filter type";
    // The texts "Trait filter type" may hold, in menu order.
    static const kelStringVector& filterTypes();

    explicit QuantTraitFilter(VisibleModel* model);

    VariableType getVariableType() override { return VARIABLE_QUANTITATIVE; }
    void filterIndividuals(std::list<Individual*>& in, std::list<Individual*>& out) override;
    void filterIndividuals(std::vector<Individual*>& in, std::vector<Individual*>& out) override;
    // True when the site trait is unset, not quantitative or its site not
    // running; otherwise the type's test of the site's value.
    bool passesSiteTrait() override;
    kelString getStatesText() override { return kelString(); }
    void initParameters() override;

private:
    enum class Test { AlwaysTrue, Greater, Less, Highest, Lowest, Nothing };
    static Test testNamed(const kelString& type);

    template <typename Container>
    void filter(const Container& in, Container& out);
    float threshold() const;
    kelString filterType() const;
    // The test the type names, worked out once per text: a getter filters
    // for every individual that searches.
    Test test() { return mTest.of(filterType()); }

    FloatParameter* mThreshold = nullptr;
    StringParameter* mFilterType = nullptr;
    TextReading<Test> mTest{&QuantTraitFilter::testNamed};
};

} // namespace Vantor
