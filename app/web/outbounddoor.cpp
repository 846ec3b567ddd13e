#include "app/web/outbounddoor.h"

#include "app/web/secretrecord.h"
#include "toolkit/data/kelproperty.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QUrl>
#include <QtDebug>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace nuvelo {

namespace OutboundDoor {

namespace {

// A credential of the program and the origin it may go to.
struct Credential
{
    kelString value;
    kelString origin;
};

// The secrets last taken on the main thread, and the lock they are read under.
struct Noted
{
    QMutex mutex;
    kelStringVector secrets;
    std::vector<Credential> credentials;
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

int defaultPort(const QString& scheme)
{
    return scheme == "https" ? 443 : scheme == "http" ? 80 : -1;
}

// "scheme://host:port" of an address, lower-cased; "" when it names no host.
kelString originOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty())
        return kelString();
    return kelString::fromQString(scheme + "://" + url.host().toLower() + ":" +
                                  QString::number(url.port(defaultPort(scheme))));
}

kelString originOf(const kelString& address)
{
    return originOf(QUrl(address.toQString(), QUrl::TolerantMode));
}

struct Taken
{
    kelStringVector secrets;
    std::vector<Credential> credentials;
};

// The secrets and credentials to check against on this thread.
Taken taken()
{
    noteSecrets();
    QMutexLocker lock(&noted().mutex);
    return {noted().secrets, noted().credentials};
}

// Text with its JSON escapes ("\u0041", "\n", "\/" ...) replaced by what
// they stand for; other text as it is.
QByteArray jsonUnescaped(const QByteArray& text)
{
    if (text.indexOf('\\') < 0)
        return text;
    QString out;
    const QString in = QString::fromUtf8(text);
    for (int i = 0; i < in.size(); ++i) {
        const QChar c = in.at(i);
        if (c != '\\' || i + 1 >= in.size()) {
            out += c;
            continue;
        }
        const QChar next = in.at(i + 1);
        static const QString simple = "\"\\/bfnrt";
        static const QString meant = "\"\\/\b\f\n\r\t";
        const int at = simple.indexOf(next);
        if (at >= 0) {
            out += meant.at(at);
            ++i;
            continue;
        }
        bool hex = false;
        const ushort unit = next == 'u' && i + 5 < in.size() ? in.mid(i + 2, 4).toUShort(&hex, 16) : 0;
        if (hex) {
            out += QChar(unit);
            i += 5;
            continue;
        }
        out += c;
    }
    return out.toUtf8();
}

// The forms of one outgoing text a secret is looked for in: the text, its
// percent-decoded forms (a few rounds deep) and their JSON-unescaped forms;
// each also lower-cased.
class Forms
{
public:
    explicit Forms(const QByteArray& text)
    {
        add(text);
        QByteArray decoded = text;
        for (int round = 0; round < 3 && decoded.indexOf('%') >= 0; ++round) {
            const QByteArray next = QByteArray::fromPercentEncoding(decoded);
            if (next == decoded)
                break;
            decoded = next;
            add(decoded);
        }
        const size_t plainCount = plain_.size();
        for (size_t i = 0; i < plainCount; ++i)
            add(jsonUnescaped(plain_[i]));
    }

    bool carries(const kelString& secret) const
    {
        if (secret.isEmpty())
            return false;
        const QByteArray lowerSecret = secret.toLower();
        for (const QByteArray& form : lower_)
            if (form.contains(lowerSecret))
                return true;
        for (const QByteArray& fragment : base64Fragments(secret))
            for (const QByteArray& form : plain_)
                if (form.contains(fragment))
                    return true;
        return false;
    }

private:
    void add(const QByteArray& form)
    {
        for (const QByteArray& known : plain_)
            if (known == form)
                return;
        plain_.push_back(form);
        lower_.push_back(form.toLower());
    }

    // The part of the secret's base64 text that does not depend on the bytes
    // around it, for each of the three places it may start at within a group
    // of three bytes, in the standard and the URL alphabet. Too short a
    // fragment would be found in any text, so short secrets have none.
    static std::vector<QByteArray> base64Fragments(const QByteArray& secret)
    {
        std::vector<QByteArray> fragments;
        const int n = secret.size();
        for (int offset = 0; offset < 3; ++offset) {
            const QByteArray encoded = (QByteArray(offset, '\0') + secret).toBase64(QByteArray::OmitTrailingEquals);
            const int from = (8 * offset + 5) / 6;
            const int to = 8 * (offset + n) / 6;
            if (to - from < 8)
                continue;
            const QByteArray fragment = encoded.mid(from, to - from);
            fragments.push_back(fragment);
            QByteArray urlForm = fragment;
            urlForm.replace('+', '-').replace('/', '_');
            if (urlForm != fragment)
                fragments.push_back(urlForm);
        }
        return fragments;
    }

    std::vector<QByteArray> plain_;
    std::vector<QByteArray> lower_;
};

// Whether the text carries one of the secrets, leaving aside those allowed.
bool holdsAny(const kelString& text, const kelStringVector& values, const kelStringVector& allowed = {})
{
    if (text.isEmpty() || values.empty())
        return false;
    const Forms forms(text);
    for (const kelString& secret : values) {
        if (std::find(allowed.begin(), allowed.end(), secret) != allowed.end())
            continue;
        if (forms.carries(secret))
            return true;
    }
    return false;
}

// The headers the program sets with its own credentials.
bool isCredentialHeader(const QByteArray& lowerName)
{
    return lowerName == "authorization" || lowerName == "x-auth-token";
}

bool refuse(const char* what, const char* part)
{
    qWarning("Refused to send %s: its %s holds a secret", what, part);
    return false;
}

bool refuseHeaders(const char* what, const char* reason)
{
    qWarning("Refused to send %s: its headers %s", what, reason);
    return false;
}

bool holdsLineBreak(const QByteArray& text)
{
    return text.indexOf('\r') >= 0 || text.indexOf('\n') >= 0 || text.indexOf('\0') >= 0;
}

} // namespace

void noteSecrets()
{
    if (!onMainThread())
        return;
    const kelStringVector current = SecretRecord::values();
    // A user's token belongs to the REST server the user logged in at.
    std::vector<Credential> credentials;
    const kelString server = originOf(kelProperty::getProperty("rest.server"));
    if (!server.isEmpty()) {
        for (const kelString& token : SecretRecord::tokens())
            credentials.push_back({token, server});
    }
    QMutexLocker lock(&noted().mutex);
    noted().secrets = current;
    noted().credentials = std::move(credentials);
}

bool allowsCredentials(const kelString& server)
{
    const QUrl url(server.toQString(), QUrl::TolerantMode);
    if (url.scheme() == "https")
        return true;
    if (url.scheme() != "http")
        return false;
    const QString host = url.host();
    return host == "localhost" || QHostAddress(host).isLoopback();
}

bool isHeaderValue(const kelString& value)
{
    for (const char c : value)
        if (c == ';' || (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
            return false;
    return true;
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    const kelString origin = originOf(a);
    return !origin.isEmpty() && origin == originOf(b);
}

bool liesWithin(const QUrl& url, const QUrl& base)
{
    if (!sameOrigin(url, base) || !url.userInfo().isEmpty())
        return false;
    QString prefix = base.path();
    if (!prefix.endsWith('/'))
        prefix += '/';
    const QString path = url.path();
    return path.startsWith(prefix) || path == base.path();
}

bool carriesSecret(const kelString& text, const kelString& secret)
{
    return !text.isEmpty() && Forms(text).carries(secret);
}

bool admitsRequest(const char* what, const kelString& address, const kelString& headers, const kelString& body,
                   Body kind)
{
    const Taken known = taken();
    if (holdsAny(address, known.secrets))
        return refuse(what, "address");
    if (holdsLineBreak(headers))
        return refuseHeaders(what, "hold a line break");
    kelStringVector allowedHere;
    const kelString origin = originOf(address);
    for (const Credential& credential : known.credentials)
        if (credential.origin == origin)
            allowedHere.push_back(credential.value);
    std::set<QByteArray> names;
    for (const QByteArray& entry : static_cast<const QByteArray&>(headers).split(';')) {
        const int equals = entry.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray name = entry.left(equals).trimmed().toLower();
        // A second one replaces the first: the program's own header is lost.
        if (!names.insert(name).second)
            return refuseHeaders(what, "name one header twice");
        if (holdsAny(kelString(entry), known.secrets,
                     isCredentialHeader(name) ? allowedHere : kelStringVector()))
            return refuse(what, "header");
    }
    if (kind == Body::Content && holdsAny(body, known.secrets))
        return refuse(what, "body");
    return true;
}

bool admitsAddress(const char* what, const kelString& address)
{
    return !holdsAny(address, taken().secrets) || refuse(what, "address");
}

} // namespace OutboundDoor

} // namespace nuvelo
