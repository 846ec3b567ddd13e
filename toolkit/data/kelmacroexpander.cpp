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

bool markerAt(const char* data, int n, int pos, const char* marker)
{
    return pos + kMarkerSize <= n && memcmp(data + pos, marker, kMarkerSize) == 0;
}

// The value of a macro, or false when the lookups of this top-level text are
// used up and the macro stays as written.
bool resolveMacro(const kelString& name, const Resolver& resolve, kelString& value)
{
    if (tLookupsLeft <= 0)
        return false;
    --tLookupsLeft;
    const int split = name.indexOf(kelString(kGroupSeparator));
    if (split < 0)
        value = resolve(kelString(), name);
    else
        value = resolve(name.left(split), name.mid(split + 2));
    return true;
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

    // One output text; every open macro is its opening marker and what has
    // been read of its name so far, at the end of it. A closed macro is cut
    // off and replaced by its value, or, when it stays literal, just gets its
    // closing marker, and an unclosed one needs nothing at all: no text is
    // copied more than once per macro that resolves.
    kelString out;
    out.reserve(text.size());
    std::vector<int> openAt;
    const char* data = text.constData();
    const int n = text.size();
    int pos = 0;
    while (pos < n) {
        if (markerAt(data, n, pos, kOpenMarker)) {
            openAt.push_back(out.size());
            out.append(kOpenMarker, kMarkerSize);
            pos += kMarkerSize;
        } else if (!openAt.empty() && markerAt(data, n, pos, kCloseMarker)) {
            const int start = openAt.back();
            openAt.pop_back();
            kelString value;
            if (resolveMacro(out.mid(start + kMarkerSize), resolve, value)) {
                out.truncate(start);
                out.append(value);
            } else {
                out.append(kCloseMarker, kMarkerSize);
            }
            pos += kMarkerSize;
        } else {
            // Plain text up to the next possible marker.
            int next = pos + 1;
            while (next < n && data[next] != '$' && data[next] != '_')
                ++next;
            out.append(data + pos, next - pos);
            pos = next;
        }
    }
    return out;
}

} // namespace kelMacroExpander
