// kelValue::createValue: the table of the typed value kinds by type name.
//
// The kind table is built on first use; names are matched without regard to case,
// as they stand in the "Type" elements of value descriptions.
#include "toolkit/values/kelvalue.h"

#include "toolkit/base/kelkindtable.h"

#include "toolkit/values/kelboolvalue.h"
#include "toolkit/values/kelboolvectorvalue.h"
#include "toolkit/values/kelfloatvalue.h"
#include "toolkit/values/kelfloatvectorvalue.h"
#include "toolkit/values/kelintvalue.h"
#include "toolkit/values/kelintvectorvalue.h"
#include "toolkit/values/kelpositionvalue.h"
#include "toolkit/values/kelstringvalue.h"
#include "toolkit/values/kelstringvectorvalue.h"

namespace {
using ValueMaker = kelValue* (*)();

const kelKindTable<ValueMaker>& valueMakers()
{
    static const kelKindTable<ValueMaker> makers({
        {"float", [] () -> kelValue* { return new kelFloatValue(0.f); }},
        {"int", [] () -> kelValue* { return new kelIntValue(0); }},
        {"string", [] () -> kelValue* { return new kelStringValue(kelString()); }},
        {"bool", [] () -> kelValue* { return new kelBoolValue(false); }},
        {"position", [] () -> kelValue* { return new kelPositionValue(kelPosition(0.f, 0.f)); }},
        {"float vector", [] () -> kelValue* { return new kelFloatVectorValue({}); }},
        {"int vector", [] () -> kelValue* { return new kelIntVectorValue({}); }},
        {"string vector", [] () -> kelValue* { return new kelStringVectorValue(kelStringVector()); }},
        {"bool vector", [] () -> kelValue* { return new kelBoolVectorValue({}); }},
    }, "Value type '%1' is not known.", kelKindMatch::IgnoreCase);
    return makers;
}
} // namespace

kelValue* kelValue::createValue(const kelString& typeName)
{
    const ValueMaker* make = valueMakers().makerFor(typeName);
    return make ? (*make)() : nullptr;
}
