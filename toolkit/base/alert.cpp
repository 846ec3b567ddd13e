#include "toolkit/base/alert.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace kelTools {
namespace {
QMutex sAlertMutex;
AlertHandler& handlerSlot()
{
    static AlertHandler handler;
    return handler;
}
} // namespace

void alert(const kelString& title, const kelString& message)
{
    AlertHandler handler;
    {
        QMutexLocker lock(&sAlertMutex);
        handler = handlerSlot();
    }
    if (handler) {
        handler(title, message);
        return;
    }
    printAlert(title, message);
}

void printAlert(const kelString& title, const kelString& message)
{
    const bool swap = message.isEmpty();
    const kelString& shownTitle = swap ? kelString() : title;
    const kelString& shownMessage = swap ? title : message;
    // Without a title the line is the message alone: a leading ": " would
    // read as a title that went missing.
    if (shownTitle.isEmpty())
        std::fprintf(stdout, "%s\n", shownMessage.constData());
    else
        std::fprintf(stdout, "%s: %s\n", shownTitle.constData(), shownMessage.constData());
    std::fflush(stdout);
}

AlertKind alertKindOf(const kelString& title)
{
    // The words of the program's titles that say what went wrong without
    // saying "error" ("Lab Not Found", "Script Not Run", "Undefined Site")
    // or that warn without saying "warning" ("Duplicate Name").
    static const struct {
        const char* word;
        AlertKind kind;
    } words[] = {
        {"error", AlertKind::Critical},       {"not found", AlertKind::Critical},
        {"not run", AlertKind::Critical},     {"not defined", AlertKind::Critical},
        {"undefined", AlertKind::Critical},   {"misconfigured", AlertKind::Critical},
        {"warning", AlertKind::Warning},      {"duplicate", AlertKind::Warning},
        {"exceeded", AlertKind::Warning},     {"unfinished", AlertKind::Warning},
        {"don't", AlertKind::Warning},
    };
    const kelString lower = title.toLower();
    for (const auto& entry : words)
        if (lower.indexOf(entry.word) >= 0)
            return entry.kind;
    return AlertKind::Information;
}

AlertHandler setAlertHandler(AlertHandler handler)
{
    QMutexLocker lock(&sAlertMutex);
    AlertHandler previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

} // namespace kelTools
