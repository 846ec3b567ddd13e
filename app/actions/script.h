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
// Until the table data formatter exists the output logs are kept as the ids
// of the script's "OutputLog" elements; writing them is the "writeoutputlog"
// action's business either way.
//
// Owned like every combo by the list of all combos. Main thread only.
#pragma once

#include "app/actions/kelcomboaction.h"
#include "toolkit/events/listener.h"

#include <memory>
#include <vector>

namespace nuvelo {

class Script : public kelComboAction, public Listener
{
public:
    Script();
    ~Script() override;

    void init(const kelXMLElement* element) override;
    // A script for every "Script" child; nothing for null.
    static void loadAll(const kelXMLElement* element);

    void handleEvent(kelEvent event, Broadcaster* sender) override;

    const kelString& getModel() const { return model_; }
    // The output logs open now (between start and end of a run).
    const kelStringVector& getOpenOutputLogs() const { return openLogs_; }

private:
    kelString model_;
    std::vector<std::unique_ptr<kelXMLElement>> outputLogElements_;
    kelStringVector openLogs_;
};

} // namespace nuvelo
