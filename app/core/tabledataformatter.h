// TableDataFormatter: an output log of a lab. It samples its data sources
// once per accepted time step of its model, keeps the samples as rows, and
// writes them as a tab-separated text file or an HTML table, with the time of
// its creation stamped into the file name. With an id it is also a data
// source itself (the collected columns, keyed by label).
//
// Declared by "OutputLog" and "DataFormatter" elements of the interface
// files; the experiment loader makes them with createFromXML and deletes
// them all before it reads the next experiment, and a script makes its own
// for the length of a run.
//
// Ownership: a formatter owns the sources it made (statistics included) but
// never a data holder, which stays the registry's; it owns its output files.
// createFromXML's formatters belong to one process-wide list, which
// deleteAll empties. A formatter that a later one with the same id replaces
// is deleted at once, and every formatter leaves that list when it is
// deleted, so nothing is deleted twice. Whoever else keeps a formatter keeps
// its serial number and finds it again with findLive (a pointer could name a
// newer formatter made at the same address).
//
// Main thread only: rows are collected from the steppers' refresh pass.
#pragma once

#include "app/core/dostepper.h"
#include "toolkit/data/keldataformatter.h"
#include "toolkit/events/listener.h"
#include "toolkit/views/modeluser.h"

#include <cstdint>
#include <vector>

class kelDataPacket;

namespace nuvelo {

class TableDataFormatter : public kelDataFormatter,
                           public ModelUser,
                           public DoStepper,
                           public Listener
{
public:
    enum Format { Text = 0, Html = 1 };

    explicit TableDataFormatter(kelXMLElement* element);
    ~TableDataFormatter() override;

    // A formatter for each "OutputLog" child, then each "DataFormatter"
    // child, also entered in the process-wide list.
    static std::vector<TableDataFormatter*> createFromXML(kelXMLElement* interfaceElement);
    // Deletes every formatter of the process-wide list.
    static void deleteAll();
    static const std::vector<TableDataFormatter*>& createdFormatters();
    // The formatter of that serial number while it exists, else null.
    static TableDataFormatter* findLive(uint64_t serial);
    uint64_t getSerial() const { return serial_; }

    // The file name for an "OutputFile" text and a stamp
    // ("-yyyy-MM-dd_hh.mm.ss."): before the last dot + stamp + extension,
    // or the whole text + stamp + "log" when its last five characters hold
    // no dot.
    static kelString stampedFileName(const kelString& path, const kelString& stamp);

    // kelDataFormatter.
    void configure(kelXMLElement* element) override;
    void writeTable(kelOutputStream* stream, int fromRow) override;
    // Every stored value, under its column's label.
    void getCurrentDataValues(kelDataPacket& packet) override;
    void getSuggestedDataLabels(kelDataPacket& packet) override;

    // DoStepper: one row per accepted step.
    void doStep() override;
    void afterStep() override {}

    // Listener: a reset of the model writes (and clears) the rows.
    void handleEvent(kelEvent event, Broadcaster* sender) override;

    int getFormat() const { return format_; }
    bool getClearOnReset() const { return clearOnReset_; }
    bool getWriteOnReset() const { return writeOnReset_; }
    bool getVerticalArrays() const { return verticalArrays_; }
    bool getOneValuePerRow() const { return oneValuePerRow_; }
    bool getDeleteDataOnWrite() const { return deleteDataOnWrite_; }
    const kelStringVector& getLabels() const { return labels_; }
    // The names of the files written (one per "OutputFile").
    const kelStringVector& getFileNames() const { return fileNames_; }

private:
    // The cell texts of one packet: texts, floats, ints, then bools.
    kelStringVector cellsOf(const kelDataPacket& packet, int figures) const;

    uint64_t serial_ = 0;
    int format_ = Text;
    bool clearOnReset_ = true;
    bool writeOnReset_ = true;
    bool verticalArrays_ = false;
    bool headerPending_ = true;
    bool oneValuePerRow_ = false;
    bool deleteDataOnWrite_ = true;
    kelStringVector labels_;
    // Significant figures of each column's floats.
    std::vector<int> figures_;
    kelStringVector fileNames_;
};

} // namespace nuvelo
