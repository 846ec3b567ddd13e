// The Student's stored calls: cached GET answers and failed writes, kept in
// memory by call Id and, for the primary user, one enciphered ".rca" file per
// call in the user's rest folder.
#include "app/web/student.h"

#include "app/core/contentfolders.h"

#include "app/web/htmlqtbridge.h"
#include "app/web/restcall.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keltextfile.h"

#include <QFile>
#include <QJsonObject>
#include <QRegExp>
#include <QtDebug>

namespace nuvelo {

namespace {

// Expects a lower-case verb; keepCallIfNeeded lowers it beforehand.
bool isWrite(const kelString& verb)
{
    return verb == "put" || verb == "post";
}

// The filter with its path pattern compiled once (an empty pattern: none).
bool matches(const RestCall* call, const kelString& verb, const QRegExp* pattern, const kelString& outcome)
{
    // An empty filter lets every call through, here and for the pattern and outcome below.
    if (!verb.isEmpty() && verb.toLower() != call->Verb.toLower())
        return false;
    // A search, not a full match: "users" finds "/restservices/users/7". Anchors are needed to
    // match the whole path.
    if (pattern && pattern->indexIn(call->Path.toQString()) < 0)
        return false;
    // The outcome has to be "success", "failed" or "any"; another word matches no call.
    if (!outcome.isEmpty() && outcome != "any")
        return outcome == (call->isSuccess() ? "success" : "failed");
    return true;
}

} // namespace

// True means the store now owns the call, false that the caller still does. Kept are a put or post
// that failed and a successful get with cacheResponse set; a failed delete is not kept. Answers
// that came from the cache are left out.
bool Student::keepCallIfNeeded(RestCall* call)
{
    call->Verb = call->Verb.toLower();
    const bool failedWrite = isWrite(call->Verb) && !call->isSuccess();
    const bool cacheable = call->Verb == "get" && call->isSuccess() && call->paramFlag("cacheResponse");
    if (call->source != "cache" && (failedWrite || cacheable) && !name_.isEmpty())
        return storeCall(call, true);
    return false;
}

// Takes ownership of the call, and returns true even when no file could be written.
bool Student::storeCall(RestCall* call, bool save)
{
    if (!call)
        return false;
    // A get replaces the cached answer for the same path, whatever its Id; other verbs replace by
    // Id.
    RestCall* older = call->Verb == "get" ? findCachedResponse(call) : findCallById(call->Id, false);
    // Already stored: going on would delete the very call being stored.
    if (older == call)
        return true;
    if (older) {
        // The entry goes first, since its key is read from the object deleted next.
        storedCalls_.erase(older->Id);
        delete older;
    }
    // A get can still share its Id with a stored call for another path, which the search above
    // does not find.
    const auto existing = storedCalls_.find(call->Id);
    if (existing != storedCalls_.end() && existing->second != call) {
        delete existing->second;
        storedCalls_.erase(existing);
    }
    storedCalls_[call->Id] = call;
    if (save)
        saveCall(call);
    return true;
}

bool Student::saveCall(RestCall* call)
{
    // Other users' calls live in memory alone and end with them.
    if (primaryStudent() != this)
        return false;
    const kelString path = getCallFilePath(call, true);
    if (path.isEmpty())
        return false;
    return kelTextFile::writeTextFile(path, call->toXMLText(true), true, makeUserKey(userId_));
}

RestCall* Student::findCachedResponse(const RestCall* call) const
{
    for (const auto& pair : storedCalls_) {
        const RestCall* stored = pair.second;
        // Verbs are compared as they stand, so both calls need the same case. The result stays
        // owned by the store.
        if (stored->Path == call->Path && stored->Verb == call->Verb && stored->isSuccess())
            return pair.second;
    }
    return nullptr;
}

RestCall* Student::findCallById(const kelString& id, bool successOnly) const
{
    const auto found = storedCalls_.find(id);
    if (found == storedCalls_.end() || (successOnly && !found->second->isSuccess()))
        return nullptr;
    return found->second;
}

bool Student::callMatches(const RestCall* call, const kelString& verb, const kelString& pathPattern,
                          const kelString& outcome)
{
    const QRegExp pattern(pathPattern.toQString(), Qt::CaseSensitive, QRegExp::RegExp);
    return matches(call, verb, pathPattern.isEmpty() ? nullptr : &pattern, outcome);
}

std::vector<RestCall*> Student::findCalls(const kelString& verb, const kelString& pathPattern,
                                          const kelString& outcome) const
{
    std::vector<RestCall*> calls;
    // Compiled once for the whole loop. The calls come out in Id order and remain owned by the
    // store.
    const QRegExp pattern(pathPattern.toQString(), Qt::CaseSensitive, QRegExp::RegExp);
    for (const auto& pair : storedCalls_) {
        if (matches(pair.second, verb, pathPattern.isEmpty() ? nullptr : &pattern, outcome))
            calls.push_back(pair.second);
    }
    return calls;
}

// Hands the call to the caller, who must delete it or pass it on.
RestCall* Student::takeStoredCall(const kelString& id)
{
    const auto found = storedCalls_.find(id);
    if (found == storedCalls_.end())
        return nullptr;
    RestCall* call = found->second;
    storedCalls_.erase(found);
    // Worked out before the caller changes the call, because the file name contains its path, verb
    // and status. No folder is made just to remove a file.
    const kelString path = getCallFilePath(call, false);
    if (!path.isEmpty())
        QFile::remove(path.toQString());
    return call;
}

bool Student::removeCall(const kelString& id)
{
    RestCall* call = takeStoredCall(id);
    if (!call)
        return false;
    delete call;
    return true;
}

bool Student::resubmitCall(const kelString& id, HtmlQtBridge* bridge, quint64 document, const kelString& callback,
                           const QJsonObject& params)
{
    // The call leaves the store and the disk before it is sent; keepCallIfNeeded can store it
    // again afterwards.
    RestCall* call = takeStoredCall(id);
    if (!call)
        return false;
    call->bridge = bridge;
    call->document = document;
    call->Callback = callback;
    // Replaces all earlier parameters, so a get is cached again only if the new ones carry
    // cacheResponse.
    call->Params = params.toVariantMap();
    sendRestCall(call);
    return true;
}

bool Student::loadSavedCalls(HtmlQtBridge* bridge, const kelString& folder)
{
    const kelString from = folder.isEmpty() ? getRestFolder(false) : folder;
    if (from.isEmpty())
        return false;
    // The key follows this user's id even when another folder is given, so files written under a
    // different id do not open.
    const kelString key = makeUserKey(userId_);
    bool stored = false;
    for (const kelString& name : kelFileUtils::listFiles(from, true, ".rca", false)) {
        const kelString path = from + "/" + name;
        kelString text;
        RestCall* call = nullptr;
        if (kelTextFile::readTextFile(path, text, key) && text.indexOf("<RestCall>") >= 0)
            call = RestCall::fromXML(text, bridge);
        if (!call) {
            qWarning("Skipped the stored REST call %s: it cannot be read", path.constData());
            continue;
        }
        // storeCall stands on the left of || so that it runs for each file; the other way round,
        // loading would stop after the first success. Passing false avoids writing back what was
        // just read.
        stored = storeCall(call, false) || stored;
    }
    return stored;
}

kelString Student::getRestFolder(bool create) const
{
    const kelString download = ContentFolders::downloadFolder();
    if (download.isEmpty())
        return kelString();
    // With download folder "/d", id "42" gives "/d/42/rest" and an empty id "/d/0/rest".
    const kelString folder = download + "/" + (userId_.isEmpty() ? kelString("0") : userId_) + "/rest";
    if (kelFileUtils::isFolder(folder))
        return folder;
    if (!create || !kelFileUtils::makePath(folder))
        return kelString();
    return folder;
}

kelString Student::getCallFilePath(const RestCall* call, bool create) const
{
    const kelString folder = getRestFolder(create);
    if (folder.isEmpty())
        return kelString();
    // A get on "/restservices/users/7" with status 200 becomes "restservices-users-7_get_200.rca",
    // and a newer answer overwrites it. A put failing with 500 and Id "abc" becomes
    // "restservices-users-7_put_500_abc.rca", so several failed writes to one path can coexist.
    kelString name = call->Path.mid(1) + "_" + call->Verb + "_" + kelString(QByteArray::number(call->Status));
    if (call->Verb != "get")
        name += "_" + call->Id;
    // Done before the folder is put in front, whose slashes must stay.
    name.replace("/", "-");
    return folder + "/" + name + ".rca";
}

} // namespace nuvelo
