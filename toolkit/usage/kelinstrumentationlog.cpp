/*
 * Collects recorded actions in memory, scene by scene, and turns them into an XML block. New
 * events go to the last scene; starting a scene closes the one before it, and starting a scene
 * list discards everything held. An export first gathers the attributes that describe the user and
 * the lab, then writes the events its selection picks. Building a block changes no flag: marking
 * events as uploaded or saved is a separate call. One mutex guards the scenes and the context
 * pointer.
 */
#include "toolkit/usage/kelinstrumentationlog.h"

#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/usage/kelrecordableaction.h"
#include "toolkit/usage/kelusagecontext.h"
#include "toolkit/xml/kelxmlelement.h"

namespace {

constexpr const char* kContextGroup = "ContextMacroGroup";

// The text of a CDATA child; the writer keeps any "]]>" inside it whole.
kelString cdataText(const kelString& value)
{
    return kelString("<![CDATA[") + value + "]]>";
}

// Attribute values are written as held, and these records go to readers of
// standard XML, so values from actions are held escaped.
kelString attributeValue(const kelString& value) { return kelXMLElement::escapeEntities(value); }

// A missing holder gives an empty text, which buildContextAttributes() then leaves out.
kelString contextValue(const char* name)
{
    kelDataHolder* holder = kelDataHolder::getDataHolder(name, kContextGroup);
    return holder ? holder->getData() : kelString();
}

} // namespace

kelInstrumentationLog::kelInstrumentationLog(Clock clock) : mClock(std::move(clock))
{
    // The clock is called with mMutex held, so a clock passed in must not call back into this log.
    if (!mClock)
        mClock = [] { return kelTimestamp::now(true); };
}

kelInstrumentationLog::~kelInstrumentationLog() = default;

kelInstrumentationLog& kelInstrumentationLog::instance()
{
    static kelInstrumentationLog log;
    return log;
}

// Returns the context it replaces, so a caller can put it back. The log does not own the object,
// and buildContextAttributes() calls it after releasing the lock, so it must outlive any export in
// progress.
const kelUsageContext* kelInstrumentationLog::setContext(const kelUsageContext* context)
{
    std::lock_guard<std::mutex> lock(mMutex);
    const kelUsageContext* previous = mContext;
    mContext = context;
    return previous;
}

void kelInstrumentationLog::startSceneList(const kelString& name)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mScenes.clear();
    // An empty name leaves no scene, so recordAction() refuses actions until a scene is started.
    if (name.isEmpty())
        return;
    auto scene = std::make_unique<kelInstrumentationScene>();
    scene->name = name;
    scene->start = mClock();
    mScenes.push_back(std::move(scene));
}

void kelInstrumentationLog::startScene(const kelString& name)
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto scene = std::make_unique<kelInstrumentationScene>();
    scene->name = name;
    scene->start = mClock();
    // The old scene ends at the very time the new one starts, leaving no gap between them.
    if (!mScenes.empty())
        mScenes.back()->end = scene->start;
    mScenes.push_back(std::move(scene));
}

bool kelInstrumentationLog::recordAction(const kelRecordableAction& action)
{
    // The texts are kept as the action holds them: data-holder references
    // are not evaluated, so a value a student typed cannot copy other values
    // into records that leave the machine.
    kelStringVector arguments;
    // The arguments are gathered before the lock is taken, so the action's methods never run under
    // it.
    for (const kelString& key : action.getParamKeys()) {
        if (key == "record")
            continue;
        arguments.push_back(key + "=" + action.getParam(key, false));
    }

    std::lock_guard<std::mutex> lock(mMutex);
    if (mScenes.empty())
        return false;
    auto event = std::make_unique<kelInstrumentationEvent>();
    event->time = mClock();
    event->kind = kelInstrumentationEvent::kActionKind;
    event->arguments = std::move(arguments);
    mScenes.back()->events.push_back(std::move(event));
    return true;
}

void kelInstrumentationLog::markAll(bool uploaded)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // The conditional yields the flag itself, not a copy, so the assignment sets the chosen one in
    // the event.
    for (const auto& scene : mScenes)
        for (const auto& event : scene->events)
            (uploaded ? event->uploaded : event->saved) = true;
}

void kelInstrumentationLog::markAllEventsUploaded()
{
    markAll(true);
}

void kelInstrumentationLog::markAllEventsSaved()
{
    markAll(false);
}

// The new element belongs to the caller. The mutex must be held, because event and previous point
// into the scenes.
kelXMLElement* kelInstrumentationLog::buildEventData(const kelInstrumentationEvent& event,
                                                     const kelString& sceneName,
                                                     const kelInstrumentationEvent* previous)
{
    auto* element = new kelXMLElement("EventData");
    element->setAttribute("sceneId", attributeValue(sceneName));
    element->addChild(new kelXMLElement("Time", event.time.getText()));
    // Whole seconds since the event before: 14:05:09 to 14:05:51 gives 42. The first event of all
    // has no predecessor and gets 0.
    const qint64 duration = previous ? event.time.toSeconds() - previous->time.toSeconds() : 0;
    element->addChild(new kelXMLElement("Duration", kelString(QByteArray::number(duration))));
    if (event.kind != kelInstrumentationEvent::kActionKind)
        return element;

    auto* action = new kelXMLElement("Action");
    for (const kelString& argument : event.arguments) {
        // The first "=" splits, so a value may contain others: "formula=a=b" gives the key
        // "formula" and the value "a=b".
        const int equals = argument.indexOf('=');
        if (equals < 0)
            continue;
        const kelString key = argument.left(equals);
        const kelString value = argument.mid(equals + 1);
        if (key == "action") {
            action->setAttribute("actionId", attributeValue(value));
            continue;
        }
        auto* child = new kelXMLElement("Argument");
        child->setAttribute("argumentName", attributeValue(key));
        // The value goes into CDATA and so is not escaped, unlike the key, which is an attribute.
        child->setText(cdataText(value));
        action->addChild(child);
    }
    element->addChild(action);
    return element;
}

kelXMLElement* kelInstrumentationLog::buildEventDataBlock(const kelStringVector& names,
                                                          const kelStringVector& values,
                                                          int selection) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mScenes.empty())
        return nullptr;
    auto block = std::make_unique<kelXMLElement>("EventDataBlock");
    // The values are escaped here, so callers must pass them raw or they would be escaped twice.
    // Surplus entries of the longer list are ignored.
    for (size_t i = 0; i < names.size() && i < values.size(); ++i)
        block->setAttribute(names[i], attributeValue(values[i]));

    // Durations count from the event before, selected or not, across scenes.
    const kelInstrumentationEvent* previous = nullptr;
    bool any = false;
    for (const auto& scene : mScenes) {
        for (const auto& event : scene->events) {
            // A selection that is none of the three constants matches nothing, and the result is
            // null.
            const bool selected = selection == kAllEvents
                                  || (selection == kNotUploaded && !event->uploaded)
                                  || (selection == kNotSaved && !event->saved);
            if (selected) {
                block->addChild(buildEventData(*event, scene->name, previous));
                any = true;
            }
            // With events at seconds 10, 15 and 30 and the middle one not selected, the last still
            // gets 15, not 20.
            previous = event.get();
        }
    }
    // With nothing selected the block is freed and null returned; otherwise the caller takes
    // ownership.
    return any ? block.release() : nullptr;
}

void kelInstrumentationLog::buildContextAttributes(kelStringVector& names,
                                                   kelStringVector& values) const
{
    names.clear();
    values.clear();
    const kelUsageContext* context = nullptr;
    {
        // The lock covers just the copy of the pointer, so the context, property and data-holder
        // calls below run without it.
        std::lock_guard<std::mutex> lock(mMutex);
        context = mContext;
    }
    kelUsageContext::User user;
    // The lists stay empty here; a block can still be built, without these attributes.
    if (!context || !context->getPrimaryUser(user))
        return;

    // Names and values grow together, so equal indexes stay paired.
    auto add = [&](const char* name, const kelString& value) {
        if (value.isEmpty())
            return;
        names.push_back(name);
        values.push_back(value);
    };
    add("plinovaVersion", "2");
    add("userId", user.id);
    if (kelProperty::getBoolProperty("instrumentation.recordusername"))
        add("userName", user.name);
    add("courseID", contextValue("CURRENT_COURSE"));
    add("assignment", contextValue("CURRENT_ASSIGNMENT"));
    add("labName", context->getCurrentModule());
    add("experimentName", context->getCurrentExperiment());
}

kelXMLElement* kelInstrumentationLog::buildEventDataXML(int selection) const
{
    kelStringVector names;
    kelStringVector values;
    // Each of the two steps takes the mutex itself, and it is not recursive, so this method must
    // not hold it.
    buildContextAttributes(names, values);
    return buildEventDataBlock(names, values, selection);
}
