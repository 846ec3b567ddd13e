// Listener: a component that reacts to named broadcast events.
//
// A listener registers for lower-cased event names in the process-wide
// registry sListenerMap and listens on one channel, its model name (a model
// id, or "ALL_MODELS"; empty means the model added last, see
// Broadcaster::sDefaultModelName). It may also be in the own-listener lists of
// broadcasters (Broadcaster::addListener). A listener configured from XML
// hands action texts to the action system whenever their event arrives,
// with the origin of the lab content it was read from; a text into which the
// event's values are pasted runs with the less trusted of that and the origin
// of the action that raised the event (toolkit/base/actionorigin.h).
//
// Lifetime: a destroyed listener leaves neither the registry nor any
// broadcaster holding its pointer, and a delivery in progress skips it, so a
// listener may be deleted at any time, even from within handleEvent.
//
// Threading: registration and delivery belong to the main thread. Broadcasts
// raised on a worker thread go to a BroadcastCollector instead.
#pragma once

#include "toolkit/base/actionorigin.h"
#include "toolkit/events/kelevent.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class Broadcaster;
class kelXMLElement;

class Listener
{
public:
    // Performs one configured action text ("action=..." form). The action
    // system installs it while its manager exists; without it configured
    // actions are dropped.
    using ActionPerformer = std::function<void(const kelString& actionText, nuvelo::ActionOrigin origin)>;

    explicit Listener(kelXMLElement* configuration = nullptr);
    virtual ~Listener();

    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Each kind of listener reacts here, usually after testing
    // event.isEvent(name). sender is the broadcasting object.
    virtual void handleEvent(kelEvent event, Broadcaster* sender) = 0;
    // Called when a broadcaster that had this listener in its own list is
    // destroyed; the listener is already out of that list.
    virtual void broadcasterDestroyed(Broadcaster* broadcaster);

    // Registers for the event on the channel modelName. The model name is set
    // even when nothing is registered (empty event name, or already registered).
    void listenTo(const kelString& eventName, const kelString& modelName);
    void listenToEvent(const kelString& eventName, const kelString& modelName);
    // Unregisters from the event, or from every event for "".
    void stopListening(const kelString& eventName);
    // Reads a "Listener" configuration: its "ListenerEvent" children register
    // events on "ALL_MODELS" and give each its "Action" texts, which keep the
    // lab's content origin of this moment.
    void loadListenerXML(kelXMLElement* element);
    // Performs the actions configured for the event, with the argument values
    // pasted in for ValueForKey(key), VALUE_FOR_KEY(key) and ARG_VALUE[key].
    // While they run, the same event does not start them again (one warning
    // says so).
    void prepareAction(const kelString& eventName, const kelEvent::ArgumentMap& arguments);

    kelString getModelName() const { return mModelName; }

    // Installs the performer and returns the one it replaces.
    static ActionPerformer setActionPerformer(ActionPerformer performer);

    // Lower-cased event name -> registered listeners, in registration order.
    static std::map<kelString, std::vector<Listener*>> sListenerMap;

private:
    friend class Broadcaster;

    std::weak_ptr<void> lifeToken() const { return mAlive; }

    kelStringVector mEvents;
    std::map<kelString, kelStringVector> mActions;
    nuvelo::ActionOrigin mOrigin = nuvelo::ActionOrigin::InstalledContent;
    // The events whose actions prepareAction is performing.
    std::set<kelString> mPreparing;
    kelString mModelName;
    // Broadcasters whose own list holds this listener.
    std::vector<Broadcaster*> mBroadcasters;
    std::shared_ptr<void> mAlive;
};

namespace kelTools {
// A value pasted into an action text stays one parameter value: "*", "&",
// "?", newlines and tabs become the placeholder words that the action's
// parameter reader turns back into them.
kelString escapeForAction(const kelString& value);
} // namespace kelTools
