// Broadcaster: sends event texts to the listeners registered for them.
//
// An event text is a name optionally followed by arguments, each introduced
// by "::" and written key=value ("ModelStepFinished::Model=Alpha"); the whole
// text is lower-cased. A broadcast goes to one model's channel or to
// "ALL_MODELS". Delivery modes: 1 the registry listeners of the name whose
// channel matches, 2 the broadcaster's own listeners whatever their channel,
// 3 both, registry first.
//
// With a collector set, a broadcast is handed to it instead of being
// delivered: that is how code running a model step on a worker thread holds
// its events until the main thread replays them.
//
// Lifetime: the own-listener list holds no owning pointers; a listener that is
// destroyed takes itself out, and a broadcaster that is destroyed takes itself
// out of its listeners' records. A broadcaster may be destroyed by one of its
// listeners during its own broadcast; delivery stops there.
#pragma once

#include "toolkit/events/kelevent.h"

#include <memory>
#include <vector>

class BroadcastCollector;
class Listener;

class Broadcaster
{
public:
    explicit Broadcaster(int mode);
    // A copy has the same mode, own listeners and collector.
    Broadcaster(const Broadcaster& other);
    Broadcaster& operator=(const Broadcaster& other);
    virtual ~Broadcaster();

    // Delivers (or collects) the event. model "" counts as "ALL_MODELS"; mode
    // 0 uses the broadcaster's own mode; extraArguments join the arguments
    // parsed from the text, which replace extra ones of the same key.
    void broadcast(const kelString& eventText, const kelString& model = "", int mode = 0,
                   const kelEvent::ArgumentMap& extraArguments = {});
    // For code that owns no broadcaster: a temporary one of mode 3.
    static void broadcastGlobal(const kelString& eventText, const kelString& model = "",
                                const kelEvent::ArgumentMap& extraArguments = {}, int mode = 0);

    // Appends the listener to the own list unless it is there already.
    void addListener(Listener* listener);
    bool hasOwnListeners() const { return !mOwnListeners.empty(); }

    void setCollector(BroadcastCollector* collector) { mCollector = collector; }
    BroadcastCollector* getCollector() const { return mCollector; }
    int getMode() const { return mMode; }

    // The id of the model added last; listeners with an empty model name
    // listen on it. Set by the model manager.
    static kelString sDefaultModelName;

    static constexpr const char* kAllModels = "ALL_MODELS";

protected:
    // Parses the (lower-cased) text and delivers it now, ignoring any collector.
    void deliver(const kelString& eventText, const kelString& model, int mode,
                 kelEvent::ArgumentMap extraArguments);
    // Expires when the broadcaster is destroyed.
    std::weak_ptr<void> lifeToken() const { return mAlive; }

private:
    friend class Listener;

    void linkListeners();
    void unlinkListeners(bool tellListeners);

    int mMode;
    std::vector<Listener*> mOwnListeners;
    BroadcastCollector* mCollector = nullptr;
    std::shared_ptr<void> mAlive;
};
