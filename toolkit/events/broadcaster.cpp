/*
 * Turns an event text into a name and arguments and hands it to listeners found by name in the
 * shared registry, in the broadcaster's own list, or both. A broadcast goes to the collector if
 * one is set, otherwise straight to deliver. Listeners and broadcasters hold plain pointers to
 * each other, so linking and unlinking must change both sides together. Life tokens let a delivery
 * notice that a reaction destroyed a listener or the sender.
 */
#include "toolkit/events/broadcaster.h"

#include "toolkit/events/broadcastcollector.h"
#include "toolkit/events/listener.h"

#include <algorithm>

kelString Broadcaster::sDefaultModelName;

namespace {

// Hands the event to one listener: its configured actions first, then its
// own reaction, unless the actions destroyed the listener or the sender.
void receive(Listener* listener, const std::weak_ptr<void>& listenerAlive, const kelString& name,
             const kelEvent::ArgumentMap& extraArguments, const kelEvent& event,
             Broadcaster* sender, const std::weak_ptr<void>& senderAlive)
{
    listener->prepareAction(name, extraArguments);
    if (!listenerAlive.expired() && !senderAlive.expired())
        listener->handleEvent(event, sender);
}

} // namespace

Broadcaster::Broadcaster(int mode) : mMode(mode), mAlive(std::make_shared<char>(0)) {}

// The copy gets its own life token, so the end of one is not taken for the end of the other, and
// it is entered in each listener's records so that a dying listener leaves both lists.
Broadcaster::Broadcaster(const Broadcaster& other)
    : mMode(other.mMode),
      mOwnListeners(other.mOwnListeners),
      mCollector(other.mCollector),
      mAlive(std::make_shared<char>(0))
{
    linkListeners();
}

Broadcaster& Broadcaster::operator=(const Broadcaster& other)
{
    if (this == &other)
        return *this;
    // Must run while mOwnListeners still holds the old list. Nobody is told, as this object lives
    // on and keeps its life token.
    unlinkListeners(false);
    mMode = other.mMode;
    mOwnListeners = other.mOwnListeners;
    mCollector = other.mCollector;
    linkListeners();
    return *this;
}

Broadcaster::~Broadcaster()
{
    // Expired first, so a delivery still running sees the sender as gone at its next check.
    mAlive.reset();
    unlinkListeners(true);
}

void Broadcaster::broadcast(const kelString& eventText, const kelString& model, int mode,
                            const kelEvent::ArgumentMap& extraArguments)
{
    const kelString text = eventText.toLower();
    if (mCollector) {
        // The text stays whole; its arguments are parsed when it is replayed.
        kelEvent event(text);
        event.setArguments(extraArguments);
        mCollector->collectBroadcast(event, model);
        return;
    }
    deliver(text, model, mode, extraArguments);
}

void Broadcaster::broadcastGlobal(const kelString& eventText, const kelString& model,
                                  const kelEvent::ArgumentMap& extraArguments, int mode)
{
    // Has no collector and no own listeners, so the event goes out at once through the registry:
    // mode 0 becomes 3, while mode 2 reaches nobody.
    Broadcaster temporary(3);
    temporary.broadcast(eventText, model, mode, extraArguments);
}

void Broadcaster::addListener(Listener* listener)
{
    if (!listener)
        return;
    if (std::find(mOwnListeners.begin(), mOwnListeners.end(), listener) != mOwnListeners.end())
        return;
    mOwnListeners.push_back(listener);
    listener->mBroadcasters.push_back(this);
}

void Broadcaster::deliver(const kelString& eventText, const kelString& model, int mode,
                          kelEvent::ArgumentMap extraArguments)
{
    const kelString text = eventText.toLower();
    kelString name = text;
    const int separator = text.indexOf(kelString("::"));
    if (separator >= 0) {
        name = text.left(separator);
        // With "modelstepfinished::model=alpha" the separator is at 17, so the name is the first
        // 17 characters and the text from 19 on gives "model" the value "alpha".
        for (const kelString& part : kelString::splitAt(text.mid(separator + 2), "::"))
            extraArguments[part.before("=")] = part.after("=");
    }
    kelEvent event;
    event.setArguments(extraArguments);
    // Set after the arguments, because a replayed event carries its whole text under this key and
    // the bare name must replace it.
    event.setArgument(kelEvent::kEventIdKey, name);

    const int effectiveMode = mode == 0 ? mMode : mode;
    const std::weak_ptr<void> selfAlive = lifeToken();

    if (effectiveMode == 1 || effectiveMode == 3) {
        // Delivered from a copy: listeners registered meanwhile wait for the
        // next event. Those destroyed meanwhile are skipped.
        std::vector<std::pair<Listener*, std::weak_ptr<void>>> registered;
        for (Listener* listener : Listener::sListenerMap[name])
            registered.emplace_back(listener, listener->lifeToken());
        const kelString target = model.isEmpty() ? kelString(kAllModels) : model;
        for (const auto& entry : registered) {
            if (entry.second.expired())
                continue;
            kelString channel = entry.first->getModelName();
            if (channel.isEmpty())
                channel = sDefaultModelName;
            // A broadcast to "Alpha" reaches channels "Alpha" and ALL_MODELS; a listener with no
            // model name is left out while the default is "Beta".
            if (target != kAllModels && channel != kAllModels && target != channel)
                continue;
            receive(entry.first, entry.second, name, extraArguments, event, this, selfAlive);
            if (selfAlive.expired())
                return;
        }
    }
    if (effectiveMode == 2 || effectiveMode == 3) {
        // Read live: a listener added meanwhile hears this event too.
        for (size_t i = 0; i < mOwnListeners.size(); ++i) {
            Listener* listener = mOwnListeners[i];
            receive(listener, listener->lifeToken(), name, extraArguments, event, this, selfAlive);
            if (selfAlive.expired())
                return;
        }
    }
}

void Broadcaster::linkListeners()
{
    for (Listener* listener : mOwnListeners)
        listener->mBroadcasters.push_back(this);
}

void Broadcaster::unlinkListeners(bool tellListeners)
{
    std::vector<std::pair<Listener*, std::weak_ptr<void>>> listeners;
    for (Listener* listener : mOwnListeners) {
        auto& records = listener->mBroadcasters;
        // Cut for every listener before any is told, so one destroyed by another's reaction no
        // longer reaches back into this list.
        records.erase(std::remove(records.begin(), records.end(), this), records.end());
        listeners.emplace_back(listener, listener->lifeToken());
    }
    mOwnListeners.clear();
    if (!tellListeners)
        return;
    for (const auto& entry : listeners) {
        // One listener's reaction may have destroyed another.
        if (!entry.second.expired())
            entry.first->broadcasterDestroyed(this);
    }
}
