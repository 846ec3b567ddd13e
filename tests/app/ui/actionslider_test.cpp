// The action slider: value mapping, configuration order, lists run by loading
// and by the mouse, responders, and where the handle is drawn.
#include "app/ui/actionslider.h"
#include "app/ui/drawtool.h"
#include "app/ui/interfaceloader.h"
#include "tests/app/ui/uitestsupport.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

using nuvelo::ActionSlider;

namespace {

// Keeps the responder callbacks in the order they arrive, under the same words the mouse test uses
// as action strings, so both records can be compared with one expected list.
struct RecordingResponder : nuvelo::ActionSliderResponder
{
    void sliderMoved(ActionSlider*) override { calls.push_back("moved"); }
    void sliderPressed(ActionSlider*) override { calls.push_back("pressed"); }
    void sliderReleased(ActionSlider*) override { calls.push_back("released"); }
    std::vector<kelString> calls;
};

// Builds sliders through the interface loader on a fresh 400 by 300 host for each test. The tests
// never delete the sliders they make. Actions run while a slider loads stay in the sink, so a test
// interested in later ones clears it first.
class ActionSliderTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The mouse mapping uses the style's handle length: pin the style.
        previousStyle_ = QApplication::style()->objectName();
        // The application takes ownership of the new style and deletes the one it replaces. That
        // is why the earlier style is remembered by name and created anew in TearDown.
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        host.reset(new kelView(nullptr, nuvelo::DrawTool::instance(), true));
        host->resize(400, 300);
    }
    void TearDown() override
    {
        // The host goes before the style changes back, so the views on it are never restyled while
        // a test is being taken down.
        host.reset();
        QApplication::setStyle(QStyleFactory::create(previousStyle_));
        UiTest::TearDown();
    }
    // Wraps the keys in an element with the fixed id "sl" and a 200 by 30 rectangle; the mouse
    // positions in the tests rely on that size. The keys are pasted in as XML, not escaped. The
    // cast gives null when the loader builds nothing or another type, so callers check the result
    // before using it.
    ActionSlider* make(const kelString& keys, const char* kind = "ActionSlider")
    {
        auto element = parseXml("<" + kelString(kind) + "><ViewId>sl</ViewId>" + keys +
                                "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>200</Width>"
                                "<Height>30</Height></ScreenRect></" + kind + ">");
        return dynamic_cast<ActionSlider*>(
            nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance())
                .createView(element.get()));
    }
    std::unique_ptr<kelView> host;

private:
    QString previousStyle_;
};

// Eleven values over the default range 0 to 1 give positions 0 to 10, each worth 0.1.
TEST_F(ActionSliderTest, MapsValuesAndPositions)
{
    ActionSlider* slider = make("<NumberOfValues>11</NumberOfValues>");
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->maximum(), 10);
    slider->setSliderValue(0.25f); // 2.5 rounds away from zero
    EXPECT_EQ(slider->value(), 3);
    // The holder gives the value of the position reached, not the one requested: 0.25 went to
    // position 3, which reads as 0.3 in four significant digits.
    EXPECT_EQ(kelDataHolder::getDataHolderValue("sl"), "0.3000");
    slider->setData("0.8");
    EXPECT_EQ(slider->value(), 8);
    // Text that is no number puts the slider at position 0 instead of leaving it at the earlier 8.
    slider->setData("high");
    EXPECT_EQ(slider->value(), 0);

    struct Case
    {
        const char* keys;
        int position;
        const char* value;
    };
    // Four values over 0 to 1 are a third apart, so position 1 is 0.33. With no NumberOfValues the
    // range has 1000 steps, so position 1000 is the upper limit 10. Five values over -4 to 4 are 2
    // apart, so position 1 is -4 + 2 = -2.
    const Case cases[] = {
        {"<SigFigs>2</SigFigs><NumberOfValues>4</NumberOfValues>", 1, "0.33"},
        {"<MinValue>10</MinValue><MaxValue>0</MaxValue><SigFigs>3</SigFigs>", 1000, "10.0"},
        {"<MinValue>-4</MinValue><MaxValue>4</MaxValue><NumberOfValues>5</NumberOfValues>"
         "<SigFigs>1</SigFigs>",
         1, "-2"},
    };
    for (const Case& c : cases) {
        slider = make(c.keys);
        ASSERT_TRUE(slider) << c.keys;
        slider->setValue(c.position);
        EXPECT_EQ(slider->getData(), c.value) << c.keys;
    }
}

TEST_F(ActionSliderTest, MinimumAboveMaximumInvertsTheSlider)
{
    ActionSlider* slider = make("<MinValue>10</MinValue><MaxValue>0</MaxValue>");
    ASSERT_TRUE(slider);
    EXPECT_TRUE(slider->invertedAppearance());
    // The limits are stored in ascending order, whichever way round the keys give them; the
    // inversion lives in the appearance alone. Position 0 therefore still stands for the lowest
    // value.
    EXPECT_EQ(slider->minimumValue(), 0.f);
    EXPECT_EQ(slider->maximumValue(), 10.f);
    EXPECT_EQ(slider->value(), 500); // the middle value 5
    // A press at the left end gives the highest value.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(1, 15));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(1, 15));
    EXPECT_EQ(slider->value(), 1000);
    EXPECT_EQ(slider->getData(), "10.00");
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(199, 15));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(199, 15));
    EXPECT_EQ(slider->value(), 0);
}

// Covers both ways to reach a single position: one value over a real range, and a range of zero
// width. The value is then the minimum, 2, and neither a set value nor a click may change it.
TEST_F(ActionSliderTest, OnePositionGivesAConstantValue)
{
    for (const char* keys : {"<NumberOfValues>1</NumberOfValues><MinValue>2</MinValue>"
                             "<MaxValue>6</MaxValue>",
                             "<MinValue>2</MinValue><MaxValue>2</MaxValue>"}) {
        ActionSlider* slider = make(keys);
        ASSERT_TRUE(slider) << keys;
        EXPECT_EQ(slider->maximum(), 0) << keys;
        EXPECT_EQ(slider->getData(), "2.000") << keys;
        // 5 lies inside the first range, 2 to 6, and above the second, yet both sliders must stay
        // at position 0.
        slider->setSliderValue(5.f);
        EXPECT_EQ(slider->value(), 0) << keys;
        EXPECT_EQ(slider->getData(), "2.000") << keys;
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(150, 15));
        EXPECT_EQ(slider->getData(), "2.000") << keys;
    }
}

// The keys are written with the released list first and SliderMovedAction before SliderAction. The
// expected order shows that the run order is fixed by the slider, not by the element, and that
// loading skips the pressed list.
TEST_F(ActionSliderTest, LoadingRunsMovedThenReleasedOnceWithTheInitialValue)
{
    ActionSlider* slider =
        make("<InitialValue>0.5</InitialValue><SliderReleasedAction>r=$$_sl_$$</SliderReleasedAction>"
             "<SliderMovedAction>m2</SliderMovedAction><SliderAction>m1=$$_sl_$$</SliderAction>"
             "<SliderPressedAction>p</SliderPressedAction>");
    ASSERT_TRUE(slider);
    // Action strings are handed over as written; the manager expands them.
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"m1=$$_sl_$$", "m2", "r=$$_sl_$$"}));
    EXPECT_EQ(kelDataHolder::getDataHolderValue("sl"), "0.5000");
    EXPECT_TRUE(kelViewable::findViewable("sl") == slider);
}

TEST_F(ActionSliderTest, MouseRunsPressedMovedAndReleasedLists)
{
    ActionSlider* slider = make("<SliderAction>moved</SliderAction>"
                                "<SliderPressedAction>pressed</SliderPressedAction>"
                                "<SliderReleasedAction>released</SliderReleasedAction>");
    ASSERT_TRUE(slider);
    RecordingResponder responder;
    slider->addResponder(&responder);
    // Loading has already run the moved and released lists, so they are dropped here. The
    // responder joined after loading and starts empty.
    sink.actions.clear();
    // The centre of the handle travels from h to 200 - h, not over the full width, so the
    // positions below are worked out from h.
    const int h = slider->handleHalfLength();
    ASSERT_GT(h, 0);

    // A track click a quarter of the way along jumps there.
    const int quarter = h + (200 - 2 * h) / 4;
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(quarter, 15));
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"pressed", "moved"}));
    // The tolerance covers the whole-pixel division above. With h = 7 the travel is 186 pixels, a
    // quarter is cut to 46, and 46 / 186 of 1000 is about 247.
    EXPECT_NEAR(slider->value(), 250, 3);
    EXPECT_TRUE(slider->isPressed());
    // A drag step with the left button held (QTest's own move carries none).
    QMouseEvent drag(QEvent::MouseMove, QPointF(200 - h, 15), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(slider, &drag);
    EXPECT_EQ(slider->value(), 1000);
    // The release is at the place the drag already reached, so the value stays and no further move
    // is expected before the released list.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(200 - h, 15));
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"pressed", "moved", "moved", "released"}));
    EXPECT_EQ(responder.calls, (std::vector<kelString>{"pressed", "moved", "moved", "released"}));
    EXPECT_FALSE(slider->isPressed());

    // A right press does nothing; its release still runs the released list.
    sink.actions.clear();
    // The press is at the low end of the track, where a left press would send the value to 0;
    // staying at 1000 shows that no jump took place.
    QTest::mousePress(slider, Qt::RightButton, {}, QPoint(h, 15));
    EXPECT_TRUE(sink.actions.empty());
    EXPECT_EQ(slider->value(), 1000);
    QTest::mouseRelease(slider, Qt::RightButton, {}, QPoint(h, 15));
    EXPECT_EQ(sink.actions, std::vector<kelString>{"released"});

    // A key that moves the slider is a whole move: moved, then released (a
    // user without a mouse reaches the model too). One that cannot move it
    // further runs nothing.
    sink.actions.clear();
    responder.calls.clear();
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(slider->value(), 999);
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"moved", "released"}));
    EXPECT_EQ(responder.calls, (std::vector<kelString>{"moved", "released"}));
    sink.actions.clear();
    // End goes from 999 to 1000 and gives one moved and released pair. Right then has nowhere to
    // go, so the sink must still hold just that pair.
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(slider->value(), 1000);
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(sink.actions, (std::vector<kelString>{"moved", "released"}));
}

// The arrow keys carry the value into the released action, as the lab's
// slider hands it to the model.
TEST_F(ActionSliderTest, ArrowKeysSendTheNewValue)
{
    // 31 values over 0 to 0.3 are 0.01 apart, so 0.12 is position 12. Three steps right reach 15,
    // and one step down gives 14. With no moved list set, each key press adds exactly one action.
    ActionSlider* slider = make("<MinValue>0</MinValue><MaxValue>0.3</MaxValue><NumberOfValues>31</NumberOfValues>"
                                "<SigFigs>2</SigFigs><InitialValue>0.12</InitialValue>"
                                "<SliderReleasedAction>value=$$_sl_$$</SliderReleasedAction>");
    ASSERT_TRUE(slider);
    sink.actions.clear();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(kelDataHolder::getDataHolderValue("sl"), "0.15");
    EXPECT_EQ(sink.actions.size(), 3u);
    QTest::keyClick(slider, Qt::Key_Down);
    EXPECT_EQ(kelDataHolder::getDataHolderValue("sl"), "0.14");
    EXPECT_EQ(sink.actions.size(), 4u);
}

TEST_F(ActionSliderTest, VerticalSliderHasItsMaximumAtTheTop)
{
    ActionSlider* slider = make("<Axis>y</Axis><NumberOfValues>3</NumberOfValues>", "Slider");
    ASSERT_TRUE(slider);
    // The element's rectangle is 200 by 30, so the slider is turned upright by hand before the
    // clicks near y = 2 and y = 198 can mean its two ends.
    slider->resize(30, 200);
    EXPECT_EQ(slider->orientation(), Qt::Vertical);
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(15, 2));
    EXPECT_EQ(slider->value(), 2);
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(15, 198));
    EXPECT_EQ(slider->value(), 0);
}

TEST_F(ActionSliderTest, StyleSheetDrawsTheHandleWhereTheValueIs)
{
    // The style sheet names this holder in place of a colour, so a red handle also shows that the
    // name was replaced by the holder's value.
    kelDataHolder::setDataHolderValue("handleColour", "rgb(255,0,0)");
    const kelString css = "<Css>QSlider::groove:horizontal { background: white; height: 8px; }"
                          "QSlider::handle:horizontal { background: $$_handleColour_$$; "
                          "width: 10px; }</Css>";
    // The red columns of the picture: where the handle is drawn.
    auto redColumns = [](ActionSlider* slider) {
        const QImage image = pictureOf(*slider);
        // Holds the first and last red column along the middle row; -1 means none was found. The
        // white groove fails the green and blue limits and is not counted.
        std::pair<int, int> span{-1, -1};
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = pixel(image, x, image.height() / 2);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) {
                if (span.first < 0)
                    span.first = x;
                span.second = x;
            }
        }
        return span;
    };
    ActionSlider* slider = make(css + "<MinValue>10</MinValue><MaxValue>0</MaxValue>");
    ASSERT_TRUE(slider);
    slider->setValue(0);
    const auto atZero = redColumns(slider);
    slider->setValue(1000);
    const auto atTop = redColumns(slider);
    // A handle that was not drawn would give -1, which would pass the "less than 20" check below,
    // so both spans are checked first.
    ASSERT_GE(atZero.first, 0);
    ASSERT_GE(atTop.first, 0);
    // Inverted: the lowest value at the right end, the highest at the left.
    EXPECT_GT(atZero.first, 180);
    EXPECT_LT(atTop.second, 20);
}

} // namespace
