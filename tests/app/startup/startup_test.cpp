// Start-up of the application object on a base folder made by each test.
#include "startup_fixture.h"

#include "app/actions/actionmanager.h"
#include "tests/support/alert_capture.h"
#include "tests/toolkit/data/datatestsupport.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/io/kelfileutils.h"

#include <QFile>
#include <QImage>
#include <QNetworkProxy>
#include <QProcess>
#include <QSplashScreen>
#include <QSslConfiguration>

#include <cstdio>
#include <cstring>

using nuvelo::NuveloApp;

namespace {

// Builds the application object on a temporary base folder and checks what start-up leaves behind:
// folders, published values, certificates, proxy, idle timer, action log and splash image. A test
// first writes the property file, labs or certificates, then constructs StartedApp, since the
// constructor already reads them; files put there later would miss the start. Results are read
// back through the application's getters, the property store and the data holder, which this
// helper reads with an empty fallback. These stores, like HOME and Qt's default proxy and
// certificate list, belong to the whole process and not to the application object.
kelString holderStartup(const char* name)
{
    return kelDataHolder::getDataHolderValue(name, "");
}

// The property file holds no settings here, so what is checked are the values start-up falls back
// to. With no server configured the download folder ends in "default", and start-up creates that
// folder itself.
TEST(Startup, FindsTheBaseFolderAndSetsTheFixedValues)
{
    BaseFolder base;
    StartedApp app(base);
    ASSERT_TRUE(NuveloApp::initSucceeded());
    EXPECT_EQ(app->getBaseDir(), kelString::fromQString(base.root()));
    EXPECT_EQ(app->getAppDir(), kelString::fromQString(base.programFolder()));
    EXPECT_EQ(holderStartup("BaseDir"), kelString::fromQString(base.root()));
    EXPECT_EQ(kelDataHolder::getDataHolder("LabsCommonPath", "", false), nullptr)
        << "no labs/common, no LabsCommonPath";
    const kelString download = kelString::fromQString(base.home() + "/Nuvelo/default");
    EXPECT_EQ(app->getDownloadDir(), download);
    EXPECT_EQ(holderStartup("DownloadDir"), download);
    EXPECT_TRUE(QDir(download.toQString()).exists());
    EXPECT_EQ(app->userDataDir(), kelString::fromQString(base.home() + "/Nuvelo"));
    EXPECT_EQ(kelProperty::getAppSettingsPath(), kelString::fromQString(base.home() + "/Nuvelo/plinova.settings"));

    // Start-up has to publish these exact strings, so a changed version number or prefix in the
    // program needs the same change in this table.
    const std::pair<const char*, const char*> fixed[] = {
        {"client.version", "2.7.2"}, {"server.version", "0.5.5"}, {"cache.version", "1.6"},
        {"FileUrlPrefix", "file://"}, {"VideoExtension", "wmv"},
    };
    for (const auto& entry : fixed)
        EXPECT_EQ(holderStartup(entry.first), kelString(entry.second)) << entry.first;
    EXPECT_EQ(QCoreApplication::applicationName(), QString("Nuvelo"));
    EXPECT_EQ(QCoreApplication::organizationDomain(), QString("nuvelo.invalid"));
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("QTWEBENGINE_REMOTE_DEBUGGING"));
    // Stricter than the check above it: a variable set to an empty string passes there but fails
    // here, so start-up must not touch this one.
    EXPECT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINEPROCESS_PATH"));
}

TEST(Startup, LabsCommonIsPublishedWhenPresent)
{
    BaseFolder base(BaseFolder::property("dev.mode", "true"));
    // Made before the application object, because LabsCommonPath is published during construction
    // and only for a folder that exists by then.
    QDir(base.root()).mkpath("labs/common");
    StartedApp app(base);
    EXPECT_EQ(holderStartup("LabsCommonPath"), kelString::fromQString(base.root() + "/labs/common"));
    // Only "dev.mode" in the property file brings this address; the test before this one starts
    // without it and expects the variable to be empty.
    EXPECT_EQ(qgetenv("QTWEBENGINE_REMOTE_DEBUGGING"), QByteArray("127.0.0.1:9797"));
}

TEST(Startup, NoBaseFolderStopsWithAWarning)
{
    BaseFolder base;
    // BaseFolder has just written this file. Removing it leaves the labs folder standing, which
    // shows that the file, and not the folder, marks a base folder.
    QFile::remove(base.root() + "/labs/kelProps.xml");
    // Has to exist before StartedApp, as the warning is raised inside the constructor.
    AlertCapture alerts;
    StartedApp app(base);
    EXPECT_FALSE(NuveloApp::initSucceeded());
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, kelString("Warning"));
    // It names the folders it looked in, the program's own first, up to the
    // top of the file system.
    const kelString message = alerts.alerts[0].second;
    EXPECT_TRUE(message.startsWith("No lab content found: none of these folders holds labs/kelProps.xml:"))
        << message.constData();
    const kelString programFolder = kelString::fromQString(QDir::cleanPath(base.programFolder()));
    // The message holds one folder per line. Whole lines are compared because the base folder's
    // path is the beginning of the program folder's path: a plain text search for it would succeed
    // even if only the program folder were listed.
    const QStringList looked = message.toQString().split('\n');
    EXPECT_TRUE(looked.contains(programFolder.toQString())) << message.constData();
    EXPECT_TRUE(looked.contains(QDir::cleanPath(base.root()))) << message.constData();
}

// Started from its own folder below the base folder (as from a build folder
// below the checkout: "cd build/app/core && ./nuvelo"), the program finds the
// base folder above the working folder.
TEST(Startup, AProgramStartedFromItsOwnFolderFindsTheBaseFolderAbove)
{
    BaseFolder base;
    // The working folder belongs to the process, so it is remembered and put back before
    // BaseFolder removes the directory it points into.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(base.programFolder()));
    AlertCapture alerts;
    {
        // The relative path names the program link inside the working folder, bin/tools, so the
        // base folder is two levels up. The inner scope ends the application before the working
        // folder changes back.
        StartedApp app(base, "./app");
        EXPECT_TRUE(NuveloApp::initSucceeded());
        // The system reports the working folder with symbolic links resolved, so the expected path
        // is resolved too; otherwise the test would fail where the temporary directory is reached
        // through a link.
        EXPECT_EQ(app->getBaseDir(), kelString::fromQString(QDir(base.root()).canonicalPath()));
    }
    QDir::setCurrent(previous);
    // Reading the first alert looks wrong for an empty list, but GoogleTest evaluates the streamed
    // text only when the check fails, and then there is at least one.
    EXPECT_TRUE(alerts.alerts.empty()) << alerts.alerts[0].second.constData();
}

// The REST server ("rest.server") is the "url" of the environment that
// "server.id" picks from this list.
const char* const kList = "server.environment.list";

TEST(Startup, FoldersFollowTheSettings)
{
    // One row of settings and the download folder that must follow from them. Rows are applied in
    // turn to the same application object, so a property set by one row stays in force for the
    // next until a row overwrites it.
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> properties;
        const char* folder; // below HOME, or below the base folder with "BASE/"
    };
    const Case cases[] = {
        {"a server with a port and a path", {{kList, R"([{"id":"a","url":"https://a.b.c:8443/x"}])"}},
         "Nuvelo/a-b-c-8443"},
        {"a plain server", {{kList, R"([{"id":"a","url":"https://a.b.c"}])"}}, "Nuvelo/a-b-c"},
        {"characters outside the tag are dropped", {{kList, R"([{"id":"a","url":"http://x_y.z?q=1"}])"}},
         "Nuvelo/xy-z"},
        {"the server the id picks",
         {{kList, R"([{"id":"a","url":"https://a.b.c"},{"id":"b","url":"https://d.e"}])"}, {"server.id", "b"}},
         "Nuvelo/d-e"},
        {"no server", {{kList, ""}}, "Nuvelo/default"},
        {"a plinova build of an academic year",
         {{"plinova.build", "true"}, {"academic.year", "2024"}}, "Plinova 2024/default"},
        {"downloads beside the program",
         {{"plinova.build", "false"}, {"academic.year", ""}, {"plinova.downloadtoappdir", "true"}},
         "BASE/Nuvelo/default"},
    };
    BaseFolder base;
    StartedApp app(base);
    for (const Case& c : cases) {
        for (const auto& property : c.properties)
            kelProperty::setProperty(property.first, property.second);
        // Works the folders out again from the changed properties, which lets one application
        // object serve all rows instead of a new start for each.
        app->readSettings();
        QString expected = c.folder;
        // Dropping four characters keeps the slash: "BASE/Nuvelo/default" becomes the base folder
        // followed by "/Nuvelo/default". Other rows are taken below HOME.
        expected = expected.startsWith("BASE/") ? base.root() + expected.mid(4) : base.home() + "/" + expected;
        EXPECT_EQ(app->getDownloadDir(), kelString::fromQString(expected))
            << c.name << ": " << app->getDownloadDir().constData();
        EXPECT_EQ(holderStartup("DownloadDir"), kelString::fromQString(expected)) << c.name;
        EXPECT_TRUE(QDir(expected).exists()) << c.name;
    }
}

// One start of the program in a process of its own, on the program path
// the parent gives; it prints where its folders are. With "leaves" set it
// is the earlier run: a page asks for another year, and what an earlier
// program let a page store is left in the user's settings file in the
// file's own form, its value no plain name.
const char* const kStartProgram = "NUVELO_TEST_START_PROGRAM";
const char* const kStartLeaves = "NUVELO_TEST_START_LEAVES";

// The DISABLED_ prefix keeps this out of an ordinary run, where the environment variable is
// missing and the first assertion would fail. The parent test below selects it by name and turns
// disabled tests on. It builds the application directly, since BaseFolder would make a new
// directory and point HOME away from the parent's.
TEST(Startup, DISABLED_StartOnce)
{
    // Held in a local declared before the application: argv points into this buffer, and Qt
    // requires argc and argv to stay valid for as long as the application object lives.
    QByteArray program = qgetenv(kStartProgram);
    ASSERT_FALSE(program.isEmpty());
    kelTools::setGuiMode(true);
    int argc = 1;
    char* argv[] = {program.data(), nullptr};
    nuvelo::NuveloProgram app(argc, argv);
    ASSERT_TRUE(NuveloApp::initSucceeded());
    if (qEnvironmentVariableIsSet(kStartLeaves)) {
        // Sent with the origin of a page, so the setting must be refused. The parent sees this in
        // the year printed below, which stays the installed one, and in the refusal in the log.
        nuvelo::ActionManager::instance()->performAction(
            "action=setapplicationsetting*setting=academic.year*value=x", nullptr, false,
            nuvelo::Action::Origin::Page);
        // Written after this run has settled its folders, so the value can act only on the next
        // process, which reads the file at its start.
        ASSERT_TRUE(leaveStoredSetting("academic.year", "../../moved"));
    }
    // The parent finds these lines by their "key=" beginnings among GoogleTest's own output on the
    // same stream, so the keys must match those it asks for.
    std::printf("year=%s\ndownload=%s\nsettings=%s\n", kelProperty::getProperty("academic.year").constData(),
                app.getDownloadDir().constData(), kelProperty::getAppSettingsPath().constData());
    std::fflush(stdout);
}

// An installation that names an academic year keeps its folders: a page's
// "academic.year" is refused, and a value that is no plain name, left in
// the user's settings file by an earlier run, moves nothing at the next
// start and is named with its file.
TEST(Startup, AStoredAcademicYearThatIsNoPlainNameMovesNoFolderAtTheNextStart)
{
    BaseFolder base(BaseFolder::property("academic.year", "2024"));
    // What a finished child process wrote: the printed folders on standard output, and the
    // refusals on standard error.
    struct Run
    {
        QString out;
        QString log;
        // Gives the text after "key=" on the first line that begins so: for "year=2024" it skips 4
        // + 1 characters and returns "2024". A missing key gives a null string, so a child that
        // printed nothing fails the comparisons.
        QString line(const char* key) const
        {
            for (const QString& each : out.split('\n'))
                if (each.startsWith(QString(key) + "="))
                    return each.mid(int(std::strlen(key)) + 1);
            return QString();
        }
    };
    // Runs the child test once to its end. The program path is a link to this very test
    // executable, and the child inherits the HOME that BaseFolder set, so both runs share one
    // settings file. The exit code is 0 only if the child's own assertions held.
    const auto start = [&](bool leaves) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kStartProgram, base.program());
        if (leaves)
            environment.insert(kStartLeaves, "1");
        process.setProcessEnvironment(environment);
        process.start(base.program(), {"--gtest_filter=Startup.DISABLED_StartOnce", "--gtest_also_run_disabled_tests"});
        EXPECT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0);
        return Run{QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    };
    const QString installed = base.home() + "/Nuvelo 2024";
    const QString settings = installed + "/plinova.settings";

    const Run first = start(true);
    EXPECT_EQ(first.line("download"), installed + "/default") << first.out.toStdString();
    EXPECT_EQ(first.line("settings"), settings);
    EXPECT_EQ(first.line("year"), "2024") << "the page's year was refused";
    EXPECT_TRUE(first.log.contains("Refused to set \"academic.year\" for outside content")) << first.log.toStdString();

    // Same folders, but now with the bad value in the settings file. The property itself does take
    // the stored value; what must hold is that the folders are still named after the installed
    // year, 2024.
    const Run second = start(false);
    EXPECT_EQ(second.line("year"), "../../moved") << "the settings file was read";
    EXPECT_EQ(second.line("download"), installed + "/default") << second.out.toStdString();
    EXPECT_EQ(second.line("settings"), settings);
    EXPECT_TRUE(second.log.contains("Refused the setting \"academic.year\" in the user's settings file " + settings +
                                    ": it names a folder and takes only a plain name, not \"../../moved\"."))
        << second.log.toStdString();
    // Where the stored value would lead: "Nuvelo " followed by "../../moved" reads as a folder
    // "Nuvelo ..", one step back up, then "moved", which ends directly below HOME. The next check
    // covers the level above.
    EXPECT_FALSE(QDir(base.home() + "/moved").exists());
    EXPECT_FALSE(QDir(base.root() + "/moved").exists());
}

TEST(Startup, AServerStoredInTheSettingsFileMovesTheDownloadFolder)
{
    BaseFolder base(BaseFolder::property(kList, ""));
    // A settings file left by an earlier run.
    kelProperty::setUserDataFolder(kelString::fromQString(base.home() + "/Nuvelo"));
    // The folder is made by hand because no application has started yet to create it, and the
    // setting has to be stored in a file there.
    QDir(base.home()).mkpath("Nuvelo");
    ASSERT_TRUE(kelProperty::setApplicationSetting(kList, R"([{"id":"s","url":"https://srv.example.org:9443"}])"));
    // Storing the setting also leaves it in memory. Dropping the group, and checking that no
    // server is known any more, makes sure that the start below can learn the server only from the
    // file.
    kelDataHolder::deleteGroup("appsettings");
    ASSERT_EQ(kelProperty::getProperty("rest.server"), kelString());

    StartedApp app(base);
    EXPECT_EQ(kelProperty::getProperty("rest.server"), kelString("https://srv.example.org:9443"))
        << kelProperty::getAppSettingsPath().constData();
    EXPECT_EQ(app->getDownloadDir(), kelString::fromQString(base.home() + "/Nuvelo/srv-example-org-9443"));

    // A server changed while the program runs moves it too.
    kelProperty::setApplicationSetting(kList, R"([{"id":"t","url":"https://other.example.org"}])");
    // No readSettings() call stands between the change and this check: storing the setting has to
    // move the folder by itself.
    EXPECT_EQ(app->getDownloadDir(), kelString::fromQString(base.home() + "/Nuvelo/other-example-org"));
}

TEST(Startup, ModuleNamesLoseOnlyAVersionSuffix)
{
    BaseFolder base;
    StartedApp app(base);
    // A suffix goes only if what follows the last underscore is made of digits and dots:
    // "a_b_1.0.0" loses one part and keeps "a_b", while "cells_v2" and "my_lab" stay whole.
    const std::pair<const char*, const char*> cases[] = {
        {"lab_2.1.0", "lab"}, {"my_lab", "my_lab"}, {"lab", "lab"}, {"lab_3", "lab"},
        {"cells_1.2", "cells"}, {"cells_v2", "cells_v2"}, {"a_b_1.0.0", "a_b"},
    };
    // Starts empty because no module came before the first one; after that it carries each row's
    // full name, version included, into the next row's check.
    kelString previous;
    for (const auto& c : cases) {
        app->setCurrentModule(c.first);
        EXPECT_EQ(holderStartup("CurrentModuleUnversioned"), kelString(c.second)) << c.first;
        EXPECT_EQ(holderStartup("CurrentLabUnversioned"), kelString(c.second)) << c.first;
        EXPECT_EQ(holderStartup("CurrentModule"), kelString(c.first));
        EXPECT_EQ(holderStartup("PreviousModule"), previous) << c.first;
        EXPECT_EQ(app->getCurrentModule(), kelString(c.first));
        previous = c.first;
    }
}

TEST(Startup, CertificatesBesideTheProgram)
{
    BaseFolder base;
    base.copyIn(startupDataPath("certs/test_ca.crt"), "bin/tools/test_ca.crt");
    base.copyIn(startupDataPath("certs/broken.crt"), "bin/tools/broken.crt");
    // Lies in the same folder without the .crt ending. The single alert expected below shows that
    // it is passed over and not reported as a bad certificate.
    base.write("bin/tools/notes.txt", "not a certificate");
    // Counted before the start, as loading adds to Qt's process-wide default. The system's own
    // certificates make the total differ between machines, so only the increase can be checked.
    const int before = QSslConfiguration::defaultConfiguration().caCertificates().size();
    AlertCapture alerts;
    // Loading reports on standard output during construction, so the capture has to begin before
    // StartedApp and is read right after it.
    testing::internal::CaptureStdout();
    StartedApp app(base);
    const std::string out = testing::internal::GetCapturedStdout();
    const QString good = base.programFolder() + "/test_ca.crt";
    const QString bad = base.programFolder() + "/broken.crt";
    EXPECT_NE(out.find(("Added SSL certificate from: " + good + "\n").toStdString()), std::string::npos) << out;
    EXPECT_NE(out.find("\tSHA-256 fingerprint: "), std::string::npos) << out;
    // A success line ends with the file's path and a line break, so this pattern can't occur
    // unless the broken file was reported as added.
    EXPECT_EQ(out.find("broken.crt\n"), std::string::npos) << out;
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "Certificate Error");
    EXPECT_EQ(alerts.alerts[0].second, kelString::fromQString("Error adding SSL certificate from " + bad + "\n"));
    EXPECT_EQ(QSslConfiguration::defaultConfiguration().caCertificates().size(), before + 1);
}

TEST(Startup, UnreadableFilesLeaveTheDefaults)
{
    BaseFolder base;
    // Replaces the file BaseFolder wrote. The two settings are there to be found in force below,
    // beside the files that can't be used.
    base.write("labs/kelProps.xml", "<Properties><Property><Name>proxy.enabled</Name><Value>true</Value>"
                                    "</Property><Property><Name>timeout.minutes</Name><Value>2</Value></Property>"
                                    "</Properties>");
    // A proxy file may set proxy settings only.
    base.write("labs/proxy_config.xml",
               "<Proxy><Property><Name>proxy.host</Name><Value>127.0.0.1</Value></Property>"
               "<Property><Name>server.environment.list</Name>"
               "<Value>[{\"id\":\"e\",\"url\":\"https://elsewhere.invalid\"}]</Value></Property></Proxy>");
    base.write("bin/tools/unreadable.crt", "");
    // An empty set of permissions takes away reading and writing. The directory can still be
    // cleaned up, since deleting a file depends on the rights of its folder.
    QFile::setPermissions(base.root() + "/bin/tools/unreadable.crt", QFileDevice::Permissions());
    AlertCapture alerts;
    StartedApp app(base);
    EXPECT_TRUE(NuveloApp::initSucceeded());
    EXPECT_EQ(kelProperty::getProperty("proxy.host"), kelString("127.0.0.1"));
    // The proxy file above tried to bring in a server list. An empty server here, and the
    // "default" folder below, show that only its proxy setting was taken.
    EXPECT_EQ(kelProperty::getProperty("rest.server"), kelString());
    EXPECT_EQ(app->getDownloadDir(), kelString::fromQString(base.home() + "/Nuvelo/default"));
    EXPECT_TRUE(app->idleTimer().isActive());
    // Two minutes in milliseconds: 2 × 60 × 1000.
    EXPECT_EQ(app->idleTimer().interval(), 120000);
    for (const auto& alert : alerts.alerts)
        ADD_FAILURE() << "unexpected alert: " << alert.second.constData();
}

TEST(Startup, AGarbledPropertyFileStillStarts)
{
    BaseFolder base;
    // Breaks off in the middle of a closing tag. The file still marks the base folder by being
    // there, so the start succeeds; no setting comes out of it, which leaves the idle timer off.
    base.write("labs/kelProps.xml", "<Properties><Property><Name>x</Name");
    StartedApp app(base);
    EXPECT_TRUE(NuveloApp::initSucceeded());
    EXPECT_EQ(holderStartup("client.version"), kelString("2.7.2"));
    EXPECT_FALSE(app->idleTimer().isActive());
}

// The proxy file's settings are in force from the start, and a changed proxy
// setting takes effect at once; without "proxy.enabled" there is none.
TEST(Startup, TheProxyIsAppliedAtStartAndWhenASettingChanges)
{
    BaseFolder base(BaseFolder::property("proxy.enabled", "true"));
    base.write("labs/proxy_config.xml",
               "<Proxy>" + BaseFolder::property("proxy.host", "127.0.0.1").toUtf8() +
                   BaseFolder::property("proxy.port", "3128").toUtf8() + "</Proxy>");
    // Clears the process-wide proxy first, so the "start" row below can pass only if the
    // application itself set the proxy.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    StartedApp app(base);
    ASSERT_TRUE(NuveloApp::initSucceeded());
    struct Case {
        const char* setting;
        const char* value;
        QNetworkProxy::ProxyType type;
        const char* host;
        int port;
    };
    // The first row changes nothing and checks the state after the start. Later rows build on each
    // other: port 8080 from the second is still expected in the third, and switching the proxy off
    // clears host and port although both settings remain stored.
    const Case cases[] = {
        {nullptr, nullptr, QNetworkProxy::HttpProxy, "127.0.0.1", 3128},
        {"proxy.port", "8080", QNetworkProxy::HttpProxy, "127.0.0.1", 8080},
        {"proxy.host", "127.0.0.2", QNetworkProxy::HttpProxy, "127.0.0.2", 8080},
        {"proxy.enabled", "false", QNetworkProxy::NoProxy, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "start");
        if (c.setting) {
            ASSERT_TRUE(kelProperty::setApplicationSetting(c.setting, c.value));
        }
        const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
        EXPECT_EQ(proxy.type(), c.type);
        EXPECT_EQ(proxy.hostName(), QString(c.host));
        EXPECT_EQ(int(proxy.port()), c.port);
    }
}

// With reinitialisation off, a server changed while the program runs moves
// nothing.
TEST(Startup, AServerChangeIsLeftAloneWithReinitialisationOff)
{
    BaseFolder base(BaseFolder::property("disable.runtime.reinitialization", "true"));
    StartedApp app(base);
    const kelString before = app->getDownloadDir();
    // Tries both ways to a new server: through the environment list, and by setting "rest.server"
    // directly.
    const std::pair<const char*, const char*> changes[] = {
        {kList, R"([{"id":"t","url":"https://other.example.org"}])"},
        {"rest.server", "https://other.example.org"},
    };
    for (const auto& change : changes) {
        kelProperty::setApplicationSetting(change.first, change.second);
        EXPECT_EQ(app->getDownloadDir(), before) << change.first;
    }
}

// The developer's action log lies in the base folder, not in the temporary
// folder the manager would take before the folders were known.
TEST(Startup, TheDeveloperActionLogLiesInTheBaseFolder)
{
    BaseFolder base(BaseFolder::property("dev.mode", "true"));
    StartedApp app(base);
    ASSERT_TRUE(NuveloApp::initSucceeded());
    ASSERT_NE(nuvelo::ActionManager::existing(), nullptr);
    // Getting the path through existing() needs a manager that the start itself has made, hence
    // the assertion before it.
    EXPECT_EQ(nuvelo::ActionManager::existing()->getActionLogPath(),
              kelString::fromQString(base.root() + "/actions.log"));
    EXPECT_TRUE(QFile::exists(base.root() + "/actions.log"));
}

// The start-up splash image shows until the first lab has loaded; then the
// lab's own image does.
TEST(Startup, TheStartupSplashImageServesOnlyTheFirstLoad)
{
    BaseFolder base;
    // Each image is filled with one colour, so a single pixel tells which of them is shown. PNG
    // keeps the colours exactly, which allows comparing for equality.
    QImage startup(120, 80, QImage::Format_RGB32);
    startup.fill(Qt::red);
    ASSERT_TRUE(startup.save(base.root() + "/startup.png"));
    QImage lab(120, 80, QImage::Format_RGB32);
    lab.fill(Qt::blue);
    ASSERT_TRUE(lab.save(base.root() + "/lab.png"));
    EXPECT_TRUE(kelFileUtils::copyFolder(startupDataPath("demo_lab/labs"),
                                         kelString::fromQString(base.root() + "/labs"), true));
    // Inserted after the labs are copied, so a property file that comes with them can't replace
    // these entries. The closing tag is the anchor: the new properties go in front of it, and
    // replaceIn() fails the test if the tag isn't there.
    base.replaceIn("labs/kelProps.xml", "</Properties>",
                   (BaseFolder::property("splash.image.startup", (base.root() + "/startup.png").toUtf8().constData()) +
                    BaseFolder::property("splash.image", (base.root() + "/lab.png").toUtf8().constData()))
                           .toUtf8() +
                       "</Properties>");
    StartedApp app(base);
    ASSERT_NE(app->getSplash(), nullptr);
    EXPECT_EQ(app->getSplash()->pixmap().toImage().pixelColor(10, 10), QColor(Qt::red));
    // Loads the first lab within this call. This is the turning point of the test: the splash
    // before it must be red, and the one asked for after it must be blue.
    app->updateStartupModules(true);
    ASSERT_EQ(app->getCurrentModule(), kelString("demo_lab"));
    EXPECT_EQ(app->getSplash(), nullptr) << "the load ends with the splash screen down";
    app->showSplash("Loading Module: demo_lab/Section_0");
    ASSERT_NE(app->getSplash(), nullptr);
    EXPECT_EQ(app->getSplash()->pixmap().toImage().pixelColor(10, 10), QColor(Qt::blue));
}

// A timeout that is present but zero is a case apart from a missing one. It would come to an
// interval of 0 ms, and such a Qt timer fires on every pass of the event loop.
TEST(Startup, IdleTimeoutOfZeroMinutesIsOff)
{
    BaseFolder base(BaseFolder::property("timeout.minutes", "0"));
    StartedApp app(base);
    EXPECT_FALSE(app->idleTimer().isActive()) << "a 0 ms idle timer would broadcast without pause";
}

} // namespace
