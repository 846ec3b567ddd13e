// kelTypedValue<T>: the part every typed value kind shares: one field of the
// kind's own type, the test of the type name before any read or write, and
// the comparison against the other value read under this kind's type name.
//
// A kind names the types it converts to and from (besides "native", which is
// always the field's own type) and says how; what it does not convert is
// copied as T. A kind built with a name also accepts "native-no-link" and so
// takes pushes from linked values (kelValue). A read or write under the kept
// text of the kind's own type name is the copy, known without comparing
// texts.
#pragma once

#include "toolkit/values/kelvalue.h"

#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <vector>

// The kept text (kelValue::floatType() and the like) of the type name whose
// buffer is a T; null for a T no kept text names. Every kind whose value is
// a T copies it under that name without converting it.
template <typename T>
const kelString* keptTypeNameOf()
{
    if constexpr (std::is_same<T, float>::value)
        return &kelValue::floatType();
    else if constexpr (std::is_same<T, int32_t>::value)
        return &kelValue::intType();
    else if constexpr (std::is_same<T, bool>::value)
        return &kelValue::boolType();
    else if constexpr (std::is_same<T, kelString>::value)
        return &kelValue::stringType();
    else if constexpr (std::is_same<T, std::vector<float>>::value)
        return &kelValue::floatVectorType();
    else
        return nullptr;
}

template <typename T>
class kelTypedValue : public kelValue
{
public:
    bool getValue(void* out, const kelString& type, int precision) override
    {
        if (isOwnTypeText(type)) {
            *static_cast<T*>(out) = value_;
            return true;
        }
        const kelString t = type.toLower();
        if (!acceptsLinkType(t))
            return false;
        if (!convertTo(out, t, precision))
            *static_cast<T*>(out) = value_;
        return true;
    }

    bool setValue(const void* in, const kelString& type) override
    {
        if (isOwnTypeText(type)) {
            value_ = *static_cast<const T*>(in);
            return true;
        }
        const kelString t = type.toLower();
        if (!acceptsLinkType(t))
            return false;
        if (!convertFrom(in, t))
            value_ = *static_cast<const T*>(in);
        return true;
    }

    int compareTo(kelValue* other) override
    {
        // GCC guesses that other is of this same kind, inlines that kind's
        // conversions and warns about the ones that write other types; those
        // cannot run, because the type asked for is this kind's own.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
        T theirs{};
        if (!other || !other->getValue(&theirs, getTypeName(), 4))
            return kNotComparable;
        return compareWith(theirs);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    }

    // The value itself, for readers that resolved the kind once and read it
    // many times (no type-name check, no conversion).
    const T& typedValue() const { return value_; }

protected:
    kelTypedValue(const T& value, std::initializer_list<const char*> types)
        : value_(value), ownType_(keptTypeNameOf<T>())
    {
        for (const char* type : types)
            addLinkType(type);
    }

    kelTypedValue(const kelString& name, const T& value, std::initializer_list<const char*> types)
        : kelValue(name), value_(value), ownType_(keptTypeNameOf<T>())
    {
        for (const char* type : types)
            addLinkType(type);
    }

    // Writes the value converted to type (lower-case, accepted) into out;
    // false when type is one the value is copied under as it is.
    virtual bool convertTo(void* out, const kelString& type, int precision) const = 0;
    // Sets the value from in given as type; false when in is a T to copy.
    virtual bool convertFrom(const void* in, const kelString& type) = 0;
    // kEqual, kLess or kGreater of this value against theirs.
    virtual int compareWith(const T& theirs) const = 0;

    T value_;

private:
    // A caller that reads or writes for every individual passes the kept
    // text of the type (kelValue::floatType() and the like): known by its
    // storage, it is the kind's own type without a comparison.
    bool isOwnTypeText(const kelString& type) const
    {
        return ownType_ && type.constData() == ownType_->constData();
    }

    const kelString* ownType_;
};
