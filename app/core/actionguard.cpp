#include "app/core/actionguard.h"

#include "toolkit/base/refusallog.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/zipfiles.h"

namespace nuvelo {

namespace {

// The key of a setting or property action, as the handler reads it.
kelString settingKey(const Action& action, const char* keyParameter)
{
    const kelString idValue = action.getParam("idvalue");
    if (!idValue.isEmpty())
        return idValue.indexOf(':') >= 0 ? idValue.beforeChar(':', true) : kelString();
    return action.getParam(keyParameter);
}

bool grants(Grant grant, Action::Origin origin)
{
    if (grant == Grant::Both)
        return true;
    return origin == Action::Origin::Page ? grant == Grant::Page : grant == Grant::Module;
}

} // namespace

const char* ActionGuard::originName(Action::Origin origin)
{
    return origin == Action::Origin::Page ? "a page" : "a downloaded module";
}

bool ActionGuard::isOutsideOrigin(Action::Origin origin)
{
    return nuvelo::isOutsideOrigin(origin);
}

bool ActionGuard::writesText(const Action& action)
{
    return !action.getParam("writetext").isEmpty() || !action.getParam("appendtext").isEmpty() ||
           !action.getParam("appendText").isEmpty();
}

bool ActionGuard::setsSecuritySetting(const Action& action)
{
    return isSecurityKey(settingKey(action, "setting"));
}

bool ActionGuard::setsSecurityProperty(const Action& action)
{
    return isSecurityKey(settingKey(action, "property"));
}

bool ActionGuard::allows(const Action& action, const Capability* capability)
{
    if (!isOutsideOrigin(action.getOrigin()))
        return true;
    if (!capability || !grants(capability->grant, action.getOrigin()))
        return false;
    return !capability->refusedWhen || !capability->refusedWhen(action);
}

bool ActionGuard::refuses(const Action& action, const Capability* capability)
{
    if (allows(action, capability))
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
    // server (attempts, time limits, the largest answer, network checks);
    // where its folders are and which lab it starts; and how much an
    // unpacked archive may write.
    static const kelStringVector keys{
        "rest.server", "server.environment.list", "server.id", "cache.container",
        "runtime.update.url", "enable.updates", "disable.startup.runtime.copy",
        "module.download.baseurl", "module.download.container", "dev.mode", "default.user",
        "proxy.", "cloud.", "instrumentation.", "restservice.log.passphrase",
        "rest.max.", "rest.timeout.", "network.check.", "plinova.downloadtoappdir",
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
    RefusalLog::write(text);
}

} // namespace nuvelo
