/*
 * Counts each distinct line in a map and lets the count decide whether a call prints.
 */
#include "toolkit/base/boundedlog.h"

#include <QtGlobal>

namespace nuvelo {

void BoundedLog::write(const kelString& text)
{
    if (counts_.size() > kDistinctLines)
        counts_.clear();
    const long seen = ++counts_[text];
    if (seen <= kFullLines) {
        qWarning("%s", text.constData());
        return;
    }
    // Finds the first power of ten not below seen: 100 stays 100 and prints, 250 gives 1000 and
    // stays silent.
    long power = 10;
    while (power < seen)
        power *= 10;
    if (seen == power)
        qWarning("%s (%s %ld times; repeats are counted)", text.constData(), counted_, seen);
}

void logActionFailure(const kelString& text)
{
    static BoundedLog failures("written");
    failures.write(text);
}

} // namespace nuvelo
