// The two small text views of the interface element "FenWidget", chosen by
// its "WidgetType" (createSmallWidget):
//
// TimestepLabel shows a model's simulated time: the time step converted to
// the lab's time units (optionally wrapped at "MaxValue"), or a text chosen
// per step. It refreshes as a stepper after the model's steps and offers
// the same text, always computed afresh, as a data holder named by its
// ViewId, so "$$_" ViewId "_$$" reads it.
//
// StatusMessageLabel draws the application's status message: the message of
// the last "statusmessage" action, the same text as the main window's
// status bar (setStatusMessage, called by that action's handler).
//
// Both are owned by their parent widgets and unregister themselves (stepper,
// data holder) when destroyed. Main thread only.
#pragma once

#include "app/core/dostepper.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/views/kelview.h"

#include <map>

namespace nuvelo {

// The "FenWidget" factory: the new view's viewable, or null for a missing or
// unknown "WidgetType".
kelViewable* createSmallWidget(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);

class TimestepLabel : public kelView, public kelDataHolder, public DoStepper
{
    Q_OBJECT
public:
    TimestepLabel(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);

    // The text for the model's current time step (step -1 without a model;
    // the drawn text is blank then).
    kelString timeText() const;
    const kelString& currentText() const { return currentText_; }

    kelString getData() override { return timeText(); }
    void setData(const kelString&) override {}
    void doStep() override;
    void afterStep() override { updateView(); }
    void updateView() { kelView::update(); }
    void handleEvent(kelEvent event, Broadcaster* sender) override;
    void render() override;
    kelString getTypeName() override { return "FenWidget"; }

private:
    kelString timeUnits_;
    kelString fontName_ = "normal";
    double offset_ = 0.0;
    double stepsPerUnit_ = 1.0;
    int hAlign_ = 0; // tool codes: 1 left, 2 right, 0 centre
    int vAlign_ = 0; // 3 top, 4 bottom, 0 centre
    std::map<int, kelString> stepStrings_;
    int maxValue_ = 0;
    kelString currentText_;
};

class StatusMessageLabel : public kelView
{
    Q_OBJECT
public:
    StatusMessageLabel(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element);
    ~StatusMessageLabel() override;

    void render() override;
    kelString getTypeName() override { return "FenWidget"; }

    // The process-wide status message; setting it repaints every label.
    static const kelString& statusMessage();
    static void setStatusMessage(const kelString& message);
};

} // namespace nuvelo
