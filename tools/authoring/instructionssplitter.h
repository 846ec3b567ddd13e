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
// caller keeps. Page names come from tags in content, so a tag that could
// name a path ('/', '\\', "..", a leading '.') gets the fallback page name,
// and no page is written outside the output folder. The scratch copy of the
// file being scanned is a private temporary file, so runs at the same time
// do not collide.
#pragma once

#include "toolkit/text/kelstring.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class QFile;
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
    // tagMaps when given. False when no source was found or a page, index or
    // source file could not be written or read.
    bool run(const kelString& labDir, const kelString& baseName, const kelString& outputDir,
             kelStringVector* tagMaps = nullptr);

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
    };

    bool loadSourceFiles();
    void loadQuestionGroups();
    bool scanTags();
    void scanBodyLine(QString line, bool& pending, Tag& tag);
    bool parseTags();
    bool writePageActions();
    bool createPages();

    // One page or index file, opened for writing when it lies under the
    // folder (L when empty); logs a failure and marks the run failed.
    bool openOutput(QFile& file, const QString& path, const QString& folder = QString());
    void closePage(QFile& page, const QString& fileName);
    void writeAudible(const QString& fileName);
    QString substitutePlaceholders(QString text, int page, int section, int pageInSection) const;
    QString substituteQuestionGroup(const QString& text) const;
    QString pageFileFor(const QString& tag, const QString& fallback) const;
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
    bool mWriteFailed = false;
};

} // namespace nuvelo
