// DiscreteTraitFilter: keeps the individuals of the filter's species whose
// state of a discrete trait is one of "Filter trait states" (exact
// comparison); individuals of other species are dropped.
#pragma once

#include "engine/population/traitfilter.h"

namespace Vantor {

class StringVectorParameter;

class DiscreteTraitFilter : public TraitFilter
{
public:
    static constexpr const char* kStates = "Filter trait states";

    explicit DiscreteTraitFilter(VisibleModel* model);

    VariableType getVariableType() override { return VARIABLE_DISCRETE; }
    void filterIndividuals(std::list<Individual*>& in, std::list<Individual*>& out) override;
    void filterIndividuals(std::vector<Individual*>& in, std::vector<Individual*>& out) override;
    // True when the site trait is unset, not discrete or its site not
    // running; otherwise whether the site's state is one of the states.
    bool passesSiteTrait() override;
    // "Filter trait states" in its text form.
    kelString getStatesText() override;
    void initParameters() override;

private:
    template <typename Container>
    void filter(const Container& in, Container& out);
    kelStringVector states() const;

    StringVectorParameter* mStates = nullptr;
};

} // namespace Vantor
