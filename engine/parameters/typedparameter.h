// TypedParameter<T>: the part of the typed-value protocol that the parameter
// kinds holding a model reference or a list (object, pair, number-map,
// individual and list parameters) share: a comparison reads the other value
// under this kind's own type name into a T, answers kNotComparable when it
// cannot, and otherwise leaves the verdict to the kind, which answers one of
// the comparison results (kNotEqual for kinds without an order).
#pragma once

#include "engine/parameters/parameterbase.h"
#include "toolkit/values/kelvalue.h"

namespace Vantor {

template <typename T>
class TypedParameter : public kelValue, public ParameterBase
{
public:
    int compareTo(kelValue* other) final
    {
        T theirs{};
        if (!other || !other->getValue(&theirs, getTypeName(), 4))
            return kNotComparable;
        return compareWith(theirs);
    }

protected:
    explicit TypedParameter(const kelString& name) : kelValue(name) {}

    // kEqual, kLess, kGreater or kNotEqual of this value against theirs.
    virtual int compareWith(const T& theirs) const = 0;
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
    using Base::getName;                                                                           \
    using Base::passOnAndAnnounce;                                                                 \
    using Base::lookupModel;                                                                       \
    using Base::resolvePendingNames;                                                               \
    using Base::kNothingPending;                                                                   \
    using Base::kEqual;                                                                            \
    using Base::kLess;                                                                             \
    using Base::kGreater;                                                                          \
    using Base::kNotEqual;                                                                         \
    using Base::kNotComparable;

} // namespace Vantor
