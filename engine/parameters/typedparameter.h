// TypedParameter<T, ValueBase>: the one value protocol of every parameter
// kind. The kind's value is a T; the buffer protocol of kelValue
// (getValue/setValue through a type name) and the typed protocol of
// ParameterBase (get<T>/set<T>) are both written here, once, on top of three
// small hooks of the kind:
//
// - store(requested): the kind's constraint and the store itself (clamping,
//   possible values, clearing pending names); it answers whether the value
//   was refused (nothing stored, nothing announced), stored as asked, or
//   stored altered (announced, yet the write answers false).
// - writeText / readText: the text form ("string"), for the kinds that are
//   not built on a toolkit value; readText looks names up and then stores
//   through setTypedValue.
// - convertOut / convertIn: any further type a kind accepts.
//
// ValueBase is kelValue, or the toolkit value a kind is built on
// (kelIntValue, kelFloatValue, kelBoolValue, kelStringValue,
// kelStringVectorValue); such a kind keeps the toolkit's conversions and
// comparison, and what the toolkit converts is then stored like a T.
//
// A write in the kind's own type, "native" or "native-no-link" hands the
// buffer to store as a T; after a store that was not refused, the value
// passes itself on to its links (unless the write came as "native-no-link")
// and the change is announced.
#pragma once

#include "engine/parameters/parameterbase.h"
#include "toolkit/values/kelvalue.h"

#include <type_traits>
#include <utility>

namespace Vantor {

// Where the value lives: kinds built on kelValue keep it here, with the
// comparison that reads the other value under this kind's type name; toolkit
// values already hold a value_ and compare.
template <typename T, typename ValueBase>
class ParameterValueBase : public ValueBase
{
protected:
    using ValueBase::ValueBase;
};

template <typename T>
class ParameterValueBase<T, kelValue> : public kelValue
{
public:
    int compareTo(kelValue* other) override
    {
        T theirs{};
        if (!other || !other->getValue(&theirs, getTypeName(), 4))
            return kNotComparable;
        return compareWith(theirs);
    }

protected:
    explicit ParameterValueBase(const kelString& name) : kelValue(name) {}

    // kEqual, kLess, kGreater or kNotEqual of this value against theirs.
    virtual int compareWith(const T& theirs) const = 0;

    T value_{};
};

template <typename T, typename ValueBase = kelValue>
class TypedParameter : public ParameterValueBase<T, ValueBase>, public TypedParameterAccess<T>
{
    using Storage = ParameterValueBase<T, ValueBase>;
    static constexpr bool kOnToolkitValue = !std::is_same<ValueBase, kelValue>::value;

public:
    bool getValue(void* out, const kelString& type, int precision) final
    {
        if constexpr (kOnToolkitValue) {
            return ValueBase::getValue(out, type, precision);
        } else {
            if (!this->acceptsLinkType(type))
                return false;
            // What is accepted and neither text nor a further type is the
            // kind's own type.
            if (!isNativeType(type)) {
                if (type.equals(kText, false))
                    return writeText(*static_cast<kelString*>(out), precision);
                if (convertOut(out, type, precision))
                    return true;
            }
            *static_cast<T*>(out) = this->value_;
            return true;
        }
    }

    bool setValue(const void* in, const kelString& type) final
    {
        if (!this->acceptsLinkType(type))
            return false;
        if (isNativeType(type)) {
            if (takesNativeValues())
                return commit(*static_cast<const T*>(in), passesOn(type));
            this->passOnAndAnnounce(*this, passesOn(type));
            return true;
        }
        if constexpr (kOnToolkitValue) {
            // The toolkit converts (or copies) into the value itself; what
            // it made is then stored as the kind stores a T.
            T kept = this->value_;
            ValueBase::setValue(in, type);
            T converted = std::move(this->value_);
            this->value_ = std::move(kept);
            return commit(converted, passesOn(type));
        } else {
            if (type.equals(kText, false))
                return readText(*static_cast<const kelString*>(in));
            bool stored = false;
            if (convertIn(in, type, stored))
                return stored;
            return commit(*static_cast<const T*>(in), passesOn(type));
        }
    }

    const T& typedValue() const final { return this->value_; }
    // A typed write is one in the kind's own type: it passes on to the links.
    bool setTypedValue(const T& value) final { return commit(value, true); }
    kelValue& asValue() final { return *this; }

protected:
    enum class Stored { kRefused, kAsAsked, kAltered };

    template <typename... Args>
    explicit TypedParameter(Args&&... args) : Storage(std::forward<Args>(args)...)
    {
    }

    virtual Stored store(const T& requested) = 0;

    virtual bool writeText(kelString&, int) const { return false; }
    virtual bool readText(const kelString&) { return false; }
    // True when type is a further type of the kind and was handled (in
    // convertIn, stored then says what the write answers).
    virtual bool convertOut(void*, const kelString&, int) const { return false; }
    virtual bool convertIn(const void*, const kelString&, bool&) { return false; }
    // False for a kind that keeps its value when a native value comes (it is
    // still announced).
    virtual bool takesNativeValues() const { return true; }

private:
    static constexpr const char* kText = "string";

    bool isNativeType(const kelString& type) const
    {
        return type.equals(kelValue::kNativeType, false) || type.equals(kelValue::kNativeNoLinkType, false);
    }

    // Only a value that came from a link ("native-no-link") is not passed on.
    static bool passesOn(const kelString& type)
    {
        return !type.equals(kelValue::kNativeNoLinkType, false);
    }

    bool commit(const T& requested, bool passOn)
    {
        const Stored stored = store(requested);
        if (stored == Stored::kRefused)
            return false;
        this->passOnAndAnnounce(*this, passOn);
        return stored == Stored::kAsAsked;
    }
};

// The names a class template deriving from TypedParameter uses from its
// bases (a dependent base's names are not found without them).
#define USING_TYPED_PARAMETER_NAMES                                                                \
    using Base::acceptsLinkType;                                                                   \
    using Base::addLinkType;                                                                       \
    using Base::getParameterModel;                                                                 \
    using Base::setParameterModel;                                                                 \
    using Base::updateLinkedValues;                                                                \
    using Base::isPending;                                                                         \
    using Base::rangeFlag_;                                                                        \
    using Base::value_;                                                                            \
    using Base::setTypedValue;                                                                     \
    using Base::getName;                                                                           \
    using Base::passOnAndAnnounce;                                                                 \
    using Base::lookupModel;                                                                       \
    using Base::resolvePendingNames;                                                               \
    using Base::kNothingPending;                                                                   \
    using Base::kEqual;                                                                            \
    using Base::kLess;                                                                             \
    using Base::kGreater;                                                                          \
    using Base::kNotEqual;                                                                         \
    using Base::kNotComparable;                                                                    \
    using Stored = typename Base::Stored;

} // namespace Vantor
