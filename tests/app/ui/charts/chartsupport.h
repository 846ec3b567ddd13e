// Shared pieces of the chart, table and diagram tests: views built through
// the interface loader on a host view, and a record of the log lines that
// refused settings write.
#pragma once

#include "app/ui/drawtool.h"
#include "app/ui/interfaceloader.h"
#include "tests/app/ui/uitestsupport.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

// Records the warnings logged while it lives (only one at a time).
class WarningCapture
{
public:
    WarningCapture()
    {
        current() = this;
        previous_ = qInstallMessageHandler(&WarningCapture::record);
    }
    ~WarningCapture()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;

    // The recorded lines that hold the text.
    std::vector<QString> linesWith(const char* text) const
    {
        std::vector<QString> found;
        for (const QString& line : lines)
            if (line.contains(QLatin1String(text)))
                found.push_back(line);
        return found;
    }

    std::vector<QString> lines;

private:
    static WarningCapture*& current()
    {
        static WarningCapture* capture = nullptr;
        return capture;
    }
    static void record(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtWarningMsg && current())
            current()->lines.push_back(message);
    }
    QtMessageHandler previous_ = nullptr;
};

// A fixture whose views hang under a 400 x 300 host view.
class HostedViewTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        host.reset(new kelView(nullptr, nuvelo::DrawTool::instance(), true));
        host->resize(400, 300);
    }
    void TearDown() override
    {
        host.reset();
        UiTest::TearDown();
    }
    template <typename View>
    View* build(const kelString& xml)
    {
        auto element = parseXml(xml);
        if (!element)
            return nullptr;
        return dynamic_cast<View*>(
            nuvelo::InterfaceLoader(host.get(), nuvelo::DrawTool::instance()).createView(element.get()));
    }
    std::unique_ptr<kelView> host;
};
