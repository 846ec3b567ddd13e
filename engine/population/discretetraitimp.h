// DiscreteTraitImp: a trait whose value is one of a list of named states.
// The states never change after construction; a default state that is not
// one of them joins them. A genetic trait takes its value from its own copy
// of an allele-to-trait map and reports the map's loci as its own.
#pragma once

#include "engine/population/traitdefinition.h"
#include "engine/population/traitinitializers.h"
#include "engine/population/traitkinds.h"

namespace Vantor {

class DiscreteTraitImp : public TraitDefinition<DiscreteTrait>
{
public:
    // Default value. model: the one the initialiser's parameters belong to.
    DiscreteTraitImp(kelString name, VisibleModel* model, bool copyParentValues,
                     kelStringVector states, const kelString& defaultState);
    // Drawn from (state, probability) entries, each already one of the states.
    DiscreteTraitImp(kelString name, VisibleModel* model, bool copyParentValues,
                     kelStringVector states,
                     const std::vector<kelDiscreteProbDist::Entry>& distribution);
    // Genetic: keeps a copy of the map (the caller keeps its own).
    // VantorException "Error creating trait" when the map cannot be copied.
    DiscreteTraitImp(kelString name, VisibleModel* model, bool copyParentValues,
                     kelStringVector states, const AlleleToDiscTraitMap& map);
    ~DiscreteTraitImp() override;

    VariableType getTraitType() override { return VARIABLE_DISCRETE; }
    kelStringVector getStates() override { return mStates; }
    // The states themselves, for readers that need no copy.
    const kelStringVector& states() const { return mStates; }
    int stateIndex(const kelString& state) override;
    int stateCount() override { return int(mStates.size()); }
    kelString stateText(int index) override;
    int unsetIndex() override { return mUnsetIndex; }
    // The map's loci for a genetic trait, else none.
    std::vector<Locus*> getLoci() override;
    kelXMLElement* makeXMLRepresentation() override;

    bool hasState(const kelString& state) const;
    kelString getInitialValue(IndividualImp* individual, SimulationSite* site);
    TraitInitializingRule* initializeValueOf(TraitValueOwnerImp& holder, IndividualImp* individual,
                                             SimulationSite* site) override;
    DiscreteInitializer* getInitializer() const { return mInitializer.get(); }

private:
    kelStringVector mStates;
    // Where "MODEL ERROR" is among the states, else kUnsetState.
    int mUnsetIndex = kUnsetState;
    std::unique_ptr<DiscreteInitializer> mInitializer;
};

} // namespace Vantor
