#include "engine/core/modeltimer.h"

#include "engine/core/timerkinds.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/intparameter.h"
#include "tests/support/alert_capture.h"
#include "toolkit/io/kelbinaryobject.h"
#include "toolkit/maths/random.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vantor;

namespace {

std::unique_ptr<ModelTimer> timer(const char* name)
{
    return std::unique_ptr<ModelTimer>(ModelTimer::makeTimer(name, "t", nullptr));
}

void set(ModelTimer& t, const char* parameter, int value)
{
    kelValue* p = t.getParameter(parameter);
    ASSERT_NE(p, nullptr) << parameter;
    p->setValue(&value, "int");
}

// The steps in 0 .. last at which the timer fires, asked at every step.
std::vector<uint32_t> firings(ModelTimer& t, uint32_t last)
{
    std::vector<uint32_t> steps;
    for (uint32_t step = 0; step <= last; ++step) {
        if (t.firesAt(step))
            steps.push_back(step);
    }
    return steps;
}

} // namespace

TEST(ModelTimerTest, KindsAreMadeByTheirExactNames)
{
    for (const char* name : {"Fixed Timestep", "Periodic", "Timestep Block", "Loosely Periodic"}) {
        auto t = timer(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->getRuleName(), kelString(name));
        EXPECT_EQ(t->getNickname(), kelString("t"));
    }
    for (const char* name : {"periodic", "Periodic ", ""}) {
        AlertCapture alerts;
        EXPECT_EQ(timer(name), nullptr) << name;
        ASSERT_EQ(alerts.alerts.size(), 1u);
        EXPECT_EQ(alerts.alerts[0].second, "Timer '" + kelString(name) + "' is not known.");
    }
}

TEST(ModelTimerTest, FixedTimestepFiresOnce)
{
    auto t = timer("Fixed Timestep");
    set(*t, "Timestep", 5);
    EXPECT_EQ(firings(*t, 30), std::vector<uint32_t>{5});
    // Parameters are read at every call.
    set(*t, "timestep", 7);
    EXPECT_EQ(firings(*t, 30), std::vector<uint32_t>{7});
}

TEST(ModelTimerTest, PeriodicFiresFromItsFirstStep)
{
    auto t = timer("Periodic");
    EXPECT_EQ(firings(*t, 4), (std::vector<uint32_t>{0, 1, 2, 3, 4})); // defaults 1 and 0
    set(*t, "Timestep period", 3);
    set(*t, "First timestep", 2);
    EXPECT_EQ(firings(*t, 12), (std::vector<uint32_t>{2, 5, 8, 11}));
    // A period of 0 has no multiples: only the first step fires.
    set(*t, "Timestep period", 0);
    set(*t, "First timestep", 4);
    EXPECT_EQ(firings(*t, 12), std::vector<uint32_t>{4});
}

TEST(ModelTimerTest, BlockFiresInsideItsBlock)
{
    auto t = timer("Timestep Block");
    set(*t, "First timestep", 4);
    set(*t, "Last timestep", 2);
    EXPECT_TRUE(firings(*t, 20).empty());
    set(*t, "First timestep", 7);
    set(*t, "Last timestep", 7);
    EXPECT_EQ(firings(*t, 20), std::vector<uint32_t>{7});
    set(*t, "Last timestep", 9);
    EXPECT_EQ(firings(*t, 20), (std::vector<uint32_t>{7, 8, 9}));
}

TEST(ModelTimerTest, LooselyPeriodicWithEqualLagsReplacesItsFirstSchedule)
{
    auto t = timer("Loosely Periodic");
    set(*t, "Minimum timestep lag", 3);
    set(*t, "Maximum timestep lag", 3);
    EXPECT_EQ(firings(*t, 12), (std::vector<uint32_t>{2, 5, 8, 11}));
}

TEST(ModelTimerTest, LooselyPeriodicGapsStayWithinTheLags)
{
    for (int seed = 1; seed <= 20; ++seed) {
        kelTools::sRandomState = -seed;
        auto t = timer("Loosely Periodic");
        set(*t, "First timestep", 5);
        const std::vector<uint32_t> steps = firings(*t, 300);
        ASSERT_GE(steps.size(), 2u);
        EXPECT_EQ(steps[0], 5u);
        for (size_t i = 1; i < steps.size(); ++i) {
            EXPECT_GE(steps[i] - steps[i - 1], 1u);
            EXPECT_LE(steps[i] - steps[i - 1], 9u); // the maximum lag of 10 is never drawn
        }
    }
}

TEST(ModelTimerTest, LooselyPeriodicFirstStepThatDoesNotFitIsDrawn)
{
    for (int seed = 1; seed <= 20; ++seed) {
        kelTools::sRandomState = -seed;
        auto t = timer("Loosely Periodic");
        set(*t, "First timestep", 10);
        const std::vector<uint32_t> steps = firings(*t, 20);
        ASSERT_FALSE(steps.empty());
        EXPECT_LE(steps[0], 8u);
    }
}

TEST(ModelTimerTest, LooselyPeriodicFiresAtOnceWhenFirstAskedLate)
{
    auto t = timer("Loosely Periodic");
    EXPECT_TRUE(t->firesAt(50));
    auto* loose = static_cast<LoosePeriodicTimer*>(t.get());
    EXPECT_EQ(loose->getLastFired(), 50u);
    t->resetRule();
    EXPECT_EQ(loose->getLastFired(), LoosePeriodicTimer::kNever);
    EXPECT_EQ(loose->getNextFire(), LoosePeriodicTimer::kNever);
}

TEST(ModelTimerTest, LooselyPeriodicStateSurvivesAStoreAndALoad)
{
    auto t = timer("Loosely Periodic");
    firings(*t, 17);
    auto* loose = static_cast<LoosePeriodicTimer*>(t.get());
    kelBinaryObject stream("timer");
    t->storeState(&stream);
    ASSERT_TRUE(stream.load(""));
    auto copy = timer("Loosely Periodic");
    ASSERT_TRUE(copy->loadState(&stream));
    auto* restored = static_cast<LoosePeriodicTimer*>(copy.get());
    EXPECT_EQ(restored->getLastFired(), loose->getLastFired());
    EXPECT_EQ(restored->getNextFire(), loose->getNextFire());
    // From here on both fire at the same steps.
    std::vector<uint32_t> fromOriginal, fromCopy;
    kelTools::sRandomState = -31;
    for (uint32_t step = 18; step <= 80; ++step) {
        if (t->firesAt(step))
            fromOriginal.push_back(step);
    }
    kelTools::sRandomState = -31;
    for (uint32_t step = 18; step <= 80; ++step) {
        if (copy->firesAt(step))
            fromCopy.push_back(step);
    }
    EXPECT_FALSE(fromOriginal.empty());
    EXPECT_EQ(fromCopy, fromOriginal);

    kelBinaryObject shortRecord("short");
    shortRecord.writeChar('x');
    shortRecord.load("");
    EXPECT_FALSE(copy->loadState(&shortRecord));

    // Stateless kinds store nothing.
    kelBinaryObject empty("empty");
    timer("Periodic")->storeState(&empty);
    empty.load("");
    EXPECT_EQ(empty.getBufferSize(), 0);
}

TEST(ModelTimerTest, ParametersStayInTheirRange)
{
    auto t = timer("Fixed Timestep");
    kelValue* p = t->getParameter("Timestep");
    const int tooBig = 40000;
    EXPECT_FALSE(p->setValue(&tooBig, "int"));
    EXPECT_EQ(static_cast<IntParameter*>(p)->getInt(), 32767);
    const kelString text = "12.9";
    EXPECT_TRUE(p->setValue(&text, "string"));
    EXPECT_EQ(static_cast<IntParameter*>(p)->getInt(), 12);
    EXPECT_EQ(t->getParameter("Timestep "), nullptr);
}

TEST(ModelTimerTest, XmlHoldsTheNameNicknameAndParameters)
{
    auto t = timer("Timestep Block");
    set(*t, "Last timestep", 9);
    std::unique_ptr<kelXMLElement> xml(t->makeXMLRepresentation());
    EXPECT_EQ(xml->getName(), kelString("Timer"));
    kelXMLElementVector children;
    xml->getAllChildren(children);
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0]->getName(), kelString("TimerName"));
    EXPECT_EQ(children[0]->getText(), kelString("Timestep Block"));
    EXPECT_EQ(children[1]->getName(), kelString("Nickname"));
    EXPECT_EQ(children[2]->getChildText("ParameterName"), kelString("First timestep"));
    EXPECT_EQ(children[2]->getChildText("ParameterValue"), kelString("0"));
    EXPECT_EQ(children[3]->getChildText("ParameterValue"), kelString("9"));

    std::unique_ptr<ModelTimer> unnamed(ModelTimer::makeTimer("Periodic", "", nullptr));
    std::unique_ptr<kelXMLElement> bare(unnamed->makeXMLRepresentation());
    EXPECT_EQ(bare->getChild("Nickname"), nullptr);
}

TEST(ModelTimerTest, TheBaseClassDoesNotDecide)
{
    struct Undecided : ModelTimer
    {
        Undecided() : ModelTimer("Undecided", "", nullptr) {}
    } undecided;
    try {
        undecided.firesAt(0);
        FAIL() << "no exception";
    } catch (const VantorException& e) {
        EXPECT_EQ(e.getMessage(), kelString("Illegal call of base class method"));
    }
}
