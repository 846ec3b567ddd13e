// Action strings as a page sends them, through the headless action manager
// (the one the command-line tools use): the input is an optional lab file of
// combo actions and scripts (as a downloaded module brings them), then a
// line "----", then one action string per line. Each line is performed as a
// page's action, and the manager's queues are then worked off a few times.
// What a page may not do (files, processes, settings) is refused on the way.
#include "app/core/action.h"
#include "app/actions/actionmanager.h"
#include "app/actions/kelcomboaction.h"
#include "app/actions/script.h"
#include "toolkit/xml/kelxmlelement.h"

#include "tests/fuzz/appfuzz.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    appfuzz::setUp();
    kelString lines;
    const kelString combos = appfuzz::splitAtLine(fuzzText(data, size), "----", &lines);
    if (!combos.isEmpty()) {
        std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(combos, false, false));
        if (root) {
            kelComboAction::loadAll(root.get(), nuvelo::Action::Origin::DownloadedModule);
            nuvelo::Script::loadAll(root.get(), nuvelo::Action::Origin::DownloadedModule);
        }
    }
    nuvelo::ActionManager* manager = nuvelo::ActionManager::instance();
    for (const kelString& line : kelString::split(lines, '\n')) {
        if (!line.trimmed().isEmpty())
            manager->performAction(line, nullptr, false, nuvelo::Action::Origin::Page);
    }
    for (int pass = 0; pass < 4 && manager->processAllQueues(); ++pass) {
    }
    nuvelo::ActionManager::release();
    kelComboAction::deleteAll();
    appfuzz::finishInput();
    return 0;
}
