// kelXMLFiles: the file operations of the XML layer, in one place.
//
// Writes go to a temporary file beside the target, which replaces the target
// only when every byte was written; a failed or interrupted save therefore
// never leaves a truncated file behind. Reads hand back whole files (or their
// first characters) so that enveloped files can be recognised before parsing.
#pragma once

#include "toolkit/text/kelstring.h"

#include <functional>

class QIODevice;

namespace kelXMLFiles {

// Opens a temporary file for path in text mode, lets writeContent fill it and
// renames it onto path. False when the file cannot be created, writeContent
// returns false or the device reports an error; path is then untouched.
bool writeXMLFile(const kelString& path, const std::function<bool(QIODevice&)>& writeContent);

// The first count characters of the file; "" when it cannot be opened.
kelString readFileHead(const kelString& path, int count);

// The whole file with any compressed or enciphered envelope opened (key ""
// leaves an enciphered envelope closed). False when it cannot be read.
bool readTextFile(const kelString& path, const kelString& key, kelString& text);

bool renameFile(const kelString& from, const kelString& to);
bool removeFile(const kelString& path);

} // namespace kelXMLFiles
