// InstructionsSplitter: cuts a module's long instruction sources (HTML marked
// up with tag comments such as "<!-- SECTION intro Introduction -->" and
// "<!-- PAGE intro2 -->") into one page file per section and page, fills the
// navigation placeholders, inserts question groups, keeps the second version
// of two-version passages, and writes the index files that the rest of the
// system reads: the tag-to-file map, file_list.xml (the navigation injector's
// input) and html_page_actions.xml.
//
// One object serves one run (the chapter preparation makes a new one per
// run); it is single-threaded and writes progress lines to a stream its
// caller keeps.
//
// One reader reads every source once (readSources): the head, the body and
// its tag comments, each with its file and line. Both passes work from that
// reading, the tags (numbering, names, the index files) and the cut into
// pages, so they always agree on where pages start. A source without a body
// tag, or with a comment that is never closed, is reported with its file,
// line and tag and stops the run before anything is written.
//
// Page names come from tags in content: a tag that is not made of letters,
// digits, '_' and '-' gets the fallback page name, with a warning naming the
// file, line and tag. Every output is built in memory first and written only
// when all of it is checked (no page over a source of the same run, none
// outside the output folder); each file is written through the checked
// atomic writer, so a full disk leaves earlier pages whole, and the run
// stops at the first file it cannot write, naming it and the reason.
#pragma once

#include "toolkit/text/kelstring.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class kelOutputStream;

namespace nuvelo {

class InstructionsSplitter
{
public:
    InstructionsSplitter(kelOutputStream& output, bool setSectionCount);
    ~InstructionsSplitter();

    InstructionsSplitter(const InstructionsSplitter&) = delete;
    InstructionsSplitter& operator=(const InstructionsSplitter&) = delete;

    // Splits L/I/base*.html into L/O. The written tag-map path is appended to
    // tagMaps when given. False when no source was found, a source is
    // malformed, or a page, index or source file could not be written or read.
    bool run(const kelString& labDir, const kelString& baseName, const kelString& outputDir,
             kelStringVector* tagMaps = nullptr);

    // Finds and reads the sources of L/I/base*.html without writing anything;
    // false (with the errors written) when there are none or one is
    // malformed. run begins with it; the chapter preparation calls it for
    // every run it will make before it removes anything.
    bool readSources(const kelString& labDir, const kelString& baseName);

    // The number of sections counted by the last run.
    int getSectionCount() const { return mPagesPerSection.size(); }

    // Writes the tag-to-file map; an empty path means L/tag-filename_map.xml.
    // Returns the path written.
    kelString writeTagFileMap(const kelString& path);

private:
    struct Tag
    {
        QString name;
        QString value;
        int source = 0; // index in the source files
        int line = 0;   // 1-based line of its "<!--"
    };
    // One line of body text as the pages get it; `cut` is the index in the
    // tags of the SECTION, PAGE or EXTENSION comment that starts a new page
    // after this text, or -1.
    struct BodyLine
    {
        QString text;
        int cut = -1;
    };
    // A file the run will write.
    struct Output
    {
        QString path;
        QByteArray bytes;
    };

    void setSources(const kelString& labDir, const kelString& baseName);
    bool loadSourceFiles();
    void loadQuestionGroups();
    bool readSource(int index, const QStringList& lines);
    bool parseTags();
    QString pageActionsText() const;
    QString tagFileMapText() const;
    void createPages();
    bool checkOutputs();
    bool writeOutputs();
    QString describe(const Tag& tag) const;
    QString substitutePlaceholders(QString text, int page, int section, int pageInSection) const;
    QString substituteQuestionGroup(const QString& text) const;
    QString labPath(const QString& relative) const;
    QString outputPath(const QString& name) const;
    void logLine(const QString& text);

    kelOutputStream& mOutput;
    bool mSetSectionCount;
    QString mLabDir;
    QString mBaseName;
    QString mInputDir = "instructions_source";
    QString mOutputDir;
    QString mPagePrefix;
    int mSectionOffset = 0;
    QString mHead;
    QStringList mSourceFiles;
    QVector<Tag> mTags;
    QVector<BodyLine> mBody; // every source's body, in order
    QString mFileList;
    QVector<Output> mOutputs;
    QStringList mPages;
    QStringList mPageActions;
    QMap<int, int> mPagesPerSection;
    QMap<QString, QString> mSectionFiles;
    QMap<QString, QString> mPageFiles;
    QMap<QString, QString> mQuestionGroups;
    QMap<int, QString> mSectionTitles;
    int mSectionIndex = -1;
    int mPageCounter = -1;
    int mPageCount = 0;
    bool mChapterIntroSeen = false;
};

} // namespace nuvelo
