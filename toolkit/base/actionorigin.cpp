/*
 * Orders origins by trust, turns them into stored words and back, and holds the two current
 * values. Both trust questions rest on one rank, and both conversions on one table. The lab's
 * origin is shared by the process without a lock, while the performing origin is kept per thread
 * and restored by scopes.
 */
#include "toolkit/base/actionorigin.h"

namespace nuvelo {

namespace {

int outsideRank(ActionOrigin origin)
{
    return origin == ActionOrigin::Page ? 2 : origin == ActionOrigin::DownloadedModule ? 1 : 0;
}

ActionOrigin sLabContentOrigin = ActionOrigin::InstalledContent;
// Per thread: a model step on a worker thread broadcasts with no page behind it.
thread_local ActionOrigin tPerforming = ActionOrigin::InstalledContent;

} // namespace

ActionOrigin lessTrusted(ActionOrigin a, ActionOrigin b)
{
    // On equal rank the first argument wins, so UserInput against CommandLine gives whichever was
    // passed first.
    return outsideRank(b) > outsideRank(a) ? b : a;
}

bool isOutsideOrigin(ActionOrigin origin)
{
    return outsideRank(origin) > 0;
}

namespace {

struct StoredName
{
    ActionOrigin origin;
    const char* word;
};
// A new origin needs a row here; without one it would be stored as "installed" and lose its rank
// when read back.
const StoredName kStoredNames[] = {
    {ActionOrigin::InstalledContent, "installed"}, {ActionOrigin::DownloadedModule, "module"},
    {ActionOrigin::Page, "page"},                  {ActionOrigin::CommandLine, "commandline"},
    {ActionOrigin::UserInput, "user"},
};

} // namespace

const char* storedOriginName(ActionOrigin origin)
{
    for (const StoredName& name : kStoredNames)
        if (name.origin == origin)
            return name.word;
    return "installed";
}

ActionOrigin storedOrigin(const kelString& word, ActionOrigin fallback)
{
    for (const StoredName& name : kStoredNames)
        if (word == name.word)
            return name.origin;
    return fallback;
}

ActionOrigin LabContentOrigin::get()
{
    return sLabContentOrigin;
}

void LabContentOrigin::set(ActionOrigin origin)
{
    sLabContentOrigin = origin;
}

PerformingOrigin::PerformingOrigin(ActionOrigin origin) : previous_(tPerforming)
{
    tPerforming = origin;
}

PerformingOrigin::~PerformingOrigin()
{
    // Scopes must end in the reverse order of their start, or an outdated origin is put back.
    tPerforming = previous_;
}

ActionOrigin PerformingOrigin::current()
{
    return tPerforming;
}

} // namespace nuvelo
