/*
 * Handlers that each take one BridgeRequest, check what they need of method, user and arguments,
 * and then act on files or on the primary Student. Results and errors go back through the request.
 * downloadModule() is the exception: it marks the request for a later answer and hands the bridge
 * and callback id to the Student. Paths built from page input are settled before anything is
 * written: textFile() confines them to the user's files folder, moduleQuestions() to the folder of
 * a module found locally.
 */
#include "app/web/moduleservices.h"

#include "app/core/contentfolders.h"
#include "app/web/localmodules.h"
#include "app/core/nuveloapp.h"
#include "app/web/bridgeservices.h"
#include "app/web/htmlqtbridge.h"
#include "app/web/htmlview.h"
#include "app/web/labfolders.h"
#include "app/web/student.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keltextfile.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace nuvelo {

namespace ModuleServices {

namespace {

// A member as text whatever its JSON type.
kelString anyText(const BridgeRequest& request, const char* key)
{
    // A missing key gives an undefined value, which like null ends in the default case as empty
    // text. Callers therefore can't tell a missing member from an empty one.
    const QJsonValue value = request.args.value(QLatin1String(key));
    switch (value.type()) {
    case QJsonValue::String:
        return kelString::fromQString(value.toString());
    case QJsonValue::Bool:
        return value.toBool() ? "true" : "false";
    case QJsonValue::Double:
        // 17 significant digits are enough to read the same double back: 5 becomes "5", while 0.1
        // becomes "0.10000000000000001".
        return kelString::fromQString(QString::number(value.toDouble(), 'g', 17));
    case QJsonValue::Array:
        return kelString(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return kelString(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return kelString();
    }
}

} // namespace

void localModules(BridgeRequest& request)
{
    // With a default user the base labs are listed, otherwise the labs folder in the download
    // area.
    const kelString folder = NuveloApp::hasDefaultUser() ? ContentFolders::baseLabsFolder()
                                                         : kelString(ContentFolders::downloadFolder() + "/labs");
    if (folder.isEmpty() || !kelFileUtils::isFolder(folder)) {
        request.answerWithError(400, "[]", "Module dir does not exist: " + folder);
        return;
    }
    QJsonArray names;
    for (const kelString& name : kelFileUtils::listFiles(folder, false, kelString(), true))
        names.append(name.toQString());
    request.answer(200, kelString(QJsonDocument(names).toJson(QJsonDocument::Compact)));
}

void webLayerEvent(BridgeRequest& request)
{
    // The event name is compared in lower case, so its spelling in the page may vary in case.
    // Other events are ignored, and so is this one while the bridge has no view.
    if (request.text("event").toLower() == "instructionspagerendered")
        if (HtmlView* view = request.bridge->getView())
            view->requestSpeakableText();
}

void textFile(BridgeRequest& request)
{
    if (request.method != "post") {
        request.unsupportedMethod();
        return;
    }
    Student* primary = Student::primaryStudent();
    if (!primary) {
        request.noUser();
        return;
    }
    const kelString name = anyText(request, "filepath");
    kelString text = anyText(request, "text");
    // An empty "text" counts as missing: the raw body is written instead.
    if (text.isEmpty())
        text = request.body;
    const kelString folder = ContentFolders::userFilesFolder();
    // The files folder is made before the name is resolved against it. If there is no folder or it
    // can't be made, the path stays empty and the request ends in the 381 error below.
    const kelString path = folder.isEmpty() || !kelFileUtils::makePath(folder)
                               ? kelString()
                               : kelFileUtils::relativePathInFolder(folder, name);
    // ContentFolders also refuses addresses and macros the file layer would expand.
    if (path.isEmpty() || !ContentFolders::liesIn(path, folder) || !kelTextFile::writeTextFile(path, text)) {
        request.error(381, "Can't write to file: " + name);
        return;
    }
    request.answer(200, kelString());
}

void downloadModule(BridgeRequest& request)
{
    Student* primary = Student::primaryStudent();
    if (!primary) {
        request.noUser();
        return;
    }
    // The Student gets the bridge and the callback id, not the request, since the download
    // outlives this call.
    request.answerLater();
    primary->downloadModule(anyText(request, "downloadFile"), request.bridge, request.callbackId);
}

void cancelModuleDownload(BridgeRequest& request)
{
    Student* primary = Student::primaryStudent();
    if (!primary) {
        request.noUser();
        return;
    }
    primary->cancelDownloadModule();
}

void moduleQuestions(BridgeRequest& request)
{
    const bool get = request.method == "get";
    // Each method starting with "p" writes, so post, put and patch behave alike.
    if (!get && !request.method.startsWith("p")) {
        request.unsupportedMethod();
        return;
    }
    Student* primary = Student::primaryStudent();
    if (!primary || !primary->isDefaultUser()) {
        request.error(401, "No default user");
        return;
    }
    kelString module = request.text("module");
    // Without a "module" argument the request is about the module now shown.
    if (module.isEmpty())
        module = LabFolders::currentModule();
    kelString folder;
    // The name goes into a file path only after a local copy was found under it; the lookup also
    // supplies that copy's folder.
    if (!findLocalModuleVersion(module, nullptr, false, &folder)) {
        request.error(404, "Module unavailable locally: " + module);
        return;
    }
    const kelString path = folder + "/json/modules-" + module + "-questions.json";
    if (get) {
        kelString text;
        if (kelTextFile::readTextFile(path, text))
            request.answer(200, text);
        else
            request.error(404, "Unable to read from path: " + path);
        return;
    }
    // The old questions are kept as ".bak". The write goes on whether or not there was a file to
    // rename, so a first save works too.
    kelFileUtils::renameFile(path, path + ".bak");
    if (kelTextFile::writeTextFile(path, request.body))
        request.answer(200, kelString());
    else
        request.error(381, "Unable to write to path: " + path);
}

} // namespace ModuleServices

} // namespace nuvelo
