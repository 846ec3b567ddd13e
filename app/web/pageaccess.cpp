#include "app/web/pageaccess.h"

#include "app/web/student.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/data/kelsettinggrants.h"

namespace nuvelo {

namespace PageAccess {

namespace {

bool reachesSettings(const kelString& group)
{
    return group.isEmpty() || group == kelDataHolder::kAppSettingsGroup ||
           group == kelDataHolder::kPropertiesGroup;
}

} // namespace

bool isWritableSetting(const kelString& key)
{
    return kelSettingGrants::grantsOutside(key);
}

kelString notWritableText(const kelString& key)
{
    return "Setting not writable from pages: " + key;
}

kelString macroRefusedText(const kelString& key)
{
    return "Setting value with a macro not writable from pages: " + key;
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
    return !(reachesSettings(group) && kelProperty::isSecretSetting(name));
}

kelStringVector secretValues()
{
    kelStringVector values;
    for (const char* group : {kelDataHolder::kAppSettingsGroup, kelDataHolder::kPropertiesGroup}) {
        for (const kelString& name : kelDataHolder::getDataHolderNames(group)) {
            if (!kelProperty::isSecretSetting(name))
                continue;
            const kelString value = kelProperty::getProperty(name);
            if (!value.isEmpty())
                values.push_back(value);
        }
    }
    // The users' bearer tokens are secrets too (an offline session's marker
    // is none).
    for (const Student* user : Student::students()) {
        const kelString& token = user->getToken();
        if (!token.isEmpty() && !user->isOffline())
            values.push_back(token);
    }
    return values;
}

bool revealsSecret(const kelString& text)
{
    if (text.isEmpty())
        return false;
    for (const kelString& secret : secretValues())
        if (text.indexOf(secret) >= 0)
            return true;
    return false;
}

} // namespace PageAccess

} // namespace nuvelo
