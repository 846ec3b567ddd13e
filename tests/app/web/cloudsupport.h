// What the cloud tests share: the object store of the ctest fixture
// "object_store" (tests/support/object_store.sh, started once per test run)
// and its identity shim (tests/support/identity_shim.py).
//
// The fixture writes its addresses to an env file whose path ctest passes in
// the environment variable NUVELO_OBJECT_STORE_ENV (lines NAME=value:
// SWIFT_URL, SWIFT_STORAGE_URL, SWIFT_USER, SWIFT_KEY, IDENTITY_HOST,
// IDENTITY_USER, IDENTITY_KEY, IDENTITY_CA). ObjectStore::get() reads it;
// useClient() points the client's settings at the shim, trusts the shim's
// test CA (nothing ignores SSL errors) and makes the network check probe the
// store, so the client runs exactly as it would against the real service.
//
// Tests set up and inspect containers directly at the store with their own
// tempauth token (storeRequest), and read what the client sent from the
// shim's request log: its own requests and the store's access log.
#pragma once

#include "toolkit/text/kelstring.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <map>

namespace cloudtest {

class ObjectStore
{
public:
    // The fixture's store; the calling test fails when its env file is missing.
    static ObjectStore& get();
    bool ready() const { return ready_; }

    QString swiftUrl() const { return value("SWIFT_URL"); }
    QString storageUrl() const { return value("SWIFT_STORAGE_URL"); }
    QString identityHost() const { return value("IDENTITY_HOST"); }
    QString value(const QString& name) const;

    // Settings, CA and network check for the client; the shared token is
    // dropped and the shim's switches and log are reset.
    void useClient();

    // The shim: switches ({"omit_cdn", "short_tokens", "relay", "bad_etag",
    // "hold_objects"}), reset, and the requests seen ({"source", "method",
    // "path", "status"}). Reset and log wait until the store's access log
    // (UDP lines sent just after its answers) holds every request answered
    // so far: no earlier test's line lands in the log after a reset.
    bool configure(const QJsonObject& config);
    bool resetShim();
    QJsonArray requestLog();
    // The log once it holds an entry that matches; the log as it is after
    // 3 s otherwise.
    QJsonArray waitForLog(const std::function<bool(const QJsonObject&)>& match);
    static int count(const QJsonArray& log, const QString& source, const QString& method,
                     const QString& path = QString());

    // One request straight to the store with the tests' own token (path
    // below the storage URL, already encoded); the status.
    int storeRequest(const QByteArray& verb, const QString& path, const std::map<QByteArray, QByteArray>& headers = {},
                     const QByteArray& body = QByteArray(), QByteArray* answer = nullptr,
                     std::map<QByteArray, QByteArray>* answerHeaders = nullptr);
    // A fresh container (emptied when it exists), readable by anyone when asked.
    bool makeContainer(const QString& name, bool publicRead = false);
    // The encoded name goes into the request line as it is (also "%2E%2E"
    // segments, which URL classes would fold away).
    bool putObject(const QString& container, const QString& encodedName, const QByteArray& data);

private:
    bool load();
    QByteArray storeToken();

    bool ready_ = false;
    std::map<QString, QString> values_;
    QByteArray token_;
};

} // namespace cloudtest
