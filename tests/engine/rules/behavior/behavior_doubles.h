// Getters with fixed answers and leaf rules that record their runs, for the
// tests of rule trees, comparisons and conditions. The getters count their
// resets and the questions they answered.
#pragma once

#include "engine/population/individualgetter.h"
#include "engine/population/individualimp.h"
#include "engine/population/valuegetterkinds.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/comparison.h"
#include "toolkit/xml/kelxmlelement.h"

#include <memory>
#include <string>
#include <vector>

namespace BehaviorDoubles {

using namespace Vantor;

template <typename Kind>
class Counted : public Kind
{
public:
    explicit Counted(const char* id) : Kind("Test", "", nullptr) { this->setID(id, false); }
    void resetGetter() override
    {
        ++resets;
        Kind::resetGetter();
    }
    int resets = 0;
    int asked = 0;
};

// A getter of the kind that answers a fixed value of type Value.
template <typename Kind, typename Value>
class Fixed : public Counted<Kind>
{
public:
    Fixed(const char* id, Value value) : Counted<Kind>(id), value(value) {}
    Value value;

protected:
    Value answer()
    {
        ++this->asked;
        return value;
    }
};

class FixedNumber : public Fixed<NumericalGetter, float>
{
public:
    using Fixed::Fixed;
    float getNumber(Individual*, SimulationSite*) override { return answer(); }
};

class FixedFlag : public Fixed<BooleanGetter, bool>
{
public:
    using Fixed::Fixed;
    bool getBoolean(Individual*, SimulationSite*) override { return answer(); }
};

class FixedText : public Fixed<StringGetter, kelString>
{
public:
    FixedText(const char* id, const char* text) : Fixed(id, kelString(text)) {}
    kelString getString(Individual*, SimulationSite*) override { return answer(); }
};

// Finds the individuals it is given, once per reset.
class FixedCrowd : public Counted<IndividualGetter>
{
public:
    FixedCrowd(const char* id, std::vector<Individual*> crowd) : Counted(id), crowd(std::move(crowd))
    {
    }
    void searchIndividuals(SimulationSite*, std::vector<Individual*>& found,
                           const std::vector<kelPosition>&, Individual*) override
    {
        ++asked;
        found.insert(found.end(), crowd.begin(), crowd.end());
    }
    std::vector<Individual*> crowd;
};

// A leaf rule that appends its name to a shared log and answers its result.
class LoggingRule : public BehaviorRule
{
public:
    LoggingRule(const char* name, bool result, std::string* log)
        : BehaviorRule(name, name, nullptr, nullptr), result(result), mLog(log)
    {
    }
    bool doRule(IndividualImp*, SimulationSiteImp*) override
    {
        *mLog += getRuleName().constData();
        *mLog += ";";
        return result;
    }
    bool result;

private:
    std::string* mLog;
};

// Parses XML text into an owned element tree.
inline std::unique_ptr<kelXMLElement> parse(const char* text)
{
    return std::unique_ptr<kelXMLElement>(kelXMLElement::fromText(text, false, false));
}

inline std::string joined(const kelStringVector& messages)
{
    std::string all;
    for (const kelString& message : messages)
        all += std::string(message.constData()) + "\n";
    return all;
}

} // namespace BehaviorDoubles
