// Script: a combo action read from a "Script" element that runs on one model,
// strictly in order and one at a time (the action manager refuses a second
// while one runs), and that keeps output logs of the run.
//
// The script hears its own start and end ("comboactionstarted" and
// "comboactionfinished" with its id as "ComboId"), but only while it is the
// registered combo of its id. At the end it writes each output log it opened
// ("action=writeoutputlog*id=..."), then ends itself as the active script on
// its model.
//
// The output logs are table data formatters made from the script's
// "OutputLog" elements when a run starts, owned by the script and deleted
// once written at the end of the run (or with the script). The script keeps
// their serial numbers: one that a later formatter of the same id replaced
// in the meantime is already gone and is left alone.
//
// Owned like every combo by the list of all combos. Main thread only.
#pragma once

#include "app/actions/kelcomboaction.h"
#include "toolkit/events/listener.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace nuvelo {

class TableDataFormatter;

class Script : public kelComboAction, public Listener
{
public:
    Script();
    ~Script() override;

    void init(const kelXMLElement* element,
              nuvelo::Action::Origin origin = nuvelo::Action::Origin::InstalledContent) override;
    // A script for every "Script" child; nothing for null.
    static void loadAll(const kelXMLElement* element,
                        nuvelo::Action::Origin origin = nuvelo::Action::Origin::InstalledContent);

    void handleEvent(kelEvent event, Broadcaster* sender) override;

    const kelString& getModel() const { return model_; }
    // The output logs open now (between start and end of a run).
    std::vector<TableDataFormatter*> getOpenOutputLogs() const;

private:
    void deleteOutputLogs();

    kelString model_;
    std::vector<std::unique_ptr<kelXMLElement>> outputLogElements_;
    std::vector<uint64_t> openLogs_;
};

} // namespace nuvelo
