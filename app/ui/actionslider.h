// ActionSlider: the lab's slider control. Its integer positions stand for
// real values between a minimum and a maximum; the current value, written
// to a number of significant figures, is a data holder registered under the
// slider's ViewId in the empty group, so action strings read it as
// "$$_" ViewId "_$$". Moving, pressing and releasing the slider run lists of
// action strings and tell the responders (an owner view that builds a slider
// for itself, such as a sequence editor).
//
// The mouse mapping is the slider's own: a press anywhere on the track jumps
// the handle there (taking the style's handle length into account), so
// pressing runs the pressed and then the moved actions. Keyboard and wheel
// changes use QSlider's own handling; each one that moves the handle is a
// whole move, so it runs the moved and then the released actions (a user
// without a mouse reaches the model too).
//
// A single position (one value, or equal minimum and maximum) gives the
// constant minimum value instead of a division by zero.
//
// Responders are not owned and never removed; they must outlive the slider
// or be its owner. Main thread only.
#pragma once

#include "toolkit/data/keldataholder.h"
#include "toolkit/views/kelviewable.h"

#include <QSlider>

#include <vector>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace nuvelo {

class ActionSlider;

class ActionSliderResponder
{
public:
    virtual ~ActionSliderResponder() = default;
    virtual void sliderMoved(ActionSlider* slider) = 0;
    virtual void sliderPressed(ActionSlider* slider) = 0;
    virtual void sliderReleased(ActionSlider* slider) = 0;
};

class ActionSlider : public QSlider, public kelViewable, public kelDataHolder
{
    Q_OBJECT
public:
    ActionSlider(kelViewable* parent, kelXMLElement* element);

    void configureWithXML(kelXMLElement* element) override;
    // Every child configureWithXML reads beyond those every viewable reads.
    static const kelStringVector& readKeys();

    // Moves to the position of the value, then runs the moved and released
    // lists as a user's move would.
    void setSliderValue(float value);
    float valueAtPosition(int position) const;
    int positionOfValue(float value) const;
    float currentValue() const { return valueAtPosition(QSlider::value()); }

    kelString getData() override;
    void setData(const kelString& text) override;

    void addResponder(ActionSliderResponder* responder) { responders_.push_back(responder); }

    float minimumValue() const { return min_; }
    float maximumValue() const { return max_; }
    int highestPosition() const { return highest_; }
    int significantFigures() const { return sigFigs_; }
    int handleHalfLength() const { return handleHalf_; }
    bool isPressed() const { return pressed_; }

    // Viewable faces of the widget.
    using QSlider::raise;
    using QSlider::update;
    using QSlider::repaint;
    using kelViewable::setVisible;
    void setVisible(bool visible) override { QSlider::setVisible(visible); }
    void raise() override { QSlider::raise(); }
    void update() override { QSlider::update(); }
    void repaint() override { QSlider::repaint(); }
    bool getAccessibleText(kelString& text) override;
    void saveOwnXML(kelXMLElement*, const kelString&) override {}
    kelString getTypeName() override { return "ActionSlider"; }

public slots:
    void onSliderMoved();
    void onSliderPressed();
    void onSliderReleased();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Runs the moved and released lists when the position differs from before.
    void finishStepFrom(int before);
    void runList(const kelStringVector& list);
    void positionFromMouse(QMouseEvent* event, bool press);
    int measureHandleHalfLength() const;
    bool singlePosition() const { return highest_ <= 0 || max_ == min_; }

    float min_ = 0.f;
    float max_ = 1.f;
    int sigFigs_ = 4;
    int highest_ = 1000;
    int handleHalf_ = 0;
    bool pressed_ = false;
    std::vector<ActionSliderResponder*> responders_;
    kelStringVector pressedActions_, movedActions_, releasedActions_;
};

} // namespace nuvelo
