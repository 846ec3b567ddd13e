/*
 * Runs one XSLT style sheet over one source text and returns the result as text. runXsltTransform
 * puts a message handler, a network manager and an address resolver on a fresh query before the
 * query sees any source or style sheet. The resolver turns addresses away first, and a request
 * that still reaches the network manager gets a reply that has already failed. One flag carries
 * success from step to step, and a failure at any of them ends in an empty text.
 */
#include "toolkit/io/xslttransform.h"

#include "toolkit/data/keldataholder.h"

#include <QAbstractUriResolver>
#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>
#include <QXmlItem>
#include <QXmlName>
#include <QXmlNamePool>
#include <QXmlQuery>

namespace {

// A reply that refuses the request it answers.
class RefusedReply : public QNetworkReply
{
public:
    RefusedReply(const QNetworkRequest& request, QNetworkAccessManager::Operation operation,
                 QObject* parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        setError(ContentAccessDenied, QStringLiteral("Access is not allowed to a transformation"));
        open(QIODevice::ReadOnly);
        // The reply is complete from construction on, so code that asks isFinished() instead of
        // waiting for the signal does not hang.
        setFinished(true);
        // Listeners connect after the reply is handed out.
        QTimer::singleShot(0, this, [this] {
            Q_EMIT errorOccurred(ContentAccessDenied);
            Q_EMIT finished();
        });
    }

    void abort() override {}

protected:
    // -1 tells the reader that no data will come.
    qint64 readData(char*, qint64) override { return -1; }
};

// Every file and network request of the transformation is refused.
class RefusingAccessManager : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    // The manager becomes the reply's parent, so a reply nobody deletes goes with it at the end of
    // the transformation.
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice*) override
    {
        return new RefusedReply(request, operation, this);
    }
};

// Resolves only the engine's own address for the source text handed to it,
// so no other resource is even looked for.
class RefusingUriResolver : public QAbstractUriResolver
{
public:
    QUrl resolve(const QUrl& relative, const QUrl&) const override
    {
        static const QString inputDevice =
            QStringLiteral("tag:trolltech.com,2007:QtXmlPatterns:QIODeviceVariable:");
        return relative.toString().startsWith(inputDevice) ? relative : QUrl();
    }
};

} // namespace

void XsltMessageHandler::handleMessage(QtMsgType, const QString&, const QUrl&,
                                       const QSourceLocation&)
{
}

kelString runXsltTransform(const kelString& source, const kelString& styleSheet,
                           const kelString& outputHolder,
                           const std::map<kelString, kelString>& variables)
{
    QXmlNamePool names;
    QXmlQuery query(QXmlQuery::XSLT20, names);
    XsltMessageHandler messages;
    RefusingAccessManager network;
    RefusingUriResolver addresses;
    // The setters take plain pointers, so these local objects must live until evaluateTo has
    // returned.
    query.setMessageHandler(&messages);
    query.setNetworkAccessManager(&network);
    query.setUriResolver(&addresses);

    QString result;
    bool ok = true;
    for (const auto& [name, value] : variables) {
        const QString localName = name.toQString();
        // A name such as "1x" or "a:b" stops the loop, and the cleared flag then skips the source
        // and the style sheet.
        if (!QXmlName::isNCName(localName)) {
            ok = false;
            break;
        }
        query.bindVariable(localName, QXmlItem(QVariant(value.toQString())));
    }

    // QBuffer reads from this very array without copying it, so both must outlast the evaluation.
    QByteArray sourceBytes = source;
    QBuffer sourceDevice(&sourceBytes);
    ok = ok && sourceDevice.open(QIODevice::ReadOnly) && query.setFocus(&sourceDevice);
    if (ok) {
        // The style sheet comes after the variables and the focus, the order QXmlQuery needs for
        // XSLT.
        query.setQuery(styleSheet.toQString());
        ok = query.isValid() && query.evaluateTo(&result);
    }
    // The engine may have written part of the output before it failed.
    if (!ok)
        result.clear();
    const kelString text = kelString::fromQString(result);
    if (!outputHolder.isEmpty())
        kelDataHolder::setDataHolderValue(outputHolder, text);
    return text;
}
