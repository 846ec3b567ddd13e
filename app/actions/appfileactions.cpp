// The application actions on files and folders, external processes, XSLT
// transformations, archives and the clipboard. Every path goes through
// ContentFolders::confinedPath first: a refused path gives 1 and changes nothing.
#include "app/actions/applicationactionperformer.h"

#include "app/core/action.h"
#include "app/core/actionguard.h"
#include "toolkit/base/boundedlog.h"
#include "app/actions/appactionsupport.h"
#include "app/core/contentfolders.h"
#include "app/core/nuveloapp.h"
#include "app/web/outbounddoor.h"
#include "toolkit/base/alert.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keloutputstream.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/io/xslttransform.h"
#include "toolkit/io/zipfiles.h"
#include "toolkit/views/kelclipboard.h"
#include "toolkit/views/keldialogfolder.h"
#include "toolkit/views/kelprompts.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <map>

namespace nuvelo {

namespace {

// Each handler reads its parameters from the action, does its work through the toolkit and answers
// 0, or 1 where it refuses, fails or the user declines. Most paths pass through confinedFor, which
// logs a refusal and hands back an empty string, so the handlers test for empty before they touch
// the disk. openFile asks ContentFolders itself because it tries several places. Results leave
// through data holders, and a file's text or a program's output is stored with setOutsideValue,
// which keeps it apart from the lab's own values.
constexpr int kStartWaitMs = 30000;
// Both waits block the caller, so one process can hold it for about a minute and a half. The
// timeout message divides this value by 1000, so 60000 reads as 60 seconds.
constexpr int kFinishWaitMs = 60000;

// The confined path, or "" after one line naming the refused one; with the
// parameter's key, also as the action wrote it where its macros changed it.
kelString confinedFor(const Action& action, const kelString& path, ContentFolders::Use use,
                      const char* key = nullptr)
{
    const kelString confined = ContentFolders::confinedPath(path, use, action.getOrigin());
    if (!confined.isEmpty())
        return confined;
    const kelString name = action.getParam("action");
    // Without a key there is no second form to compare, so the message shows the path once.
    const kelString written = key ? action.getParam(key, false) : path;
    // Both forms must be empty. A parameter whose macro expanded to nothing still has written
    // text, so it goes on to the refusal below, which shows what was written and that it was read
    // as "".
    if (path.isEmpty() && written.isEmpty()) {
        logActionFailure(name + ": no path given" +
                         (key ? " (its \"" + kelString(key) + "\" parameter is empty or missing)." : kelString(".")));
        action.failShown(key ? kelString(key) : kelString(), "no path given");
        return confined;
    }
    const kelString shown =
        written == path ? "\"" + path + "\"" : "\"" + written + "\" (read as \"" + path + "\")";
    ContentFolders::logRefusedPath(action, shown, use);
    return confined;
}

} // namespace

int ApplicationActionPerformer::fileExists(Action& action)
{
    const kelString holder = action.getParam("resultdh");
    const kelString path = confinedFor(action, action.getParam("file"), ContentFolders::Use::Read, "file");
    const bool exists = !path.isEmpty() && kelFileUtils::fileExists(path);
    // The holders are set for a refused path too, so a reader finds "false" and not a value left
    // from an earlier call. With resultdh=found the answers go to "found" and "found-IsDir"; only
    // the return value tells a refusal (1) from a missing file (0).
    kelDataHolder::setDataHolderValue(holder, exists ? "true" : "false");
    kelDataHolder::setDataHolderValue(holder + "-IsDir", exists && kelFileUtils::isFolder(path) ? "true" : "false");
    return path.isEmpty() ? 1 : 0;
}

int ApplicationActionPerformer::createDir(Action& action)
{
    const kelString folder = confinedFor(action, action.getParam("dir"), ContentFolders::Use::Write, "dir");
    if (folder.isEmpty())
        return 1;
    // Only the first letter counts, in either case: "true" and "T" delete without asking, "prompt"
    // asks first, and anything else keeps the folder that is there.
    const kelString mode = action.getParam("deleteexisting").toLower().left(1);
    if ((mode == "t" || mode == "p") && kelFileUtils::fileExists(folder)) {
        if (mode == "t" ||
            kelTools::promptYesNo("Delete?", "Are you sure you want to delete the existing version first?", true))
            kelFileUtils::removeFolder(folder);
    }
    // This runs after a declined prompt as well; the existing folder then stays, contents
    // included.
    kelFileUtils::makePath(folder);
    return 0;
}

int ApplicationActionPerformer::deleteFile(Action& action)
{
    // The alerts name the path as the action gave it, while the work is done on the confined one.
    const kelString given = action.getParam("file");
    const kelString path = confinedFor(action, given, ContentFolders::Use::Write, "file");
    if (path.isEmpty())
        return 1;
    const bool feedback = action.getParam("feedback").toBool();
    if (action.getParam("prompt").toBool() &&
        !kelTools::promptYesNo("Delete?", "Are you sure you want to delete the file?", true))
        return 1;
    if (kelFileUtils::fileExists(path)) {
        kelFileUtils::removePath(path);
        // Success is judged by looking at the disk again, not by an answer from removePath.
        if (feedback && kelFileUtils::fileExists(path))
            kelTools::alert("Delete Error", "Delete failed for: " + given);
        else if (feedback)
            kelTools::alert("File Deleted", given + " deleted");
    } else if (feedback) {
        // Nothing is lost, but what the lab meant to delete was not there.
        kelTools::alert("Delete Warning", given + " does not exist" + kelFileUtils::absenceNote(path) + ".");
    }
    return 0;
}

int ApplicationActionPerformer::textFile(Action& action)
{
    const kelString writeText = action.getParam("writetext");
    kelString appendText = action.getParam("appendtext");
    if (appendText.isEmpty())
        appendText = action.getParam("appendText");
    kelString readHolder = action.getParam("readdataholder");
    if (readHolder.isEmpty())
        readHolder = action.getParam("readdh");
    // Decided before the path is known, because it selects both the kind of dialog and the use the
    // path is checked for. An empty text counts as not given, so this action cannot be used to
    // empty a file.
    const bool writing = !writeText.isEmpty() || !appendText.isEmpty();

    kelString path = action.getParam("path");
    if (path.isEmpty() || path.startsWith("default:")) {
        // The user's own choice in the dialog is not confined. The dialog
        // opens where the user can write, offering the name the lab gave; a
        // lab that names a whole path opens there.
        const kelString name = path.mid(8);
        // The prefix "default:" is eight characters long, so "default:notes.txt" gives notes.txt,
        // which has no slash and gets a start folder, while "default:/data/notes.txt" is used as
        // it stands.
        const kelString start = name.indexOf('/') >= 0 ? name : kelTools::dialogStartPath(name);
        path = kelTools::promptFile(writing, "Choose File", start, kelString(), false, false);
        if (path.isEmpty())
            return 1;
    } else {
        path = confinedFor(action, path, writing ? ContentFolders::Use::Write : ContentFolders::Use::Read);
        if (path.isEmpty())
            return 1;
    }

    kelString why;
    // Write, append and read run in this order, so one action may do all three and the holder then
    // receives the text with both changes in it.
    if (!writeText.isEmpty() && !kelTextFile::writeTextFile(path, writeText, false, kelString(), kelString(), &why))
        return action.fail("path", "could not be written: " + path + " (" + why + ")");
    if (!appendText.isEmpty()) {
        // The text was expanded when it was read; it is appended as it is.
        QFile file(path.toQString());
        // QFile buffers what it writes, so a full disk may show only at the flush; without it the
        // append could be reported as done. The file closes at the end of this block, before the
        // read below.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append) ||
            file.write(appendText) != appendText.size() || !file.flush())
            return action.fail("path", "could not be appended to: " + path + " (" +
                                           kelString::fromQString(file.errorString()) + ")");
    }
    if (!readHolder.isEmpty()) {
        kelString text;
        if (kelTextFile::readTextFile(path, text))
            kelDataHolder::setOutsideValue(readHolder, text); // a file's text
    }
    return 0;
}

// Web addresses go to the desktop's browser. A local file is opened only
// inside the folders actions may read, and never when it is a program: the
// desktop's handler would start it.
int ApplicationActionPerformer::openFile(Action& action)
{
    kelString path = action.getParam("path");
    if (path.startsWith("http://") || path.startsWith("https://")) {
        if (!OutboundDoor::admitsAddress("an address for the browser", path))
            return 1;
        NuveloApp::openUrl(path);
        return 0;
    }
    // The prefix is taken off so that the folder check sees a plain path, and is put back when the
    // file is opened.
    const kelString prefix = NuveloApp::getFileUrlPrefix();
    if (!prefix.isEmpty() && path.startsWith(prefix))
        path = path.mid(prefix.size());
    const ContentFolders::Roots roots = ContentFolders::roots();
    // The order matters: the path as given comes first, then the labs folders under base, download
    // and temp, and the first candidate that is both allowed and present is used.
    const kelStringVector candidates = {path, roots.base + "/labs/" + path, roots.download + "/labs/" + path,
                                        roots.temp + "/labs/" + path};
    for (const kelString& candidate : candidates) {
        // Called directly and not through confinedFor, since a candidate that does not fit is
        // normal here and should not log a refusal each time.
        const kelString confined = ContentFolders::confinedPath(candidate, ContentFolders::Use::Read, action.getOrigin());
        if (confined.isEmpty() || !kelFileUtils::fileExists(confined))
            continue;
        const QFileInfo info(confined.toQString());
        // The isFile test is needed because folders commonly carry the execute permission on Unix
        // and would otherwise be refused. A program ends the search; later candidates are not
        // tried.
        if (info.isFile() && info.isExecutable()) {
            ActionGuard::logRefusal("openfile: refused to open the program \"" + confined + "\".");
            return 1;
        }
        NuveloApp::openUrl(prefix + confined);
        return 0;
    }
    return 0;
}

int ApplicationActionPerformer::zip(Action& action)
{
    const kelString archive = action.getParam("archive");
    const kelString extractDir = action.getParam("extractdir");
    const kelString target = action.getParam("target");
    // Extracting wins when both extractdir and target are given; with neither, nothing is done and
    // the answer is 0.
    if (!extractDir.isEmpty()) {
        // Both paths are checked before either result is tested, so two bad paths give two log
        // lines. The archive is read here but written in the other branch, so the uses swap.
        const kelString from = confinedFor(action, archive, ContentFolders::Use::Read);
        const kelString into = confinedFor(action, extractDir, ContentFolders::Use::Write);
        if (from.isEmpty() || into.isEmpty())
            return 1;
        // An archive whose entries would leave the folder is refused whole.
        return kelFileUtils::unzipFile(from, into) ? 0 : 1;
    } else if (!target.isEmpty()) {
        const kelString into = confinedFor(action, archive, ContentFolders::Use::Write);
        const kelString from = confinedFor(action, target, ContentFolders::Use::Read);
        if (from.isEmpty() || into.isEmpty())
            return 1;
        // Both helpers take the archive first, which is why the variables stand in the opposite
        // order from the extraction.
        return kelFileUtils::zipPath(into, from) ? 0 : 1;
    }
    return 0;
}

// The command is split into a program and its arguments and started without
// a shell, so no text in it is taken as shell syntax.
int ApplicationActionPerformer::runProcess(Action& action)
{
    const kelString command = action.getParam("cmd");
    std::fputs((command + "\n\n").constData(), stdout);
    // Flushed so that the command is visible before the waits below block.
    std::fflush(stdout);

    kelString output = "process call: \n" + command + "\n\n";
    int result = 0;
    {
        // The stream collects into output, and this scope ends the stream and the process before
        // output is stored in the holder.
        kelStringOutputStream stream(&output);
        QProcess process;
        stream.connectProcess(&process);
        // Quotes keep words together: the command tool "a b" c gives the program tool with the
        // arguments a b and c.
        QStringList arguments = QProcess::splitCommand(command.toQString());
        // takeFirst must not be called on an empty list. An empty command leaves an empty program
        // name, which fails to start and is reported below.
        const QString program = arguments.isEmpty() ? QString() : arguments.takeFirst();
        process.start(program, arguments, QIODevice::ReadWrite);
        if (!process.waitForStarted(kStartWaitMs)) {
            stream.write("\t...ERROR: Unable to start process.\n ");
            result = action.fail("cmd", "the program \"" + kelString::fromQString(program) +
                                            "\" could not be started (" +
                                            kelString::fromQString(process.errorString()) + ")");
        } else if (!process.waitForFinished(kFinishWaitMs)) {
            stream.write("\t...ERROR: Error or timeout for process.\n");
            // The kill does not take effect at once, so the program gets up to a second to end
            // before its QProcess is destroyed.
            process.kill();
            process.waitForFinished(1000);
            result = action.fail("cmd", "the program did not finish within " +
                                            kelString::fromInt(kFinishWaitMs / 1000) + " seconds and was stopped");
        } else {
            stream.write("\t...finished\n");
        }
        // The process is destroyed before the stream; cutting its signals first keeps anything it
        // emits while going away from reaching a listener.
        process.disconnect();
    }
    // Filled in all three cases, so after a failure the holder has the command and the error line.
    kelDataHolder::setOutsideValue(action.getParam("outputdh"), output); // a program's output
    return result;
}

// Bound variables reach the sheet only as values of its declared parameters.
int ApplicationActionPerformer::xslt(Action& action)
{
    std::map<kelString, kelString> variables;
    for (const kelString& part : kelString::split(action.getParam("bindvars"), '#')) {
        if (part.isEmpty())
            continue;
        // A part without a name binds nothing.
        const int equals = part.indexOf('=');
        // The first equals sign splits the part, so "a=1#b=x=y" binds a to 1 and b to x=y. A
        // repeated name keeps its last value, and a value cannot contain "#".
        if (equals > 0)
            variables[part.left(equals)] = part.mid(equals + 1);
    }
    runXsltTransform(action.getParam("source"), action.getParam("transform"),
                     action.getParam("outputdataholder"), variables);
    // The combo starts after the transform call has returned, so its actions can use the output
    // holder. The id is escaped because "*" separates parameters in action text, and passing the
    // action along gives the combo the same origin.
    const kelString combo = action.getParam("postcombo");
    if (!combo.isEmpty())
        performFollowUp("action=comboaction*id=" + kelTools::escapeForAction(combo), action);
    return 0;
}

int ApplicationActionPerformer::copy(Action&)
{
    // The toolkit answers true for success, while actions answer 0, so the result is turned round
    // here and in the two handlers below.
    return kelTools::clipboardCopy() ? 0 : 1;
}

int ApplicationActionPerformer::cut(Action&)
{
    return kelTools::clipboardCut() ? 0 : 1;
}

int ApplicationActionPerformer::paste(Action&)
{
    return kelTools::clipboardPaste() ? 0 : 1;
}

int ApplicationActionPerformer::sendToClipboard(Action& action)
{
    kelTools::setClipboardText(action.getParam("data"));
    return 0;
}

} // namespace nuvelo
