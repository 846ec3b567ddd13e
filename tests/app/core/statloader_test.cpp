// Statistics loaded for an owner from "Stat" elements, built by real models.
#include "app/core/statloader.h"

#include "app/core/nuveloapp.h"
#include "app/core/statowner.h"
#include "appcore_fixture.h"
#include "tests/support/alert_capture.h"
#include "toolkit/data/kelstat.h"
#include "toolkit/xml/kelxmlelement.h"

#include <memory>

using nuvelo::ModelManager;
using nuvelo::StatLoader;
using nuvelo::StatOwner;

namespace {

// The returned pointer owns the parsed tree. A call that takes .get() from the temporary is still
// sound, because the tree lives until the end of that whole statement, after loadStats has
// returned.
std::unique_ptr<kelXMLElement> statElement(const char* xml)
{
    return std::unique_ptr<kelXMLElement>(kelXMLElement::fromText(xml, false, false));
}

const char* const kPopSize = "<Stat><StatisticID>POP_SIZE</StatisticID><SpeciesName>Newt</SpeciesName></Stat>";

// Both models come from the same file, so a statistic that one can build the other can too. They
// differ only in their id and in the last argument, which makes Pond the default.
struct StatsOnTwoModels : ::testing::Test
{
    StatsOnTwoModels()
    {
        manager.addModel("Pond", loadAppModel("one_site.xml"), true);
        manager.addModel("Lake", loadAppModel("one_site.xml"), false);
    }
    // loadStats is handed only an owner and an element, so the models added here must stay alive
    // while a test loads.
    ModelManager manager;
};

TEST_F(StatsOnTwoModels, AStatWithoutModelLoadsAgainstTheDefault)
{
    AlertCapture alerts;
    StatOwner owner;
    // The first operand has to be a kelString, since two plain char pointers cannot be joined with
    // +.
    StatLoader::loadStats(&owner, statElement((kelString("<View>") + kPopSize + "</View>").constData()).get());
    EXPECT_TRUE(alerts.alerts.empty());
    ASSERT_EQ(owner.getStats().size(), 1u);
    ASSERT_NE(owner.getStats()[0]->getStat(), nullptr);
    EXPECT_EQ(owner.getStats()[0]->getStat()->getStatIDString(), kelString("POP_SIZE"));
}

TEST_F(StatsOnTwoModels, AnUnknownModelIsAlertedAndTheNextStillLoads)
{
    AlertCapture alerts;
    StatOwner owner;
    // Sea was never added and Lake was, so the first element costs one alert and the second gives
    // the single entry expected below.
    StatLoader::loadStats(&owner, statElement("<View><Stat><Model>Sea</Model><StatisticID>POP_SIZE</StatisticID></Stat>"
                                          "<Stat><Model>Lake</Model><StatisticID>POP_SIZE</StatisticID>"
                                          "<SpeciesName>Newt</SpeciesName></Stat></View>")
                                      .get());
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, kelString("Error"));
    EXPECT_EQ(alerts.alerts[0].second, kelString("StatLoader::loadStats: No model with ID 'Sea'"));
    ASSERT_EQ(owner.getStats().size(), 1u);
    EXPECT_NE(owner.getStats()[0]->getStat(), nullptr);
}

// The model's file failed and said so: its statistics are left out without
// a second alert.
TEST_F(StatsOnTwoModels, AStatOfAModelWhoseFileFailedAddsNoAlert)
{
    AlertCapture alerts;
    nuvelo::NuveloApp::setCurrentModulePath(kelTest::dataPath("/app"));
    std::unique_ptr<kelXMLElement> list(
        kelXMLElement::fromText("<I><Model><Id>Sea</Id><Path>models/not_a_model.xml</Path></Model></I>", false, false));
    std::vector<kelXMLElement*> containers{list.get()};
    // The failed load raises the one alert counted next, which is the baseline for the check after
    // loadStats.
    EXPECT_FALSE(manager.loadModelList(containers, "Section_0"));
    ASSERT_EQ(alerts.alerts.size(), 1u);
    StatOwner owner;
    StatLoader::loadStats(&owner, statElement("<View><Stat><Model>Sea</Model><StatisticID>POP_SIZE</StatisticID></Stat>"
                                          "</View>")
                                      .get());
    // Still one: Sea is known here as a model that failed, while in the test above the same id was
    // never listed and gets an alert.
    EXPECT_EQ(alerts.alerts.size(), 1u);
    EXPECT_TRUE(owner.getStats().empty());
}

TEST_F(StatsOnTwoModels, ClearThenLoadReplacesAndLoadAloneAppends)
{
    StatOwner owner;
    auto view = statElement((kelString("<View>") + kPopSize + kPopSize + "</View>").constData());
    StatLoader::loadStats(&owner, view.get());
    StatLoader::loadStats(&owner, view.get());
    // The view holds two statistics and loadStats does not clear first, so two loads give 2 + 2 =
    // 4.
    EXPECT_EQ(owner.getStats().size(), 4u);
    owner.clearStats();
    StatLoader::loadStats(&owner, view.get());
    EXPECT_EQ(owner.getStats().size(), 2u);
    // A null element adds nothing and clears nothing.
    StatLoader::loadStats(&owner, nullptr);
    EXPECT_EQ(owner.getStats().size(), 2u);
}

TEST_F(StatsOnTwoModels, AStatTheModelCannotBuildKeepsItsPlaceAndAlertsTheModelsWords)
{
    const char* xml = "<Stat><StatisticID>NO_SUCH_STAT</StatisticID></Stat>";
    kelStringVector expected;
    // Asking the model directly gives the expected words without fixing them in the test. The
    // returned statistic belongs to the caller, and deleting a null one is harmless.
    delete manager.getModel("Pond")->loadStatistic(statElement(xml).get(), &expected);
    ASSERT_FALSE(expected.empty());

    AlertCapture alerts;
    StatOwner owner;
    StatLoader::loadStats(&owner, statElement((kelString("<View>") + xml + "</View>").constData()).get());
    ASSERT_EQ(alerts.alerts.size(), 1u);
    // All the model's messages go into one alert, joined by commas, however many there are.
    EXPECT_EQ(alerts.alerts[0].second, kelString::joinWithCommaSpace(expected));
    ASSERT_EQ(owner.getStats().size(), 1u);
    // Unlike a statistic of an unknown model, this one leaves an entry whose getStat() is null, so
    // code that walks getStats() has to check for that.
    EXPECT_EQ(owner.getStats()[0]->getStat(), nullptr);
}

} // namespace
