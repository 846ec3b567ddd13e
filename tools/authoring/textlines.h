// The authoring tools read content files (pages, sources, templates, lists)
// as UTF-8 lines: line ends ("\n" or "\r\n") taken off, a last line end
// giving no empty line after it. They write lines back with "\n".
//
// Every file a tool writes goes through writeContentFile, the toolkit's
// checked atomic writer: a failed write leaves the previous file whole and
// says which file failed and why.
#pragma once

#include "toolkit/text/kelstring.h"

#include <QString>
#include <QStringList>

class kelOutputStream;

namespace nuvelo {

// False when the file cannot be read.
bool readTextLines(const QString& path, QStringList& lines);

// Writes the whole file (keeping the previous one as path + backupSuffix when
// the suffix is not empty). On failure writes "\tERROR: Unable to write
// file: " + path + " (" + reason + ")" to the output and answers false.
bool writeContentFile(const kelString& path, const QByteArray& bytes, kelOutputStream& output,
                      const kelString& backupSuffix = kelString());

} // namespace nuvelo
