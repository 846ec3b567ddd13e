// What a page asks keeps the page's limits however it travels: through an
// installed combo that pastes the page's arguments into its actions, a
// script, a combo inside a combo, a loop and a loop inside a combo. Each
// route is tried with an action outside content may not use (making a
// folder); from a page nothing is made and one refusal line is printed, and
// the same route from installed content makes the folder, so the route
// itself works.
#include "tests/app/actions/appactions_fixture.h"

#include "app/actions/kelcomboaction.h"
#include "app/actions/script.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QtGlobal>

#include <memory>
#include <utility>
#include <vector>

namespace {

using nuvelo::Action;

class PageOrigin : public AppActionsTest
{
protected:
    void SetUp() override
    {
        AppActionsTest::SetUp();
        const char* lab =
            "<Lab>"
            "<ComboAction><Id>maker</Id><Argument>dir</Argument>"
            "<Action>action=createdir*dir=#dir#</Action></ComboAction>"
            "<ComboAction><Id>outer</Id><Argument>dir</Argument>"
            "<Action>action=comboaction*id=maker*dir=#dir#</Action></ComboAction>"
            "<ComboAction><Id>looper</Id><Argument>dir</Argument>"
            "<Action>action=loop*loopaction=createdir*loopvals=#dir#*dir=LOOP_VAL</Action></ComboAction>"
            "<Script><Id>scripted</Id><Argument>dir</Argument>"
            "<Action>action=createdir*dir=#dir#</Action></Script>"
            "</Lab>";
        std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(lab, false, false));
        ASSERT_NE(root, nullptr);
        kelComboAction::loadAll(root.get(), Action::Origin::InstalledContent);
        nuvelo::Script::loadAll(root.get());
    }
    void TearDown() override
    {
        kelComboAction::deleteAll();
        AppActionsTest::TearDown();
    }
};

TEST_F(PageOrigin, ARefusedActionStaysRefusedThroughCombosScriptsAndLoops)
{
    struct Route
    {
        const char* name;
        const char* action; // "DIR" stands for the folder to make
    };
    const Route routes[] = {
        {"combo argument", "action=comboaction*id=maker*dir=DIR"},
        {"combo inside a combo", "action=comboaction*id=outer*dir=DIR"},
        {"script", "action=comboaction*id=scripted*dir=DIR"},
        {"loop", "action=loop*loopaction=createdir*loopvals=DIR*dir=LOOP_VAL"},
        {"loop inside a combo", "action=comboaction*id=looper*dir=DIR"},
    };
    int made = 0;
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        kelString text(route.action);

        const kelString fromPage = folders.download + "/page" + kelString::fromInt(made);
        kelString pageText = text;
        pageText.replace("DIR", fromPage);
        testing::internal::CaptureStderr();
        perform(pageText, Action::Origin::Page);
        const std::string refusals = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(kelFileUtils::isFolder(fromPage));
        EXPECT_NE(refusals.find("Refused action \"createdir\" from a page: it is not allowed for outside content."),
                  std::string::npos)
            << refusals;

        const kelString installed = folders.download + "/installed" + kelString::fromInt(made++);
        kelString installedText = text;
        installedText.replace("DIR", installed);
        perform(installedText, Action::Origin::InstalledContent);
        EXPECT_TRUE(kelFileUtils::isFolder(installed));
    }
}

TEST_F(PageOrigin, ADownloadedModulesRequestKeepsItsLimitsInAnInstalledCombo)
{
    const kelString target = folders.download + "/frommodule";
    testing::internal::CaptureStderr();
    perform("action=comboaction*id=maker*dir=" + target, Action::Origin::DownloadedModule);
    const std::string refusals = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(kelFileUtils::isFolder(target));
    EXPECT_NE(refusals.find("from a downloaded module"), std::string::npos) << refusals;
}

// A refusal is written to the program's one log (qWarning), so whatever
// collects the log collects the refusals too.
std::vector<std::pair<QtMsgType, QString>>& loggedMessages()
{
    static std::vector<std::pair<QtMsgType, QString>> messages;
    return messages;
}

TEST_F(PageOrigin, ARefusalIsAWarningOfTheProgramsLog)
{
    loggedMessages().clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) { loggedMessages().emplace_back(type, text); });
    const kelString target = folders.download + "/logged";
    perform("action=createdir*dir=" + target, Action::Origin::Page);
    qInstallMessageHandler(previous);
    EXPECT_FALSE(kelFileUtils::isFolder(target));
    ASSERT_EQ(loggedMessages().size(), 1u);
    EXPECT_EQ(loggedMessages()[0].first, QtWarningMsg);
    EXPECT_EQ(loggedMessages()[0].second,
              "Refused action \"createdir\" from a page: it is not allowed for outside content.");
}

} // namespace
