/*
 * Keeps one process-wide expander behind a mutex and runs texts through it.
 */
#include "toolkit/text/kelmacrohook.h"

#include <QMutex>
#include <QMutexLocker>

#include <utility>

namespace kelMacroHook {
namespace {
struct Slot
{
    QMutex mutex;
    Expander expander;
};

Slot& slot()
{
    static Slot s;
    return s;
}
} // namespace

Expander setExpander(Expander expander)
{
    QMutexLocker lock(&slot().mutex);
    std::swap(slot().expander, expander);
    return expander;
}

bool holdsMacro(const kelString& text)
{
    return text.QByteArray::contains("$$_");
}

kelString expand(const kelString& text)
{
    if (!holdsMacro(text))
        return text;
    Expander expander;
    {
        // The lock covers the copy alone; the call runs outside it, since an expander that
        // re-enters this hook would deadlock on the non-recursive mutex.
        QMutexLocker lock(&slot().mutex);
        expander = slot().expander;
    }
    return expander ? expander(text) : text;
}

} // namespace kelMacroHook
