// ObjectPositionStat ("OBJECT_POSITION"): the x or the y of one
// object's current position (no scaling factor). When no object has the id
// the text of "Value if null" goes to the packet's texts instead.
#pragma once

#include "engine/parameters/modelstat.h"

namespace Vantor {

class EnvironmentParameter;
class StringParameter;

class ObjectPositionStat : public ModelStat
{
public:
    static constexpr const char* kEnvironment = "Environment";
    static constexpr const char* kObjectId = "Object id";
    static constexpr const char* kPosition = "Position";
    static constexpr const char* kValueIfNull = "Value if null";

    explicit ObjectPositionStat(VisibleModel* model);

    kelStatResultType getStatResultType() override { return SRT_FLOAT; }

protected:
    void calculate(kelDataPacket& packet) override;

private:
    EnvironmentParameter* mEnvironment = nullptr;
    StringParameter* mObjectId = nullptr;
    StringParameter* mPosition = nullptr;
    StringParameter* mValueIfNull = nullptr;
};

} // namespace Vantor
