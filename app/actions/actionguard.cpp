/*
 * Decides what an action may do from where it came from. An action from a page or a downloaded
 * module is looked up by name in a table, where a condition on its parameters settles whether it
 * is refused; a name without a row passes. Separate checks cover keys that affect security and
 * file paths, which are cleaned and then confined to a few folders. The table and the optional
 * folder override are the shared state, held in function-local statics.
 */
#include "app/actions/actionguard.h"

#include "app/core/nuveloapp.h"
#include "app/core/contentfolders.h"
#include "toolkit/base/kelkindtable.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/kelfileutils.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace nuvelo {

namespace {

using Condition = bool (*)(const Action& action);

bool always(const Action&)
{
    return true;
}

// Makes "textfile" dangerous only when there is text to write or append. Both spellings of the
// append key are tested, so neither gets past the condition.
bool writesText(const Action& action)
{
    return !action.getParam("writetext").isEmpty() || !action.getParam("appendtext").isEmpty() ||
           !action.getParam("appendText").isEmpty();
}

// The key of a setting or property action, as the handler reads it.
kelString settingKey(const Action& action, const char* keyParameter)
{
    // A non-empty "idvalue" wins over the separate key parameter: "dev.mode:true" gives the key
    // "dev.mode". Without a colon the key is empty, which matches no security key.
    const kelString idValue = action.getParam("idvalue");
    if (!idValue.isEmpty())
        return idValue.indexOf(':') >= 0 ? idValue.beforeChar(':', true) : kelString();
    return action.getParam(keyParameter);
}

bool setsSecuritySetting(const Action& action)
{
    return ActionGuard::isSecurityKey(settingKey(action, "setting"));
}

bool setsSecurityProperty(const Action& action)
{
    return ActionGuard::isSecurityKey(settingKey(action, "property"));
}

// The names outside input may not use; a condition narrows a name to the
// parameters that make it dangerous.
const kelKindTable<Condition>& capabilities()
{
    static const kelKindTable<Condition> table(
        {
            {"runprocess", &always},
            {"deletefile", &always},
            {"createdir", &always},
            {"textfile", &writesText},
            {"zip", &always},
            {"xslt", &always},
            {"openfile", &always},
            {"clouddata", &always},
            {"downloadrackspacecontainer", &always},
            {"deletemodule", &always},
            {"deletelocaluserdata", &always},
            {"restlogs", &always},
            {"clearapplicationsettings", &always},
            {"setapplicationsetting", &setsSecuritySetting},
            {"setproperty", &setsSecurityProperty},
            {"runscriptfromfile", &always},
            {"splitcontent", &always},
            {"copyfile", &always},
            {"copydir", &always},
            {"mergetagfilenamemaps", &always},
            {"buildscenelist", &always},
            {"preparechapter", &always},
            {"editquestions", &always},
            {"decompressinstrumentationdata", &always},
        },
        "Action '%1' is not restricted.");
    return table;
}

std::unique_ptr<ActionGuard::Folders>& explicitFolders()
{
    static std::unique_ptr<ActionGuard::Folders> folders;
    return folders;
}

// Knows only the two outside origins: whatever is not a page is worded as a module, so call it
// only after isOutsideOrigin.
const char* originName(Action::Origin origin)
{
    return origin == Action::Origin::Page ? "a page" : "a downloaded module";
}

kelString cleaned(const kelString& path)
{
    if (path.isEmpty())
        return kelString();
    kelString text = path;
    if (text.startsWith("file://"))
        text = text.mid(7);
    const QString absolute = QFileInfo(text.toQString()).absoluteFilePath();
    return kelString::fromQString(QDir::cleanPath(absolute));
}

// Equality is tested as containment in both directions. An empty folder equals nothing, so an
// unset root matches no path.
bool sameFolder(const kelString& a, const kelString& b)
{
    return !a.isEmpty() && !b.isEmpty() && kelFileUtils::isPathInFolder(a, b) &&
           kelFileUtils::isPathInFolder(b, a);
}

} // namespace

bool ActionGuard::isOutsideOrigin(Action::Origin origin)
{
    return origin == Action::Origin::Page || origin == Action::Origin::DownloadedModule;
}

bool ActionGuard::isDangerous(const Action& action)
{
    // Null when the name has no row, so the pointer is tested before the condition is called.
    const auto* condition = capabilities().makerFor(action.getParam("action"));
    return condition && (*condition)(action);
}

bool ActionGuard::refuses(const Action& action)
{
    // The origin is tested first, so other origins are neither refused nor logged here.
    if (!isOutsideOrigin(action.getOrigin()) || !isDangerous(action))
        return false;
    logRefusal("Refused action \"" + action.getParam("action") + "\" from " +
               originName(action.getOrigin()) + ": it is not allowed for outside content.");
    return true;
}

bool ActionGuard::isSecurityKey(const kelString& key)
{
    // Trimmed so that padding cannot hide a key. The prefixes include their dot: "proxy.host"
    // matches, "proxy" does not.
    const kelString name = key.trimmed();
    return name == "rest.server" || name == "runtime.update.url" || name.startsWith("proxy.") ||
           name == "dev.mode" || name == "enable.updates" || name.startsWith("instrumentation.");
}

bool ActionGuard::maySetSecurityKey(Action::Origin origin)
{
    if (origin == Action::Origin::CommandLine || origin == Action::Origin::UserInput)
        return true;
    return !isOutsideOrigin(origin) && kelProperty::getBoolProperty("dev.mode");
}

ActionGuard::Folders ActionGuard::folders()
{
    // An override is returned whole; its empty fields are not filled from the running program.
    if (explicitFolders())
        return *explicitFolders();
    Folders result;
    result.download = ContentFolders::downloadFolder();
    NuveloApp* app = NuveloApp::instance();
    result.temp = app ? app->getTempDir() : kelFileUtils::tempPath();
    result.base = ContentFolders::baseFolder();
    result.module = ContentFolders::moduleFolder();
    if (result.module.isEmpty())
        result.module = kelDataHolder::getDataHolderValue("CurrentModulePath");
    return result;
}

void ActionGuard::setFolders(const Folders* folders)
{
    // Keeps its own copy, so the caller's object may go away; null brings back the live folders.
    explicitFolders().reset(folders ? new Folders(*folders) : nullptr);
}

// Returns the cleaned path, or an empty string as refusal. Callers should open the returned path,
// since that is the one checked. With download folder "/d", "/d/a.txt" passes, while "/d/../x"
// becomes "/x" and is refused unless another allowed root holds it.
kelString ActionGuard::confinePath(const kelString& path, PathUse use)
{
    const kelString clean = cleaned(path.trimmed());
    if (clean.isEmpty() || clean == "/")
        return kelString();
    const Folders roots = folders();
    kelStringVector allowed = {roots.download, roots.temp};
    // Reading adds the module folder and the labs below the base folder; writing gets neither as a
    // root.
    if (use == PathUse::Read) {
        allowed.push_back(roots.module);
        if (!roots.base.isEmpty())
            allowed.push_back(roots.base + "/labs");
    }
    // The folders themselves (and the base folder) are never the target.
    for (const kelString& root : {roots.download, roots.temp, roots.base, roots.module}) {
        // Must come before the containment test, which could otherwise accept a root lying inside
        // another, such as a module folder below the download folder.
        if (sameFolder(clean, root))
            return kelString();
    }
    for (const kelString& root : allowed) {
        if (!root.isEmpty() && kelFileUtils::isPathInFolder(clean, root))
            return clean;
    }
    return kelString();
}

void ActionGuard::logRefusal(const kelString& text)
{
    std::fputs((text + "\n").constData(), stderr);
}

} // namespace nuvelo
