// Shared pieces of the view tests: a recording action sink, views made from
// XML text, pictures of views, and a fixture that leaves the process-wide
// state (mouse mode, ViewId map, sink, data holders) as it found it.
#pragma once

#include "tests/support/alert_capture.h"
#include "tests/support/fresh_lab.h"
#include "toolkit/base/actionsink.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelmousemode.h"
#include "toolkit/views/kelview.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>

#include <memory>
#include <utility>
#include <vector>

struct RecordingSink : nuvelo::ActionSink
{
    RecordingSink() { previous = nuvelo::ActionSink::setInstance(this); }
    ~RecordingSink() override { nuvelo::ActionSink::setInstance(previous); }
    using nuvelo::ActionSink::performAction;
    int performAction(const kelString& action, nuvelo::ActionQueueKey*, bool, nuvelo::ActionOrigin origin) override
    {
        actions.push_back(action);
        origins.push_back(origin);
        return 1;
    }
    std::vector<kelString> actions;
    std::vector<nuvelo::ActionOrigin> origins;
    nuvelo::ActionSink* previous = nullptr;
};

// Parses XML text; fails the test when it does not parse.
inline std::unique_ptr<kelXMLElement> parseXml(const kelString& text)
{
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(text, false, false));
    EXPECT_TRUE(element) << text.constData();
    return element;
}

// A top-level view configured from the XML text (an element "View").
inline std::unique_ptr<kelView> makeView(const kelString& xml, kelGraphicsTool* tool)
{
    std::unique_ptr<kelView> view(new kelView(nullptr, tool, true));
    std::unique_ptr<kelXMLElement> element = parseXml(xml);
    view->configureWithXML(element.get());
    return view;
}

// A left-button press, move (with the button held) or release at a point.
inline void sendMouse(QWidget& w, QEvent::Type type, QPointF at,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, w.mapToGlobal(at.toPoint()), button, buttons, modifiers);
    QApplication::sendEvent(&w, &event);
}

inline QImage pictureOf(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

inline QColor pixel(const QImage& image, int x, int y) { return QColor::fromRgba(image.pixel(x, y)); }

// The first and last columns of the picture that hold dark (text) pixels,
// -1 for none.
inline std::pair<int, int> inkColumns(const QImage& image)
{
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 100) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

class ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kelTools::setMouseMode("select");
        forgetToolkitLab();
    }
    void TearDown() override
    {
        kelTools::setMouseMode("select");
        forgetToolkitLab();
    }
    kelGraphicsTool tool;
    RecordingSink sink;
    AlertCapture alerts;
};
