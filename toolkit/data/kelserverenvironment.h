// The server environment list: the setting "server.environment.list" holds a
// JSON array of objects, each with the string members "id", "url",
// "container" and "runtimeupdateurl". The three server names the application
// asks for ("rest.server", "cache.container", "runtime.update.url") are picked
// from the environment that "server.id" names, or from the first one when no
// id is set.
#pragma once

#include "toolkit/text/kelstring.h"

namespace kelServerEnvironment {

// The list member ("url", "container" or "runtimeupdateurl") that stands for a
// server name, or "" for any other name.
kelString memberFor(const kelString& name);

// The member of the environment whose "id" equals the server id (the first
// environment for an empty id); "" for an empty or unparsable list, or when no
// environment matches.
kelString pick(const kelString& listJson, const kelString& serverId, const kelString& member);

} // namespace kelServerEnvironment
