/*
 * Maps the integer positions of a QSlider onto a span of real values and runs lists of action
 * strings as the handle moves. configureWithXML reads the span, the number of positions and the
 * lists before it places the handle, because converting a value to a position needs both ends and
 * the highest position. Mouse, keyboard, wheel and data holder change the position first and call
 * the onSlider methods afterwards, so an action that reads the slider gets the new value.
 */
#include "app/ui/actionslider.h"

#include "app/ui/interfaceloader.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cctype>

namespace nuvelo {

ActionSlider::ActionSlider(kelViewable* parent, kelXMLElement* element)
    : QSlider(parent ? parent->getWidget() : nullptr),
      kelViewable(parent, this, nullptr),
      kelDataHolder("", "", false)
{
    addType("ActionSlider");
    // With a null element these defaults stand: values 0 to 1 over positions 0 to 1000, and no
    // actions.
    setRange(0, highest_);
    setPageStep(1);
    setOrientation(Qt::Horizontal);
    setTracking(true);
    configureWithXML(element);
    // Measured after the configuration, since the orientation and style sheet read there can
    // change the handle's size.
    handleHalf_ = measureHandleHalfLength();
}

int ActionSlider::measureHandleHalfLength() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    return (orientation() == Qt::Horizontal ? handle.width() : handle.height()) / 2;
}

const kelStringVector& ActionSlider::readKeys()
{
    static const kelStringVector keys = {
        "Orientation", "Axis", "Css", "SigFigs", "MinValue", "MaxValue", "SliderAction", "SliderMovedAction",
        "SliderPressedAction", "SliderReleasedAction", "NumberOfValues", "InitialValue"};
    return keys;
}

void ActionSlider::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelViewable::configureWithXML(element);
    setNameAndGroup(getViewId(), "");

    // Orientation takes precedence over Axis. Only the first letter counts, in either case: h or x
    // gives horizontal, anything else, an empty text included, gives vertical.
    kelString axis = element->getChildText("Orientation");
    if (!element->getChild("Orientation"))
        axis = element->getChildText("Axis");
    if (element->getChild("Orientation") || element->getChild("Axis")) {
        const char letter = axis.isEmpty() ? '\0' : char(std::tolower(axis.at(0)));
        setOrientation(letter == 'h' || letter == 'x' ? Qt::Horizontal : Qt::Vertical);
    }

    // An empty Css child still counts as present and so keeps the shared SliderCss from being
    // applied.
    kelString css = element->getChild("Css") ? element->getChildText("Css")
                                              : kelDataHolder::getDataHolderValue("SliderCss");
    if (!css.isEmpty())
        setStyleSheet(kelDataHolder::expandMacros(css).toQString());

    // A figure that is no number is named and its default kept, so that
    // the slider and the value its actions give the model agree.
    sigFigs_ = int(InterfaceLoader::numberIn(element, element->getChild("SigFigs"), sigFigs_));
    min_ = float(InterfaceLoader::numberIn(element, element->getChild("MinValue"), min_));
    max_ = float(InterfaceLoader::numberIn(element, element->getChild("MaxValue"), max_));
    // Ends given as 10 and 2 become 2 and 10 with the appearance inverted, so a higher position
    // still means a higher value.
    if (min_ > max_) {
        setInvertedAppearance(true);
        std::swap(min_, max_);
    }

    kelXMLElementVector lists;
    element->getChildren(lists, {"SliderAction"});
    element->getChildren(lists, {"SliderMovedAction"});
    for (const kelXMLElement* action : lists)
        movedActions_.push_back(action->getText());
    lists.clear();
    element->getChildren(lists, {"SliderPressedAction"});
    for (const kelXMLElement* action : lists)
        pressedActions_.push_back(action->getText());
    lists.clear();
    element->getChildren(lists, {"SliderReleasedAction"});
    for (const kelXMLElement* action : lists)
        releasedActions_.push_back(action->getText());

    // The highest position is one less than the count: 5 values give positions 0 to 4. A count of
    // zero or less gives the single position 0.
    if (const kelXMLElement* count = element->getChild("NumberOfValues"))
        highest_ = std::max(0, int(InterfaceLoader::numberIn(element, count, highest_ + 1)) - 1);
    // Equal ends leave nothing to choose between: one position.
    if (max_ == min_)
        highest_ = 0;
    setRange(0, highest_);

    const float start = float(InterfaceLoader::numberIn(element, element->getChild("InitialValue"),
                                                        (min_ + max_) / 2.f));
    // The range has to be set by now, because setValue clamps to it.
    setValue(positionOfValue(start));
    onSliderMoved();
    onSliderReleased();
}

// With 5 values from 2 to 10, position 1 gives 1 / 4 * 8 + 2 = 4.
float ActionSlider::valueAtPosition(int position) const
{
    if (singlePosition())
        return min_;
    return float(position) / float(highest_) * (max_ - min_) + min_;
}

int ActionSlider::positionOfValue(float value) const
{
    if (singlePosition())
        return 0;
    return kelTools::roundToInt((value - min_) / (max_ - min_) * float(highest_));
}

kelString ActionSlider::getData()
{
    return kelTools::formatSignificant(currentValue(), sigFigs_);
}

void ActionSlider::setData(const kelString& text)
{
    // Text that is no number counts as 0, which a span of 2 to 10 clamps to 2.
    setSliderValue(text.isNumber() ? text.toFloat() : 0.f);
}

void ActionSlider::setSliderValue(float value)
{
    setValue(positionOfValue(value));
    onSliderMoved();
    onSliderReleased();
}

bool ActionSlider::getAccessibleText(kelString& text)
{
    text.clear();
    return false;
}

void ActionSlider::runList(const kelStringVector& list)
{
    for (const kelString& action : list)
        performAction(action);
}

void ActionSlider::onSliderMoved()
{
    runList(movedActions_);
    for (ActionSliderResponder* responder : responders_)
        responder->sliderMoved(this);
}

void ActionSlider::onSliderPressed()
{
    runList(pressedActions_);
    for (ActionSliderResponder* responder : responders_)
        responder->sliderPressed(this);
}

void ActionSlider::onSliderReleased()
{
    runList(releasedActions_);
    for (ActionSliderResponder* responder : responders_)
        responder->sliderReleased(this);
}

void ActionSlider::mousePressEvent(QMouseEvent* event)
{
    // Other buttons neither move the handle nor start a drag. QSlider's handler is not called, so
    // pressed_ is what tells mouseMoveEvent that a drag is on.
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    positionFromMouse(event, true);
}

void ActionSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (pressed_)
        positionFromMouse(event, false);
}

void ActionSlider::mouseReleaseEvent(QMouseEvent*)
{
    pressed_ = false;
    onSliderReleased();
}

void ActionSlider::keyPressEvent(QKeyEvent* event)
{
    const int before = QSlider::value();
    QSlider::keyPressEvent(event);
    finishStepFrom(before);
}

void ActionSlider::wheelEvent(QWheelEvent* event)
{
    const int before = QSlider::value();
    QSlider::wheelEvent(event);
    finishStepFrom(before);
}

void ActionSlider::finishStepFrom(int before)
{
    // A key or wheel turn that leaves the handle in place, such as a step past the end, runs
    // nothing.
    if (QSlider::value() == before)
        return;
    onSliderMoved();
    onSliderReleased();
}

void ActionSlider::positionFromMouse(QMouseEvent* event, bool press)
{
    const bool horizontal = orientation() == Qt::Horizontal;
    const int c = horizontal ? event->pos().x() : event->pos().y();
    const int length = horizontal ? width() : height();
    // The handle's centre travels the track less half a handle at each end. With a width of 220
    // and a half length of 10, travel is 200 and a press at 60 gives 0.25. A track no longer than
    // the handle gives 0.
    const int travel = length - 2 * handleHalf_;
    float f = travel > 0 ? float(c - handleHalf_) / float(travel) : 0.f;
    f = std::min(1.f, std::max(0.f, f));
    // Vertical coordinates grow downwards while the values grow upwards, so the fraction is
    // flipped for a plain vertical slider and for an inverted horizontal one.
    if (horizontal == invertedAppearance())
        f = 1.f - f;
    setValue(int(float(maximum()) * f + 0.5f));
    if (press)
        onSliderPressed();
    // Runs for every drag event, even one that leaves the position unchanged.
    onSliderMoved();
}

} // namespace nuvelo
