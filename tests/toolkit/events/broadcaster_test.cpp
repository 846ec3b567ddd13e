/*
 * Follows an event from a broadcast to its listeners: the text is split into a lower-case name and
 * arguments, then delivered through the shared registry, the broadcaster's own list, or both.
 * Registered listeners are filtered by channel, those on the own list are not. A configured
 * listener first hands its action texts to the action performer and then reacts itself; a
 * collector stores events until they are replayed. The performer and the default model name are
 * static, so tests that change them put the old value back. Many checks compare one shared log,
 * whose order shows who heard first.
 */
#include "toolkit/events/broadcaster.h"

#include "toolkit/events/broadcastcollector.h"
#include "toolkit/events/listener.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One delivery as a listener saw it.
struct Delivery
{
    kelString listener;
    kelEvent event;
    // Kept for comparing addresses only; the broadcaster may be gone by the time the log is
    // checked.
    Broadcaster* sender;
};

using Log = std::vector<Delivery>;

// Writes what it hears into a log shared by several listeners, so their order relative to one
// another can be checked. The log is held by reference and has to outlive the listener, which is
// why tests declare it first.
class RecordingListenerBroadcaster : public Listener
{
public:
    RecordingListenerBroadcaster(const char* name, Log& log, kelXMLElement* configuration = nullptr)
        : Listener(configuration), name_(name), log_(log)
    {
    }

    void handleEvent(kelEvent event, Broadcaster* sender) override
    {
        // Logging comes before the hook: events the hook raises then stand after this one in the
        // log, and the delivery is recorded even if the hook destroys the broadcaster.
        log_.push_back({name_, event, sender});
        if (onEvent)
            onEvent();
    }
    void broadcasterDestroyed(Broadcaster* broadcaster) override { goneBroadcasters.push_back(broadcaster); }

    // Optional hook run during delivery; tests use it to add or delete listeners, broadcasters and
    // collectors at that moment.
    std::function<void()> onEvent;
    std::vector<Broadcaster*> goneBroadcasters;

private:
    kelString name_;
    Log& log_;
};

// Reduces the log to listener names in order of delivery. A listener reached by two routes appears
// twice.
kelStringVector who(const Log& log)
{
    kelStringVector names;
    for (const Delivery& d : log)
        names.push_back(d.listener);
    return names;
}

// Builds the vector type that who() and the captured action texts use, so expected lists can be
// compared with them directly.
kelStringVector vec(std::initializer_list<const char*> items)
{
    kelStringVector v;
    for (const char* s : items)
        v.emplace_back(s);
    return v;
}

// Records the action texts handed to the action system.
class ActionCapture
{
public:
    ActionCapture()
    {
        // The performer captures this object, so the destructor has to put the previous one back
        // before the object goes away.
        previous_ = Listener::setActionPerformer([this](const kelString& t, nuvelo::ActionOrigin) { texts.push_back(t); });
    }
    ~ActionCapture() { Listener::setActionPerformer(std::move(previous_)); }
    kelStringVector texts;

private:
    Listener::ActionPerformer previous_;
};

// Swaps the static default model name for one block and restores it at the end, so later
// broadcasts and tests do not see the changed name.
class DefaultModelName
{
public:
    explicit DefaultModelName(const char* name) : saved_(Broadcaster::sDefaultModelName)
    {
        Broadcaster::sDefaultModelName = name;
    }
    ~DefaultModelName() { Broadcaster::sDefaultModelName = saved_; }

private:
    kelString saved_;
};

TEST(KelEvent, IdArgumentsAndNameTest)
{
    kelEvent event("StepDone");
    EXPECT_EQ(event.getEventId(), "StepDone");
    // Names match without regard to case but only as a whole: "stepdone" fits "StepDone",
    // "stepdone2" does not.
    EXPECT_TRUE(event.isEvent("stepdone"));
    EXPECT_FALSE(event.isEvent("stepdone2"));
    EXPECT_EQ(event.getArgument("missing"), "");
    EXPECT_EQ(event.getArguments().size(), 1u) << "a lookup creates no entry";
    // The id is itself an argument under the key "eventid", so setting arguments can change it,
    // here from "StepDone" to "Other".
    event.setArguments({{"a", "1"}, {"eventid", "Other"}});
    EXPECT_EQ(event.getArgument("a"), "1");
    EXPECT_EQ(event.getEventId(), "Other");
}

TEST(Broadcaster, EventTextGivesNameAndArguments)
{
    Log log;
    RecordingListenerBroadcaster listener("L", log);
    listener.listenTo("ModelStepFinished", "ALL_MODELS");
    listener.listenTo("a", "ALL_MODELS");
    Broadcaster broadcaster(1);

    broadcaster.broadcast("ModelStepFinished::Model=Alpha");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].event.getEventId(), "modelstepfinished");
    EXPECT_TRUE(log[0].event.isEvent("ModelStepFinished"));
    EXPECT_EQ(log[0].event.getArgument("model"), "alpha");
    EXPECT_EQ(log[0].sender, &broadcaster);

    // A piece is split at its first equals sign, so "k=x=y" gives k the value "x=y". The piece "z"
    // has no equals sign and becomes an empty key with an empty value.
    broadcaster.broadcast("a::k=x=y::z");
    ASSERT_EQ(log.size(), 2u);
    const kelEvent::ArgumentMap expected = {{"", ""}, {"eventid", "a"}, {"k", "x=y"}};
    EXPECT_EQ(log[1].event.getArguments(), expected);

    // Parsed pairs replace extra arguments; extra keys keep their case.
    broadcaster.broadcast("A::k=parsed", "", 0, {{"k", "extra"}, {"Upper", "U"}});
    ASSERT_EQ(log.size(), 3u);
    const kelEvent::ArgumentMap merged = {{"Upper", "U"}, {"eventid", "a"}, {"k", "parsed"}};
    EXPECT_EQ(log[2].event.getArguments(), merged);
}

TEST(Broadcaster, ChannelDecidesWhoHearsARegistryBroadcast)
{
    Log log;
    RecordingListenerBroadcaster beta("beta-listener", log);
    beta.listenTo("Tick", "Beta");
    RecordingListenerBroadcaster all("all-listener", log);
    all.listenTo("Tick", "ALL_MODELS");
    Broadcaster broadcaster(1);

    struct Case
    {
        const char* model;
        kelStringVector hearers;
    };
    // The empty name and "ALL_MODELS" reach both channels. Model names are case-sensitive, unlike
    // event names: "beta" misses the listener on "Beta", although "tick" finds the registration
    // for "Tick".
    const Case cases[] = {
        {"Beta", vec({"beta-listener", "all-listener"})},
        {"ALL_MODELS", vec({"beta-listener", "all-listener"})},
        {"", vec({"beta-listener", "all-listener"})},
        {"beta", vec({"all-listener"})},
        {"Gamma", vec({"all-listener"})},
    };
    for (const Case& c : cases) {
        log.clear();
        broadcaster.broadcast("tick", c.model);
        EXPECT_EQ(who(log), c.hearers) << c.model;
    }
}

TEST(Broadcaster, EmptyModelNameFollowsTheModelAddedLast)
{
    Log log;
    RecordingListenerBroadcaster follower("follower", log);
    // An empty channel is not a wildcard: the listener follows whatever the default model name is
    // at the time of the broadcast.
    follower.listenTo("Tick", "");
    Broadcaster broadcaster(1);
    {
        DefaultModelName none("");
        broadcaster.broadcast("tick", "Alpha");
        broadcaster.broadcast("tick", "");
        broadcaster.broadcast("tick", "ALL_MODELS");
        // With no default name, "Alpha" is not heard; the two deliveries are the broadcasts with
        // the empty name and with "ALL_MODELS".
        EXPECT_EQ(log.size(), 2u);
    }
    log.clear();
    {
        DefaultModelName alpha("Alpha");
        broadcaster.broadcast("tick", "Alpha");
        broadcaster.broadcast("tick", "Beta");
        // Now the default is "Alpha", so the same listener hears that model and not "Beta",
        // without having registered again.
        EXPECT_EQ(log.size(), 1u);
    }
}

TEST(Broadcaster, RegisteringAndUnregistering)
{
    Log log;
    RecordingListenerBroadcaster listener("L", log);
    listener.listenTo("Tick", "One");
    // A listener has one channel for its registrations, so the second call moves it from "One" to
    // "Two". The event key is stored in lower case, and registering twice for it leaves a single
    // entry, otherwise one broadcast would be delivered twice.
    listener.listenTo("tick", "Two");
    EXPECT_EQ(listener.getModelName(), "Two");
    EXPECT_EQ(std::count(Listener::sListenerMap["tick"].begin(), Listener::sListenerMap["tick"].end(),
                         &listener),
              1);

    // An empty event name changes the channel only and registers nothing.
    listener.listenTo("", "Three");
    EXPECT_EQ(listener.getModelName(), "Three");
    EXPECT_TRUE(Listener::sListenerMap[""].empty());

    Broadcaster broadcaster(1);
    listener.listenToEvent("Tock", "ALL_MODELS");
    // Unregistering ignores case too, and it leaves the registration for "Tock" in place.
    listener.stopListening("TICK");
    broadcaster.broadcast("tick");
    broadcaster.broadcast("tock");
    EXPECT_EQ(who(log), vec({"L"}));
    EXPECT_TRUE(log[0].event.isEvent("tock"));

    listener.listenTo("tick", "ALL_MODELS");
    // An empty name here means every event: neither tick nor tock is heard afterwards.
    listener.stopListening("");
    log.clear();
    broadcaster.broadcast("tick");
    broadcaster.broadcast("tock");
    EXPECT_TRUE(log.empty());

    broadcaster.broadcast("nobody-listens-to-this");
    // A broadcast leaves an entry for its name in the registry map even when nobody listens, so a
    // key in the map does not prove that there is a listener.
    EXPECT_EQ(Listener::sListenerMap.count("nobody-listens-to-this"), 1u);
}

TEST(Broadcaster, ModesChooseRegistryOwnListOrBoth)
{
    Log log;
    RecordingListenerBroadcaster registered("registered", log);
    registered.listenTo("Tick", "ALL_MODELS");
    RecordingListenerBroadcaster own("own", log);
    own.listenTo("", "Elsewhere");  // own listeners hear whatever their channel
    RecordingListenerBroadcaster both("both", log);
    both.listenTo("Tick", "ALL_MODELS");

    Broadcaster broadcaster(3);
    broadcaster.addListener(&own);
    broadcaster.addListener(&both);
    // Adding the same listener again, or a null pointer, has no effect; the table below expects
    // "own" once per delivery.
    broadcaster.addListener(&own);
    broadcaster.addListener(nullptr);

    struct Case
    {
        int mode;
        kelStringVector hearers;
    };
    // Mode 1 uses the registry, 2 the own list, 3 the registry and then the own list. Mode 0 falls
    // back to the broadcaster's own mode, which is 3 here. "both" is in the two places and hears
    // such an event twice, since there is no check for duplicates across them.
    const Case cases[] = {
        {0, vec({"registered", "both", "own", "both"})},
        {1, vec({"registered", "both"})},
        {2, vec({"own", "both"})},
        {3, vec({"registered", "both", "own", "both"})},
    };
    for (const Case& c : cases) {
        log.clear();
        broadcaster.broadcast("tick", "Alpha", c.mode);
        EXPECT_EQ(who(log), c.hearers) << c.mode;
    }

    log.clear();
    // Without a broadcaster object there is no own list, so only the registry is served.
    Broadcaster::broadcastGlobal("tick", "Alpha");
    EXPECT_EQ(who(log), vec({"registered", "both"}));
}

TEST(Broadcaster, DeliveryWhileListenersComeAndGo)
{
    Log log;
    Broadcaster broadcaster(3);
    // On the heap because the hook deletes it during a delivery. It is in the registry and in the
    // own list, so both routes have to notice that it is gone.
    auto* victim = new RecordingListenerBroadcaster("victim", log);
    victim->listenTo("Tick", "ALL_MODELS");
    broadcaster.addListener(victim);
    RecordingListenerBroadcaster late("late", log);
    RecordingListenerBroadcaster killer("killer", log);
    killer.listenTo("Tick", "ALL_MODELS");
    // Registering the victim again puts it behind the killer in the registry.
    victim->stopListening("");
    victim->listenTo("Tick", "ALL_MODELS");
    killer.onEvent = [&]() {
        delete victim;
        victim = nullptr;
        late.listenTo("Tick", "ALL_MODELS");
        killer.onEvent = nullptr;
    };

    broadcaster.broadcast("tick");
    // The victim neither hears from the registry copy nor from the own list;
    // the listener registered during the delivery waits for the next event.
    EXPECT_EQ(who(log), vec({"killer"}));

    log.clear();
    broadcaster.broadcast("tick");
    EXPECT_EQ(who(log), vec({"killer", "late"}));
}

// The own list is read live, unlike the registry, which is copied before delivery: a listener
// appended by the first one is still reached in the same broadcast.
TEST(Broadcaster, ListenersAddedToTheOwnListDuringDeliveryHearTheEvent)
{
    Log log;
    Broadcaster broadcaster(2);
    RecordingListenerBroadcaster first("first", log);
    RecordingListenerBroadcaster second("second", log);
    broadcaster.addListener(&first);
    first.onEvent = [&]() { broadcaster.addListener(&second); };
    broadcaster.broadcast("tick");
    EXPECT_EQ(who(log), vec({"first", "second"}));
}

// The registry is served first in mode 3, so the broadcaster is already deleted when its own list
// would come next. Delivery has to end there: "own" hears nothing, and "destroyer" hears once
// although it is in both places.
TEST(Broadcaster, ABroadcasterDestroyedByItsListenerStopsDelivering)
{
    Log log;
    auto* broadcaster = new Broadcaster(3);
    RecordingListenerBroadcaster destroyer("destroyer", log);
    destroyer.listenTo("Tick", "ALL_MODELS");
    RecordingListenerBroadcaster own("own", log);
    broadcaster->addListener(&own);
    broadcaster->addListener(&destroyer);
    destroyer.onEvent = [&]() {
        delete broadcaster;
        broadcaster = nullptr;
    };
    // The hook sets the other pointer to null, so this copy keeps the address for the comparison
    // below.
    Broadcaster* sent = broadcaster;
    sent->broadcast("tick");
    EXPECT_EQ(who(log), vec({"destroyer"}));
    // Listeners on the own list are told about the destruction, even when the event itself no
    // longer reaches them.
    EXPECT_EQ(own.goneBroadcasters, std::vector<Broadcaster*>{sent});
    EXPECT_EQ(destroyer.goneBroadcasters.size(), 1u);
}

TEST(Broadcaster, CopiesShareOwnListenersAndForgetDestroyedOnes)
{
    Log log;
    Broadcaster original(2);
    auto* listener = new RecordingListenerBroadcaster("L", log);
    original.addListener(listener);
    Broadcaster copy(original);
    Broadcaster assigned(1);
    // Assignment takes over the mode along with the listeners, so 1 becomes 2; in mode 1 the own
    // list would not be served.
    assigned = original;
    EXPECT_EQ(assigned.getMode(), 2);

    copy.broadcast("tick");
    assigned.broadcast("tick");
    EXPECT_EQ(log.size(), 2u);

    // The listener was added to the original only, yet its destruction has to remove it from the
    // two copies as well, or they would call a dead object.
    delete listener;
    log.clear();
    original.broadcast("tick");
    copy.broadcast("tick");
    assigned.broadcast("tick");
    EXPECT_TRUE(log.empty());
}

TEST(Listener, ConfiguredActionsGetTheEventValues)
{
    ActionCapture actions;
    Log log;
    std::unique_ptr<kelXMLElement> config(kelXMLElement::fromText(
        "<View><Listener>"
        "<ListenerEvent><EventName>Resize</EventName>"
        "<Action>action=statusmessage*message=ValueForKey(size)</Action>"
        "<Action>action=log*w=VALUE_FOR_KEY(width)*s=ARG_VALUE[size]*id=ARG_VALUE[eventid]</Action>"
        "</ListenerEvent>"
        "<ListenerEvent>PlainEvent</ListenerEvent>"
        "</Listener></View>",
        false, false));
    ASSERT_NE(config, nullptr);
    // The root is a View, so the listener element is found below it. Loading the configuration
    // also registers the events, which is why no call to listenTo is needed.
    RecordingListenerBroadcaster listener("L", log, config.get());
    EXPECT_EQ(listener.getModelName(), "ALL_MODELS");

    Broadcaster broadcaster(1);
    broadcaster.broadcast("Resize::Size=10::Width=3");
    // The keys are lower-cased with the event text, so "Size=10" fills size. The placeholder for
    // eventid stays as written in a direct broadcast, and the event name is appended as
    // listenerevent instead.
    EXPECT_EQ(actions.texts,
              vec({"action=statusmessage*message=10*listenerevent=resize",
                   "action=log*w=3*s=10*id=ARG_VALUE[eventid]*listenerevent=resize"}));
    EXPECT_EQ(who(log), vec({"L"})) << "the listener's own reaction follows its actions";

    actions.texts.clear();
    broadcaster.broadcast("plainevent");
    EXPECT_TRUE(actions.texts.empty());
    // An event configured without actions is still registered, so it hands over no text but
    // reaches the listener.
    EXPECT_EQ(log.size(), 2u);
}

// An action that raises its own event again, at once or through another
// listener, does not start the listener's actions anew: each runs once.
TEST(Listener, ConfiguredActionsDoNotStartThemselvesAgain)
{
    Log log;
    std::unique_ptr<kelXMLElement> config(kelXMLElement::fromText(
        "<View><Listener>"
        "<ListenerEvent><EventName>Ping</EventName><Action>raise pong</Action><Action>raise ping</Action>"
        "</ListenerEvent>"
        "<ListenerEvent><EventName>Pong</EventName><Action>raise ping</Action></ListenerEvent>"
        "</Listener></View>",
        false, false));
    ASSERT_NE(config, nullptr);
    RecordingListenerBroadcaster listener("L", log, config.get());
    Broadcaster broadcaster(1);
    kelStringVector performed;
    const Listener::ActionPerformer previous =
        Listener::setActionPerformer([&](const kelString& text, nuvelo::ActionOrigin) {
            performed.push_back(text);
            // The limit ends the recursion if the guard against restarting fails, so the test
            // reports a wrong list instead of exhausting the stack. Skipping the 6 characters of
            // "raise " and cutting at the asterisk turns "raise pong*listenerevent=ping" into
            // "pong".
            if (performed.size() < 50)
                broadcaster.broadcast(text.mid(6).beforeChar('*', false));
        });
    broadcaster.broadcast("ping");
    Listener::setActionPerformer(previous);
    // Ping performs "raise pong", whose event performs "raise ping"; that ping finds its actions
    // still running and starts none. Then the second ping action runs, and its ping is held back
    // too, which makes three texts.
    EXPECT_EQ(performed, vec({"raise pong*listenerevent=ping", "raise ping*listenerevent=pong",
                              "raise ping*listenerevent=ping"}));

    // Once they ended, the event starts them again.
    performed.clear();
    // This performer only records, so the 2 texts expected below are the two actions of ping.
    Listener::setActionPerformer([&](const kelString& text, nuvelo::ActionOrigin) { performed.push_back(text); });
    broadcaster.broadcast("ping");
    Listener::setActionPerformer(previous);
    EXPECT_EQ(performed.size(), 2u);
}

// An asterisk separates the parameters of an action, so "x*model=other" pasted unchanged would add
// a model parameter. Such characters are replaced by words before the value goes in, while an
// equals sign and "%2A" stay as they are.
TEST(Listener, PastedValuesCannotAddActionParameters)
{
    ActionCapture actions;
    Log log;
    kelXMLElement config("Listener");
    auto* listenerEvent = new kelXMLElement("ListenerEvent");
    listenerEvent->addChild(new kelXMLElement("EventName", "Typed"));
    listenerEvent->addChild(new kelXMLElement("Action", "action=statusmessage*message=ARG_VALUE[text]"));
    config.addChild(listenerEvent);
    RecordingListenerBroadcaster listener("L", log, &config);

    struct Case
    {
        const char* value;
        const char* pasted;
    };
    const Case cases[] = {
        {"x*model=other", "xASTERISK_CHARmodel=other"},
        {"a&b?c", "aAMP_CHARbQUESTION_CHARc"},
        {"line\nnext\tcell", "lineNEWLINE_CHARnextTAB_CHARcell"},
        {"%2Amodel=x replacechars=true", "%2Amodel=x replacechars=TRUE"},
        {"a=b", "a=b"},
    };
    Broadcaster broadcaster(1);
    for (const Case& c : cases) {
        actions.texts.clear();
        // The value is passed as an extra argument because text inside the event string would be
        // lower-cased and split at double colons.
        broadcaster.broadcast("typed", "", 0, {{"text", c.value}});
        ASSERT_EQ(actions.texts.size(), 1u) << c.value;
        EXPECT_EQ(actions.texts[0],
                  kelString("action=statusmessage*message=") + c.pasted + "*listenerevent=typed")
            << c.value;
    }
}

TEST(Listener, ConfigurationElementForms)
{
    ActionCapture actions;
    Log log;
    // The element given may be the events' parent itself.
    kelXMLElement bare("Anything");
    auto* listenerEvent = new kelXMLElement("ListenerEvent");
    listenerEvent->addChild(new kelXMLElement("EventName", "First"));
    listenerEvent->addChild(new kelXMLElement("Action", "action=one"));
    bare.addChild(listenerEvent);
    RecordingListenerBroadcaster listener("L", log, &bare);
    listener.listenTo("Kept", "Beta");

    // Reloading replaces the actions but keeps earlier registrations, and
    // registers its own events on "ALL_MODELS".
    kelXMLElement replacement("Listener");
    auto* second = new kelXMLElement("ListenerEvent");
    second->addChild(new kelXMLElement("EventName", "Second"));
    second->addChild(new kelXMLElement("Action", "action=two"));
    replacement.addChild(second);
    listener.loadListenerXML(&replacement);
    // A null element changes nothing: the action of "Second" still runs below.
    listener.loadListenerXML(nullptr);
    EXPECT_EQ(listener.getModelName(), "ALL_MODELS");

    Broadcaster broadcaster(1);
    broadcaster.broadcast("first");
    broadcaster.broadcast("second");
    broadcaster.broadcast("kept");
    EXPECT_EQ(actions.texts, vec({"action=two*listenerevent=second"}));
    // Three deliveries but one action: "first" lost its action in the reload and kept its
    // registration. "kept" was registered on "Beta" and stays registered after the channel moved
    // to "ALL_MODELS".
    EXPECT_EQ(log.size(), 3u);
}

TEST(Listener, ActionsWithoutAnActionSystemAreDropped)
{
    // With a null performer the action text goes nowhere, but the listener's own reaction must
    // still follow.
    auto previous = Listener::setActionPerformer(nullptr);
    Log log;
    kelXMLElement config("Listener");
    auto* listenerEvent = new kelXMLElement("ListenerEvent");
    listenerEvent->addChild(new kelXMLElement("EventName", "Solo"));
    listenerEvent->addChild(new kelXMLElement("Action", "action=x"));
    config.addChild(listenerEvent);
    RecordingListenerBroadcaster listener("L", log, &config);
    Broadcaster(1).broadcast("solo");
    EXPECT_EQ(log.size(), 1u);
    Listener::setActionPerformer(previous);
}

TEST(BroadcastCollector, HoldsBroadcastsUntilReplayedOnTheirModel)
{
    Log log;
    RecordingListenerBroadcaster beta("beta", log);
    beta.listenTo("StepEvent", "Beta");
    RecordingListenerBroadcaster gamma("gamma", log);
    gamma.listenTo("StepEvent", "Gamma");
    RecordingListenerBroadcaster own("own", log);

    BroadcastCollector model;
    model.addListener(&own);
    EXPECT_EQ(model.sendCollectedBroadcasts(), 0);

    Broadcaster duringStep(1);
    // From here on this broadcaster stores its events in the collector instead of delivering them.
    duringStep.setCollector(&model);
    duringStep.broadcast("StepEvent::Count=3", "Beta", 0, {{"Extra", "e"}});
    duringStep.broadcast("StepEvent", "");
    EXPECT_TRUE(log.empty()) << "nothing is delivered during the step";

    // The result is the number of stored events, not of deliveries: 2 events lead to the five
    // entries below.
    EXPECT_EQ(model.sendCollectedBroadcasts(), 2);
    // The first event reaches its model's listener and the collector's own
    // listeners; the second named no model and reaches everyone.
    EXPECT_EQ(who(log), vec({"beta", "own", "beta", "gamma", "own"}));
    const kelEvent::ArgumentMap first = {{"Extra", "e"}, {"count", "3"}, {"eventid", "stepevent"}};
    EXPECT_EQ(log[0].event.getArguments(), first);
    // Listeners see the collector as the sender, not the broadcaster that raised the event during
    // the step.
    EXPECT_EQ(log[0].sender, &model);

    log.clear();
    // Replaying empties the store, so a second call sends nothing.
    EXPECT_EQ(model.sendCollectedBroadcasts(), 0);
    EXPECT_TRUE(log.empty());
}

TEST(BroadcastCollector, ReplayedActionsSeeTheStoredText)
{
    ActionCapture actions;
    Log log;
    kelXMLElement config("Listener");
    auto* listenerEvent = new kelXMLElement("ListenerEvent");
    listenerEvent->addChild(new kelXMLElement("EventName", "Grown"));
    listenerEvent->addChild(new kelXMLElement("Action", "action=x*n=ARG_VALUE[n]*id=ARG_VALUE[eventid]"));
    config.addChild(listenerEvent);
    RecordingListenerBroadcaster listener("L", log, &config);

    BroadcastCollector model;
    Broadcaster duringStep(1);
    duringStep.setCollector(&model);
    duringStep.broadcast("Grown::N=5");
    model.sendCollectedBroadcasts();
    // In a replay eventid is filled in, and with the whole stored text "grown::n=5" rather than
    // the bare name; a direct broadcast leaves that placeholder untouched.
    EXPECT_EQ(actions.texts, vec({"action=x*n=5*id=grown::n=5*listenerevent=grown"}));
}

TEST(BroadcastCollector, CopiesKeepStoredEventsAndReplayCollectsLateArrivals)
{
    Log log;
    RecordingListenerBroadcaster listener("L", log);
    listener.listenTo("Late", "ALL_MODELS");
    listener.listenTo("Early", "ALL_MODELS");

    BroadcastCollector model;
    Broadcaster duringStep(1);
    duringStep.setCollector(&model);
    duringStep.broadcast("Early");
    // Copied while "Early" is stored, so the copy holds that event itself and can replay it after
    // the model has emptied its own store.
    BroadcastCollector copy(model);

    listener.onEvent = [&]() {
        listener.onEvent = nullptr;
        duringStep.broadcast("Late");
    };
    // The count is that of the events stored when the replay began, so it stays 1 although "Late"
    // is delivered as well.
    EXPECT_EQ(model.sendCollectedBroadcasts(), 1);
    EXPECT_EQ(log.size(), 2u) << "an event stored during the replay is replayed too";
    EXPECT_TRUE(log[1].event.isEvent("late"));

    log.clear();
    EXPECT_EQ(copy.sendCollectedBroadcasts(), 1);
    // The copy knows only "Early"; "Late" was stored in the model after the copy was made.
    EXPECT_EQ(who(log), vec({"L"}));
}

TEST(BroadcastCollector, ACollectorDestroyedDuringReplayStops)
{
    Log log;
    RecordingListenerBroadcaster listener("L", log);
    listener.listenTo("Boom", "ALL_MODELS");
    auto* model = new BroadcastCollector();
    Broadcaster duringStep(1);
    duringStep.setCollector(model);
    duringStep.broadcast("Boom");
    duringStep.broadcast("Boom");
    listener.onEvent = [&]() {
        delete model;
        model = nullptr;
    };
    BroadcastCollector* replaying = model;
    // The first delivery deletes the collector, so the second event is dropped. The result is
    // still 2, the number stored at the start, and therefore cannot be read as the number
    // delivered.
    EXPECT_EQ(replaying->sendCollectedBroadcasts(), 2);
    EXPECT_EQ(log.size(), 1u);
}

} // namespace
