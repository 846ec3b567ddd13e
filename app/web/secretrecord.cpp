/*
 * Gathers the secret values the process holds at the moment: tokens registered by their holders,
 * and the non-empty settings that count as secret. holdToken keeps the token list current, and
 * values joins it with the settings read afresh on each call. The list has no lock, so calls must
 * not overlap between threads.
 */
#include "app/web/secretrecord.h"

#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace nuvelo {

namespace SecretRecord {

namespace {

using Held = std::vector<std::pair<const void*, kelString>>;

Held& held()
{
    static Held tokens;
    return tokens;
}

} // namespace

// The holder is only an address to compare and is never followed. A new token replaces the
// holder's old one; an empty token removes the entry, so a holder has to pass one before it goes.
void holdToken(const void* holder, const kelString& token)
{
    Held& tokens = held();
    const auto found = std::find_if(tokens.begin(), tokens.end(),
                                    [holder](const Held::value_type& entry) { return entry.first == holder; });
    if (token.isEmpty()) {
        if (found != tokens.end())
            tokens.erase(found);
    } else if (found != tokens.end()) {
        found->second = token;
    } else {
        tokens.emplace_back(holder, token);
    }
}

kelStringVector tokens()
{
    kelStringVector values;
    for (const auto& entry : held())
        values.push_back(entry.second);
    return values;
}

// Returns copies, settings first and then tokens; equal values are not merged.
kelStringVector values()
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
    const kelStringVector held = tokens();
    values.insert(values.end(), held.begin(), held.end());
    return values;
}

} // namespace SecretRecord

} // namespace nuvelo
