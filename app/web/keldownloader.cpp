/*
 * Streams the answer to a GET into a file and reports the outcome through hooks. download opens
 * the file, sends the request and connects the reply; readyRead then appends data, and
 * downloadFinished closes the file, calls one outcome hook and emits the signal. Cancelling only
 * aborts the reply, so it ends along the same path. The reply pointer is cleared once a transfer
 * is closed, which turns late slots into no-ops.
 */
#include "app/web/keldownloader.h"

#include "app/web/networkutils.h"
#include "toolkit/io/kelfileutils.h"

#include <QFile>
#include <QWidget>

namespace nuvelo {

kelDownloader::kelDownloader() = default;

kelDownloader::~kelDownloader()
{
    file.reset();
    if (reply) {
        // abort can emit finished at once; still connected, that would reach the pure virtual
        // hooks after the derived part is gone.
        reply->disconnect(this);
        reply->abort();
        delete reply.data();
    }
}

QNetworkReply* kelDownloader::download(const kelString& url, const kelString& path, const kelString& headers,
                                       bool flag)
{
    if (kelFileUtils::fileExists(path))
        kelFileUtils::removePath(path);
    file = std::make_unique<QFile>(path.toQString());
    if (!file->open(QIODevice::WriteOnly)) {
        closeDownload();
        // A failure to start is reported by the hook before download returns null, and the
        // finished signal is not emitted for it.
        onDownloadFailed("CLI-CANTWRITE");
        return nullptr;
    }
    canceled = false;
    keptFlag = flag;
    targetPath = path;
    errorText = kelString();
    QNetworkReply* sent = kelNetworkUtils::instance()->sendRequest(kelNetworkUtils::VerbGet, url, headers, kelString());
    reply = sent;
    if (!sent) {
        closeDownload();
        kelFileUtils::removePath(path);
        onDownloadFailed("Unable to send the request for " + url);
        return nullptr;
    }
    connect(sent, &QNetworkReply::finished, this, &kelDownloader::downloadFinished);
    connect(sent, &QNetworkReply::readyRead, this, &kelDownloader::downloadReadyRead);
    connect(sent, &QNetworkReply::downloadProgress, this, &kelDownloader::downloadProgress);
    connect(sent, &QNetworkReply::errorOccurred, this, &kelDownloader::error);
    return sent;
}

void kelDownloader::closeDownload()
{
    if (file) {
        file->flush();
        file->close();
        file.reset();
    }
    // Released through the event loop because this also runs inside the reply's own signal.
    if (reply)
        reply->deleteLater();
    reply = nullptr;
}

void kelDownloader::downloadReadyRead()
{
    if (!file || !reply)
        return;
    const QByteArray data = reply->readAll();
    if (file->write(data) != data.size()) {
        errorText = kelString::fromQString(file->errorString());
        reply->abort();
    }
}

void kelDownloader::error(QNetworkReply::NetworkError)
{
    // The first text is kept, so a file write error is not replaced by the message of the abort it
    // causes.
    if (reply && errorText.isEmpty())
        errorText = kelString::fromQString(reply->errorString());
}

void kelDownloader::downloadFinished()
{
    // Held locally because closeDownload clears the member while the reply is still needed here.
    QNetworkReply* done = reply;
    if (!done)
        return;
    disconnect(done, &QNetworkReply::finished, this, &kelDownloader::downloadFinished);
    // What is still buffered belongs to the file.
    if (done->error() == QNetworkReply::NoError)
        downloadReadyRead();
    const QNetworkReply::NetworkError code = done->error();
    if (code != QNetworkReply::NoError && errorText.isEmpty())
        errorText = kelString::fromQString(done->errorString());
    // The file is closed before it is removed or a hook runs, so the success hook finds the data
    // flushed.
    closeDownload();
    if (code != QNetworkReply::NoError) {
        kelFileUtils::removePath(targetPath);
        if (code == QNetworkReply::OperationCanceledError)
            onDownloadCanceled();
        else
            onDownloadFailed(errorText);
    } else {
        onDownloadSucceeded();
    }
    // The object is still used after the hook, so a hook must not delete the downloader directly;
    // deleteLater is fine.
    emit finished(code == QNetworkReply::NoError);
}

void kelDownloader::downloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    if (canceled)
        return;
    onDownloadProgress(bytesReceived, bytesTotal);
}

void kelDownloader::cancelDownload()
{
    // Set before the abort, which can emit signals at once, so that no progress is reported after
    // a cancel.
    canceled = true;
    if (reply)
        reply->abort();
}

} // namespace nuvelo
