// The usage-record actions of the content performer: saving the pending
// events as one record file, starting a fresh scene list and turning saved
// record files back into plain XML.
#include "app/actions/plinovaactionperformer.h"

#include "app/core/action.h"
#include "app/core/actionguard.h"
#include "app/actions/appactionsupport.h"
#include "app/core/contentfolders.h"
#include "app/web/localmodules.h"
#include "app/web/cloudtransfer.h"
#include "app/web/networkutils.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/text/keltextcodec.h"
#include "toolkit/text/urlcodec.h"
#include "toolkit/usage/kelinstrumentationlog.h"
#include "toolkit/views/keldialogfolder.h"
#include "toolkit/views/kelprompts.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace nuvelo {

namespace {

constexpr int kCloudMode = 1;
constexpr int kFileMode = 2;

// The user id of the record context; "" with nobody logged in.
kelString recordUserId()
{
    kelStringVector names;
    kelStringVector values;
    kelInstrumentationLog::instance().buildContextAttributes(names, values);
    const auto found = std::find(names.begin(), names.end(), kelString("userId"));
    return found == names.end() ? kelString() : values[size_t(found - names.begin())];
}

// The record file name of the settings, macros expanded; only its last part
// is used, so the file stays in the records folder.
kelString recordFileName()
{
    kelString name = kelProperty::getProperty("instrumentation.filename");
    if (name.isEmpty())
        name = kelProperty::getProperty("instrumentation.data.file").afterLastChar('/', false);
    if (name.isEmpty())
        name = "$$_CurrentModule_$$_$$_timestamp_$$_instr.xml";
    return kelDataHolder::expandMacros(name).afterLastChar('/', false);
}

void printLine(const kelString& text)
{
    std::fputs(text.constData(), stdout);
    std::fflush(stdout);
}

// The plain XML of a record file: a closed envelope is opened, a
// percent-encoded text decoded; "" when it does not open.
bool recordText(const kelString& path, kelString& out)
{
    int status = 0;
    kelString text;
    if (!kelTextFile::readTextFile(path, text, kelString(), &status)) {
        qWarning("%s", ("Unable to read text file: " + path).constData());
        return false;
    }
    if (status != kelTextFile::StatusPlain) {
        out = text;
        return true;
    }
    const kelString decoded = UrlCodec::decode(text);
    if (!decoded.isEmpty() && decoded.startsWith("<") && !decoded.startsWith("<Compressed")) {
        out = decoded;
        return true;
    }
    if (!kelTextCodec::unwrapEnvelope(kelString(), decoded.isEmpty() ? text : decoded, out) || out.isEmpty()) {
        qWarning("%s", ("Unable to uncompress text from file: " + path).constData());
        return false;
    }
    return true;
}

} // namespace

int PlinovaActionPerformer::sendInstrumentationData(Action&)
{
    if (kelProperty::getProperty("instrumentation.disabled").toBool() ||
        kelProperty::getProperty("disable.instrumentation").toBool())
        return 1;
    const kelString container = kelProperty::getProperty("instrumentation.container");
    const bool cloud = !container.isEmpty();
    kelInstrumentationLog& log = kelInstrumentationLog::instance();
    std::unique_ptr<kelXMLElement> document(log.buildEventDataXML(cloud ? kCloudMode : kFileMode));
    if (!document)
        return 0;
    const kelString name = recordFileName();
    const bool devMode = kelProperty::getBoolProperty("dev.mode");
    kelString text = document->toXMLString();
    document.reset();
    if (!devMode) {
        kelString wrapped;
        if (!kelTextCodec::wrapEnvelope(kelString(), text, wrapped))
            return 1;
        text = wrapped;
    }
    if (cloud) {
        if (name.isEmpty() || !kelNetworkUtils::instance()->isNetworkAvailable())
            return 1;
        // The events count as uploaded only once the store took the record.
        auto* worker = new RackspaceWorker();
        worker->setupPut(container, name, text, kelTextCodec::TypeNone);
        connect(worker, &RackspaceWorker::putFinished, this, [this](bool success, const QString& object) {
            onInstrumentationSavedToRackspace(success, kelString::fromQString(object));
        });
        worker->start();
        return 0;
    }

    const kelString userId = recordUserId();
    // The user id names a folder: it must be one plain name.
    if (!userId.isEmpty() && !isValidModuleName(userId))
        return 1;
    const kelString download = ContentFolders::roots().download;
    if (download.isEmpty() || name.isEmpty())
        return 1;
    const kelString folder = download + "/instrumentation/" + userId;
    kelFileUtils::makePath(folder);
    const kelString extension = devMode ? ".xml" : ".comp.xml";
    kelString path = folder + "/" + name;
    for (int counter = 1; kelFileUtils::fileExists(path); ++counter)
        path = path.beforeLastChar('.', false) + "." + kelString::fromInt(counter) + extension;
    // No macro may be left in the path for the file layer to expand.
    if (path.indexOf("$$_") >= 0 || !kelTextFile::writeTextFile(path, text))
        return 1;
    log.markAllEventsSaved();
    return 0;
}

int PlinovaActionPerformer::clearInstrumentationData(Action&)
{
    // A fresh list with a first, unnamed scene, so later actions are
    // recorded again.
    kelInstrumentationLog& log = kelInstrumentationLog::instance();
    log.startSceneList(kelString());
    log.startScene(kelString());
    return 0;
}

int PlinovaActionPerformer::decompressInstrumentationData(Action& action)
{
    const kelString download = ContentFolders::roots().download;
    kelString selection = action.getParam("file");
    const bool chooseFolder = selection == "choosedir";
    bool chosen = false;
    if (selection.isEmpty() || chooseFolder) {
        selection = kelTools::promptFile(false, "Select compressed file", download, "*.xml", chooseFolder, !chooseFolder);
        if (selection.isEmpty())
            return 1;
        chosen = true;
    }
    kelString outputFolder = action.getParam("outputdir");
    bool outputChosen = false;
    if (chooseFolder && outputFolder.isEmpty()) {
        outputFolder = kelTools::promptFile(false, "Selected Output Directory", kelTools::dialogStartFolder(),
                                            kelString(), true, false);
        if (outputFolder.isEmpty())
            return 1;
        outputChosen = true;
    }

    int result = 1;
    for (const kelString& entry : kelFileUtils::expandPathList(selection)) {
        const kelString input = chosen ? entry : ContentFolders::confinedPath(entry, ContentFolders::Use::Read, action.getOrigin());
        if (input.isEmpty()) {
            ActionGuard::logRefusal("decompressinstrumentationdata: refused the file \"" + entry + "\".");
            continue;
        }
        kelString text;
        if (!recordText(input, text))
            continue;
        const int xml = input.lastIndexOf(".xml");
        kelString output = (xml >= 0 ? input.left(xml) : input) + ".decomp.xml";
        if (!outputFolder.isEmpty())
            output = outputFolder + "/" + output.afterLastChar('/', false);
        // What the user chose in a dialog is theirs; what an action names
        // stays inside the folders actions may write.
        const bool outputGiven = outputFolder.isEmpty() ? !chosen : !outputChosen;
        if (outputGiven && ContentFolders::confinedPath(output, ContentFolders::Use::Write, action.getOrigin()).isEmpty()) {
            ActionGuard::logRefusal("decompressinstrumentationdata: refused to write \"" + output + "\".");
            continue;
        }
        if (output.indexOf("$$_") >= 0 || !kelTextFile::writeTextFile(output, text))
            continue;
        result = 0;
        printLine("File decompressed: " + input + "\n\t-> " + output + "\n");
    }
    return result;
}

} // namespace nuvelo
