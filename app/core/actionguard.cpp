#include "app/core/actionguard.h"

#include "toolkit/base/kelkindtable.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/zipfiles.h"

#include <QtGlobal>

namespace nuvelo {

namespace {

using Condition = bool (*)(const Action& action);

bool always(const Action&)
{
    return true;
}

bool writesText(const Action& action)
{
    return !action.getParam("writetext").isEmpty() || !action.getParam("appendtext").isEmpty() ||
           !action.getParam("appendText").isEmpty();
}

// The key of a setting or property action, as the handler reads it.
kelString settingKey(const Action& action, const char* keyParameter)
{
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

const char* originName(Action::Origin origin)
{
    return origin == Action::Origin::Page ? "a page" : "a downloaded module";
}

} // namespace

bool ActionGuard::isOutsideOrigin(Action::Origin origin)
{
    return origin == Action::Origin::Page || origin == Action::Origin::DownloadedModule;
}

bool ActionGuard::isDangerous(const Action& action)
{
    const auto* condition = capabilities().makerFor(action.getParam("action"));
    return condition && (*condition)(action);
}

bool ActionGuard::refuses(const Action& action)
{
    if (!isOutsideOrigin(action.getOrigin()) || !isDangerous(action))
        return false;
    logRefusal("Refused action \"" + action.getParam("action") + "\" from " +
               originName(action.getOrigin()) + ": it is not allowed for outside content.");
    return true;
}

bool ActionGuard::isSecurityKey(const kelString& key)
{
    // Exact names, or prefixes where they end with ".". They steer the
    // servers, the cloud account, updates and module downloads, the proxy,
    // the usage records and the user modes; how the program talks to the
    // server (attempts, time limits, network checks); where its folders are
    // and which lab it starts; and how much an unpacked archive may write.
    static const kelStringVector keys{
        "rest.server", "server.environment.list", "server.id", "cache.container",
        "runtime.update.url", "enable.updates", "disable.startup.runtime.copy",
        "module.download.baseurl", "module.download.container", "dev.mode", "default.user",
        "proxy.", "cloud.", "instrumentation.", "restservice.log.passphrase",
        "rest.max.attempts", "rest.timeout.", "network.check.", "plinova.downloadtoappdir",
        "plinova.build", "startup.lab", kelFileUtils::kUnzipLimitSetting};
    const kelString name = key.toLower().trimmed();
    for (const kelString& pattern : keys) {
        if (pattern.endsWith(".") ? name.startsWith(pattern) : name == pattern)
            return true;
    }
    return false;
}

bool ActionGuard::maySetSecurityKey(Action::Origin origin)
{
    if (origin == Action::Origin::CommandLine || origin == Action::Origin::UserInput)
        return true;
    return !isOutsideOrigin(origin) && kelProperty::getBoolProperty("dev.mode");
}

void ActionGuard::logRefusal(const kelString& text)
{
    qWarning("%s", text.constData());
}

} // namespace nuvelo
