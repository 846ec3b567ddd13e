// Smart images that follow model statistics, made by a view from its
// interface element with the application's factory installed, on a real
// engine model.
#include "app/core/dostepper.h"
#include "app/core/modelmanager.h"
#include "app/ui/drawtool.h"
#include "app/ui/graphs/rendererfactory.h"
#include "app/ui/graphs/statconfiguredsmartimage.h"
#include "engine/core/model.h"
#include "engine/core/visiblesimulationdata.h"
#include "tests/app/ui/uitestsupport.h"
#include "tests/support/test_paths.h"

#include <QImage>

using nuvelo::DrawTool;
using nuvelo::StatConfiguredSmartImage;

namespace {

// The time equals the number of steps taken, so a test can choose the value of the statistic by
// how far it steps.
const char* const kTime = "<Stat><StatisticID>CURRENT_TIME</StatisticID></Stat>";
// The newt count changes with the steps: the tests below rely on four newts after step 2 and six
// after step 3.
const char* const kNewts = "<Stat><StatisticID>POP_SIZE</StatisticID><SpeciesName>Newt</SpeciesName></Stat>";

// Each test makes an image with imageWith, moves the model with stepTo, which also refreshes the
// image, and then looks at the image's place, picture or enabled state. The image finds the model
// through the name "Pond".
class StatSmartImageTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The factory must be in place before a view reads its XML, since the view makes its
        // images through it.
        kelViewRendererFactory::setFactory(new nuvelo::RendererFactory);
        auto* model = new Vantor::Model();
        kelStringVector errors;
        ASSERT_TRUE(model->loadModel(kelTest::dataPath("/graphs/pond_model.xml"), &errors));
        manager.addModel("Pond", model, true);
        // The pictures are registered under the names that the XML in imageWith refers to, so they
        // must exist before a view is configured.
        for (const char* name : {"first", "second"}) {
            auto* picture = new QImage(8, 8, QImage::Format_ARGB32);
            picture->fill(Qt::green);
            DrawTool::instance()->addImage(name, picture);
        }
    }
    void TearDown() override
    {
        // The view goes first, while the factory and the drawing tool that it was made with are
        // still set up.
        view.reset();
        kelViewRendererFactory::setFactory(nullptr);
        UiTest::TearDown();
    }
    // A view holding one statistic image with the given infos.
    StatConfiguredSmartImage* imageWith(const kelString& infos)
    {
        // A second call destroys the earlier view and its image, so a pointer from an earlier call
        // must not be used after it.
        view.reset(new kelView(nullptr, DrawTool::instance(), true));
        auto element = parseXml("<View><StatConfiguredSmartImage><Id>marker</Id><ModelId>Pond</ModelId>"
                                "<Position><X>5</X><Y>7</Y></Position>"
                                "<Image><Name>first</Name></Image><Image><Name>second</Name></Image>" +
                                infos + "</StatConfiguredSmartImage></View>");
        view->configureWithXML(element.get());
        // Null means that the element did not become exactly one image in the view; the cast adds
        // the case of an image of another type.
        if (view->getSmartImages().size() != 1)
            return nullptr;
        return dynamic_cast<StatConfiguredSmartImage*>(view->getSmartImages()[0]);
    }
    // Steps forward only: a model already at or past t is not moved, so a test must reset it
    // before going to an earlier time. The steppers run once, after the last step, so the image
    // sees just the final state.
    void stepTo(int t)
    {
        Vantor::VisibleModel* model = manager.getModel("Pond");
        while (int(model->getVisibleSimulationData()->getGlobalTimestep()) < t)
            model->doStep();
        nuvelo::DoStepper::updateAllSteppers(model, nullptr);
    }
    // Members are destroyed in reverse order, so the manager and its model outlive the view even
    // without TearDown.
    nuvelo::ModelManager manager;
    std::unique_ptr<kelView> view;
};

TEST_F(StatSmartImageTest, NumericalPositionsMoveItAndHideItOutsideTheRange)
{
    // A range of 100 is spread over 200 positions, two for each unit: 25 gives 10 + 25 * 2 = 60.
    const kelString mapping = "<NumericalPosition><MinStatValue>0</MinStatValue><MaxStatValue>100</MaxStatValue>"
                              "<MinPosition>10</MinPosition><MaxPosition>210</MaxPosition></NumericalPosition>";
    StatConfiguredSmartImage* image = imageWith("<XPositionInfo>" + kelString(kTime) + mapping + "</XPositionInfo>");
    ASSERT_TRUE(image);
    stepTo(25);
    EXPECT_TRUE(image->isEnabled());
    EXPECT_FLOAT_EQ(image->getPosition().x, 60.f);
    EXPECT_FLOAT_EQ(image->getPosition().y, 7.f) << "an axis without info keeps its place";
    stepTo(120);
    EXPECT_FALSE(image->isEnabled()) << "120 is outside 0..100";

    // Without the reset the model would stay at 120 and the next stepTo(25) would do nothing.
    manager.getModel("Pond")->reset();
    image = imageWith("<YPositionInfo>" + kelString(kTime) + mapping + "</YPositionInfo>");
    ASSERT_TRUE(image);
    stepTo(25);
    // The y mapping runs the other way, so that larger values sit higher on the screen: 210 - 25 *
    // 2 = 160.
    EXPECT_FLOAT_EQ(image->getPosition().y, 160.f);
    EXPECT_FLOAT_EQ(image->getPosition().x, 5.f);
}

TEST_F(StatSmartImageTest, NumericalAndDiscreteImages)
{
    // Both ranges include their ends and share the value 10, which makes the order of the entries
    // matter.
    StatConfiguredSmartImage* image = imageWith(
        "<ImageInfo>" + kelString(kTime) +
        "<NumericalImage><MinStatValue>0</MinStatValue><MaxStatValue>10</MaxStatValue><Image>first</Image>"
        "</NumericalImage><NumericalImage><MinStatValue>10</MinStatValue><MaxStatValue>20</MaxStatValue>"
        "<Image>second</Image></NumericalImage></ImageInfo>");
    ASSERT_TRUE(image);
    // The second picture is shown first, so that "first" at time 10 can come only from the
    // statistic and not from the starting state.
    image->showImage("second", false);
    stepTo(10);
    EXPECT_TRUE(image->isEnabled());
    EXPECT_EQ(image->getCurrentImageName(), "first") << "the first range holding 10 wins";
    stepTo(15);
    EXPECT_EQ(image->getCurrentImageName(), "second");
    // 25 lies in neither range, and an image with no picture for its value is disabled, not left
    // on the last one.
    stepTo(25);
    EXPECT_FALSE(image->isEnabled());

    manager.getModel("Pond")->reset();
    // A discrete entry matches a single value, so the image shows only while there are exactly
    // four newts.
    image = imageWith("<ImageInfo>" + kelString(kNewts) +
                      "<DiscreteImage><Value>4</Value><Image>second</Image></DiscreteImage></ImageInfo>");
    ASSERT_TRUE(image);
    stepTo(2);
    EXPECT_TRUE(image->isEnabled());
    EXPECT_EQ(image->getCurrentImageName(), "second") << "four newts";
    stepTo(3);
    EXPECT_FALSE(image->isEnabled()) << "six newts have no image";
}

TEST_F(StatSmartImageTest, AMissingStatisticIsToldAndChangesNothing)
{
    // The element has two separate faults, an unknown statistic and a position without
    // MaxPosition, and each must be told on its own.
    StatConfiguredSmartImage* image =
        imageWith("<XPositionInfo><Stat><StatisticID>NO_SUCH_STAT</StatisticID></Stat>"
                  "<NumericalPosition><MinStatValue>0</MinStatValue><MaxStatValue>10</MaxStatValue>"
                  "<MinPosition>0</MinPosition></NumericalPosition></XPositionInfo>");
    ASSERT_TRUE(image);
    ASSERT_EQ(alerts.alerts.size(), 2u);
    EXPECT_EQ(alerts.alerts[0].second,
              kelString("The statistic image 'marker' names a statistic that this lab cannot make as given: "
                        "'NO_SUCH_STAT' is not a known statistic."));
    EXPECT_EQ(alerts.alerts[1].second,
              kelString("StatConfiguredSmartImage: 'NumericalPosition' needs MinStatValue, MaxStatValue, "
                        "MinPosition and MaxPosition; it is skipped."));
    // With nothing left to follow, stepping must leave the image enabled and at the x of 5 from
    // its Position element.
    stepTo(4);
    EXPECT_TRUE(image->isEnabled());
    EXPECT_FLOAT_EQ(image->getPosition().x, 5.f);
}

} // namespace
