/*
 * Checks how sampled values become rows, how rows reach the output streams once, and how the mark
 * of the last written row follows when old rows are dropped. collectPackets asks the sources for
 * their values and stores them as one row; broadcastFormatted then writes the rows after the mark
 * and announces it. The sources count upwards, so a lost or repeated row shows in the written
 * text. getCurrentRow gives the mark as an index, or -1 when none of the kept rows has been
 * written.
 */
#include "toolkit/data/keldataformatter.h"

#include "toolkit/events/listener.h"
#include "toolkit/io/keloutputstream.h"

#include <gtest/gtest.h>

namespace {

// A source whose value counts up by one on every sample.
class CountingSource : public kelDataPacketSource
{
public:
    // The flag belongs to the caller and must outlive the source, which sets it in its destructor;
    // null means that nobody is watching.
    explicit CountingSource(bool* destroyed = nullptr) : mDestroyed(destroyed) {}
    ~CountingSource() override
    {
        if (mDestroyed)
            *mDestroyed = true;
    }
    // Counts before adding, so the first sample is 1 and a row's value tells which sample it was.
    void getCurrentDataValues(kelDataPacket& packet) override { packet.addInt(++mValue); }
    void getSuggestedDataLabels(kelDataPacket& packet) override { packet.addString("count"); }

private:
    int mValue = 0;
    bool* mDestroyed;
};

// Writes each row as "index:value,value;".
class TableFormatter : public kelDataFormatter
{
public:
    explicit TableFormatter(const kelString& id) : kelDataFormatter(nullptr) { setFormatterId(id); }
    void configure(kelXMLElement*) override {}
    // fromRow is an index into the rows still kept, not a running number. After trimming, the
    // sixth sample can therefore be written as "2:6,6;".
    void writeTable(kelOutputStream* stream, int fromRow) override
    {
        for (int i = fromRow; i < int(getRows().size()); ++i) {
            kelString line = kelString::fromInt(i).append(":");
            const Row& row = getRows()[size_t(i)];
            for (size_t s = 0; s < row.size(); ++s) {
                if (s > 0)
                    line.append(",");
                line.append(row[s].getValueText(4));
            }
            stream->write(line.append(";"));
        }
    }
    void getCurrentDataValues(kelDataPacket&) override {}
    void getSuggestedDataLabels(kelDataPacket&) override {}

    using kelDataFormatter::addSource;
    using kelDataFormatter::addStream;
};

// Counts the announcements, whether it was added to the formatter directly or listens by event
// name.
class EventCounter : public Listener
{
public:
    void handleEvent(kelEvent event, Broadcaster*) override
    {
        if (event.isEvent("SDF_DATA_FORMATTED_EVENT"))
            ++count;
    }
    int count = 0;
};

class KelDataFormatter : public ::testing::Test
{
protected:
    // Two sources of the same kind give two equal columns, so a source left out of a row would be
    // seen.
    KelDataFormatter() : formatter("table")
    {
        formatter.addSource(new CountingSource, true);
        formatter.addSource(new CountingSource, true);
        formatter.addStream(new kelStringOutputStream(&written), true);
        formatter.addListener(&own);
    }
    // Declared before the formatter so that it is destroyed after it: the formatter's stream
    // writes into this string.
    kelString written;
    TableFormatter formatter;
    EventCounter own;
};

TEST_F(KelDataFormatter, WritesEachRowOnceAndAnnouncesIt)
{
    EventCounter registered;
    // One counter is attached to the formatter and this one listens by event name; one broadcast
    // must reach both.
    registered.listenTo("SDF_DATA_FORMATTED_EVENT", "ALL_MODELS");
    formatter.collectPackets();
    formatter.collectPackets();
    formatter.broadcastFormatted();
    EXPECT_EQ(written, "0:1,1;1:2,2;");
    EXPECT_EQ(formatter.getCurrentRow(), 1);
    EXPECT_EQ(own.count, 1);
    EXPECT_EQ(registered.count, 1);

    // A second write without sampling adds nothing (but is still announced).
    formatter.broadcastFormatted();
    EXPECT_EQ(written, "0:1,1;1:2,2;");
    EXPECT_EQ(own.count, 2);
    formatter.collectPackets();
    formatter.broadcastFormatted();
    EXPECT_EQ(written, "0:1,1;1:2,2;2:3,3;");
}

TEST_F(KelDataFormatter, HistoryIsTrimmedAndTheWrittenMarkMovesWithIt)
{
    formatter.setHistorySize(3);
    for (int i = 0; i < 5; ++i)
        formatter.collectPackets();
    ASSERT_EQ(formatter.getRows().size(), 3u);
    // Five samples with room for three leave samples 3, 4 and 5, the oldest first.
    EXPECT_EQ(formatter.getRows()[0][0].getInt(), 3);
    EXPECT_EQ(formatter.getRows()[2][1].getInt(), 5);
    EXPECT_EQ(formatter.getCurrentRow(), -1);  // -1 stays -1

    formatter.broadcastFormatted();
    EXPECT_EQ(formatter.getCurrentRow(), 2);
    written.clear();
    formatter.collectPackets();
    // The fourth row pushes out the oldest, so the last written row slides from index 2 to 1.
    // Without that shift the next write would start at index 3 and miss the new row.
    EXPECT_EQ(formatter.getCurrentRow(), 1);
    formatter.broadcastFormatted();
    EXPECT_EQ(written, "2:6,6;");  // only the new row

    // Three rows are held and the mark is at 2, so the next sample makes four rows, of which one
    // stays.
    formatter.setHistorySize(1);
    formatter.collectPackets();  // trims three rows; the mark falls to -1, not below
    EXPECT_EQ(formatter.getCurrentRow(), -1);
    EXPECT_EQ(formatter.getRows().size(), 1u);
}

TEST_F(KelDataFormatter, DisabledDoesNothing)
{
    // Disabling stops the sampling, the writing and the announcement alike.
    formatter.setEnabled(false);
    formatter.collectPackets();
    formatter.broadcastFormatted();
    EXPECT_TRUE(formatter.getRows().empty());
    EXPECT_EQ(written, "");
    EXPECT_EQ(own.count, 0);
}

TEST_F(KelDataFormatter, ClearingRowsKeepsOrDropsSources)
{
    formatter.collectPackets();
    formatter.broadcastFormatted();
    written.clear();
    // The sources stay and keep their counts, so the next row reads 2 while its index starts again
    // at 0.
    formatter.clearRows(true);
    EXPECT_EQ(formatter.getCurrentRow(), -1);
    formatter.collectPackets();
    formatter.broadcastFormatted();
    EXPECT_EQ(written, "0:2,2;");

    bool ownedGone = false;
    bool borrowedGone = false;
    // Lives on the stack and is added as not owned, so the formatter must not delete it. It is
    // declared before the formatter and outlives it.
    CountingSource borrowed(&borrowedGone);
    TableFormatter other("other");
    other.addSource(new CountingSource(&ownedGone), true);
    other.addSource(&borrowed, false);
    other.clearRows(false);
    EXPECT_TRUE(ownedGone);
    EXPECT_FALSE(borrowedGone);
    other.collectPackets();
    ASSERT_EQ(other.getRows().size(), 1u);
    EXPECT_TRUE(other.getRows()[0].empty());  // no sources: an empty row
}

TEST(KelDataFormatterRegistry, FoundByIdAndEachRemovesOnlyItsOwnEntry)
{
    EXPECT_EQ(kelDataFormatter::findFormatter(""), nullptr);
    auto* first = new TableFormatter("log");
    EXPECT_EQ(kelDataFormatter::findFormatter("log"), first);
    auto* second = new TableFormatter("log");
    // The newer formatter takes over the shared id. Deleting the older one afterwards must leave
    // that entry in place.
    EXPECT_EQ(kelDataFormatter::findFormatter("log"), second);
    delete first;
    EXPECT_EQ(kelDataFormatter::findFormatter("log"), second);
    kelDataFormatter::deleteFormatters("Log");  // exact ids only
    EXPECT_EQ(kelDataFormatter::findFormatter("log"), second);
    // The test does not delete the second formatter itself; it leaves that to this call.
    kelDataFormatter::deleteFormatters("log");
    EXPECT_EQ(kelDataFormatter::findFormatter("log"), nullptr);
}

} // namespace
