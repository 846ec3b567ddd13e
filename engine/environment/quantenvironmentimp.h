// QuantEnvironmentImp: an environment whose places hold a float, published
// as a QuantEnvironment (whose reserved operations it leaves unanswered).
// The model makes it (Model::addEnvironment) and owns it; its default value
// and rules come from its "Environment" element.
#pragma once

#include "engine/environment/environmentbase.h"

namespace Vantor {

class QuantEnvironmentImp : public QuantEnvironment, public EnvironmentBase
{
public:
    QuantEnvironmentImp(kelString name, EnvironmentLayerType layerType, float cellSize);

    VariableType getEnvVariableType() override { return VARIABLE_QUANTITATIVE; }
    kelXMLElement* makeXMLRepresentation() override;

    float getDefaultValue() const { return mDefaultValue; }

    // "DefaultValue" when given (a text that is no number is reported and
    // the default stays 0), then the rules.
    bool loadFromXML(kelXMLElement* element, LoadContext& context) override;

private:
    float mDefaultValue = 0.0f;
};

} // namespace Vantor
