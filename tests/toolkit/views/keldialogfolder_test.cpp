// Where the file dialogs open: the last folder answered while the user can
// still write it, else the documents folder, else home; never the
// installation, even where it can be written.
#include "toolkit/views/keldialogfolder.h"

#include "tests/support/immutable_folder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks which folder a file dialog starts in, using a temporary tree with a home, an installation
// and a folder elsewhere. SetUp points HOME into that tree and registers the installation folders;
// a test then remembers an answer and asks for the start folder or path. The answer, the
// installation folders and HOME outlive a test, so TearDown resets them before the tree is
// removed.
class DialogFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previousHome = qgetenv("HOME");
        qputenv("HOME", home().toUtf8());
        // The documents folder is left out on purpose of this list: each test decides whether it
        // exists.
        ASSERT_TRUE(QDir().mkpath(home()) && QDir().mkpath(root() + "/install/labs") &&
                    QDir().mkpath(root() + "/install/bin") && QDir().mkpath(root() + "/elsewhere"));
        kelTools::forgetDialogAnswer();
        kelTools::setInstallationFolders(folder("/install"), {folder("/install/labs"), folder("/install/bin")});
    }
    void TearDown() override
    {
        kelTools::forgetDialogAnswer();
        kelTools::setInstallationFolders(kelString(), {});
        qputenv("HOME", previousHome);
    }

    QString root() const { return dir.path(); }
    QString home() const { return root() + "/home"; }
    kelString folder(const char* relative) const { return kelString::fromQString(root() + relative); }

    QTemporaryDir dir;
    QByteArray previousHome;
};

TEST_F(DialogFolder, OpensWhereTheUserCanWriteAndNeverInTheInstallation)
{
    const QString documents = home() + "/Documents";
    struct Case {
        const char* name;
        const char* answered;  // the last answer ("" for none), below the test's folder
        bool isFolder;
        bool documentsExist;
        const char* expected;  // below the test's folder
    };
    // For a file the folder above it counts, and the file itself need not exist:
    // "/elsewhere/run.sim" opens "/elsewhere". "/install" exists and can be written, so only its
    // registration rules it out.
    const Case cases[] = {
        {"nothing answered, no documents folder", "", false, false, "/home"},
        {"nothing answered", "", false, true, "/home/Documents"},
        {"a file answered", "/elsewhere/run.sim", false, true, "/elsewhere"},
        {"a folder answered", "/elsewhere", true, false, "/elsewhere"},
        {"a folder that went", "/gone/run.sim", false, true, "/home/Documents"},
        {"the base folder", "/install/run.sim", false, true, "/home/Documents"},
        {"the labs folder", "/install/labs/meadow/run.sim", false, true, "/home/Documents"},
        {"the program folder", "/install/bin", true, false, "/home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.documentsExist)
            ASSERT_TRUE(QDir().mkpath(documents));
        else
            ASSERT_TRUE(QDir(documents).removeRecursively());
        // Without this, a case with no answer would inherit the one before it.
        kelTools::forgetDialogAnswer();
        if (*c.answered)
            kelTools::rememberDialogAnswer(folder(c.answered), c.isFolder);
        EXPECT_EQ(kelTools::dialogStartFolder(), folder(c.expected));
    }
    // These two depend on the table's last case, which leaves an answer inside the installation
    // and no documents folder, so home is the start. An empty name adds no trailing slash.
    EXPECT_EQ(kelTools::dialogStartPath("notes.kelnote"), folder("/home/notes.kelnote"));
    EXPECT_EQ(kelTools::dialogStartPath(""), folder("/home"));
}

TEST_F(DialogFolder, AFolderThatRefusesNewFilesIsPassedOver)
{
    ASSERT_TRUE(QDir().mkpath(home() + "/Documents"));
    const ImmutableFolder locked(root() + "/elsewhere");
    ASSERT_TRUE(locked.made()) << "chattr +i failed";
    kelTools::rememberDialogAnswer(folder("/elsewhere/run.sim"), false);
    EXPECT_EQ(kelTools::dialogStartFolder(), folder("/home/Documents"));
    const ImmutableFolder lockedDocuments(home() + "/Documents");
    ASSERT_TRUE(lockedDocuments.made());
    // The remembered answer is unchanged since the previous call, yet the result moves on to home:
    // whether a folder takes new files is tested at each call.
    EXPECT_EQ(kelTools::dialogStartFolder(), folder("/home"));
}

} // namespace
