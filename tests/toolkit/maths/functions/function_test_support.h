// Small helpers for the function tests: an element builder (function
// elements are written as trees, one child per line of the test) and a value
// manager that keeps ids the way a model does.
#pragma once

#include "toolkit/maths/functions/kelfunction.h"
#include "toolkit/values/kelvaluemanager.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>

class Xml
{
public:
    explicit Xml(const char* tag) : element_(new kelXMLElement(tag)) {}
    Xml(const char* tag, const char* text) : element_(new kelXMLElement(tag))
    {
        element_->setText(text);
    }

    Xml& add(const char* tag, const char* text) &
    {
        element_->addChild(Xml(tag, text).release());
        return *this;
    }
    Xml& add(Xml&& child) &
    {
        element_->addChild(child.release());
        return *this;
    }
    Xml&& add(const char* tag, const char* text) && { return std::move(add(tag, text)); }
    Xml&& add(Xml&& child) && { return std::move(add(std::move(child))); }

    kelXMLElement* release() { return element_.release(); }
    std::unique_ptr<kelXMLElement> build() { return std::move(element_); }

private:
    std::unique_ptr<kelXMLElement> element_;
};

// <Role><RoleName>name</RoleName><Value>value</Value></Role>
inline Xml role(const char* name, const char* value)
{
    return Xml("Role").add("RoleName", name).add("Value", value);
}

// <Role><RoleName>name</RoleName><ValueId>id</ValueId></Role>
inline Xml roleById(const char* name, const char* id)
{
    return Xml("Role").add("RoleName", name).add("ValueId", id);
}

// Ids as a model keeps them: the first value registered under an id keeps it.
class TestValueManager : public kelValueManager
{
public:
    kelValue* getValueForId(const kelString& id) override
    {
        const auto it = values_.find(id);
        return it == values_.end() ? nullptr : it->second;
    }
    bool addValueForId(const kelString& id, kelValue* value) override
    {
        return values_.emplace(id, value).second;
    }

private:
    std::map<kelString, kelValue*> values_;
};

// The function an element builds (null for none).
inline std::unique_ptr<kelFunction> make(Xml&& element, kelValueManager* manager = nullptr)
{
    auto xml = element.build();
    return std::unique_ptr<kelFunction>(kelFunction::makeFunction(xml.get(), manager));
}

// Reads a function as "float"; the read itself must succeed.
inline float read(kelFunction& f)
{
    float out = -1;
    EXPECT_TRUE(f.getValue(&out, "float", 4));
    return out;
}
