// kelDownloader: downloads one URL into one file. The GET goes through the
// process-wide network utility; the answer is written to the file as it
// arrives, the file is removed when the transfer fails or is cancelled, and
// the outcome goes to four hooks that a derived class implements (the module
// updater is the one such class). `finished` follows the hook.
//
// No host window is ever given, so an existing file is replaced without
// asking and no progress dialog is shown.
//
// One transfer at a time. Everything runs on the thread that owns the
// downloader (the main thread); the reply's signals arrive through its event
// loop. The derived class decides the downloader's lifetime.
#pragma once

#include "toolkit/text/kelstring.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>

#include <memory>

class QFile;
class QWidget;

namespace nuvelo {

class kelDownloader : public QObject
{
    Q_OBJECT

public:
    kelDownloader();
    ~kelDownloader() override;

    // Starts the GET of url into targetPath with the raw header list
    // ("Name=value;..."); the reply, or null when nothing was started (the
    // target could not be opened: onDownloadFailed("CLI-CANTWRITE")). The
    // flag is kept with the download and has no effect.
    QNetworkReply* download(const kelString& url, const kelString& targetPath, const kelString& headers,
                            bool flag = false);
    // Ends the bookkeeping of a transfer: flushes, closes and drops the file
    // and releases the reply for later deletion.
    void closeDownload();

    const kelString& getTargetPath() const { return targetPath; }
    const kelString& getErrorText() const { return errorText; }

Q_SIGNALS:
    void finished(bool success);

public Q_SLOTS:
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void downloadFinished();
    void downloadReadyRead();
    void cancelDownload();
    void error(QNetworkReply::NetworkError err);

protected:
    virtual void onDownloadCanceled() = 0;
    virtual void onDownloadFailed(const kelString& errorText) = 0;
    virtual void onDownloadSucceeded() = 0;
    virtual void onDownloadProgress(qint64 received, qint64 total) = 0;

    QPointer<QWidget> hostWindow;
    kelString targetPath;
    kelString errorText;
    std::unique_ptr<QFile> file;
    QPointer<QNetworkReply> reply;
    bool canceled = false;
    bool keptFlag = false;
};

} // namespace nuvelo
