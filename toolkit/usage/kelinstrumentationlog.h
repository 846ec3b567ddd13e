// kelInstrumentationLog: the usage-event recorder. It keeps, for the whole
// process, the list of scenes a student went through with the actions
// recorded in each, and turns them into "EventDataBlock" elements that the
// application writes to a file or sends to its cloud store before marking the
// events saved or uploaded, so that the next block holds only what is new.
//
// One process-wide recorder (instance()); tests make their own with a clock
// of their choice. Actions are recorded from the thread that performs them
// while the user interface builds and marks blocks, so one mutex guards the
// scene list and everything in it, held for the whole of each operation: a
// block never sees a half-added event, and marking never runs during a build.
// The context of a block (user, course, lab) is read on the main thread.
//
// Argument texts are kept literally: data-holder references in an action's
// parameters are evaluated neither when the action is recorded nor when a
// block is built, so text a student typed (say a macro naming a setting)
// cannot pull other values into records sent to the cloud store.
#pragma once

#include "toolkit/text/kelstring.h"
#include "toolkit/time/keltimestamp.h"
#include "toolkit/usage/kelinstrumentationscene.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class kelRecordableAction;
class kelUsageContext;
class kelXMLElement;

class kelInstrumentationLog
{
public:
    // Which events a block takes.
    enum Selection { kAllEvents = 0, kNotUploaded = 1, kNotSaved = 2 };

    using Clock = std::function<kelTimestamp()>;

    // The clock gives the time of recorded events and started scenes; by
    // default the current UTC time.
    explicit kelInstrumentationLog(Clock clock = {});
    ~kelInstrumentationLog();

    kelInstrumentationLog(const kelInstrumentationLog&) = delete;
    kelInstrumentationLog& operator=(const kelInstrumentationLog&) = delete;

    // The process-wide recorder.
    static kelInstrumentationLog& instance();

    // Installs the context of the blocks (not owned; null for none, which
    // counts as nobody logged in) and returns the one it replaces.
    const kelUsageContext* setContext(const kelUsageContext* context);

    // Deletes every scene and event; a non-empty name starts a first scene.
    void startSceneList(const kelString& name);
    // Starts a new current scene; the one that was current ends at its start.
    void startScene(const kelString& name);
    // Records an "ACTION" event in the current scene with one argument per
    // parameter other than "record"; false when there is no scene.
    bool recordAction(const kelRecordableAction& action);
    void markAllEventsUploaded();
    void markAllEventsSaved();

    // The block with the given attributes, in the given order, and one
    // "EventData" per selected event; null when no scene exists or no event
    // was selected. The caller owns the element.
    kelXMLElement* buildEventDataBlock(const kelStringVector& names, const kelStringVector& values,
                                       int selection) const;
    // The block with the context attributes of buildContextAttributes.
    kelXMLElement* buildEventDataXML(int selection) const;
    // The context attributes, in this order and each only when it has a
    // value: "plinovaVersion", "userId", "userName", "courseID",
    // "assignment", "labName", "experimentName"; none at all without a
    // logged-in user.
    void buildContextAttributes(kelStringVector& names, kelStringVector& values) const;

    // One "EventData" element for the event of the named scene; its
    // "Duration" counts from previous (0 when null). The caller owns it.
    static kelXMLElement* buildEventData(const kelInstrumentationEvent& event,
                                         const kelString& sceneName,
                                         const kelInstrumentationEvent* previous);

private:
    void markAll(bool uploaded);

    Clock mClock;
    const kelUsageContext* mContext = nullptr;
    mutable std::mutex mMutex;
    std::vector<std::unique_ptr<kelInstrumentationScene>> mScenes;
};
