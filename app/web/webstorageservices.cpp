/*
 * Serves a page's reads and writes of the primary user's stored values. Each handler takes one
 * BridgeRequest and leaves one answer on it. The three value handlers first go through accept,
 * which has already answered when it returns false, so they simply return; clear makes its own
 * checks and takes any method. For a user without storage the value handlers answer 200, with
 * nothing found on a read and nothing kept on a write, while clear answers 400. Writes are set key
 * by key and then saved once per request.
 */
#include "app/web/webstorageservices.h"

#include "app/web/bridgeservices.h"
#include "app/web/student.h"
#include "app/web/webstorage.h"
#include "toolkit/data/keldataholder.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace nuvelo {

namespace WebStorageServices {

namespace {

// The primary user, or null after the 400 answer with the text.
Student* primaryUser(BridgeRequest& request, const char* missing = "No user")
{
    Student* user = Student::findStudentByName("primary_user_name");
    if (!user)
        request.error(400, missing);
    return user;
}

void answerValues(BridgeRequest& request, const QJsonObject& values)
{
    // The wrapper is sent even when nothing was found, as {"webstoragevalues":{}}.
    const QJsonObject answer{{"webstoragevalues", values}};
    request.answer(200, kelString(QJsonDocument(answer).toJson(QJsonDocument::Compact)));
}

void unsupported(BridgeRequest& request)
{
    request.error(400, "Unsupported method: " + request.method);
}

// The checks every value row makes, in order: the method, then the primary
// user. False once one of them has answered; storage gets the user's storage
// (null when it has none yet).
bool accept(BridgeRequest& request, bool methodAllowed, WebStorage*& storage)
{
    if (!methodAllowed) {
        unsupported(request);
        return false;
    }
    Student* user = primaryUser(request);
    // A null user has already been answered with 400. The result therefore tests the user and not
    // the storage: true with a null storage means a user who has none yet, and each caller must
    // check for that.
    storage = user ? user->webStorage() : nullptr;
    return user != nullptr;
}

// An empty "module" means the current module. clear does not use this and hands its module on as
// it came.
kelString moduleOf(const BridgeRequest& request)
{
    const kelString module = request.text("module");
    return module.isEmpty() ? WebStorage::currentModule() : module;
}

} // namespace

void moduleValues(BridgeRequest& request)
{
    WebStorage* storage = nullptr;
    if (!accept(request, request.method == "get", storage))
        return;
    QJsonObject values;
    if (storage) {
        for (const kelString& module : kelString::split(request.text("modules"), ',')) {
            const kelString group = storage->groupName(module);
            for (const kelString& name : kelDataHolder::getDataHolderNamesInGroups(group)) {
                const kelString key = kelString(name).trimmed();
                // The answer is one flat object for all the modules: if modules a and b both hold
                // "score", the value of the later one in the list replaces the earlier.
                values.insert(key.toQString(), kelDataHolder::getDataHolderValue(key, group).toQString());
            }
        }
    }
    answerValues(request, values);
}

void values(BridgeRequest& request)
{
    const bool get = request.method == "get";
    WebStorage* storage = nullptr;
    if (!accept(request, get || request.method == "post" || request.method == "put", storage))
        return;
    const kelString module = moduleOf(request);
    const kelStringVector keys = kelString::split(request.text("keys"), ',', "\"");
    if (get) {
        QJsonObject values;
        for (const kelString& key : keys) {
            // Empty keys are left out of the answer.
            if (storage && !key.isEmpty())
                values.insert(key.toQString(), storage->getValue(key, module).toQString());
        }
        answerValues(request, values);
        return;
    }
    const kelStringVector values = kelString::split(request.text("values"), ',', "\"");
    // Compared before the first write, so a mismatch such as two keys with one value changes
    // nothing. It is answered with 400 even when the user has no storage.
    if (values.size() != keys.size()) {
        request.error(400, "keys and values arrays sizes not equal");
        return;
    }
    if (storage) {
        for (size_t i = 0; i < keys.size(); ++i) {
            kelString value = values[i];
            // A value that leaves the split as x\,y is stored as x,y. Keys get no such treatment.
            value.replace("\\,", ",");
            storage->setValue(keys[i], value, module);
        }
        // One save after the loop covers the whole list.
        storage->save(module, true, true, false);
    }
    request.answer(200, kelString());
}

void value(BridgeRequest& request)
{
    const bool get = request.method == "get";
    WebStorage* storage = nullptr;
    // Every method that begins with "p" counts as a write, so both post and put pass, while delete
    // is refused.
    if (!accept(request, get || request.method.startsWith("p"), storage))
        return;
    const kelString module = moduleOf(request);
    if (get) {
        // The bare value is the body here, without the JSON wrapper that the list handlers use.
        request.answer(200, storage ? storage->getValue(request.text("key"), module) : kelString());
        return;
    }
    if (storage) {
        storage->setValue(request.text("key"), request.text("value"), module);
        storage->save(module, true, true, false);
    }
    request.answer(200, kelString());
}

void clear(BridgeRequest& request)
{
    Student* user = primaryUser(request, "No primary user");
    if (!user)
        return;
    WebStorage* storage = user->webStorage();
    if (!storage) {
        request.error(400, "Unable to obtain web storage object: ");
        return;
    }
    storage->clearWebStorage(request.text("module"), request.flag("local"), request.flag("remote"));
    request.answer(200, kelString());
}

} // namespace WebStorageServices

} // namespace nuvelo
