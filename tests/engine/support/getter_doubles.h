// Info getters for tests of the getter kinds and of the rules that hold
// getters: searches that answer a list the test sets and count how often
// they ran, and a value getter with one parameter of its own; and the two
// element helpers those tests share.
#pragma once

#include "engine/parameters/floatparameter.h"
#include "engine/population/individualgetter.h"
#include "engine/population/positiongetter.h"
#include "engine/population/valuegetterkinds.h"
#include "toolkit/xml/kelxmlelement.h"

#include <memory>
#include <vector>

namespace GetterDoubles {

using namespace Vantor;

class ListIndividualGetter : public IndividualGetter
{
public:
    explicit ListIndividualGetter(kelString nickname = "Finder", VisibleModel* model = nullptr)
        : IndividualGetter("Test Individual Search", std::move(nickname), model)
    {
    }
    void searchIndividuals(SimulationSite*, std::vector<Individual*>& found,
                           const std::vector<kelPosition>&, Individual* focal) override
    {
        ++searches;
        lastFocal = focal;
        found.insert(found.end(), answer.begin(), answer.end());
    }
    Individual* picked() const { return mPicked; }

    std::vector<Individual*> answer;
    int searches = 0;
    Individual* lastFocal = nullptr;
};

class ListPositionGetter : public PositionGetter
{
public:
    ListPositionGetter() : PositionGetter("Test Position Search", "Places", nullptr) {}
    void searchPositions(SimulationSite*, std::vector<kelPosition>& candidates, kelPosition) override
    {
        ++searches;
        candidates.insert(candidates.end(), answer.begin(), answer.end());
    }

    std::vector<kelPosition> answer;
    int searches = 0;
};

// A number getter with a "Scale" parameter, to see the getter's parameters
// through the rule that holds it.
class ScaleGetter : public NumericalGetter
{
public:
    explicit ScaleGetter(kelString nickname = "Scale getter")
        : NumericalGetter("Test Scale", std::move(nickname), nullptr)
    {
        scale = addFloatParameter("Scale", false, 0, 0, 1.0f);
    }
    ~ScaleGetter() override
    {
        if (destroyed)
            *destroyed = true;
    }
    FloatParameter* scale = nullptr;
    bool* destroyed = nullptr;
};

inline std::unique_ptr<kelXMLElement> parse(const kelString& text)
{
    return std::unique_ptr<kelXMLElement>(kelXMLElement::fromText(text, false, false));
}

// The tags of the element's direct children, in order.
inline kelStringVector childNames(kelXMLElement* element)
{
    kelXMLElementVector children;
    element->getAllChildren(children);
    kelStringVector names;
    for (kelXMLElement* child : children)
        names.push_back(child->getName());
    return names;
}

} // namespace GetterDoubles
