// ContextMacros: the names a page gives parts of its REST paths
// ("/setcontextmacro" name and value; "/clearcontextmacros"), kept for the
// document that set them. A later document of the same view, and every
// other view, starts without them: a page's macros never reach the REST
// calls of a page it did not write. A bridge's macros go with the bridge.
//
// A macro replaces text within one path segment only, and its value goes in
// percent-encoded (everything but A-Z a-z 0-9 - . _ ~), so no macro adds,
// removes or joins segments, and none makes a path that leaves the REST
// server ("@host:port/", "//host", "\\host", "http://..." all stay text of
// one segment; a name holding "/" never matches). Values are expanded as
// outside text first (plain references to holders; never a secret).
//
// The program's own holders of the group "ContextMacroGroup" (the course
// that web storage and the usage log read) are written as before; only the
// REST paths read the document's macros. Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

#include <utility>
#include <vector>

namespace nuvelo {

class HtmlQtBridge;

namespace ContextMacros {

// Name and value, in the order they were first set.
using Macros = std::vector<std::pair<kelString, kelString>>;

// Sets name to value for the document of that serial shown by the bridge
// (a macro of an earlier document is forgotten).
void set(HtmlQtBridge* bridge, quint64 document, const kelString& name, const kelString& value);
// Forgets every macro of the bridge.
void clear(const HtmlQtBridge* bridge);
// The path with the document's macros replaced within its segments; the path
// as it is when the document set none.
kelString expand(const HtmlQtBridge* bridge, quint64 document, const kelString& path);
// The replacement itself (values already expanded).
kelString expandWith(const kelString& path, const Macros& macros);

} // namespace ContextMacros

} // namespace nuvelo
