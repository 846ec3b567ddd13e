/*
 * Cuts a lab's HTML sources into one page file per SECTION, PAGE or EXTENSION comment and writes
 * index files beside them. readSources fills the head, the tags and the body lines; parseTags then
 * names the pages in tag order, and createPages walks the body in the same order, so the nth cut
 * gets the nth page name. Naming comes first because a page can refer to pages after it. run
 * gathers its results in mOutputs and writes them once checkOutputs has passed, so an error in a
 * source leaves the files as they were.
 */
#include "tools/authoring/instructionssplitter.h"

#include "app/core/contentfolders.h"
#include "tools/authoring/contentnumber.h"
#include "tools/authoring/textlines.h"

#include "toolkit/data/keldataholder.h"
#include "toolkit/io/keloutputstream.h"
#include "toolkit/io/keltextfile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegExp>
#include <QRegularExpression>
#include <QSet>

namespace nuvelo {

namespace {
const QString kSeparator = "-!!!-";
const char* const kQuestionGroupPattern = "(.*)<!--\\s*QUESTIONGROUP\\s*(\\w*)\\s*-->(.*)";

// QRegExp has no lazy quantifiers, so the whole expression is switched to minimal matching.
QRegExp minimal(const QString& pattern, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    QRegExp expression(pattern, cs);
    expression.setMinimal(true);
    return expression;
}

bool isBaseName(const QString& base, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (base == name)
            return true;
    }
    return false;
}

// A tag that content gives names a page file only when it is a plain name:
// no path, no blank, no line break, no comment end.
bool isPageName(const QString& tag)
{
    // An empty tag fails as well, since at least one character is required.
    static const QRegularExpression plain("^[A-Za-z0-9_-]+$");
    return plain.match(tag).hasMatch();
}

// These names cut the body. readSource adds one cut and parseTags one page name for each of them,
// so a name added here needs a branch in parseTags too, or later pages get the wrong file names.
bool startsPage(const QString& name)
{
    return name == "SECTION" || name == "PAGE" || name == "EXTENSION";
}

// The start tag of the body, "<body" followed by a blank or ">", in any case.
const QRegularExpression& bodyStart()
{
    static const QRegularExpression start("<body(?=[\\s>])", QRegularExpression::CaseInsensitiveOption);
    return start;
}

// Hides the first version of two-version passages and shows the second.
QString normaliseVersions(QString line)
{
    // Turning the closed v1_start comment into an open one, and v1_end into a bare comment end,
    // makes the passage between them one HTML comment. For v2 it is the reverse: the comment
    // opened at v2_start is closed at once, so its passage shows. The forms written here are left
    // alone by a second pass, which createPages relies on when it normalises each line again.
    static const QRegularExpression v1Start("<!-- *v1_start *-->");
    static const QRegularExpression v1End("<!-- *v1_end *-->");
    static const QRegularExpression v2Start("<!-- *v2_start(?! *-->)");
    static const QRegularExpression v2End("v2_end *-->");
    static const QRegularExpression openedBefore("<!-- *$");
    line.replace(v1Start, "<!--v1_start");
    line.replace(v1End, "v1_end-->");
    line.replace(v2Start, "<!--v2_start-->");
    // A "v2_end -->" that does not close its own "<!-- v2_end" comment.
    QString out;
    int from = 0;
    QRegularExpressionMatchIterator it = v2End.globalMatch(line);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += line.mid(from, m.capturedStart() - from);
        // When the text so far ends in a comment opening, this v2_end already is a whole comment
        // and is kept; otherwise its opening was used up at v2_start and a new one is supplied.
        if (out.contains(openedBefore))
            out += m.captured();
        else
            out += "<!--v2_end-->";
        from = m.capturedEnd();
    }
    out += line.mid(from);
    return out;
}

// Element text as XML needs it: "&", "<" and ">" escaped.
QString escapedText(QString text)
{
    // The ampersand goes first, or the ones brought in by the other two replacements would be
    // escaped again: "a<b&c" becomes "a&lt;b&amp;c".
    return text.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
}

kelString utf8(const QString& text)
{
    return kelString::fromQString(text);
}
} // namespace

InstructionsSplitter::InstructionsSplitter(kelOutputStream& output, bool setSectionCount)
    : mOutput(output), mSetSectionCount(setSectionCount)
{
}

InstructionsSplitter::~InstructionsSplitter() = default;

void InstructionsSplitter::logLine(const QString& text)
{
    mOutput.write(utf8(text));
}

QString InstructionsSplitter::labPath(const QString& relative) const
{
    return mLabDir + "/" + relative;
}

QString InstructionsSplitter::outputPath(const QString& name) const
{
    // checkOutputs tells pages from index files by this prefix, so both must build it in the same
    // way.
    return mLabDir + "/" + mOutputDir + "/" + name;
}

// The base name may carry its input folder, relative to the lab folder: "custom/extensions" reads
// "extensions*.html" in "custom", while a plain "extensions" reads them in "instructions_source".
void InstructionsSplitter::setSources(const kelString& labDir, const kelString& baseName)
{
    mLabDir = labDir.toQString();
    mBaseName = baseName.toQString();
    mInputDir = "instructions_source";
    const int slash = mBaseName.lastIndexOf('/');
    if (slash >= 0) {
        mInputDir = mBaseName.left(slash);
        mBaseName = mBaseName.mid(slash + 1);
    }
}

// Reads and checks the sources without writing a file. A bad source does not stop the loop, so one
// call reports the errors of the other sources too.
bool InstructionsSplitter::readSources(const kelString& labDir, const kelString& baseName)
{
    setSources(labDir, baseName);
    mSourceFiles.clear();
    mTags.clear();
    mBody.clear();
    mHead.clear();
    if (!loadSourceFiles()) {
        logLine("ERROR: Unable to find input file\n");
        return false;
    }
    bool ok = true;
    for (int index = 0; index < mSourceFiles.size(); ++index) {
        const QString& source = mSourceFiles[index];
        logLine("\tscanning file: " + source + "\n");
        QStringList lines;
        if (!readTextLines(source, lines)) {
            logLine("\tERROR: Unable to open file: " + source + "\n");
            ok = false;
            continue;
        }
        // readSource stands left of the "&&" so that it still runs after an earlier source has
        // failed.
        ok = readSource(index, lines) && ok;
    }
    // A number field that cannot be read would number the sections wrongly
    // (an offset of 2147483647 wraps them negative): refused before any write.
    for (const Tag& tag : mTags) {
        int offset = 0;
        if (tag.name == "SECTION_OFFSET" && !readContentNumber(tag.value, kSectionOffsetRange, offset)) {
            logLine(QString("\tERROR: %1: the SECTION_OFFSET value \"%2\" %3\n")
                        .arg(describe(tag), tag.value, contentNumberRule(kSectionOffsetRange)));
            ok = false;
        }
    }
    return ok;
}

// tagMaps may be null; otherwise the path of this run's tag map is appended to it, before the map
// is written.
bool InstructionsSplitter::run(const kelString& labDir, const kelString& baseName,
                               const kelString& outputDir, kelStringVector* tagMaps)
{
    logLine("Splitting content... \n");
    mOutputDir = outputDir.toQString();
    mPages.clear();
    mPageActions.clear();
    mPagesPerSection.clear();
    mSectionFiles.clear();
    mPageFiles.clear();
    mQuestionGroups.clear();
    mFileList.clear();
    mOutputs.clear();
    // Set before the sources are read, so a run that fails there leaves a count of 0 and not that
    // of an earlier module.
    if (mSetSectionCount)
        kelDataHolder::setDataHolderValue("SECTION_COUNT", "0");

    // Needed here for the log lines below; readSources sets the same values again from the same
    // arguments.
    setSources(labDir, baseName);
    logLine("\tlab dir: " + mLabDir + "\n");
    logLine("\tinput dir: " + mInputDir + "\n");
    logLine("\tinput file base name: " + mBaseName + "\n");
    logLine("\toutput dir: " + mOutputDir + "\n");

    if (!readSources(labDir, baseName))
        return false;
    // For other base names the groups stay empty, as cleared above. They must be loaded before
    // createPages, which looks them up.
    if (isBaseName(mBaseName, {"instructions", "extensions", "wrappers"}))
        loadQuestionGroups();
    logLine("\tparsing source content...\n");
    // Must see all tags before createPages runs: next-page names, page totals and tag references
    // in the text can depend on tags further down.
    parseTags();
    const bool instructions = mBaseName == "instructions";
    if (instructions) {
        mOutputs.push_back({labPath("file_list.xml"), mFileList.toUtf8()});
        const QString actions = labPath("html_page_actions.xml");
        logLine("\twriting page actions to file: " + actions + "\n");
        mOutputs.push_back({actions, pageActionsText().toUtf8()});
    }
    const QString mapPath = labPath("tag-filename_map-" + mBaseName + ".xml");
    logLine("\twriting tag-file map to file: " + mapPath + "\n");
    mOutputs.push_back({mapPath, tagFileMapText().toUtf8()});
    if (tagMaps)
        tagMaps->push_back(utf8(mapPath));
    logLine("\tcreating individual HTML files...\n");
    createPages();
    if (!checkOutputs() || !writeOutputs())
        return false;
    logLine("\n\t...finished\n\n");
    return true;
}

bool InstructionsSplitter::loadSourceFiles()
{
    const QString folder = labPath(mInputDir);
    logLine("\tinput source dir: " + folder + "\n\n");
    const QDir dir(folder);
    if (!dir.exists()) {
        logLine("\tERROR: Unable to locate input dir: " + folder + "\n");
        return false;
    }
    // Name order decides the order of the sections and which source supplies the head. It compares
    // characters, not numbers: "instructions10.html" comes before "instructions2.html".
    const QStringList entries = dir.entryList({mBaseName + "*.html"}, QDir::Files | QDir::CaseSensitive, QDir::Name);
    for (const QString& entry : entries)
        mSourceFiles << folder + "/" + entry;
    if (mSourceFiles.isEmpty()) {
        logLine("\tERROR: Unable to open file: " + folder + "/" + mBaseName + "*.html\n");
        return false;
    }
    return true;
}

void InstructionsSplitter::loadQuestionGroups()
{
    // The chapter preparation writes the groups beside the sources; a module
    // keeping its own file at its top is read as before.
    QString path = labPath(mInputDir + "/questions.html");
    if (!QFileInfo::exists(path))
        path = labPath("questions.html");
    logLine("\tloading questions.html: " + path + "\n");
    QStringList lines;
    if (!readTextLines(path, lines)) {
        logLine("\tERROR: Unable to open file: " + path + "\n");
        // A missing questions file does not fail the run; pages that name a group then get empty
        // text in its place.
        return;
    }
    QRegExp groupStart = minimal(kQuestionGroupPattern);
    QString name;
    QString text;
    for (const QString& line : lines) {
        if (line.contains("QUESTIONGROUP") && groupStart.indexIn(line) >= 0) {
            // A marker ends the group before it and names the next one, whose text starts on the
            // following line. Text before the first marker has no name and is dropped; when a name
            // comes twice, the later text is the one found.
            text += groupStart.cap(1);
            if (!name.isEmpty())
                mQuestionGroups.insert(name, text);
            name = groupStart.cap(2);
            text.clear();
            continue;
        }
        // The body's end closes the last group, and nothing after it is read. A file without that
        // tag ends its last group after the loop instead.
        const int end = line.indexOf("</body>");
        if (end >= 0) {
            text += line.left(end);
            if (!name.isEmpty())
                mQuestionGroups.insert(name, text);
            return;
        }
        // Lines are joined with nothing between them.
        text += line;
    }
    if (!name.isEmpty())
        mQuestionGroups.insert(name, text);
}

QString InstructionsSplitter::describe(const Tag& tag) const
{
    return QString("%1 line %2").arg(mSourceFiles.value(tag.source)).arg(tag.line);
}

// The one reading of a source. Lines get the version normalisation first
// (which shows the second version's passages, tags included). The head is
// the first source's text up to and including its body tag; the body runs to
// "</body>". In the body every comment "<!--" name value "-->", on one line
// or over several, is a tag. A SECTION, PAGE or EXTENSION comment ends the
// page text before it: on its own line nothing after it is page text (its
// tags still count), while after one over several lines the text after its
// "-->" is. Other comments stay in the page text. The version markers
// ("<!--v1_start", "<!--v2_start-->", ...) are text, and what follows them
// is read on.
bool InstructionsSplitter::readSource(int index, const QStringList& raw)
{
    const QString& file = mSourceFiles[index];
    int lineNumber = 0;
    int bodyLine = -1;
    QString firstBodyText;
    for (const QString& line : raw) {
        ++lineNumber;
        const QString normalised = normaliseVersions(line);
        const QRegularExpressionMatch start = bodyStart().match(normalised);
        if (!start.hasMatch()) {
            if (index == 0)
                mHead += normalised + "\n";
            continue;
        }
        // Searched from the tag onwards, since an earlier tag on the line may have its own ">".
        const int close = normalised.indexOf('>', start.capturedStart());
        if (close < 0) {
            logLine(QString("\tERROR: %1 line %2: the <body> tag is not closed on its line\n").arg(file).arg(lineNumber));
            return false;
        }
        if (index == 0)
            mHead += normalised.left(close + 1);
        bodyLine = lineNumber;
        // Already normalised, so the body loop takes it as it is and normalises only the lines
        // after it.
        firstBodyText = normalised.mid(close + 1);
        break;
    }
    if (bodyLine < 0) {
        logLine("\tERROR: " + file + ": no <body> tag, so no page can be cut from it\n");
        return false;
    }

    static const QRegularExpression bodyEnd("</body>", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression versionMarker("^\\s*v[12]_");
    // A comment that goes on over lines: its tag (-1 for a comment without
    // a name, which is no tag), name and first line.
    bool inComment = false;
    int open = -1;
    int openLine = 0;
    QString openName;
    // Starts on the body tag's own line, with what follows the tag. Line numbers count from 1,
    // hence the index one lower into raw.
    for (lineNumber = bodyLine; lineNumber <= raw.size(); ++lineNumber) {
        QString line = lineNumber == bodyLine ? firstBodyText : normaliseVersions(raw[lineNumber - 1]);
        // Looked for inside an open comment too: the loop then stops with inComment still set, and
        // the check after it reports the comment as not closed.
        const QRegularExpressionMatch end = bodyEnd.match(line);
        const bool last = end.hasMatch();
        if (last)
            line = line.left(end.capturedStart());

        QString text;
        bool cutOnThisLine = false; // the rest of the line is no page text
        int pos = 0;
        // Answers false so that a caller can log the error and leave readSource in one statement.
        auto notClosed = [&](int nextLine) {
            logLine(QString("\tERROR: %1 line %2: the comment \"<!-- %3\" is not closed before the comment on "
                            "line %4\n")
                        .arg(file)
                        .arg(openLine)
                        .arg(openName)
                        .arg(nextLine));
            return false;
        };
        if (inComment) {
            const int close = line.indexOf("-->");
            const int next = line.indexOf("<!--");
            if (next >= 0 && (close < 0 || next < close))
                return notClosed(lineNumber);
            const bool openIsTag = open >= 0;
            const bool cutting = openIsTag && startsPage(openName);
            if (close < 0) {
                // The value grows line by line and is trimmed once the comment ends.
                if (openIsTag)
                    mTags[open].value += line + "\n";
                // The inner lines of a comment that cuts belong to no page; those of other
                // comments stay in the page text.
                if (!cutting)
                    mBody.push_back({line});
                if (last)
                    break;
                continue;
            }
            if (openIsTag)
                mTags[open].value = (mTags[open].value + line.left(close)).trimmed();
            if (!cutting)
                text = line.left(close + 3);
            // The rest of the line goes through the loop below, so further tags on it are still
            // found.
            pos = close + 3;
            inComment = false;
        }
        // Traced on "abc", a PAGE comment with the value "intro", "def" and an ACTION comment on
        // one line: "abc" is stored as a body line with the cut for PAGE, "def" is dropped because
        // cutOnThisLine is set, ACTION is still recorded as a tag, and no further body line is
        // stored.
        for (;;) {
            const int at = line.indexOf("<!--", pos);
            if (at < 0) {
                if (!cutOnThisLine)
                    text += line.mid(pos);
                break;
            }
            const QString after = line.mid(at + 4);
            if (versionMarker.match(after).hasMatch()) {
                if (!cutOnThisLine)
                    text += line.mid(pos, at + 4 - pos);
                // Steps past the comment opening only, so what follows the marker is searched for
                // tags like plain text.
                pos = at + 4;
                continue;
            }
            if (!cutOnThisLine)
                text += line.mid(pos, at - pos);
            // The name: the first word, which a "-->" ends.
            int nameStart = at + 4;
            while (nameStart < line.size() && line[nameStart].isSpace())
                ++nameStart;
            int nameEnd = nameStart;
            // Stopping at the comment end lets a comment without blanks around its name count: the
            // name is PAGE and the value empty. A comment with nothing in it gets an empty name
            // and so is no tag.
            while (nameEnd < line.size() && !line[nameEnd].isSpace() && !line.midRef(nameEnd).startsWith(QLatin1String("-->")))
                ++nameEnd;
            const QString name = line.mid(nameStart, nameEnd - nameStart);
            const int close = line.indexOf("-->", nameEnd);
            const bool isTag = !name.isEmpty();
            const bool cutting = isTag && startsPage(name);
            int tagIndex = -1;
            if (isTag) {
                // The position is kept, not a reference, because mTags goes on growing while a
                // comment is still open.
                tagIndex = mTags.size();
                const QString value = close < 0 ? line.mid(nameEnd) + "\n" : line.mid(nameEnd, close - nameEnd).trimmed();
                mTags.push_back({name, value, index, lineNumber});
            }
            if (cutting) {
                // The text before the cut goes with the cut, since it belongs to the page that
                // ends here. Two cutting comments side by side store two body lines, the second
                // with empty text, so each keeps its own page.
                mBody.push_back({text, tagIndex});
                text.clear();
            }
            if (close < 0) {
                // Goes on over the next lines.
                inComment = true;
                open = tagIndex;
                openName = name;
                openLine = lineNumber;
                // A second opening behind an unclosed one on the same line is the same mistake as
                // across lines and gets the same error.
                if (line.indexOf("<!--", nameEnd) >= 0)
                    return notClosed(lineNumber);
                if (!cutting && !cutOnThisLine)
                    text += line.mid(at);
                if (cutting)
                    cutOnThisLine = true;
                break;
            }
            if (cutting)
                cutOnThisLine = true;
            else if (!cutOnThisLine)
                text += line.mid(at, close + 3 - at);
            pos = close + 3;
        }
        // An empty line is stored too, which keeps blank lines in the page.
        if (!cutOnThisLine)
            mBody.push_back({text});
        if (last)
            break;
    }
    if (inComment) {
        logLine(QString("\tERROR: %1 line %2: the comment \"<!-- %3\" is not closed\n")
                    .arg(file)
                    .arg(openLine)
                    .arg(openName));
        return false;
    }
    return true;
}

// Turns the tags, in source order, into page names, page counts per section, titles and actions.
// It works on mTags alone; the page texts are made afterwards by createPages, which restarts the
// shared counters.
bool InstructionsSplitter::parseTags()
{
    mSectionIndex = -1;
    mPageCount = 0;
    mChapterIntroSeen = false;

    const bool writeList = mBaseName == "instructions";
    QString currentSectionTag;
    QString lastPageFile;
    auto listLine = [&](const QString& file, const QString& tag) {
        // All four values go in through one arg call, so a "%1" inside a tag is not taken for a
        // place to fill.
        mFileList += QString("<File>%1</File> <Tag>%2</Tag> <SectionIndex>%3</SectionIndex> "
                             "<SectionName>%4</SectionName>\n")
                         .arg(file, tag, QString::number(mSectionOffset + mSectionIndex), currentSectionTag);
    };
    auto fallback = [this](const Tag& tag, const QString& name, const QString& file) {
        logLine(QString("\tWARNING: %1: the %2 tag \"%3\" is no page name (letters, digits, '_' and '-'); "
                        "the page is named %4\n")
                    .arg(describe(tag), tag.name, name, file));
    };
    auto updateSectionCount = [this] {
        if (mSetSectionCount)
            kelDataHolder::setDataHolderValue("SECTION_COUNT", kelString::fromInt(mPagesPerSection.size()));
    };

    for (const Tag& tag : mTags) {
        const QString& name = tag.name;
        const QString& value = tag.value;
        if (name == "SECTION_OFFSET") {
            // Checked when the sources were read.
            readContentNumber(value, kSectionOffsetRange, mSectionOffset);
        } else if (name == "PAGE_PREFIX") {
            // Applies to the fallback names of the pages after this tag; pages with a usable tag
            // do not carry the prefix.
            mPagePrefix = value;
        } else if (name == "SECTION") {
            ++mSectionIndex;
            const QString trimmed = value.trimmed();
            // The first blank parts the tag from the title: "intro First steps" gives the tag
            // "intro" and the title "First steps". Without a blank the section gets no title.
            const int gap = trimmed.indexOf(QRegExp("\\s"));
            const QString sectionTag = gap < 0 ? trimmed : trimmed.left(gap);
            const QString title = gap < 0 ? QString() : trimmed.mid(gap + 1).trimmed();
            if (!title.isEmpty())
                mSectionTitles.insert(mSectionIndex, title);
            QString file;
            if (isPageName(sectionTag)) {
                file = sectionTag + ".html";
                mSectionFiles.insert(sectionTag, file);
                currentSectionTag = sectionTag;
                if (writeList)
                    listLine(file, sectionTag);
            } else {
                file = QString("%1S %2P1.html").arg(mPagePrefix).arg(mSectionOffset + mSectionIndex);
                fallback(tag, sectionTag, file);
            }
            mPages << file;
            lastPageFile = file;
            // The first section's own page is not counted, and pages in that section count only
            // once CHAPTER_INTRO has been seen. For SECTION, PAGE CHAPTER_INTRO, PAGE a, SECTION,
            // PAGE b the counts are 2 for the first section and 2 for the second. createPages
            // numbers the pages by the same rule, so the two must change together.
            mPagesPerSection.insert(mSectionIndex, mSectionIndex > 0 ? 1 : 0);
            ++mPageCount;
            updateSectionCount();
        } else if (name == "PAGE" || name == "EXTENSION") {
            if (value == "CHAPTER_INTRO")
                mChapterIntroSeen = true;
            ++mPageCounter;
            // An EXTENSION gets a page file but is left out of the section's count and of the
            // chapter's page total.
            if (name == "PAGE") {
                if (mSectionIndex > 0 || mChapterIntroSeen) {
                    mPagesPerSection[mSectionIndex] += 1;
                    updateSectionCount();
                }
                ++mPageCount;
            }
            QString file;
            if (isPageName(value)) {
                file = value + ".html";
                mPageFiles.insert(value, file);
            } else {
                // With the prefix "ab", an offset of 3, section index 1 and counter 5 this gives
                // "abS4P5.html".
                file = QString("%1S%2P%3.html")
                           .arg(mPagePrefix)
                           .arg(mSectionOffset + mSectionIndex)
                           .arg(mPageCounter);
                fallback(tag, value, file);
            }
            mPages << file;
            lastPageFile = file;
            if (writeList)
                listLine(file, value);
        } else if (name == "ACTION") {
            // An action belongs to the last page named before it; ahead of the first page the name
            // is empty.
            mPageActions << lastPageFile + " " + value;
        }
    }
    return true;
}

QString InstructionsSplitter::pageActionsText() const
{
    QString text = "<PageActions>\n";
    for (const QString& entry : mPageActions) {
        // Undoes the joining in parseTags: "intro.html go now" gives the page "intro.html" and the
        // action "go now", as later blanks stay in the action.
        const int gap = entry.indexOf(QRegExp("\\s"));
        text += "\t<HtmlPageActions>\n";
        // An action is a text of its own (a URL's "&", a "<"): written escaped.
        text += "\t\t<Page>" + escapedText(entry.left(gap)) + "</Page>\n";
        text += "\t\t<Action>" + escapedText(gap < 0 ? QString() : entry.mid(gap + 1)) + "</Action>\n";
        text += "\t</HtmlPageActions>\n";
    }
    return text + "</PageActions>\n";
}

QString InstructionsSplitter::tagFileMapText() const
{
    QString text = "<Tag-FilenameMap>\n";
    for (const QMap<QString, QString>* map : {&mSectionFiles, &mPageFiles}) {
        for (auto it = map->cbegin(); it != map->cend(); ++it) {
            // Nothing is escaped here because parseTags stores only tags that passed isPageName,
            // and the files are those tags with ".html" added.
            if (!it.key().isEmpty())
                text += "\t<TagFile> <Tag>" + it.key() + "</Tag> <File>" + it.value() + "</File> </TagFile>\n";
        }
    }
    return text + "</Tag-FilenameMap>\n";
}

// Writes the maps of the latest run at once, not through mOutputs, so checkOutputs does not see
// this file. An empty path means the default name in the lab folder.
kelString InstructionsSplitter::writeTagFileMap(const kelString& path)
{
    const QString target = path.isEmpty() ? labPath("tag-filename_map.xml") : path.toQString();
    logLine("\twriting tag-file map to file: " + target + "\n");
    writeContentFile(utf8(target), tagFileMapText().toUtf8(), mOutput);
    return utf8(target);
}

// page counts from 0 and is -1 for text before the first cut, as section is before the first
// SECTION.
QString InstructionsSplitter::substitutePlaceholders(QString text, int page, int section,
                                                     int pageInSection) const
{
    const int last = mPages.size() - 1;
    // Both neighbours are held within the list: the first page is its own previous page and the
    // last its own next page. With three pages and page 2, previous is 1 and next is min(3, 2) =
    // 2. Without pages, last is -1 and both replacements are skipped.
    const int previous = qMax(page - 1, 0);
    if (previous <= last)
        text.replace("$PREVIOUS_PAGE$", mPages[previous]);
    const int next = qMin(page + 1, last);
    if (next >= 0)
        text.replace("$NEXT_PAGE$", mPages[next]);
    text.replace("$PAGE_INDEX_IN_SECTION$", QString::number(pageInSection));
    text.replace("$PAGE_INDEX_IN_CHAPTER$", QString::number(page + 1));
    // Looked up without inserting, so text before the first section adds no section.
    text.replace("$PAGES_IN_SECTION$", QString::number(mPagesPerSection.value(section, 0)));
    text.replace("$PAGES_IN_CHAPTER$", QString::number(mPageCount));
    text.replace("$SECTION_INDEX$", QString::number(mSectionOffset + section));
    text.replace("$SECTIONS_IN_CHAPTER$", QString::number(mSectionOffset + mPagesPerSection.size()));
    text.replace("$SECTION_SHORT_TITLE$", mSectionTitles.value(section));
    // Comes after the fixed placeholders, so a page tag spelled like one of those does not take
    // its place.
    for (const QMap<QString, QString>* map : {&mSectionFiles, &mPageFiles}) {
        for (auto it = map->cbegin(); it != map->cend(); ++it) {
            if (!it.key().isEmpty())
                text.replace("$" + it.key() + "$", it.value());
        }
    }
    // The run of three must go before the pair; the other way round, three rules would lose two
    // and leave one behind.
    text.replace("<hr><hr><hr>", "");
    text.replace("<hr><hr>", "");
    return text;
}

// The line becomes the text before the marker, the group's text and a line end after each. The
// marker must be complete on one line to match; an unknown group name gives empty text.
QString InstructionsSplitter::substituteQuestionGroup(const QString& text) const
{
    if (!text.contains("QUESTIONGROUP"))
        return text;
    QRegExp group = minimal(kQuestionGroupPattern);
    if (group.indexIn(text) < 0)
        return text;
    return group.cap(1) + "\n" + mQuestionGroups.value(group.cap(2)) + "\n";
}

void InstructionsSplitter::createPages()
{
    // Starts the counters again from the values before the first tag, so that the first cut raises
    // mPageCounter to 0, the index of the first name in mPages.
    mSectionIndex = -1;
    mPageCounter = -1;
    mChapterIntroSeen = false;
    int pageInSection = 0;

    const bool combine = mBaseName == "instructions";
    QString combined;
    if (combine) {
        QString head = mHead;
        QRegExp cssLink = minimal("<link\\s+.*\\.css.*\\/>", Qt::CaseInsensitive);
        const int first = cssLink.indexIn(head);
        if (first >= 0) {
            const QString printLink = "<link type=\"text/css\" rel=\"stylesheet\" href=\"../print.css\" />";
            // The first style sheet link is swapped for the print one and later ones are removed,
            // so the combined page uses the print styles alone. A head without such a link is kept
            // as it is.
            QString rest = head.mid(first + cssLink.matchedLength());
            rest.remove(cssLink);
            head = head.left(first) + printLink + rest;
        }
        combined = head + "\n";
    }

    const QString pageEnd = "\n</body>\n</html>\n";
    QString page;
    QString pageFile;
    bool pageOpen = false;
    // Runs at each cut and once after the loop; the flag makes it do nothing at the first cut,
    // when no page has been started.
    auto closePage = [&] {
        if (!pageOpen)
            return;
        mOutputs.push_back({outputPath(pageFile), (page + pageEnd).toUtf8()});
        const QString audible = labPath("audible");
        // No audible text is produced yet: an empty file marks the page, and
        // an existing file (written by hand) is kept.
        const QString audiblePath = audible + "/" + QFileInfo(pageFile).completeBaseName() + ".xml";
        if (QFileInfo(audible).isDir() && !QFileInfo::exists(audiblePath))
            mOutputs.push_back({audiblePath, QByteArray()});
        pageOpen = false;
    };
    for (const BodyLine& line : mBody) {
        // The counters still describe the page before the cut, which is the one this text belongs
        // to; they move on further down.
        QString segment = substitutePlaceholders(line.text, mPageCounter, mSectionIndex, pageInSection);
        // Group text goes in after the placeholders are filled, so a placeholder inside a group
        // stays as written.
        segment = substituteQuestionGroup(segment);
        segment.replace("/)", ")");
        segment.replace("/(", "(");
        segment = normaliseVersions(segment) + "\n";
        if (pageOpen)
            page += segment;
        // Text before the first cut reaches the combined page only, as no page is open yet.
        if (combine)
            combined += segment;
        if (line.cut < 0)
            continue;
        closePage();
        ++mPageCounter;
        pageFile = mPages.value(mPageCounter);
        if (mTags[line.cut].name == "SECTION") {
            ++mSectionIndex;
            pageInSection = mSectionIndex > 0 ? 1 : 0;
        } else if (pageFile == "CHAPTER_INTRO.html") {
            // From here on the pages of the first section are numbered too, as parseTags counted
            // them.
            mChapterIntroSeen = true;
            ++pageInSection;
        } else if (mChapterIntroSeen || mSectionIndex > 0) {
            ++pageInSection;
        }
        QString head = mHead;
        QRegExp title = minimal("<title>(.*)</title");
        // Replaced by position, so only the first title changes: "Lab" on the page intro.html
        // becomes "Lab-intro.html".
        if (title.indexIn(head) >= 0)
            head.replace(title.pos(0), title.matchedLength(), "<title>" + title.cap(1) + "-" + pageFile + "</title");
        page = head + "\n";
        pageOpen = true;
    }
    // No cut follows the last page, so it is closed here.
    closePage();
    if (combine)
        mOutputs.push_back({outputPath("combined_instructions.html"), (combined + pageEnd).toUtf8()});
}

// Every output lies in its folder (pages in the output folder, the indexes
// in the module) and none stands where a source of this run is.
bool InstructionsSplitter::checkOutputs()
{
    const QString outputFolder = mLabDir + "/" + mOutputDir;
    QSet<QString> sources;
    for (const QString& source : mSourceFiles)
        sources.insert(QFileInfo(source).canonicalFilePath());
    bool ok = true;
    for (const Output& output : mOutputs) {
        const bool isPage = output.path.startsWith(outputFolder + "/");
        if (!ContentFolders::liesIn(utf8(output.path), utf8(isPage ? outputFolder : mLabDir))) {
            logLine("\tERROR: Unable to open output file: " + output.path + "\n");
            ok = false;
            // Goes on so that every refused output is named in one run.
            continue;
        }
        const QFileInfo target(output.path);
        if (target.exists() && sources.contains(target.canonicalFilePath())) {
            logLine("\tERROR: " + output.path + " would be written over a source of this run\n");
            ok = false;
        }
    }
    return ok;
}

// Writes in the order gathered and stops at the first failure; the files written before it stay.
// checkOutputs must have passed first.
bool InstructionsSplitter::writeOutputs()
{
    const QString outputFolder = mLabDir + "/" + mOutputDir;
    // An output folder of "." is the lab folder itself, which already holds the sources, so it is
    // not created.
    if (mOutputDir != "." && !QFileInfo(outputFolder).isDir() && !QDir().mkpath(outputFolder)) {
        logLine("\tERROR: Unable to create output folder: " + outputFolder + "\n");
        return false;
    }
    for (const Output& output : mOutputs) {
        if (!writeContentFile(utf8(output.path), output.bytes, mOutput))
            return false;
    }
    return true;
}

} // namespace nuvelo
