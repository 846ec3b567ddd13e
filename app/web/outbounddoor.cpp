#include "app/web/outbounddoor.h"

#include "app/web/pageaccess.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QtDebug>

namespace nuvelo {

namespace OutboundDoor {

namespace {

// The secrets last taken on the main thread, and the lock they are read under.
struct Noted
{
    QMutex mutex;
    kelStringVector secrets;
};

Noted& noted()
{
    static Noted record;
    return record;
}

bool onMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

// The secrets to check against on this thread.
kelStringVector secrets()
{
    noteSecrets();
    QMutexLocker lock(&noted().mutex);
    return noted().secrets;
}

bool holdsAny(const kelString& text, const kelStringVector& values)
{
    if (text.isEmpty())
        return false;
    for (const kelString& secret : values)
        if (text.indexOf(secret) >= 0)
            return true;
    return false;
}

// The headers the program sets with its own credentials.
bool isCredentialHeader(const QByteArray& name)
{
    const QByteArray lower = name.trimmed().toLower();
    return lower == "authorization" || lower == "x-auth-token";
}

bool refuse(const char* what, const char* part)
{
    qWarning("Refused to send %s: its %s holds a secret", what, part);
    return false;
}

} // namespace

void noteSecrets()
{
    if (!onMainThread())
        return;
    const kelStringVector current = PageAccess::secretValues();
    QMutexLocker lock(&noted().mutex);
    noted().secrets = current;
}

bool admitsRequest(const char* what, const kelString& address, const kelString& headers, const kelString& body,
                   Body kind)
{
    const kelStringVector values = secrets();
    if (holdsAny(address, values))
        return refuse(what, "address");
    for (const QByteArray& entry : static_cast<const QByteArray&>(headers).split(';')) {
        const int equals = entry.indexOf('=');
        if (equals >= 0 && isCredentialHeader(entry.left(equals)))
            continue;
        if (holdsAny(kelString(entry), values))
            return refuse(what, "header");
    }
    if (kind == Body::Content && holdsAny(body, values))
        return refuse(what, "body");
    return true;
}

bool admitsAddress(const char* what, const kelString& address)
{
    return !holdsAny(address, secrets()) || refuse(what, "address");
}

} // namespace OutboundDoor

} // namespace nuvelo
