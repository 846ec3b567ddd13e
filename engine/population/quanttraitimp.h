// QuantTraitImp: a trait whose value is a float, optionally kept within
// [min, max]. A bounded trait refuses at construction a distribution that
// could leave its bounds, and clamps every initial value into them.
#pragma once

#include "engine/population/traitdefinition.h"
#include "engine/population/traitinitializers.h"
#include "engine/population/traitkinds.h"

namespace Vantor {

class QuantTraitImp : public TraitDefinition<QuantTrait>
{
public:
    // Default value (already clamped by the caller when bounded).
    QuantTraitImp(kelString name, VisibleModel* model, bool copyParentValues, bool bounded,
                  float min, float max, float defaultValue);
    // Drawn from a distribution: type 0 uniform (distMin, distMax), 1 normal
    // (mean, variance), 2 custom (table). VantorException "Error creating
    // trait" when the bounds refuse it or it cannot be made.
    QuantTraitImp(kelString name, VisibleModel* model, bool copyParentValues, bool bounded,
                  float min, float max, int distributionType, float mean, float variance, float distMin,
                  float distMax, const std::vector<std::pair<float, float>>& table);
    ~QuantTraitImp() override;

    VariableType getTraitType() override { return VARIABLE_QUANTITATIVE; }
    bool getBounded() override { return mBounded; }
    float getMinValue() override { return mMinValue; }
    float getMaxValue() override { return mMaxValue; }
    kelXMLElement* makeXMLRepresentation() override;

    float getInitialValue(IndividualImp* individual, SimulationSite* site);
    // The bounds when bounded; otherwise 1e37 (not set), so that rules that
    // scale by them mid-step get an answer instead of an exception.
    float getEffectiveMinValue();
    float getEffectiveMaxValue();
    QuantInitializer* getInitializer() const { return mInitializer.get(); }

private:
    bool mBounded;
    float mMinValue;
    float mMaxValue;
    std::unique_ptr<QuantInitializer> mInitializer;
};

} // namespace Vantor
