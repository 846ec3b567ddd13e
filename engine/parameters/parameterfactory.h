// ParameterFactory: makes the parameter kind for a value type name, for the
// values that are not declared by a parameter owner (the values model
// functions make for their roles and results). It is the only maker of the
// "species sequence", "individual" and "individual vector" kinds.
//
// The kind table is built on first use; nothing else is kept.
#pragma once

#include "toolkit/base/kelkindtable.h"
#include "toolkit/text/kelstring.h"

#include <functional>

class kelValue;

namespace Vantor {

class VisibleModel;

class ParameterFactory
{
public:
    using Maker = std::function<kelValue*(const kelString& name, VisibleModel* model)>;
    // The type names, in the order editors list them.
    static const kelKindTable<Maker>& kinds();

    // A new value of the kind with this type name (compared exactly), named
    // name, with the id when it is not empty. It knows model, also for the
    // kinds that look no names up, so that its announcements during a step
    // go through the model. A "string" value given choices is restricted to
    // them. Null for any other type name, reporting nothing. The caller owns
    // the result.
    static kelValue* makeValueOfType(const kelString& type, const kelString& name, const kelString& id,
                                     VisibleModel* model, const kelStringVector* choices = nullptr);
};

} // namespace Vantor
