// Module downloads of a user: a page asks for a lab module archive, the
// archive is written into the labs folder and its module folder alone is
// put in place (ModuleArchive).
//
// Where from: a plain name is fetched from "module.download.baseurl" (or,
// with none, from the public address of the "module.download.container"
// container); a full URL must lie under one of those same addresses. A name
// or last URL segment holds no "/", "\" or "..", and the address must be
// https (loopback hosts excepted), so a page can neither reach another host
// nor write outside the labs folder. Only names ending in ".zip" are
// fetched; an earlier archive of the name is kept as "<name>.bak" when it is
// a regular file, and a download never moves or removes a folder. The
// archive's entries are checked by the unzip itself (which also bounds what
// it writes), an archive holding anything beside the module's folder is
// refused, and the archive is removed once it was unpacked or refused.
// The running lab's folder is never a download's target: that lab is
// updated through the module updater (ModuleArchive::isRunningLab).
#include "app/web/student.h"

#include "app/core/contentfolders.h"
#include "app/core/nuveloapp.h"
#include "app/web/htmlqtbridge.h"
#include "app/web/modulearchive.h"
#include "app/web/moduleupdater.h"
#include "app/web/networkutils.h"
#include "app/web/outbounddoor.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/io/kelfileutils.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QUrl>
#include <QtDebug>

namespace nuvelo {

namespace {

void answerDocument(HtmlQtBridge* bridge, quint64 document, const kelString& callback, int code,
                    const kelString& response, const kelString& error)
{
    if (!bridge)
        return;
    QVariantMap props{{"path", "/DownloadModule"}};
    bridge->handleCallback(document, code, response, error, callback, props, -1, kelString());
}

// An answer given while the request is being served.
void answerPage(HtmlQtBridge* bridge, const kelString& callback, int code, const kelString& response,
                const kelString& error)
{
    if (bridge)
        answerDocument(bridge, bridge->documentSerial(), callback, code, response, error);
}

// A file name a page may give: one plain segment.
bool isPlainName(const kelString& name)
{
    return !name.isEmpty() && name.indexOf('/') < 0 && name.indexOf('\\') < 0 &&
           name.indexOf(kelString("..")) < 0;
}

// Whether url lies under base: within base (OutboundDoor::liesWithin), and
// its path continues base's path with further segments, none of them "..".
bool liesUnder(const QUrl& url, const kelString& base)
{
    const QUrl root(base.toQString(), QUrl::StrictMode);
    if (!url.isValid() || !root.isValid() || !OutboundDoor::liesWithin(url, root))
        return false;
    QString prefix = root.path();
    if (!prefix.endsWith('/'))
        prefix += '/';
    const QString path = url.path();
    if (!path.startsWith(prefix))
        return false;
    for (const QString& segment : path.mid(prefix.size()).split('/'))
        if (segment.isEmpty() || segment == "." || segment == "..")
            return false;
    return true;
}

// Whether a download may put a file at the path: nothing is there, or a
// regular file (never a folder or a link).
bool isReplaceable(const kelString& path)
{
    const QFileInfo info(path.toQString());
    return info.isSymLink() ? false : !info.exists() || info.isFile();
}

kelString trimmedAddress(kelString address)
{
    while (address.endsWith("/"))
        address.chop(1);
    return address;
}

} // namespace

DownloadRecord::~DownloadRecord()
{
    if (reply) {
        reply->disconnect();
        reply->abort();
        delete reply.data();
    }
}

int Student::downloadPercent(qint64 received, qint64 total)
{
    return total <= 0 ? -1 : int(received * 100 / total);
}

QNetworkReply* Student::downloadModule(const kelString& name, HtmlQtBridge* bridge, const kelString& callbackId)
{
    if (name.isEmpty()) {
        answerPage(bridge, callbackId, 405, kelString(), "downloadFile not specified");
        return nullptr;
    }
    if (!manager_->isNetworkAvailable()) {
        answerPage(bridge, callbackId, 0, kelString(), "Network not available");
        return nullptr;
    }
    if (download_) {
        answerPage(bridge, callbackId, 491, kelString(), "Download in progress for module" + name);
        return nullptr;
    }

    // The addresses downloads may come from: the base address, else (or for
    // a full URL not under it) the module container's public address.
    const kelString baseUrl = trimmedAddress(kelProperty::getStringProperty("module.download.baseurl", kelString()));
    const bool fullUrl = name.toLower().startsWith("http");
    const QUrl asked(name.toQString(), QUrl::StrictMode);
    kelString location = baseUrl;
    if (location.isEmpty() || (fullUrl && !liesUnder(asked, location))) {
        const kelString container = kelProperty::getStringProperty("module.download.container", kelString());
        kelString cdn;
        if (ModuleUpdater::findContainerAddress(container, &cdn)) {
            location = trimmedAddress(cdn);
        } else if (baseUrl.isEmpty()) {
            answerPage(bridge, callbackId, 484, kelString(), "Unable to locate container: " + container);
            return nullptr;
        }
    }

    kelString url = location + "/" + name;
    kelString fileName = name;
    if (fullUrl) {
        url = name;
        fileName = liesUnder(asked, location) ? name.afterLastChar('/') : kelString();
    }
    if (!isPlainName(fileName) || !OutboundDoor::allowsCredentials(location)) {
        answerPage(bridge, callbackId, 405, kelString(), "Download location not allowed: " + name);
        return nullptr;
    }
    // Only an archive is fetched: the name of a module's folder is none.
    if (!fileName.endsWith(".zip") || fileName == ".zip") {
        answerPage(bridge, callbackId, 382, kelString(), "Unknown archive format: " + fileName);
        return nullptr;
    }

    const kelString labs = ContentFolders::downloadFolder() + "/labs";
    kelFileUtils::makePath(labs);
    const kelString path = labs + "/" + fileName;
    const kelString module = fileName.left(fileName.size() - 4);
    if (ModuleArchive::isRunningLab(labs, module)) {
        qWarning("Refused to download %s: it would replace the running lab", fileName.constData());
        answerPage(bridge, callbackId, 381, kelString(), ModuleArchive::runningLabText(labs, module));
        return nullptr;
    }
    // An earlier archive of that name becomes the backup; a folder or a link
    // in either place is left alone and the download refused.
    const kelString backup = path + ".bak";
    if (!isReplaceable(path) || !isReplaceable(backup)) {
        answerPage(bridge, callbackId, 381, kelString(), "Can't write to: " + path);
        return nullptr;
    }
    if (kelFileUtils::fileExists(path)) {
        QFile::remove(backup.toQString());
        QFile::rename(path.toQString(), backup.toQString());
    }
    auto file = std::make_unique<QFile>(path.toQString());
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        answerPage(bridge, callbackId, 381, kelString(), "Can't write to: " + path);
        return nullptr;
    }
    QNetworkReply* reply = manager_->sendRequest(kelNetworkUtils::VerbGet, url, kelString(), kelString());
    if (!reply)
        return nullptr;
    download_ = std::make_unique<DownloadRecord>();
    download_->bridge = bridge;
    download_->document = bridge ? bridge->documentSerial() : 0;
    download_->filePath = path;
    download_->reply = reply;
    download_->callback = callbackId;
    download_->file = std::move(file);
    connect(reply, &QNetworkReply::finished, this, &Student::onDownloadModuleFinished);
    connect(reply, &QNetworkReply::downloadProgress, this, &Student::onDownloadModuleProgress);
    connect(reply, &QNetworkReply::readyRead, this, &Student::onDownloadModuleReadyRead);
    return reply;
}

void Student::onDownloadModuleReadyRead()
{
    if (download_ && download_->reply && download_->file)
        download_->file->write(download_->reply->readAll());
}

void Student::onDownloadModuleProgress(qint64 received, qint64 total)
{
    if (!download_)
        return;
    Broadcaster::broadcastGlobal("downloadprogress", Broadcaster::kAllModels,
                                 {{"downloadFile", download_->filePath.afterLastChar('/')},
                                  {"percentDownloaded", kelString::fromInt(downloadPercent(received, total))}});
}

void Student::cancelDownloadModule()
{
    if (download_ && download_->reply)
        download_->reply->abort();
}

void Student::onDownloadModuleFinished()
{
    if (!download_ || !download_->reply)
        return;
    std::unique_ptr<DownloadRecord> done = std::move(download_);
    QNetworkReply* reply = done->reply;
    reply->disconnect(this);
    const kelString path = done->filePath;
    const kelString folder = path.beforeLastChar('/');
    const kelString fileName = path.afterLastChar('/');
    const int zipAt = fileName.lastIndexOf(".zip");
    const kelString module = zipAt < 0 ? kelString() : kelString(fileName.left(zipAt));

    int code = 200;
    kelString response;
    kelString error;
    const QNetworkReply::NetworkError failure = reply->error();
    if (failure == QNetworkReply::NoError)
        onDownloadModuleReadyRead();
    done->file->close();
    if (failure == QNetworkReply::OperationCanceledError) {
        QFile::remove(path.toQString());
        code = 380;
        error = "Aborted download";
    } else if (failure == QNetworkReply::TimeoutError) {
        QFile::remove(path.toQString());
        code = 408;
        error = "Download timeout";
    } else if (failure == QNetworkReply::NoError && ModuleArchive::isRunningLab(folder, module)) {
        // The lab began to run while its archive came.
        qWarning("Refused to install %s: it would replace the running lab", fileName.constData());
        QFile::remove(path.toQString());
        code = 381;
        error = ModuleArchive::runningLabText(folder, module);
    } else if (failure == QNetworkReply::NoError) {
        // Installed or not, the archive goes: a refused one is not kept.
        const ModuleArchive::Outcome outcome = ModuleArchive::install(path, folder, module);
        QFile::remove(path.toQString());
        if (outcome.result == ModuleArchive::Result::Installed) {
            const QJsonObject answer{{"moduleDirectory", path.left(path.lastIndexOf(".")).toQString()}};
            response = kelString(QJsonDocument(answer).toJson(QJsonDocument::Compact));
        } else {
            code = 382;
            error = outcome.result == ModuleArchive::Result::Refused ? outcome.message
                                                                      : kelString("Unable to unzip: " + path);
        }
    } else {
        // An error page is no archive: nothing of it stays.
        QFile::remove(path.toQString());
        code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        error = kelString::fromQString(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    }
    answerDocument(done->bridge, done->document, done->callback, code, response, error);
    if (code != 200 && !module.isEmpty() &&
        module == kelProperty::getStringProperty("startup.lab", kelString()) && NuveloApp::instance())
        NuveloApp::instance()->findStartupModule();
    done->reply = nullptr;
    reply->deleteLater();
}

} // namespace nuvelo
