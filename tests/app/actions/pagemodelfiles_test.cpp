// Model and simulation files that a page names: written only into its
// user's files folder (never over the lab's files, nor elsewhere in the
// download folder), read only from the lab or that folder.
#include "tests/app/actions/model_action_fixture.h"

#include "app/core/contentfolders.h"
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

} // namespace
