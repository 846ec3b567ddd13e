// The content performer's own actions: local user data, usage-record files
// (unique names, compressed outside developer mode, decompressed back), and
// the actions whose tools or clients are not in this program.
#include "tests/app/actions/appactions_fixture.h"

#include "toolkit/data/kelproperty.h"
#include "toolkit/text/keltextcodec.h"
#include "toolkit/usage/kelinstrumentationlog.h"

#include <memory>

namespace {

// Performs content actions given as text and checks the return code (0 when carried out, 1 when
// refused) and then the files left in the fixture's folders. Usage records pass through one shared
// log: recordOne puts an event in it, action=sendinstrumentationdata writes the pending ones to a
// file in the instrumentation folder under the download folder, and
// action=decompressinstrumentationdata turns a stored file back into plain XML. The log and the
// application settings outlive a single test, so SetUp names a scene list of its own and TearDown
// resets both before the base fixture goes.
class ContentActions : public AppActionsTest
{
protected:
    void SetUp() override
    {
        AppActionsTest::SetUp();
        kelInstrumentationLog::instance().startSceneList("appvi_scene");
    }
    void TearDown() override
    {
        // Settings shadow properties: none may outlive the test.
        kelProperty::clearApplicationSettings();
        kelInstrumentationLog::instance().startSceneList(kelString());
        AppActionsTest::TearDown();
    }
    // One recorded action, so the next send has an event to write.
    void recordOne(const char* value)
    {
        // The assertion sits in a void helper, so a failure ends only recordOne and the calling
        // test goes on. The holder name appvi_rec is what a test later looks for in the written
        // records.
        ASSERT_EQ(perform(kelString("action=setdh*dh=appvi_rec*value=") + value + "*record=true"), 0);
    }
    // Ends in a slash, so that a bare file name can be appended.
    kelString recordsFolder() const { return folders.download + "/instrumentation/"; }
};

// Of the five files written, a.cred and the folder 123 go. 123x stays although its name begins
// with digits, and logs/456 stays because it lies one level down.
TEST_F(ContentActions, DeleteLocalUserDataTakesOnlyTheUsersTopLevelEntries)
{
    const kelString d = folders.download;
    for (const char* file : {"a.cred", "123/profile.xml", "logs/456/keep.txt", "123x/keep.txt", "notes.txt"})
        ASSERT_TRUE(kelTextFile::writeTextFile(d + "/" + file, "x"));
    EXPECT_EQ(perform("action=deletelocaluserdata"), 0);
    // The listing has folders as entries of their own, so an emptied but remaining folder 123
    // would fail here too.
    EXPECT_EQ(listing(d), QStringList({"123x", "123x/keep.txt", "logs", "logs/456", "logs/456/keep.txt", "notes.txt"}));
    // Asked first, without a user to say yes: nothing goes.
    ASSERT_TRUE(kelTextFile::writeTextFile(d + "/b.cred", "x"));
    EXPECT_EQ(perform("action=deletelocaluserdata*prompt=Really?"), 1);
    EXPECT_TRUE(kelFileUtils::fileExists(d + "/b.cred"));
    // A page cannot ask for it.
    EXPECT_EQ(perform("action=deletelocaluserdata", nuvelo::Action::Origin::Page), 1);
    EXPECT_TRUE(kelFileUtils::fileExists(d + "/b.cred"));
}

// Three sends under one configured name give X_instr.xml, then X_instr.1.comp.xml, then
// X_instr.1.comp.2.comp.xml: the third name is built on the second, not on the configured one.
TEST_F(ContentActions, RecordFilesAreNeverOverwritten)
{
    kelProperty::setApplicationSetting("instrumentation.filename", "X_instr.xml");
    for (const char* value : {"1", "2", "3"}) {
        recordOne(value);
        EXPECT_EQ(perform("action=sendinstrumentationdata"), 0);
    }
    // Nothing new to send: no file.
    EXPECT_EQ(perform("action=sendinstrumentationdata"), 0);
    // The names are in sorted order, not in order of writing: "2" comes before "x". Three entries
    // also show that the fourth send wrote nothing.
    EXPECT_EQ(listing(recordsFolder()), QStringList({"X_instr.1.comp.2.comp.xml", "X_instr.1.comp.xml", "X_instr.xml"}));
    // Outside developer mode each file is a closed envelope of the records.
    for (const char* name : {"X_instr.xml", "X_instr.1.comp.xml"}) {
        kelString stored;
        // This temporary QFile only proves that the file can be opened, and closes it again at the
        // end of the statement; the reading goes through the second QFile.
        ASSERT_TRUE(QFile(recordsFolder().toQString() + name).open(QIODevice::ReadOnly));
        QFile file(recordsFolder().toQString() + name);
        file.open(QIODevice::ReadOnly);
        stored = kelString(file.readAll());
        EXPECT_TRUE(stored.startsWith("<Compressed>")) << name;
        kelString opened;
        // The opening tag alone would not show that the contents survived, so the envelope is
        // opened and must mention the recorded holder.
        ASSERT_TRUE(kelTextCodec::unwrapEnvelope(kelString(), stored, opened));
        EXPECT_TRUE(opened.startsWith("<")) << opened.constData();
        EXPECT_GE(opened.indexOf("appvi_rec"), 0) << opened.constData();
    }
}

// In developer mode the second file gets a plain counter, D_instr.1.xml, without the "comp" part.
TEST_F(ContentActions, DeveloperModeWritesPlainXml)
{
    kelProperty::setApplicationSetting("instrumentation.filename", "D_instr.xml");
    kelProperty::setApplicationSetting("dev.mode", "true");
    recordOne("a");
    EXPECT_EQ(perform("action=sendinstrumentationdata"), 0);
    recordOne("b");
    EXPECT_EQ(perform("action=sendinstrumentationdata"), 0);
    EXPECT_EQ(listing(recordsFolder()), QStringList({"D_instr.1.xml", "D_instr.xml"}));
    QFile file(recordsFolder().toQString() + "D_instr.xml");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const kelString stored(file.readAll());
    EXPECT_TRUE(stored.startsWith("<")) << stored.constData();
    // An envelope begins with "<" as well, so this check is the one that tells plain XML from a
    // closed file.
    EXPECT_FALSE(stored.startsWith("<Compressed")) << stored.constData();
}

// Sending while records are disabled is a refusal (1), while sending after a clear succeeds (0)
// with nothing to write.
TEST_F(ContentActions, DisabledOrClearedRecordsWriteNothing)
{
    kelProperty::setApplicationSetting("instrumentation.disabled", "yes");
    recordOne("a");
    EXPECT_EQ(perform("action=sendinstrumentationdata"), 1);
    kelProperty::setApplicationSetting("instrumentation.disabled", kelString());
    recordOne("b");
    EXPECT_EQ(perform("action=clearinstrumentationdata"), 0);
    EXPECT_EQ(perform("action=sendinstrumentationdata"), 0);
    // The folder itself must be missing: neither send may create it, even empty.
    EXPECT_FALSE(kelFileUtils::fileExists(recordsFolder()));
    // After clearing, a first scene records again.
    recordOne("c");
    EXPECT_EQ(perform("action=sendinstrumentationdata"), 0);
    EXPECT_EQ(kelFileUtils::listFiles(recordsFolder(), true, kelString(), false).size(), 1u);
}

TEST_F(ContentActions, DecompressWritesPlainCopies)
{
    const kelString xml = "<Records><Event name=\"e\"/></Records>";
    kelString wrapped;
    // The envelope is made directly with the codec, so the decompressed copy can be compared with
    // a known text.
    ASSERT_TRUE(kelTextCodec::wrapEnvelope(kelString(), xml, wrapped));
    const kelString d = folders.download;
    ASSERT_TRUE(kelTextFile::writeTextFile(d + "/a.xml", wrapped));
    ASSERT_TRUE(kelTextFile::writeTextFile(d + "/plain.xml", xml));
    ASSERT_TRUE(kelTextFile::writeTextFile(d + "/broken.xml", "not a record"));
    EXPECT_EQ(perform("action=decompressinstrumentationdata*file=" + d + "/a.xml"), 0);
    EXPECT_EQ(readFile(d + "/a.decomp.xml"), xml);
    // A file that is already plain is copied as it is, and outputdir replaces the source's own
    // folder as the place for the copy.
    EXPECT_EQ(perform("action=decompressinstrumentationdata*file=" + d + "/plain.xml*outputdir=" + folders.temp), 0);
    EXPECT_EQ(readFile(folders.temp + "/plain.decomp.xml"), xml);
    EXPECT_EQ(perform("action=decompressinstrumentationdata*file=" + d + "/broken.xml"), 1);
    EXPECT_FALSE(kelFileUtils::fileExists(d + "/broken.decomp.xml"));
    // Files outside the readable folders, and output outside the writable
    // ones, are refused.
    ASSERT_TRUE(kelTextFile::writeTextFile(outside + "/o.xml", wrapped));
    // The same envelope was accepted from the download folder, so only its place can cause this
    // refusal.
    EXPECT_EQ(perform("action=decompressinstrumentationdata*file=" + outside + "/o.xml"), 1);
    EXPECT_EQ(perform("action=decompressinstrumentationdata*file=" + d + "/a.xml*outputdir=" + outside), 1);
    // Only the source file is left there, so neither refused call wrote a copy.
    EXPECT_EQ(listing(outside), QStringList({"o.xml"}));
}

TEST_F(ContentActions, ToolsThatAreMissingAreNotCarriedOut)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(perform("action=copyfile*src=a*dest=b*outputdh=appvi_copy"), 1);
    // Fetching the text also ends the capture begun above, so it comes before the comparison.
    const kelString printed(testing::internal::GetCapturedStderr().c_str());
    EXPECT_EQ(printed, "copyfile: not carried out: the content tools are not installed in this program.\n");
}

} // namespace
