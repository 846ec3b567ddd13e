// The time label on a real engine model, and its drawing.
#include "app/core/modelmanager.h"
#include "app/ui/drawtool.h"
#include "app/ui/interfaceloader.h"
#include "app/ui/timesteplabel.h"
#include "engine/core/model.h"
#include "engine/core/visiblesimulationdata.h"
#include "tests/app/ui/uitestsupport.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pictures.h"
#include "toolkit/data/keldataholder.h"

using nuvelo::DrawTool;
using nuvelo::TimestepLabel;

namespace {

// Loads a real model under the name "Pond", builds labels for it through the interface loader and
// checks their text and where it is drawn. A label has two texts: timeText works out the time from
// the model when asked, while currentText is what the last refresh stored and what gets drawn.
// Tests of the drawing therefore step the model first, then call DoStepper::updateAllSteppers, and
// only then take the picture.
class TimestepLabelTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        auto* model = new Vantor::Model();
        kelStringVector errors;
        ASSERT_TRUE(model->loadModel(kelTest::dataPath("/app/models/one_site.xml"), &errors));
        // The labels find the model by this name, which makeLabel writes into their ModelId.
        manager.addModel("Pond", model, true);
        host.reset(new kelView(nullptr, DrawTool::instance(), true));
        host->resize(300, 100);
    }
    void TearDown() override
    {
        // The labels under the host go while the manager and its model still exist, and before the
        // base class deletes the main window.
        host.reset();
        UiTest::TearDown();
    }
    // The loader is a temporary and the label lives on under the host. The result is null if the
    // loader built something other than a time label.
    TimestepLabel* makeLabel(const kelString& keys, const char* model = "Pond")
    {
        auto element = parseXml("<FenWidget><ViewId>clock</ViewId><WidgetType>timestep</WidgetType>"
                                "<ModelId>" + kelString(model) + "</ModelId>" + keys +
                                "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>200</Width>"
                                "<Height>40</Height></ScreenRect></FenWidget>");
        return dynamic_cast<TimestepLabel*>(
            nuvelo::InterfaceLoader(host.get(), DrawTool::instance()).createView(element.get()));
    }
    // Steps forward only: a target at or below the current step does nothing, so going back needs
    // a reset of the model first. The labels are not refreshed by it.
    void stepTo(int step)
    {
        Vantor::VisibleModel* model = manager.getModel("Pond");
        while (int(model->getVisibleSimulationData()->getGlobalTimestep()) < step)
            model->doStep();
    }
    nuvelo::ModelManager manager;
    std::unique_ptr<kelView> host;
};

TEST_F(TimestepLabelTest, TimeTextsByUnitsWrapsAndStepStrings)
{
    struct Case
    {
        const char* keys;
        int step;
        const char* text;
    };
    // With 12 steps to a unit, step 30 is 2.5 units, cut to 2. A maximum of 12 wraps 30 to 6, but
    // a value equal to the maximum stays, so 10 of 10 is not 0. Step 21 at 2 a unit is 10.5, which
    // passes 10 and leaves 0.5, cut to 0. A maximum of 0 means no wrapping, and the offset is
    // subtracted: 12 less 5 is 7.
    const Case cases[] = {
        {"<StepsPerTimeUnit>12</StepsPerTimeUnit><TimeUnits>months</TimeUnits>", 30, "2 months"},
        {"<MaxValue>12</MaxValue>", 30, "6"},
        {"<MaxValue>10</MaxValue>", 10, "10"},
        {"<MaxValue>10</MaxValue><StepsPerTimeUnit>2</StepsPerTimeUnit>", 21, "0"}, // 10.5
        {"<MaxValue>0</MaxValue>", 30, "30"},
        {"<Offset>5</Offset><TimeUnits>days</TimeUnits>", 12, "7 days"},
        {"<TimeUnits>days</TimeUnits><StepString><Step>0</Step><String>Start</String></StepString>"
         "<StepString><Step>0.7</Step><String>Begin</String></StepString>",
         0, "Begin"},
    };
    for (const Case& c : cases) {
        // Each row needs to start at step 0, as the row before may have gone further than this
        // one's target.
        manager.getModel("Pond")->reset();
        ASSERT_EQ(manager.getModel("Pond")->getVisibleSimulationData()->getGlobalTimestep(), 0u);
        TimestepLabel* label = makeLabel(c.keys);
        ASSERT_TRUE(label) << c.keys;
        stepTo(c.step);
        // In the last row the step 0.7 counts as 0, so both strings fall on step 0. The later one
        // wins and is shown without the unit.
        EXPECT_EQ(label->timeText(), c.text) << c.keys;
        EXPECT_EQ(kelDataHolder::getDataHolderValue("clock"), c.text) << "the data holder reads it";
        // The labels share the id "clock", so this one has to go before the next row asks the data
        // holder for that name.
        delete label;
    }
}

TEST_F(TimestepLabelTest, RefreshesAfterStepsAndWithoutAModelShowsStepMinusOne)
{
    TimestepLabel* label = makeLabel("<TimeUnits>weeks</TimeUnits>");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->currentText(), "") << "nothing shown before the first refresh";
    stepTo(3);
    EXPECT_EQ(label->currentText(), "");
    // Stepping the model left the stored text empty; this refresh is what makes the label take up
    // the new time.
    nuvelo::DoStepper::updateAllSteppers(nullptr, nullptr);
    EXPECT_EQ(label->currentText(), "3 weeks");

    TimestepLabel* orphan = makeLabel("<TimeUnits>weeks</TimeUnits>", "NoSuchModel");
    ASSERT_TRUE(orphan);
    EXPECT_EQ(orphan->timeText(), "-1 weeks");
    // What it draws is blank: a lab without its model has no time.
    nuvelo::DoStepper::updateAllSteppers(nullptr, nullptr);
    EXPECT_EQ(orphan->currentText(), "");
    EXPECT_EQ(label->currentText(), "3 weeks");
}

TEST_F(TimestepLabelTest, TextIsDrawnAtItsAlignment)
{
    stepTo(4);
    TimestepLabel* left = makeLabel("<HAlign>Left</HAlign>");
    nuvelo::DoStepper::updateAllSteppers(nullptr, nullptr);
    // The pair holds the first and last column with ink, so the text must begin 2 to 5 pixels from
    // the left edge.
    const auto leftInk = inkColumns(pictureOf(*left));
    EXPECT_GE(leftInk.first, 2);
    EXPECT_LE(leftInk.first, 5);
    delete left;
    TimestepLabel* right = makeLabel("<HAlign>right</HAlign><VAlign>Bottom</VAlign>");
    nuvelo::DoStepper::updateAllSteppers(nullptr, nullptr);
    const QImage image = pictureOf(*right);
    image.save(kelTest::picturePath("timelabel.png"));
    const auto rightInk = inkColumns(image);
    // The label is 200 pixels wide, so the last inked column may lie at 190 to 198, close to the
    // right edge but not on it.
    EXPECT_LE(rightInk.second, 198);
    EXPECT_GE(rightInk.second, 190);
}

TEST_F(TimestepLabelTest, StatusLabelDrawsTheStatusMessage)
{
    auto element = parseXml("<FenWidget><WidgetType>StatusMessage</WidgetType><ScreenRect><MinX>0</MinX>"
                            "<MinY>0</MinY><Width>200</Width><Height>40</Height></ScreenRect></FenWidget>");
    kelViewable* label =
        nuvelo::InterfaceLoader(host.get(), DrawTool::instance()).createView(element.get());
    ASSERT_TRUE(dynamic_cast<nuvelo::StatusMessageLabel*>(label));
    // The message is static and shared by the status labels, so it is emptied before the blank
    // picture is checked and again at the end of the test.
    nuvelo::StatusMessageLabel::setStatusMessage("");
    // A first column of -1 means that no column has ink.
    EXPECT_EQ(inkColumns(pictureOf(*label->getWidget())).first, -1);
    nuvelo::StatusMessageLabel::setStatusMessage("Saved");
    const auto ink = inkColumns(pictureOf(*label->getWidget()));
    ASSERT_GE(ink.first, 0);
    // The middle of the inked columns should fall near 100, half the label's width of 200.
    EXPECT_NEAR((ink.first + ink.second) / 2, 100, 4) << "centred";
    nuvelo::StatusMessageLabel::setStatusMessage("");
}
} // namespace
