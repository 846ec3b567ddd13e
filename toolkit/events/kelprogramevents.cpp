#include "toolkit/events/kelprogramevents.h"

namespace kelProgramEvents {

const std::vector<const char*>& names()
{
    static const std::vector<const char*> table = {
        // The program's life, its windows and its settings.
        "AboutToQuit", "AppQuitting", "AppDeactivated", "AppWindowMoved", "AppWindowResized",
        "IdleTimeout", "ApplicationSettingChanged", "ProxySettingsChanged",
        // Labs, scenes, scripts and pages.
        "AboutToLoadExperiment", "ExperimentLoaded", "AboutToEnterScene", "SceneEntered",
        "ScriptStarted", "ScriptFinished", "AccessMenuClosed", "DeleteFloatingWindows",
        "HtmlZoomChanged", "PdfFileSaved", "InstructionsPageRendered", "ImagesCleared",
        // Runs and models.
        "SimulationLoaded", "SimulationStarted", "SimulationStopped", "SimulationReset",
        "ModelStepFinished", "ModelStepFailed", "ModelDeleted", "paramValueChanged",
        "PlaybackStepTimerExpired", "IndividualListChanged", "PeriodicDisturbance",
        // Edits of a model's structure.
        "SpeciesRemoved", "SpeciesNameChanged", "SpeciesTraitRemoved", "SiteRemoved",
        "SiteNameChanged", "SiteTraitRemoved", "EnvironmentRemoved", "EnvironmentNameChanged",
        // Views and tools.
        "SpatialObjectDeleted", "SpatialObjectMoved", "MouseModeChanged", "PenColorChanged",
        "DeselectUIIndividuals", "ConfigureNucleotideDrawing", "MouseDownOnLabel",
        "RadioButtonClicked", "Transplantation", "TransplantFailed", "ZuveREroroActivity",
        "updatetreenodelabelpositions", "clickpointcleared",
        // Downloads, module updates, archives and the cloud store.
        "downloadprogress", "ModuleUpdateProgress", "ModuleUpdateSuccess", "ModuleUpdateError",
        "ModuleUpdateAborted", "UnzipAttempted", "ZipAttempted", "RackspaceEvent",
    };
    return table;
}

bool isProgramEvent(const kelString& eventText)
{
    // Lower-cased once: a model's monitor rule asks on every broadcast.
    static const std::vector<kelString> lowered = [] {
        std::vector<kelString> out;
        for (const char* event : names())
            out.push_back(kelString(event).toLower());
        return out;
    }();
    const int arguments = eventText.indexOf(kelString("::"));
    const kelString name = (arguments < 0 ? eventText : eventText.left(arguments)).trimmed().toLower();
    for (const kelString& event : lowered)
        if (name == event)
            return true;
    return false;
}

} // namespace kelProgramEvents
