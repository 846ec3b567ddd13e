#include "toolkit/data/kelmacroexpander.h"

#include <cstring>
#include <vector>

namespace kelMacroExpander {
namespace {

const char* const kOpenMarker = "$$_";
const char* const kCloseMarker = "_$$";
constexpr int kMarkerSize = 3;
const char* const kGroupSeparator = "::";

// Per thread: how deep the current expansion has recursed through values, and
// how many lookups the current top-level expansion may still make.
thread_local int tDepth = 0;
thread_local int tLookupsLeft = 0;

struct DepthScope
{
    DepthScope()
    {
        if (tDepth == 0)
            tLookupsLeft = kMaxLookups;
        ++tDepth;
    }
    ~DepthScope() { --tDepth; }
};

bool markerAt(const kelString& text, int pos, const char* marker)
{
    return pos + kMarkerSize <= text.size() && memcmp(text.constData() + pos, marker, kMarkerSize) == 0;
}

kelString literal(const kelString& name)
{
    kelString out(kOpenMarker);
    out.append(name);
    out.append(kCloseMarker);
    return out;
}

kelString resolveMacro(const kelString& name, const Resolver& resolve)
{
    if (tLookupsLeft <= 0)
        return literal(name);
    --tLookupsLeft;
    const int split = name.indexOf(kelString(kGroupSeparator));
    if (split < 0)
        return resolve(kelString(), name);
    return resolve(name.left(split), name.mid(split + 2));
}

} // namespace

kelString expand(const kelString& text, const Resolver& resolve)
{
    if (text.indexOf(kelString(kOpenMarker)) < 0)
        return text;
    // Beyond the depth limit a value is left as it stands.
    if (tDepth >= kMaxDepth)
        return text;
    DepthScope scope;

    std::vector<kelString> stack(1);
    int pos = 0;
    const int n = text.size();
    while (pos < n) {
        if (markerAt(text, pos, kOpenMarker)) {
            stack.emplace_back();
            pos += kMarkerSize;
        } else if (stack.size() > 1 && markerAt(text, pos, kCloseMarker)) {
            const kelString name = stack.back();
            stack.pop_back();
            stack.back().append(resolveMacro(name, resolve));
            pos += kMarkerSize;
        } else {
            stack.back().append(text.at(pos));
            ++pos;
        }
    }
    // Unclosed macros keep their text, opening marker included.
    while (stack.size() > 1) {
        const kelString open = stack.back();
        stack.pop_back();
        stack.back().append(kOpenMarker);
        stack.back().append(open);
    }
    return stack.front();
}

} // namespace kelMacroExpander
