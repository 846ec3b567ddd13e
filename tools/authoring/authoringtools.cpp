/*
 * Connects the authoring components to the program at three places: the launcher's tool table, the
 * main window's dialog factories and the content actions. A command-line entry takes its options
 * from the ToolCall, answers with its usage text if a required one is absent, then builds its
 * component and turns the outcome into a ToolResult. The dialogs and actions reach the components
 * through lambdas and function pointers. Installation only registers these entries, and it creates
 * one listener that warns of an unfinished preparation when a lab has loaded.
 */
#include "tools/authoring/authoringtools.h"

#include "tools/authoring/copydir.h"
#include "tools/authoring/htmllinkstripper.h"
#include "tools/authoring/instructionssplitter.h"
#include "tools/authoring/navinjector.h"
#include "tools/authoring/preparechapter.h"
#include "tools/authoring/preparechapterdialog.h"
#include "tools/authoring/questions/questioneditor.h"
#include "tools/authoring/xslttransformer.h"

#include "app/actions/contenttools.h"
#include "app/core/nuveloapp.h"
#include "app/top/tools/tooltable.h"
#include "app/ui/mainframe.h"

#include "toolkit/base/alert.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/events/listener.h"

#include <QApplication>

namespace nuvelo {

namespace {
const char* const kSplitterUsage =
    "Usage: path_to_Quorridge splitter -module <module_path> -basename <input_base> -outdir "
    "<output_dir> [-scenebased] [-plinovavers <plinova_version>]";
const char* const kNavInjectorUsage = "Usage: path_to_Quorridge nav_injector -module <module_path>";
const char* const kHtmlLinkStripperUsage =
    "Usage: path_to_Quorridge html_link_stripper -module <module_path>";
const char* const kXsltTransformerUsage =
    "Usage: path_to_Quorridge xslt_transformer -input <input_file_path> -xsl <xsl_path> -o "
    "<output_path> [-saxon <path_to_saxon_jar>]";
const char* const kCopyDirUsage =
    "Usage: path_to_Quorridge copy_dir -src <src_dir> -dest <dest_dir> -include <include_list> "
    "-exlude exclude_list [-overwritedirs] [-overwritefiles] [-recurse]";
const char* const kPrintableInstruxUsage =
    "Usage: path_to_Quorridge printable_instrux -module <path_to_module> -xslt <path_to_xslt_dir>";
const char* const kPrepareContentUsage =
    "Usage: path_to_Quorridge prepare_content -module <module_name> -xslt <path_to_xslt_dir> "
    "[-altcommon <path_to_alt_common>] [-useccombo]";

// Says, when a lab has loaded, that its module was left half made by a
// chapter preparation that did not end (its marker is there).
class UnfinishedPreparationWatch : public Listener
{
public:
    // The watch is made before the launch, so it is tied to no single model and takes the event
    // from whichever one sends it.
    UnfinishedPreparationWatch() { listenTo("ExperimentLoaded", Broadcaster::kAllModels); }

    void handleEvent(kelEvent, Broadcaster*) override
    {
        // The path is asked for when the event arrives, so the check concerns the module current
        // at that moment; an empty answer raises no alert.
        const QString warning = PrepareChapter::unfinishedRunWarning(NuveloApp::currentModulePath());
        if (!warning.isEmpty())
            kelTools::alert("Unfinished content preparation", kelString::fromQString(warning));
    }
};

// A failed run gets the same usage text as a missing option. Details of the failure have to come
// from the component itself, which is why most entries pass it call.console.
ToolResult usageUnless(bool ok, const char* usage)
{
    return ok ? ToolResult::success() : ToolResult::withMessage(usage);
}

// Only the first character counts: "true" and "Yes" are yes, "1" and "on" are not. The empty test
// comes first because at(0) needs a character.
bool startsWithYes(const kelString& text)
{
    return !text.isEmpty() && kelString("tTyY").indexOf(text.at(0)) >= 0;
}

ToolResult runSplitter(ToolCall& call)
{
    kelString module, baseName, outDir;
    if (!call.getAll({{"-module", &module}, {"-basename", &baseName}, {"-outdir", &outDir}}))
        return ToolResult::withMessage(kSplitterUsage);
    // Accepted for the scripts that pass them; they change nothing.
    kelString version;
    call.get("-vers", version);
    call.has("-scenebased");
    // The second argument is setSectionCount. It is fixed to false here, while the splitContent
    // action below lets its caller choose and also passes a vector for the maps.
    InstructionsSplitter splitter(call.console, false);
    return usageUnless(splitter.run(module, baseName, outDir), kSplitterUsage);
}

ToolResult runNavInjector(ToolCall& call)
{
    kelString module;
    if (!call.get("-module", module))
        return ToolResult::withMessage(kNavInjectorUsage);
    // The injector answers with text instead of a bool, so its result goes out as the message
    // whatever the outcome; the usage text is kept for a missing -module.
    NavInjector injector;
    return ToolResult::withMessage(kelString::fromQString(injector.run(module.toQString())));
}

ToolResult runHtmlLinkStripper(ToolCall& call)
{
    kelString page;
    if (!call.get("-module", page))
        return ToolResult::withMessage(kHtmlLinkStripperUsage);
    return usageUnless(HtmlLinkStripper::run(page, call.console), kHtmlLinkStripperUsage);
}

ToolResult runXsltTransformer(ToolCall& call)
{
    kelString input, xsl, output;
    if (!call.getAll({{"-input", &input}, {"-xsl", &xsl}, {"-o", &output}}))
        return ToolResult::withMessage(kXsltTransformerUsage);
    kelString jar;
    // Optional, so the answer of get is not tested, and transform receives the jar path as it then
    // stands.
    call.get("-saxon", jar);
    XsltTransformer transformer(call.console);
    return usageUnless(transformer.transform(input, xsl, output, jar, {}), kXsltTransformerUsage);
}

ToolResult runCopyDir(ToolCall& call)
{
    kelString source, destination;
    if (!call.getAll({{"-src", &source}, {"-dest", &destination}}))
        return ToolResult::withMessage(kCopyDirUsage);
    kelString include, exclude;
    call.get("-include", include);
    call.get("-exclude", exclude);
    // copyDir answers whether the copy ran, not whether each file arrived. A run in which two
    // files could not be written names them on the console and still counts as a success here.
    const bool copied = copyDir(call.has("-overwritedirs"), call.has("-overwritefiles"), source,
                                destination, include, exclude, call.has("-recurse"), call.console);
    return usageUnless(copied, kCopyDirUsage);
}

ToolResult runPrepareContent(ToolCall& call)
{
    kelString module, xslt;
    // Either spelling will do. -mod is tried first, and when it is found the && stops before
    // -module is looked at.
    if (!call.get("-mod", module) && !call.get("-module", module))
        return ToolResult::withMessage(kPrepareContentUsage);
    if (!call.get("-xslt", xslt))
        return ToolResult::withMessage(kPrepareContentUsage);
    kelString altCommon, useCombo;
    call.get("-altcommon", altCommon);
    call.get("-usecombo", useCombo);
    // The combo run leaves here, before this function chooses a platform or creates a
    // QApplication.
    if (startsWithYes(useCombo))
        return runPrepareContentCombo(call, module, xslt, altCommon);

    // Has to precede the QApplication below, because Qt loads its platform plugin while that
    // object is being constructed.
    chooseHeadlessPlatformWhenNoDisplay();
    bool prepared = false;
    {
        // The block sets the lifetimes: chapter is destroyed before app, and both are gone before
        // the result is built. Only the bool is carried out.
        QApplication app(call.argc, call.argv);
        PrepareChapter chapter(module + "/PccLog.txt", module, xslt, altCommon);
        prepared = chapter.processContent();
    }
    return usageUnless(prepared, kPrepareContentUsage);
}

ToolResult runPrintableInstrux(ToolCall& call)
{
    kelString module, xslt;
    if (!call.getAll({{"-module", &module}, {"-xslt", &xslt}}))
        return ToolResult::withMessage(kPrintableInstruxUsage);
    // The two empty strings take the places where prepare_content passes its PccLog.txt path and
    // the alternative common folder.
    PrepareChapter chapter(kelString(), module, xslt, kelString());
    return usageUnless(chapter.makePrintableInstrux(), kPrintableInstruxUsage);
}
} // namespace

// Fills three registries in turn: tools by name, dialog factories, content actions. The lambdas
// capture nothing, so they stay valid after this function returns and its local structs are gone.
void installAuthoringTools()
{
    installTool("splitter", runSplitter);
    installTool("nav_injector", runNavInjector);
    installTool("html_link_stripper", runHtmlLinkStripper);
    installTool("xslt_transformer", runXsltTransformer);
    installTool("copy_dir", runCopyDir);
    // Two names for one entry; a change to runPrepareContent reaches both.
    installTool("prepare_chapter", runPrepareContent);
    installTool("prepare_content", runPrepareContent);
    installTool("printable_instrux", runPrintableInstrux);

    // Kept to the process's end: the listener registry outlives no static.
    static UnfinishedPreparationWatch* const unfinishedPreparations = new UnfinishedPreparationWatch;
    (void)unfinishedPreparations;

    // All three members are set before the struct is moved into MainFrame; dialogs must not be
    // used after that move.
    MainFrame::AuthoringDialogs dialogs;
    // The dialog is a window of its own, not one the main window carries:
    // the main window keeps it and deletes it at its end.
    dialogs.makePrepareChapterDialog = [](const kelString& labsFolder, const kelString& xsltFolder,
                                          QWidget*) -> QWidget* {
        // The constructor takes the XSLT folder first, the reverse of this factory's parameter
        // order. Both are kelStrings, so the compiler would not notice a swap.
        return new PrepareChapterContentDialog(xsltFolder, labsFolder);
    };
    dialogs.makeQuestionEditor = [](QWidget* parent) -> QWidget* { return new QuestionEditor(parent); };
    dialogs.loadChapter = [](QWidget* editor, const kelString& modulePath) {
        // The main window hands the editor back as a plain QWidget. The cast gives null for a null
        // pointer or a widget of another class, and the answer is then false.
        auto* questionEditor = qobject_cast<QuestionEditor*>(editor);
        return questionEditor && questionEditor->loadChapter(modulePath);
    };
    MainFrame::setAuthoringDialogs(std::move(dialogs));

    ContentTools tools;
    tools.copyFile = [](bool overwrite, kelOutputStream& output, const kelString& sourceFile,
                        const kelString& destinationFolder) {
        // Copied, not merely tried: a file that could not be written fails.
        return PrepareChapter::copyFile(overwrite, output, sourceFile, destinationFolder).complete();
    };
    // The action's copy log goes to its "outputdh"; the "*** " trace lines
    // are the copy_dir tool's.
    tools.copyDir = [](bool overwriteFolders, bool overwriteFiles, const kelString& source,
                       const kelString& destination, const kelString& include, const kelString& exclude,
                       bool recurse, kelOutputStream& output) {
        // ran becomes true once the destination folder is there, so a copy with some failed files
        // still answers true, unlike copyFile above, which asks for complete().
        return copyFolder(overwriteFolders, overwriteFiles, source, destination, include, exclude, recurse,
                          output, false)
            .ran;
    };
    tools.mergeTagFilenameMaps = &PrepareChapter::mergeTagFilenameMaps;
    tools.buildSceneList = &PrepareChapter::buildSceneList;
    tools.splitContent = [](kelOutputStream& output, bool setSectionCount, const kelString& module,
                            const kelString& baseName, const kelString& outputFolder, kelStringVector& maps) {
        // A new splitter for each call, so no state passes from one split to the next.
        InstructionsSplitter splitter(output, setSectionCount);
        return splitter.run(module, baseName, outputFolder, &maps);
    };
    installContentTools(tools);
}

} // namespace nuvelo
