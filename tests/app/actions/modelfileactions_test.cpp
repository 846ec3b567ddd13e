// The model performer's dispatch (model lookup, busy models, engine errors)
// and its model-file and simulation-data actions, on a real engine model.
#include "tests/app/actions/model_action_fixture.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/species.h"
#include "engine/core/vantorexception.h"
#include "engine/core/visiblesimulationdata.h"
#include "app/core/contentfolders.h"
#include "tests/support/file_dialog.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/keldataholder.h"

#include <QDir>
#include <QFile>

namespace {

// A model whose time-step setter fails inside the engine.
class RefusingModel : public Vantor::Model
{
public:
    // The throw comes before anything is stored, so a time-step action on this model can end only
    // in the exception, which the performer has to turn into an answer.
    void setTimestep(unsigned int) override
    {
        throw Vantor::VantorException("Time step refused");
    }
};

// Reads a parameter as an integer for comparison. A null value or a failed read records a test
// failure without stopping the caller, and the null check comes first so that nothing is called
// through a null pointer. On null the result is -1, a number none of the callers expect.
int32_t intValue(kelValue* value)
{
    int32_t out = -1;
    EXPECT_TRUE(value && value->getValue(&out, "int", 4));
    return out;
}

using ModelDispatch = ModelActionTest;

TEST_F(ModelDispatch, ModelLookupBusyModelsAndNamesComeBeforeAnyHandler)
{
    // The parameter starts at 5 and the actions meant to fail ask for 9, so a handler that ran in
    // spite of the refusal would show up as a 9 in the checks below.
    kelValue* density = parameter("density");
    ASSERT_TRUE(density);
    // An id that matches no model is answered with 1, whichever action is asked for.
    EXPECT_EQ(perform("action=setparameter*model=Nope*parameterid=density*value=9"), 1);
    EXPECT_EQ(perform("action=setsitetrait*model=Nope*site=Pond*trait=Level*value=1"), 1);
    // The busy flag is raised by hand, without a running step. It has to be lowered again before
    // the later actions, which would otherwise get the busy answer in place of their own.
    model->setIsProcessingStep(true);
    EXPECT_EQ(perform("action=setparameter*model=Lab*parameterid=density*value=9"),
              nuvelo::ModelActionPerformer::kModelBusy);
    model->setIsProcessingStep(false);
    EXPECT_EQ(intValue(density), 5);
    // Action names are matched with their case: this is the action that succeeds below, spelt with
    // capitals, and it answers 1 and changes nothing.
    EXPECT_EQ(perform("action=SetParameter*model=Lab*parameterid=density*value=9"), 1);
    EXPECT_EQ(intValue(density), 5);
    // An empty id and one beginning "default" reach the default model.
    EXPECT_EQ(perform("action=setparameter*parameterid=density*value=6"), 0);
    EXPECT_EQ(intValue(density), 6);
    // The capital D does not matter here. The id still counts as beginning with "default", so the
    // value goes from 6 to 8 on the same parameter.
    EXPECT_EQ(perform("action=setparameter*model=DefaultModel*parameterid=density*value=8"), 0);
    EXPECT_EQ(intValue(density), 8);
}

TEST_F(ModelDispatch, AnEngineErrorIsAlertedOnceAndAnswersOne)
{
    // The model is loaded from a real file before it is registered, so the lookup and the dispatch
    // succeed and the only thing left to fail is the setter. The test hands the pointer to the
    // manager and does not delete it.
    auto* refusing = new RefusingModel();
    kelStringVector errors;
    ASSERT_TRUE(refusing->loadModel(modelFixturePath("one_site.xml"), &errors));
    manager.addModel("Refusing", refusing, false);
    AlertCapture alerts;
    EXPECT_EQ(perform("action=setmodeltimestep*model=Refusing*modeltimestep=4"), 1);
    // A fatal assertion, because the next lines index the first entry and would read past the end
    // of an empty list.
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "Error");
    EXPECT_EQ(alerts.alerts[0].second, "Time step refused");
    // The performer goes on serving other models.
    EXPECT_EQ(perform("action=setmodeltimestep*model=Lab*modeltimestep=4"), 0);
}

TEST_F(ModelDispatch, PopulationEventAndModelEventAreOneHandler)
{
    // Both names go through the same four checks, so a difference between the two spellings fails
    // under the name given in the trace. An event name that means nothing to the model still
    // answers 0, while an unknown site or species answers 1.
    for (const char* name : {"populationevent", "modelevent"}) {
        SCOPED_TRACE(name);
        const kelString base = kelString("action=") + name + "*model=Lab";
        EXPECT_EQ(perform(base + "*event=Nothing"), 0);
        EXPECT_EQ(perform(base + "*event=Nothing*site=Nope"), 1);
        EXPECT_EQ(perform(base + "*event=Nothing*species=Nope"), 1);
        // A "landscape" that names no landscape view: the plain event.
        EXPECT_EQ(perform(base + "*event=Nothing*landscape=Map"), 0);
    }
}

using SimulationDataActions = ModelActionTest;

TEST_F(SimulationDataActions, StoringANameTwiceAndRestoringAnUnknownOneAreAlerted)
{
    // The capture spans the whole test and its list keeps growing: empty after the first store,
    // one entry after the repeated name, two after the unknown one. That is why the last alert is
    // read at index 1.
    AlertCapture alerts;
    EXPECT_EQ(perform("action=storesimdata*model=Lab*name=first"), 0);
    EXPECT_TRUE(alerts.alerts.empty());
    EXPECT_EQ(perform("action=storesimdata*model=Lab*name=first"), 1);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "Error");
    EXPECT_EQ(alerts.alerts[0].second,
              "Error(s) storing data:\nError: Data name already exists for first");

    // The log is asked for mixed-case names but reports them in lower case. The whole list is
    // compared, so an extra event, a missing one or a changed order fails.
    EventLog log({"SimulationLoaded", "IndividualListChanged"});
    EXPECT_EQ(perform("action=restoresimdata*model=Lab*name=never"), 1);
    ASSERT_EQ(alerts.alerts.size(), 2u);
    EXPECT_EQ(alerts.alerts[1].second,
              "Error(s) loading data:\nError: No simulation data object found found with name never");
    // Both events go out whether the restore worked or not.
    EXPECT_EQ(log.ids(), kelStringVector({"simulationloaded", "individuallistchanged"}));
}

// Follows one value through the snapshot. Level is 7 when "seven" is stored and then becomes 1; a
// restore with tomodel=false leaves the 1, and a restore without that argument brings back the 7.
// An absent tomodel therefore acts like a true one, and "TRUE" in capitals is accepted as well.
TEST_F(SimulationDataActions, ASnapshotComesBackAndTomodelDecidesWhetherTheActionsAct)
{
    Vantor::SimulationSite* pond = lab()->getModelSite("Pond")->getSimulationSite();
    ASSERT_TRUE(pond->setQuantTraitValue("Level", 7.0f));
    EXPECT_EQ(perform("action=storesimdata*model=Lab*name=seven*tomodel=TRUE"), 0);
    EXPECT_EQ(perform("action=storesimdata*model=Lab*name=other*tomodel=false"), 1);
    ASSERT_TRUE(pond->setQuantTraitValue("Level", 1.0f));
    EXPECT_EQ(perform("action=restoresimdata*model=Lab*name=seven*tomodel=false"), 1);
    EXPECT_FLOAT_EQ(pond->getQuantTraitValue("Level"), 1.0f);
    // Two rounds show that a restore does not use up or alter the snapshot: Level is set to 2 at
    // the end of the first round, and the second must bring it back to 7.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(perform("action=restoresimdata*model=Lab*name=seven"), 0);
        // The site is looked up again after the restore, so the test does not depend on the old
        // simulation object outliving it.
        pond = lab()->getModelSite("Pond")->getSimulationSite();
        EXPECT_FLOAT_EQ(pond->getQuantTraitValue("Level"), 7.0f);
        pond->setQuantTraitValue("Level", 2.0f);
    }
    // The other name was never stored.
    AlertCapture alerts;
    EXPECT_EQ(perform("action=restoresimdata*model=Lab*name=other"), 1);
}

TEST_F(SimulationDataActions, ASavedFileLoadsBackToTheSameState)
{
    Vantor::SimulationSite* pond = lab()->getModelSite("Pond")->getSimulationSite();
    ASSERT_TRUE(pond->setQuantTraitValue("Level", 4.5f));
    // Three individuals are added besides the changed trait, so that the saved file has to carry
    // both trait values and populations.
    EXPECT_EQ(perform("action=populateregion*model=Lab*site=Pond*species=A*count=3"), 0);
    EXPECT_EQ(perform("action=savesimfile*model=Lab*savepath=run.sim"), 0);
    const kelString saved = module + "/run.sim";
    // These bytes are kept as the reference for the second save at the end of the test.
    const QByteArray before = fileBytes(saved);
    ASSERT_FALSE(before.isEmpty());

    // The population and the trait are both wiped before loading. Without this the later checks
    // would pass even if the load did nothing.
    EXPECT_EQ(perform("action=exterminateregion*model=Lab*site=Pond*species=A"), 0);
    pond->setQuantTraitValue("Level", 0.0f);
    EventLog log({"SimulationLoaded", "IndividualListChanged"});
    EXPECT_EQ(perform("action=loadsimfile*model=Lab*simfile=" + saved), 0);
    EXPECT_EQ(log.ids(), kelStringVector({"simulationloaded", "individuallistchanged"}));
    // Fetched anew after the load, since the pointer taken at the start may belong to the state
    // that was replaced.
    pond = lab()->getModelSite("Pond")->getSimulationSite();
    EXPECT_FLOAT_EQ(pond->getQuantTraitValue("Level"), 4.5f);
    EXPECT_EQ(pond->getIndividuals(lab()->getSpecies("A"))->size(), 3u);
    // Saving the reloaded run must give the same file byte for byte. This also catches state that
    // the checks above do not read, and it means the format may hold nothing that differs from one
    // save to the next, such as a time of writing.
    EXPECT_EQ(perform("action=savesimfile*model=Lab*savepath=again.sim"), 0);
    EXPECT_EQ(fileBytes(module + "/again.sim"), before);
}

TEST_F(SimulationDataActions, FilesAreWrittenOnlyInsideTheModuleFolder)
{
    // The test makes the subfolder itself, so the save below shows only that a path into an
    // existing subfolder is accepted.
    QDir(module.toQString()).mkdir("inner");
    EXPECT_EQ(perform("action=savesimfile*model=Lab*savepath=inner/ok.sim"), 0);
    EXPECT_TRUE(QFile::exists(kelString(module + "/inner/ok.sim").toQString()));
    // The answer alone is not enough: the next line looks on the disk as well, because a file
    // could have been written before the action reported its failure.
    EXPECT_EQ(perform("action=savesimfile*model=Lab*savepath=../escaped.sim"), 1);
    EXPECT_FALSE(QFile::exists(kelString(module + "/../escaped.sim").toQString()));
    // This path is absolute and begins with the module folder's own text, yet the ".." climbs out
    // of it. Comparing the start of the path is therefore not enough; the dots have to be resolved
    // first.
    EXPECT_EQ(perform("action=savemodelxml*model=Lab*path=" + module + "/../escaped.xml"), 1);
    EXPECT_FALSE(QFile::exists(kelString(module + "/../escaped.xml").toQString()));

    // The capture starts only here, so alerts from the refused saves above are not counted and the
    // missing file must account for exactly one.
    AlertCapture alerts;
    EXPECT_EQ(perform("action=loadsimfile*model=Lab*simfile=" + module + "/missing.sim"), 1);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    // A data file is named as such, with what was wrong and what became of the run.
    EXPECT_TRUE(alerts.alerts[0].second.startsWith("Error(s) loading simulation data from " + module +
                                                   "/missing.sim:\n"))
        << alerts.alerts[0].second.constData();
    EXPECT_TRUE(alerts.alerts[0].second.endsWith("\nThe run was left as it was."));
}

TEST_F(SimulationDataActions, TimeStepAndResetModeReadTheirTexts)
{
    // The fraction is cut off, not rounded: 12.9 gives 12, where rounding would give 13.
    EXPECT_EQ(perform("action=setmodeltimestep*model=Lab*modeltimestep=12.9"), 0);
    EXPECT_EQ(lab()->getVisibleSimulationData()->getGlobalTimestep(), 12u);

    // The mode is the one the model must have after the action, so for a refused word it is the
    // mode left by the case before.
    struct ModeCase {
        const char* word;
        int result;
        Vantor::ResetMode mode;
    };
    // The order matters, because each case starts from the mode the previous one left. "reload" is
    // refused and must leave RESET_ALL_SITES in place. The second "selectedsite" moves the mode
    // away again, so that "reloadsimdata" has to change it; without that step the last case would
    // pass even if the word were ignored.
    const ModeCase cases[] = {
        {"AllSites", 0, Vantor::RESET_ALL_SITES},
        {"reload", 1, Vantor::RESET_ALL_SITES},
        {"selectedsite", 0, Vantor::RESET_SELECTED_SITE},
        {"ReloadSimFile", 0, Vantor::RESET_RELOAD_SIM_DATA},
        {"selectedsite", 0, Vantor::RESET_SELECTED_SITE},
        {"reloadsimdata", 0, Vantor::RESET_RELOAD_SIM_DATA},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(perform(kelString("action=setmodelresetmode*model=Lab*mode=") + c.word), c.result);
        EXPECT_EQ(lab()->getResetMode(), c.mode);
    }

    EXPECT_EQ(perform("action=setselectedsite*model=Lab*site=Marsh"), 0);
    EXPECT_EQ(lab()->getSelectedModelSite()->getName(), "Marsh");
    // An unknown site answers 1 and keeps the earlier selection instead of clearing it.
    EXPECT_EQ(perform("action=setselectedsite*model=Lab*site=Nope"), 1);
    EXPECT_EQ(lab()->getSelectedModelSite()->getName(), "Marsh");
}

using ModelFileActions = ModelActionTest;

TEST_F(ModelFileActions, LoadingAModelReplacesItUnderItsIdAndRetiresTheOld)
{
    QDir(module.toQString()).mkdir("models");
    // The file is copied into the module because the action below names it by a relative path,
    // which is resolved against the module folder.
    ASSERT_TRUE(QFile::copy(modelFixturePath("models/a.xml").toQString(),
                            kelString(module + "/models/a.xml").toQString()));
    // The old pointer is kept for comparison. The replaced model stays in the manager's retired
    // list, so its address cannot be reused for the new one and the inequality below really means
    // a different object.
    Vantor::Model* old = lab();
    EXPECT_EQ(perform("action=loadmodelxml*model=Lab*path=models/a.xml"), 0);
    Vantor::Model* fresh = lab();
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(fresh->getModelSite("Stream"));
    // The replaced model was also the default one, so that role has to pass to the new model along
    // with the id.
    EXPECT_EQ(manager.getDefaultModel(), fresh);
    const auto& retired = manager.getRetiredModels();
    EXPECT_NE(std::find(retired.begin(), retired.end(), old), retired.end());

    // Later actions under the id reach the fresh model.
    EXPECT_EQ(perform("action=setparameter*model=Lab*parameterid=arrivals*value=7"), 0);
    EXPECT_EQ(intValue(fresh->getValueForId("arrivals")), 7);
    // The density parameter belonged to the replaced model. The answer 1 shows that actions under
    // the id no longer reach it.
    EXPECT_EQ(perform("action=setparameter*model=Lab*parameterid=density*value=7"), 1);
}

TEST_F(ModelFileActions, TheSameFileLoadsAgainOverItsOwnModel)
{
    QDir(module.toQString()).mkdir("models");
    ASSERT_TRUE(QFile::copy(modelFixturePath("lab_model.xml").toQString(),
                            kelString(module + "/models/lab.xml").toQString()));
    Vantor::Model* old = lab();
    AlertCapture alerts;
    EXPECT_EQ(perform("action=loadmodelxml*model=Lab*path=models/lab.xml"), 0);
    // Reports the text of an unexpected alert as a failure, which says more than a wrong count
    // would.
    for (const auto& alert : alerts.alerts)
        ADD_FAILURE() << alert.second.constData();
    EXPECT_NE(lab(), old);
    EXPECT_EQ(perform("action=setparameter*model=Lab*parameterid=density*value=9"), 0);
    int32_t value = 0;
    // The parameter is looked up through the current model, since a pointer taken before the load
    // would lead to the old one.
    ASSERT_TRUE(lab()->getValueForId("density")->getValue(&value, "int", 4));
    EXPECT_EQ(value, 9);
}

// A model file that does not load leaves the model as it was and is named
// in one alert, with what is wrong with it: that it is not there, where its
// XML breaks (the reader's message, line and column), or that it holds no
// model.
TEST_F(ModelFileActions, AFailedLoadKeepsTheModelAndNamesTheFileAndWhy)
{
    QDir(module.toQString()).mkpath("models");
    QFile broken(module.toQString() + "/models/broken.xml");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The third line opens Site and never closes it. After one leading space, "<Site>" fills
    // columns 2 to 7, so the mismatched closing tag starts at column 8, the position the alert
    // must give. Changing the spacing here changes the expected text below.
    broken.write("<FenwoldModel>\n <ModelName>B</ModelName>\n <Site></FenwoldModel>\n");
    // Closing flushes the buffered text to the disk, so the loader sees the whole file.
    broken.close();
    ASSERT_TRUE(QFile::copy(modelFixturePath("not_a_model.xml").toQString(),
                            kelString(module + "/models/not_a_model.xml").toQString()));
    struct Case
    {
        kelString path;    // as the action gives it
        kelString file;    // as the alert names it
        kelString reason;
    };
    const Case cases[] = {
        {"models/missing.xml", module + "/models/missing.xml",
         "Could not find or open model xml file: it does not exist"},
        {"models/broken.xml", module + "/models/broken.xml",
         "Model xml file is malformed: Mismatched XML tags 'Site' and 'FenwoldModel' at line 3, "
         "column 8"},
        {"models/not_a_model.xml", module + "/models/not_a_model.xml", "The file holds no FenwoldModel element"},
    };
    // Taken once before the loop, because no case may replace the model.
    Vantor::Model* old = lab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.constData());
        // A new capture for each case, so the single alert at index 0 belongs to the file being
        // tried.
        AlertCapture alerts;
        EXPECT_EQ(perform("action=loadmodelxml*model=Lab*path=" + c.path), 1);
        EXPECT_EQ(lab(), old);
        ASSERT_EQ(alerts.alerts.size(), 1u);
        EXPECT_EQ(alerts.alerts[0].first, "Error");
        EXPECT_EQ(alerts.alerts[0].second, "Error(s) loading model " + c.file + ":\n" + c.reason);
    }
}

TEST_F(ModelFileActions, SavingWritesTheDefinitionAndReportsAFailedWrite)
{
    const kelString path = module + "/saved.xml";
    EXPECT_EQ(perform("action=savemodelxml*model=Lab*path=" + path), 0);
    const QByteArray written = fileBytes(path);
    // Only a few elements are looked for, so the layout of the file may change without breaking
    // this test.
    EXPECT_TRUE(written.contains("<FenwoldModel>"));
    EXPECT_TRUE(written.contains("<SiteName>Marsh</SiteName>"));
    EXPECT_TRUE(written.contains("<SpeciesName>A</SpeciesName>"));

    // The place to write is a folder, which cannot be opened as a file (a
    // read-only folder would not stop a test run as root): the file and the
    // system's reason are named.
    QDir(module.toQString()).mkdir("taken");
    AlertCapture alerts;
    EXPECT_EQ(perform("action=savemodelxml*model=Lab*path=" + module + "/taken"), 1);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "Error");
    EXPECT_EQ(alerts.alerts[0].second,
              "Model file could not be written: " + module + "/taken (Filename refers to a directory)");
}

} // namespace

namespace {

// Without a window no file can be asked for: each file action given no path
// finds no file at once, leaves the model as it is and answers 1.
TEST_F(ModelFileActions, WithoutAWindowNoFileIsAskedForAndNothingIsDone)
{
    // The mode outlives this test, so it is remembered and put back at the end. The checks in
    // between are non-fatal, so a failure there does not skip the restoring line.
    const bool wasGui = kelTools::isGuiMode();
    kelTools::setGuiMode(false);
    for (const char* action : {"action=loadmodelxml*model=Lab", "action=savemodelxml*model=Lab",
                               "action=loadsimfile*model=Lab", "action=savesimfile*model=Lab"}) {
        SCOPED_TRACE(action);
        EXPECT_EQ(perform(action), 1);
        EXPECT_EQ(lab(), model);
    }
    kelTools::setGuiMode(wasGui);
    // Shows that neither of the two save actions wrote a file under some name of its own.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

// Where a model or run file is read from, by who named it: the lab's own
// content reads its lab, the labs, the download folder and the user's own
// folder there, and nothing else; a path the command line or the user gave
// (typed, or chosen in the file dialog) is read wherever it is; a page or a
// downloaded module reads neither an installed lab nor elsewhere. A refused
// file is named with the folders the action may read, and the model stays.
TEST_F(ModelFileActions, AFileIsReadWhereItsNamerMayRead)
{
    // Three unrelated temporary folders, so a file in one of them cannot be reached by way of a
    // root that covers another.
    QTemporaryDir baseRoot, downloadRoot, elsewhere;
    ASSERT_TRUE(baseRoot.isValid() && downloadRoot.isValid() && elsewhere.isValid());
    const kelString base = kelString::fromQString(baseRoot.path());
    const kelString download = kelString::fromQString(downloadRoot.path());
    const kelString outside = kelString::fromQString(elsewhere.path());
    kelDataHolder::setProgramValue("BaseDir", base);
    kelDataHolder::setProgramValue("DownloadDir", download);
    // Fixes the user as "u1", which makes the folder u1/files under the download folder that
    // user's own.
    nuvelo::ContentFolders::setUserSource([]() -> kelString { return "u1"; });
    const kelString otherLab = base + "/labs/other";
    const kelString userFiles = download + "/u1/files";
    for (const kelString& folder : kelStringVector{module + "/models", otherLab, userFiles, outside})
        ASSERT_TRUE(QDir().mkpath(folder.toQString()));
    // The download folder itself already exists, so it appears in this list but not in the one
    // above, which only creates folders.
    for (const kelString& folder : kelStringVector{module + "/models", otherLab, userFiles, download, outside})
        ASSERT_TRUE(QFile::copy(modelFixturePath("lab_model.xml").toQString(), kelString(folder + "/lab.xml").toQString()));
    // The outside copy is a run that loads correctly from the module folder, so when it is refused
    // the reason can only be where it lies.
    ASSERT_EQ(perform("action=savesimfile*model=Lab*savepath=state.sim"), 0);
    ASSERT_TRUE(QFile::copy(kelString(module + "/state.sim").toQString(), kelString(outside + "/state.sim").toQString()));

    using O = nuvelo::Action::Origin;
    struct Case
    {
        O origin;
        kelString action;
        kelString file; // as a refusal names it; "" where the file is read
    };
    // The folders in the order the refusal lists them. The user's own folder has no entry because
    // it lies under the download folder.
    const kelString installedRoots = module + ", " + base + "/labs, " + download;
    // The same outside file is refused for installed content and for a page but read for the
    // command line and for user input, so the origin alone decides. The model loads that succeed
    // all bring in copies of lab_model.xml, so later cases start from the same definition.
    const Case cases[] = {
        {O::InstalledContent, "loadmodelxml*path=" + outside + "/lab.xml", outside + "/lab.xml"},
        {O::InstalledContent, "loadmodelxml*path=" + modelFixturePath("lab_model.xml"), modelFixturePath("lab_model.xml")},
        {O::InstalledContent, "loadsimfile*simfile=" + outside + "/state.sim", outside + "/state.sim"},
        {O::InstalledContent, "loadmodelxml*path=models/lab.xml", ""},
        {O::InstalledContent, "loadmodelxml*path=" + otherLab + "/lab.xml", ""},
        {O::InstalledContent, "loadmodelxml*path=" + download + "/lab.xml", ""},
        {O::InstalledContent, "loadmodelxml*path=" + userFiles + "/lab.xml", ""},
        {O::InstalledContent, "loadsimfile*simfile=state.sim", ""},
        {O::CommandLine, "loadmodelxml*path=" + outside + "/lab.xml", ""},
        {O::CommandLine, "loadsimfile*simfile=" + outside + "/state.sim", ""},
        {O::UserInput, "loadmodelxml*path=" + outside + "/lab.xml", ""},
        {O::Page, "loadmodelxml*path=" + outside + "/lab.xml", outside + "/lab.xml"},
        {O::Page, "loadmodelxml*path=" + otherLab + "/lab.xml", otherLab + "/lab.xml"},
        {O::DownloadedModule, "loadmodelxml*path=" + download + "/lab.xml", download + "/lab.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action.constData());
        // The action is built here instead of through the fixture's helper because the origin has
        // to be given. A row such as "loadsimfile*simfile=state.sim" becomes
        // "action=loadsimfile*simfile=state.sim*model=Lab".
        std::unique_ptr<nuvelo::Action> action(nuvelo::Action::fromText("action=" + c.action + "*model=Lab", c.origin));
        ASSERT_TRUE(action);
        // Read again for every case, since a successful load earlier in the table has already
        // replaced the model.
        Vantor::Model* old = lab();
        EventLog loaded({"SimulationLoaded"});
        AlertCapture alerts;
        const int result = performer.perform(*action);
        // Inside this loop the name is a flag for the kind of file and hides the fixture's model
        // of the same name.
        const bool model = c.action.startsWith("loadmodelxml");
        if (c.file.isEmpty()) {
            EXPECT_EQ(result, 0);
            // The streamed text is evaluated only when the check fails, that is when there is at
            // least one alert, so taking the front entry is valid.
            EXPECT_TRUE(alerts.alerts.empty()) << alerts.alerts.front().second.constData();
            // The two kinds of load show success differently: a model file puts a new object under
            // the id, while a run file is recognised by exactly one SimulationLoaded event.
            if (model) {
                EXPECT_NE(lab(), old);
            } else {
                EXPECT_EQ(loaded.ids().size(), 1u);
            }
            continue;
        }
        EXPECT_EQ(result, 1);
        EXPECT_EQ(lab(), old);
        EXPECT_TRUE(loaded.ids().empty());
        ASSERT_EQ(alerts.alerts.size(), 1u);
        const kelString line = kelString(model ? "Model file" : "Simulation data") + " could not be read: " + c.file +
                               " (it lies outside the folders this action may read: ";
        EXPECT_TRUE(alerts.alerts[0].second.startsWith(line)) << alerts.alerts[0].second.constData();
        // The beginning of the message is checked for every refusal, but the full list of folders
        // only for installed content, as the other origins may read different ones.
        if (c.origin == O::InstalledContent) {
            EXPECT_EQ(alerts.alerts[0].second, line + installedRoots + ")");
        }
    }

    // The user's own choice in the file dialog, when the lab's action names no file.
    const bool wasGui = kelTools::isGuiMode();
    // The dialog is offered only in window mode. The prepared answer must be in place before the
    // action runs, because the action asks for the file while it is being performed.
    kelTools::setGuiMode(true);
    QString shown;
    kelTest::answerFileDialog(kelString(outside + "/lab.xml").toQString(), &shown);
    Vantor::Model* old = lab();
    // The chosen file is the outside copy that the table refuses when installed content names it.
    // Here it loads because the user picked it.
    EXPECT_EQ(perform("action=loadmodelxml*model=Lab"), 0);
    EXPECT_NE(lab(), old);
    // Text in this string shows that the dialog was really reached, and that the path did not come
    // from elsewhere.
    EXPECT_FALSE(shown.isEmpty());
    kelTools::setGuiMode(wasGui);

    // The user source and both folder values are held outside the fixture, so they are cleared to
    // keep later tests from seeing these temporary folders.
    nuvelo::ContentFolders::setUserSource(nullptr);
    kelDataHolder::setProgramValue("DownloadDir", kelString());
    kelDataHolder::setProgramValue("BaseDir", kelString());
}

} // namespace
