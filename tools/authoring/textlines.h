// The authoring tools read content files (pages, sources, templates, lists)
// as UTF-8 lines: line ends ("\n" or "\r\n") taken off, a last line end
// giving no empty line after it. They write lines back with "\n".
#pragma once

#include <QString>
#include <QStringList>

namespace nuvelo {

// False when the file cannot be read.
bool readTextLines(const QString& path, QStringList& lines);

} // namespace nuvelo
