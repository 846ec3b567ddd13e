// Shared pieces of the chart, table and diagram tests: the hosted fixture
// and a record of the log lines that refused settings write.
#pragma once

#include "tests/app/ui/hostedtest.h"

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
