/*
 * Registers listeners by lower-cased event name in one shared map and runs the actions that XML
 * configures for an event. loadListenerXML fills both the registrations and the action texts; on
 * delivery, prepareAction looks the texts up, puts the event's values in and passes each to the
 * installed performer with an origin. The registry and the broadcasters' lists hold plain
 * pointers, so the destructor must take the listener out of both.
 */
#include "toolkit/events/listener.h"

#include "toolkit/events/broadcaster.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QtGlobal>

#include <algorithm>
#include <utility>

std::map<kelString, std::vector<Listener*>> Listener::sListenerMap;

namespace {

Listener::ActionPerformer& actionPerformer()
{
    static Listener::ActionPerformer performer;
    return performer;
}

} // namespace

// An event value pasted into an action text must stay one parameter value:
// the characters the action grammar reserves become the placeholder words
// that the action's parameter reader turns back into them, and a value may
// not switch on the URL decoding of the whole action text.
kelString kelTools::escapeForAction(const kelString& value)
{
    // None of the placeholder words contains a reserved character, so no replacement is caught by
    // a later one.
    kelString out = value;
    out.replace("*", "ASTERISK_CHAR");
    out.replace("&", "AMP_CHAR");
    out.replace("?", "QUESTION_CHAR");
    out.replace("\n", "NEWLINE_CHAR");
    out.replace("\t", "TAB_CHAR");
    out.replace("replacechars=true", "replacechars=TRUE");
    return out;
}

Listener::Listener(kelXMLElement* configuration)
    : mModelName(Broadcaster::kAllModels), mAlive(std::make_shared<char>(0))
{
    loadListenerXML(configuration);
}

Listener::~Listener()
{
    mAlive.reset();
    stopListening("");
    for (Broadcaster* broadcaster : mBroadcasters) {
        auto& own = broadcaster->mOwnListeners;
        own.erase(std::remove(own.begin(), own.end(), this), own.end());
    }
}

// Called from the broadcaster's destructor after the links are cut, so an override may compare the
// pointer but not count on the derived parts of the sender.
void Listener::broadcasterDestroyed(Broadcaster* broadcaster) { (void)broadcaster; }

void Listener::listenTo(const kelString& eventName, const kelString& modelName)
{
    const kelString name = eventName.toLower();
    // One channel serves all of a listener's events: the latest call moves every registration to
    // its model, even when the event was registered before.
    mModelName = modelName;
    std::vector<Listener*>& registered = sListenerMap[name];
    if (std::find(registered.begin(), registered.end(), this) != registered.end())
        return;
    if (name.isEmpty())
        return;
    registered.push_back(this);
    // Remembered so that stopListening can find the registry entries to leave.
    mEvents.push_back(name);
}

void Listener::listenToEvent(const kelString& eventName, const kelString& modelName)
{
    listenTo(eventName, modelName);
}

void Listener::stopListening(const kelString& eventName)
{
    const kelString name = eventName.toLower();
    for (const kelString& registeredName : mEvents) {
        // An empty name matches every recorded event, which is how the destructor leaves the whole
        // registry.
        if (!name.isEmpty() && name != registeredName)
            continue;
        auto entry = sListenerMap.find(registeredName);
        if (entry == sListenerMap.end())
            continue;
        std::vector<Listener*>& registered = entry->second;
        auto it = std::find(registered.begin(), registered.end(), this);
        if (it != registered.end())
            registered.erase(it);
    }
}

void Listener::loadListenerXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelXMLElement* configuration = element;
    if (element->getName() != "Listener") {
        if (kelXMLElement* child = element->getChild("Listener"))
            configuration = child;
    }
    // A reload replaces the actions, but events registered earlier stay registered.
    mActions.clear();
    // Recorded now because the actions run later, when a different origin may be current.
    mOrigin = nuvelo::LabContentOrigin::get();

    kelXMLElementVector listenerEvents;
    configuration->getChildren(listenerEvents, {kelString("ListenerEvent")});
    for (const kelXMLElement* listenerEvent : listenerEvents) {
        kelString name;
        kelStringVector actions;
        if (const kelXMLElement* eventName = listenerEvent->getChild("EventName")) {
            name = eventName->getText(false);
            kelXMLElementVector actionElements;
            listenerEvent->getChildren(actionElements, {kelString("Action")});
            for (const kelXMLElement* action : actionElements)
                actions.push_back(action->getText(false));
        } else {
            // Without an EventName child the element's own text is the event name and the action
            // list stays empty, leaving the reaction to handleEvent.
            name = listenerEvent->getText(false);
        }
        name = name.toLower();
        listenTo(name, Broadcaster::kAllModels);
        // When two elements name the same event, the later one's actions replace the earlier
        // one's.
        mActions[name] = actions;
    }
}

void Listener::prepareAction(const kelString& eventName, const kelEvent::ArgumentMap& arguments)
{
    const kelString name = eventName.toLower();
    auto entry = mActions.find(name);
    if (entry == mActions.end())
        return;
    // An action that raises the event again (itself, or through other
    // listeners) would start these actions anew without end.
    if (!mPreparing.insert(name).second) {
        qWarning("The actions for event \"%s\" are already running: not started again", name.constData());
        return;
    }
    const std::weak_ptr<void> alive = lifeToken();
    // Copied because an action may load a new configuration, which clears mActions and with it
    // this entry.
    const kelStringVector actions = entry->second;
    // The event's values come from whatever raised it.
    const nuvelo::ActionOrigin sender = nuvelo::PerformingOrigin::current();
    for (const kelString& stored : actions) {
        kelString text = stored;
        for (const auto& argument : arguments) {
            // With an argument "site" of "a*b", "ARG_VALUE[site]" becomes "aASTERISK_CHARb", so
            // the star cannot start a new parameter.
            const kelString value = kelTools::escapeForAction(argument.second);
            text.replace("ValueForKey(" + argument.first + ")", value);
            text.replace("VALUE_FOR_KEY(" + argument.first + ")", value);
            text.replace("ARG_VALUE[" + argument.first + "]", value);
        }
        // A text that took in event values runs with the less trusted of the two origins; one left
        // as stored keeps the origin recorded at load.
        const nuvelo::ActionOrigin origin = text == stored ? mOrigin : nuvelo::lessTrusted(mOrigin, sender);
        // Appended only after the comparison above, since otherwise every text would differ from
        // its stored form.
        text.append("*listenerevent=" + kelTools::escapeForAction(name));
        // Copied: the action may install another performer.
        const ActionPerformer performer = actionPerformer();
        // With no performer installed the actions are silently dropped.
        if (performer)
            performer(text, origin);
    }
    // The listener may have gone with one of its actions.
    if (!alive.expired())
        mPreparing.erase(name);
}

Listener::ActionPerformer Listener::setActionPerformer(ActionPerformer performer)
{
    // Hands back the previous performer, so a caller can put it back later.
    return std::exchange(actionPerformer(), std::move(performer));
}
