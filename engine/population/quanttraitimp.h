// QuantTraitImp: a trait whose value is a float, optionally kept within
// [min, max]. A bounded trait refuses at construction a distribution that
// could leave its bounds, and clamps every initial value into them.
//
// A genetic trait takes its value from its own copy of an allele-to-trait
// map. It may be expressed in one gender only: an individual of the other
// gender starts at the other-gender value, which is not clamped here.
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
    // Genetic: keeps a copy of the map (the caller keeps its own). When
    // genderSpecific, expressed in expressGender only. VantorException
    // "Error creating trait" when the map cannot be copied.
    QuantTraitImp(kelString name, VisibleModel* model, bool copyParentValues, bool bounded,
                  float min, float max, const AlleleToQuantTraitMap& map, bool genderSpecific,
                  GenderType expressGender, float otherGenderValue);
    ~QuantTraitImp() override;

    VariableType getTraitType() override { return VARIABLE_QUANTITATIVE; }
    bool getBounded() override { return mBounded; }
    float getMinValue() override { return mMinValue; }
    float getMaxValue() override { return mMaxValue; }
    GenderType getGenderExpression() override { return mGenderExpression; }
    // The map's loci for a genetic trait, else none.
    std::vector<Locus*> getLoci() override;
    kelXMLElement* makeXMLRepresentation() override;

    float getInitialValue(IndividualImp* individual, SimulationSite* site);
    TraitInitializingRule* initializeValueOf(TraitValueOwnerImp& holder, IndividualImp* individual,
                                             SimulationSite* site) override;
    // The bounds when bounded; else, for a genetic trait, the least and the
    // greatest value its map can give; otherwise 1e37 (not set), so that
    // rules that scale by them mid-step get an answer instead of an exception.
    float getEffectiveMinValue();
    float getEffectiveMaxValue();
    std::vector<LocusImp*> getInitializerLoci();
    float getOtherGenderValue() const { return mOtherGenderValue; }
    QuantInitializer* getInitializer() const { return mInitializer.get(); }

private:
    bool mBounded;
    float mMinValue;
    float mMaxValue;
    std::unique_ptr<QuantInitializer> mInitializer;
    GenderType mGenderExpression = GENDER_NONE;
    float mOtherGenderValue = 0.0f;

    AlleleToQuantTraitMap* geneticMap() const;
};

} // namespace Vantor
