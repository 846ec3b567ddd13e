// The Student's offline face: the credentials file that lets a user in when
// the server cannot be reached, and the built-in "default" user answered from
// the module's JSON files.
//
// The credentials file holds only the user id and a PBKDF2-SHA-256 verifier
// of the password with its random 16-byte salt and round count; it is named
// by the percent-encoded lower-cased login name, so no name reaches the path
// as it was typed. A file asking for more rounds than kMaxRounds is refused.
#include "app/web/student.h"

#include "app/core/contentfolders.h"

#include "app/web/restcall.h"
#include "toolkit/io/keltextfile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QUrl>

namespace nuvelo {

namespace {

const int kRounds = 100000;
// The most rounds a credentials file may ask for (about half a second here):
// the count is read from the file, and a larger one would hold the login
// for as long as the file says. Such a file is refused.
const int kMaxRounds = 1000000;
const int kSaltBytes = 16;
const int kVerifierBytes = 32;

QByteArray verifier(const kelString& password, const QByteArray& salt, int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password, salt, rounds,
                                              kVerifierBytes);
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

kelString Student::credentialsPath(const kelString& name)
{
    const kelString download = ContentFolders::downloadFolder();
    if (download.isEmpty() || name.isEmpty())
        return kelString();
    return download + "/" + kelString(QUrl::toPercentEncoding(name.toLower().toQString())) + ".cred";
}

bool Student::saveLocalCredentials()
{
    if (list().size() > 1)
        return false;
    const kelString path = credentialsPath(name_);
    if (path.isEmpty())
        return false;
    QByteArray salt(kSaltBytes, '\0');
    for (char& byte : salt)
        byte = char(QRandomGenerator::system()->bounded(256));
    const QJsonObject record{{"id", userId_.toQString()},
                             {"salt", QString::fromLatin1(salt.toBase64())},
                             {"rounds", kRounds},
                             {"verifier", QString::fromLatin1(verifier(password_, salt, kRounds).toBase64())}};
    return kelTextFile::writeTextFile(path, QJsonDocument(record).toJson(QJsonDocument::Compact), true);
}

bool Student::verifyLocalPassword(const kelString& password, kelString* id) const
{
    kelString text;
    if (!kelTextFile::readTextFile(credentialsPath(name_), text))
        return false;

    const QJsonObject record = QJsonDocument::fromJson(text).object();
    const QByteArray salt = QByteArray::fromBase64(record.value("salt").toString().toLatin1());
    const QByteArray expected = QByteArray::fromBase64(record.value("verifier").toString().toLatin1());
    const int rounds = record.value("rounds").toInt();
    if (salt.isEmpty() || expected.isEmpty() || rounds <= 0)
        return false;
    if (rounds > kMaxRounds) {
        qWarning("Refused credentials file %s: %d rounds, more than %d", credentialsPath(name_).constData(), rounds,
                 kMaxRounds);
        return false;
    }
    if (!sameBytes(verifier(password, salt, rounds), expected))
        return false;
    *id = kelString::fromQString(record.value("id").toString());
    return true;
}

bool Student::checkLocalCredentials(HtmlQtBridge* bridge)
{
    kelString id;
    if (!verifyLocalPassword(password_, &id))
        return false;
    setUserId(id, bridge);
    setToken(offlineMarker());
    return true;
}

void Student::answerFromDefaultData(RestCall* call)
{
    const kelString module = ContentFolders::moduleFolder();
    const int at = call->Path.indexOf("restservices/");
    kelString name = at < 0 ? kelString() : call->Path.mid(at + int(strlen("restservices/")));
    name.replace("/", "-");
    kelString text;
    if (!module.isEmpty() && kelTextFile::readTextFile(module + "/json/" + name + ".json", text)) {
        call->Status = 200;
        call->Response = text;
        call->source = "default";
    } else {
        call->Status = 404;
        call->source.clear();
    }
}

} // namespace nuvelo
