// Page actions on a model: the demo lab's model is loaded and registered as
// "Lab" (its site "Meadow", its species "Rabbit" and "Fox"), then each line
// of the input is performed as a page's action through the headless action
// manager and the queues are worked off; last the model takes a few steps,
// so that what the actions made (individuals, traits, sites) is stepped too.
#include "app/actions/actionmanager.h"
#include "app/core/action.h"
#include "app/core/modelmanager.h"
#include "engine/core/model.h"

#include "tests/fuzz/appfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    appfuzz::setUp();
    {
        nuvelo::ModelManager models;
        auto* model = new Vantor::Model();
        kelStringVector errors;
        if (!model->loadModel(KEL_FUZZ_DEMO_MODEL, &errors)) {
            delete model;
            return 0;
        }
        models.addModel("Lab", model, true);
        nuvelo::ActionManager* manager = nuvelo::ActionManager::instance();
        for (const kelString& line : kelString::split(fuzzText(data, size), '\n')) {
            if (!line.trimmed().isEmpty())
                manager->performAction(line, nullptr, false, nuvelo::Action::Origin::Page);
        }
        for (int pass = 0; pass < 4 && manager->processAllQueues(); ++pass) {
        }
        for (int step = 0; step < 3; ++step)
            model->doStep();
        nuvelo::ActionManager::release();
    }
    appfuzz::finishInput();
    return 0;
}
