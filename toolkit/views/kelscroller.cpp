/*
 * Maps an interval of float data values onto an integer scroll bar and back. The visible part is
 * held only in the bar, as page step and position; the getters work it out again from these and
 * the data range. The position depends on the visible fraction, so the page step has to be set
 * before it. The bar's signals come through the relays as named events to handleEvent, which tells
 * the delegate.
 */
#include "toolkit/views/kelscroller.h"

#include "toolkit/qtevents/kelqteventbroadcaster.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/views/kelcolor.h"
#include "toolkit/views/kelview.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QScrollBar>

#include <algorithm>

namespace {
// Bar positions while the bar can move.
constexpr int kSteps = 1000;
// A data range is never taken as narrower than this.
constexpr float kMinSpan = 1e-7f;
// The page step of a visible part as wide as the whole range, or wider: the
// formula would divide by zero there.
constexpr int kWholeRangePage = 1000000;

// Called while the base class is being initialised, which needs the bar before this class's own
// members exist.
QScrollBar* makeBar(kelView* parent)
{
    return new QScrollBar(parent ? static_cast<QWidget*>(parent) : nullptr);
}

std::unique_ptr<kelQtEventBroadcaster> relay(const char* name, Listener* listener)
{
    std::unique_ptr<kelQtEventBroadcaster> r(new kelQtEventBroadcaster);
    // The name is what handleEvent tests for.
    r->setEventName(name);
    r->addListener(listener);
    return r;
}

} // namespace

kelScroller::kelScroller(kelView* parent, bool horizontal)
    : kelViewable(parent, makeBar(parent), nullptr), kelDataHolder(kelString(), kelString(), false)
{
    bar_ = static_cast<QScrollBar*>(getWidget());
    addType("kelScroller");
    addType("NativeView");
    bar_->setRange(0, kSteps);
    bar_->setSingleStep(100);
    movedRelay_ = relay("moved", this);
    pressedRelay_ = relay("pressed", this);
    releasedRelay_ = relay("released", this);
    // The relay is the receiver, so the connection ends with it.
    QObject::connect(bar_, &QScrollBar::valueChanged, movedRelay_.get(),
                     qOverload<int>(&kelQtEventBroadcaster::onQtEvent));
    QObject::connect(bar_, &QScrollBar::sliderPressed, pressedRelay_.get(),
                     qOverload<>(&kelQtEventBroadcaster::onQtEvent));
    QObject::connect(bar_, &QScrollBar::sliderReleased, releasedRelay_.get(),
                     qOverload<>(&kelQtEventBroadcaster::onQtEvent));
    bar_->setOrientation(horizontal ? Qt::Horizontal : Qt::Vertical);
    kelViewable::setVisible(true);
}

kelScroller::~kelScroller()
{
    // The relays go before the bar's last signals could reach them.
    if (bar_)
        QObject::disconnect(bar_, nullptr, nullptr, nullptr);
    // The QPointer is null if the parent widget has already deleted the bar, and deleting null
    // does nothing.
    delete bar_.data();
}

void kelScroller::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelViewable::configureWithXML(element);
    setNameAndGroup(getViewId(), kelString());
    kelString orientation = element->getChildText("Orientation");
    // "Axis" counts only without an "Orientation" element. A first letter h or x means horizontal,
    // other text vertical; no text keeps the constructor's choice.
    if (!element->getChild("Orientation"))
        orientation = element->getChildText("Axis");
    if (!orientation.isEmpty()) {
        const char first = orientation.toLower().charAt(0);
        bar_->setOrientation(first == 'h' || first == 'x' ? Qt::Horizontal : Qt::Vertical);
    }
    if (const kelXMLElement* colour = element->getChild("BarColor")) {
        kelColor c;
        c.loadFromXML(colour);
        setBarColor(c.red, c.green, c.blue, c.alpha);
    }
    min_ = float(element->getChildFloat("MinValue", 0.f));
    max_ = float(element->getChildFloat("MaxValue", 1.f));
    const float initial = float(element->getChildFloat("InitialValue", (max_ - min_) / 2));
    const float visible = float(element->getChildFloat("VisibleRange", max_ - min_));
    // The initial value is the centre of the visible part. In a range of 0..10, an initial value
    // of 9 with 4 visible gives 7..11, and setValue widens the range to 0..11.
    setValue(initial - visible / 2, initial + visible / 2);
    if (const kelXMLElement* count = element->getChild("NumberOfValues")) {
        const int n = count->getIntValue();
        // One value's share of the bar's travel: 4 values over 0..10 give 2.5 / 10 * 1000 = 250. A
        // count of zero or less keeps the step of 100.
        if (n > 0)
            bar_->setSingleStep(int(((max_ - min_) / float(n)) / span() * float(kSteps)));
    }
}

bool kelScroller::getAccessibleText(kelString& text)
{
    text = getData();
    return true;
}

void kelScroller::handleEvent(kelEvent event, Broadcaster* sender)
{
    if (event.isEvent("moved")) {
        const int value = event.getArgument("Int").toInt();
        // The bar also signals moves made by code, such as setStart. The first report always
        // passes, since lastReported_ starts at -1, below the bar's positions.
        if (value == lastReported_)
            return;
        lastReported_ = value;
        if (delegate_)
            delegate_->onScrollerMoved(this);
        return;
    }
    if (event.isEvent("pressed")) {
        if (delegate_)
            delegate_->onScrollerPressed(this);
        return;
    }
    if (event.isEvent("released")) {
        if (delegate_)
            delegate_->onScrollerReleased(this);
        return;
    }
    kelViewable::handleEvent(event, sender);
}

kelString kelScroller::getData() { return kelTools::formatSignificant(getValue(false), 5); }

// Text that is not a number is ignored. A number moves the bar without widening the data range;
// the bar clamps what lies beyond its ends.
void kelScroller::setData(const kelString& text)
{
    bool ok = false;
    const float value = text.trimmed().toFloat(&ok);
    if (ok)
        setStart(value);
}

// Stores the limits only; page step and position keep their old values until setValue or setRange
// is called.
void kelScroller::setDataRange(float min, float max)
{
    min_ = min;
    max_ = max;
}

// The floor keeps an empty or reversed range from causing a division by zero.
float kelScroller::span() const { return std::max(max_ - min_, kMinSpan); }

float kelScroller::visibleFraction() const
{
    const float p = float(bar_->pageStep());
    return p / (p + float(kSteps));
}

// Solves p / (p + 1000) = fraction for the page step p. A quarter visible gives 333, which
// visibleFraction reads back as 333 / 1333, about 0.2498, as the step is a whole number.
void kelScroller::setRange(float visible)
{
    const float fraction = visible / span();
    if (fraction < 1.f) {
        bar_->setPageStep(int(fraction * float(kSteps) / (1.f - fraction)));
        bar_->setEnabled(true);
        bar_->setRange(0, kSteps);
    } else {
        bar_->setPageStep(kWholeRangePage);
        bar_->setEnabled(false);
        bar_->setRange(0, 0);
    }
}

void kelScroller::setValue(float start, float end)
{
    if (start < min_ || end > max_) {
        min_ = std::min(start, min_);
        max_ = std::max(end, max_);
    }
    // Must come before setStart, which reads the page step; a bar still at range 0..0 would also
    // clamp the new position to 0.
    setRange(end - start);
    setStart(start);
}

void kelScroller::setStart(float start)
{
    const float s = span();
    const float movable = s - visibleFraction() * s;
    bar_->setValue(int((start - min_) / movable * float(kSteps)));
}

void kelScroller::getVisibleRange(float& start, float& end) const
{
    const float s = max_ - min_;
    const float f = visibleFraction();
    start = (s - f * s) * float(bar_->value()) / float(kSteps) + min_;
    end = start + f * s;
}

// The fraction is the bar's place in its travel, not a share of the data range: it is 1 when the
// end of the data is in view.
float kelScroller::getValue(bool asFraction) const
{
    if (asFraction)
        return float(bar_->value()) / float(kSteps);
    float start = 0.f, end = 0.f;
    getVisibleRange(start, end);
    return start;
}

void kelScroller::setBarColor(float red, float green, float blue, float alpha)
{
    QPalette palette = bar_->palette();
    palette.setColor(QPalette::Window, kelColor(red, green, blue, alpha).toQColor());
    bar_->setPalette(palette);
}

// The size hint holds even before layout; its height is the thickness of a horizontal bar, its
// width that of a vertical one.
kelPosition kelScroller::getBarSize() const
{
    const QSize hint = bar_->sizeHint();
    return kelPosition(float(hint.width()), float(hint.height()));
}

bool kelScroller::isHorizontal() const { return bar_->orientation() == Qt::Horizontal; }
