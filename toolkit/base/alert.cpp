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
    std::fprintf(stderr, "%s: %s\n", title.constData(), message.constData());
}

AlertHandler setAlertHandler(AlertHandler handler)
{
    QMutexLocker lock(&sAlertMutex);
    AlertHandler previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

} // namespace kelTools
