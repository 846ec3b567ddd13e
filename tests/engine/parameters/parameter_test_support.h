// Helpers for the parameter tests: a listener that counts announcements, an
// owner that deletes what it declares, and element builders.
#pragma once

#include "engine/parameters/parameterownerimp.h"
#include "toolkit/events/listener.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/xml/kelxmlelement.h"

#include <utility>
#include <vector>

namespace ParameterTests {

class ChangeCounter : public Listener
{
public:
    void handleEvent(kelEvent event, Broadcaster* sender) override
    {
        if (event.getEventId() == "paramvaluechanged")
            senders.push_back(sender);
    }
    int count() const { return int(senders.size()); }
    std::vector<Broadcaster*> senders;
};

class TestOwner : public Vantor::ParameterOwnerImp
{
public:
    explicit TestOwner(Vantor::VisibleModel* model = nullptr, kelString name = "Owner")
        : ParameterOwnerImp(std::move(name), model)
    {
    }
    ~TestOwner() override
    {
        for (kelValue* parameter : mParameters)
            delete parameter;
    }
    void addChild(ParameterOwnerImp* child) { mChildOwners.push_back(child); }
    // Takes a parameter made elsewhere into the owner's list.
    void adopt(kelValue* parameter) { mParameters.push_back(parameter); }
};

// A "Parameter" element with the given children (tag, text) in order.
inline kelXMLElement* parameterElement(const std::vector<std::pair<const char*, kelString>>& children)
{
    auto* element = new kelXMLElement("Parameter");
    for (const auto& child : children)
        element->addChild(new kelXMLElement(child.first, child.second));
    return element;
}

} // namespace ParameterTests
