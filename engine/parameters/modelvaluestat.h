// ModelValueStat: the base of the statistics that read the model's values by
// id (a parameter's value, an average of values). Such a value may itself be
// a statistic that reads values by id, and a lab file may make one name
// itself, directly or through others; reading it again while its own
// calculation is under way would recurse without end. So while a value
// statistic calculates, it is no value to read: modelValue treats it as
// missing, and the cycle ends there.
#pragma once

#include "engine/parameters/modelstat.h"

namespace Vantor {

class ModelValueStat : public ModelStat
{
public:
    using ModelStat::ModelStat;

    bool isCalculating() const { return mCalculating; }

protected:
    // Runs calculateValues with the statistic marked as calculating.
    void calculate(kelDataPacket& packet) final;
    virtual void calculateValues(kelDataPacket& packet) = 0;
    // The model's value with that id; null when there is none or when it is
    // a value statistic in the middle of its own calculation.
    kelValue* modelValue(const kelString& id);

private:
    bool mCalculating = false;
};

} // namespace Vantor
