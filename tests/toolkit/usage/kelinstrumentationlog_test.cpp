/*
 * Checks how kelInstrumentationLog turns recorded actions into XML for saving and uploading. A
 * scene list has to be started and a scene entered before an action is accepted; each action then
 * becomes an event with a time taken from a clock the test controls. Building a block picks events
 * by their uploaded and saved marks, and a separate call adds attributes about the user and
 * course. Fakes stand in for the action and the usage context. One test records from several
 * threads at once.
 */
#include "toolkit/usage/kelinstrumentationlog.h"

#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/usage/kelrecordableaction.h"
#include "toolkit/usage/kelusagecontext.h"
#include "toolkit/xml/kelxmlelement.h"

#include "tests/toolkit/data/datatestsupport.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <thread>

namespace {

// An action's parameters, in key order as the action system keeps them.
class FakeAction : public kelRecordableAction
{
public:
    // The map sorts the parameters by key, whatever order a test lists them in.
    FakeAction(std::initializer_list<std::pair<const kelString, kelString>> params) : mParams(params) {}

    kelStringVector getParamKeys() const override
    {
        kelStringVector keys;
        for (const auto& param : mParams)
            keys.push_back(param.first);
        return keys;
    }
    // With evaluation the references in the value are replaced, as the
    // action system does.
    kelString getParam(const kelString& key, bool evaluate) const override
    {
        // Looks the key up without adding it, and gives an empty text for a missing one.
        auto it = mParams.find(key);
        const kelString value = it == mParams.end() ? kelString() : it->second;
        // The flag matters to the tests: if the log asked for evaluated values, the macros would
        // be replaced and ArgumentTextsAreKeptLiterally would fail.
        return evaluate ? kelDataHolder::expandMacros(value) : value;
    }

private:
    std::map<kelString, kelString> mParams;
};

class FakeContext : public kelUsageContext
{
public:
    // Leaves out untouched when it returns false, so a caller must check the result before using
    // the user.
    bool getPrimaryUser(User& out) const override
    {
        if (!loggedIn)
            return false;
        out = user;
        return true;
    }
    kelString getCurrentModule() const override { return module; }
    kelString getCurrentExperiment() const override { return experiment; }

    // Public so that tests can change the answers after the context has been installed.
    bool loggedIn = true;
    User user{"u-17", "Ada"};
    kelString module = "Flies";
    kelString experiment = "Cross";
};

// Hands out the given times one after the other.
class SteppingClock
{
public:
    // Throws once the six times are used up, so a log that reads the clock more often than a test
    // allows for is noticed.
    kelTimestamp operator()() { return times.at(next++); }
    std::vector<kelTimestamp> times;
    size_t next = 0;
};

// Gives each test a fresh log driven by the stepping clock. The first startSceneList takes
// 10.00.00, so the first action is stamped 10.00.05.
class KelInstrumentationLogTest : public ::testing::Test
{
protected:
    KelInstrumentationLogTest()
        : log([this] { return clock(); })
    {
        for (const char* t : {"2024-03-01_10.00.00", "2024-03-01_10.00.05", "2024-03-01_10.01.20",
                              "2024-03-01_10.01.30", "2024-03-01_10.02.00", "2024-03-01_10.05.00"})
            clock.times.emplace_back(kelString(t));
    }

    // Gives a null element a visible text, so that a failed comparison prints something useful
    // instead of crashing.
    static kelString xml(const std::unique_ptr<kelXMLElement>& element)
    {
        return element ? element->toXMLString() : kelString("<null>");
    }

    // Returns one text per event, in block order, so a test can compare a whole column at once.
    static kelStringVector childTexts(kelXMLElement* block, const char* tag)
    {
        kelStringVector texts;
        kelXMLElementVector events;
        block->getChildren(events, {"EventData"});
        for (kelXMLElement* event : events)
            texts.push_back(event->getChildText(tag));
        return texts;
    }

    RegistryScope registry;
    // Declared before the log so that it exists first and is destroyed after it, since the log's
    // lambda refers to it.
    SteppingClock clock;
    kelInstrumentationLog log;
};

TEST_F(KelInstrumentationLogTest, NothingIsRecordedBeforeTheFirstScene)
{
    // An empty id starts a list without a scene, so the action below has nowhere to go and is
    // refused.
    log.startSceneList("");
    EXPECT_FALSE(log.recordAction(FakeAction({{"action", "run"}})));
    EXPECT_EQ(log.buildEventDataBlock({}, {}, kelInstrumentationLog::kAllEvents), nullptr);
    // A scene without events gives no block either.
    log.startScene("a");
    EXPECT_EQ(log.buildEventDataBlock({}, {}, kelInstrumentationLog::kAllEvents), nullptr);
}

TEST_F(KelInstrumentationLogTest, ActionBecomesOneEventData)
{
    // The "action" parameter becomes the actionId and "record" is left out, so "target" is the one
    // Argument that remains. With no event before it, the duration is 0.
    log.startSceneList("a");
    ASSERT_TRUE(log.recordAction(
        FakeAction({{"action", "gotoscene"}, {"record", "true"}, {"target", "b"}})));
    std::unique_ptr<kelXMLElement> block(log.buildEventDataBlock({}, {}, kelInstrumentationLog::kAllEvents));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(xml(block),
              "<EventDataBlock>\n"
              "\t<EventData sceneId=\"a\">\n"
              "\t\t<Time>2024-03-01_10.00.05</Time>\n"
              "\t\t<Duration>0</Duration>\n"
              "\t\t<Action actionId=\"gotoscene\">\n"
              "\t\t\t<Argument argumentName=\"target\"><![CDATA[b]]></Argument>\n"
              "\t\t</Action>\n"
              "\t</EventData>\n"
              "</EventDataBlock>\n");
}

TEST_F(KelInstrumentationLogTest, DurationsCountFromTheEventBeforeAcrossScenes)
{
    log.startSceneList("first");                      // 10.00.00
    log.recordAction(FakeAction({{"action", "one"}})); // 10.00.05
    log.startScene("second");                         // 10.01.20
    log.recordAction(FakeAction({{"action", "two"}})); // 10.01.30
    std::unique_ptr<kelXMLElement> block(log.buildEventDataBlock({}, {}, kelInstrumentationLog::kAllEvents));
    ASSERT_NE(block, nullptr);
    // Entering a scene takes a time but is no event. The second duration therefore runs from
    // 10.00.05 to 10.01.30, which is 85 seconds, and not the 10 seconds since the scene began.
    EXPECT_EQ(childTexts(block.get(), "Duration"), (kelStringVector{"0", "85"}));
    kelXMLElementVector events;
    block->getChildren(events, {"EventData"});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]->getAttribute("sceneId"), "second");
}

TEST_F(KelInstrumentationLogTest, SelectionsLeaveOutWhatWasUploadedOrSaved)
{
    log.startSceneList("a");
    log.recordAction(FakeAction({{"action", "one"}}));
    log.recordAction(FakeAction({{"action", "two"}}));
    // Uploaded and saved are separate marks: nothing is left to upload after this, while both
    // events still count as unsaved.
    log.markAllEventsUploaded();
    EXPECT_EQ(log.buildEventDataBlock({}, {}, kelInstrumentationLog::kNotUploaded), nullptr);
    std::unique_ptr<kelXMLElement> unsaved(log.buildEventDataBlock({}, {}, kelInstrumentationLog::kNotSaved));
    ASSERT_NE(unsaved, nullptr);
    EXPECT_EQ(unsaved->childCount(), 2);

    log.recordAction(FakeAction({{"action", "three"}})); // 10.01.30, 10 s after "two"
    std::unique_ptr<kelXMLElement> fresh(log.buildEventDataBlock({}, {}, kelInstrumentationLog::kNotUploaded));
    ASSERT_NE(fresh, nullptr);
    // The duration still runs from "two" at 10.01.20, although that event was uploaded and is not
    // part of this block. Measuring from the previous event in the selection would give 0.
    EXPECT_EQ(childTexts(fresh.get(), "Duration"), kelStringVector{"10"});
    EXPECT_EQ(childTexts(fresh.get(), "Time"), kelStringVector{"2024-03-01_10.01.30"});

    log.markAllEventsSaved();
    EXPECT_EQ(log.buildEventDataBlock({}, {}, kelInstrumentationLog::kNotSaved), nullptr);
    std::unique_ptr<kelXMLElement> all(log.buildEventDataBlock({}, {}, kelInstrumentationLog::kAllEvents));
    ASSERT_NE(all, nullptr);
    // The marks only affect the selection. Events stay in the log and can still be fetched
    // together.
    EXPECT_EQ(all->childCount(), 3);

    // A new list forgets everything.
    log.startSceneList("");
    EXPECT_EQ(log.buildEventDataBlock({}, {}, kelInstrumentationLog::kAllEvents), nullptr);
}

TEST_F(KelInstrumentationLogTest, ArgumentTextsAreKeptLiterally)
{
    // Both macros have a value to be replaced with, so unexpanded text in the result shows that
    // the log kept the reference, not that the value was missing.
    kelDataHolder::setDataHolderValue("answer", "42");
    kelDataHolder::setDataHolderValue("secret", "hidden", "private");
    log.startSceneList("a");
    log.recordAction(FakeAction({{"action", "submit"}, {"given", "$$_answer_$$"}}));
    log.recordAction(FakeAction({{"action", "note"}, {"text", "see $$_private::secret_$$"}}));
    std::unique_ptr<kelXMLElement> block(log.buildEventDataBlock({}, {}, kelInstrumentationLog::kAllEvents));
    ASSERT_NE(block, nullptr);
    const kelString text = xml(block);
    EXPECT_GE(text.indexOf("<![CDATA[$$_answer_$$]]>"), 0) << text.constData();
    EXPECT_GE(text.indexOf("<![CDATA[see $$_private::secret_$$]]>"), 0) << text.constData();
    // The times and tags in the block contain no "42", so a match could come only from the
    // expanded macro.
    EXPECT_LT(text.indexOf("42"), 0) << text.constData();
    EXPECT_LT(text.indexOf("hidden"), 0) << text.constData();
}

TEST_F(KelInstrumentationLogTest, ArgumentValuesSurviveAsWellFormedXml)
{
    log.startSceneList("a");
    // "]]>" would end a CDATA section early and "<![CDATA[" looks like the start of another. "1=2"
    // checks that an equals sign inside a value survives.
    log.recordAction(FakeAction({{"action", "note"}, {"a", "x]]><y/>"}, {"b", "<![CDATA[z"}, {"c", "1=2"}}));
    std::unique_ptr<kelXMLElement> block(log.buildEventDataBlock({}, {}, kelInstrumentationLog::kAllEvents));
    ASSERT_NE(block, nullptr);
    // Reads the block with a real parser, so the test fixes what a reader gets back and not how
    // the writer splits the text.
    QXmlStreamReader reader(xml(block));
    QStringList names;
    QStringList values;
    // An error also ends the loop, which is why hasError is checked after it.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("Argument")) {
            names << reader.attributes().value("argumentName").toString();
            // Joins the text up to the closing tag, so a value spread over several CDATA sections
            // comes back whole.
            values << reader.readElementText();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(names, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(values, (QStringList{"x]]><y/>", "<![CDATA[z", "1=2"}));
}

TEST_F(KelInstrumentationLogTest, EventDataSkipsArgumentsWithoutEquals)
{
    kelInstrumentationEvent event;
    event.time = kelTimestamp(kelString("2024-03-01_10.00.30"));
    event.kind = kelInstrumentationEvent::kActionKind;
    // "loose" has no equals sign and is skipped. Both "action" entries set the actionId, the later
    // one winning, so "k" is the single child left.
    event.arguments = {"action=first", "loose", "k=v", "action=second"};
    kelInstrumentationEvent previous;
    previous.time = kelTimestamp(kelString("2024-03-01_09.59.00"));
    std::unique_ptr<kelXMLElement> element(kelInstrumentationLog::buildEventData(event, "s", &previous));
    // From 09.59.00 to 10.00.30 is 90 seconds. Only the time of the previous event is set, as
    // nothing else is needed from it.
    EXPECT_EQ(element->getChildText("Duration"), "90");
    kelXMLElement* action = element->getChild("Action");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->getAttribute("actionId"), "second");
    EXPECT_EQ(action->childCount(), 1);

    // Other kinds carry no "Action".
    event.kind = "OTHER";
    // A null previous event means there is nothing to count from, so the duration is 0.
    std::unique_ptr<kelXMLElement> other(kelInstrumentationLog::buildEventData(event, "s", nullptr));
    EXPECT_EQ(other->getChild("Action"), nullptr);
    EXPECT_EQ(other->getChildText("Duration"), "0");
}

TEST(KelInstrumentationLogThreads, RecordingWhileBlocksAreBuiltLosesNothing)
{
    // Uses the log's default clock, because SteppingClock has just six times and changes its
    // position without a lock.
    kelInstrumentationLog log;
    log.startSceneList("a");
    constexpr int kThreads = 4;
    constexpr int kEach = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&log] {
            for (int i = 0; i < kEach; ++i)
                log.recordAction(FakeAction({{"action", "step"}}));
        });
    for (int i = 0; i < 50; ++i) {
        // The block is null when no new event has arrived, and deleting null does nothing.
        delete log.buildEventDataBlock({}, {}, kelInstrumentationLog::kNotUploaded);
        // An event may arrive between the build and this mark, so the blocks built here are not
        // counted. The test relies on kAllEvents, which ignores the marks.
        log.markAllEventsUploaded();
    }
    // The threads must finish before the final count, which expects 4 x 300 = 1200 events.
    for (std::thread& thread : threads)
        thread.join();
    std::unique_ptr<kelXMLElement> all(log.buildEventDataBlock({}, {}, kelInstrumentationLog::kAllEvents));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->childCount(), kThreads * kEach);
}

// Extends the fixture with an installed context and one recorded action, so that a block can be
// built right away and its attributes checked.
class KelInstrumentationContextTest : public KelInstrumentationLogTest
{
protected:
    KelInstrumentationContextTest()
    {
        log.setContext(&context);
        log.startSceneList("a");
        log.recordAction(FakeAction({{"action", "run"}}));
    }

    // Asks the log again at each call, so changes made to the context, the properties or the data
    // holders in between show up.
    std::pair<kelStringVector, kelStringVector> attributes() const
    {
        kelStringVector names;
        kelStringVector values;
        log.buildContextAttributes(names, values);
        return {names, values};
    }

    // The log refers to this object and sees later changes to it. As a member of the derived class
    // it is destroyed before the log, whose destructor must therefore not use it.
    FakeContext context;
};

TEST_F(KelInstrumentationContextTest, BlockWithAUserCarriesTheContextInOrder)
{
    // The user name is written only with this property on. The course and assignment come from
    // data holders in the group "ContextMacroGroup".
    kelProperty::setProperty("instrumentation.recordusername", "true");
    kelDataHolder::setDataHolderValue("CURRENT_COURSE", "BIO-101", "ContextMacroGroup");
    kelDataHolder::setDataHolderValue("CURRENT_ASSIGNMENT", "week 3", "ContextMacroGroup");
    const auto [names, values] = attributes();
    EXPECT_EQ(names, (kelStringVector{"plinovaVersion", "userId", "userName", "courseID", "assignment",
                                      "labName", "experimentName"}));
    EXPECT_EQ(values, (kelStringVector{"2", "u-17", "Ada", "BIO-101", "week 3", "Flies", "Cross"}));

    // Adds the context attributes itself, while buildEventDataBlock takes the names and values as
    // arguments.
    std::unique_ptr<kelXMLElement> block(log.buildEventDataXML(kelInstrumentationLog::kAllEvents));
    ASSERT_NE(block, nullptr);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(block->getAttribute(names[i]), values[i]) << names[i].constData();
    // Equal counts show that the block has no attribute beyond the expected ones.
    EXPECT_EQ(block->getAttributes().size(), names.size());
    EXPECT_EQ(block->childCount(), 1);
}

TEST_F(KelInstrumentationContextTest, EmptyValuesAndTheUserNameSettingLeaveAttributesOut)
{
    // The setting is off unless set; empty values are left out.
    context.user.id = "";
    context.experiment = "";
    const auto [names, values] = attributes();
    EXPECT_EQ(names, (kelStringVector{"plinovaVersion", "labName"}));
    EXPECT_EQ(values, (kelStringVector{"2", "Flies"}));

    // An explicit "false" acts like the unset property: the id comes back below, but the name
    // stays out.
    kelProperty::setProperty("instrumentation.recordusername", "false");
    context.user.id = "u-17";
    EXPECT_EQ(attributes().first, (kelStringVector{"plinovaVersion", "userId", "labName"}));
}

TEST_F(KelInstrumentationContextTest, BlockWithoutAUserHasNoAttributes)
{
    // The name setting and the course are filled in on purpose: without a user, even values that
    // are available must be left out.
    kelProperty::setProperty("instrumentation.recordusername", "true");
    kelDataHolder::setDataHolderValue("CURRENT_COURSE", "BIO-101", "ContextMacroGroup");
    context.loggedIn = false;
    EXPECT_TRUE(attributes().first.empty());
    std::unique_ptr<kelXMLElement> block(log.buildEventDataXML(kelInstrumentationLog::kAllEvents));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->getAttributes().empty());
    // The event itself is still written, only without saying whose it is.
    EXPECT_EQ(block->childCount(), 1);

    // No context installed counts as nobody logged in.
    log.setContext(nullptr);
    EXPECT_TRUE(attributes().first.empty());
}

} // namespace
