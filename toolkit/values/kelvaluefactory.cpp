// kelValue::createValue: the table of the typed value kinds by type name.
//
// The table is built on first use; names are matched without regard to case,
// as they stand in the "Type" elements of value descriptions.
#include "toolkit/values/kelvalue.h"

#include "toolkit/values/kelboolvalue.h"
#include "toolkit/values/kelboolvectorvalue.h"
#include "toolkit/values/kelfloatvalue.h"
#include "toolkit/values/kelfloatvectorvalue.h"
#include "toolkit/values/kelintvalue.h"
#include "toolkit/values/kelintvectorvalue.h"
#include "toolkit/values/kelpositionvalue.h"
#include "toolkit/values/kelstringvalue.h"
#include "toolkit/values/kelstringvectorvalue.h"

#include <map>

namespace {
using ValueMaker = kelValue* (*)();

const std::map<kelString, ValueMaker>& valueMakers()
{
    static const std::map<kelString, ValueMaker> makers = {
        {"float", [] () -> kelValue* { return new kelFloatValue(0.f); }},
        {"int", [] () -> kelValue* { return new kelIntValue(0); }},
        {"string", [] () -> kelValue* { return new kelStringValue(kelString()); }},
        {"bool", [] () -> kelValue* { return new kelBoolValue(false); }},
        {"position", [] () -> kelValue* { return new kelPositionValue(kelPosition(0.f, 0.f)); }},
        {"float vector", [] () -> kelValue* { return new kelFloatVectorValue({}); }},
        {"int vector", [] () -> kelValue* { return new kelIntVectorValue({}); }},
        {"string vector", [] () -> kelValue* { return new kelStringVectorValue(kelStringVector()); }},
        {"bool vector", [] () -> kelValue* { return new kelBoolVectorValue({}); }},
    };
    return makers;
}
} // namespace

kelValue* kelValue::createValue(const kelString& typeName)
{
    const auto& makers = valueMakers();
    const auto it = makers.find(typeName.toLower());
    return it == makers.end() ? nullptr : it->second();
}
