// ExperimentLoader: reads one experiment (section) of a lab module and
// rebuilds the running lab from it: interface files, properties, scenes,
// models, statistics, the step interval, combo actions and scripts, output
// logs, the interface and the actions the section runs when it starts.
//
// Made on the stack by its caller for one load. From the moment the module's
// properties are read until the steppers are told to refresh, every action
// performed is held on the action manager's queue and runs at its next pass,
// after the load: the lab session marks the whole load as under way, so the
// splash screen's paints do not let the step timer run them early. The lab
// that ran before is dropped in one call (LabSession::forget) once the new
// interface files have been read. The loader enters no scene: its caller does.
//
// A load that fails before the properties are read leaves the running lab as
// it was. Names that come from actions ("loadexperiment") are checked before
// any of this by their caller; properties a lab's interface sets never touch
// the keys that steer the server, updates, proxy or developer mode.
//
// Process-wide state kept here: the enter-section and leave-section action
// tables (by experiment name, read by scene navigation), the interface-file
// paths of the last load, and whether the start-up module has been loaded.
//
// Ownership: the loader owns deep copies of the interface files' roots until
// it is cleared or destroyed. Main thread only.
#pragma once

#include "toolkit/events/broadcaster.h"
#include "toolkit/text/kelstring.h"

#include <vector>

class kelXMLElement;

namespace nuvelo {

class ExperimentLoader : public Broadcaster
{
public:
    ExperimentLoader();
    ~ExperimentLoader() override;

    ExperimentLoader(const ExperimentLoader&) = delete;
    ExperimentLoader& operator=(const ExperimentLoader&) = delete;

    // path: a module folder or a bare module name; experiment may be empty.
    // True when the whole sequence ran.
    bool load(kelString path, kelString experiment, bool askReload);
    void clear();

    // The roots of the experiment's interface files (the caller owns them).
    std::vector<kelXMLElement*> loadInterfaceFiles(const kelString& modulePath,
                                                   const kelString& experiment);
    // The model of the experiment's model file, when no model list gave one.
    // The interface files read when no list gives one, in the order tried.
    static kelStringVector interfaceFallbacks(const kelString& modulePath, const kelString& experiment);
    void loadModels(const kelString& moduleName, const kelString& experiment,
                    const std::vector<kelXMLElement*>& elements);
    void loadImages(const kelXMLElement* labImages);
    void loadSounds(const std::vector<kelXMLElement*>& elements, const kelString& experimentPath);
    bool loadSceneFiles(const kelXMLElement* element, const kelString& experimentPath);

    const std::vector<kelXMLElement*>& getInterfaceElements() const { return interfaceElements_; }

    static kelStringVector enterSectionActions(const kelString& experiment);
    static kelStringVector leaveSectionActions(const kelString& experiment);
    static void clearSectionActions();
    static const kelStringVector& interfaceFilePaths();
    static bool isStartupModuleLoaded();

    // True for the keys a lab may not set through its properties.
    static bool isProtectedSetting(const kelString& name);

private:
    struct Run;

    // The steps of a load, in the order load runs them. A step that answers
    // false has said why and ends the load.
    bool locateModule(Run& run);
    bool chooseExperiment(Run& run);
    bool confirmReload(const Run& run, bool askReload);
    bool readInterfaceFiles(Run& run);
    // Drops the lab that ran and makes this one current.
    void replaceRunningLab(Run& run);
    void loadScenes(const Run& run);
    void loadExperimentModels(const Run& run);
    void loadStatistics(const Run& run);
    // Fonts, title, status bar and menus of the main window.
    void prepareWindow(Run& run);
    // Every model stops; the lab's step interval holds.
    void resetRuns(const Run& run);
    void loadMedia(const Run& run);
    void loadComboActions(const Run& run);
    void loadInterface(const Run& run);
    void loadOutputLogs(const Run& run);
    void startSection(const Run& run);
    void finishLoad(const Run& run);

    void loadInterfaceProperties();
    void loadSectionActions(const kelString& experiment);

    std::vector<kelXMLElement*> interfaceElements_;
    // Why interface files of the last loadInterfaceFiles were left out.
    kelStringVector interfaceErrors_;
    // The lab images of this load that did not load, one line each.
    kelStringVector imageErrors_;
};

} // namespace nuvelo
