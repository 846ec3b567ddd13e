// PositionTraitImp: a trait whose value is a point, optionally kept inside
// a rectangle (borders inside). Its values start at the default position.
#pragma once

#include "engine/population/traitdefinition.h"
#include "engine/population/traitinitializers.h"
#include "engine/population/traitkinds.h"

namespace Vantor {

class PositionTraitImp : public TraitDefinition<PositionTrait>
{
public:
    PositionTraitImp(kelString name, bool copyParentValues, bool bounded, const kelRect& range,
                     const kelPosition& defaultPosition);

    VariableType getTraitType() override { return VARIABLE_POSITION; }
    bool getBounded() override { return mBounded; }
    kelRect getRange() override { return mRange; }
    // "Trait" with the "PositionTrait" child that the reader needs.
    kelXMLElement* makeXMLRepresentation() override;

    // The default, moved into the range when bounded.
    kelPosition getInitialValue(IndividualImp* individual, SimulationSite* site);
    TraitInitializingRule* initializeValueOf(TraitValueOwnerImp& holder, IndividualImp* individual,
                                             SimulationSite* site) override;

private:
    bool mBounded;
    kelRect mRange;
    DefaultValPositionInitializer mInitializer;
};

} // namespace Vantor
