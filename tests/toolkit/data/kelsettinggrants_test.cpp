// Which settings outside content may set, and the folder names the
// settings give: every granted row with its reason, the program's steering
// settings and the folder names refused for outside text with one line each,
// a folder's name taken only as a plain name when it is written and again
// when it is read.
#include "toolkit/data/kelsettinggrants.h"

#include "tests/toolkit/data/datatestsupport.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"

#include <QFile>
#include <QTemporaryDir>

#include <iterator>
#include <memory>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

// The log lines written while it lives.
class LogLines
{
public:
    // Qt takes a plain function pointer as handler, so the record has to be static and is shared
    // by all instances. Construction empties it, so create one just before the calls whose lines
    // are wanted; destruction puts the previous handler back.
    LogLines() : previous_(qInstallMessageHandler(&LogLines::record)) { lines().clear(); }
    ~LogLines() { qInstallMessageHandler(previous_); }
    static QStringList& lines()
    {
        static QStringList recorded;
        return recorded;
    }

private:
    // Records messages of every type and passes none on, so an unrelated warning would land in the
    // list as well.
    static void record(QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; }
    QtMessageHandler previous_;
};

class SettingGrantsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        kelProperty::setUserDataFolder(kelString::fromQString(folder.path()));
    }
    void TearDown() override { kelProperty::setUserDataFolder(""); }

    // The raw bytes on disk, for comparing before and after; a file that cannot be opened reads as
    // empty.
    QByteArray settingsFile() const
    {
        QFile file(kelProperty::getAppSettingsPath().toQString());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    RegistryScope registry;
    QTemporaryDir folder;
};

TEST_F(SettingGrantsTest, EveryGrantedSettingHasItsReasonAndOutsideTextSetsIt)
{
    // An empty table would let the loop below pass without testing anything.
    ASSERT_FALSE(kelSettingGrants::grants().empty());
    for (const kelSettingGrants::Grant& grant : kelSettingGrants::grants()) {
        if (grant.setter != kelSettingGrants::Setter::Outside)
            continue;
        // A row ending in a dot grants all names with that beginning, so it is completed to a full
        // name: a row "x." would be tested as "x.colour".
        const kelString name = kelString(grant.name).endsWith(".") ? kelString(grant.name) + "colour"
                                                                   : kelString(grant.name);
        SCOPED_TRACE(name.constData());
        EXPECT_GE(kelString(grant.reason).size(), 20) << "a reason beside the row";
        LogLines log;
        // The last argument marks the value as coming from outside content, here and in the writes
        // below.
        EXPECT_FALSE(kelProperty::refusesWrite(name, "v", true));
        // The property has to go first, since a setting with text would block it. Afterwards the
        // lookup moves from "w" to "v" because the setting wins.
        EXPECT_TRUE(kelProperty::setProperty(name, "w", true));
        EXPECT_EQ(kelProperty::getProperty(name), "w");
        EXPECT_TRUE(kelProperty::setApplicationSetting(name, "v", true));
        EXPECT_EQ(kelProperty::getProperty(name), "v");
        EXPECT_TRUE(LogLines::lines().isEmpty()) << LogLines::lines().join("\n").toStdString();
    }
}

TEST_F(SettingGrantsTest, OutsideTextSetsNoOtherSettingAndEachRefusalIsOneLine)
{
    // The settings that steer the program, the folder names, the security
    // keys and names nobody granted.
    const char* const refused[] = {
        "academic.year", "startup.lab", "disable.webstorage", "disable.instrumentation", "timeout.minutes",
        "restservice.log.events", "restservice.log.lifespan.days", "restservice.log.unencrypted",
        "disable.queue.deletion", "disable.runtime.reinitialization", "splash.image", "mainframe.statusbar",
        "app.name", "deferred.callback.single.arg", "server.id", "dev.mode", "proxy.password", "DownloadDir",
        "labx", "appvi.colour",
    };
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        // Written without the outside mark, which is allowed, so that the refused writes have a
        // value to leave alone. It also has to be a plain name, because the folder settings in the
        // list take nothing else.
        ASSERT_TRUE(kelProperty::setApplicationSetting(name, "2024"));
        // A refused write must not even rewrite the file, so its bytes are compared and not just
        // the value.
        const QByteArray before = settingsFile();
        LogLines log;
        EXPECT_TRUE(kelProperty::refusesWrite(name, "1", true));
        EXPECT_FALSE(kelProperty::setApplicationSetting(name, "1", true));
        EXPECT_FALSE(kelProperty::setProperty(name, "1", true));
        EXPECT_EQ(kelProperty::getProperty(name), "2024");
        EXPECT_EQ(settingsFile(), before);
        ASSERT_FALSE(LogLines::lines().isEmpty());
        // Several refused calls have been made by now, so only the first line is compared.
        EXPECT_EQ(LogLines::lines().front(),
                  QString("Refused to set \"%1\" for outside content: it is not one of the settings a lab's "
                          "pages may set.")
                      .arg(name));
    }

    // Outside text that took part in an installed action counts the same.
    {
        // No outside mark is passed in this block. Noting an outside part within the scope is
        // enough to have the write refused, although the scope itself was opened for installed
        // content. The braces end the scope before the last check.
        const kelDataHolder::DerivationScope derivation(nuvelo::ActionOrigin::InstalledContent);
        kelDataHolder::noteOutsidePart();
        EXPECT_FALSE(kelProperty::setApplicationSetting("timeout.minutes", "1"));
    }
    EXPECT_EQ(kelProperty::getProperty("timeout.minutes"), "2024");
}

TEST_F(SettingGrantsTest, AFolderNameIsOnePlainNameWhenWrittenAndWhenRead)
{
    struct Case
    {
        const char* value;
        bool taken;
    };
    // What is refused could lead out of the parent folder or is no plain name: dots alone, either
    // slash, a colon, a space. An empty value is accepted.
    const Case cases[] = {
        {"2024-2025", true}, {"", true},         {"../../x", false}, {"..", false},   {".", false},
        {"a/b", false},      {"/etc", false},    {"a\\b", false},    {"C:x", false},  {"x y", false},
    };
    for (const char* name : {"academic.year", "startup.lab"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " = " + c.value);
            // Every round starts without settings. Otherwise the empty result expected after
            // "../../x" could be left over from the empty value accepted just before it.
            kelDataHolder::deleteGroup(kelDataHolder::kAppSettingsGroup);
            LogLines log;
            // There is no outside mark here: the plain name rule binds the program's own writes
            // too.
            EXPECT_EQ(kelProperty::setApplicationSetting(name, c.value), c.taken);
            EXPECT_EQ(kelProperty::getProperty(name), c.taken ? kelString(c.value) : kelString());
            EXPECT_EQ(kelSettingGrants::folderName(name), c.taken ? kelString(c.value) : kelString());
            if (!c.taken) {
                ASSERT_FALSE(LogLines::lines().isEmpty());
                EXPECT_EQ(LogLines::lines().front(),
                          QString("Refused the setting \"%1\" where it is set: it names a folder and takes only "
                                  "a plain name, not \"%2\".")
                              .arg(name, c.value));
            }
        }
    }
}

TEST_F(SettingGrantsTest, AStoredFolderNameThatIsNoPlainNameGivesWayToTheInstallations)
{
    // The installation names a year; an earlier run left another value in
    // the user's settings file, as the file's own load takes it.
    kelProperty::setProperty("academic.year", "2024");
    // The value is put into the file by a helper, since setApplicationSetting turns such a name
    // down.
    ASSERT_TRUE(leaveStoredSetting("academic.year", "../../moved"));
    kelDataHolder::deleteGroup(kelDataHolder::kAppSettingsGroup);
    ASSERT_TRUE(kelProperty::loadAppSettings());
    // Neither the load nor the ordinary lookup applies the plain name rule; folderName does so on
    // reading. Code that builds a path therefore needs folderName, not getProperty.
    ASSERT_EQ(kelProperty::getProperty("academic.year"), "../../moved");

    LogLines log;
    // The unfit setting is passed over in favour of the property beneath it, with one line that
    // names the file it came from.
    EXPECT_EQ(kelSettingGrants::folderName("academic.year"), "2024");
    ASSERT_EQ(LogLines::lines().size(), 1);
    EXPECT_EQ(LogLines::lines().front(),
              "Refused the setting \"academic.year\" in the user's settings file " +
                  kelProperty::getAppSettingsPath().toQString() +
                  ": it names a folder and takes only a plain name, not \"../../moved\".");

    // Without an installation's value, no year at all.
    kelDataHolder::deleteGroup(kelDataHolder::kPropertiesGroup);
    // The stored setting is still in memory and still unfit, and now there is no property to fall
    // back on.
    EXPECT_EQ(kelSettingGrants::folderName("academic.year"), "");
}

// The properties of a downloaded module's interface: every row of the
// table with its reason (the ones for a module's interface alone refused to
// outside text at any other time), each other name refused in one line that
// names where it stood; what is taken is outside text.
TEST_F(SettingGrantsTest, AModulesInterfaceSetsTheGrantedRowsAndNamesEachOtherOnce)
{
    kelString properties;
    // Names and values go into the XML unescaped, so they must not contain markup characters.
    auto add = [&properties](const kelString& name, const kelString& value) {
        properties += "<Property><Name>" + name + "</Name><Value>" + value + "</Value></Property>";
    };
    kelStringVector granted;
    for (const kelSettingGrants::Grant& grant : kelSettingGrants::grants()) {
        const kelString name = kelString(grant.name).endsWith(".") ? kelString(grant.name) + "colour"
                                                                   : kelString(grant.name);
        SCOPED_TRACE(name.constData());
        EXPECT_GE(kelString(grant.reason).size(), 20) << "a reason beside the row";
        // This holds for both kinds of row: a module's interface may set whatever outside text
        // may, and the rows of its own besides.
        EXPECT_TRUE(kelSettingGrants::grantsModuleInterface(name));
        if (grant.setter == kelSettingGrants::Setter::ModuleInterface) {
            LogLines log;
            EXPECT_TRUE(kelProperty::refusesWrite(name, "v", true));
        }
        add(name, "on");
        granted.push_back(name);
    }
    // "Disable.WebStorage" shows that a change of case does not get a name through. "labx" is
    // refused although "lab.leak" below is taken, so sharing the first letters is not enough.
    const char* const refused[] = {"disable.webstorage", "app.name", "academic.year", "proxy.password",
                                   "dev.mode", "Disable.WebStorage", "labx"};
    for (const char* name : refused)
        add(name, "on");
    ASSERT_TRUE(kelProperty::setApplicationSetting("proxy.password", "s3cret"));
    add("lab.leak", "[$$_proxy.password_$$]");
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText("<kelProperties>" + properties + "</kelProperties>", false, false));
    ASSERT_TRUE(element);

    // Created only now, so that it starts empty right before the load and the lines can be counted
    // exactly.
    LogLines log;
    // The second argument is text for the log: it appears as given in each refusal to say where
    // the property stood.
    kelProperty::loadModuleProperties(element.get(), "the interface file /m/interface.xml");
    for (const kelString& name : granted)
        EXPECT_EQ(kelProperty::getProperty(name), "on") << name.constData();
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        // Compared with "on" and not with an empty value, because proxy.password already has a
        // setting.
        EXPECT_NE(kelProperty::getProperty(name), "on");
        EXPECT_EQ(LogLines::lines().count(QString("Refused the property \"%1\" in the interface file "
                                                  "/m/interface.xml: it is not one of the properties a "
                                                  "downloaded module's interface may set.")
                                              .arg(name)),
                  1);
    }
    // Seven refused names give seven lines in total, so the granted rows and lab.leak were taken
    // without a message.
    EXPECT_EQ(LogLines::lines().size(), int(std::size(refused))) << LogLines::lines().join("\n").toStdString();
    // The value counts as outside text, so its macro may not read the password: it expands to
    // nothing and only the brackets remain.
    EXPECT_EQ(kelProperty::getProperty("lab.leak"), "[]");
}

} // namespace
