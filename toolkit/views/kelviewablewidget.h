// kelViewableWidget: a plain Qt widget that is also a viewable, for a child of
// a view that must be found by id, configured, shown and hidden like other
// views but draws nothing of its own. Its broadcaster turns the signals its
// owner connects into events.
#pragma once

#include "toolkit/qtevents/kelqteventbroadcaster.h"
#include "toolkit/views/kelviewable.h"

#include <QWidget>

class kelViewableWidget : public QWidget, public kelViewable
{
    Q_OBJECT
public:
    explicit kelViewableWidget(kelViewable* parent);

    using QWidget::raise;
    using QWidget::update;
    using QWidget::repaint;
    using kelViewable::setVisible;
    void setVisible(bool visible) override { QWidget::setVisible(visible); }
    void raise() override { QWidget::raise(); }
    void update() override { QWidget::update(); }
    void repaint() override { QWidget::repaint(); }

    bool getAccessibleText(kelString& text) override
    {
        text.clear();
        return false;
    }
    void saveOwnXML(kelXMLElement*, const kelString&) override {}
    kelString getTypeName() override { return "View"; }

    kelQtEventBroadcaster& getBroadcaster() { return broadcaster_; }

private:
    kelQtEventBroadcaster broadcaster_;
};
