/*
 * Checks how a property name turns into a value and how application settings are kept. Properties
 * and settings are data holders in two groups, "properties" and "appsettings"; an ordinary lookup
 * takes the setting first and falls back to the property. Setting a value also writes an
 * enciphered file in the user data folder and then broadcasts an event, and loadAppSettings reads
 * that file back into memory. The fixture points the user data folder at a temporary directory
 * before the test body runs.
 */
#include "toolkit/data/kelproperty.h"

#include "tests/support/test_paths.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/events/kelevent.h"
#include "toolkit/events/listener.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/text/keltextcodec.h"
#include "toolkit/xml/kelxmlelement.h"
#include "tests/support/alert_capture.h"
#include "tests/toolkit/data/datatestsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Subscribes in its constructor, so a test creates it before it changes the setting. Events are
// kept in order, while fileAtEvent holds the answer for the latest event only.
class SettingListener : public Listener
{
public:
    SettingListener() : Listener(nullptr) { listenTo(kelProperty::kSettingChangedEvent, "ALL_MODELS"); }
    void handleEvent(kelEvent event, Broadcaster*) override
    {
        // The settings file is complete by the time anyone hears of the change.
        fileAtEvent = QFile::exists(kelProperty::getAppSettingsPath().toQString());
        events.push_back(event);
    }
    std::vector<kelEvent> events;
    bool fileAtEvent = false;
};

// Takes ownership of the raw element that fromText returns; callers check it for null before they
// use it.
std::unique_ptr<kelXMLElement> parse(const kelString& text)
{
    return std::unique_ptr<kelXMLElement>(kelXMLElement::fromText(text, false, false));
}

kelString fixture(const char* name) { return kelTest::dataPath("/data/") + name; }

class KelPropertyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp also skips the test body, so no test goes on without its
        // folder.
        ASSERT_TRUE(mFolder.isValid());
        kelProperty::setUserDataFolder(kelString::fromQString(mFolder.path()));
    }
    // The folder is static state shared by the tests, and this runs before mFolder is destroyed
    // and removes its directory.
    void TearDown() override { kelProperty::setUserDataFolder(""); }

    // Puts the bytes in place of the settings file.
    void writeSettingsFile(const kelString& bytes)
    {
        // WriteOnly truncates, so nothing of a longer earlier file is left behind the new bytes.
        QFile file(kelProperty::getAppSettingsPath().toQString());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    RegistryScope mRegistry;
    QTemporaryDir mFolder;
};

TEST_F(KelPropertyTest, ASettingOverridesThePropertyAndBlocksSettingIt)
{
    kelProperty::setProperty("colour", "red");
    kelProperty::setApplicationSetting("colour", "blue");
    EXPECT_EQ(kelProperty::getProperty("colour"), "blue");
    AlertCapture alerts;
    kelProperty::setProperty("colour", "green");
    EXPECT_EQ(kelProperty::getProperty("colour"), "blue");
    // Even a value asked for in the "properties" group comes from the setting. Only the holder's
    // own data shows the property beneath, and it is still red, so green was stored nowhere.
    EXPECT_EQ(kelDataHolder::getDataHolderValue("colour", "properties"), "blue");
    EXPECT_EQ(kelDataHolder::getDataHolder("colour", "properties")->getData(), "red");
    // Outside developer mode the refusal is silent.
    EXPECT_TRUE(alerts.alerts.empty());
}

TEST_F(KelPropertyTest, DeveloperModeExplainsTheRefusal)
{
    // This has to stand before the refused write, which looks at the mode to decide whether it
    // shows an alert.
    kelProperty::setProperty("dev.mode", "true");
    kelProperty::setApplicationSetting("colour", "blue");
    AlertCapture alerts;
    kelProperty::setProperty("colour", "green");
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "Don't Do It!");
    EXPECT_EQ(alerts.alerts[0].second,
              "You cannot set the value of a property that has a corresponding application setting.");
}

TEST_F(KelPropertyTest, AnEmptySettingDoesNotBlockTheProperty)
{
    // Two rules differ here: a setting blocks writes to the property only when it has text, but it
    // wins the lookup as soon as it exists. So red is stored beneath while the lookup gives an
    // empty value, and only the found flag tells this from a missing property.
    kelProperty::setApplicationSetting("colour", "");
    kelProperty::setProperty("colour", "red");
    bool found = false;
    // The empty setting still wins the lookup.
    EXPECT_EQ(kelProperty::getProperty("colour", &found), "");
    EXPECT_TRUE(found);
    EXPECT_EQ(kelDataHolder::getDataHolder("colour", "properties")->getData(), "red");
}

TEST_F(KelPropertyTest, ServerNamesComeFromTheEnvironmentList)
{
    // The three server names are read out of this list by the fields url, container and
    // runtimeupdateurl. Without a server.id the first entry counts; the id "two" picks the second.
    // An id that matches no entry gives an empty value and does not fall back to the first.
    kelProperty::setProperty("server.environment.list",
                             R"([{"id":"one","url":"https://one.example","container":"c1","runtimeupdateurl":"u1"},)"
                             R"( {"id":"two","url":"https://two.example","container":"c2","runtimeupdateurl":"u2"}])");
    // A setting stored under the server name itself is never consulted.
    kelProperty::setApplicationSetting("rest.server", "https://ignored.example");

    EXPECT_EQ(kelProperty::getProperty("rest.server"), "https://one.example");
    EXPECT_EQ(kelProperty::getProperty("cache.container"), "c1");
    EXPECT_EQ(kelProperty::getProperty("runtime.update.url"), "u1");
    kelProperty::setProperty("server.id", "two");
    EXPECT_EQ(kelProperty::getProperty("rest.server"), "https://two.example");
    kelProperty::setProperty("server.id", "three");
    EXPECT_EQ(kelProperty::getProperty("rest.server"), "");
    kelProperty::setProperty("server.environment.list", "not json");
    // The id "three" would give the empty result by itself, so it is cleared to leave the
    // unreadable list as the cause.
    kelProperty::setProperty("server.id", "");
    EXPECT_EQ(kelProperty::getProperty("rest.server"), "");
}

TEST_F(KelPropertyTest, TypedGettersAndTheirMissingDefaults)
{
    // The rows fix some conversions that are easy to get wrong: "1" and "on" are false as
    // booleans, and the integer getter cuts towards zero, so "7.9" gives 7 and "-7.9" gives -7.
    // Text that is no number gives 0, not the default for a missing property.
    const struct
    {
        const char* value;
        bool asBool;
        int32_t asInt;
        float asFloat;
    } cases[] = {
        {"yes", true, 0, 0.f},   {"Yes", true, 0, 0.f},   {"true", true, 0, 0.f}, {"T", true, 0, 0.f},
        {"no", false, 0, 0.f},   {"1", false, 1, 1.f},    {"on", false, 0, 0.f},  {"", false, 0, 0.f},
        {"7.9", false, 7, 7.9f}, {"-7.9", false, -7, -7.9f},
    };
    for (const auto& c : cases) {
        kelProperty::setProperty("p", c.value);
        EXPECT_EQ(kelProperty::getBoolProperty("p"), c.asBool) << c.value;
        EXPECT_EQ(kelProperty::getIntProperty("p"), c.asInt) << c.value;
        EXPECT_FLOAT_EQ(kelProperty::getFloatProperty("p"), c.asFloat) << c.value;
    }
    EXPECT_FALSE(kelProperty::getBoolProperty("missing"));
    // A missing property has its own marker value, and the one for integers differs from the one
    // for floats, so a check for one does not serve the other.
    EXPECT_EQ(kelProperty::getIntProperty("missing"), -999999);
    EXPECT_FLOAT_EQ(kelProperty::getFloatProperty("missing"), -1000000.0f);
    EXPECT_TRUE(kelProperty::getBoolPropertyOr("missing", true));
    kelProperty::setProperty("p", "");
    // An empty value counts as missing for this getter, but a stored "no" is an answer and beats
    // the fallback.
    EXPECT_TRUE(kelProperty::getBoolPropertyOr("p", true));
    kelProperty::setProperty("p", "no");
    EXPECT_FALSE(kelProperty::getBoolPropertyOr("p", true));
    EXPECT_EQ(kelProperty::getStringProperty("missing", "fallback"), "fallback");
    EXPECT_EQ(kelProperty::getStringProperty("p", "fallback"), "no");
}

TEST_F(KelPropertyTest, MacrosInValuesExpandOnEveryReadExceptSliderStyles)
{
    // Needed before the load, because mySliderCss is expanded at that moment and keeps 10px. The
    // label keeps its macro text and is expanded when read, so it follows the later change to 20.
    kelDataHolder::setDataHolderValue("size", "10");
    auto root = parse("<Props>"
                      "<Property><name>label</name><value>size $$_size_$$</value></Property>"
                      "<Property name=\"mySliderCss\" value=\"width: $$_size_$$px\"/>"
                      "</Props>");
    ASSERT_NE(root, nullptr);
    kelProperty::loadProperties(root.get());
    kelDataHolder::setDataHolderValue("size", "20");
    EXPECT_EQ(kelProperty::getProperty("label"), "size 20");
    EXPECT_EQ(kelProperty::getProperty("mySliderCss"), "width: 10px");
}

TEST_F(KelPropertyTest, LoadingPropertiesTakesEveryPropChild)
{
    // Elements are chosen by the start of their tag in either case, so Property, prop and even
    // Proposal count and Item does not. Name and value may be attributes or child elements, and
    // the child names may begin with a capital. The entry without a name is dropped, which leaves
    // three.
    auto root = parse("<Props>"
                      "<Property><name>a</name><value>1</value></Property>"
                      "<prop><Name>b</Name><Value>2</Value></prop>"
                      "<Proposal name=\"c\" value=\"3\"/>"
                      "<Item name=\"d\" value=\"4\"/>"
                      "<Property><value>no name</value></Property>"
                      "</Props>");
    ASSERT_NE(root, nullptr);
    kelProperty::loadProperties(root.get());
    EXPECT_EQ(kelDataHolder::getDataHolderNames("properties"), (kelStringVector{"a", "b", "c"}));
    EXPECT_EQ(kelProperty::getProperty("b"), "2");
    // Nothing is compared afterwards; the call only has to return normally for a null root.
    kelProperty::loadProperties(nullptr);
}

TEST_F(KelPropertyTest, ReloadingAPropertyReplacesTheValueInPlace)
{
    kelProperty::setProperty("colour", "red");
    kelDataHolder* before = kelDataHolder::getDataHolder("colour", "properties");
    auto root = parse("<Props><Property name=\"colour\" value=\"blue\"/></Props>");
    ASSERT_NE(root, nullptr);
    kelProperty::loadProperties(root.get());
    // The same holder must remain, so that a pointer kept from before the reload stays valid and
    // sees the new value.
    EXPECT_EQ(kelDataHolder::getDataHolder("colour", "properties"), before);
    EXPECT_EQ(before->getData(), "blue");
}

TEST_F(KelPropertyTest, ASettingIsWrittenEncipheredAndAnnouncedOnce)
{
    SettingListener listener;
    EXPECT_TRUE(kelProperty::setApplicationSetting("colour", "blue"));

    const kelString path = kelProperty::getAppSettingsPath();
    EXPECT_TRUE(path.endsWith("/plinova.settings"));
    kelString stored;
    // This read shows the envelope as stored; the second one, with the settings key, shows the XML
    // inside it.
    ASSERT_TRUE(kelTextFile::readTextFile(path, stored, ""));
    EXPECT_TRUE(stored.startsWith("<CompressedEncrypted>"));

    kelString plain;
    ASSERT_TRUE(kelTextFile::readTextFile(path, plain, kelProperty::getAppSettingsKey()));
    auto root = parse(plain);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "DataHolders");
    kelXMLElement* group = root->getChild("Group");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getAttribute("name"), "appsettings");
    kelXMLElement* holder = group->getChild("DataHolder");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getChildText("Key"), "colour");
    EXPECT_EQ(holder->getChildText("Value"), "blue");

    // One call gives one event, which carries both the name and the new value. The file check
    // shows that the save comes before the broadcast, so a listener may already read the file.
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_TRUE(listener.events[0].isEvent("ApplicationSettingChanged"));
    EXPECT_EQ(listener.events[0].getArgument("Setting"), "colour");
    EXPECT_EQ(listener.events[0].getArgument("Value"), "blue");
    EXPECT_TRUE(listener.fileAtEvent);
}

TEST_F(KelPropertyTest, StoredSettingsComeBackForKnownNamesOnly)
{
    kelProperty::setApplicationSetting("colour", "blue");
    kelProperty::setApplicationSetting("size", "3");
    // Clears memory but leaves the file, so whatever returns can only come from the load. The load
    // takes a stored setting only when its name is already known, which is why the property is
    // created again before it.
    kelDataHolder::deleteAllGroups();

    // "colour" is known as a property; "size" is known nowhere.
    kelProperty::setProperty("colour", "red");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(kelProperty::loadAppSettings());
    // The exact output also shows that the dropped "size" is passed over without a message.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loading app settings\n");
    EXPECT_EQ(kelProperty::getProperty("colour"), "blue");
    EXPECT_EQ(kelDataHolder::getDataHolder("size", "appsettings"), nullptr);
}

TEST_F(KelPropertyTest, BadSettingsFilesChangeNothing)
{
    kelProperty::setProperty("colour", "red");
    kelProperty::setApplicationSetting("colour", "blue");
    const QString path = kelProperty::getAppSettingsPath().toQString();
    for (const char* name : {"settings-not-xml.txt", "settings-holder-without-value.txt"}) {
        // QFile::copy does not overwrite, so the file left by the setting or by the previous round
        // has to go first.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(fixture(name).toQString(), path)) << name;
        // GoogleTest allows one stdout capture at a time, so each round ends its own before the
        // next begins.
        testing::internal::CaptureStdout();
        // True does not mean that settings were taken: an unusable file gives it too and leaves
        // the values in memory alone.
        EXPECT_TRUE(kelProperty::loadAppSettings()) << name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loading app settings\n");
        EXPECT_EQ(kelProperty::getProperty("colour"), "blue") << name;
    }
}

TEST_F(KelPropertyTest, ASettingsFileWithAnotherKeyChangesNothing)
{
    kelProperty::setProperty("colour", "red");
    kelProperty::setApplicationSetting("colour", "blue");
    kelString other;
    // The XML inside is well formed and would turn colour green if it could be opened; only the
    // key is different.
    ASSERT_TRUE(kelTextCodec::wrapEnvelope("NotTheKey",
                                           "<DataHolders><Group name=\"appsettings\"><DataHolder>"
                                           "<Key>colour</Key><Value>green</Value>"
                                           "</DataHolder></Group></DataHolders>",
                                           other));
    writeSettingsFile(other);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(kelProperty::loadAppSettings());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(kelProperty::getProperty("colour"), "blue");
}

TEST_F(KelPropertyTest, AMissingSettingsFileChangesNothing)
{
    kelProperty::setApplicationSetting("colour", "blue");
    // Only the file goes, not the holder in memory, so blue must survive a load that finds nothing
    // to read.
    QFile::remove(kelProperty::getAppSettingsPath().toQString());
    testing::internal::CaptureStdout();
    EXPECT_TRUE(kelProperty::loadAppSettings());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(kelProperty::getProperty("colour"), "blue");
}

TEST_F(KelPropertyTest, ClearingRemovesTheSettingsAndTheFile)
{
    kelProperty::setApplicationSetting("colour", "blue");
    // Without this the check after clearing would also pass if no file had ever been written.
    ASSERT_TRUE(QFile::exists(kelProperty::getAppSettingsPath().toQString()));
    kelProperty::clearApplicationSettings();
    EXPECT_FALSE(QFile::exists(kelProperty::getAppSettingsPath().toQString()));
    EXPECT_EQ(kelDataHolder::getDataHolder("colour", "appsettings"), nullptr);
}

TEST_F(KelPropertyTest, ASettingThatCannotBeSavedIsReported)
{
    // A file where the data folder should be.
    const QString blocker = mFolder.filePath("blocker");
    // Nothing can be created below a regular file, whatever rights the user running the test has,
    // so the save fails reliably.
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    kelProperty::setUserDataFolder(kelString::fromQString(blocker));

    SettingListener listener;
    AlertCapture alerts;
    // False reports the failed save only. The new value is already in memory, so the lookup gives
    // blue and the event still goes out.
    EXPECT_FALSE(kelProperty::setApplicationSetting("colour", "blue"));
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "Application Settings Error");
    EXPECT_EQ(kelProperty::getProperty("colour"), "blue");
    EXPECT_EQ(listener.events.size(), 1u);
    EXPECT_FALSE(kelProperty::setApplicationSetting("", "x"));
}

} // namespace
