// ValueWriter<T>: a write of a T into a value found once and written many
// times, such as the value bound to a function's role that a rule sets for
// every individual in a step.
//
// A parameter whose kind holds a T is written through its typed face, which
// stores, passes on and announces exactly as a write in the kind's own type
// does, without a type name to compare; any other value (a toolkit value, a
// function) through setValue under the T's type name, kept rather than made
// at each write (for a toolkit value of the T's kind, the kept text it knows
// without comparing).
#pragma once

#include "engine/parameters/parameterbase.h"
#include "engine/parameters/parametervaluenames.h"
#include "toolkit/values/keltypedvalue.h"

namespace Vantor {

template <typename T>
class ValueWriter
{
public:
    ValueWriter() = default;
    explicit ValueWriter(kelValue* value) { bind(value); }

    // The value to write from now on (null: writes do nothing).
    void bind(kelValue* value)
    {
        mValue = value;
        ParameterBase* parameter = value ? ParameterBase::of(value) : nullptr;
        mTyped = parameter && parameter->holds<T>()
                     ? &static_cast<TypedParameterAccess<T>&>(*parameter)
                     : nullptr;
    }
    // Binds the value when it is not the one bound already: for a holder
    // whose value may be rebound between writes.
    void follow(kelValue* value)
    {
        if (value != mValue)
            bind(value);
    }
    kelValue* value() const { return mValue; }

    // What the write answers; false with no value.
    bool write(const T& v)
    {
        if (mTyped)
            return mTyped->setTypedValue(v);
        if (!mValue)
            return false;
        return mValue->setValue(&v, typeName());
    }

private:
    // Kept, and for the toolkit's own kinds the text they know by storage.
    static const kelString& typeName()
    {
        if (const kelString* kept = keptTypeNameOf<T>())
            return *kept;
        static const kelString type(ParameterValueName<T>::name);
        return type;
    }

    kelValue* mValue = nullptr;
    TypedParameterAccess<T>* mTyped = nullptr;
};

} // namespace Vantor
