// PrepareChapter: turns the authored source of one module (a chapter or a
// lab) into the files the application shows. processContent is the whole
// pipeline: split the instruction pages, merge their tag maps, copy the shared
// style sheets, images, templates and scripts from the common folder beside
// the module, run the fixed sequence of XSLT sheets through Saxon, and write
// the scene list. makePrintableInstrux writes the printable pages.
//
// Before the pipeline removes or writes anything it reads and checks every
// input it will use: chapter.xml must be well-formed (a parse error names the
// file, line and column), every source of every split it will make must read
// cleanly (InstructionsSplitter::readSources), every section's scenes.xml
// of a scene-based chapter must be well-formed (file, line and column named),
// and the sheets and jars of the
// feature set must be there. Any failure there ends the run with false and
// the module untouched. Once under way the pipeline goes on after a failed
// step, so an author sees every problem of one run, but the run then answers
// false and its last line says "failed": a split, copy, transform or write
// that failed anywhere, a single file of a folder copy included. Both slots
// emit processingFinished(ok) on every exit path, the early ones included, so
// a caller waiting for the end (the prepare-chapter dialog) always learns it.
//
// The module path is made absolute at construction: the module name, the
// common folder (a sibling named "common") and the module URL derive from
// it. The series named in chapter.xml names a folder of the shared library,
// so only a plain name is accepted there.
//
// Threading: one object serves one run, on whatever thread calls the slot
// (the command-line tool's main thread, or the dialog's worker thread after
// moveToThread). The output hub (console, plus the log file when one is
// given) is made on the constructing thread and written only by the run.
// Each Java child process is waited for on the running thread.
#pragma once

#include "tools/authoring/copydir.h"

#include "toolkit/text/kelstring.h"

#include <QObject>
#include <QStringList>

#include <memory>

class kelOutputStream;
class kelOutputStreamHub;

namespace nuvelo {

class PrepareChapter : public QObject
{
    Q_OBJECT
public:
    PrepareChapter(const kelString& logPath, const kelString& modulePath,
                   const kelString& xsltFolder, const kelString& alternativeCommon);
    ~PrepareChapter() override;

    kelString modulePath() const { return mModulePath; }
    kelString moduleName() const;
    kelString commonFolder() const;
    QString moduleUrl() const;

    // The file a run of processContent leaves in the module from the moment
    // it starts to remove or write until its end: one that is there says an
    // earlier run was killed half-way. The next run says so, and so does the
    // program when it loads the module's lab (installAuthoringTools).
    static kelString unfinishedMarker(const kelString& modulePath);
    // What to say of a module that holds the marker, or empty.
    static QString unfinishedRunWarning(const kelString& modulePath);

    // The content file helpers, also reached by the content actions. The two
    // copies answer with what the folder copy did (copyDir's answer is its
    // `ran`); the pipeline also counts the files they could not copy.
    static FolderCopy copyFile(bool overwriteFiles, kelOutputStream& output, const kelString& sourceFile,
                               const kelString& destinationFolder);
    FolderCopy copyFromCommon(const kelString& source, const kelString& destination,
                              const kelString& includeList, const kelString& excludeList,
                              bool overwriteFolders, bool overwriteFiles, bool recurse,
                              kelOutputStream& output);
    static bool mergeTagFilenameMaps(const kelStringVector& mapFiles, const kelString& outputFile);
    // The same, saying why the merged map could not be written.
    static bool mergeTagMaps(const kelStringVector& mapFiles, const kelString& outputFile, kelString* reason);
    static bool buildSceneList(const kelString& moduleFolder, const kelString& outputName = kelString(),
                               const kelString& inputName = kelString());
    // buildSceneList, telling a module without scenes (nothing to write)
    // from a list that could not be written.
    enum class SceneList { NoScenes, Written, NotWritten };
    static SceneList writeSceneList(const kelString& moduleFolder, const kelString& outputName = kelString(),
                                    const kelString& inputName = kelString(), kelString* reason = nullptr);

    // The quoted resolver form: the catalog resolver on the class path, each
    // path one argument.
    bool runResolvingTransform(const kelString& input, const kelString& styleSheet,
                               const kelString& output, const QStringList& parameters);

    // The five commands of the printable pages, in order, with their messages.
    struct PrintCommand
    {
        QString message;
        QStringList arguments;
    };
    QVector<PrintCommand> printCommands() const;

Q_SIGNALS:
    void processingUpdate(QString text);
    void processingFinished(bool ok);

public Q_SLOTS:
    bool processContent();
    bool makePrintableInstrux();

private:
    // Writes before + text + after to the hub and emits text.
    void report(const QString& text, const QString& before = QString(),
                const QString& after = QString());
    void write(const QString& text);
    // Ends a run: what + " finished." or what + " failed.".
    bool finish(bool ok, const QString& what);
    bool abort(const QString& message);
    // The end of processContent: the marker removed, then finish.
    bool finishContent(bool ok);
    bool checkInputs(bool structured, bool sceneBased);
    bool requireFile(const kelString& path);
    // Removes a generated folder; false (said with its name and the reason)
    // when it is still there.
    bool removeGenerated(const kelString& folder);
    // The section folders of the scene list under prefix (a folder and "/").
    static kelStringVector sectionFolders(const kelString& prefix);
    bool copyCommon(const kelString& source, const kelString& destination, const kelString& include,
                    const kelString& exclude = kelString(), bool recurse = false);

    kelString mModulePath;
    kelString mXsltFolder;
    kelString mAlternativeCommon;
    std::unique_ptr<kelOutputStreamHub> mOutput;
};

} // namespace nuvelo
