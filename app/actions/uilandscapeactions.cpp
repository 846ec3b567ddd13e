// The interface actions of the population views: the landscape's own
// actions (handed to LandscapeActions), the global mouse mode and the pen
// colour.
#include "app/actions/uiactionperformer.h"

#include "app/actions/action.h"
#include "app/actions/uiactionsupport.h"
#include "app/ui/drawtool.h"
#include "app/ui/population/landscape.h"
#include "app/ui/population/landscapeactions.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/visiblemodel.h"
#include "toolkit/base/alert.h"
#include "toolkit/views/kelcolor.h"
#include "toolkit/views/kelmousemode.h"

namespace nuvelo {

int UIActionPerformer::landscapeAction(Action& action)
{
    return LandscapeActions::perform(action);
}

int UIActionPerformer::configureNucleotides(Action& action)
{
    // Sequence comparators, which would supply defaults for the empty
    // values, are not part of this program: the values go out as given.
    const kelString landscape = action.getParam("landscape", true);
    Broadcaster::broadcastGlobal("ConfigureNucleotideDrawing", action.getParam("model", true),
                                 {{"Species", action.getParam("species", true)},
                                  {"Index", action.getParam("index", true)},
                                  {"SequenceName", action.getParam("sequencename", true)},
                                  {"NucleotidesOn", action.getParam("drawnucleotides", true)},
                                  {"Landscape", landscape.isEmpty() ? kelString("all") : landscape}},
                                 3);
    return 0;
}

int UIActionPerformer::showSiteTraitValue(Action& action)
{
    kelString siteName = action.getParam("site", true);
    if (siteName.isEmpty())
        if (auto* landscape = UiReadings::findAs<Landscape>(action.getParam("landscape", true), "Landscape"))
            siteName = landscape->getSiteName();
    Vantor::VisibleModel* model = findModel(action.getParam("model", true));
    Vantor::ModelSite* site = model && !siteName.isEmpty() ? model->getModelSite(siteName) : nullptr;
    Vantor::SimulationSite* running = site ? site->getSimulationSite() : nullptr;
    if (!running)
        return 0;
    const kelString traits = action.getParam("trait", true);
    const char separator = traits.indexOf(',') < 0 && traits.indexOf('+') >= 0 ? '+' : ',';
    const kelString figures = action.getParam("sigfigs", true);
    const int precision = figures.isEmpty() ? 3 : UiReadings::truncated(figures);
    kelString text;
    for (const kelString& trait : kelString::split(traits, separator)) {
        if (!site->getTrait(trait)) {
            text = "Trait not defined in model: " + trait;
            continue;
        }
        if (!text.isEmpty())
            text.append("\n");
        text.append(trait + ": " + running->getTraitValueAsString(trait, precision));
    }
    kelTools::alert("Site Trait", text);
    return 0;
}

int UIActionPerformer::setMouseMode(Action& action)
{
    kelTools::setMouseMode(action.getParam("mode", true).toLower());
    broadcast("MouseModeChanged", action.getParam("model", true));
    return 0;
}

int UIActionPerformer::setScribbleColor(Action& action)
{
    kelColor color;
    if (!UiReadings::namedColor(action, color))
        return 1;
    DrawTool::instance();
    broadcast("PenColorChanged", "ALL_MODELS", 0,
              {{"Red", kelString::fromFloat(color.red)},
               {"Green", kelString::fromFloat(color.green)},
               {"Blue", kelString::fromFloat(color.blue)}});
    return 0;
}

} // namespace nuvelo
