// Model and simulation files that a page names: written only into its
// user's files folder (never over the lab's files, nor elsewhere in the
// download folder), read only from the lab or that folder.
#include "tests/app/actions/model_action_fixture.h"

#include "app/core/contentfolders.h"
#include "tests/support/immutable_folder.h"
#include "tests/support/smalldisk.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/keldataholder.h"

#include <QDir>
#include <QFile>

namespace {

class PageModelFiles : public ModelActionTest
{
protected:
    void SetUp() override
    {
        ModelActionTest::SetUp();
        ASSERT_TRUE(downloadRoot.isValid() && elsewhere.isValid());
        download = kelString::fromQString(downloadRoot.path());
        kelDataHolder::setProgramValue("DownloadDir", download);
        nuvelo::ContentFolders::setUserSource([]() -> kelString { return "u1"; });
        files = download + "/u1/files";
        QFile interface(kelString(module + "/interface.xml").toQString());
        ASSERT_TRUE(interface.open(QIODevice::WriteOnly));
        interface.write(kInterface);
    }
    void TearDown() override
    {
        kelDataHolder::setProgramValue("DownloadDir", kelString());
        nuvelo::ContentFolders::setUserSource(nullptr);
        ModelActionTest::TearDown();
    }

    int performFromPage(const kelString& text)
    {
        std::unique_ptr<nuvelo::Action> action(nuvelo::Action::fromText(text, nuvelo::Action::Origin::Page));
        EXPECT_TRUE(action) << text.constData();
        return action ? performer.perform(*action) : -1;
    }
    int performAs(bool page, const kelString& text) { return page ? performFromPage(text) : perform(text); }

    static constexpr const char* kInterface = "<Interface><Panel>lab</Panel></Interface>";
    QTemporaryDir downloadRoot;
    QTemporaryDir elsewhere;
    kelString download;
    kelString files;
};

TEST_F(PageModelFiles, APageWritesModelAndSimulationFilesOnlyIntoItsUsersFiles)
{
    const kelString interface = module + "/interface.xml";
    EXPECT_EQ(performFromPage("action=savemodelxml*model=Lab*path=" + interface), 1);
    EXPECT_EQ(fileBytes(interface), QByteArray(kInterface));
    EXPECT_EQ(performFromPage("action=savemodelxml*model=Lab*path=" + download + "/mine.xml"), 1);
    EXPECT_FALSE(QFile::exists(kelString(download + "/mine.xml").toQString()));

    EXPECT_EQ(performFromPage("action=savemodelxml*model=Lab*path=" + files + "/mine.xml"), 0);
    EXPECT_TRUE(fileBytes(files + "/mine.xml").contains("<FenwoldModel>"));

    // A relative name lands in the user's files, not in the lab.
    EXPECT_EQ(performFromPage("action=savesimfile*model=Lab*savepath=run.sim"), 0);
    EXPECT_FALSE(fileBytes(files + "/run.sim").isEmpty());
    EXPECT_FALSE(QFile::exists(kelString(module + "/run.sim").toQString()));
    EXPECT_EQ(performFromPage("action=savesimfile*model=Lab*savepath=../run.sim"), 1);
    EXPECT_FALSE(QFile::exists(kelString(download + "/u1/run.sim").toQString()));

    // The lab's own content still saves into the lab.
    EXPECT_EQ(perform("action=savesimfile*model=Lab*savepath=own.sim"), 0);
    EXPECT_FALSE(fileBytes(module + "/own.sim").isEmpty());
    EXPECT_EQ(fileBytes(interface), QByteArray(kInterface));
}

TEST_F(PageModelFiles, APageReadsSimulationFilesOnlyFromTheLabOrItsUsersFiles)
{
    ASSERT_EQ(perform("action=savesimfile*model=Lab*savepath=state.sim"), 0);
    const kelString outside = kelString::fromQString(elsewhere.path()) + "/state.sim";
    ASSERT_TRUE(QFile::copy(kelString(module + "/state.sim").toQString(), outside.toQString()));
    ASSERT_TRUE(QDir().mkpath(files.toQString()));
    ASSERT_TRUE(QFile::copy(kelString(module + "/state.sim").toQString(),
                            kelString(files + "/state.sim").toQString()));
    ASSERT_TRUE(QFile::copy(kelString(module + "/state.sim").toQString(),
                            kelString(download + "/state.sim").toQString()));

    EventLog refused({"SimulationLoaded"});
    EXPECT_EQ(performFromPage("action=loadsimfile*model=Lab*simfile=" + outside), 1);
    EXPECT_EQ(performFromPage("action=loadsimfile*model=Lab*simfile=" + download + "/state.sim"), 1);
    EXPECT_TRUE(refused.ids().empty());

    EventLog loaded({"SimulationLoaded"});
    EXPECT_EQ(performFromPage("action=loadsimfile*model=Lab*simfile=" + files + "/state.sim"), 0);
    EXPECT_EQ(performFromPage("action=loadsimfile*model=Lab*simfile=state.sim"), 0);
    EXPECT_EQ(loaded.ids().size(), 2u);
}

// The system's words for a new file in the folder (an immutable one refuses
// it).
kelString refusalOf(const kelString& folder)
{
    QFile probe(kelString(folder + "/probe").toQString());
    EXPECT_FALSE(probe.open(QIODevice::WriteOnly)) << folder.constData() << " takes new files";
    return kelString::fromQString(probe.errorString());
}

// Every path a model-file save refuses or cannot write is named in one line
// with why: on screen (the alert) with a window, on the console without one.
// Nothing is written, and a file already there stays as it was.
TEST_F(PageModelFiles, ARefusedOrFailedSaveNamesItsFileInOneLine)
{
    const kelString locked = module + "/locked";
    const kelString userLocked = files + "/locked";
    const kelString full = module + "/full";
    ASSERT_TRUE(QDir().mkpath(locked.toQString()) && QDir().mkpath(userLocked.toQString()));
    const ImmutableFolder lockedFolder(locked.toQString()), userLockedFolder(userLocked.toQString());
    ASSERT_TRUE(lockedFolder.made() && userLockedFolder.made()) << "chattr +i failed";
    // A file saved before the disk filled up.
    const SmallDisk disk(full.toQString(), 64);
    ASSERT_TRUE(disk.mounted());
    ASSERT_EQ(perform("action=savesimfile*model=Lab*savepath=full/kept.sim"), 0);
    const QByteArray keptBytes = fileBytes(full + "/kept.sim");
    ASSERT_FALSE(keptBytes.isEmpty());
    ASSERT_TRUE(disk.fill());
    // The run grows, so that its next file needs more room than the old one.
    ASSERT_EQ(perform("action=populateregion*model=Lab*site=Pond*species=A*count=40"), 0);

    const kelString pageMay = " (it lies outside the folders this action may write: " + files + ")";
    const kelString labMay = " (it lies outside the folders this action may write: " + module + ", " + download + ")";
    const kelString parent = module.beforeLastChar('/', false);
    struct SaveCase {
        bool page;
        kelString action;
        kelString file;  // the file that must not be written (or must stay as it was)
        kelString line;  // the alert's message
    };
    const std::vector<SaveCase> cases = {
        {true, "action=savemodelxml*model=Lab*path=" + module + "/interface.xml", module + "/interface.xml",
         "Model file could not be written: " + module + "/interface.xml" + pageMay},
        {true, "action=savesimfile*model=Lab*savepath=../run.sim", download + "/u1/run.sim",
         "Simulation data could not be written: " + download + "/u1/run.sim" + pageMay},
        {false, "action=savemodelxml*model=Lab*path=" + module + "/../escaped.xml", parent + "/escaped.xml",
         "Model file could not be written: " + parent + "/escaped.xml" + labMay},
        {false, "action=savesimfile*model=Lab*savepath=../escaped.sim", parent + "/escaped.sim",
         "Simulation data could not be written: " + parent + "/escaped.sim" + labMay},
        {false, "action=savesimfile*model=Lab*savepath=locked/run.sim", locked + "/run.sim",
         "Simulation data could not be written: " + locked + "/run.sim (" + refusalOf(locked) + ")"},
        {false, "action=savemodelxml*model=Lab*path=" + locked + "/model.xml", locked + "/model.xml",
         "Model file could not be written: " + locked + "/model.xml (" + refusalOf(locked) + ")"},
        {true, "action=savemodelxml*model=Lab*path=" + userLocked + "/model.xml", userLocked + "/model.xml",
         "Model file could not be written: " + userLocked + "/model.xml (" + refusalOf(userLocked) + ")"},
        {false, "action=savesimfile*model=Lab*savepath=full/kept.sim", full + "/kept.sim",
         "Simulation data could not be written: " + full + "/kept.sim (No space left on device)"},
    };
    const QByteArray interfaceBytes = fileBytes(module + "/interface.xml");
    const bool wasGui = kelTools::isGuiMode();
    for (const bool window : {true, false}) {
        kelTools::setGuiMode(window);
        for (const SaveCase& c : cases) {
            SCOPED_TRACE((window ? "window: " : "tool: ") + c.action.toStdString());
            const QByteArray before = fileBytes(c.file);
            if (window) {
                AlertCapture alerts;
                EXPECT_EQ(performAs(c.page, c.action), 1);
                ASSERT_EQ(alerts.alerts.size(), 1u);
                EXPECT_EQ(alerts.alerts[0].first, "Error");
                EXPECT_EQ(alerts.alerts[0].second, c.line);
            } else {
                // The tools install no alert form: the console's.
                kelTools::AlertHandler previous = kelTools::setAlertHandler(nullptr);
                testing::internal::CaptureStdout();
                const int result = performAs(c.page, c.action);
                const std::string printed = testing::internal::GetCapturedStdout();
                kelTools::setAlertHandler(std::move(previous));
                EXPECT_EQ(result, 1);
                EXPECT_EQ(printed, "Error: " + c.line.toStdString() + "\n");
            }
            EXPECT_EQ(fileBytes(c.file), before);
        }
    }
    kelTools::setGuiMode(wasGui);
    EXPECT_EQ(fileBytes(module + "/interface.xml"), interfaceBytes);
    EXPECT_EQ(fileBytes(full + "/kept.sim"), keptBytes) << "the failed save cut the file saved before";
    EXPECT_FALSE(QFile::exists(kelString(download + "/u1/run.sim").toQString()));
}

} // namespace
