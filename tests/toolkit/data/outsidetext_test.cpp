// Outside text: values a page, a server or a content-chosen file stored
// expand only plain references to other holders, never a secret setting or
// a function macro, however deep the chain; the lab's own values still
// expand everything.
#include "toolkit/data/keldataholder.h"

#include "toolkit/data/keldataholderimp.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/xml/kelxmlelement.h"
#include "tests/support/alert_capture.h"
#include "tests/toolkit/data/datatestsupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The installed evaluator of f{args} names counts how often it is asked, so
// a refused call shows as one that never reached it.
class CountingEvaluator : public kelDataHolderImp
{
public:
    CountingEvaluator() : kelDataHolderImp("", "", false) {}
    kelString getData() override
    {
        ++calls;
        return "ran " + mCall;
    }
    void setData(const kelString& text) override { mCall = text; }
    int calls = 0;

private:
    kelString mCall;
};

class OutsideTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kelDataHolder::sFunctionEvaluator = &evaluator;
        kelProperty::setProperty("proxy.password", "s3cret");
        kelDataHolder::setDataHolderValue("plain", "hello", "g");
    }

    RegistryScope registry;
    CountingEvaluator evaluator;
};

TEST_F(OutsideTextTest, AChainOfHoldersReachesNeitherSecretsNorFunctions)
{
    kelDataHolder::setOutsideValue("middle", "$$_proxy.password_$$", "g");
    kelDataHolder::setDataHolderValue("lab", "$$_Run{x}_$$", "g");
    kelDataHolder::setOutsideValue("name", "proxy.password", "g");
    const struct
    {
        const char* stored;
        const char* read;
    } cases[] = {
        {"$$_proxy.password_$$", ""},
        {"$$_properties::proxy.password_$$", ""},
        {"[$$_g::middle_$$]", "[]"},
        {"$$_$$_g::name_$$_$$", ""},
        {"$$_Run{x}_$$", ""},
        // A lab holder reached from outside text is read as outside text too.
        {"$$_g::lab_$$", ""},
        {"say $$_g::plain_$$", "say hello"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(kelDataHolder::setOutsideValue("trap", c.stored, "page"));
        EXPECT_TRUE(kelDataHolder::getDataHolder("trap", "page")->holdsOutsideText());
        EXPECT_EQ(kelDataHolder::getDataHolderValue("trap", "page"), kelString(c.read));
        EXPECT_EQ(kelDataHolder::expandOutsideText(c.stored), kelString(c.read));
    }
    EXPECT_EQ(evaluator.calls, 0);

    // The lab's own holders expand as they always did.
    kelDataHolder::setDataHolderValue("own", "$$_proxy.password_$$ $$_Run{x}_$$", "g");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("own", "g"), "s3cret ran Run{x}");
    EXPECT_EQ(evaluator.calls, 1);
    // A plain write takes the mark away with the old value.
    kelDataHolder::setDataHolderValue("trap", "$$_proxy.password_$$", "page");
    EXPECT_FALSE(kelDataHolder::getDataHolder("trap", "page")->holdsOutsideText());
    EXPECT_EQ(kelDataHolder::getDataHolderValue("trap", "page"), "s3cret");
}

TEST_F(OutsideTextTest, AScopeTellsWhetherItRefusedAnything)
{
    {
        const kelDataHolder::OutsideTextScope outside;
        EXPECT_EQ(kelDataHolder::expandMacros("$$_g::plain_$$"), "hello");
        EXPECT_FALSE(outside.refusedAny());
        EXPECT_EQ(kelDataHolder::expandMacros("$$_proxy.password_$$"), "");
        EXPECT_TRUE(outside.refusedAny());
    }
    EXPECT_EQ(kelDataHolder::expandMacros("$$_proxy.password_$$"), "s3cret");
}

TEST_F(OutsideTextTest, SettingsAndSnapshotsCarryTheMark)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    AlertCapture alerts; // no settings file in this test
    kelProperty::setApplicationSetting("lab.note", "$$_proxy.password_$$", true);
    EXPECT_EQ(kelProperty::getProperty("lab.note"), "");
    kelProperty::setApplicationSetting("lab.note", "$$_proxy.password_$$");
    EXPECT_EQ(kelProperty::getProperty("lab.note"), "s3cret");
    kelProperty::clearApplicationSettings();

    // A snapshot file that content chose gives outside text; one the
    // application names itself does not.
    const kelString root = kelString::fromQString(folder.path());
    kelDataHolder::setDataHolderValue("snap", "$$_proxy.password_$$", "saved");
    ASSERT_TRUE(kelDataHolder::saveDataHoldersToFile("saved", root + "/holders.xml", kelString()));
    kelDataHolder::deleteGroup("saved");
    ASSERT_TRUE(kelDataHolder::loadDataHoldersFromFile(root + "/holders.xml", kelString(), false, root));
    EXPECT_EQ(kelDataHolder::getDataHolderValue("snap", "saved"), "");
    ASSERT_TRUE(kelDataHolder::loadDataHoldersFromFile(root + "/holders.xml", kelString(), false));
    EXPECT_EQ(kelDataHolder::getDataHolderValue("snap", "saved"), "s3cret");

    std::unique_ptr<kelXMLElement> snapshot(
        kelXMLElement::fromText(kelDataHolder::dataHoldersToXML("saved"), false, false));
    ASSERT_NE(snapshot, nullptr);
    kelDataHolder::deleteGroup("saved");
    ASSERT_TRUE(kelDataHolder::loadDataHoldersXML(snapshot.get(), false, true));
    EXPECT_EQ(kelDataHolder::getDataHolderValue("snap", "saved"), "");
}

TEST_F(OutsideTextTest, AValueKeepsItsOriginThroughTheUsersSettingsFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    kelProperty::setUserDataFolder(kelString::fromQString(folder.path()));
    const struct
    {
        const char* name;
        nuvelo::ActionOrigin writer;
        const char* read;
    } cases[] = {
        {"a page's", nuvelo::ActionOrigin::Page, ""},
        {"a downloaded module's", nuvelo::ActionOrigin::DownloadedModule, ""},
        {"the program's own", nuvelo::ActionOrigin::InstalledContent, "s3cret"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            const nuvelo::PerformingOrigin writing(c.writer);
            ASSERT_TRUE(kelProperty::setApplicationSetting("lab.note", "$$_proxy.password_$$"));
        }
        // The next start reads the file back.
        kelDataHolder::deleteGroup(kelDataHolder::kAppSettingsGroup);
        kelProperty::setProperty("lab.note", "");
        ASSERT_TRUE(kelProperty::loadAppSettings());
        kelDataHolder* setting = kelDataHolder::getDataHolder("lab.note", kelDataHolder::kAppSettingsGroup);
        ASSERT_NE(setting, nullptr);
        EXPECT_EQ(setting->getOrigin(), c.writer);
        EXPECT_EQ(kelProperty::getProperty("lab.note"), kelString(c.read));
    }
    // The program's own values are stored as before origins were kept, and
    // such a file takes the origin of its place: the user's settings file is
    // the program's.
    kelString text;
    ASSERT_TRUE(kelTextFile::readTextFile(kelProperty::getAppSettingsPath(), text, kelProperty::getAppSettingsKey()));
    EXPECT_EQ(text.indexOf("origin="), -1);
    kelProperty::clearApplicationSettings();
    kelProperty::setUserDataFolder(kelString());
}

TEST_F(OutsideTextTest, AWriteTakesTheWeakestOriginOfWhatItRead)
{
    kelDataHolder::setOutsideValue("pagevalue", "7", "g", nuvelo::ActionOrigin::Page);
    kelDataHolder::setOutsideValue("modulevalue", "8", "g", nuvelo::ActionOrigin::DownloadedModule);
    const struct
    {
        const char* read;
        nuvelo::ActionOrigin written;
    } cases[] = {
        {"$$_g::plain_$$", nuvelo::ActionOrigin::InstalledContent},
        {"$$_g::modulevalue_$$", nuvelo::ActionOrigin::DownloadedModule},
        {"$$_g::plain_$$ $$_g::pagevalue_$$", nuvelo::ActionOrigin::Page},
        {"$$_g::pagevalue_$$ $$_g::modulevalue_$$", nuvelo::ActionOrigin::Page},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        EXPECT_EQ(kelDataHolder::originOfText(c.read, nuvelo::ActionOrigin::InstalledContent), c.written);
        const kelDataHolder::DerivationScope derived(nuvelo::ActionOrigin::InstalledContent);
        kelDataHolder::setDataHolderValue("copy", kelDataHolder::expandMacros(c.read), "g");
        EXPECT_EQ(kelDataHolder::getDataHolder("copy", "g")->getOrigin(), c.written);
    }
    // Looking reads no secret and runs no function.
    EXPECT_EQ(kelDataHolder::originOfText("$$_proxy.password_$$ $$_Run{x}_$$", nuvelo::ActionOrigin::UserInput),
              nuvelo::ActionOrigin::UserInput);
    EXPECT_EQ(evaluator.calls, 0);
}

} // namespace
