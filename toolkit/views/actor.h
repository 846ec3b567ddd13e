// Actor: an object that scenes configure when they are entered.
//
// Every viewable is an actor under its ViewId. The registry is process-wide
// and keeps the first actor of an id: a later actor with a taken id is turned
// away silently. Entries do not own their actors; an actor leaves the
// registry when it is destroyed (only the entry that names it). Scene loading
// (in the application) resolves one ActorConfig per actor and hands it to
// applyActorConfig.
//
// Main thread only; the registry has no lock.
#pragma once

#include "toolkit/geometry/kelrect.h"
#include "toolkit/text/kelstring.h"

namespace nuvelo {

// One actor's configuration in one scene; the kelRect base is its rectangle
// (all zero when the scene gives none).
class ActorConfig : public kelRect
{
public:
    kelString modelId;
    kelString page;
    bool reloadHtml = true;
    kelString onLoadJavascript;
    bool visible = true;
    bool visibleSet = true;

    // Takes what `other` configures: its rectangle unless its max x is below
    // its min x (so an unconfigured, all-zero rectangle is taken too), its
    // non-empty texts, its visibility when set; a false reloadHtml sticks.
    void mergeFrom(const ActorConfig& other)
    {
        if (other.max.x >= other.min.x) {
            min = other.min;
            max = other.max;
        }
        if (!other.page.isEmpty())
            page = other.page;
        if (!other.modelId.isEmpty())
            modelId = other.modelId;
        if (!other.onLoadJavascript.isEmpty())
            onLoadJavascript = other.onLoadJavascript;
        if (other.visibleSet)
            visible = other.visible;
        if (!other.reloadHtml)
            reloadHtml = false;
    }
};

class Actor
{
public:
    Actor() = default;
    virtual ~Actor();
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    virtual void applyActorConfig(const ActorConfig& config, const kelString& sceneId) = 0;

    const kelString& getActorId() const { return actorId_; }

    // The actor's id becomes `id`; a non-empty id not yet registered enters
    // the actor under it. A taken id keeps the earlier actor.
    void registerActor(const kelString& id);

    static Actor* findActor(const kelString& id);
    // Removes the entry of `id` when it names `actor` (any entry for null).
    static void eraseActor(const kelString& id, Actor* actor = nullptr);
    static void clearActors();

private:
    kelString actorId_;
};

} // namespace nuvelo
