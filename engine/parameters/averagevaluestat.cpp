/*
 * Looks up each listed id through modelValue(), reads it as a float and averages what could be
 * read.
 */
#include "engine/parameters/averagevaluestat.h"

#include "engine/parameters/stringvectorparameter.h"

namespace Vantor {

AverageValueStat::AverageValueStat(VisibleModel* model)
    : ModelValueStat("AVERAGE_OF_VALUES", model, kelString())
{
    mValueIdentifiers = addStringVectorParameter(kValueIdentifiers);
    addLinkType("float");
}

void AverageValueStat::calculateValues(kelDataPacket& packet)
{
    float sum = 0.0f;
    int count = 0;
    for (const kelString& id : mValueIdentifiers->getStrings()) {
        kelValue* value = modelValue(id);
        float number = 0.0f;
        // Only a successful read raises the count, so ids giving 2, nothing and 6 average to 4. An
        // id listed twice weighs double.
        if (value && value->getValue(&number, "float", 4)) {
            sum += number;
            ++count;
        }
    }
    const float average = count > 0 ? sum / float(count) : 0.0f;
    packet.addFloat(scalingFactor() * average, kelDataPacket::kDefaultKey);
}

} // namespace Vantor
