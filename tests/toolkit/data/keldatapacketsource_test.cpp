/*
 * Checks how data packet sources and receivers are found by id, how a source turns its packet into
 * text, and what the stat base class does by default. A source takes its id from an XML element
 * and replaces an earlier holder of the same id; a receiver does the same through its setter. The
 * lookups differ on an unknown id: the source side creates a data holder, the receiver side
 * returns null. Both lookups are static and so outlast a single object, which is why the source
 * and stat tests hold a RegistryScope.
 */
#include "toolkit/data/keldatapacketsource.h"

#include "toolkit/data/keldataholder.h"
#include "toolkit/data/keldatapacket.h"
#include "toolkit/data/keldatapacketreceiver.h"
#include "toolkit/data/kelstat.h"
#include "toolkit/xml/kelxmlelement.h"
#include "tests/toolkit/data/datatestsupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class FloatSource : public kelDataPacketSource
{
public:
    explicit FloatSource(kelXMLElement* element = nullptr, float value = 0.f)
        : kelDataPacketSource(element), mValue(value)
    {
    }
    void getCurrentDataValues(kelDataPacket& packet) override
    {
        // The float is added before the int on purpose: the expected text "2,2.500" shows that the
        // output follows the order of the types, not of the calls.
        packet.addFloat(mValue, "a");
        packet.addInt(2, "b");
    }
    void getSuggestedDataLabels(kelDataPacket& packet) override { packet.addString("a"); }

private:
    float mValue;
};

// Discards packets, since the tests need only the id handling of the base class.
class NullReceiver : public kelDataPacketReceiver
{
public:
    void receive(const kelDataPacket&) override {}
};

// Overrides what it needs to be created and leaves getStatIDString to the base class, whose
// exception is under test.
class PlainStat : public kelStat
{
public:
    kelString getData() override { return "3"; }
    void setData(const kelString&) override {}
    kelStatResultType getStatResultType() override { return SRT_INT; }
};

// Builds the configuration for one source; a null label leaves the Label child out. The tests
// declare the element before the source, so it outlives the source.
std::unique_ptr<kelXMLElement> sourceElement(const char* id, const char* label = nullptr)
{
    auto element = std::make_unique<kelXMLElement>(kelString("Source"));
    element->addChild(textElement("Id", id));
    if (label)
        element->addChild(textElement("Label", label));
    return element;
}

class KelDataPacketSourceTest : public ::testing::Test
{
protected:
    // A fixture member outlives the locals of the test body, so sources declared there are
    // destroyed while the scope still exists.
    RegistryScope mRegistry;
};

TEST_F(KelDataPacketSourceTest, ConfigurationRegistersUnderTheId)
{
    const auto element = sourceElement("s1", "Speed");
    FloatSource source(element.get(), 1.f);
    EXPECT_EQ(source.getSourceId(), "s1");
    EXPECT_EQ(source.getLabel(), "Speed");
    EXPECT_FALSE(source.isDataHolder());
    EXPECT_EQ(kelDataPacketSource::findSource("s1"), &source);
    // An empty id gives null and no data holder, unlike an unknown id.
    EXPECT_EQ(kelDataPacketSource::findSource(""), nullptr);
}

TEST_F(KelDataPacketSourceTest, DestroyingTheEarlierOfTwoSourcesKeepsTheLaterOne)
{
    const auto element = sourceElement("same");
    auto earlier = std::make_unique<FloatSource>(element.get());
    FloatSource later(element.get());
    EXPECT_EQ(kelDataPacketSource::findSource("same"), &later);
    // The destructor may remove the entry only if it still points to the dying source; otherwise
    // the later source would be lost.
    earlier.reset();
    EXPECT_EQ(kelDataPacketSource::findSource("same"), &later);
}

TEST_F(KelDataPacketSourceTest, AnUnknownIdGivesOneDataHolder)
{
    {
        const auto element = sourceElement("gone");
        FloatSource source(element.get());
    }
    // The source has left the registry by now, so the lookup creates a holder. The checks below
    // expect the same pointer again, both from getDataHolder and from a second lookup.
    kelDataPacketSource* found = kelDataPacketSource::findSource("gone");
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->isDataHolder());
    EXPECT_EQ(kelDataHolder::getDataHolder("gone", ""), found);
    EXPECT_EQ(kelDataPacketSource::findSource("gone"), found);
}

TEST_F(KelDataPacketSourceTest, ANewIdGivesUpTheOldEntry)
{
    const auto first = sourceElement("first");
    const auto second = sourceElement("second");
    auto source = std::make_unique<FloatSource>(first.get());
    source->configureSourceXML(second.get());
    EXPECT_EQ(kelDataPacketSource::findSource("second"), source.get());
    // Null cannot be expected here, because looking up the released id creates a data holder. The
    // test only asks that it is not this source.
    EXPECT_NE(kelDataPacketSource::findSource("first"), source.get());
}

TEST_F(KelDataPacketSourceTest, TextValueUsesTheDefaultKeyForEveryEntry)
{
    FloatSource source(nullptr, 2.5f);
    EXPECT_EQ(source.getData(), "2,2.500");
    EXPECT_EQ(source.getDataValueText(2), "2,2.5");
    kelDataPacket given;
    given.addString("x");
    // A packet passed in replaces the values of the source, so neither 2 nor 2.5 appears.
    EXPECT_EQ(source.getDataValueText(4, &given), "x");
    source.setData("ignored");
    EXPECT_EQ(source.getData(), "2,2.500");
}

TEST(KelDataPacketReceiver, RegistryFollowsTheReceiverThatHoldsTheId)
{
    auto first = std::make_unique<NullReceiver>();
    first->setReceiverId("r");
    NullReceiver second;
    second.setReceiverId("r");
    EXPECT_EQ(kelDataPacketReceiver::findReceiver("r"), &second);
    first.reset();
    EXPECT_EQ(kelDataPacketReceiver::findReceiver("r"), &second);
    // An empty id is ignored and the receiver keeps "r"; it does not unregister.
    second.setReceiverId("");
    EXPECT_EQ(second.getReceiverId(), "r");
    EXPECT_EQ(kelDataPacketReceiver::findReceiver(""), nullptr);
    EXPECT_EQ(kelDataPacketReceiver::findReceiver("other"), nullptr);
}

TEST(KelDataPacketReceiver, DestroyedReceiverIsNotFound)
{
    {
        NullReceiver receiver;
        receiver.setReceiverId("short-lived");
        EXPECT_EQ(kelDataPacketReceiver::findReceiver("short-lived"), &receiver);
    }
    // Null shows both that the destructor removed the entry and that this lookup creates nothing.
    EXPECT_EQ(kelDataPacketReceiver::findReceiver("short-lived"), nullptr);
}

TEST(KelStat, BaseIdStringThrowsItsMessage)
{
    RegistryScope registry;
    PlainStat stat;
    EXPECT_TRUE(stat.isDataHolder());
    // The stat is a local variable, so the registry must not count it as its own to delete.
    EXPECT_FALSE(stat.isOwnedByRegistry());
    EXPECT_EQ(stat.getStatResultType(), SRT_INT);
    // A plain try block is used because the message is checked too. FAIL returns from the test if
    // nothing is thrown.
    try {
        stat.getStatIDString();
        FAIL() << "no exception";
    } catch (const StatTypeException& e) {
        EXPECT_EQ(e.message, "ERROR: illegal use of stat base class");
    }
}

} // namespace
