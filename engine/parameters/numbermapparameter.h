// NumberMapParameter: the part the species and site number-map kinds share:
// a number (32-bit float) for each of several model objects, ordered by
// object identity, with at most one limit in force: a range every number is
// clamped into (the constraint flag), or a target sum the numbers are scaled
// to. A map whose numbers add up to 0 gets the target sum shared evenly.
//
// As text a map is name "=" number items joined by "," (no blanks); an item
// without "=" has the empty name. A text or element naming an object the
// model does not know keeps every entry by name as pending entries (the
// default alike) until resolvePendingNames or the binding after loading
// looks them up again; a successful store clears the pending entries.
// Defaults are stored without the limits.
//
// Kind gives the type name, the word for the object in binding messages, the
// tag of the name in value elements, the lookup (find) and the object's name
// (nameOf). Objects and the model are not owned.
#pragma once

#include "engine/core/visiblemodel.h"
#include "engine/parameters/typedparameter.h"
#include "engine/parameters/parameterxml.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>

namespace Vantor {

template <typename T, typename Kind>
class NumberMapParameter : public TypedParameter<std::map<T*, float>>
{
    using Base = TypedParameter<std::map<T*, float>>;

public:
    USING_TYPED_PARAMETER_NAMES
    using Map = std::map<T*, float>;
    using NameMap = std::map<kelString, float>;

    // 2 with fewer entries, 4 with more; with as many, 1 when every object
    // is in the other map with a number within 0.0001, else 2.
    int compareWith(const Map& theirs) const override
    {
        if (value_.size() != theirs.size())
            return value_.size() < theirs.size() ? kLess : kGreater;
        for (const auto& entry : value_) {
            const auto found = theirs.find(entry.first);
            if (found == theirs.end() || std::fabs(double(entry.second) - double(found->second)) > 0.0001)
                return kLess;
        }
        return kEqual;
    }

    kelString getTypeName() const override { return Kind::typeName; }

    void resetToDefault() override
    {
        const Map numbers = mDefault;
        setTypedValue(numbers);
    }

    void pushToLinkedValues() override { updateLinkedValues(&value_); }

    void setValueFromXMLText(kelXMLElement* element, kelValueManager* manager) override
    {
        if (!element)
            return;
        if (ParameterXML::setFromPlainText(element, *this)) {
            if (!value_.empty())
                mDefault = value_;
            else
                mPendingDefaultNames = mPendingNames;
            return;
        }
        VisibleModel* model = lookupModel(manager);
        const NameMap names = readEntries(element, ParameterXML::kValue);
        if (names.empty())
            return;
        Map found;
        const bool allFound = lookUp(model, names, found);
        if (allFound)
            setTypedValue(found);
        else
            mPendingNames = names;
        kelXMLElementVector defaults;
        element->getChildrenWithTags(defaults, ParameterXML::kDefault);
        if (defaults.empty()) {
            if (allFound)
                mDefault = found;
            else
                mPendingDefaultNames = names;
            return;
        }
        const NameMap defaultNames = readEntries(element, ParameterXML::kDefault);
        Map foundDefault;
        if (lookUp(model, defaultNames, foundDefault))
            mDefault = foundDefault;
        else
            mPendingDefaultNames = defaultNames;
    }

    // A "ParameterMinValue" puts a range in force ("ParameterMaxValue" the
    // other bound; without one the range has no upper bound), which the next
    // store applies; otherwise a "ParameterSumValue" puts the sum in force
    // and scales the map at once.
    void readRangeFromXML(kelXMLElement* element) override
    {
        if (!element)
            return;
        if (kelXMLElement* minElement = element->getChild(ParameterXML::kMin)) {
            kelXMLElement* maxElement = element->getChild(ParameterXML::kMax);
            const float bound = float(minElement->getFloatValue(false));
            setLimits(true, false, 0.f, bound, maxElement ? float(maxElement->getFloatValue(false)) : FLT_MAX);
        } else if (kelXMLElement* sumElement = element->getChild(kSum)) {
            setLimits(false, true, float(sumElement->getFloatValue(false)), 0.f, 0.f);
        }
    }

    // The entries, with a value the default entries, the limit in force,
    // then the link name.
    void writeXMLChildren(kelXMLElement* element) override
    {
        addEntries(element, ParameterXML::kValue, value_);
        if (!value_.empty())
            addEntries(element, ParameterXML::kDefault, mDefault);
        if (hasRange()) {
            ParameterXML::addText(element, ParameterXML::kMin, kelTools::formatShortest(mMinimum));
            if (mMaximum != FLT_MAX)
                ParameterXML::addText(element, ParameterXML::kMax, kelTools::formatShortest(mMaximum));
        } else if (mHasSum) {
            ParameterXML::addText(element, kSum, kelTools::formatShortest(mSumTarget));
        }
        ParameterXML::addLinkName(this, element);
    }

    void attachContext(void* context) override
    {
        resolvePendingNames(static_cast<kelValueManager*>(context));
    }

    // With useRange the range [smaller bound, larger bound] is put in force
    // (the numbers are left as they are until the next store); otherwise the
    // range is dropped and, with useSum, the map is scaled to sum at once.
    void setLimits(bool useRange, bool useSum, float sum, float bound1, float bound2)
    {
        if (useRange) {
            rangeFlag_ = 1;
            mMinimum = std::min(bound1, bound2);
            mMaximum = std::max(bound1, bound2);
            mHasSum = false;
            return;
        }
        rangeFlag_ = 0;
        mHasSum = useSum;
        if (!useSum)
            return;
        mSumTarget = sum;
        // Entries still waiting for their objects are scaled when they are
        // stored; storing the empty map now would drop them.
        if (!mPendingNames.empty())
            return;
        const Map numbers = value_;
        setTypedValue(numbers);
    }

    const Map& getNumbers() const { return value_; }
    const Map& getDefaultNumbers() const { return mDefault; }
    void setDefaultNumbers(const Map& numbers) { mDefault = numbers; }
    NameMap getPendingNames() const { return mPendingNames; }
    NameMap getPendingDefaultNames() const { return mPendingDefaultNames; }
    void setPendingDefaultNames(const NameMap& names) { mPendingDefaultNames = names; }
    bool hasRange() const { return rangeFlag_ != 0; }
    bool hasSum() const { return mHasSum; }
    float getMinimum() const { return mMinimum; }
    float getMaximum() const { return mMaximum; }
    float getSumTarget() const { return mSumTarget; }

protected:
    static constexpr const char* kSum = "ParameterSumValue";

    Stored store(const Map& requested) override
    {
        value_ = limited(requested);
        mPendingNames.clear();
        return Stored::kAsAsked;
    }

    bool writeText(kelString& out, int precision) const override
    {
        out = text(precision);
        return true;
    }

    // Names the model does not know keep every entry by name as pending.
    bool readText(const kelString& text) override
    {
        const NameMap names = parse(text);
        Map found;
        if (!lookUp(getParameterModel(), names, found)) {
            mPendingNames = names;
            return false;
        }
        return setTypedValue(found);
    }

    NumberMapParameter(const kelString& name, VisibleModel* model) : Base(name)
    {
        addLinkType(Kind::typeName);
        addLinkType("string");
        setParameterModel(model);
    }

    // Takes the removed object's entry out of the value (stored again, so a
    // sum limit scales the rest up) and out of the default.
    void forget(T* removed)
    {
        mDefault.erase(removed);
        Map numbers = value_;
        if (numbers.erase(removed))
            setTypedValue(numbers);
    }

private:
    Map limited(Map numbers) const
    {
        if (numbers.empty())
            return numbers;
        if (mHasSum) {
            float sum = 0.f;
            for (const auto& entry : numbers)
                sum += entry.second;
            // An all-zero map has no shares to scale: it is shared evenly.
            const float even = mSumTarget / float(numbers.size());
            for (auto& entry : numbers)
                entry.second = sum == 0.f ? even : entry.second * mSumTarget / sum;
        } else if (hasRange()) {
            for (auto& entry : numbers)
                entry.second = std::min(std::max(entry.second, mMinimum), mMaximum);
        }
        return numbers;
    }

    kelString text(int precision) const
    {
        kelStringVector items;
        for (const auto& entry : value_)
            items.push_back(Kind::nameOf(entry.first) + "=" +
                            kelTools::formatSignificant(entry.second, precision));
        return kelString::joinWithComma(items);
    }

    static NameMap parse(const kelString& text)
    {
        NameMap names;
        for (const kelString& item : kelString::split(text, ',')) {
            const int equals = item.indexOf('=');
            if (equals < 0)
                names[kelString()] = 0.f;
            else
                names[item.left(equals)] = item.mid(equals + 1).toFloat();
        }
        return names;
    }

    // The entries of the children with the tag; a child lacking the name or
    // the number is skipped.
    static NameMap readEntries(const kelXMLElement* element, const char* tag)
    {
        NameMap names;
        kelXMLElementVector children;
        element->getChildrenWithTags(children, tag);
        for (const kelXMLElement* child : children) {
            kelXMLElement* nameElement = child->getChild(Kind::nameTag);
            kelXMLElement* numberElement = child->getChild(kNumber);
            if (nameElement && numberElement)
                names[nameElement->getText(false)] = float(numberElement->getFloatValue(false));
        }
        return names;
    }

    static void addEntries(kelXMLElement* element, const char* tag, const Map& numbers)
    {
        for (const auto& entry : numbers) {
            auto* child = new kelXMLElement(tag);
            ParameterXML::addText(child, Kind::nameTag, Kind::nameOf(entry.first));
            ParameterXML::addText(child, kNumber, kelTools::formatShortest(entry.second));
            element->addChild(child);
        }
    }

    // The objects of names with their numbers; true when every name named one.
    static bool lookUp(VisibleModel* model, const NameMap& names, Map& found)
    {
        bool all = true;
        for (const auto& entry : names) {
            T* object = model ? Kind::find(model, entry.first) : nullptr;
            if (object)
                found[object] = entry.second;
            else
                all = false;
        }
        return all;
    }

    void settlePendingNames(VisibleModel* model, kelStringVector* errors) override
    {
        auto resolve = [&](const NameMap& names, const char* what) {
            Map found;
            for (const auto& entry : names) {
                if (!isPending(entry.first))
                    continue;
                T* object = model ? Kind::find(model, entry.first) : nullptr;
                if (object)
                    found[object] = entry.second;
                else if (errors)
                    errors->push_back(kelString("Cannot locate ") + Kind::objectWord + " for " + what +
                                      entry.first);
            }
            return found;
        };
        if (!mPendingNames.empty()) {
            const Map found = resolve(mPendingNames, "parameter value: ");
            setTypedValue(found);
            mPendingNames.clear();
        }
        if (!mPendingDefaultNames.empty()) {
            mDefault = resolve(mPendingDefaultNames, "default parameter value: ");
            mPendingDefaultNames.clear();
        }
    }

    static constexpr const char* kNumber = "Number";

    NameMap mPendingNames;
    Map mDefault;
    NameMap mPendingDefaultNames;
    float mMinimum = 0.f;
    float mMaximum = 0.f;
    bool mHasSum = false;
    float mSumTarget = 0.f;
};

} // namespace Vantor
