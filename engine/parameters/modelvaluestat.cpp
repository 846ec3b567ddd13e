/*
 * Keeps statistics that read model values by id from recursing without end: calculate raises a
 * flag, and modelValue checks it before handing a value out.
 */
#include "engine/parameters/modelvaluestat.h"

#include "engine/core/visiblemodel.h"

namespace Vantor {

void ModelValueStat::calculate(kelDataPacket& packet)
{
    // The destructor lowers the flag even when calculateValues throws; otherwise the statistic
    // would stay unreadable through modelValue.
    struct Mark
    {
        explicit Mark(bool& flag) : flag(flag) { flag = true; }
        ~Mark() { flag = false; }
        bool& flag;
    } mark(mCalculating);
    calculateValues(packet);
}

kelValue* ModelValueStat::modelValue(const kelString& id)
{
    VisibleModel* owner = model();
    kelValue* value = owner ? owner->getValueForId(id) : nullptr;
    auto* statistic = dynamic_cast<ModelValueStat*>(value);
    return statistic && statistic->isCalculating() ? nullptr : value;
}

} // namespace Vantor
