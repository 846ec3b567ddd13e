/*
 * Rebuilds the generated part of a chapter module from chapter.xml, the instruction sources and
 * the common folder beside the module. processContent drives it: it reads the feature set, lets
 * checkInputs look at the inputs, writes a marker file, removes the old folders, and then splits,
 * copies and transforms. A plain module stops after the copies, a workbook goes on to the JSON
 * files and the answer key, and a scene based one also gets menus, link lists and a scene list. Up
 * to the removal of the old folders a failure aborts the run; later steps mostly record it in ok
 * and go on. The steps hand their results on as files in the module, so their order matters.
 */
#include "tools/authoring/preparechapter.h"

#include "tools/authoring/authorxml.h"
#include "tools/authoring/instructionssplitter.h"
#include "tools/authoring/xslttransformer.h"

#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keloutputstream.h"
#include "toolkit/io/keltextfile.h"

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace nuvelo {

namespace {
enum class FeatureSet { Plain, SceneBased, Workbook };

// One row of the suite table below. A null style sheet slot adds nothing, so a suite may bring
// images without sheets, and "base" brings neither of its own.
struct ImageSuite
{
    const char* name;
    const char* imageFolder; // under the common folder; null: none
    const char* styleSheets[2];
};

// The image suites: the images each copies besides images/all, and the two
// style sheets it adds.
const ImageSuite kImageSuites[] = {
    {"kel_eco", "/images/kel_eco", {"menu.css", "plinova_base.css"}},
    {"tut_cell", "/images/tut_cell", {"menu_tutorial.css", "tutorial_base.css"}},
    {"tut_eeb", "/images/tut_eeb", {"menu_tutorial_eeb.css", "tutorial_eeb_base.css"}},
    {"kel_sb_fen", "/images/kel_sb_fen", {"fenwold_base.css", "menu_fenwold.css"}},
    {"kel_sb_eco", "/images/kel_sb_eco", {"morlith_base.css", "menu_morlith.css"}},
    {"kel_sb_osmo", "/images/kel_sb_osmo", {nullptr, nullptr}},
    {"kel_wb_fen", "/images/kel_wb_fen", {nullptr, nullptr}},
    {"kel_wb_eco", "/images/kel_wb_eco", {nullptr, nullptr}},
    {"kel_wb_osmo", "/images/kel_wb_osmo", {nullptr, nullptr}},
    {"base", nullptr, {nullptr, nullptr}},
    {"kel_intro", "/images/kel_intro", {"intro_base.css", "menu_intro.css"}},
};

// The sheets each kind of run uses, under the XSLT folder, and the jars
// that run them.
const char* const kStructuredSheets[] = {
    "/saxon9.jar", "/resolver.jar", "/chapter_to_questiongroup_HTML.xsl", "/linked_content_map.xsl",
    "/chapter_to_module_XML.xsl", "/xml-with-json-to-json.xsl", "/chapter_to_question_definition_XML.xsl",
    "/chapter_to_questionsHTML_answer_key.xsl"};
// Checked on top of the structured sheets, since a scene based run uses both lists. A sheet that
// processContent starts to use belongs in one of them; otherwise its absence shows only after the
// old folders are gone.
const char* const kSceneSheets[] = {"/chapter_headings.xsl",         "/annotationsHTML_requirejs.xsl",
                                    "/chapter_menuHTML.xsl",         "/toc_menuHTML_requirejs.xsl",
                                    "/chapter_contentsHTML.xsl",     "/linked_contentHTML.xsl"};

// The match is exact and case sensitive. A name that is not in the table gives null, which
// processContent treats like a chapter without a suite: no images/all and no suite sheets.
const ImageSuite* findSuite(const QString& name)
{
    for (const ImageSuite& suite : kImageSuites) {
        if (name == suite.name)
            return &suite;
    }
    return nullptr;
}

// The text of the first child element of that name under the root.
QString childText(const QDomDocument& document, const QString& name)
{
    // A missing child is a null element whose text is empty, so callers see an absent entry and an
    // empty one alike.
    return document.documentElement().firstChildElement(name).text();
}

// A series names a folder of the shared library: a plain name only.
bool isPlainName(const QString& name)
{
    static const QRegularExpression plain("^[A-Za-z0-9_.-]+$");
    // The pattern allows dots, so "." and ".." need a test of their own: ".." would turn
    // plinova_library/../Hints into a folder outside the library. An empty series fails the
    // pattern, as does "a/b".
    return plain.match(name).hasMatch() && name != "." && name != "..";
}

// The parameters of the JSON sheets, a text the pipeline writes itself.
QStringList jsonParameters()
{
    // splitCommand cuts at the blank and takes the quotes away, which leaves the two arguments
    // keep-json-in-elements=true and skip-root=true.
    return QProcess::splitCommand(QStringLiteral("keep-json-in-elements=\"true\" skip-root=\"true\""));
}

// The marker lies in the module folder itself and not in one of the folders a run removes, so it
// outlives the removals.
const char* const kUnfinishedMarkerName = "prepare_content.unfinished";

// The folders a run generates and removes before it writes them anew.
const char* const kGeneratedFolders[] = {"/instructions", "/References", "/Definitions", "/Hints",
                                         "/shared",       "/images/shared", "/css/shared", "/js/shared",
                                         "/js/nuvelo",    "/js/lib"};

// Why the folder cannot be removed whole (a folder of it that refuses the
// removal of its entries, as an immutable or read-only one does), or empty.
// A link is removed as a link; the folders below are not followed.
QString whyNotRemovable(const QString& folder)
{
    const QFileInfo info(folder);
    // exists follows a link and is false for one whose target is gone. The second test keeps such
    // a link in the check, since it still has to be removed.
    if (!info.exists() && !info.isSymLink())
        return QString();
    // Removing an entry takes write and search permission on the folder that holds it, not on the
    // entry. That is why the parent is checked first, and why plain files are not checked at all.
    QStringList folders = {info.absolutePath()};
    if (!info.isSymLink() && info.isDir()) {
        folders << folder;
        QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString below = it.next();
            // The iterator lists links to folders too. They are left out because only the link
            // goes away, and the folder it points to may well refuse writing.
            if (!it.fileInfo().isSymLink())
                folders << below;
        }
    }
    for (const QString& each : folders) {
        if (::access(QFile::encodeName(each).constData(), W_OK | X_OK) != 0)
            return QString("%1: %2").arg(each, QString::fromLocal8Bit(std::strerror(errno)));
    }
    // Empty means that no folder refused, not that a removal must succeed. removeGenerated has its
    // own wording for a removal that fails although nothing was found here.
    return QString();
}

kelString utf8Preparechapter(const QString& text)
{
    return kelString::fromQString(text);
}
} // namespace

// The module path is made absolute and clean, without a slash at its end: "mods/ch1/" in /w
// becomes "/w/mods/ch1". moduleName and commonFolder cut at the last slash and depend on this.
PrepareChapter::PrepareChapter(const kelString& logPath, const kelString& modulePath,
                               const kelString& xsltFolder, const kelString& alternativeCommon)
    : mModulePath(utf8Preparechapter(QDir::cleanPath(QDir(modulePath.toQString()).absolutePath()))),
      mXsltFolder(xsltFolder), mAlternativeCommon(alternativeCommon),
      mOutput(new kelOutputStreamHub)
{
    mOutput->addStream(new kelConsoleOutputStream);
    if (!logPath.isEmpty())
        mOutput->addStream(new kelTextFile(logPath, kelTextFile::ModeNoOpen));
    // The hub is opened last, when the console and the log file, if one was named, have both been
    // added.
    mOutput->open(kelOutputStream::ModeWrite);
}

PrepareChapter::~PrepareChapter()
{
    mOutput->close();
}

kelString PrepareChapter::moduleName() const
{
    return mModulePath.afterLastChar('/', false);
}

// The common folder is the module's neighbour: "/w/mods/ch1" gives "/w/mods/common". A module
// directly under the root, "/ch1", has its slash at 0 and gives "/common".
kelString PrepareChapter::commonFolder() const
{
    const int slash = mModulePath.lastIndexOf("/");
    return (slash < 0 ? kelString() : mModulePath.left(slash)) + "/common";
}

QString PrepareChapter::moduleUrl() const
{
    return QUrl::fromLocalFile(mModulePath.toQString()).toString();
}

void PrepareChapter::write(const QString& text)
{
    mOutput->write(utf8Preparechapter(text));
}

// before and after are spacing for the log alone; listeners of the signal get the bare text.
void PrepareChapter::report(const QString& text, const QString& before, const QString& after)
{
    write(before + text + after);
    Q_EMIT processingUpdate(text);
}

// Logs and signals the closing message before processingFinished, so a listener has the last text
// when it learns that the run is over. ok is handed back so that a caller can return the call
// itself.
bool PrepareChapter::finish(bool ok, const QString& what)
{
    const QString message = what + (ok ? " finished." : " failed.");
    write("\n\n" + message + "\n\n");
    Q_EMIT processingUpdate(message);
    Q_EMIT processingFinished(ok);
    return ok;
}

kelString PrepareChapter::unfinishedMarker(const kelString& modulePath)
{
    return modulePath + "/" + kUnfinishedMarkerName;
}

// An empty result means there is nothing to warn about. The path is tested for being empty first,
// because the marker of an empty path would be looked for in the root folder.
QString PrepareChapter::unfinishedRunWarning(const kelString& modulePath)
{
    const QString marker = unfinishedMarker(modulePath).toQString();
    if (modulePath.isEmpty() || !QFileInfo::exists(marker))
        return QString();
    return QString("The last run of prepare_content on %1 did not end (%2 is there): its generated files may be "
                   "missing or stale until a run ends.")
        .arg(modulePath.afterLastChar('/', false).toQString(), marker);
}

// The marker goes away even when ok is false: it tells of a run that did not reach its end, not of
// a step that failed.
bool PrepareChapter::finishContent(bool ok)
{
    // The run got to its end: the module is whole again, failed steps said.
    QFile::remove(unfinishedMarker(mModulePath).toQString());
    return finish(ok, "Chapter content processing");
}

// Leaves the marker file alone. An abort after the marker was written therefore keeps it in place,
// and the next run begins with the warning.
bool PrepareChapter::abort(const QString& message)
{
    report(message);
    Q_EMIT processingFinished(false);
    return false;
}

// Goes on after each failure and collects the outcome in ok, so the author sees everything that is
// wrong in one run. It changes nothing in the module, which lets processContent refuse the run
// while the old output is still there.
bool PrepareChapter::checkInputs(bool structured, bool sceneBased)
{
    const kelString& m = mModulePath;
    bool ok = true;
    // Every split the run will make, its sources read as the split reads them.
    QStringList bases;
    if (structured)
        bases << "instructions" << "wrappers" << "extensions";
    if (sceneBased) {
        bases << "instructions_source/references";
        // Definitions and hints are optional in a module; without its own source file the run
        // copies them from the shared library. The test has to stay the same as the one in
        // processContent, or a split would run on sources nobody checked.
        for (const char* linked : {"definitions", "hints"}) {
            if (kelFileUtils::fileExists(m + "/instructions_source/" + linked + ".html"))
                bases << QString("instructions_source/") + linked;
        }
    }
    for (const QString& base : bases) {
        // The splitter's lines are caught in a string and written only on failure. A good source
        // stays silent here, and its progress shows once, when the real split runs.
        kelString log;
        kelStringOutputStream capture(&log);
        if (!InstructionsSplitter(capture, false).readSources(m, utf8Preparechapter(base))) {
            write(log.toQString());
            ok = false;
        }
    }
    // A generated folder that cannot be removed would ship its stale files.
    QStringList generated;
    for (const char* folder : kGeneratedFolders)
        generated << kelString(m + folder).toQString();
    // json is not in kGeneratedFolders because only structured runs fill it. It is removed much
    // later, so a refusal is looked for here, before anything has changed.
    if (structured)
        generated << kelString(m + "/json").toQString();
    for (const QString& folder : generated) {
        const QString why = whyNotRemovable(folder);
        if (!why.isEmpty()) {
            write("ERROR: Unable to remove generated folder " + folder + " (" + why + ")\n");
            ok = false;
        }
    }
    if (sceneBased) {
        // The scene list reads every section's scenes: one that does not
        // parse would drop that section's scenes from it unsaid.
        for (const kelString& section : sectionFolders(m + "/")) {
            const QString scenes = kelString(m + "/" + section + "/scenes.xml").toQString();
            QDomDocument document;
            QString error;
            // A section without scenes.xml is accepted; only a file that exists and does not parse
            // counts against the run.
            if (QFileInfo::exists(scenes) && !AuthorXml().parse(scenes, document, error)) {
                write(error + "\n");
                ok = false;
            }
        }
    }
    if (structured) {
        // requireFile stands before "&& ok" on purpose. The other way round, the first missing
        // file would end the evaluation and the ones after it would go unreported.
        for (const char* name : kStructuredSheets)
            ok = requireFile(mXsltFolder + name) && ok;
    }
    if (sceneBased) {
        for (const char* name : kSceneSheets)
            ok = requireFile(mXsltFolder + name) && ok;
    }
    return ok;
}

// What counts is that the folder is gone afterwards. When removeFolder returns false for a folder
// that was not there or no longer is, this is still a success.
bool PrepareChapter::removeGenerated(const kelString& folder)
{
    if (kelFileUtils::removeFolder(folder) || !QFileInfo::exists(folder.toQString()))
        return true;
    QString why = whyNotRemovable(folder.toQString());
    write("ERROR: Unable to remove generated folder " + folder.toQString() + " ("
          + (why.isEmpty() ? QString("some of its files could not be removed") : why) + ")\n");
    return false;
}

bool PrepareChapter::requireFile(const kelString& path)
{
    if (QFileInfo(path.toQString()).isFile())
        return true;
    write("ERROR: Missing input file: " + path.toQString() + "\n");
    return false;
}

bool PrepareChapter::copyCommon(const kelString& source, const kelString& destination,
                                const kelString& include, const kelString& exclude, bool recurse)
{
    return copyFromCommon(source, destination, include, exclude, false, true, recurse, *mOutput).complete();
}

// Returns whether the logged run succeeded. The resolver options go in front of Saxon's own
// arguments; the steps that use an XsltTransformer object instead hand the same options over as
// their last argument.
bool PrepareChapter::runResolvingTransform(const kelString& input, const kelString& styleSheet,
                                           const kelString& output, const QStringList& parameters)
{
    const QStringList arguments =
        XsltTransformer::resolverOptions(mXsltFolder)
        + XsltTransformer::saxonArguments(input, styleSheet, output, parameters);
    return XsltTransformer::runLogged(XsltTransformer::withForwardSlashes(arguments), *mOutput);
}

bool PrepareChapter::processContent()
{
    const kelString m = mModulePath;
    const kelString n = moduleName();
    const kelString c = commonFolder();
    const kelString& x = mXsltFolder;
    const QString url = moduleUrl();

    report("Preparing content for: " + n + "\n" + "\t\tmodule path: " + m + "\n" + "\t\txslt dir: " + x,
           QString(), "\n");
    // Looks for the marker of an earlier run before this run writes its own under the same name;
    // later the two could not be told apart.
    const QString unfinished = unfinishedRunWarning(m);
    if (!unfinished.isEmpty())
        report("WARNING: " + unfinished, QString(), "\n");

    // The chapter description decides what the run does.
    const QString chapterPath = kelString(m + "/instructions_source/chapter.xml").toQString();
    if (!QFileInfo(chapterPath).isFile())
        return abort("Unable to open " + chapterPath + " for parsing.  Chapter processing aborted.\n");
    // Read by the encoding it declares, as the question editor reads it.
    QDomDocument chapter;
    QString parseError;
    if (!AuthorXml().parse(chapterPath, chapter, parseError))
        return abort(parseError + "  Chapter processing aborted.\n");
    const QString series = childText(chapter, "series");
    const QString featureText = childText(chapter, "feature_set");
    const QDomElement suiteElement = chapter.documentElement().firstChildElement("image_suite");
    // "none" is only for the log. An absent element leads to a null suite below, and so does a
    // name that the table does not hold.
    const QString suiteName = suiteElement.isNull() ? QString("none") : suiteElement.text();
    report("Determining series: " + series, QString(), "\n");
    report("Feature set: " + featureText, QString(), "\n");
    report("Image Suite: " + suiteName + "\n", QString(), "\n");
    // Only the exact texts "scene_based" and "kel_wb" choose a richer run. Anything else, an empty
    // or missing feature_set included, is treated as a plain module.
    const FeatureSet features = featureText == "scene_based" ? FeatureSet::SceneBased
                                : featureText == "kel_wb"    ? FeatureSet::Workbook
                                                             : FeatureSet::Plain;
    const bool sceneBased = features == FeatureSet::SceneBased;
    // structured covers both workbook and scene based runs, so blocks under it run for either, and
    // blocks under sceneBased come on top.
    const bool structured = features != FeatureSet::Plain;
    const ImageSuite* suite = suiteElement.isNull() ? nullptr : findSuite(suiteName);

    // Nothing is removed or written until every input has been read.
    if (!checkInputs(structured, sceneBased))
        return abort("Inputs of " + n.toQString() + " are missing or malformed.  Chapter processing aborted.\n");

    // From here on the module is half made until the run's end removes this.
    const kelString marker = unfinishedMarker(m);
    kelString markerReason;
    if (!kelTextFile::saveFile(marker,
                               "A run of prepare_content began here and has not ended. Until one ends, the "
                               "module's generated files may be missing or stale.\n",
                               &markerReason))
        return abort("ERROR: Unable to write file: " + marker.toQString() + " (" + markerReason.toQString()
                     + ").  Chapter processing aborted.\n");

    // The steps below are joined with "ok &= step()", which calls the step whatever ok already is.
    // One failed copy or transform therefore does not hold back the others, yet the run ends as
    // failed. "ok = ok && step()" would skip everything after the first failure.
    bool ok = true;
    const kelString chapterXml = utf8Preparechapter(chapterPath);
    // Kept as a named object, unlike the other splitters, because its section count is asked for
    // near the end of a scene based run.
    InstructionsSplitter instructions(*mOutput, true);

    // Here a failure does end the run: new output would otherwise be mixed with files of an older
    // one. The marker is already written and stays.
    for (const char* folder : kGeneratedFolders) {
        if (!removeGenerated(m + folder))
            return abort("Chapter processing aborted.\n");
    }

    if (structured) {
        ok &= runResolvingTransform(chapterXml, x + "/chapter_to_questiongroup_HTML.xsl",
                                    m + "/instructions_source/questions.html", {});
    }
    // Collects the tag maps of the instructions and extensions splits for the merge below. The
    // wrappers split is given no list, so its map does not take part.
    kelStringVector tagMaps;
    if (structured) {
        ok &= instructions.run(m, "instructions", "instructions", &tagMaps);
        ok &= InstructionsSplitter(*mOutput, false).run(m, "wrappers", "instructions");
        ok &= InstructionsSplitter(*mOutput, false).run(m, "extensions", "instructions", &tagMaps);
    }
    if (sceneBased) {
        ok &= InstructionsSplitter(*mOutput, false).run(m, "instructions_source/references", "References");
        // The References folder gets the uncut source as well as the pages split from it.
        ok &= copyFile(true, *mOutput, m + "/instructions_source/references.html", m + "/References").complete();
        struct Linked
        {
            const char* source;
            const char* baseName;
            const char* folder;
        };
        // The module's own source wins and is split; otherwise the finished pages are taken from
        // the library. With series "bio" and no hints.html, plinova_library/bio/Hints beside the
        // module is copied to Hints in the module. The series name is checked only in that case,
        // so an invalid one does no harm to a module that has both sources.
        for (const Linked& linked : {Linked{"definitions.html", "instructions_source/definitions", "Definitions"},
                                     Linked{"hints.html", "instructions_source/hints", "Hints"}}) {
            if (kelFileUtils::fileExists(m + "/instructions_source/" + linked.source)) {
                ok &= InstructionsSplitter(*mOutput, false).run(m, linked.baseName, linked.folder);
            } else if (!isPlainName(series)) {
                write("\tERROR: Invalid series name for the shared library: " + series + "\n");
                ok = false;
            } else {
                ok &= copyFolder(true, true, m + "/../plinova_library/" + utf8Preparechapter(series) + "/" + linked.folder,
                                 m + "/" + linked.folder, "*.html", kelString(), false, *mOutput)
                          .complete();
            }
        }
    }
    if (structured) {
        kelString reason;
        // The merged map is the input of two later transforms, the linked content map and the
        // chapter headings, so it has to be written before them.
        if (!mergeTagMaps(tagMaps, m + "/tag-filename_map.xml", &reason)) {
            write("\tERROR: Unable to write file: " + m.toQString() + "/tag-filename_map.xml (" + reason.toQString()
                  + ")\n");
            ok = false;
        }
    }

    const kelString sharedImages = m + "/images/shared";
    // The images common to the suites are copied only for a known suite. The images of the feature
    // set do not depend on it.
    if (suite)
        ok &= copyCommon(c + "/images/all", sharedImages, "*.*", "*.svn");
    if (sceneBased)
        ok &= copyCommon(c + "/images/scene_based", sharedImages, "*.*", "*.svn");
    else if (features == FeatureSet::Workbook)
        ok &= copyCommon(c + "/images/kel_wb", sharedImages, "*.*", "*.svn");
    if (suite && suite->imageFolder)
        ok &= copyCommon(c + suite->imageFolder, sharedImages, "*.*", "*.svn");

    report("Copying common css files to module/css/shared...", "\n", "\n\n");
    QStringList sheets = {"buttons.css", "math.css", "question_progress.css", "contents_menu_drawer.css"};
    if (sceneBased)
        sheets << "annotations.css" << "definitions.css" << "hints.css" << "library.css"
               << "print_annotations.css" << "print.css" << "question_progress.css"
               << "definitions_varlen.css" << "sb_base.css";
    else if (features == FeatureSet::Workbook)
        sheets << "library_kel.css" << "kel_questions.css" << "utility.css";
    if (suite) {
        for (const char* sheet : suite->styleSheets) {
            if (sheet)
                sheets << sheet;
        }
    }
    // Each sheet name serves as the include pattern of its own copy, so just the named sheets are
    // taken from the css folder and not the whole of it.
    for (const QString& sheet : sheets)
        ok &= copyCommon(c + "/css", m + "/css/shared", utf8Preparechapter(sheet), "*.svn");

    if (structured) {
        ok &= copyCommon(c + "/html", m + "/html", "*");
        ok &= copyCommon(c + "/html/fonts", m + "/html/fonts", "*");
        ok &= copyCommon(c + "/html/templates", m + "/html/templates", "*");
    }
    ok &= copyCommon(c + "/templates", m + "/shared/templates", "*.*", kelString(), true);
    ok &= copyCommon(c + "/xml", m + "/shared", "*.*");
    ok &= copyCommon(c + "/js/app", m + "/js/app", "*.js");
    ok &= copyCommon(c + "/js/nuvelo", m + "/js/nuvelo", "*.js", kelString(), true);

    // The MathJax library is large: copied only when a source page loads it.
    kelString scriptExcludes = "*.svn";
    // The exclude text is a list separated by commas. Without MathJax in a source page it becomes
    // "*.svn,*js/lib/MathJax*", and the rest of js/lib is still copied.
    if (!kelFileUtils::folderContainsText(m + "/instructions_source", ".html", "MathJax.js", "</head>"))
        scriptExcludes.append(",*js/lib/MathJax*");
    ok &= copyCommon(c + "/js/lib", m + "/js/lib", "*.*", scriptExcludes, true);

    // A plain module is complete with the copies: it has no tag map and no questions to transform.
    if (!structured)
        return finishContent(ok);

    QStringList parameters = {"modulepath=" + url};
    report("Creating linked content map file in module folder...", "\n", "\n");
    XsltTransformer transformer(*mOutput);
    const QStringList resolver = XsltTransformer::resolverOptions(x);
    // Two ways of starting Saxon are in use below: calls that pass this jar give no resolver
    // options, and calls that pass kNoJar give the resolver options instead.
    const kelString jar = x + "/saxon9.jar";
    // Turns the merged tag map into linked_content_map.xml, which the three link lists at the end
    // of a scene based run read.
    ok &= transformer.transform(m + "/tag-filename_map.xml", x + "/linked_content_map.xsl",
                                m + "/linked_content_map.xml", XsltTransformer::kNoJar, parameters, resolver);

    // The old JSON files go before new ones are written, so a file left under an earlier module
    // name cannot stay among them.
    if (!removeGenerated(m + "/json"))
        return finishContent(false);
    kelFileUtils::makePath(m + "/json");
    report("Cleaning module json dir...", "\n", "\n");

    report("Transforming chapter.xml to module.xml...", "\n", "\n");
    const kelString moduleXml = m + "/instructions_source/module.xml";
    // Two steps make each JSON file: chapter.xml becomes an intermediate XML file, and one shared
    // sheet turns that into JSON. For a module "ch1" the results are json/modules-ch1.json and,
    // from the question definitions, json/modules-ch1-questions.json. The second step reads what
    // the first has written, so the order cannot be changed.
    ok &= runResolvingTransform(chapterXml, x + "/chapter_to_module_XML.xsl", moduleXml, {"modulepath=" + url});
    kelFileUtils::makePath(m + "/json");
    ok &= runResolvingTransform(moduleXml, x + "/xml-with-json-to-json.xsl",
                                m + "/json/modules-" + n + ".json", jsonParameters());
    report("Transforming chapter.xml to question_definitions.xml", "\n", "\n");
    const kelString definitionsXml = m + "/instructions_source/question_definitions.xml";
    ok &= runResolvingTransform(chapterXml, x + "/chapter_to_question_definition_XML.xsl", definitionsXml, {});
    kelFileUtils::makePath(m + "/json");
    ok &= runResolvingTransform(definitionsXml, x + "/xml-with-json-to-json.xsl",
                                m + "/json/modules-" + n + "-questions.json", jsonParameters());
    const kelString answerKey = m + "/instructions_source/questions_key.html";
    report("Transforming chapter.xml to " + answerKey, "\n", "\n");
    ok &= transformer.transform(chapterXml, x + "/chapter_to_questionsHTML_answer_key.xsl", answerKey, jar, {});

    // A workbook is complete here; the menus, link lists and scene list below are for scene based
    // modules.
    if (!sceneBased)
        return finishContent(ok);

    report("Creating chapter heading map in module folder...", "\n", "\n");
    // The count comes from the instructions split above and is valid only after that run. It is
    // added to the modulepath parameter already in the list, so with five sections the sheet gets
    // modulepath and sectioncount=5.
    parameters << "sectioncount=" + QString::number(instructions.getSectionCount());
    const kelString headings = m + "/chapter_headings.xml";
    // chapter_headings.xml is the source of the next four pages: the annotations, the chapter
    // menu, the table of contents menu and the contents page.
    ok &= transformer.transform(m + "/tag-filename_map.xml", x + "/chapter_headings.xsl", headings,
                                XsltTransformer::kNoJar, parameters, resolver);
    report("Creating Annotations.html in html folder...", QString(), "\n");
    ok &= transformer.transform(headings, x + "/annotationsHTML_requirejs.xsl", m + "/html/Annotations.html",
                                XsltTransformer::kNoJar, {}, resolver);
    report("Creating chapter menu html file in html folder...", QString(), "\n");
    ok &= transformer.transform(headings, x + "/chapter_menuHTML.xsl", m + "/html/chapterMenu.html", jar, {});
    report("Creating TOC menu html file in html folder...", "\n", "\n");
    // The list is replaced here, not extended: the next two sheets get the module name and no
    // longer the path or the count.
    parameters = QStringList{"modulename=" + n.toQString()};
    ok &= transformer.transform(headings, x + "/toc_menuHTML_requirejs.xsl", m + "/html/tocMenu.html", jar,
                                parameters);
    report("Creating sbContents.html file in html folder...", "\n", "\n");
    ok &= transformer.transform(headings, x + "/chapter_contentsHTML.xsl", m + "/html/sbContents.html", jar,
                                parameters);
    struct LinkList
    {
        const char* what;
        const char* type;
        const char* file;
    };
    // The same map goes through the same sheet three times, and LinkType chooses what is listed.
    // The hint row passes LinkType=HINT and writes html/hintLinks.html; extensions are asked for
    // under the type POPUP.
    for (const LinkList& list : {LinkList{"definition", "DEFINITION", "/html/definitionLinks.html"},
                                 LinkList{"hint", "HINT", "/html/hintLinks.html"},
                                 LinkList{"extension", "POPUP", "/html/extensionLinks.html"}}) {
        report(QString("Creating %1 link list html file in html folder...").arg(list.what), "\n", "\n");
        parameters = QStringList{QString("LinkType=") + list.type, "modulepath=" + url,
                                 "modulename=" + n.toQString()};
        ok &= transformer.transform(m + "/linked_content_map.xml", x + "/linked_contentHTML.xsl",
                                    m + list.file, XsltTransformer::kNoJar, parameters, resolver);
    }
    report("Building scene_list.xml...", "\n", "\n");
    // A module without scenes has no list to write; one that cannot be
    // written fails the run.
    kelString reason;
    const SceneList scenes = writeSceneList(m, kelString(), kelString(), &reason);
    // Any result but Written is mentioned in the log, but only NotWritten clears ok below, so a
    // module without scenes can still finish well.
    if (scenes != SceneList::Written)
        report("\t...unable to build scene_list.xml.", QString(), "\n");
    if (scenes == SceneList::NotWritten)
        write("\tERROR: Unable to write file: " + m.toQString() + "/scene_list.xml (" + reason.toQString() + ")\n");
    ok &= scenes != SceneList::NotWritten;
    return finishContent(ok);
}

} // namespace nuvelo
