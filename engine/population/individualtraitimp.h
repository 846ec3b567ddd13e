// IndividualTraitImp: a trait whose value is a list of other individuals.
// Its values start with the default individual, when there is one; the
// default is not owned.
#pragma once

#include "engine/population/traitdefinition.h"
#include "engine/population/traitinitializers.h"
#include "engine/population/traitkinds.h"

namespace Vantor {

class IndividualTraitImp : public TraitDefinition<IndividualTrait>
{
public:
    IndividualTraitImp(kelString name, bool copyParentValues, kelString description,
                       Individual* defaultIndividual);

    VariableType getTraitType() override { return VARIABLE_INDIVIDUAL; }
    kelString getDescription() override { return mDescription; }
    // "Trait" with the "IndividualTrait" child that the reader needs.
    kelXMLElement* makeXMLRepresentation() override;

    std::vector<Individual*> getInitialValue(IndividualImp* individual, SimulationSite* site);
    TraitInitializingRule* initializeValueOf(TraitValueOwnerImp& holder, IndividualImp* individual,
                                             SimulationSite* site) override;

private:
    kelString mDescription;
    DefaultValIndividualInitializer mInitializer;
};

// QuantListTraitImp: a trait whose value is a list of floats, empty at first.
class QuantListTraitImp : public TraitDefinition<QuantListTrait>
{
public:
    QuantListTraitImp(kelString name, int listSize, bool copyParentValues);

    VariableType getTraitType() override { return VARIABLE_QUANT_LIST; }
    int getListSize() override { return mListSize; }
    TraitInitializingRule* initializeValueOf(TraitValueOwnerImp& holder, IndividualImp* individual,
                                             SimulationSite* site) override;
    // "Trait" with the "QuantitativeListTrait" child that the reader needs.
    kelXMLElement* makeXMLRepresentation() override;

private:
    int mListSize;
};

} // namespace Vantor
