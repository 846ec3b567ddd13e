#include "tools/authoring/instructionssplitter.h"

#include "app/core/contentfolders.h"
#include "tools/authoring/textlines.h"

#include "toolkit/data/keldataholder.h"
#include "toolkit/io/keloutputstream.h"
#include "toolkit/io/keltextfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegExp>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace nuvelo {

namespace {
const QString kSeparator = "-!!!-";
const char* const kQuestionGroupPattern = "(.*)<!--\\s*QUESTIONGROUP\\s*(\\w*)\\s*-->(.*)";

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

// A tag that content gives may name a page file only when it cannot name a path.
bool isSafePageTag(const QString& tag)
{
    return tag.contains(QRegExp("\\w")) && !tag.contains('/') && !tag.contains('\\')
           && !tag.contains("..") && !tag.startsWith('.');
}

// Hides the first version of two-version passages and shows the second.
QString normaliseVersions(QString line)
{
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
        if (out.contains(openedBefore))
            out += m.captured();
        else
            out += "<!--v2_end-->";
        from = m.capturedEnd();
    }
    out += line.mid(from);
    return out;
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
    return mLabDir + "/" + mOutputDir + "/" + name;
}

bool InstructionsSplitter::run(const kelString& labDir, const kelString& baseName,
                               const kelString& outputDir, kelStringVector* tagMaps)
{
    logLine("Splitting content... \n");
    mLabDir = labDir.toQString();
    mBaseName = baseName.toQString();
    mOutputDir = outputDir.toQString();
    mInputDir = "instructions_source";
    mSourceFiles.clear();
    mTags.clear();
    mPages.clear();
    mPageActions.clear();
    mPagesPerSection.clear();
    mSectionFiles.clear();
    mPageFiles.clear();
    mQuestionGroups.clear();
    mHead.clear();
    mWriteFailed = false;
    if (mSetSectionCount)
        kelDataHolder::setDataHolderValue("SECTION_COUNT", "0");

    const int slash = mBaseName.lastIndexOf('/');
    if (slash >= 0) {
        mInputDir = mBaseName.left(slash);
        mBaseName = mBaseName.mid(slash + 1);
    }
    logLine("\tlab dir: " + mLabDir + "\n");
    logLine("\tinput dir: " + mInputDir + "\n");
    logLine("\tinput file base name: " + mBaseName + "\n");
    logLine("\toutput dir: " + mOutputDir + "\n");

    if (!loadSourceFiles()) {
        logLine("ERROR: Unable to find input file\n");
        return false;
    }
    if (isBaseName(mBaseName, {"instructions", "extensions", "wrappers"}))
        loadQuestionGroups();
    bool ok = scanTags();
    ok = parseTags() && ok;
    if (mBaseName == "instructions")
        ok = writePageActions() && ok;
    const kelString mapPath = writeTagFileMap(utf8(labPath("tag-filename_map-" + mBaseName + ".xml")));
    if (tagMaps)
        tagMaps->push_back(mapPath);
    if (createPages())
        logLine("\n\t...finished\n\n");
    else
        ok = false;
    return ok && !mWriteFailed;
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
        return;
    }
    QRegExp groupStart = minimal(kQuestionGroupPattern);
    QString name;
    QString text;
    for (const QString& line : lines) {
        if (line.contains("QUESTIONGROUP") && groupStart.indexIn(line) >= 0) {
            text += groupStart.cap(1);
            if (!name.isEmpty())
                mQuestionGroups.insert(name, text);
            name = groupStart.cap(2);
            text.clear();
            continue;
        }
        const int end = line.indexOf("</body>");
        if (end >= 0) {
            text += line.left(end);
            if (!name.isEmpty())
                mQuestionGroups.insert(name, text);
            return;
        }
        text += line;
    }
    if (!name.isEmpty())
        mQuestionGroups.insert(name, text);
}

bool InstructionsSplitter::scanTags()
{
    QRegExp bodyLine("(.*<body.*)>(.*)");
    for (int index = 0; index < mSourceFiles.size(); ++index) {
        const QString& source = mSourceFiles[index];
        logLine("\tscanning file: " + source + "\n");
        QTemporaryFile scratch(QDir::tempPath() + "/splitter-XXXXXX.temp");
        QFile input(source);
        if (!scratch.open() || !input.open(QIODevice::ReadOnly)) {
            logLine("\tERROR: Unable to open file: " + source + "\n");
            return false;
        }
        scratch.write(input.readAll());
        scratch.flush();
        QStringList lines;
        if (!readTextLines(scratch.fileName(), lines)) {
            logLine("\tERROR: Unable to open file: " + source + "\n");
            return false;
        }
        bool inBody = false;
        bool pending = false;
        Tag tag;
        for (const QString& raw : lines) {
            const QString line = normaliseVersions(raw) + "\n";
            if (!inBody) {
                if (line.contains("<body") && bodyLine.exactMatch(line)) {
                    inBody = true;
                    if (index == 0)
                        mHead += bodyLine.cap(1) + ">";
                    scanBodyLine(bodyLine.cap(2), pending, tag);
                } else if (index == 0) {
                    mHead += line;
                }
                continue;
            }
            scanBodyLine(line, pending, tag);
        }
    }
    return true;
}

void InstructionsSplitter::scanBodyLine(QString line, bool& pending, Tag& tag)
{
    static const QRegExp commentEnd("(.*\\w)\\W*-->(.*)");
    static const QRegExp commentStart(".*<!--\\s*(\\S+)(.*)");
    // One character is a value too: "<!-- PAGE a -->".
    static const QRegExp completeValue("\\s*(\\S(?:.*\\S)?)\\s*-->.*");
    auto add = [this](const Tag& t) { mTags.push_back({t.name, t.value.trimmed()}); };

    if (pending && line.contains("-->")) {
        QRegExp end = commentEnd;
        if (end.exactMatch(line) && !end.cap(1).contains("<!--")) {
            tag.value += end.cap(1);
            add(tag);
            pending = false;
            line = end.cap(2);
        } else if (const int close = line.indexOf("-->"); !line.left(close).contains(QRegExp("\\w|<!--"))) {
            // A closing "-->" with no word before it ("<!-- PAGE intro2" on
            // one line, "-->" on the next) ends the comment with the value
            // gathered so far.
            add(tag);
            pending = false;
            line = line.mid(close + 3);
        }
    }
    if (line.contains("<!--")) {
        QRegExp start = commentStart;
        if (start.exactMatch(line)) {
            tag = Tag{start.cap(1), QString()};
            const QString rest = start.cap(2);
            QRegExp complete = completeValue;
            if (complete.exactMatch(rest)) {
                tag.value = complete.cap(1);
                add(tag);
                pending = false;
            } else {
                tag.value = rest;
                pending = true;
            }
        }
        return;
    }
    if (pending)
        tag.value += line;
}

bool InstructionsSplitter::parseTags()
{
    logLine("\tparsing source content...\n");
    mSectionIndex = -1;
    mPageCount = 0;
    mChapterIntroSeen = false;

    QFile fileList;
    const bool writeList = mBaseName == "instructions";
    if (writeList)
        openOutput(fileList, labPath("file_list.xml"));
    QString currentSectionTag;
    QString lastPageFile;
    auto listLine = [&](const QString& file, const QString& tag) {
        if (!fileList.isOpen())
            return;
        fileList.write(QString("<File>%1</File> <Tag>%2</Tag> <SectionIndex>%3</SectionIndex> "
                               "<SectionName>%4</SectionName>\n")
                           .arg(file, tag, QString::number(mSectionOffset + mSectionIndex),
                                currentSectionTag)
                           .toUtf8());
    };
    auto updateSectionCount = [this] {
        if (mSetSectionCount)
            kelDataHolder::setDataHolderValue("SECTION_COUNT", kelString::fromInt(mPagesPerSection.size()));
    };

    for (const Tag& tag : mTags) {
        const QString& name = tag.name;
        const QString& value = tag.value;
        if (name == "SECTION_OFFSET") {
            mSectionOffset = int(value.toDouble());
        } else if (name == "PAGE_PREFIX") {
            mPagePrefix = value;
        } else if (name == "SECTION") {
            ++mSectionIndex;
            const QString trimmed = value.trimmed();
            const int gap = trimmed.indexOf(QRegExp("\\s"));
            const QString sectionTag = gap < 0 ? trimmed : trimmed.left(gap);
            const QString title = gap < 0 ? QString() : trimmed.mid(gap + 1).trimmed();
            if (!title.isEmpty())
                mSectionTitles.insert(mSectionIndex, title);
            QString file;
            if (isSafePageTag(sectionTag)) {
                file = sectionTag + ".html";
                mSectionFiles.insert(sectionTag, file);
                currentSectionTag = sectionTag;
                if (writeList)
                    listLine(file, sectionTag);
            } else {
                file = QString("%1S %2P1.html").arg(mPagePrefix).arg(mSectionOffset + mSectionIndex);
            }
            mPages << file;
            lastPageFile = file;
            mPagesPerSection.insert(mSectionIndex, mSectionIndex > 0 ? 1 : 0);
            ++mPageCount;
            updateSectionCount();
        } else if (name == "PAGE" || name == "EXTENSION") {
            if (value == "CHAPTER_INTRO")
                mChapterIntroSeen = true;
            ++mPageCounter;
            if (name == "PAGE") {
                if (mSectionIndex > 0 || mChapterIntroSeen) {
                    mPagesPerSection[mSectionIndex] += 1;
                    updateSectionCount();
                }
                ++mPageCount;
            }
            QString file;
            if (isSafePageTag(value)) {
                file = value + ".html";
                mPageFiles.insert(value, file);
            } else {
                file = QString("%1S%2P%3.html")
                           .arg(mPagePrefix)
                           .arg(mSectionOffset + mSectionIndex)
                           .arg(mPageCounter);
            }
            mPages << file;
            lastPageFile = file;
            if (writeList)
                listLine(file, value);
        } else if (name == "ACTION") {
            mPageActions << lastPageFile + " " + value;
        }
    }
    return !writeList || fileList.isOpen();
}

bool InstructionsSplitter::openOutput(QFile& file, const QString& path, const QString& folder)
{
    file.setFileName(path);
    const QString within = folder.isEmpty() ? mLabDir : folder;
    if (!ContentFolders::liesIn(utf8(path), utf8(within)) || !file.open(QIODevice::WriteOnly)) {
        logLine("\tERROR: Unable to open output file: " + path + "\n");
        mWriteFailed = true;
        return false;
    }
    return true;
}

bool InstructionsSplitter::writePageActions()
{
    const QString path = labPath("html_page_actions.xml");
    logLine("\twriting page actions to file: " + path + "\n");
    QFile file;
    if (!openOutput(file, path))
        return false;
    QString text = "<PageActions>\n";
    for (const QString& entry : mPageActions) {
        const int gap = entry.indexOf(QRegExp("\\s"));
        text += "\t<HtmlPageActions>\n";
        text += "\t\t<Page>" + entry.left(gap) + "</Page>\n";
        text += "\t\t<Action>" + (gap < 0 ? QString() : entry.mid(gap + 1)) + "</Action>\n";
        text += "\t</HtmlPageActions>\n";
    }
    text += "</PageActions>\n";
    return file.write(text.toUtf8()) >= 0;
}

kelString InstructionsSplitter::writeTagFileMap(const kelString& path)
{
    const QString target = path.isEmpty() ? labPath("tag-filename_map.xml") : path.toQString();
    logLine("\twriting tag-file map to file: " + target + "\n");
    QFile file;
    if (!openOutput(file, target))
        return utf8(target);
    QString text = "<Tag-FilenameMap>\n";
    for (const QMap<QString, QString>* map : {&mSectionFiles, &mPageFiles}) {
        for (auto it = map->cbegin(); it != map->cend(); ++it) {
            if (!it.key().isEmpty())
                text += "\t<TagFile> <Tag>" + it.key() + "</Tag> <File>" + it.value() + "</File> </TagFile>\n";
        }
    }
    text += "</Tag-FilenameMap>\n";
    file.write(text.toUtf8());
    return utf8(target);
}

QString InstructionsSplitter::substitutePlaceholders(QString text, int page, int section,
                                                     int pageInSection) const
{
    const int last = mPages.size() - 1;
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
    for (const QMap<QString, QString>* map : {&mSectionFiles, &mPageFiles}) {
        for (auto it = map->cbegin(); it != map->cend(); ++it) {
            if (!it.key().isEmpty())
                text.replace("$" + it.key() + "$", it.value());
        }
    }
    text.replace("<hr><hr><hr>", "");
    text.replace("<hr><hr>", "");
    return text;
}

QString InstructionsSplitter::substituteQuestionGroup(const QString& text) const
{
    if (!text.contains("QUESTIONGROUP"))
        return text;
    QRegExp group = minimal(kQuestionGroupPattern);
    if (group.indexIn(text) < 0)
        return text;
    return group.cap(1) + "\n" + mQuestionGroups.value(group.cap(2)) + "\n";
}

void InstructionsSplitter::writeAudible(const QString& fileName)
{
    const QString folder = labPath("audible");
    if (!QFileInfo(folder).isDir())
        return;
    // No audible text is produced yet: an empty file marks the page, and an
    // existing file (written by hand) is kept.
    const QString path = folder + "/" + QFileInfo(fileName).completeBaseName() + ".xml";
    if (QFileInfo::exists(path))
        return;
    kelTextFile::writeTextFile(utf8(path), kelString());
}

void InstructionsSplitter::closePage(QFile& page, const QString& fileName)
{
    if (!page.isOpen())
        return;
    page.write("\n</body>\n</html>\n");
    page.close();
    writeAudible(fileName);
}

bool InstructionsSplitter::createPages()
{
    logLine("\tcreating individual HTML files...\n");
    const QString outputFolder = mLabDir + "/" + mOutputDir;
    if (mOutputDir != "." && !QFileInfo::exists(outputFolder))
        QDir().mkpath(outputFolder);
    mSectionIndex = -1;
    mPageCounter = -1;
    mChapterIntroSeen = false;
    int pageInSection = 0;

    const bool combine = mBaseName == "instructions";
    QFile combined;
    if (combine) {
        openOutput(combined, outputPath("combined_instructions.html"), outputFolder);
        QString head = mHead;
        QRegExp cssLink = minimal("<link\\s+.*\\.css.*\\/>", Qt::CaseInsensitive);
        const int first = cssLink.indexIn(head);
        if (first >= 0) {
            const QString printLink = "<link type=\"text/css\" rel=\"stylesheet\" href=\"../print.css\" />";
            QString rest = head.mid(first + cssLink.matchedLength());
            rest.remove(cssLink);
            head = head.left(first) + printLink + rest;
        }
        if (combined.isOpen())
            combined.write((head + "\n").toUtf8());
    }

    QRegExp bodyLine(".*(<body.*>)(.*)", Qt::CaseInsensitive);
    QRegExp bodyEnd("(.*)</body>.*", Qt::CaseInsensitive);
    const QStringList tagNames = {"SECTION", "PAGE", "EXTENSION"};
    QVector<QRegExp> tagComments;
    for (const QString& tagName : tagNames)
        tagComments << minimal(QString("(.*)<!--\\s*%1\\s+(.*)\\s*-->(.*)").arg(tagName));
    // A tag comment that goes on over the next lines, as the scanner reads
    // one: the name on the line of "<!--", and no "-->" after it there.
    static const QRegularExpression openTagComment(
        "<!--\\s*(SECTION|PAGE|EXTENSION)(?:\\s(?:(?!-->).)*)?$");

    QFile page;
    QString pageFile;
    bool ok = true;
    for (const QString& source : mSourceFiles) {
        QStringList lines;
        if (!readTextLines(source, lines)) {
            logLine("Unable to open file: " + source + "\n");
            closePage(page, pageFile);
            return false;
        }
        bool inBody = false;
        // Inside a tag comment begun on an earlier line: its lines are the
        // comment, not page text.
        bool inTagComment = false;
        for (QString line : lines) {
            if (!inBody) {
                if (!bodyLine.exactMatch(line))
                    continue;
                inBody = true;
                line = bodyLine.cap(2);
            }
            bool lastLine = false;
            if (bodyEnd.exactMatch(line)) {
                line = bodyEnd.cap(1);
                lastLine = true;
            }
            if (inTagComment) {
                const int close = line.indexOf("-->");
                if (close < 0) {
                    if (lastLine)
                        break;
                    continue;
                }
                // What follows the comment on its last line is page text,
                // as the scanner reads it.
                inTagComment = false;
                line = line.mid(close + 3);
            }
            // The earliest tag comment of the line ends the segment; the rest
            // of that line is not copied.
            int earliest = -1;
            int which = -1;
            for (int i = 0; i < tagComments.size(); ++i) {
                const int at = tagComments[i].indexIn(line);
                if (at >= 0 && (earliest < 0 || tagComments[i].cap(1).size() < earliest)) {
                    earliest = tagComments[i].cap(1).size();
                    which = i;
                }
            }
            if (which < 0) {
                const QRegularExpressionMatch open = openTagComment.match(line);
                if (open.hasMatch()) {
                    earliest = open.capturedStart();
                    which = tagNames.indexOf(open.captured(1));
                    inTagComment = true;
                }
            }
            QString segment = which >= 0 ? line.left(earliest) : line;
            segment = substitutePlaceholders(segment, mPageCounter, mSectionIndex, pageInSection);
            segment = substituteQuestionGroup(segment);
            segment.replace("/)", ")");
            segment.replace("/(", "(");
            segment = normaliseVersions(segment);
            const QByteArray bytes = (segment + "\n").toUtf8();
            if (page.isOpen())
                page.write(bytes);
            if (combined.isOpen())
                combined.write(bytes);

            if (which >= 0) {
                closePage(page, pageFile);
                ++mPageCounter;
                pageFile = mPages.value(mPageCounter);
                if (which == 0) {
                    ++mSectionIndex;
                    pageInSection = mSectionIndex > 0 ? 1 : 0;
                } else if (pageFile == "CHAPTER_INTRO.html") {
                    mChapterIntroSeen = true;
                    ++pageInSection;
                } else if (mChapterIntroSeen || mSectionIndex > 0) {
                    ++pageInSection;
                }
                if (pageFile.isEmpty() || !openOutput(page, outputPath(pageFile), outputFolder)) {
                    ok = false;
                } else {
                    QString head = mHead;
                    QRegExp title = minimal("<title>(.*)</title");
                    if (title.indexIn(head) >= 0)
                        head.replace(title.pos(0), title.matchedLength(),
                                     "<title>" + title.cap(1) + "-" + pageFile + "</title");
                    page.write((head + "\n").toUtf8());
                }
            }
            if (lastLine)
                break;
        }
    }
    closePage(page, pageFile);
    if (combined.isOpen())
        combined.write("\n</body>\n</html>\n");
    return ok;
}

} // namespace nuvelo
