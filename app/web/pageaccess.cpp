#include "app/web/pageaccess.h"

#include "app/actions/actionguard.h"
#include "app/web/student.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"

namespace nuvelo {

namespace PageAccess {

namespace {

// Exact names, or prefixes where they end with ".".
const kelStringVector& secretSettings()
{
    static const kelStringVector names{"proxy.password", "restservice.log.passphrase", "cloud.apikey"};
    return names;
}

bool matchesAny(const kelString& key, const kelStringVector& patterns)
{
    const kelString lower = key.toLower().trimmed();
    for (const kelString& pattern : patterns) {
        if (pattern.endsWith(".") ? lower.startsWith(pattern) : lower == pattern)
            return true;
    }
    return false;
}

bool reachesSettings(const kelString& group)
{
    return group.isEmpty() || group == kelDataHolder::kAppSettingsGroup ||
           group == kelDataHolder::kPropertiesGroup;
}

} // namespace

bool isWritableSetting(const kelString& key)
{
    return !ActionGuard::isSecurityKey(key);
}

kelString notWritableText(const kelString& key)
{
    return "Setting not writable from pages: " + key;
}

bool isReadableGroup(const kelString& group)
{
    static const kelString suffix = "__WEB_STORAGE";
    if (!group.endsWith(suffix))
        return true;
    const Student* primary = Student::primaryStudent();
    return primary && group.startsWith(primary->getUserId() + "__");
}

bool isReadable(const kelString& name, const kelString& group)
{
    if (!isReadableGroup(group))
        return false;
    return !(reachesSettings(group) && matchesAny(name, secretSettings()));
}

bool revealsSecret(const kelString& text)
{
    for (const char* group : {kelDataHolder::kAppSettingsGroup, kelDataHolder::kPropertiesGroup}) {
        for (const kelString& name : kelDataHolder::getDataHolderNames(group)) {
            if (!matchesAny(name, secretSettings()))
                continue;
            const kelString value = kelProperty::getProperty(name);
            if (!value.isEmpty() && text.indexOf(value) >= 0)
                return true;
        }
    }
    return false;
}

} // namespace PageAccess

} // namespace nuvelo
