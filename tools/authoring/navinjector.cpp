/*
 * Fills the section menus of a module in one pass driven by run. It first reads file_list.xml and
 * each listed page to learn the page's tag, section and heading, then cuts the menu template into
 * three parts, builds one block of HTML per section and puts that block where a page has its
 * SECTIONNAV comment. The steps share the object's members: the maps are keyed by page name, the
 * blocks by section number, and each step needs what the one before it stored. A bad list or
 * template returns its message before a page is rewritten, while write failures are gathered and
 * returned together once the remaining pages have been tried.
 */
#include "tools/authoring/navinjector.h"

#include "tools/authoring/contentnumber.h"
#include "tools/authoring/textlines.h"

#include "toolkit/io/keltextfile.h"

#include <QDir>
#include <QRegExp>

#include <cstdio>

namespace nuvelo {

namespace {
// Writes UTF-8 bytes whatever the locale is, and flushes each time so that a progress line shows
// at once even when stdout is a pipe.
void print(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// Returns the text after the first open mark up to the next close mark. For "<File>a.html</File>"
// from is 6 and end is 12, which gives "a.html". Without the open mark the result is empty;
// without the close mark it runs to the end of the line.
QString between(const QString& line, const QString& open, const QString& close)
{
    const int start = line.indexOf(open);
    if (start < 0)
        return QString();
    const int from = start + open.size();
    const int end = line.indexOf(close, from);
    return end < 0 ? line.mid(from) : line.mid(from, end - from);
}
} // namespace

QString NavInjector::pagePath(const QString& name) const
{
    return mModulePath + "/instructions/" + name;
}

// Takes the heading from the first line that holds an h1 or h2 tag and looks no further. The
// heading ends at the closing tag on that same line, or at the line's end when the closing tag is
// not there.
QString NavInjector::headingOf(const QStringList& lines)
{
    for (const QString& line : lines) {
        if (!line.contains("<h1") && !line.contains("<h2"))
            continue;
        // A tag that is absent gives -1, so qMax picks the one that is present, or the later one
        // when the line has both. The 4 steps over "<h1>": in "<h2>Cells</h2>" at is 4, end is 9
        // and the heading is "Cells".
        const int at = qMax(line.indexOf("<h1"), line.indexOf("<h2")) + 4;
        const int end = line.indexOf("</h", at);
        QString heading = end < 0 ? line.mid(at) : line.mid(at, end - at);
        if (heading.contains("<img")) {
            QRegExp image("(.*)<img.*/>(.*)");
            image.setMinimal(true);
            if (image.indexIn(heading) >= 0)
                heading = image.cap(1) + image.cap(2);
        }
        if (heading.contains("<span")) {
            QRegExp span("(.*)<span.*>(.*)</span>(.*)");
            span.setMinimal(true);
            if (span.indexIn(heading) >= 0)
                heading = span.cap(1) + span.cap(2) + span.cap(3);
        }
        return heading;
    }
    // A page without a heading line gets an empty heading. It stays in the lists and still
    // receives its section's menu, but buildSectionBlock gives it no entry there.
    return QString();
}

QString NavInjector::run(const QString& modulePath)
{
    // Everything a run fills is emptied first. This matters most for mParts, because parseTemplate
    // appends to the parts and would otherwise double the menu markup on a second call.
    mModulePath = modulePath;
    mPages.clear();
    mTags.clear();
    mSections.clear();
    mHeadings.clear();
    mBlocks.clear();
    mWriteFailures.clear();
    for (QString& part : mParts)
        part.clear();
    print("Starting section navigation generation/insertion\n");

    const QString listPath = modulePath + "/file_list.xml";
    QStringList listLines;
    if (!readTextLines(listPath, listLines))
        return QString("Unable to open file: %1").arg(listPath);

    print("\t... collecting data from splitter files and searching for heading tags\n");
    int lineNumber = 0;
    // The list is read line by line and not as XML, so File, Tag and SectionIndex have to stand on
    // one line. Skipped lines are counted too, which keeps the line number in the message true to
    // the file.
    for (const QString& line : listLines) {
        ++lineNumber;
        if (!line.contains("<File>"))
            continue;
        const QString name = between(line, "<File>", "</File>");
        const QString tag = between(line, "<Tag>", "</Tag>");
        const QString indexText = between(line, "<SectionIndex>", "</SectionIndex>");
        int index = 0;
        if (!readContentNumber(indexText, kSectionIndexRange, index))
            return QString("%1 line %2: the SectionIndex \"%3\" %4")
                .arg(listPath)
                .arg(lineNumber)
                .arg(indexText, contentNumberRule(kSectionIndexRange));
        QStringList pageLines;
        // A listed page that cannot be read is left out of the maps as well, so it gets neither a
        // menu entry nor an injection.
        if (!readTextLines(pagePath(name), pageLines))
            continue;
        // mPages keeps the order of the list, and that is the order of the menu entries. The maps
        // are keyed by name, so for a name listed twice the later tag and section replace the
        // earlier ones.
        mPages << name;
        mTags.insert(name, tag);
        mSections.insert(name, index);
        mHeadings.insert(name, headingOf(pageLines));
    }

    // A list with no page to inject into is no run to call done.
    if (mPages.isEmpty())
        return QString("%1 lists no page that can be read").arg(listPath);

    print("\t... parsing navigation template...\n");
    const QString failure = parseTemplate();
    if (!failure.isEmpty())
        return failure;

    print("\t... building navigation HTML blocks...\n");
    // Each section's block is built once, at its first page. Sections -1 and 0 pass the range
    // check above but get no block.
    for (const QString& name : mPages) {
        const int section = mSections.value(name);
        if (section > 0 && !mBlocks.contains(section))
            mBlocks.insert(section, buildSectionBlock(section));
    }

    print("\t... injecting section navigation HTML\n");
    const QStringList entries =
        QDir(modulePath + "/instructions").entryList({"*.html"}, QDir::Files, QDir::Name);
    // The loop goes over the files in the folder, not over the list. A file the list did not
    // supply gets section 0 from the lookup and is passed by. A failed write does not stop the
    // loop.
    for (const QString& name : entries) {
        const int section = mSections.value(name, 0);
        if (section > 0)
            injectIntoPage(name, section);
    }
    if (!mWriteFailures.isEmpty())
        return mWriteFailures.join('\n');
    print("done\n\n");
    return QString();
}

// Sorts the template's lines into three parts: from INJECT_START the opening markup, from
// MENUENTRY_START the pattern of one entry, from MENUENTRY_END the closing markup. Lines before
// the first marker and after INJECT_END are dropped.
QString NavInjector::parseTemplate()
{
    const QString path = mModulePath + "/../common/templates/SectionNavMenu.html";
    QStringList lines;
    if (!readTextLines(path, lines))
        return QString("Unable able to open navigation template: %1").arg(path);
    static const char* const kMarkers[] = {"<!-- INJECT_START -->", "<!-- MENUENTRY_START -->",
                                           "<!-- MENUENTRY_END -->", "<!-- INJECT_END -->"};
    int part = -1; // -1 before the first marker, 3 past the last one
    bool seen[4] = {false, false, false, false};
    for (const QString& line : lines) {
        bool marker = false;
        for (int i = 0; i < 4 && !marker; ++i) {
            if (line.contains(kMarkers[i])) {
                part = i;
                marker = true;
                seen[i] = true;
            }
        }
        // Marker lines are dropped whole, so markup on the same line as a marker is lost. The kept
        // lines are joined without line breaks, which makes each part one long line.
        if (!marker && part >= 0 && part <= 2)
            mParts[part] += line;
    }
    // Without its markers the template's parts run to its end: its closing
    // tags would be injected into every page.
    for (int i = 0; i < 4; ++i) {
        if (!seen[i])
            return QString("The navigation template %1 has no %2 line").arg(path, kMarkers[i]);
    }
    return QString();
}

// Joins the opening part, one filled entry per page of the section that has a heading, and the
// closing part. The section number is put into the opening part only, on a copy, since the parts
// serve every section.
QString NavInjector::buildSectionBlock(int section) const
{
    QString block = QString(mParts[0]).replace("$SECTION_INDEX$", QString::number(section));
    for (const QString& name : mPages) {
        const QString heading = mHeadings.value(name);
        if (heading.isEmpty() || mSections.value(name) != section)
            continue;
        // The tag and heading are placed after the placeholders are found, so
        // a heading holding "$SCENE_NAME$" stays as it is.
        QString entry;
        const QString& pattern = mParts[1];
        int from = 0;
        QRegExp placeholder("\\$SCENE_NAME\\$|\\$HEADING_TEXT\\$");
        // Walks the pattern from left to right, copying the text up to each placeholder and then
        // its value, and searches on behind the placeholder. With tag "cells_2" and heading
        // "Cells", "$SCENE_NAME$: $HEADING_TEXT$" becomes "cells_2: Cells".
        for (int at = placeholder.indexIn(pattern, from); at >= 0; at = placeholder.indexIn(pattern, from)) {
            entry += pattern.mid(from, at - from);
            entry += placeholder.cap(0) == "$SCENE_NAME$" ? mTags.value(name) : heading;
            from = at + placeholder.matchedLength();
        }
        entry += pattern.mid(from);
        block += entry;
    }
    return block + mParts[2];
}

QString NavInjector::injectIntoPage(const QString& name, int section)
{
    const QString path = pagePath(name);
    QStringList lines;
    if (!readTextLines(path, lines))
        return QString();
    const QString block = mBlocks.value(section);
    QRegExp nav("(.*)<!--\\s*SECTIONNAV.*-->(.*)");
    bool replaced = false;
    QByteArray result;
    for (const QString& line : lines) {
        // The plain text test spares most lines the pattern match. What stands before and after
        // the comment is kept: "<div><!-- SECTIONNAV --></div>" becomes "<div>", the block and
        // "</div>". The comment itself is replaced, so a page is filled once and needs to be split
        // anew before its menu can change.
        if (line.contains("SECTIONNAV") && nav.exactMatch(line)) {
            result += (nav.cap(1) + block + nav.cap(2) + "\n").toUtf8();
            replaced = true;
        } else {
            result += (line + "\n").toUtf8();
        }
    }
    if (!replaced)
        return QString();
    kelString reason;
    if (!kelTextFile::saveFile(kelString::fromQString(path), result, &reason)) {
        mWriteFailures << QString("Unable to write file: %1 (%2)").arg(path, reason.toQString());
        return QString();
    }
    return name;
}

} // namespace nuvelo
