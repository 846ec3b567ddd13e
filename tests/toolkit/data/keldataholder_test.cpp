/*
 * Checks the registry that finds text holders by group and name: how entries are made, replaced,
 * renamed and deleted, how $$_name_$$ macros read them, and how groups are written to XML and
 * loaded again. The registry is shared static state, so each test runs in a fixture whose
 * RegistryScope empties it and installs the hooks first, then undoes both. Holders enter it either
 * through setDataHolderValue or by their own constructor. An ownership flag decides whether the
 * registry deletes a holder or merely drops its entry, and several tests turn on that difference.
 */
#include "toolkit/data/keldataholder.h"

#include "toolkit/data/keldataholderimp.h"
#include "toolkit/data/keldatapacket.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/xml/kelxmlelement.h"
#include "tests/support/alert_capture.h"
#include "tests/toolkit/data/datatestsupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A plain holder that counts its destructions, to see who deletes it when.
class CountingHolder : public kelDataHolderImp
{
public:
    // The counter belongs to the test and must outlive the holder, whose destructor still writes
    // to it.
    CountingHolder(const kelString& name, const kelString& group, bool owned, int* deaths)
        : kelDataHolderImp(name, group, owned), mDeaths(deaths)
    {
    }
    ~CountingHolder() override { ++*mDeaths; }

private:
    int* mDeaths;
};

// Stands in for the application's evaluator of f{args} names.
class EchoEvaluator : public kelDataHolderImp
{
public:
    EchoEvaluator() : kelDataHolderImp("", "", false) {}
    // Returns the text last passed to setData, so a result shows that the evaluator was given the
    // whole call first and read afterwards.
    kelString getData() override { return "evaluated " + mCall; }
    void setData(const kelString& text) override { mCall = text; }

private:
    kelString mCall;
};

bool has(const kelString& text, const char* part) { return text.indexOf(kelString(part)) >= 0; }

class KelDataHolderTest : public ::testing::Test
{
protected:
    // Built before the test body and destroyed after it, so a test's local holders are gone by the
    // time the registry is emptied.
    RegistryScope mRegistry;
};

TEST_F(KelDataHolderTest, MacrosExpandByGroupAndName)
{
    kelDataHolder::setDataHolderValue("x", "5");
    kelDataHolder::setDataHolderValue("y", "7", "g");
    // The value is itself a name: $$_$$_z_$$_$$ first becomes $$_x_$$ and then 5.
    kelDataHolder::setDataHolderValue("z", "x");
    kelDataHolder::setDataHolderValue("w", "w holds $$_x_$$");

    const struct
    {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"x is $$_x_$$, y is $$_g::y_$$", "x is 5, y is 7"},
        // The inner macro gives the outer one's name.
        {"$$_$$_z_$$_$$", "5"},
        // Values may hold macros of their own.
        {"$$_w_$$", "w holds 5"},
        // A plain name not in the empty group is looked for in the other groups.
        {"x_$$_y_$$", "x_7"},
        {"no macro _$$ here", "no macro _$$ here"},
        {"$$_nobody_$$!", "!"},
        {"$$_g::nobody_$$", ""},
        // Unclosed macros keep their text.
        {"a $$_b", "a $$_b"},
        {"$$_", "$$_"},
        {"$$_a $$_x_$$", "$$_a 5"},
        {"$$_$$_", "$$_$$_"},
        // Odd names are just names.
        {"[$$_::x_$$]", "[5]"},
        {"[$$_g::_$$]", "[]"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kelDataHolder::expandMacros(c.text), c.expanded) << c.text;
}

TEST_F(KelDataHolderTest, BuiltInMacrosCountInAnyGroupAndCase)
{
    // Only the shape of the stamp is checked, because its value changes with the clock.
    const QRegularExpression stamp("^\\d{4}-\\d{2}-\\d{2}_\\d{2}\\.\\d{2}\\.\\d{2}$");
    EXPECT_TRUE(stamp.match(kelDataHolder::expandMacros("$$_TIMESTAMP_$$").toQString()).hasMatch());
    EXPECT_TRUE(stamp.match(kelDataHolder::expandMacros("$$_any::timestamp_$$").toQString()).hasMatch());
    EXPECT_EQ(kelDataHolder::expandMacros("$$_platform_$$"), "win");
    EXPECT_EQ(kelDataHolder::expandMacros("$$_x::Platform_$$"), "win");
}

TEST_F(KelDataHolderTest, SelfReferenceStopsAndStaysLiteral)
{
    kelDataHolder::setDataHolderValue("self", "$$_self_$$");
    kelDataHolder::setDataHolderValue("a", "$$_b_$$");
    // a and b name each other, so following them would never end without a stop.
    kelDataHolder::setDataHolderValue("b", "$$_a_$$");
    // Holds itself twice, so every further round of expansion would double the text.
    kelDataHolder::setDataHolderValue("twice", "$$_twice_$$$$_twice_$$");

    EXPECT_EQ(kelDataHolder::expandMacros("$$_self_$$"), "$$_self_$$");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("self"), "$$_self_$$");
    const kelString mutual = kelDataHolder::expandMacros("$$_a_$$");
    // Which of the two names is left depends on where the expansion stops, so either is accepted.
    EXPECT_TRUE(mutual == "$$_a_$$" || mutual == "$$_b_$$") << mutual.constData();
    // A value that doubles at every level ends too, leaving macros literal.
    const kelString doubled = kelDataHolder::expandMacros("$$_twice_$$");
    EXPECT_TRUE(doubled.startsWith("$$_twice_$$"));
    // A length that is a whole multiple of the macro's length shows that no macro was cut off in
    // the middle.
    EXPECT_EQ(doubled.size() % kelString("$$_twice_$$").size(), 0);
    // Expansion still works normally afterwards.
    kelDataHolder::setDataHolderValue("x", "5");
    EXPECT_EQ(kelDataHolder::expandMacros("$$_x_$$"), "5");
}

TEST_F(KelDataHolderTest, FunctionCallsGoToTheEvaluatorWhenInstalled)
{
    kelDataHolder::setDataHolderValue("Max{a,b}", "plain");
    // Without an evaluator, a name shaped like a call is looked up as any other name.
    EXPECT_EQ(kelDataHolder::getDataHolderValue("Max{a,b}"), "plain");
    EchoEvaluator evaluator;
    // The registry gets a bare pointer to a local object. RegistryScope sets it back to null right
    // after the test body, before it deletes any group.
    kelDataHolder::sFunctionEvaluator = &evaluator;
    // The plain holder of this name still exists, yet the evaluator now answers first.
    EXPECT_EQ(kelDataHolder::getDataHolderValue("Max{a,b}"), "evaluated Max{a,b}");
    // Only in the empty group, and only for names that end in "}".
    EXPECT_EQ(kelDataHolder::getDataHolderValue("Max{a,b}x"), "");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("Max{a,b}", "g"), "");
}

TEST_F(KelDataHolderTest, EmptyGroupPrefersPropertiesAndSkipsTheConfigurationStore)
{
    kelDataHolder::setDataHolderValue("colour", "green");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("colour"), "green");
    kelProperty::setProperty("colour", "red");
    // The empty group still holds "green", but the property of the same name comes before it.
    EXPECT_EQ(kelDataHolder::getDataHolderValue("colour"), "red");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("colour", "properties"), "red");

    // The fallback search through other groups goes in ascending group order.
    kelDataHolder::setDataHolderValue("n", "from b", "b");
    kelDataHolder::setDataHolderValue("n", "from a", "a");
    // The entry in b was made first, so this result shows that the group's name decides and not
    // its age.
    EXPECT_EQ(kelDataHolder::getDataHolderValue("n"), "from a");
}

TEST_F(KelDataHolderTest, SettingCreatesOneOwnedHolderAndFindsItAgain)
{
    // A holder needs a name, so an empty one is refused.
    EXPECT_FALSE(kelDataHolder::setDataHolderValue("", "v"));
    EXPECT_EQ(kelDataHolder::getDataHolder("h", "g"), nullptr);
    EXPECT_TRUE(kelDataHolder::setDataHolderValue("h", "1", "g"));
    kelDataHolder* holder = kelDataHolder::getDataHolder("h", "g");
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->isOwnedByRegistry());
    EXPECT_TRUE(holder->isDataHolder());
    kelDataHolder::setDataHolderValue("h", "2", "g");
    // Setting the value again changes the text of the same object, so a pointer taken earlier
    // stays good and sees the new value.
    EXPECT_EQ(kelDataHolder::getDataHolder("h", "g", true), holder);
    EXPECT_EQ(holder->getData(), "2");
    // Names and groups compare case-sensitively.
    EXPECT_EQ(kelDataHolder::getDataHolder("H", "g"), nullptr);
    EXPECT_EQ(kelDataHolder::getDataHolder("h", "G"), nullptr);
}

TEST_F(KelDataHolderTest, ANewHolderTakesTheEntryWithoutDeletingTheOldOne)
{
    int deaths = 0;
    auto* first = new CountingHolder("h", "g", true, &deaths);
    first->setData("first");
    // Takes over the same group and name in its constructor. It is not owned, so the registry must
    // never delete it.
    CountingHolder second("h", "g", false, &deaths);
    second.setData("second");

    EXPECT_EQ(kelDataHolder::getDataHolder("h", "g"), &second);
    EXPECT_EQ(kelDataHolder::getDataHolderValue("h", "g"), "second");
    // Whoever still holds the first one can go on reading it.
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(first->getData(), "first");

    kelDataHolder::deleteAllGroups();
    // The first holder lost its entry but was still owned, so it is deleted now; the second is not
    // owned and lives on, which makes one death and not two.
    EXPECT_EQ(deaths, 1);
}

TEST_F(KelDataHolderTest, RenamingGivesUpTheOldEntry)
{
    auto holder = std::make_unique<kelDataHolderImp>("old", "g", false);
    EXPECT_EQ(kelDataHolder::getDataHolder("old", "g"), holder.get());
    // The move drops the old entry and makes the new one in a single call, so the holder is not
    // found under both names.
    EXPECT_TRUE(holder->setNameAndGroup("new", "h"));
    EXPECT_EQ(kelDataHolder::getDataHolder("old", "g"), nullptr);
    EXPECT_EQ(kelDataHolder::getDataHolder("new", "h"), holder.get());
    // Empty arguments keep the current name and group.
    EXPECT_TRUE(holder->setNameAndGroup("", ""));
    EXPECT_EQ(holder->getName(), "new");
    // The destructor removes the entry under the current name, not the one given at construction.
    holder.reset();
    EXPECT_EQ(kelDataHolder::getDataHolder("new", "h"), nullptr);
}

TEST_F(KelDataHolderTest, ADestroyedHolderRemovesOnlyItsOwnEntry)
{
    auto first = std::make_unique<kelDataHolderImp>("h", "g", false);
    kelDataHolderImp second("h", "g", false);
    // The entry now belongs to the second holder, so the first has nothing to give up and gets
    // false. Its destructor must leave that entry alone too.
    EXPECT_FALSE(first->unregisterDataHolder());
    first.reset();
    EXPECT_EQ(kelDataHolder::getDataHolder("h", "g"), &second);
}

TEST_F(KelDataHolderTest, ConfigurationFromContentReadsNameAndGroup)
{
    kelXMLElement element("View");
    element.addChild(textElement("ViewId", "fromView"));
    element.addChild(textElement("DataHolderId", "fromHolder"));
    element.addChild(textElement("DataHolderGroup", "g"));
    element.addChild(textElement("Label", "A label"));
    kelDataHolderImp holder("before", "", false);
    holder.configureDataHolderXML(&element);
    // Both ids are present and ViewId comes first in the element, yet DataHolderId decides the
    // name.
    EXPECT_EQ(holder.getName(), "fromHolder");
    EXPECT_EQ(holder.getGroup(), "g");
    EXPECT_EQ(holder.getLabel(), "A label");
    EXPECT_EQ(kelDataHolder::getDataHolder("fromHolder", "g"), &holder);
    // Configuring renames the holder, so its entry under the earlier name has to go.
    EXPECT_EQ(kelDataHolder::getDataHolder("before", ""), nullptr);

    kelXMLElement byView("View");
    byView.addChild(textElement("ViewId", "v1"));
    kelDataHolderImp viewHolder("", "", false);
    viewHolder.configureDataHolderXML(&byView);
    // Without a DataHolderId, the ViewId becomes the name.
    EXPECT_EQ(kelDataHolder::getDataHolder("v1", ""), &viewHolder);
    // A null element is accepted and leaves the holder as it was.
    viewHolder.configureDataHolderXML(nullptr);
    EXPECT_EQ(viewHolder.getName(), "v1");
}

TEST_F(KelDataHolderTest, TheConfigurationGroupsRefuseTheGenericSetters)
{
    // kelProperty is the way in for this group; the generic setters tried below must leave this
    // value untouched.
    kelProperty::setProperty("rest.address", "https://good.example");
    // In place before the first attempt, so the single alert expected at the end covers the whole
    // test.
    AlertCapture alerts;

    EXPECT_FALSE(kelDataHolder::setDataHolderValue("dev.mode", "true", "appsettings"));
    EXPECT_FALSE(kelDataHolder::setDataHolderValue("rest.address", "http://evil.example", "properties"));
    EXPECT_EQ(kelDataHolder::getDataHolder("dev.mode", "appsettings", true), nullptr);
    kelDataHolder* property = kelDataHolder::getDataHolder("rest.address", "properties");
    ASSERT_NE(property, nullptr);
    // setData returns nothing, so the refusal is seen by reading the property back.
    property->setData("http://evil.example");
    EXPECT_EQ(kelProperty::getProperty("rest.address"), "https://good.example");

    // A content holder cannot take a configuration entry either.
    kelXMLElement element("View");
    element.addChild(textElement("DataHolderId", "rest.address"));
    element.addChild(textElement("DataHolderGroup", "properties"));
    kelDataHolderImp intruder("", "", false);
    intruder.configureDataHolderXML(&element);
    // The entry must still be the very same object, not merely one with the same text.
    EXPECT_EQ(kelDataHolder::getDataHolder("rest.address", "properties"), property);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "Data Holder Error");
    EXPECT_TRUE(alerts.alerts[0].second.startsWith("The data-holder group \"properties\" is reserved"));
}

TEST_F(KelDataHolderTest, GroupNamesIncludeGroupsThatWereOnlyLookedUp)
{
    // With the prefix "ab", "xab" fails because it only contains it and "Abc" because case counts.
    for (const char* group : {"abc", "ab", "xab", "Abc"})
        kelDataHolder::setDataHolderValue("k", "v", group);
    // Reading a value from a group that does not exist yet still creates the group, though no
    // holder in it.
    kelDataHolder::getDataHolderValue("k", "abd");
    EXPECT_EQ(kelDataHolder::getGroupNames("ab"), (kelStringVector{"ab", "abc", "abd"}));
    EXPECT_EQ(kelDataHolder::getDataHolderNames("abd"), kelStringVector{});
}

TEST_F(KelDataHolderTest, NamesInGroupsListEveryGroupInOrder)
{
    kelDataHolder::setDataHolderValue("b", "1", "g1");
    kelDataHolder::setDataHolderValue("a", "1", "g1");
    kelDataHolder::setDataHolderValue("a", "1", "g2");
    EXPECT_EQ(kelDataHolder::getDataHolderNames("g1"), (kelStringVector{"a", "b"}));
    // An empty prefix takes in every group. The names follow group by group, so "a" appears once
    // for g1 and once for g2.
    EXPECT_EQ(kelDataHolder::getDataHolderNamesInGroups(""), (kelStringVector{"a", "b", "a"}));
    EXPECT_EQ(kelDataHolder::getDataHolderNamesInGroups("g2"), (kelStringVector{"a"}));
}

TEST_F(KelDataHolderTest, DeletingAGroupDeletesOnlyWhatTheRegistryOwns)
{
    int deaths = 0;
    // The pointer can be dropped: the holder registers itself and, being owned, is deleted along
    // with its group.
    new CountingHolder("owned", "g", true, &deaths);
    CountingHolder view("view", "g", false, &deaths);
    kelDataHolder::deleteGroup("g");
    EXPECT_EQ(deaths, 1);
    // The unowned holder loses its entry but not its life, as the count of one death shows.
    EXPECT_EQ(kelDataHolder::getDataHolder("view", "g"), nullptr);
    // Deleting a group empties it; its name stays listed.
    EXPECT_EQ(kelDataHolder::getGroupNames("g"), kelStringVector{"g"});
}

TEST_F(KelDataHolderTest, SnapshotWritesGroupsAndHoldersInOrder)
{
    kelDataHolder::setDataHolderValue("b", "2 < 3", "g");
    kelDataHolder::setDataHolderValue("a", "1", "g");
    kelDataHolder::setDataHolderValue("skip", "x", "other");
    // Only looked up, which is enough to make an empty group that the snapshot will list.
    kelDataHolder::getDataHolderValue("any", "empty");

    // The groups come out in name order rather than in the order asked for. "missing" was never
    // looked up, so it is left out instead of written empty.
    EXPECT_EQ(kelDataHolder::dataHoldersToXML("g,empty,missing"),
              "<DataHolders>\n"
              "\t<Group name=\"empty\"/>\n"
              "\t<Group name=\"g\">\n"
              "\t\t<DataHolder>\n"
              "\t\t\t<Key><![CDATA[a]]></Key>\n"
              "\t\t\t<Value><![CDATA[1]]></Value>\n"
              "\t\t</DataHolder>\n"
              "\t\t<DataHolder>\n"
              "\t\t\t<Key><![CDATA[b]]></Key>\n"
              "\t\t\t<Value><![CDATA[2 < 3]]></Value>\n"
              "\t\t</DataHolder>\n"
              "\t</Group>\n"
              "</DataHolders>\n");
    // The second argument filters holders by the start of their name. Group g has only "a" and
    // "b", so it is written as an empty element.
    const kelString prefixed = kelDataHolder::dataHoldersToXML("ALL_GROUPS", "sk");
    EXPECT_TRUE(has(prefixed, "<![CDATA[skip]]>"));
    EXPECT_FALSE(has(prefixed, "<![CDATA[a]]>"));
    EXPECT_TRUE(has(prefixed, "<Group name=\"g\"/>"));
}

TEST_F(KelDataHolderTest, SnapshotGroupNamesAreEscapedAndReadBack)
{
    kelString text = "a+b,c:d";
    // Changes the string in place. The comma is among the replaced characters, and a comma also
    // separates the group names passed to dataHoldersToXML.
    kelDataHolder::escapeSnapshotText(text);
    EXPECT_EQ(text, "a_PLUS_CHAR_b_COMMA_CHAR_c_COLON_CHAR_d");

    kelDataHolder::setDataHolderValue("k", "v", "a:b");
    const kelString snapshot = kelDataHolder::dataHoldersToXML("ALL_GROUPS");
    EXPECT_TRUE(has(snapshot, "<Group name=\"a_COLON_CHAR_b\">"));
    // Emptied before loading, so the value found afterwards can only come from the snapshot.
    kelDataHolder::deleteAllGroups();

    std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(snapshot, false, false));
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(kelDataHolder::loadDataHoldersXML(root.get(), false));
    EXPECT_EQ(kelDataHolder::getDataHolderValue("k", "a:b"), "v");
    // The group name must be turned back while loading, or the holder would end up under its
    // escaped form.
    EXPECT_EQ(kelDataHolder::getDataHolder("k", "a_COLON_CHAR_b"), nullptr);
    EXPECT_FALSE(kelDataHolder::loadDataHoldersXML(nullptr, false));
}

TEST_F(KelDataHolderTest, SnapshotWithOnlyExistingLeavesOutNewNames)
{
    kelDataHolder::setDataHolderValue("known", "old", "g");
    // One snapshot covers four cases: a name that exists, a new one, one without a value, and one
    // in a configuration group.
    std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(
        "<DataHolders><Group name=\"g\">"
        "<DataHolder><Key>known</Key><Value>new</Value></DataHolder>"
        "<DataHolder><Key>unknown</Key><Value>x</Value></DataHolder>"
        "<DataHolder><Key>noValue</Key></DataHolder>"
        "</Group><Group name=\"appsettings\">"
        "<DataHolder><Key>dev.mode</Key><Value>true</Value></DataHolder>"
        "</Group></DataHolders>",
        false, false));
    ASSERT_NE(root, nullptr);
    // With true, only holders that already exist are updated. Entries that are passed over do not
    // make the load fail.
    EXPECT_TRUE(kelDataHolder::loadDataHoldersXML(root.get(), true));
    EXPECT_EQ(kelDataHolder::getDataHolderValue("known", "g"), "new");
    EXPECT_EQ(kelDataHolder::getDataHolder("unknown", "g"), nullptr);
    // The same tree loaded with false creates the new name, but the entry without a value is still
    // passed over.
    EXPECT_TRUE(kelDataHolder::loadDataHoldersXML(root.get(), false));
    EXPECT_EQ(kelDataHolder::getDataHolderValue("unknown", "g"), "x");
    EXPECT_EQ(kelDataHolder::getDataHolder("noValue", "g"), nullptr);
    // A snapshot from content does not reach the settings.
    EXPECT_EQ(kelDataHolder::getDataHolder("dev.mode", "appsettings"), nullptr);
}

TEST_F(KelDataHolderTest, SnapshotFilesRoundTripWithAKey)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const kelString path = kelString::fromQString(folder.filePath("holders.xml"));
    kelDataHolder::setDataHolderValue("k", "v", "g");
    ASSERT_TRUE(kelDataHolder::saveDataHoldersToFile("g", path, "secret"));
    kelString stored;
    ASSERT_TRUE(kelTextFile::readTextFile(path, stored, ""));
    // Looks at the stored form itself, since a round trip alone would also succeed if the file
    // were plain text.
    EXPECT_TRUE(stored.startsWith("<CompressedEncrypted>"));

    kelDataHolder::deleteAllGroups();
    // A file that is not there gives false.
    EXPECT_FALSE(kelDataHolder::loadDataHoldersFromFile(path + ".missing", "secret", false));
    ASSERT_TRUE(kelDataHolder::loadDataHoldersFromFile(path, "secret", false));
    EXPECT_EQ(kelDataHolder::getDataHolderValue("k", "g"), "v");
}

TEST_F(KelDataHolderTest, PathsFromContentStayInTheirFolder)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    // The permitted folder lies inside the temporary one, so a path that climbs out of it by one
    // level lands where the test can look for it.
    const kelString allowed = kelString::fromQString(base.filePath("notes"));
    ASSERT_TRUE(QDir().mkpath(allowed.toQString()));
    kelDataHolder::setDataHolderValue("k", "v", "g");

    kelDataHolder::setDataHolderValue("file", "mine");
    // The macro is filled in before the path is used, so "mine" gives notes/mine.xml inside the
    // permitted folder.
    EXPECT_TRUE(kelDataHolder::saveDataHoldersToFile("g", allowed + "/$$_file_$$.xml", "", "", allowed));
    EXPECT_TRUE(QFile::exists(allowed.toQString() + "/mine.xml"));

    // A value that climbs out of the folder, or is itself a macro, is refused.
    for (const char* value : {"../escaped", "$$_", "sub/../../escaped"}) {
        // "../escaped" would lead to notes/../escaped.xml, which is beside the folder.
        // "sub/../../escaped" reaches the same place by going down first.
        kelDataHolder::setDataHolderValue("file", value);
        EXPECT_FALSE(kelDataHolder::saveDataHoldersToFile("g", allowed + "/$$_file_$$.xml", "", "", allowed))
            << value;
    }
    // Checks the disk as well as the results: a refusal must come before anything is written.
    EXPECT_FALSE(QFile::exists(base.filePath("escaped.xml")));
    // Refused although the rest names a place inside the folder, because a URL is not a plain
    // path.
    EXPECT_FALSE(kelDataHolder::saveDataHoldersToFile("g", "file://" + allowed + "/x.xml", "", "", allowed));
    // Loading keeps to the same folder rule as saving.
    EXPECT_FALSE(kelDataHolder::loadDataHoldersFromFile(allowed + "/../outside.xml", "", false, allowed));
    EXPECT_TRUE(kelDataHolder::loadDataHoldersFromFile(allowed + "/mine.xml", "", false, allowed));
}

TEST_F(KelDataHolderTest, TheLayersBelowExpandMacrosThroughTheRegistry)
{
    kelDataHolder::setDataHolderValue("dir", "sub");
    kelXMLElement element("Path");
    element.setText("$$_dir_$$/f.txt");
    // The element's flag chooses between expanded text and the text as stored; expanding must not
    // change what is stored.
    EXPECT_EQ(element.getText(true), "sub/f.txt");
    EXPECT_EQ(element.getText(false), "$$_dir_$$/f.txt");

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const kelString path = kelString::fromQString(folder.path()) + "/$$_dir_$$/f.txt";
    // The folder "sub" does not exist yet, so the write has to expand the path first and then
    // create what is missing.
    ASSERT_TRUE(kelTextFile::writeTextFile(path, "x"));
    EXPECT_TRUE(QFile::exists(folder.filePath("sub/f.txt")));

    // Parse errors land in their holder.
    EXPECT_EQ(kelXMLElement::fromText("<a><b></a>", false, false), nullptr);
    // The closing tag does not match, so parsing fails and the hook leaves the message in this
    // holder.
    EXPECT_FALSE(kelDataHolder::getDataHolderValue("XML_LOAD_ERROR").isEmpty());
    std::unique_ptr<kelXMLElement> good(kelXMLElement::fromText("<a/>", false, false));
    // A parse that succeeds clears the message, so an old error is not taken for a new one.
    EXPECT_EQ(kelDataHolder::getDataHolderValue("XML_LOAD_ERROR"), "");
}

TEST_F(KelDataHolderTest, HoldersAreSourcesOfTheirValueAndName)
{
    kelDataHolder::setDataHolderValue("h", "12");
    kelDataHolder* holder = kelDataHolder::getDataHolder("h");
    kelDataPacket values;
    holder->getCurrentDataValues(values);
    // The value goes into the packet as a string, even though it looks like a number.
    EXPECT_EQ(values.getStrings(), kelStringVector{"12"});
    kelDataPacket labels;
    holder->getSuggestedDataLabels(labels);
    // The holder's name serves as the column label for its value.
    EXPECT_EQ(labels.getStrings(), kelStringVector{"h"});
    EXPECT_EQ(holder->getDataValueText(4), "12");
}

} // namespace
