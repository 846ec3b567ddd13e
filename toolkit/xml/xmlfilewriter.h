// writeXMLFile: the one way the XML layer puts a file on disk.
//
// The content goes to a temporary file beside the target, which replaces the
// target only when every byte was written; a failed or interrupted save
// therefore never leaves a truncated file behind.
#pragma once

#include "toolkit/text/kelstring.h"

#include <functional>

class QIODevice;

namespace kelXMLFiles {

// Opens a temporary file for path in text mode, lets writeContent fill it and
// renames it onto path. False when the file cannot be created, writeContent
// returns false or the device reports an error; path is then untouched.
bool writeXMLFile(const kelString& path, const std::function<bool(QIODevice&)>& writeContent);

} // namespace kelXMLFiles
