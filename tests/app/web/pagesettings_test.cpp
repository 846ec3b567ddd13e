// What a real lab page may set and raise through its bridge: the settings
// granted to pages (each with its reason) and no other, whether asked of the
// settings service or through the setting and property actions; and none of
// the events the program raises itself. Each refusal leaves the setting and
// the settings file as they were and writes its line.
#include "app/actions/actionmanager.h"
#include "tests/app/web/restsupport.h"
#include "tests/app/web/websupport.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/data/kelproperty.h"
#include "toolkit/data/kelsettinggrants.h"
#include "toolkit/events/kelprogramevents.h"
#include "toolkit/events/listener.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using resttest::RestPage;

namespace {

// Hears every event the program raises itself, and the lab's own "LabEvent".
class EventRecorder : public Listener
{
public:
    EventRecorder() : Listener(nullptr)
    {
        for (const char* name : kelProgramEvents::names())
            listenTo(name, "ALL_MODELS");
        listenTo("LabEvent", "ALL_MODELS");
    }
    void handleEvent(kelEvent event, Broadcaster*) override { heard.push_back(event.getEventId()); }
    std::vector<kelString> heard;
};

class PageSettingsTest : public ::testing::Test
{
protected:
    static void TearDownTestSuite() { RestPage::release(); }

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        kelProperty::setUserDataFolder(kelString::fromQString(folder.path()));
        page = &RestPage::get();
        page->forget();
        nuvelo::ActionManager::instance(); // what the page's actions go to
    }

    void TearDown() override
    {
        kelProperty::clearApplicationSettings();
        kelProperty::setUserDataFolder("");
        nuvelo::ActionManager::release();
    }

    QJsonObject ask(const char* method, const QString& path, QJsonObject args)
    {
        const QString id = "s" + QString::number(++counter);
        args.insert("callbackId", id);
        page->call(method, path, args);
        return page->answer(id);
    }
    QJsonObject perform(const QString& action) { return ask("GET", "/performaction", {{"action", action}}); }

    QByteArray settingsFile() const
    {
        QFile file(kelProperty::getAppSettingsPath().toQString());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    RestPage* page = nullptr;
    int counter = 0;
};

TEST_F(PageSettingsTest, APageSetsTheSettingsGrantedToPagesAndNoOther)
{
    for (const kelSettingGrants::Grant& grant : kelSettingGrants::grants()) {
        if (grant.setter != kelSettingGrants::Setter::Outside)
            continue;
        const QString name = QString(grant.name).endsWith('.') ? QString(grant.name) + "note" : QString(grant.name);
        SCOPED_TRACE(name.toStdString() + ": " + grant.reason);
        EXPECT_EQ(ask("POST", "/applicationsettings", {{"keys", name}, {"values", "yes"}}).value("state"), "resolved");
        EXPECT_EQ(kelProperty::getProperty(kelString::fromQString(name)), "yes");
        perform("action=setapplicationsetting*setting=" + name + "*value=no");
        EXPECT_EQ(kelProperty::getProperty(kelString::fromQString(name)), "no");
    }

    // The folder names, the ten settings that steer the program and a
    // security key: the service and both actions refuse them.
    const char* const refused[] = {
        "academic.year", "disable.webstorage", "disable.instrumentation", "timeout.minutes",
        "restservice.log.events", "disable.queue.deletion", "disable.runtime.reinitialization", "splash.image",
        "mainframe.statusbar", "app.name", "deferred.callback.single.arg", "startup.lab",
    };
    ASSERT_TRUE(kelProperty::setApplicationSetting("lab.marker", "kept"));
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        const QByteArray before = settingsFile();
        const kelString was = kelProperty::getProperty(name);
        webtest::LogCapture log;
        const QJsonObject answer = ask("POST", "/applicationsettings", {{"keys", name}, {"values", "2031"}});
        EXPECT_EQ(answer.value("text").toString(),
                  QJsonDocument(QJsonObject{{"code", 400}, {"error", QString("Setting not writable from pages: ") + name}})
                      .toJson(QJsonDocument::Compact));
        perform(QString("action=setapplicationsetting*setting=") + name + "*value=2031");
        perform(QString("action=setapplicationsetting*idvalue=") + name + ":2031");
        perform(QString("action=setproperty*property=") + name + "*value=2031");
        EXPECT_EQ(kelProperty::getProperty(name), was);
        EXPECT_EQ(settingsFile(), before);
        EXPECT_TRUE(log.contains(QString("Refused to set \"") + name + "\"")) << log.lines.join("\n").toStdString();
    }
    EXPECT_EQ(kelProperty::getProperty("lab.marker"), "kept");
}

TEST_F(PageSettingsTest, APageRaisesNoneOfTheProgramsOwnEvents)
{
    EventRecorder recorder;
    for (const char* name : kelProgramEvents::names()) {
        SCOPED_TRACE(name);
        webtest::LogCapture log;
        perform(QString("action=broadcastmessage*eventid=") + name);
        EXPECT_TRUE(log.contains(QString("Refused to broadcast \"") + name + "\" for a page"))
            << log.lines.join("\n").toStdString();
    }
    // Written the way the listeners read it, and in another case.
    perform("action=broadcastmessage*eventid=ApplicationSettingChanged::Setting=academic.year");
    perform("action=broadcastmessage*eventid=abouttoquit");
    EXPECT_TRUE(recorder.heard.empty()) << recorder.heard.front().constData();

    // The lab's own events go on.
    perform("action=broadcastmessage*eventid=LabEvent");
    ASSERT_EQ(recorder.heard.size(), 1u);
    EXPECT_EQ(recorder.heard.front().toLower(), "labevent");
}

} // namespace
