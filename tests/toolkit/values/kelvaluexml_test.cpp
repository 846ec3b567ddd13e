/*
 * Checks how values are created and configured from XML elements. buildXml turns nested braces
 * into an element tree; the manager reads type, name, content and id from it, and RecordingManager
 * keeps the registered ids in a map for the tests to inspect. The later tests configure existing
 * values, where a missing child leaves its part unchanged, and make sure that text reaches the
 * value literally.
 */
#include "toolkit/text/kelmacrohook.h"
#include "tests/toolkit/xmltree.h"
#include "toolkit/values/kelfloatvalue.h"
#include "toolkit/values/kelvaluemanager.h"
#include "toolkit/xml/xmlhooks.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

class RecordingManager : public kelValueManager
{
public:
    kelValue* getValueForId(const kelString& id) override
    {
        // find is used because operator[] would insert an empty entry for an unknown id, and the
        // tests check the size of the map.
        const auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    }
    bool addValueForId(const kelString& id, kelValue* value) override
    {
        // Registering an id again replaces the earlier entry and still reports success.
        byId[id] = value;
        return true;
    }

    // The pointers are only remembered here and never deleted; the tests keep ownership of the
    // values.
    std::map<kelString, kelValue*> byId;
};

float floatOfKelvaluexml(kelValue& value)
{
    float f = -99.f;
    EXPECT_TRUE(value.getValue(&f, "float", 4));
    return f;
}

TEST(KelValueXml, CreateFromValueDescription)
{
    RecordingManager manager;
    // The description sits in a "kelValue" child, while the element handed to the manager is the
    // one around it.
    const auto element = buildXml({"Parameter", "", {{"kelValue", "", {
        {"Type", "float"}, {"Name", "speed"}, {"Value", "2.5"}, {"Id", "v7"}}}}});
    std::unique_ptr<kelValue> value(manager.createValueFromXML(element.get()));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->getTypeName(), "float");
    EXPECT_EQ(value->getName(), "speed");
    EXPECT_EQ(value->getID(), "v7");
    EXPECT_EQ(floatOfKelvaluexml(*value), 2.5f);
    EXPECT_EQ(manager.getValueForId("v7"), value.get());
}

TEST(KelValueXml, CreateGivesNullForWhatIsNoValue)
{
    RecordingManager manager;
    // In order: an unknown type, no type at all, a type placed directly under the outer element
    // without a "kelValue" child, and an element with no children.
    const XmlNode cases[] = {
        {"Parameter", "", {{"kelValue", "", {{"Type", "double"}, {"Value", "1"}}}}},
        {"Parameter", "", {{"kelValue", "", {{"Value", "1"}}}}},
        {"Parameter", "", {{"Type", "float"}}},
        {"Parameter"},
    };
    for (const XmlNode& node : cases) {
        const auto element = buildXml(node);
        EXPECT_EQ(manager.createValueFromXML(element.get()), nullptr) << element->toXMLString().constData();
    }
    EXPECT_EQ(manager.createValueFromXML(nullptr), nullptr);
    EXPECT_TRUE(manager.byId.empty());
}

TEST(KelValueXml, ConfigureKeepsTheFirstIdAndSkipsEmptyOnes)
{
    RecordingManager manager;
    kelFloatValue value("old", 1.f);
    const auto first = buildXml({"V", "", {{"Id", "a"}, {"Value", "3"}}});
    value.configureWithXML(first.get(), &manager);
    EXPECT_EQ(value.getName(), "old"); // no "Name" child
    EXPECT_EQ(value.getID(), "a");
    EXPECT_EQ(floatOfKelvaluexml(value), 3.f);

    // A second id is refused by the value but still registered with the manager.
    const auto second = buildXml({"V", "", {{"Name", "new"}, {"Id", "b"}}});
    value.configureWithXML(second.get(), &manager);
    EXPECT_EQ(value.getName(), "new");
    EXPECT_EQ(value.getID(), "a");
    EXPECT_EQ(floatOfKelvaluexml(value), 3.f); // no "Value" child: unchanged
    EXPECT_EQ(manager.getValueForId("b"), &value);

    const auto empty = buildXml({"V", "", {{"Id", ""}, {"Value", "abc"}}});
    // The manager may be null. The content is still applied: "abc" is no number, so it replaces
    // the 3 with 0.
    value.configureWithXML(empty.get(), nullptr);
    EXPECT_EQ(manager.byId.size(), 2u);
    EXPECT_EQ(floatOfKelvaluexml(value), 0.f);
}

TEST(KelValueXml, ValueTextIsNotMacroExpanded)
{
    // An expander that would show if the text were expanded.
    struct ExpanderScope
    {
        // setExpander hands back the expander it replaces, which is kept so that it can be put
        // back.
        ExpanderScope()
            : previous(kelMacroHook::setExpander([](const kelString&) { return kelString("expanded"); }))
        {
        }
        // Restoring in a destructor also covers a failed ASSERT, which returns from the test
        // early; otherwise the fake expander would stay installed for later tests.
        ~ExpanderScope() { kelMacroHook::setExpander(previous); }
        kelMacroHook::Expander previous;
    } scope;
    auto value = std::unique_ptr<kelValue>(kelValue::createValue("string"));
    const auto element = buildXml({"Value", "$$_group::name_$$"});
    value->setValueFromXMLText(element.get(), nullptr);
    kelString text;
    ASSERT_TRUE(value->getValue(&text, "string", 4));
    EXPECT_EQ(text, "$$_group::name_$$");
    // A null element is tolerated and leaves the content as it was, rather than emptying it.
    value->setValueFromXMLText(nullptr, nullptr);
    ASSERT_TRUE(value->getValue(&text, "string", 4));
    EXPECT_EQ(text, "$$_group::name_$$");
}

} // namespace
