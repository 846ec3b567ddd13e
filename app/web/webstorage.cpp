/*
 * Moves a user's stored values between data-holder groups, local files and cloud objects. A save
 * turns the scope's group into one XML text and sends that same text to the file and to the
 * object. A load reads both copies back through parseXML, picks one by its time stamp and puts its
 * values into the registry. When a lab is about to load, the event handler saves the global and
 * the current scope first, then loads the next one. The user id takes part in the group, file and
 * object names as well as in the cipher key, so without it nothing is saved, loaded or cleared.
 */
#include "app/web/webstorage.h"

#include "app/core/contentfolders.h"
#include "app/core/nuveloapp.h"
#include "app/web/cloudtransfer.h"
#include "app/web/networkutils.h"
#include "app/web/pageaccess.h"
#include "app/web/rackspacetask.h"
#include "app/web/student.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/text/keltextcodec.h"
#include "toolkit/time/keltimestamp.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QCryptographicHash>
#include <QThread>

namespace nuvelo {

namespace {

bool switchedOff()
{
    return kelProperty::getBoolProperty("disable.webstorage");
}

kelString cacheContainer()
{
    return kelProperty::getProperty("cache.container");
}

// Saving and loading use the cloud only when a container is named and the cloud switch is not set;
// an empty container name alone turns it off.
bool cloudOn()
{
    return !cacheContainer().isEmpty() && !kelProperty::getBoolProperty("disable.webstorage.cloud");
}

bool localOn()
{
    return !kelProperty::getBoolProperty("disable.webstorage.local");
}

bool isAsciiLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Works byte by byte and drops whatever is not an ASCII letter or digit, so "My Lab_2" becomes
// "MyLab2" and a scope without such characters becomes empty.
kelString lettersAndDigits(const kelString& text)
{
    kelString kept;
    for (char c : static_cast<const QByteArray&>(text)) {
        if (isAsciiLetterOrDigit(c))
            kept += c;
    }
    return kept;
}

// The values of a copy and its stamp.
struct Copy
{
    std::unique_ptr<kelXMLElement> values;
    kelTimestamp stamp;
};

} // namespace

WebStorage::WebStorage(const kelString& userId) : Listener(nullptr), userId_(userId)
{
    // The groups of a user's storage exist only while a storage does: from
    // now on outside text reads no other user's groups.
    kelDataHolder::setOutsideGroupFilter(&PageAccess::isReadableGroup);
    // Listens for the event from every model, since any of them may announce the next lab.
    listenToEvent("AboutToLoadExperiment", Broadcaster::kAllModels);
}

WebStorage::~WebStorage() = default;

// The program value stands in only when no application object exists; with one running, an empty
// module name is returned as it is.
kelString WebStorage::currentModule()
{
    const kelString module = NuveloApp::currentModule();
    return module.isEmpty() && !NuveloApp::instance() ? kelDataHolder::getProgramValue("CurrentModule") : module;
}

// Each byte outside the allowed set becomes "_", so "a/b" gives "a_b" and cannot add a folder
// level. Names that end up blank, "." or ".." become "_", since they would otherwise name no
// folder, the same folder or the parent. An empty course stays empty, which tells localFilePath to
// add no course folder.
kelString WebStorage::courseSegment(const kelString& course)
{
    kelString segment;
    for (char c : static_cast<const QByteArray&>(course))
        segment += isAsciiLetterOrDigit(c) || c == '-' || c == '_' || c == '.' || c == ' ' ? c : '_';
    segment = segment.trimmed();
    if (segment.isEmpty() || segment == "." || segment == "..")
        return course.isEmpty() ? kelString() : kelString("_");
    return segment;
}

kelString WebStorage::scopeOrCurrent(const kelString& scope) const
{
    return scope.isEmpty() ? currentModule() : scope;
}

void WebStorage::setValue(const kelString& key, const kelString& value, const kelString& scope)
{
    if (switchedOff())
        return;
    // Stored values come from pages and servers: outside text.
    kelDataHolder::setOutsideValue(key, value, groupName(scopeOrCurrent(scope)));
}

kelString WebStorage::getValue(const kelString& key, const kelString& scope) const
{
    if (switchedOff())
        return kelString();
    return kelDataHolder::getDataHolderValue(key, groupName(scopeOrCurrent(scope)));
}

// User 12 with scope "global" gets "12__global__WEB_STORAGE". clearWebStorage finds a user's
// groups by this prefix and ending, so the three must change together.
kelString WebStorage::groupName(const kelString& scope) const
{
    return userId_ + "__" + scope + "__WEB_STORAGE";
}

kelString WebStorage::legacyObjectName(const kelString& scope) const
{
    if (userId_.isEmpty())
        return kelString();
    return userId_ + "-" + lettersAndDigits(scope) + ".xml";
}

// The plain name is used only when filtering removed nothing. Otherwise the hash is taken over the
// unfiltered scope, so "My Lab_2" gives "MyLab2" plus a suffix that the scope "MyLab2" does not
// have.
kelString WebStorage::objectName(const kelString& scope) const
{
    if (userId_.isEmpty())
        return kelString();
    const kelString kept = lettersAndDigits(scope);
    if (kept == scope && !scope.isEmpty())
        return legacyObjectName(scope);
    const QByteArray hash = QCryptographicHash::hash(scope, QCryptographicHash::Sha1).toHex().left(8);
    return userId_ + "-" + kept + "-" + kelString(hash) + ".xml";
}

kelString WebStorage::userFolder() const
{
    const kelString download = ContentFolders::downloadFolder();
    return download.isEmpty() ? kelString() : download + "/" + userId_ + "/webstorage";
}

// The global scope and the startup lab sit directly in the user's folder, because they are not
// tied to a course. Any other scope goes one level deeper when a course is set, so the same scope
// has a different file under each course. An empty result means there is no user id or no download
// folder.
kelString WebStorage::localFilePath(const kelString& scope, bool create, bool legacy) const
{
    if (userId_.isEmpty())
        return kelString();
    kelString folder = userFolder();
    if (folder.isEmpty())
        return kelString();
    if (create)
        kelFileUtils::makePath(folder);
    const kelString course = courseSegment(kelDataHolder::getDataHolderValue("CURRENT_COURSE", "ContextMacroGroup"));
    if (scope != kGlobalScope && scope != kelProperty::getProperty("startup.lab") && !course.isEmpty()) {
        folder += "/" + course;
        kelFileUtils::makePath(folder);
    }
    return folder + "/" + (legacy ? legacyObjectName(scope) : objectName(scope));
}

// The stamp is written outside the scrambled part, so parseXML can read it before it deciphers the
// values.
std::unique_ptr<kelXMLElement> WebStorage::toXML(const kelString& scope) const
{
    if (scope.isEmpty() || switchedOff())
        return nullptr;
    auto root = std::make_unique<kelXMLElement>("WebStorage");
    root->addChild(new kelXMLElement("TimeStamp", kelTimestamp::now(true).getText()));
    const kelString values = kelDataHolder::dataHoldersToXML(groupName(scope));
    root->addChild(new kelXMLElement("EncryptedValues", kelTextCodec::scramble(makeUserKey(userId_), true, values)));
    return root;
}

std::unique_ptr<kelXMLElement> WebStorage::parseXML(const kelString& text, kelTimestamp& stamp) const
{
    // Reset first, so that text that is not a storage document leaves the stamp unset. Once the
    // time element is read the stamp stays set, even when the values then fail and null is
    // returned; callers must check both.
    stamp = kelTimestamp();
    std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(text, false, false));
    if (!root || root->getName() != "WebStorage")
        return nullptr;
    const kelXMLElement* time = root->getChild("TimeStamp");
    if (!time)
        return nullptr;
    stamp = kelTimestamp(time->getText());
    const kelXMLElement* encrypted = root->getChild("EncryptedValues");
    if (!encrypted)
        return nullptr;
    const kelString values = kelTextCodec::unscramble(makeUserKey(userId_), true, encrypted->getText());
    std::unique_ptr<kelXMLElement> holders(kelXMLElement::fromText(values, false, false));
    if (!holders || holders->getName() != "DataHolders")
        return nullptr;
    return holders;
}

// The order matters: folders are made and the text is built here, before any thread starts, so the
// background work needs neither the registry nor the folder setup. Without a local path nothing is
// saved to the cloud either.
void WebStorage::save(const kelString& scope, bool local, bool cloud, bool synchronous)
{
    if (userId_.isEmpty() || scope.isEmpty() || switchedOff())
        return;
    // A scope without values (never set, or cleared) leaves the copies alone.
    if (kelDataHolder::getDataHolderNames(groupName(scope)).empty())
        return;
    const kelString path = localFilePath(scope, true);
    if (path.isEmpty())
        return;
    const std::unique_ptr<kelXMLElement> document = toXML(scope);
    const kelString text = document ? document->toXMLString() : kelString();
    if (text.isEmpty())
        return;
    if (local && localOn()) {
        if (synchronous) {
            kelTextFile::writeTextFile(path, text);
        } else {
            auto* thread = new kelTextFileThread("write", path, text);
            // Nothing else keeps the thread object, so it deletes itself once it has finished.
            QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
            thread->start(QThread::currentThread()->priority());
        }
    }
    if (cloud && cloudOn()) {
        if (synchronous) {
            RackspaceTask task;
            task.putObject(cacheContainer(), objectName(scope), text, 0);
        } else {
            auto* worker = new RackspaceWorker();
            worker->setupPut(cacheContainer(), objectName(scope), text, 0);
            worker->start();
        }
    }
}

// Returns false, leaving the registry untouched, when neither copy gives usable values. The
// historic name is tried only after the new one could not be read, for the file and for the object
// alike.
bool WebStorage::load(const kelString& scope, bool local, bool cloud)
{
    if (userId_.isEmpty() || scope.isEmpty() || switchedOff())
        return false;
    const kelString path = localFilePath(scope, false);
    if (path.isEmpty())
        return false;
    Copy localCopy;
    if (local && localOn()) {
        kelString text;
        if (kelTextFile::readTextFile(path, text) || kelTextFile::readTextFile(localFilePath(scope, false, true), text))
            localCopy.values = parseXML(text, localCopy.stamp);
    }
    Copy cloudCopy;
    // The network check comes before the requests, which run on the calling thread and hold it
    // until they end.
    if (cloud && cloudOn() && kelNetworkUtils::instance()->isNetworkAvailable()) {
        RackspaceTask task;
        kelString text;
        const bool found = task.getObject(cacheContainer(), objectName(scope), text, 0) == RackspaceTask::ResultOk
                           || task.getObject(cacheContainer(), legacyObjectName(scope), text, 0)
                                  == RackspaceTask::ResultOk;
        if (found)
            cloudCopy.values = parseXML(text, cloudCopy.stamp);
    }
    // A copy that was not read keeps an unset stamp; if both are unset there is nothing to load.
    const kelTimestamp latest(localCopy.stamp, cloudCopy.stamp);
    if (latest.getText() == kelTimestamp::kUnsetText)
        return false;
    kelXMLElement* chosen = nullptr;
    // Testing the stamp alone is not enough, as a copy can have a stamp but no readable values. If
    // the local copy is newer but damaged, the older cloud copy is used; if the cloud copy is
    // newer but damaged, nothing is loaded.
    if (latest.getText() == localCopy.stamp.getText() && localCopy.values)
        chosen = localCopy.values.get();
    else if (cloudCopy.values)
        chosen = cloudCopy.values.get();
    if (!chosen)
        return false;
    kelDataHolder::loadDataHoldersXML(chosen, false, true);
    return true;
}

// The global scope is matched here in any letter case, so "Global" becomes "global", and an empty
// scope means the current module. Unlike save and load, clearing does not look at the switches
// that disable storage.
void WebStorage::clearWebStorage(const kelString& given, bool local, bool cloud)
{
    if (userId_.isEmpty())
        return;
    kelString scope = given;
    if (scope.toLower() == kGlobalScope)
        scope = kGlobalScope;
    else if (scope.isEmpty())
        scope = currentModule();
    const bool all = scope == kAllScopes;
    // In memory: every group of the user for all scopes (so that the next
    // automatic save does not upload them again), else the scope's group.
    if (all || scope == kAllModules) {
        // The two underscores end the id, so the prefix "12__" does not match a group of user 123.
        // The test on the ending spares groups that share the prefix but are not web storage.
        const kelString prefix = userId_ + "__";
        for (const kelString& group : kelDataHolder::getGroupNames(prefix)) {
            if (group.startsWith(prefix) && group.endsWith("__WEB_STORAGE"))
                kelDataHolder::deleteGroup(group);
        }
    } else {
        kelDataHolder::deleteGroup(groupName(scope));
    }
    if (local) {
        if (all) {
            const kelString temp = localFilePath("temp", false);
            if (!temp.isEmpty())
                kelFileUtils::removePath(temp.beforeLastChar('/', false));
        } else {
            const kelString path = localFilePath(scope, false);
            if (!path.isEmpty())
                kelFileUtils::removePath(path);
        }
    }
    if (cloud && !cacheContainer().isEmpty()) {
        auto* worker = new RackspaceWorker();
        // "<userId>-": user 12 never reaches the objects of user 123.
        worker->setupDeletePrefix(cacheContainer(), all ? userId_ + "-" : objectName(scope));
        worker->start();
    }
}

// Saving comes before loading so that the outgoing lab's values are written while its module is
// still the current one. Reloading the same lab skips the load and keeps the values in memory. An
// empty lab name is harmless, since save and load return at once for it.
void WebStorage::handleEvent(kelEvent event, Broadcaster*)
{
    if (!event.isEvent("AboutToLoadExperiment"))
        return;
    const kelString current = currentModule();
    const kelString next = event.getArgument("Lab");
    save(kGlobalScope, true, true, false);
    save(current, true, true, false);
    if (next != current)
        load(next, true, true);
}

} // namespace nuvelo
