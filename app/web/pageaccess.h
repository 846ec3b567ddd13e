// PageAccess: what lab pages may read and write through the bridge's value
// services. Pages are lab content, so they may not move the application to
// another server, turn on developer or default-user mode, change the proxy,
// the cloud account or where updates and modules come from; and they never
// see the proxy password, the cloud key, the REST log's pass phrase or
// another user's web-storage groups.
//
// The primary user's own web-storage groups ("<id>__<scope>__WEB_STORAGE")
// stay readable; every other group of that form is not. Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"

namespace nuvelo {

namespace PageAccess {

// Whether a page may set (or clear) this application setting: one that
// kelSettingGrants grants outside content.
bool isWritableSetting(const kelString& key);
// The refusal text for a setting a page may not write.
kelString notWritableText(const kelString& key);

// Whether a page may read the holder of this name in this group (the empty
// group and the configuration groups reach the settings).
bool isReadable(const kelString& name, const kelString& group);
// Whether a page may read the holders of this group at all.
bool isReadableGroup(const kelString& group);
// The refusal text for a setting value holding a macro.
kelString macroRefusedText(const kelString& key);

// Whether a text carries a secret: the value of a secret setting or a
// user's bearer token. Every answer and event a page is given is checked
// with it, whatever chain of holders, settings or storage produced it.
bool revealsSecret(const kelString& text);
// The secrets as they stand: the non-empty values of the secret settings
// and the users' bearer tokens.
kelStringVector secretValues();

} // namespace PageAccess

} // namespace nuvelo
