#include "toolkit/base/refusallog.h"

#include <QtGlobal>

#include <map>

namespace nuvelo {

namespace RefusalLog {

void write(const kelString& line)
{
    // The lines are few (names of the vocabulary, paths content tried).
    static std::map<kelString, long> counts;
    if (counts.size() > 4096)
        counts.clear();
    const long seen = ++counts[line];
    if (seen <= kFullLines) {
        qWarning("%s", line.constData());
        return;
    }
    long power = 10;
    while (power < seen)
        power *= 10;
    if (seen == power)
        qWarning("%s (refused %ld times; repeats are counted)", line.constData(), seen);
}

} // namespace RefusalLog

} // namespace nuvelo
