// kelDataFormatter: records a set of data packet sources once per step as a
// bounded history of rows, and writes the rows not yet written to its output
// streams when told to (for example as a table in a log file).
//
// This abstract base owns the history and the bookkeeping of what has been
// written, and announces each write as "SDF_DATA_FORMATTED_EVENT"; a subclass
// of the application decides the layout (writeTable), fills the source and
// stream lists and gives the formatter its id. Sources and streams are owned
// when their flag says so. The current row is the last row already written
// (-1 for none); trimming the history moves it back with the rows, so the
// next write always starts at the first row not written.
// Formatters are found by id through one process-wide registry of plain
// references; a formatter removes only its own entry. Main thread only.
#pragma once

#include "toolkit/data/keldatapacket.h"
#include "toolkit/data/keldatapacketsource.h"
#include "toolkit/events/broadcaster.h"

#include <vector>

class kelOutputStream;
class kelXMLElement;

class kelDataFormatter : public kelDataPacketSource, public Broadcaster
{
public:
    // One packet per source, in source order.
    using Row = std::vector<kelDataPacket>;

    explicit kelDataFormatter(kelXMLElement* element);
    ~kelDataFormatter() override;

    // Configuration from content.
    virtual void configure(kelXMLElement* element) = 0;
    // Writes the rows from `fromRow` to the last one to the stream.
    virtual void writeTable(kelOutputStream* stream, int fromRow) = 0;

    // When enabled: samples every source into one new row.
    void collectPackets();
    // Appends the row, then trims the history to its size.
    void addRow(Row row);
    // When enabled: writes the unwritten rows to every stream, then
    // broadcasts "SDF_DATA_FORMATTED_EVENT" to "ALL_MODELS".
    void broadcastFormatted();
    // Deletes every row; without keepSources also the owned sources and
    // streams, and empties both lists.
    void clearRows(bool keepSources);

    static kelDataFormatter* findFormatter(const kelString& id);
    // Deletes the formatter registered under exactly that id, if any.
    static void deleteFormatters(const kelString& id);

    const std::vector<Row>& getRows() const { return mRows; }
    int getCurrentRow() const { return mCurrentRow; }
    int getHistorySize() const { return mHistorySize; }
    // The most rows kept; 0 or less keeps every row.
    void setHistorySize(int size) { mHistorySize = size; }
    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool enabled) { mEnabled = enabled; }
    const kelString& getFormatterId() const { return mFormatterId; }

protected:
    void addSource(kelDataPacketSource* source, bool owned);
    void addStream(kelOutputStream* stream, bool owned);
    // Enters the formatter in the registry under the id (in place of any
    // other); the entry of its previous id, if it still names it, goes.
    void setFormatterId(const kelString& id);
    const std::vector<kelDataPacketSource*>& getSources() const { return mSources; }
    const std::vector<kelOutputStream*>& getStreams() const { return mStreams; }

private:
    std::vector<kelDataPacketSource*> mSources;
    std::vector<bool> mSourceOwned;
    std::vector<kelOutputStream*> mStreams;
    std::vector<bool> mStreamOwned;
    std::vector<Row> mRows;
    int mHistorySize = -1;
    int mCurrentRow = -1;
    kelString mFormatterId;
    bool mEnabled = true;
};
