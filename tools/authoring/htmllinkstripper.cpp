#include "tools/authoring/htmllinkstripper.h"

#include "tools/authoring/textlines.h"

#include "toolkit/io/keloutputstream.h"

#include <QFile>
#include <QRegExp>
#include <QSaveFile>

namespace nuvelo {

QString HtmlLinkStripper::stripLine(QString line)
{
    QRegExp link("<a href=.+>(.*)<\\/a>");
    link.setMinimal(true);
    // Each replacement removes the link's markup, so the line shrinks and the
    // loop ends.
    while (line.contains("<a href=")) {
        if (link.indexIn(line) < 0)
            break;
        line.replace(link.cap(0), link.cap(1));
    }
    return line;
}

bool HtmlLinkStripper::run(const kelString& path, kelOutputStream& output)
{
    output.write("\nRemoving html links from " + path + "...\n");
    const QString page = path.toQString();
    QFile input(page);
    if (!input.open(QIODevice::ReadOnly)) {
        output.write("\tERROR: Unable to open input file: " + path + "\n");
        return false;
    }
    QSaveFile result(page);
    if (!result.open(QIODevice::WriteOnly)) {
        output.write("\tERROR: Unable to open output file: " + path + "\n");
        return false;
    }
    input.close();
    QStringList lines;
    if (!readTextLines(page, lines)) {
        output.write("\tERROR: Unable to open input file: " + path + "\n");
        return false;
    }
    for (const QString& line : lines)
        result.write((stripLine(line) + "\n").toUtf8());

    const QString backup = page + ".bak";
    if ((QFile::exists(backup) && !QFile::remove(backup)) || !QFile::copy(page, backup)) {
        result.cancelWriting();
        result.commit();
        output.write("\tERROR: Unable to write backup file: " + path + ".bak" + "\n");
        return false;
    }
    if (!result.commit()) {
        output.write("\tERROR: Unable to open output file: " + path + "\n");
        return false;
    }
    output.write("\t...done\n\n");
    return true;
}

} // namespace nuvelo
