/*
 * Files the outcome of replies sent by others. A caller registers a reply with its direction and
 * holders, and transferFinished looks it up, stores the answer or frees the upload buffer, records
 * success and ends the wait loop. Nothing here connects the reply's signal, so the caller must do
 * that.
 */
#include "app/web/keluploader.h"

#include <QBuffer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkReply>

namespace nuvelo {

void kelUploader::registerUpload(QNetworkReply* reply, QBuffer* data)
{
    Transfer& transfer = transfers_[reply];
    transfer.upload = true;
    transfer.data = data;
}

void kelUploader::registerDownload(QNetworkReply* reply, kelString* result, const kelString& targetPath)
{
    Transfer& transfer = transfers_[reply];
    transfer.upload = false;
    transfer.result = result;
    transfer.targetPath = targetPath;
}

void kelUploader::transferFinished(QNetworkReply* reply)
{
    if (!reply)
        return;
    bool success = reply->error() == QNetworkReply::NoError;
    const auto it = transfers_.find(reply);
    if (it != transfers_.end()) {
        Transfer& transfer = it->second;
        if (transfer.upload) {
            // The reply is done with the buffer either way.
            delete transfer.data;
        } else if (success) {
            const QByteArray data = reply->readAll();
            if (transfer.result)
                *transfer.result = kelString(data);
            // An empty answer counts as a failure even without a network error, and leaves the
            // target file untouched.
            success = !data.isEmpty();
            if (!transfer.targetPath.isEmpty() && !data.isEmpty()) {
                QFile file(transfer.targetPath.toQString());
                success = file.open(QIODevice::WriteOnly) && file.write(data) > 0;
            }
        }
        transfers_.erase(it);
    }
    lastSuccess_ = success;
    if (loop_)
        loop_->quit();
    // The reply is deleted even when it was never registered, so the caller must not delete it
    // too.
    reply->deleteLater();
}

} // namespace nuvelo
