/*
 * Loads one experiment of a lab module in place of the running one. The load settles on a module
 * folder and an experiment, parses the interface XML files into roots, and only then tears the old
 * lab down. Each later stage walks those same roots for its own elements: properties, scenes,
 * models, statistics, menus, images, combos, views, logs and section actions. Stages pass their
 * choices along in a Run, while the parsed roots, their paths and their origins are matched by
 * index. Section actions stay behind in tables keyed by experiment name, to be asked for
 * afterwards.
 */
#include "app/top/experimentloader.h"

#include "app/core/actionguard.h"
#include "app/actions/actionmanager.h"
#include "app/actions/kelcomboaction.h"
#include "app/actions/script.h"
#include "app/core/contentfolders.h"
#include "app/core/dostepper.h"
#include "app/core/labsession.h"
#include "app/core/modelmanager.h"
#include "app/web/localmodules.h"
#include "app/core/nuveloapp.h"
#include "app/ui/scenes.h"
#include "app/core/statloader.h"
#include "app/core/tabledataformatter.h"
#include "app/ui/interfacepanel.h"
#include "app/ui/access/accessmenucontroller.h"
#include "app/web/accessmenuhtmlpanel.h"
#include "app/ui/access/audiograph.h"
#include "app/ui/keystrokehandler.h"
#include "app/ui/drawtool.h"
#include "app/ui/mainframe.h"
#include "app/ui/population/infowindow.h"
#include "app/ui/population/landscape.h"
#include "app/ui/population/zuveerorotemplates.h"
#include "app/web/htmlpages.h"
#include "engine/core/constructablemodel.h"
#include "engine/core/modelaccess.h"
#include "engine/core/species.h"
#include "engine/core/visiblemodel.h"
#include "toolkit/base/alert.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/usage/kelinstrumentationlog.h"
#include "toolkit/views/kelgraphicstool.h"
#include "toolkit/views/kelprompts.h"
#include "toolkit/views/kelsoundmanager.h"
#include "toolkit/views/kelviewable.h"
#include "toolkit/xml/kelxmldocument.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QApplication>
#include <QCursor>

#include <cstdio>
#include <map>
#include <memory>

namespace nuvelo {

namespace {

// Keyed by experiment name. loadSectionActions refills one experiment's entry, clearSectionActions
// empties the whole table, and enterSectionActions hands out copies.
std::map<kelString, kelStringVector>& enterTable()
{
    return sectionEnterActions();
}

std::map<kelString, kelStringVector>& leaveTable()
{
    return sectionLeaveActions();
}

// Paths of the files behind the current roots, in root order. The vector is allocated once and not
// deleted, so it stays usable during static destruction at exit.
kelStringVector& pathList()
{
    static auto* paths = new kelStringVector();
    return *paths;
}

// The origin of each interface file's content, beside pathList(): a file
// under the download folder's labs is a downloaded module's. Decided once
// when the file is read, since deciding it resolves the file's whole path
// and every start-up action, combo and script of the file asks.
std::vector<Action::Origin>& originList()
{
    static auto* origins = new std::vector<Action::Origin>();
    return *origins;
}

Action::Origin fileOrigin(const kelString& file)
{
    return ContentFolders::isDownloadedContent(file) ? Action::Origin::DownloadedModule
                                                     : Action::Origin::InstalledContent;
}

Action::Origin interfaceOrigin(size_t i)
{
    return i < originList().size() ? originList()[i] : Action::Origin::InstalledContent;
}

bool sStartupModuleLoaded = false;

// Flushes after each text, so progress lines show at once even when stdout is a pipe or a file and
// would otherwise be buffered.
void print(const kelString& text)
{
    std::fputs(text.constData(), stdout);
    std::fflush(stdout);
}

// Puts line breaks between the lines but none at the end: {"a", "b"} gives "a\nb". The separator
// depends on the text so far being non-empty, so empty lines at the front leave no blank line
// behind.
kelString joinLines(const kelStringVector& lines)
{
    kelString text;
    for (const kelString& line : lines)
        text += (text.isEmpty() ? "" : "\n") + line;
    return text;
}

kelString lastPart(const kelString& path)
{
    return path.indexOf('/') < 0 ? path : path.afterLastChar('/', false);
}

// Counterpart of lastPart: "labs/Foo" splits into "labs" here and "Foo" there. A path without a
// slash has no parent, so the answer is empty, whereas lastPart answers the whole text.
kelString withoutLastPart(const kelString& path)
{
    return path.indexOf('/') < 0 ? kelString() : path.beforeLastChar('/', false);
}

// The species of a loaded model whose pictures (species + "_" + key) the
// image name gives, or "".
kelString speciesPicturedBy(const kelString& imageName)
{
    NuveloApp* app = NuveloApp::instance();
    if (!app)
        return kelString();
    for (Vantor::VisibleModel* model : app->getModels(Broadcaster::kAllModels)) {
        for (Vantor::Species* species : model->getAllSpecies()) {
            // The underscore is part of the test, so species "Fly" matches the image "Fly_left"
            // but not "Flyer_left". The first match in model order is the answer.
            if (species && imageName.startsWith(species->getName() + "_"))
                return species->getName();
        }
    }
    return kelString();
}

// The pointer from new is not kept: the frame is expected to make itself known through instance(),
// which is what callers get.
MainFrame* mainWindow()
{
    if (!MainFrame::instance())
        new MainFrame();
    return MainFrame::instance();
}

} // namespace

ExperimentLoader::ExperimentLoader() : Broadcaster(3) {}

ExperimentLoader::~ExperimentLoader()
{
    clear();
}

// The loader owns the roots through raw pointers, so they are deleted here before the vector is
// emptied. Anything still holding a pointer into one of these trees must be done with it before
// this runs.
void ExperimentLoader::clear()
{
    for (kelXMLElement* element : interfaceElements_)
        delete element;
    interfaceElements_.clear();
}

bool ExperimentLoader::isProtectedSetting(const kelString& name)
{
    return ActionGuard::isSecurityKey(name);
}

// What one load knows as it goes: the module and experiment it settled on
// and what it must undo at the end.
struct ExperimentLoader::Run
{
    NuveloApp* app = nullptr;
    bool gui = false;
    MainFrame* window = nullptr;
    kelString path;
    kelString moduleName;
    kelString experiment;
    kelString experimentPath;
    kelString banner;
    kelEvent::ArgumentMap arguments;
    bool cursorSet = false;

    // Every step text starts with its own line break, since it is appended straight to the banner:
    // "Loading Module: Foo/Section_1" followed by "\nLoading Scenes".
    void announce(const char* step) const { app->showSplash(banner + step); }
};

// Runs the stages in a fixed order and answers whether the lab was loaded. The stages up to
// readInterfaceFiles may still refuse with false, and the running lab's models and views are not
// torn down before they have all agreed. From replaceRunningLab on there is no way back: later
// problems are reported by alerts and the load goes on to the end, answering true.
bool ExperimentLoader::load(kelString path, kelString experiment, bool askReload)
{
    NuveloApp* app = NuveloApp::instance();
    if (!app)
        return false;
    // Until this returns, the step timer leaves the held actions alone and
    // the action manager holds what is asked for.
    const LabSession::Load underWay;
    Run run;
    run.app = app;
    run.gui = kelTools::isGuiMode();
    run.path = path;
    run.experiment = experiment;
    if (!locateModule(run) || !chooseExperiment(run) || !confirmReload(run, askReload))
        return false;
    run.banner = "Loading Module: " + run.moduleName + "/" + run.experiment;
    run.announce("");
    if (!readInterfaceFiles(run))
        return false;
    replaceRunningLab(run);
    loadScenes(run);
    loadExperimentModels(run);
    loadStatistics(run);
    if (run.gui)
        prepareWindow(run);
    resetRuns(run);
    if (run.gui)
        loadMedia(run);
    loadComboActions(run);
    if (run.gui)
        loadInterface(run);
    loadOutputLogs(run);
    startSection(run);
    finishLoad(run);
    return true;
}

// Turns the given text into a module name and a folder path. "labs/Foo" is taken as it stands and
// named "Foo"; a bare "Foo" is looked up among the local modules; an empty text means the current
// module. Only an empty path is refused here, since chooseExperiment tests whether the path is a
// folder.
bool ExperimentLoader::locateModule(Run& run)
{
    run.moduleName = lastPart(run.path);
    if (run.moduleName.isEmpty())
        run.moduleName = run.app->getCurrentModule();
    run.window = run.gui ? mainWindow() : nullptr;

    if (run.path.indexOf('/') < 0) {
        // Both lookups write their result into run.path. The second, with the flag turned off, is
        // tried only when the first finds nothing.
        if (!findLocalModuleVersion(run.moduleName, nullptr, true, &run.path))
            findLocalModuleVersion(run.moduleName, nullptr, false, &run.path);
    }
    if (run.path.isEmpty()) {
        kelTools::alert("Lab Not Found", "Cannot locate lab: " + run.path);
        return false;
    }
    return true;
}

// Settles run.experiment and run.experimentPath. A name given by the caller goes straight to the
// path; with none, the Exp element of exps.xml is used, then the Section_0 folder, then Section_1.
// For a module at "labs/Foo" and the experiment "Section_1", experimentPath becomes
// "labs/Foo/Section_1".
bool ExperimentLoader::chooseExperiment(Run& run)
{
    const kelString& path = run.path;
    kelString& experiment = run.experiment;
    if (!kelFileUtils::isFolder(path)) {
        // A mistyped lab or folder name: said as such, not as a lab that
        // lacks its files.
        kelTools::alert("Lab Not Found", "Unable to load lab " + path + ": " +
                                               kelFileUtils::absenceReason(path, true) + ".");
        return false;
    }
    if (experiment.isEmpty()) {
        const kelString listPath = path + "/exps.xml";
        kelString listError;
        // Null stands both for a list that is absent and for one that cannot be parsed. listError
        // tells the two apart when the alert is worded below.
        std::unique_ptr<kelXMLElement> exps;
        if (kelFileUtils::fileExists(listPath))
            exps.reset(kelXMLDocument::loadRootElement(listPath, &listError));
        if (exps)
            experiment = exps->getChildText("Exp");
        // The list is the module's text: its name is checked as a named
        // experiment is, so it cannot lead the load into another folder.
        if (!isValidExperimentName(experiment)) {
            kelTools::alert("Alert", "Unable to load lab " + path + ": its experiment list " + listPath +
                                         " names the experiment \"" + experiment +
                                         "\", which is not a folder of the lab.");
            return false;
        }
        // The isEmpty test sits inside the loop so that Section_0 wins when both folders exist,
        // and so that a name found in the list is not overwritten.
        for (const char* section : {"Section_0", "Section_1"}) {
            if (experiment.isEmpty() && kelFileUtils::isFolder(path + "/" + section))
                experiment = section;
        }
        if (experiment.isEmpty()) {
            // What is wrong with the list, in one sentence that names it.
            const kelString problem =
                !listError.isEmpty() ? "its experiment list " + listPath + " cannot be read: " + listError
                : !exps              ? "it has no experiment list " + listPath
                                     : "its experiment list " + listPath + " names no experiment (no Exp element)";
            kelTools::alert("Alert", "Unable to load lab " + path + ": " + problem +
                                         ", and it has no Section_0 or Section_1 folder.");
            return false;
        }
    }
    run.experimentPath = path + "/" + experiment;
    return true;
}

// Asks only when the very same module and experiment are already current, a GUI is there to ask
// in, and the module is not the one named by "startup.lab". Either the caller or the
// "reload.exp.warning" property can demand the question. Declining ends the load before any
// interface file is read.
bool ExperimentLoader::confirmReload(const Run& run, bool askReload)
{
    NuveloApp* app = run.app;
    const bool ask = askReload || kelProperty::getBoolProperty("reload.exp.warning");
    if (ask && run.moduleName == app->getCurrentModule() &&
        run.experiment == app->getCurrentExperiment() && run.gui &&
        run.moduleName != kelProperty::getProperty("startup.lab")) {
        if (!kelTools::promptYesNo("Reload?", "Reload experiment?", true))
            return false;
    }
    return true;
}

// Replaces the roots with those of the new experiment and answers false when there are none. A
// partial success counts as success: if one of three files cannot be parsed, the other two are
// used and an alert names the third. With no root at all, the message goes to an alert in GUI mode
// and to stdout otherwise.
bool ExperimentLoader::readInterfaceFiles(Run& run)
{
    // The old roots must be deleted first, since the assignment below would overwrite the only
    // pointers to them.
    clear();
    interfaceElements_ = loadInterfaceFiles(run.path, run.experiment);
    if (!interfaceElements_.empty()) {
        // Files left out while others loaded: one alert names them all.
        if (!interfaceErrors_.empty())
            kelTools::alert("Alert", joinLines(interfaceErrors_));
        return true;
    }
    run.app->hideSplash();
    kelTools::pauseBriefly();
    kelString message = "Unable to load experiment - no interface files found.";
    if (!interfaceErrors_.empty()) {
        message = "Unable to load experiment " + run.experimentPath + ":\n" + joinLines(interfaceErrors_);
    } else {
        // A mistyped experiment name is the likeliest cause: its folder is
        // named first.
        const kelString absent = kelFileUtils::absenceReason(run.experimentPath, true);
        if (!absent.isEmpty())
            message += "\nThe experiment " + run.experiment + ": " + absent + ".";
        message += "\nLooked for interface_files.xml in " + run.experimentPath + " and " + run.path +
                   ", and for " + kelString::joinWithCommaSpace(interfaceFallbacks(run.path, run.experiment)) + ".";
    }
    if (run.gui)
        kelTools::alert("Alert", message);
    else
        print(message + "\n");
    return false;
}

// The point of no return. Listeners hear of the coming change first, then the old lab is
// forgotten, and only then are the new module, experiment, path and origin made current. Later
// stages such as loadModels and loadImages read the path back through
// NuveloApp::currentModulePath(), so it has to be set here, before they run.
void ExperimentLoader::replaceRunningLab(Run& run)
{
    NuveloApp* app = run.app;
    run.arguments = {{"Experiment", run.experiment}, {"Lab", run.moduleName}, {"Module", run.moduleName}};
    Broadcaster::broadcastGlobal("AboutToLoadExperiment", Broadcaster::kAllModels, run.arguments);

    run.announce("\nInitializing Properties");
    // The application's own properties are loaded before the lab's, which loadInterfaceProperties
    // lays over them at the end of this method. Swapping the two would let the application's
    // values cover the lab's.
    app->loadProperties();
    // The lab that ran goes as a whole, out of sight: models and their
    // registrations, views, tables, windows.
    mainWindow()->hide();
    Broadcaster::broadcastGlobal("ImagesCleared", Broadcaster::kAllModels);
    // Has to come before any stage that registers models, views or tables, or the new lab's would
    // be thrown out along with the old one's.
    LabSession::instance().forget();
    app->setCurrentModule(run.moduleName);
    app->setCurrentExperiment(run.experiment);
    NuveloApp::setCurrentModulePath(run.path);
    // Everything the lab's files hold (views, listeners, menus, keys,
    // scenes) keeps this origin: a downloaded module's content, all of it,
    // runs as downloaded content.
    LabContentOrigin::set(ContentFolders::isDownloadedContent(run.path) ? Action::Origin::DownloadedModule
                                                                         : Action::Origin::InstalledContent);
    loadInterfaceProperties();
}

void ExperimentLoader::loadScenes(const Run& run)
{
    run.announce("\nLoading Scenes");
    loadSceneList(run.path + "/scene_list.xml");
    bool scenesLoaded = false;
    for (kelXMLElement* element : interfaceElements_)
        scenesLoaded = loadSceneFiles(element, run.experimentPath) || scenesLoaded;
    // A null element makes loadSceneFiles try the usual scenes.xml places, so those are used only
    // when no root brought in a scene file.
    if (!scenesLoaded)
        loadSceneFiles(nullptr, run.experimentPath);
}

void ExperimentLoader::loadExperimentModels(const Run& run)
{
    run.announce("\nLoading Models");
    // The call gets a copy of the vector, so the loader's own list keeps its order and length, on
    // which interfaceOrigin(i) depends.
    std::vector<kelXMLElement*> containers = interfaceElements_;
    // loadModels, with its single model file, is the fallback for when the roots' model list
    // yields nothing.
    if (!run.app->loadModelList(containers, run.experimentPath))
        loadModels(run.moduleName, run.experiment, interfaceElements_);
}

void ExperimentLoader::loadStatistics(const Run& run)
{
    run.announce("\nLoading Statistics");
    for (kelXMLElement* element : interfaceElements_)
        StatLoader::loadStats(run.app, element);
}

// Readies fonts, title, status bar and menus before any view is built. The title comes from the
// "app.name" property; only when that is empty does a FrameTitle element count, and then the last
// root that has one wins. The standard menus are created only if the roots bring no custom ones.
void ExperimentLoader::prepareWindow(Run& run)
{
    if (kelGraphicsTool* tool = kelGraphicsTool::getDefaultTool()) {
        for (kelXMLElement* element : interfaceElements_)
            tool->loadFontFromXML(element);
    }
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // Override cursors form a stack in Qt, so each set needs exactly one restore. This flag makes
    // finishLoad restore only if the cursor was really set, which is not the case without a GUI.
    run.cursorSet = true;
    kelString title = kelProperty::getProperty("app.name");
    if (title.isEmpty()) {
        for (kelXMLElement* element : interfaceElements_) {
            if (element->getChild("FrameTitle"))
                title = element->getChildText("FrameTitle");
        }
    }
    print(title + "\n");
    run.window->setWindowTitle(title.toQString());
    // A lab's properties may turn the status bar on or off.
    run.window->setupStatusBar();
    run.announce("\nLoading Access Menus");
    AccessMenuController::loadMenus(interfaceElements_);
    run.announce("\nLoading Menus");
    if (!run.window->loadCustomMenus(interfaceElements_))
        run.window->createMenus();
}

// Needs the models to be registered already, since it goes through the application's model list to
// stop each one. When several roots have a Timer element, each is applied in turn, so the last is
// the last word on the step interval.
void ExperimentLoader::resetRuns(const Run& run)
{
    NuveloApp* app = run.app;
    for (Vantor::VisibleModel* model : app->getModels(Broadcaster::kAllModels)) {
        app->stopSimulation(model);
        app->setStopStep(model, -1);
    }
    for (kelXMLElement* element : interfaceElements_) {
        if (const kelXMLElement* timer = element->getChild("Timer"))
            app->setStepInterval(timer);
    }
}

void ExperimentLoader::loadMedia(const Run& run)
{
    run.announce("\nLoading Module Images");
    // loadImages appends to this list once per root, so it is emptied before the loop rather than
    // inside loadImages; otherwise complaints from the previous lab would show up again.
    imageErrors_.clear();
    for (kelXMLElement* element : interfaceElements_)
        loadImages(element->getChild("LabImages"));
    // Every image the lab lacks, in one alert: a species without its picture
    // is otherwise invisible without a word.
    if (!imageErrors_.empty())
        kelTools::alert("Error", "Lab images missing in " + run.path + ":\n" + joinLines(imageErrors_));
    run.announce("\nLoading Sounds");
    loadSounds(interfaceElements_, run.experimentPath);
    run.announce("\nLoading Info Window Configuration");
    for (kelXMLElement* element : interfaceElements_) {
        kelXMLElementVector configs;
        element->getChildrenWithTags(configs, "InfoWindow");
        InfoWindow::addConfigurations(configs);
    }
    InfoWindow::setCurrentConfiguration("default");
}

// Existing combos are aged and expired before the new ones come in, so that step touches only
// combos from before this load. The roots' combos and scripts follow, and the shared combo file of
// the base folder comes last.
void ExperimentLoader::loadComboActions(const Run& run)
{
    run.announce("\nLoading Combo Actions");
    kelComboAction::ageAll();
    kelComboAction::deleteExpired(-1);
    // A downloaded module's combos and scripts keep that origin.
    for (size_t i = 0; i < interfaceElements_.size(); ++i) {
        kelComboAction::loadAll(interfaceElements_[i], interfaceOrigin(i));
        Script::loadAll(interfaceElements_[i], interfaceOrigin(i));
    }

    run.announce("\nLoading PCC Combo");
    const kelString pccPath = run.app->getBaseDir() + "/labs/common/PccCombo.xml";
    kelString pccText;
    std::unique_ptr<kelXMLElement> pcc;
    if (kelTextFile::readTextFile(pccPath, pccText))
        pcc.reset(kelXMLElement::fromText(pccText, false, false));
    // The shared combo file is optional; one that is there but unreadable
    // loses its combos, which says so.
    if (!pcc && kelFileUtils::fileExists(pccPath)) {
        kelString why;
        // The first attempt gives no reason for its failure, so the file is parsed a second time
        // purely to obtain one for the alert. The resulting tree is discarded, and an empty reason
        // just leaves the colon out of the message.
        std::unique_ptr<kelXMLElement> again(kelXMLDocument::loadRootElement(pccPath, &why));
        kelTools::alert("Error", "The shared combo file " + pccPath + " cannot be read" +
                                     (why.isEmpty() ? kelString() : ": " + why) + "; its combo actions are missing.");
    }
    kelComboAction::loadAll(pcc.get());
}

// Sets up what the views draw on (tag map, landscape defaults, draw tool, scales, templates, keys)
// and then has the window build them from all roots at once. The paths passed along are in the
// same order as the roots.
void ExperimentLoader::loadInterface(const Run& run)
{
    HtmlPages::loadTagFilenameMap(true, run.path);
    // The lab-wide landscape settings: the last root that names the
    // transplant default wins; draw scales add up over the roots.
    bool allowLast = false;
    for (kelXMLElement* element : interfaceElements_) {
        if (const kelXMLElement* allow = element->getChild("AllowTransplantLastIndiv"))
            allowLast = allow->getBoolValue();
    }
    Landscape::setAllowTransplantLastIndivDefault(allowLast);
    run.announce("\nConfiguring Draw Tool");
    DrawTool* drawTool = DrawTool::instance();
    for (kelXMLElement* element : interfaceElements_)
        drawTool->configureWithXML(element);
    for (kelXMLElement* element : interfaceElements_)
        Landscape::loadDrawScales(element->getChild("DrawScales"));
    for (kelXMLElement* element : interfaceElements_)
        ZuveREroroTemplates::loadTemplates(element);
    if (KeystrokeHandler* keys = run.app->getKeystrokeHandler()) {
        for (kelXMLElement* element : interfaceElements_)
            keys->loadKeystrokeActions(element);
    }
    run.announce("\nLoading Interface Objects");
    run.window->loadInterface(interfaceElements_, interfaceFilePaths());
    AudioGraph::createAudibleMenu();
    ActionManager::performActionStatic("action=statusmessage*message=");
}

void ExperimentLoader::loadOutputLogs(const Run& run)
{
    run.announce("\nLoading Output Logs");
    for (kelXMLElement* element : interfaceElements_)
        TableDataFormatter::createFromXML(element);
}

// Handles the section's actions while the window is still hidden and shows it only afterwards, so
// a user doesn't watch the scene being set up.
void ExperimentLoader::startSection(const Run& run)
{
    kelInstrumentationLog::instance().startSceneList(kelString());

    run.announce("\nPerforming Scene Actions");
    loadSectionActions(run.experiment);

    if (run.gui)
        run.window->show();
}

void ExperimentLoader::finishLoad(const Run& run)
{
    run.announce("\nUpdating Steppers");
    ActionManager::performActionStatic("action=updatedosteppers");
    // The first access menu of a run finds its page loaded.
    if (run.gui && !AccessMenuHtmlPanel::existing())
        AccessMenuHtmlPanel::instance();

    run.announce("\nBroadcasting Experiment Loaded");
    // Carries the same Experiment, Lab and Module arguments as "AboutToLoadExperiment", so a
    // listener can pair the two. It goes out near the end, once models, views and section actions
    // are in place.
    Broadcaster::broadcastGlobal("ExperimentLoaded", Broadcaster::kAllModels, run.arguments);

    run.announce("\nModule Load Finished");
    if (run.cursorSet)
        QApplication::restoreOverrideCursor();
    run.app->hideSplash();
    kelTools::pauseBriefly();

    // The flag is only ever set here, not cleared: once the startup lab has finished loading,
    // later loads of other labs leave it true.
    if (run.moduleName == kelProperty::getStringProperty("startup.lab", kelString()))
        sStartupModuleLoaded = true;
}

// The lab's own properties. An installed lab's take every name but the
// keys that steer the server, the updates, the proxy and developer mode: a
// module cannot redirect those. A downloaded module's take only what the
// setting grants give a module's interface.
void ExperimentLoader::loadInterfaceProperties()
{
    for (size_t i = 0; i < interfaceElements_.size(); ++i) {
        const kelXMLElement* properties = interfaceElements_[i]->getChild("kelProperties");
        if (!properties)
            continue;
        const kelString file = i < pathList().size() ? pathList()[i] : kelString();
        print("Loading properties from: " + file + "\n");
        if (ActionGuard::isOutsideOrigin(interfaceOrigin(i)))
            kelProperty::loadModuleProperties(properties, "the interface file " + file);
        else
            kelProperty::loadProperties(properties, [](const kelString& name) { return !isProtectedSetting(name); });
    }
}

void ExperimentLoader::clearSectionActions()
{
    enterTable().clear();
    leaveTable().clear();
}

// Rebuilds the enter and leave lists of one experiment. With "scene.based" on, plain actions are
// stored as enter actions beside the EnterSectionAction ones. With it off, only EnterSectionAction
// texts are stored and the plain ones go to the action manager during the load. So for an Action A
// and an EnterSectionAction B, enter holds both in the first case, and just B in the second.
void ExperimentLoader::loadSectionActions(const kelString& experiment)
{
    // References into a std::map survive the insertion of other keys, so the second lookup and
    // later additions do no harm. Removing this entry does: clearSectionActions must not run while
    // this method is still looping.
    kelStringVector& enter = enterTable()[experiment];
    kelStringVector& leave = leaveTable()[experiment];
    enter.clear();
    leave.clear();
    for (size_t i = 0; i < interfaceElements_.size(); ++i) {
        kelXMLElement* element = interfaceElements_[i];
        const bool sceneBased = kelProperty::getBoolProperty("scene.based");
        kelXMLElementVector children;
        element->getChildrenWithTags(children, sceneBased ? "kelAction,Action,EnterSectionAction"
                                                          : "EnterSectionAction");
        for (const kelXMLElement* child : children)
            enter.push_back(child->getText(false));
        children.clear();
        element->getChildren(children, {"LeaveSectionAction"});
        for (const kelXMLElement* child : children)
            leave.push_back(child->getText(false));
        if (sceneBased)
            continue;
        children.clear();
        element->getChildrenWithTags(children, "kelAction,Action");
        for (const kelXMLElement* child : children)
            if (ActionManager* manager = ActionManager::existing())
                manager->performAction(child->getText(false), nullptr, false, interfaceOrigin(i));
    }
}

// Answers freshly cloned roots that the caller must delete, and refills pathList(), originList()
// and interfaceErrors_ from scratch. The files named by interface_files.xml come first; the usual
// places are tried only if those gave no root at all. A list that cannot be parsed is noted as an
// error and the usual places still get their turn.
std::vector<kelXMLElement*> ExperimentLoader::loadInterfaceFiles(const kelString& modulePath,
                                                                const kelString& experiment)
{
    pathList().clear();
    originList().clear();
    std::vector<kelXMLElement*> result;
    interfaceErrors_.clear();
    kelStringVector tried;
    auto add = [&](const kelString& file) {
        // The list and the usual places may name one file twice.
        if (!kelFileUtils::fileExists(file) || kelString::contains(tried, file))
            return;
        // Noted before parsing, so a broken file that is named twice is parsed and reported once.
        tried.push_back(file);
        kelString error;
        std::unique_ptr<kelXMLElement> root(kelXMLDocument::loadRootElement(file, &error));
        if (!root) {
            interfaceErrors_.push_back("The interface file " + file + " cannot be read: " + error + ".");
            return;
        }
        // These three pushes belong together: index i must mean the same file in the roots, the
        // paths and the origins. The clone is what the caller owns, since root frees its own tree
        // on leaving the lambda.
        result.push_back(root->clone());
        pathList().push_back(file);
        originList().push_back(fileOrigin(file));
    };

    kelString listPath;
    if (kelFileUtils::findFile("interface_files.xml", modulePath + "/" + experiment + "," + modulePath,
                               kelString(), &listPath)) {
        kelString error;
        std::unique_ptr<kelXMLElement> list(kelXMLDocument::loadRootElement(listPath, &error));
        if (!list) {
            interfaceErrors_.push_back("Error loading file: " + listPath + ": " + error + ".");
        } else {
            kelXMLElementVector files;
            list->getChildren(files, {"InterfaceFile"});
            for (const kelXMLElement* file : files) {
                kelString text = file->getText(false);
                // Everything up to and including "LAB_NAME/" is cut, the 9 being its length. With
                // experiment "Section_1", "labs/LAB_NAME/EXP_NAME/ui.xml" becomes
                // "EXP_NAME/ui.xml", then "Section_1/ui.xml", and is finally put under modulePath.
                // Text without the marker is already taken as relative to the module.
                const int marker = text.indexOf("LAB_NAME/");
                if (marker >= 0)
                    text = text.mid(marker + 9);
                text.replace("EXP_NAME", experiment);
                const kelString filePath = modulePath + "/" + text;
                // A listed file stays inside its module.
                if (!ContentFolders::liesIn(filePath, modulePath))
                    continue;
                // Reported here because add() passes over a missing file silently, which suits the
                // usual places, where absence is normal, but not a file the list promised.
                if (!kelFileUtils::fileExists(filePath))
                    interfaceErrors_.push_back("The interface file " + filePath + " listed in " + listPath +
                                               " does not exist" + kelFileUtils::absenceNote(filePath) + ".");
                add(filePath);
            }
        }
    }
    if (result.empty()) {
        for (const kelString& file : interfaceFallbacks(modulePath, experiment))
            add(file);
    }
    return result;
}

// Ordered from general to specific, and every one that exists is loaded, not just the first. For
// "labs/Foo" and "Section_1" these are config/interface.xml under the base folder,
// labs/interface.xml, labs/Foo/interface.xml and labs/Foo/Section_1/interface.xml. The order
// matters to settings where the last root wins: the experiment's file then overrides the shared
// ones.
kelStringVector ExperimentLoader::interfaceFallbacks(const kelString& modulePath, const kelString& experiment)
{
    NuveloApp* app = NuveloApp::instance();
    return {(app ? app->getBaseDir() : kelString()) + "/config/interface.xml",
            withoutLastPart(modulePath) + "/interface.xml", modulePath + "/interface.xml",
            modulePath + "/" + experiment + "/interface.xml"};
}

// Loads a single model from the first usable candidate: the ModelFile of the last root that names
// one, then model.xml of the experiment, then model.xml of the module. The module's folder is
// taken from NuveloApp::currentModulePath(), which must therefore be set beforehand.
void ExperimentLoader::loadModels(const kelString&, const kelString& experiment,
                                  const std::vector<kelXMLElement*>& elements)
{
    NuveloApp* app = NuveloApp::instance();
    if (!app)
        return;
    const kelString modulePath = NuveloApp::currentModulePath();
    std::unique_ptr<Vantor::ConstructableModel> model = Vantor::makeModel();
    model->setExpDir(modulePath + "/" + experiment);

    kelString modelFile;
    for (kelXMLElement* element : elements) {
        if (element->getChild("ModelFile"))
            modelFile = element->getChildText("ModelFile");
    }
    kelStringVector candidates;
    if (!modelFile.isEmpty())
        candidates.push_back(modulePath + "/" + modelFile);
    candidates.push_back(modulePath + "/" + experiment + "/model.xml");
    candidates.push_back(modulePath + "/model.xml");
    // A file the interface's model list named was tried and reported already.
    kelStringVector listed;
    for (kelXMLElement* element : elements) {
        kelXMLElementVector entries;
        element->getChildren(entries, {"Model"});
        for (const kelXMLElement* entry : entries)
            listed.push_back(modulePath + "/" + entry->getChildText("Path"));
    }
    kelString path;
    for (const kelString& candidate : candidates) {
        // The comparison is of path texts, so a listed file is recognised only if it is spelled
        // just like the candidate.
        if (kelFileUtils::fileExists(candidate) && !kelString::contains(listed, candidate)) {
            path = candidate;
            break;
        }
    }

    kelStringVector errors;
    if (path.isEmpty()) {
        // With no model file to load, the newly made model is added as it is. Its name is read in
        // a statement of its own, because within one call release() could be evaluated first and
        // leave the pointer null.
        const kelString id = model->getModelName();
        app->addModel(id, model.release(), true);
    } else if (model->loadModel(path, &errors)) {
        // Registered models are removed only after the new one has loaded, so a file that fails to
        // load leaves them as they are.
        app->removeModel(Broadcaster::kAllModels);
        const kelString id = model->getModelName();
        app->addModel(id, model.release(), true);
    } else {
        // A model that did not load is dropped (unique_ptr), not leaked.
        errors.push_back("Unable to load model at path: " + path);
    }
    // Stands outside the branches because loadModel may also fill in errors while succeeding;
    // those are shown too.
    if (!errors.empty())
        kelTools::alert("Error", modelLoadMessage(path, errors));
}

void ExperimentLoader::loadImages(const kelXMLElement* labImages)
{
    kelGraphicsTool* tool = kelGraphicsTool::getDefaultTool();
    if (!labImages || !tool)
        return;
    kelXMLElementVector images;
    labImages->getChildren(images, {"Image"});
    for (const kelXMLElement* image : images) {
        const kelString name = image->getChildText("Name");
        const kelString file = image->getChildText("File");
        // The loading itself happens in this condition: an image that loads is done with, and so
        // is an entry lacking a name or file, which is passed over without a complaint. What gets
        // past this line is a failed load to be explained.
        if (name.isEmpty() || file.isEmpty() || tool->loadImage(file, name))
            continue;
        // Tells a file that isn't there from one that was found but cannot be decoded, so that the
        // message points to the right cure.
        const kelString found = tool->findImageFile(file);
        kelString error = found.isEmpty()
                              ? "The image file " + NuveloApp::currentModulePath() + "/images/" + file +
                                    " of the lab image '" + name + "' does not exist" +
                                    kelFileUtils::absenceNote(NuveloApp::currentModulePath() + "/images/" + file)
                              : "The image file " + found + " of the lab image '" + name +
                                    "' cannot be read as a picture";
        const kelString species = speciesPicturedBy(name);
        if (!species.isEmpty())
            error += "; the species " + species + " is drawn with it";
        imageErrors_.push_back(error + ".");
    }
}

void ExperimentLoader::loadSounds(const std::vector<kelXMLElement*>& elements,
                                  const kelString& experimentPath)
{
    NuveloApp* app = NuveloApp::instance();
    kelSoundManager* sounds = app ? app->getSoundManager() : nullptr;
    if (!sounds)
        return;
    kelStringVector missing;
    sounds->loadLabSounds(NuveloApp::currentModulePath(), experimentPath,
                          std::vector<const kelXMLElement*>(elements.begin(), elements.end()), &missing);
    // Every sound the lab lacks, in one alert, as for its images: a sound
    // that is not there is otherwise never heard without a word.
    if (!missing.empty())
        kelTools::alert("Error", "Lab sounds missing in " + experimentPath + ":\n" + joinLines(missing));
}

// Answers whether at least one scene file was loaded. With an element, only the Path entries of
// its SceneFiles count, and without such entries the answer is false; with null, scenes.xml is
// tried in the labs, module and experiment folders. All names come from the path:
// "labs/Foo/Section_1" gives the experiment "Section_1", the module "Foo" and the labs folder
// "labs".
bool ExperimentLoader::loadSceneFiles(const kelXMLElement* element, const kelString& experimentPath)
{
    const kelString moduleFolder = withoutLastPart(experimentPath);
    const kelString moduleName = lastPart(moduleFolder);
    const kelString experiment = lastPart(experimentPath);
    const kelString labsFolder = withoutLastPart(moduleFolder);

    kelStringVector candidates;
    if (element) {
        if (const kelXMLElement* files = element->getChild("SceneFiles")) {
            kelXMLElementVector paths;
            files->getChildren(paths, {"Path"});
            for (const kelXMLElement* path : paths)
                candidates.push_back(path->getText(false));
        }
    } else {
        candidates = {labsFolder + "/scenes.xml", moduleFolder + "/scenes.xml",
                      experimentPath + "/scenes.xml"};
    }
    bool loaded = false;
    // Taken by value because the placeholders are replaced in place. LAB_NAME and EXP_NAME are
    // filled in before the macros are expanded, so a macro's arguments may contain them.
    for (kelString candidate : candidates) {
        candidate.replace("LAB_NAME", moduleName);
        candidate.replace("EXP_NAME", experiment);
        candidate = kelDataHolder::expandMacros(candidate);
        loaded = loadScenesFile(candidate) || loaded;
    }
    return loaded;
}

// Looks up with find rather than [], so that asking about an unknown experiment answers an empty
// list without adding an entry. The caller gets a copy, which a later load cannot change.
kelStringVector ExperimentLoader::enterSectionActions(const kelString& experiment)
{
    auto found = enterTable().find(experiment);
    return found == enterTable().end() ? kelStringVector() : found->second;
}

kelStringVector ExperimentLoader::leaveSectionActions(const kelString& experiment)
{
    auto found = leaveTable().find(experiment);
    return found == leaveTable().end() ? kelStringVector() : found->second;
}

// A reference to the live list, not a copy: the next loadInterfaceFiles empties and refills it, so
// a caller that needs the paths for longer must copy them.
const kelStringVector& ExperimentLoader::interfaceFilePaths()
{
    return pathList();
}

bool ExperimentLoader::isStartupModuleLoaded()
{
    return sStartupModuleLoaded;
}

} // namespace nuvelo
