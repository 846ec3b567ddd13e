/*
 * Holds one list of macros per bridge in a process-wide map, marked with the document serial that
 * filled it, and puts the values into REST paths. set drops the list when the serial changes, and
 * expand compares the serial again, so a list left by an earlier document is not applied even
 * before a new one replaces it. expand prepares the values and hands them to expandWith, which
 * touches no shared state.
 */
#include "app/web/contextmacros.h"

#include "app/web/htmlqtbridge.h"
#include "toolkit/data/keldataholder.h"

#include <QUrl>

#include <map>

namespace nuvelo {

namespace ContextMacros {

namespace {

struct DocumentMacros
{
    quint64 document = 0;
    Macros macros;
};

// Kept for the process: a bridge may outlive the statics at exit.
std::map<const HtmlQtBridge*, DocumentMacros>& byBridge()
{
    static auto* macros = new std::map<const HtmlQtBridge*, DocumentMacros>;
    return *macros;
}

} // namespace

void set(HtmlQtBridge* bridge, quint64 document, const kelString& name, const kelString& value)
{
    if (!bridge || name.isEmpty())
        return;
    auto& all = byBridge();
    auto found = all.find(bridge);
    if (found == all.end()) {
        found = all.emplace(bridge, DocumentMacros{}).first;
        // Connected once, when the entry is made. Without it a later bridge at the same address
        // would find the old list. The lambda uses the pointer as a key only, because the bridge
        // is already being destroyed by then.
        QObject::connect(bridge, &QObject::destroyed, [bridge] { byBridge().erase(bridge); });
    }
    DocumentMacros& scope = found->second;
    if (scope.document != document) {
        scope.document = document;
        scope.macros.clear();
    }
    for (auto& macro : scope.macros) {
        if (macro.first == name) {
            macro.second = value;
            return;
        }
    }
    scope.macros.emplace_back(name, value);
}

void clear(const HtmlQtBridge* bridge)
{
    const auto found = byBridge().find(bridge);
    if (found != byBridge().end())
        found->second.macros.clear();
}

kelString expand(const HtmlQtBridge* bridge, quint64 document, const kelString& path)
{
    const auto found = byBridge().find(bridge);
    if (found == byBridge().end() || found->second.document != document || found->second.macros.empty())
        return path;
    Macros expanded;
    expanded.reserve(found->second.macros.size());
    for (const auto& macro : found->second.macros)
        expanded.emplace_back(macro.first, kelDataHolder::expandOutsideText(macro.second));
    return expandWith(path, expanded);
}

kelString expandWith(const kelString& path, const Macros& macros)
{
    Macros encoded;
    encoded.reserve(macros.size());
    for (const auto& macro : macros) {
        // A name that spans segments is no name of one.
        if (!macro.first.isEmpty() && macro.first.indexOf('/') < 0)
            encoded.emplace_back(macro.first, kelString(QUrl::toPercentEncoding(macro.second.toQString())));
    }
    if (encoded.empty())
        return path;
    QList<QByteArray> segments = static_cast<const QByteArray&>(path).split('/');
    // The split comes first, so a name can match only inside a segment. The macros run in order
    // over the same bytes, so a later one also matches text an earlier one put in: with a=b then
    // b=c, "/a" becomes "/c".
    for (QByteArray& segment : segments)
        for (const auto& macro : encoded)
            segment.replace(macro.first, macro.second);
    return kelString(segments.join('/'));
}

} // namespace ContextMacros

} // namespace nuvelo
