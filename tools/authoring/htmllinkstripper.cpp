/*
 * Strips the links of a page line by line in memory, then hands the whole result to
 * writeContentFile with the backup suffix, so a page that cannot be read causes no write.
 */
#include "tools/authoring/htmllinkstripper.h"

#include "tools/authoring/textlines.h"

#include "toolkit/io/keloutputstream.h"

#include <QRegExp>

namespace nuvelo {

QString HtmlLinkStripper::stripLine(QString line)
{
    QRegExp link("<a href=.+>(.*)<\\/a>");
    // Minimal matching ends a link at its own closing tag; a greedy match would take two links on
    // one line as one.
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
    QStringList lines;
    if (!readTextLines(path.toQString(), lines)) {
        output.write("\tERROR: Unable to open input file: " + path + "\n");
        return false;
    }
    QByteArray result;
    for (const QString& line : lines)
        result += (stripLine(line) + "\n").toUtf8();
    if (!writeContentFile(path, result, output, ".bak"))
        return false;
    output.write("\t...done\n\n");
    return true;
}

} // namespace nuvelo
