/*
 * Keeps the process-wide table from ids to actors, which an actor leaves when it is destroyed.
 */
#include "toolkit/views/actor.h"

#include <map>

namespace nuvelo {

namespace {
std::map<kelString, Actor*>& registry()
{
    static std::map<kelString, Actor*> actors;
    return actors;
}
} // namespace

Actor::~Actor()
{
    // Passing this spares the entry of an earlier actor with the same id.
    eraseActor(actorId_, this);
}

void Actor::registerActor(const kelString& id)
{
    actorId_ = id;
    if (id.isEmpty())
        return;
    // emplace does not replace an entry that is already there.
    registry().emplace(id, this);
}

Actor* Actor::findActor(const kelString& id)
{
    auto it = registry().find(id);
    return it == registry().end() ? nullptr : it->second;
}

void Actor::eraseActor(const kelString& id, Actor* actor)
{
    auto it = registry().find(id);
    if (it != registry().end() && (!actor || it->second == actor))
        registry().erase(it);
}

void Actor::clearActors()
{
    registry().clear();
}

} // namespace nuvelo
