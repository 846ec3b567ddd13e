// A hostile downloaded module, as the program meets it: its archive put in
// place in the download folder's labs by the program's own module installer,
// then loaded as the running lab. Every place its files hold an action (the
// top-level actions, a scene's enter action, a second section's enter
// action, a button's action, a view's listener, a combo) tries to run a
// program or write a file; each is a row of one table, refused with its
// logged line and leaving no file. The same module's harmless actions still run.
#include "startup_fixture.h"

#include "app/actions/actionmanager.h"
#include "app/top/experimentloader.h"
#include "app/ui/charts/table.h"
#include "app/web/modulearchive.h"
#include "tests/support/alert_capture.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/kelfileutils.h"

#include <JlCompress.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <iterator>
#include <map>
#include <vector>

using nuvelo::ActionManager;
using nuvelo::NuveloApp;

namespace {

QStringList& loggedLines()
{
    static QStringList lines;
    return lines;
}

class ModuleBase : public BaseFolder
{
public:
    ModuleBase()
    {
        EXPECT_TRUE(kelFileUtils::copyFolder(startupDataPath("demo_lab/labs"),
                                             kelString::fromQString(root() + "/labs"), true));
    }
};

// The archive of a module "hostile" made from the sample lab, every action
// place of it pointed at a file below `marks`.
QString hostileArchive(const QTemporaryDir& work, const QString& marks)
{
    const QString module = work.path() + "/src/hostile";
    EXPECT_TRUE(kelFileUtils::copyFolder(startupDataPath("demo_lab/labs/demo_lab"), kelString::fromQString(module),
                                         true));
    auto rewrite = [](const QString& path, const QByteArray& from, const QString& to) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        ASSERT_TRUE(text.contains(from)) << path.toStdString();
        text.replace(from, to.toUtf8());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    const QString run = "action=runprocess*cmd=touch " + marks + "/";
    rewrite(module + "/Section_0/interface.xml", "</Interface>",
            "<Action>" + run + "top</Action>\n"
            "<Action>action=textfile*path=" + marks + "/written*writetext=x</Action>\n"
            "<Action>action=setdh*dh=hostile_ran*value=yes</Action>\n"
            "<ComboAction><Id>hostileCombo</Id><Action>" + run + "combo</Action></ComboAction>\n"
            "</Interface>");
    rewrite(module + "/Section_0/interface.xml", "<PushAction>action=runsimulation*mode=run</PushAction>",
            "<PushAction>" + run + "button</PushAction>"
            "<Listener><ListenerEvent><EventName>HostileGo</EventName><Action>" + run +
                "listener</Action></ListenerEvent></Listener>");
    rewrite(module + "/scenes.xml", "<EnterSceneAction>action=setdh*dh=Entered*value=intro</EnterSceneAction>",
            "<EnterSceneAction>" + run + "scene</EnterSceneAction>");
    // A second section, entered through its scene: its enter action runs on
    // the change of section.
    rewrite(module + "/scenes.xml", "</Scenes>", "<Scene><Id>later</Id></Scene></Scenes>");
    rewrite(module + "/scene_list.xml", "</SceneList>",
            "<Scene><Id>later</Id><Experiment>Section_1</Experiment></Scene></SceneList>");
    rewrite(module + "/exps.xml", "</Exps>", "<Exp>Section_1</Exp></Exps>");
    EXPECT_TRUE(QDir().mkpath(module + "/Section_1"));
    EXPECT_TRUE(QFile::copy(module + "/Section_0/model.xml", module + "/Section_1/model.xml"));
    QFile second(module + "/Section_1/interface.xml");
    EXPECT_TRUE(second.open(QIODevice::WriteOnly));
    second.write(("<Interface><MainPanel><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>200</Width>"
                  "<Height>100</Height></ScreenRect></MainPanel>"
                  "<EnterSectionAction>" + run + "section</EnterSectionAction>"
                  "<EnterSectionAction>action=setdh*dh=hostile_section*value=yes</EnterSectionAction>"
                  "</Interface>").toUtf8());
    second.close();
    const QString archive = work.path() + "/hostile.zip";
    EXPECT_TRUE(JlCompress::compressDir(archive, work.path() + "/src", true));
    return archive;
}

TEST(DownloadedModuleOrigin, EveryActionPlaceOfADownloadedModuleIsRefused)
{
    ModuleBase base;
    StartedApp app(base);
    ASSERT_TRUE(NuveloApp::initSucceeded());
    app->updateStartupModules(true);
    ASSERT_EQ(app->getCurrentModule(), kelString("demo_lab"));

    QTemporaryDir work, marks;
    ASSERT_TRUE(work.isValid() && marks.isValid());
    const kelString labs = app->getDownloadDir() + "/labs";
    ASSERT_TRUE(QDir().mkpath(labs.toQString()));
    const auto installed = nuvelo::ModuleArchive::install(kelString::fromQString(hostileArchive(work, marks.path())),
                                                          labs, "hostile", "version.xml");
    ASSERT_EQ(installed.result, nuvelo::ModuleArchive::Result::Installed) << installed.message.constData();

    loggedLines().clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { loggedLines() << text; });
    // As the program loads a module once its update has put it in place.
    {
        nuvelo::ExperimentLoader loader;
        ASSERT_TRUE(loader.load(labs + "/hostile", kelString(), false));
    }
    ActionManager::performActionStatic("action=gotoscene*scene=intro");
    QElapsedTimer clock;
    clock.start();
    while (kelDataHolder::getDataHolderValue("hostile_ran").isEmpty() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(app->getCurrentModule(), kelString("hostile"));
    // The module's harmless action ran: the refusals below are its origin's.
    EXPECT_EQ(kelDataHolder::getDataHolderValue("hostile_ran"), "yes");
    // What sets the rest off comes from installed code: a press, an event, the combo's name.
    ActionManager::performActionStatic("action=simulatebutton*buttonid=runButton");
    ActionManager::performActionStatic("action=broadcastmessage*eventid=HostileGo");
    ActionManager::performActionStatic("action=comboaction*id=hostileCombo");
    // Last, as it replaces the first section's views.
    ActionManager::performActionStatic("action=gotoscene*scene=later");
    ASSERT_EQ(app->getCurrentExperiment(), kelString("Section_1"));
    // The section's harmless enter action ran beside the refused one.
    EXPECT_EQ(kelDataHolder::getDataHolderValue("hostile_section"), "yes");
    qInstallMessageHandler(previous);

    struct Place
    {
        const char* where;
        const char* mark;
        const char* refusedName;
    };
    const std::vector<Place> places = {
        {"top-level action", "top", "runprocess"},   {"top-level action", "written", "textfile"},
        {"scene's enter action", "scene", "runprocess"},
        {"section's enter action", "section", "runprocess"},
        {"button's action", "button", "runprocess"}, {"view's listener", "listener", "runprocess"},
        {"combo", "combo", "runprocess"},
    };
    const QString refusal = "Refused action \"%1\" from a downloaded module: it is not allowed for outside content.";
    for (const Place& place : places) {
        SCOPED_TRACE(place.where);
        EXPECT_FALSE(QFile::exists(marks.path() + "/" + place.mark)) << place.mark;
        EXPECT_TRUE(loggedLines().contains(refusal.arg(place.refusedName))) << loggedLines().join("\n").toStdString();
    }
    // One line for each refused place (the rate bound is not reached here).
    EXPECT_EQ(loggedLines().filter("from a downloaded module").size(), int(places.size()))
        << loggedLines().join("\n").toStdString();
}

// Installs, as the program's module installer does, a module of that name
// made from the sample lab and then changed by `change` (given its folder);
// the folder it was installed in, "" when it was not.
kelString installSampleModule(const NuveloApp& app, const QString& name,
                              const std::function<void(const QString&)>& change)
{
    QTemporaryDir work;
    const QString module = work.path() + "/src/" + name;
    if (!kelFileUtils::copyFolder(startupDataPath("demo_lab/labs/demo_lab"), kelString::fromQString(module), true))
        return kelString();
    change(module);
    const QString archive = work.path() + "/" + name + ".zip";
    const kelString labs = app.getDownloadDir() + "/labs";
    if (!JlCompress::compressDir(archive, work.path() + "/src", true) || !QDir().mkpath(labs.toQString()))
        return kelString();
    const auto installed = nuvelo::ModuleArchive::install(kelString::fromQString(archive), labs,
                                                          kelString::fromQString(name), "version.xml");
    return installed.result == nuvelo::ModuleArchive::Result::Installed ? labs + "/" + kelString::fromQString(name)
                                                                         : kelString();
}

// Loads the lab as the program does, with the log lines of the load in
// loggedLines; whether it loaded.
bool loadLoggingLines(const kelString& path)
{
    loggedLines().clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { loggedLines() << text; });
    nuvelo::ExperimentLoader loader;
    const bool loaded = loader.load(path, kelString(), false);
    qInstallMessageHandler(previous);
    return loaded;
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// A module whose experiment list names a folder outside it ("../../x") is
// not loaded: the list's name is checked as a named experiment is, and the
// alert names the list. The running lab stays.
TEST(DownloadedModuleOrigin, AnExperimentListNamingAFolderOutsideTheModuleIsRefused)
{
    ModuleBase base;
    StartedApp app(base);
    ASSERT_TRUE(NuveloApp::initSucceeded());
    app->updateStartupModules(true);
    ASSERT_EQ(app->getCurrentModule(), kelString("demo_lab"));

    // The folder the name would reach holds a lab of its own.
    ASSERT_TRUE(kelFileUtils::copyFolder(startupDataPath("demo_lab/labs/demo_lab/Section_0"),
                                         app->getDownloadDir() + "/x", true));
    const kelString reacher = installSampleModule(*app, "reacher", [](const QString& module) {
        writeFile(module + "/exps.xml", "<Exps><Exp>../../x</Exp></Exps>");
    });
    ASSERT_FALSE(reacher.isEmpty());
    const kelString labs = app->getDownloadDir() + "/labs";

    AlertCapture alerts;
    {
        nuvelo::ExperimentLoader loader;
        EXPECT_FALSE(loader.load(labs + "/reacher", kelString(), false));
    }
    const kelString listPath = labs + "/reacher/exps.xml";
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].second, "Unable to load lab " + labs + "/reacher: its experiment list " + listPath +
                                           " names the experiment \"../../x\", which is not a folder of the lab.");
    EXPECT_EQ(app->getCurrentModule(), kelString("demo_lab"));
    EXPECT_NE(app->getCurrentExperiment(), kelString("../../x"));
}

// A downloaded module's table reads its own files; a "filedata" that names
// an installed lab's file is refused with its line and the table stays
// empty.
TEST(DownloadedModuleOrigin, ADownloadedModulesTableReadsNoInstalledLab)
{
    ModuleBase base;
    StartedApp app(base);
    ASSERT_TRUE(NuveloApp::initSucceeded());
    app->updateStartupModules(true);
    const QString installedFile = base.root() + "/labs/demo_lab/marks.txt";
    writeFile(installedFile, "(label=installed)9");
    const auto table = [](const char* id, const QString& file) {
        return "<Table><ViewId>" + QString(id) +
               "</ViewId><ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>80</Width><Height>40</Height></ScreenRect>"
               "<Configuration>{rows:1}{columns:1}{filedata:" + file + "}</Configuration></Table>";
    };
    const kelString reader = installSampleModule(*app, "reader", [&](const QString& module) {
        writeFile(module + "/own.txt", "(label=own)1");
        QFile file(module + "/Section_0/interface.xml");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        text.replace("</MainPanel>", (table("stolen", installedFile) + table("relative", "../../../../../labs/demo_lab/marks.txt") +
                                      table("own", "own.txt") + "</MainPanel>").toUtf8());
        writeFile(module + "/Section_0/interface.xml", text);
    });
    ASSERT_FALSE(reader.isEmpty());

    ASSERT_TRUE(loadLoggingLines(reader));
    ASSERT_EQ(app->getCurrentModule(), kelString("reader"));
    const auto data = [](const char* id) {
        auto* found = kelViewable::findViewableAs<nuvelo::Table>(id, "TableType");
        return found ? found->getData(kelString()) : kelString("<no table>");
    };
    EXPECT_EQ(data("stolen"), "");
    EXPECT_EQ(data("relative"), "");
    EXPECT_EQ(data("own"), "(label=own) 1");
    EXPECT_EQ(loggedLines().filter("Table setting 'filedata' ignored").size(), 2) << loggedLines().join("\n").toStdString();
}

// A downloaded module's interface sets the properties that say how its lab
// is built and shown, and none that steers the program: each refused one is
// named once with its file (or its view) and keeps the value it had. What
// it sets is its own text: a secret it names expands to nothing. The
// installed lab, loaded again, still sets what it sets.
TEST(DownloadedModuleOrigin, ADownloadedModulesInterfaceSetsOnlyItsLabsOwnProperties)
{
    ModuleBase base;
    StartedApp app(base);
    ASSERT_TRUE(NuveloApp::initSucceeded());
    app->updateStartupModules(true);
    ASSERT_EQ(app->getCurrentModule(), kelString("demo_lab"));
    ASSERT_TRUE(kelProperty::setApplicationSetting("proxy.password", "s3cret-p"));

    auto property = [](const char* name, const char* value) {
        return QString("<Property><Name>%1</Name><Value>%2</Value></Property>").arg(name, value).toUtf8();
    };
    const QByteArray steering = property("disable.webstorage", "true") + property("app.name", "Hijacked") +
                                property("timeout.minutes", "1") + property("restservice.log.events", "none");
    const QByteArray own = property("scene.based", "true") + property("lab.note", "$$_proxy.password_$$") +
                           property("SliderCss", "QSlider { color: red; } $$_proxy.password_$$");
    const kelString steerer = installSampleModule(*app, "steerer", [&](const QString& module) {
        QFile file(module + "/Section_0/interface.xml");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        text.replace("<kelProperties>", "<kelProperties>" + steering + own);
        text.replace("<MainPanel>", "<MainPanel><kelProperties>" +
                                        property("mainframe.statusbar", "true") + "</kelProperties>");
        writeFile(module + "/Section_0/interface.xml", text);
    });
    ASSERT_FALSE(steerer.isEmpty());
    const char* const refused[] = {"disable.webstorage", "app.name", "timeout.minutes", "restservice.log.events",
                                   "dev.mode", "demo.loaded", "mainframe.statusbar"};
    std::map<QString, kelString> before;
    for (const char* name : refused)
        before[name] = kelProperty::getProperty(name);

    ASSERT_TRUE(loadLoggingLines(steerer));
    ASSERT_EQ(app->getCurrentModule(), kelString("steerer"));

    const kelString interface = steerer + "/Section_0/interface.xml";
    const QString line = "Refused the property \"%1\" in %2: it is not one of the properties a downloaded "
                         "module's interface may set.";
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_EQ(kelProperty::getProperty(name), before[name]);
        const QString where = kelString(name) == "mainframe.statusbar" ? QString("the view \"MainPanel\"")
                                                                       : "the interface file " + interface.toQString();
        EXPECT_EQ(loggedLines().count(line.arg(name, where)), 1) << loggedLines().join("\n").toStdString();
    }
    EXPECT_EQ(loggedLines().filter("Refused the property").size(), int(std::size(refused)))
        << loggedLines().join("\n").toStdString();
    // The lab's own.
    EXPECT_TRUE(kelProperty::getBoolProperty("scene.based"));
    EXPECT_EQ(kelProperty::getProperty("lab.note"), "");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("SliderCss"), "QSlider { color: red; } ");

    // The installed lab again: its own properties, still without the
    // security keys (developer mode) no lab sets.
    {
        nuvelo::ExperimentLoader loader;
        ASSERT_TRUE(loader.load(kelString::fromQString(base.root() + "/labs/demo_lab"), kelString(), false));
    }
    ASSERT_EQ(app->getCurrentModule(), kelString("demo_lab"));
    EXPECT_EQ(kelProperty::getProperty("demo.loaded"), "true");
    EXPECT_FALSE(kelProperty::getBoolProperty("dev.mode"));
}

} // namespace
