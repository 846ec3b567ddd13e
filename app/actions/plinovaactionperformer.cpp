#include "app/actions/plinovaactionperformer.h"

#include "app/core/action.h"
#include "app/core/actionguard.h"
#include "toolkit/base/boundedlog.h"
#include "app/actions/appactionsupport.h"
#include "app/actions/contenttools.h"
#include "app/core/contentfolders.h"
#include "app/core/nuveloapp.h"
#include "app/ui/mainframe.h"
#include "app/web/restlogger.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keloutputstream.h"
#include "toolkit/usage/kelinstrumentationlog.h"
#include "toolkit/views/kelprompts.h"

#include <QDateTime>
#include <QFile>
#include <QUrl>

#include <functional>
#include <memory>

namespace nuvelo {

namespace {

ContentTools& installedTools()
{
    static ContentTools tools;
    return tools;
}

// True when the tool is there; otherwise one line and false.
template <typename Function>
bool haveTool(const Function& tool, const Action& action)
{
    if (tool)
        return true;
    logActionFailure(action.getParam("action") +
                     ": not carried out: the content tools are not installed in this program.");
    return false;
}

// The collected log text goes to "outputdh" when one is named.
void storeOutput(const Action& action, const kelString& text)
{
    const kelString holder = action.getParam("outputdh");
    if (!holder.isEmpty())
        kelDataHolder::setDataHolderValue(holder, text);
}

// Runs a tool with a stream that collects its log for "outputdh"; 0 when
// the tool succeeded. A failure the tool gave no reason for on the action
// takes the log's last error line as its reason.
int runLogged(const Action& action, const std::function<bool(kelOutputStream&)>& tool)
{
    kelString log;
    bool done = false;
    {
        kelStringOutputStream stream(&log);
        done = tool(stream);
    }
    storeOutput(action, log);
    if (done)
        return 0;
    if (!action.hasFailure()) {
        kelString reason = "not carried out (its log has no error line)";
        for (const kelString& line : kelString::split(log, '\n')) {
            const int error = line.indexOf("ERROR: ");
            if (error >= 0)
                reason = line.mid(error + 7).trimmed();
        }
        action.fail(kelString(), reason);
    }
    return 1;
}

bool isAllDigits(const kelString& name)
{
    if (name.isEmpty())
        return false;
    for (char c : name) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

void installContentTools(const ContentTools& tools)
{
    installedTools() = tools;
}

const ContentTools& contentTools()
{
    return installedTools();
}

const ActionTable<PlinovaActionPerformer>& PlinovaActionPerformer::actionTable()
{
    // "preparechapter" and "editquestions" open the authoring dialogs of the
    // main window; their rows are not carried out by this performer yet.
    static const ActionTable<PlinovaActionPerformer> table(
        {
            // Authoring tools and the users' data: for nobody outside the
            // installation, but the user's own usage records.
            {"splitcontent", {&PlinovaActionPerformer::splitContent, grant::nobody}}, // an authoring tool
            // the user's own usage records, to the configured store
            {"sendinstrumentationdata", {&PlinovaActionPerformer::sendInstrumentationData, grant::both}},
            // deletes the usage records
            {"clearinstrumentationdata", {&PlinovaActionPerformer::clearInstrumentationData, grant::nobody}},
            // decrypts the usage records
            {"decompressinstrumentationdata", {&PlinovaActionPerformer::decompressInstrumentationData, grant::nobody}},
            {"preparechapter", {&PlinovaActionPerformer::prepareChapter, grant::nobody}}, // an authoring tool
            {"copydir", {&PlinovaActionPerformer::copyDir, grant::nobody}}, // copies folders anywhere
            {"copyfile", {&PlinovaActionPerformer::copyFile, grant::nobody}}, // copies files anywhere
            // an authoring tool
            {"mergetagfilenamemaps", {&PlinovaActionPerformer::mergeTagFilenameMaps, grant::nobody}},
            {"buildscenelist", {&PlinovaActionPerformer::buildSceneList, grant::nobody}}, // an authoring tool
            {"editquestions", {&PlinovaActionPerformer::editQuestions, grant::nobody}}, // an authoring tool
            // deletes the users' data
            {"deletelocaluserdata", {&PlinovaActionPerformer::deleteLocalUserData, grant::nobody}},
            {"restlogs", {&PlinovaActionPerformer::restLogs, grant::nobody}}, // decrypts logs
        },
        kUnknownActionFormat);
    return table;
}

int PlinovaActionPerformer::perform(Action& action)
{
    return dispatchAction(actionTable(), *this, action, action.getParam("action", true), 0);
}

kelStringVector PlinovaActionPerformer::actionNames() const
{
    return actionTable().names();
}

const Capability* PlinovaActionPerformer::capabilityOf(const kelString& name) const
{
    return capabilityInTable(actionTable(), name);
}

bool PlinovaActionPerformer::readsKeys(const Action& action, kelStringVector& keys) const
{
    static const ActionKeyTable table = {
        {"copyfile", {"src", "dest", "overwrite", "outputdh"}},
        {"copydir", {"src", "dest", "include", "exclude", "outputdh", "overwritedirs", "overwritefiles", "recurse"}},
    };
    return keysFromTable(table, action.getParam("action", true), keys);
}

int PlinovaActionPerformer::prepareChapter(Action&)
{
    if (MainFrame* frame = MainFrame::instance())
        frame->showPrepareChapterDialog();
    return 0;
}

int PlinovaActionPerformer::editQuestions(Action&)
{
    if (MainFrame* frame = MainFrame::instance())
        frame->showQuestionEditor();
    return 0;
}

void PlinovaActionPerformer::onInstrumentationSavedToRackspace(bool success, const kelString&)
{
    if (success)
        kelInstrumentationLog::instance().markAllEventsUploaded();
}

void PlinovaActionPerformer::onInstrumentationSavedToFile(bool success, const QString&, const QString&)
{
    if (success)
        kelInstrumentationLog::instance().markAllEventsSaved();
}

int PlinovaActionPerformer::splitContent(Action& action)
{
    const ContentTools& tools = contentTools();
    if (!haveTool(tools.splitContent, action))
        return 1;
    kelString log;
    kelStringVector maps;
    {
        kelStringOutputStream stream(&log);
        tools.splitContent(stream, action.getParam("setsectioncountdh").toBool(), action.getParam("modulepath"),
                           action.getParam("inputfile"), action.getParam("splitdir"), maps);
    }
    const kelString mapsHolder = action.getParam("tagfilemapsdh");
    if (!mapsHolder.isEmpty() && mapsHolder.toLower() != "null") {
        kelString value = kelDataHolder::getDataHolderValue(mapsHolder);
        for (const kelString& file : maps)
            value += file + "\n";
        kelDataHolder::setDataHolderValue(mapsHolder, value);
    }
    storeOutput(action, log);
    return 0;
}

int PlinovaActionPerformer::copyFile(Action& action)
{
    const ContentTools& tools = contentTools();
    if (!haveTool(tools.copyFile, action))
        return 1;
    return runLogged(action, [&](kelOutputStream& stream) {
        const kelString source = action.getParam("src");
        // Each refusal goes to the log and is the action's reason.
        auto refuse = [&](const char* key, const kelString& reason) {
            stream.write("Unable to copy " + source + ": " + reason + "\n");
            action.fail(key, reason);
            return false;
        };
        // The folder copy finds nothing to copy for a missing file and
        // would call that a success.
        if (!kelFileUtils::fileExists(source) || kelFileUtils::isFolder(source)) {
            stream.write("Unable to copy, no such file: " + source + "\n");
            action.fail("src", "no such file");
            return false;
        }
        // The file goes into the folder dest: one that exists, or one
        // written with a closing "/", which is made. Any other dest is most
        // likely meant as the copy's own name, and is refused rather than
        // made a folder of.
        kelString folder = action.getParam("dest");
        const bool namedAsFolder = folder.endsWith('/');
        while (folder.size() > 1 && folder.endsWith('/'))
            folder.chop(1);
        if (folder.isEmpty())
            return refuse("dest", "no folder given to copy into");
        if (!namedAsFolder && !kelFileUtils::isFolder(folder))
            return refuse("dest", kelFileUtils::fileExists(folder)
                                      ? "a file, not a folder: copyfile copies into a folder and keeps the file's name"
                                      : "no such folder: copyfile copies into a folder and keeps the file's name "
                                        "(end dest with \"/\" to have the folder made)");
        const int slash = source.lastIndexOf("/");
        const kelString target = folder + "/" + (slash < 0 ? source : source.mid(slash + 1));
        const bool overwrite = action.getParam("overwrite").toBool();
        if (!overwrite && kelFileUtils::fileExists(target))
            return refuse("dest", "it holds " + target + " already, and overwrite is not set");
        return tools.copyFile(overwrite, stream, source, folder);
    });
}

int PlinovaActionPerformer::copyDir(Action& action)
{
    const ContentTools& tools = contentTools();
    if (!haveTool(tools.copyDir, action))
        return 1;
    return runLogged(action, [&](kelOutputStream& stream) {
        return tools.copyDir(action.getParam("overwritedirs").toBool(),
                             action.getParam("overwritefiles").toBool(), action.getParam("src"),
                             action.getParam("dest"), action.getParam("include"), action.getParam("exclude"),
                             action.getParam("recurse").toBool(), stream);
    });
}

int PlinovaActionPerformer::mergeTagFilenameMaps(Action& action)
{
    const ContentTools& tools = contentTools();
    if (!haveTool(tools.mergeTagFilenameMaps, action))
        return 1;
    kelStringVector maps;
    for (const kelString& line : kelString::split(kelDataHolder::getDataHolderValue(action.getParam("tagfilemapsdh")), '\n')) {
        if (!line.isEmpty())
            maps.push_back(line);
    }
    const kelString file = action.getParam("file");
    const bool written = tools.mergeTagFilenameMaps(maps, file);
    storeOutput(action, (written ? "Tag filename map file created at: " : "Unable to create tag filename map file at: ") + file);
    return written ? 0 : 1;
}

int PlinovaActionPerformer::buildSceneList(Action& action)
{
    const ContentTools& tools = contentTools();
    if (!haveTool(tools.buildSceneList, action))
        return 1;
    const bool built = tools.buildSceneList(action.getParam("modulepath"), action.getParam("outputfile"),
                                            action.getParam("inputfile"));
    kelDataHolder::setDataHolderValue("SCENE_LIST_BUILT", built ? "true" : "false");
    return built ? 0 : 1;
}

namespace {

const char* const kRestLogName = "_REST_LOG";

// The REST log the action names: a log of its own for "logfile" (after the
// prompt when it reads "prompt") or "logspath", else the first registered.
Logger* restLogFor(const Action& action, std::unique_ptr<Logger>& own)
{
    kelString logFile = action.getParam("logfile");
    if (logFile.toLower() == "prompt")
        logFile = kelTools::promptFile(false, "Select REST log file", ContentFolders::downloadFolder(),
                                       kelString(), false, false);
    kelString folder = action.getParam("logspath");
    kelString name = kRestLogName;
    if (!logFile.isEmpty()) {
        const int slash = logFile.lastIndexOf(kelString("/"));
        folder = slash < 0 ? kelString() : logFile.left(slash);
        name = slash < 0 ? kelString() : logFile.mid(slash + 1);
    }
    if (!folder.isEmpty()) {
        own = std::make_unique<Logger>(folder, name);
        return own.get();
    }
    return Logger::registered().empty() ? nullptr : Logger::registered().front();
}

// The decrypted document holds every logged call in the clear: it is made
// only for the command line or in developer mode, and only its owner may
// read it. The file is made owner-only before anything is written to it.
bool decryptRestLog(Logger& logger, const Action& action)
{
    if (action.getOrigin() != Action::Origin::CommandLine && !kelProperty::getBoolProperty("dev.mode")) {
        ActionGuard::logRefusal("restlogs: the logs are decrypted only from the command line or in developer mode.");
        return false;
    }
    if (!kelFileUtils::fileExists(logger.zipPath()))
        return false;
    QFile document(kelString(logger.zipPath() + ".xml").toQString());
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!document.open(QIODevice::WriteOnly | QIODevice::Truncate) || !document.setPermissions(ownerOnly))
        return false;
    document.close();
    return logger.decryptLogs() && document.setPermissions(ownerOnly);
}

} // namespace

// Collecting, decrypting and clearing the sessions of a REST log.
int PlinovaActionPerformer::restLogs(Action& action)
{
    std::unique_ptr<Logger> own;
    Logger* logger = restLogFor(action, own);
    if (!logger) {
        logActionFailure("restlogs: there is no REST log to work on.");
        return 1;
    }
    kelString mode = action.getParam("mode").toLower();
    if (mode.isEmpty())
        mode = "collect";
    const bool openFolder = action.getParam("openfolder").toBool(BoolReading::NotLowerEqualsFalse);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    bool done = false;
    if (mode == "collect") {
        int days = truncatedNumber(kelProperty::getProperty("restservice.log.lifespan.days"), 7);
        days = truncatedNumber(action.getParam("days"), days);
        const int sessions = truncatedNumber(action.getParam("sessions"), -1);
        done = logger->collectLogs(now.addDays(-days), sessions);
    } else if (mode == "decrypt") {
        done = decryptRestLog(*logger, action);
    } else if (mode == "clear") {
        logger->deleteOldLogs(now.addDays(-truncatedNumber(action.getParam("days"), 0)));
        return 0;
    } else {
        return action.fail("mode", "unknown mode (collect, decrypt or clear)");
    }
    if (done && openFolder)
        NuveloApp::openUrl(kelString::fromQString(QUrl::fromLocalFile(logger->folder().toQString()).toString()));
    return done ? 0 : 1;
}

// Only a user's own entries of the download folder go: credential files and
// the all-digit user folders at its top level. Nested folders that happen to
// have digit names, and everything else, stay.
int PlinovaActionPerformer::deleteLocalUserData(Action& action)
{
    const kelString question = action.getParam("prompt");
    if (!question.isEmpty() && !kelTools::promptYesNo("Delete Local User Data?", question, true))
        return 1;
    const kelString folder = ContentFolders::roots().download;
    if (folder.isEmpty())
        return 1;
    for (const kelString& name : kelFileUtils::listFiles(folder, true, kelString(), true)) {
        if (name.endsWith(".cred") || isAllDigits(name))
            kelFileUtils::removePath(folder + "/" + name);
    }
    return 0;
}

} // namespace nuvelo
