#include "engine/parameters/averagevaluestat.h"

#include "engine/core/visiblemodel.h"
#include "engine/parameters/stringvectorparameter.h"

namespace Vantor {

AverageValueStat::AverageValueStat(VisibleModel* model)
    : ModelStat("AVERAGE_OF_VALUES", model, kelString())
{
    mValueIdentifiers = addStringVectorParameter(kValueIdentifiers);
    addLinkType("float");
}

void AverageValueStat::calculate(kelDataPacket& packet)
{
    VisibleModel* owner = model();
    float sum = 0.0f;
    int count = 0;
    for (const kelString& id : mValueIdentifiers->getStrings()) {
        kelValue* value = owner ? owner->getValueForId(id) : nullptr;
        float number = 0.0f;
        if (value && value->getValue(&number, "float", 4)) {
            sum += number;
            ++count;
        }
    }
    const float average = count > 0 ? sum / float(count) : 0.0f;
    packet.addFloat(scalingFactor() * average, kelDataPacket::kDefaultKey);
}

} // namespace Vantor
