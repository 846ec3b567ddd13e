/*
 * Gathers time-step rules, from XML or from direct calls, and tests single steps against them.
 * Each kind of rule is kept in two parallel vectors that grow only through addRule and are emptied
 * only by clearFilter, so an index valid in one is valid in the other. configure adds to the rules
 * already present, so a caller that wants a fresh set calls clearFilter first.
 */
#include "app/core/timestepfilter.h"

#include "toolkit/xml/kelxmlelement.h"

#include <cstdlib>

namespace nuvelo {

namespace {

int32_t childInt(const kelXMLElement* element, const char* tag, int32_t fallback)
{
    const kelXMLElement* child = element->getChild(tag);
    return child ? int32_t(child->getIntValue()) : fallback;
}

// Appends the pair (first, second) to the two parallel lists unless it is
// there already.
void addRule(std::vector<int32_t>& firsts, std::vector<int32_t>& seconds, int32_t first, int32_t second)
{
    // Whole pairs are compared: (0, 10) and (0, 20) both stay, a second (0, 10) is dropped.
    for (size_t i = 0; i < firsts.size(); ++i)
        if (firsts[i] == first && seconds[i] == second)
            return;
    firsts.push_back(first);
    seconds.push_back(second);
}

} // namespace

const kelStringVector& TimestepFilter::readKeys()
{
    // These names must match the tags configure asks for.
    static const kelStringVector keys = {"TimestepFilterFrequency", "TimestepFilterRange", "Timestep"};
    return keys;
}

void TimestepFilter::configure(const kelXMLElement* element)
{
    if (!element)
        return;
    kelXMLElementVector children;
    element->getChildren(children, {"TimestepFilterFrequency"});
    for (const kelXMLElement* rule : children)
        addFrequency(childInt(rule, "Frequency", 0), childInt(rule, "BaseStep", 1));
    // Emptied between tags so that no element of one kind can be read as the next kind.
    children.clear();
    element->getChildren(children, {"TimestepFilterRange"});
    for (const kelXMLElement* rule : children)
        addRange(childInt(rule, "MinStep", 0), childInt(rule, "MaxStep", 0));
    children.clear();
    element->getChildren(children, {"Timestep"});
    for (const kelXMLElement* step : children) {
        const int32_t value = int32_t(step->getIntValue());
        // A single step is a range of one: 7 becomes 7 to 7.
        addRange(value, value);
    }
}

void TimestepFilter::addRange(int32_t min, int32_t max)
{
    addRule(rangeMins_, rangeMaxes_, min, max);
}

void TimestepFilter::addFrequency(int32_t frequency, int32_t baseStep)
{
    // The base step goes first here, the reverse of the parameter order.
    addRule(baseSteps_, frequencies_, baseStep, frequency);
}

bool TimestepFilter::acceptsTimestep(int32_t t) const
{
    if (isEmpty())
        return true;
    for (size_t i = 0; i < rangeMins_.size(); ++i)
        if (rangeMins_[i] <= t && t <= rangeMaxes_[i])
            return true;
    for (size_t i = 0; i < baseSteps_.size(); ++i) {
        if (t < baseSteps_[i])
            continue;
        // 64 bits keep the difference and the magnitude from overflowing. With base 10 and
        // frequency -5, step 20 has offset 10, and 10 % 5 is 0, so it is accepted; step 22 is not.
        const int64_t offset = int64_t(t) - baseSteps_[i];
        const int64_t frequency = std::llabs(int64_t(frequencies_[i]));
        if (frequency == 0 ? offset == 0 : offset % frequency == 0)
            return true;
    }
    return false;
}

void TimestepFilter::clearFilter()
{
    baseSteps_.clear();
    frequencies_.clear();
    rangeMins_.clear();
    rangeMaxes_.clear();
}

} // namespace nuvelo
