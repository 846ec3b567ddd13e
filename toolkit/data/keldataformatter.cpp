/*
 * Gathers rows of data packets, one packet per source, and writes them to its streams.
 * collectPackets() appends a row; broadcastFormatted() gives the streams the position after the
 * last row already handled, kept in mCurrentRow, then notifies listeners. Formatters are entered
 * in a shared registry under their id.
 */
#include "toolkit/data/keldataformatter.h"

#include "toolkit/data/kelidregistry.h"
#include "toolkit/io/keloutputstream.h"

#include <algorithm>

namespace {
kelIdRegistry<kelDataFormatter>& formatters()
{
    static kelIdRegistry<kelDataFormatter> registry;
    return registry;
}
} // namespace

kelDataFormatter::kelDataFormatter(kelXMLElement* element) : kelDataPacketSource(element), Broadcaster(3) {}

kelDataFormatter::~kelDataFormatter()
{
    // Passing false also deletes the owned sources and streams, which would otherwise leak.
    clearRows(false);
    formatters().remove(mFormatterId, this);
}

void kelDataFormatter::collectPackets()
{
    if (!mEnabled)
        return;
    Row row;
    row.reserve(mSources.size());
    for (kelDataPacketSource* source : mSources) {
        kelDataPacket packet;
        source->getCurrentDataValues(packet);
        row.push_back(std::move(packet));
    }
    addRow(std::move(row));
}

void kelDataFormatter::addRow(Row row)
{
    mRows.push_back(std::move(row));
    // A limit of zero or less keeps every row.
    if (mHistorySize <= 0)
        return;
    while (int(mRows.size()) > mHistorySize) {
        mRows.erase(mRows.begin());
        // Erasing the front row shifts the others down, so the mark follows. With a limit of 3 and
        // mCurrentRow 2, a fourth row makes it 1, and the next broadcast starts at index 2, the
        // new row.
        mCurrentRow = std::max(-1, mCurrentRow - 1);
    }
}

void kelDataFormatter::broadcastFormatted()
{
    if (!mEnabled)
        return;
    for (kelOutputStream* stream : mStreams)
        writeTable(stream, mCurrentRow + 1);
    // Moved only after the loop, so every stream starts from the same row.
    mCurrentRow = int(mRows.size()) - 1;
    broadcast("SDF_DATA_FORMATTED_EVENT", "ALL_MODELS", 0, {});
}

void kelDataFormatter::clearRows(bool keepSources)
{
    if (!keepSources) {
        for (size_t i = 0; i < mSources.size(); ++i) {
            if (mSourceOwned[i])
                delete mSources[i];
        }
        for (size_t i = 0; i < mStreams.size(); ++i) {
            if (mStreamOwned[i])
                delete mStreams[i];
        }
        mSources.clear();
        mSourceOwned.clear();
        mStreams.clear();
        mStreamOwned.clear();
    }
    mRows.clear();
    mCurrentRow = -1;
}

kelDataFormatter* kelDataFormatter::findFormatter(const kelString& id) { return formatters().find(id); }

void kelDataFormatter::deleteFormatters(const kelString& id) { delete formatters().find(id); }

void kelDataFormatter::addSource(kelDataPacketSource* source, bool owned)
{
    if (!source)
        return;
    mSources.push_back(source);
    // Flags and pointers share an index, so both lists must grow and be cleared together.
    mSourceOwned.push_back(owned);
}

void kelDataFormatter::addStream(kelOutputStream* stream, bool owned)
{
    if (!stream)
        return;
    mStreams.push_back(stream);
    mStreamOwned.push_back(owned);
}

void kelDataFormatter::setFormatterId(const kelString& id)
{
    // The old entry is removed while mFormatterId still holds the id it was filed under.
    formatters().remove(mFormatterId, this);
    mFormatterId = id;
    formatters().enter(id, this);
}
