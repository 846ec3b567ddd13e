/*
 * Reads a text file into lines without their line endings, and writes bytes to a file, reporting a
 * failed write to an output stream.
 */
#include "tools/authoring/textlines.h"

#include "toolkit/io/keloutputstream.h"
#include "toolkit/io/keltextfile.h"

#include <QFile>

namespace nuvelo {

// On an open failure, lines keeps its old content.
bool readTextLines(const QString& path, QStringList& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    lines = QString::fromUtf8(file.readAll()).split('\n');
    // A final newline leaves an empty last piece: "a\n\n" splits into three and keeps "a" and "".
    // An empty file gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return true;
}

// An empty backupSuffix selects the plain save; failure is both written to output and returned as
// false.
bool writeContentFile(const kelString& path, const QByteArray& bytes, kelOutputStream& output,
                      const kelString& backupSuffix)
{
    kelString reason;
    const bool written = backupSuffix.isEmpty()
                             ? kelTextFile::saveFile(path, bytes, &reason)
                             : kelTextFile::saveFileKeepingBackup(path, bytes, backupSuffix, &reason);
    if (!written)
        output.write("\tERROR: Unable to write file: " + path + " (" + reason + ")\n");
    return written;
}

} // namespace nuvelo
