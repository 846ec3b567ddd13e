// SalmonGetterFactory: the info getters of the salmon models, made by display
// name for the getter factory when its own table does not know a name. It
// answers null, and reports nothing, for every other name.
//
// The one name is "Base Plus Trait" (SalmonBasePlusTraitGetter).
#pragma once

#include "engine/population/infogetterfactory.h"

namespace Vantor {

class SalmonGetterFactory
{
public:
    static const InfoGetterFactory::Table& kinds();
};

// A new salmon getter for the exact display name, or null (no message).
InfoGetter* makeInfoGetterSalmon(const kelString& name, const kelString& nickname, VisibleModel* model);

} // namespace Vantor
