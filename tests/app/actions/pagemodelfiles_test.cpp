// Model and simulation files that a page names: written only into the
// download folder (never over the installed lab's files), read only from the
// lab or the download folder.
#include "tests/app/actions/model_action_fixture.h"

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
        kelDataHolder::setDataHolderValue("DownloadDir", download);
        QFile interface(kelString(module + "/interface.xml").toQString());
        ASSERT_TRUE(interface.open(QIODevice::WriteOnly));
        interface.write(kInterface);
    }
    void TearDown() override
    {
        kelDataHolder::setDataHolderValue("DownloadDir", kelString());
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
};

TEST_F(PageModelFiles, APageWritesModelAndSimulationFilesOnlyIntoTheDownloadFolder)
{
    const kelString interface = module + "/interface.xml";
    EXPECT_EQ(performFromPage("action=savemodelxml*model=Lab*path=" + interface), 1);
    EXPECT_EQ(fileBytes(interface), QByteArray(kInterface));

    EXPECT_EQ(performFromPage("action=savemodelxml*model=Lab*path=" + download + "/mine.xml"), 0);
    EXPECT_TRUE(fileBytes(download + "/mine.xml").contains("<FenwoldModel>"));

    // A relative name lands below the download folder, not in the lab.
    EXPECT_EQ(performFromPage("action=savesimfile*model=Lab*savepath=run.sim"), 0);
    EXPECT_FALSE(fileBytes(download + "/run.sim").isEmpty());
    EXPECT_FALSE(QFile::exists(kelString(module + "/run.sim").toQString()));
    EXPECT_EQ(performFromPage("action=savesimfile*model=Lab*savepath=../run.sim"), 1);

    // The lab's own content still saves into the lab.
    EXPECT_EQ(perform("action=savesimfile*model=Lab*savepath=own.sim"), 0);
    EXPECT_FALSE(fileBytes(module + "/own.sim").isEmpty());
    EXPECT_EQ(fileBytes(interface), QByteArray(kInterface));
}

TEST_F(PageModelFiles, APageReadsSimulationFilesOnlyFromTheLabOrTheDownloadFolder)
{
    ASSERT_EQ(perform("action=savesimfile*model=Lab*savepath=state.sim"), 0);
    const kelString outside = kelString::fromQString(elsewhere.path()) + "/state.sim";
    ASSERT_TRUE(QFile::copy(kelString(module + "/state.sim").toQString(), outside.toQString()));
    ASSERT_TRUE(QFile::copy(kelString(module + "/state.sim").toQString(),
                            kelString(download + "/state.sim").toQString()));

    EventLog refused({"SimulationLoaded"});
    EXPECT_EQ(performFromPage("action=loadsimfile*model=Lab*simfile=" + outside), 1);
    EXPECT_TRUE(refused.ids().empty());

    EventLog loaded({"SimulationLoaded"});
    EXPECT_EQ(performFromPage("action=loadsimfile*model=Lab*simfile=" + download + "/state.sim"), 0);
    EXPECT_EQ(performFromPage("action=loadsimfile*model=Lab*simfile=state.sim"), 0);
    EXPECT_EQ(loaded.ids().size(), 2u);
}

} // namespace
