/*
 * Implements two small text views and the factory that picks one by the element's WidgetType. The
 * time label computes its text in doStep and stores it, and render draws the stored copy, so
 * painting does not read the model; getData computes the text anew. The status labels hold no
 * text: they share one string, and setting it asks the labels in the live registry to repaint.
 */
#include "app/ui/timesteplabel.h"

#include "engine/core/visiblemodel.h"
#include "engine/core/visiblesimulationdata.h"
#include "toolkit/base/kelliveinstances.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/xml/kelxmlelement.h"

#include <cmath>
#include <vector>

namespace nuvelo {

namespace {

kelString& statusText()
{
    static kelString text;
    return text;
}

using LiveStatusLabels = kelLiveInstances<StatusMessageLabel>;

// "Left", "left" and "L" all give 'l'. Empty text gives a null character, which matches no case in
// the alignment switches and so means centre.
char firstLower(const kelString& text)
{
    const kelString lower = text.toLower();
    return lower.isEmpty() ? '\0' : lower.constData()[0];
}

double numberOr(const kelXMLElement* element, const char* tag, double fallback)
{
    const kelXMLElement* child = element->getChild(tag);
    if (!child || child->getText().isEmpty())
        return fallback;
    bool ok = false;
    const double value = child->getText().toQString().toDouble(&ok);
    return ok ? value : fallback;
}

// The anchor of text drawn with the tool's alignment code along one side.
int anchor(int code, int nearCode, int farCode, int length, int centre)
{
    // Text at an edge keeps two pixels of margin: for a length of 100 the near code gives 2 and
    // the far code 98.
    if (code == nearCode)
        return 2;
    if (code == farCode)
        return length - 2;
    return centre;
}

} // namespace

kelViewable* createSmallWidget(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element)
{
    const kelXMLElement* type = element ? element->getChild("WidgetType") : nullptr;
    if (!type)
        return nullptr;
    const kelString kind = type->getText().toLower();
    if (kind == "timestep")
        return new TimestepLabel(parent, tool, element);
    if (kind == "statusmessage")
        return new StatusMessageLabel(parent, tool, element);
    return nullptr;
}

TimestepLabel::TimestepLabel(kelViewable* parent, kelGraphicsTool* tool, kelXMLElement* element)
    : kelView(parent, tool, true), kelDataHolder(kelString(), kelString(), false), DoStepper(this)
{
    addContextMenuItem("Copy View", this);
    addContextMenuItem("Print", this);
    kelView::configureWithXML(element);
    DoStepper::configure(getViewId(), element);
    // The data holder was built with an empty name because the ViewId is known only after the
    // element has been read.
    setNameAndGroup(getViewId(), kelString());
    listenTo("SimulationReset", getModelName());
    if (!element)
        return;
    timeUnits_ = element->getChildText("TimeUnits");
    if (element->getChild("Font") && !element->getChildText("Font").isEmpty())
        fontName_ = element->getChildText("Font");
    offset_ = numberOr(element, "Offset", 0.0);
    stepsPerUnit_ = numberOr(element, "StepsPerTimeUnit", 1.0);
    switch (firstLower(element->getChildText("HAlign"))) {
    case 'l': hAlign_ = 1; break;
    case 'r': hAlign_ = 2; break;
    default: hAlign_ = 0; break;
    }
    switch (firstLower(element->getChildText("VAlign"))) {
    case 't': vAlign_ = 3; break;
    case 'b': vAlign_ = 4; break;
    default: vAlign_ = 0; break;
    }
    // A later entry with the same Step replaces the earlier one, and an entry without a Step
    // counts as 0.
    kelXMLElementVector strings;
    element->getChildrenWithTags(strings, "StepString");
    for (const kelXMLElement* entry : strings) {
        const int step = int(numberOr(entry, "Step", 0.0));
        stepStrings_[step] = entry->getChildText("String");
    }
    // Zero, also the value for a missing tag, turns the wrapping in timeText off.
    maxValue_ = int(numberOr(element, "MaxValue", 0.0));
}

kelString TimestepLabel::timeText() const
{
    Vantor::VisibleModel* model = getStepperModel();
    Vantor::VisibleSimulationData* data = model ? model->getVisibleSimulationData() : nullptr;
    const double t = data ? double(data->getGlobalTimestep()) : -1.0;
    // Step 250 with 100 steps per unit and an offset of 0.5 gives 2.5 - 0.5 = 2.
    double v = t / stepsPerUnit_ - offset_;
    // The maximum itself is still shown: with 24, a value of 24 stays, 25 becomes 1 and 48 becomes
    // 0. The fraction is dropped before the remainder is taken.
    if (maxValue_ > 0 && v > maxValue_)
        v = double(int64_t(v) % maxValue_);
    const int whole = int(std::trunc(v));
    // The step strings are looked up by the converted, wrapped and truncated value, not by the
    // model's raw step. A string found is returned as it is, without the time units.
    if (!stepStrings_.empty()) {
        const auto found = stepStrings_.find(whole);
        if (found != stepStrings_.end())
            return found->second;
    }
    kelString text = kelString::fromInt(whole);
    if (!timeUnits_.isEmpty())
        text += " " + timeUnits_;
    return text;
}

void TimestepLabel::doStep()
{
    Vantor::VisibleModel* model = getStepperModel();
    // A call during a running step keeps the last text and asks for no repaint.
    if (model && model->isProcessingStep())
        return;
    // A lab whose model did not load has no time to show: the label stays
    // blank rather than drawing the data holder's -1.
    currentText_ = model && model->getVisibleSimulationData() ? timeText() : kelString();
    updateView();
}

void TimestepLabel::handleEvent(kelEvent event, Broadcaster* sender)
{
    kelView::handleEvent(event, sender);
    if (event.isEvent("SimulationReset"))
        updateView();
}

void TimestepLabel::render()
{
    kelView::render();
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool || currentText_.isEmpty())
        return;
    const kelRect bounds = getBounds();
    const int cx = int((bounds.min.x + bounds.max.x) / 2.f);
    const int cy = int((bounds.min.y + bounds.max.y) / 2.f);
    const kelPosition at(float(anchor(hAlign_, 1, 2, width(), cx)),
                         float(anchor(vAlign_, 3, 4, height(), cy)));
    tool->drawText(currentText_, fontName_, hAlign_, vAlign_, false, nullptr, at);
}

StatusMessageLabel::StatusMessageLabel(kelViewable* parent, kelGraphicsTool* tool,
                                       kelXMLElement* element)
    : kelView(parent, tool, true)
{
    kelView::configureWithXML(element);
    LiveStatusLabels::join(this);
}

StatusMessageLabel::~StatusMessageLabel()
{
    // Runs before the base classes are destroyed, so setStatusMessage cannot reach a label that is
    // already half gone.
    LiveStatusLabels::leave(this);
}

void StatusMessageLabel::render()
{
    kelView::render();
    kelGraphicsTool* tool = getGraphicsTool();
    if (!tool || statusText().isEmpty())
        return;
    const kelRect bounds = getBounds();
    const kelPosition centre(float(int((bounds.min.x + bounds.max.x) / 2.f)),
                             float(int((bounds.min.y + bounds.max.y) / 2.f)));
    tool->drawText(statusText(), getFontName(), 0, 0, false, nullptr, centre);
}

const kelString& StatusMessageLabel::statusMessage()
{
    return statusText();
}

void StatusMessageLabel::setStatusMessage(const kelString& message)
{
    // Stored before the repaints are asked for, so each label draws the new text. With no label
    // alive the message is still kept for one built later.
    statusText() = message;
    for (StatusMessageLabel* label : LiveStatusLabels::all())
        label->update();
}

} // namespace nuvelo
