// kelUploader: finishes HTTP transfers registered with it. Per reply it
// keeps the direction, the data buffer of an upload, and for a download the
// text holder that receives the answer and the file it is written to; an
// optional event loop waits for the transfers and is told to quit at each
// completion.
//
// Nothing in the application registers a transfer today; the object is kept
// for callers that send a reply themselves and want its outcome filed.
//
// Main thread only. The holders and the loop belong to the caller and must
// outlive the transfers they are registered for.
#pragma once

#include "toolkit/text/kelstring.h"

#include <QObject>

#include <map>

class QBuffer;
class QEventLoop;
class QNetworkReply;

namespace nuvelo {

class kelUploader : public QObject
{
    Q_OBJECT

public:
    // An upload whose data buffer is released when it succeeds (owned from now on).
    void registerUpload(QNetworkReply* reply, QBuffer* data);
    // A download whose text goes to result (may be null) and, when the path
    // is not empty, into that file.
    void registerDownload(QNetworkReply* reply, kelString* result, const kelString& targetPath);
    void setWaitLoop(QEventLoop* loop) { loop_ = loop; }

    // The success of the latest completion.
    bool lastSuccess() const { return lastSuccess_; }

public Q_SLOTS:
    void transferFinished(QNetworkReply* reply);

private:
    struct Transfer
    {
        bool upload = false;
        QBuffer* data = nullptr;
        kelString* result = nullptr;
        kelString targetPath;
    };
    std::map<QNetworkReply*, Transfer> transfers_;
    QEventLoop* loop_ = nullptr;
    bool lastSuccess_ = false;
};

} // namespace nuvelo
