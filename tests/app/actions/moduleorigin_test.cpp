// Combos and scripts of a downloaded module carry its origin: the dangerous
// actions among them are refused (1, one line, nothing done), the others
// run; the same content of an installed module does everything.
#include "tests/app/actions/appactions_fixture.h"

#include "app/actions/kelcomboaction.h"
#include "app/actions/script.h"
#include "app/core/nuveloapp.h"
#include "toolkit/xml/kelxmlelement.h"

#include <memory>

namespace {

using nuvelo::Action;

class ModuleOrigin : public AppActionsTest
{
protected:
    void TearDown() override
    {
        kelComboAction::deleteAll();
        nuvelo::NuveloApp::setCurrentModulePath(kelString());
        AppActionsTest::TearDown();
    }
    // A lab file whose combo "make" (or script "run") makes a folder and
    // sets a holder.
    kelString labText(const char* tag, const kelString& folder) const
    {
        return kelString("<Lab><") + tag + "><Id>make</Id><Action>action=createdir*dir=" + folder +
               "</Action><Action>action=setdh*dh=appvi_made*value=yes</Action></" + tag + "></Lab>";
    }
    void loadCombo(const kelString& folder, Action::Origin origin)
    {
        std::unique_ptr<kelXMLElement> root(kelXMLElement::fromText(labText("ComboAction", folder), false, false));
        ASSERT_NE(root, nullptr);
        kelComboAction::loadAll(root.get(), origin);
    }
};

TEST_F(ModuleOrigin, ADownloadedModulesComboCannotDoWhatOutsideContentMayNot)
{
    const kelString made = folders.download + "/made";
    loadCombo(made, Action::Origin::DownloadedModule);
    const kelComboAction* combo = kelComboAction::find("make");
    ASSERT_NE(combo, nullptr);
    std::vector<Action*> actions = combo->getActions();
    ASSERT_EQ(actions.size(), 2u);
    testing::internal::CaptureStderr();
    EXPECT_EQ(manager->doPerform(*actions[0]), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Refused action \"createdir\" from a downloaded module: it is not allowed for outside content.\n");
    for (Action* action : actions)
        delete action;
    EXPECT_FALSE(kelFileUtils::isFolder(made));

    // Played whole, the harmless action still runs.
    testing::internal::CaptureStderr();
    EXPECT_EQ(perform("action=comboaction*id=make"), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(holder("appvi_made"), "yes");
    EXPECT_FALSE(kelFileUtils::isFolder(made));

    kelComboAction::deleteAll();
    loadCombo(made, Action::Origin::InstalledContent);
    EXPECT_EQ(perform("action=comboaction*id=make"), 0);
    EXPECT_TRUE(kelFileUtils::isFolder(made));
}

TEST_F(ModuleOrigin, AScriptFileOfADownloadedModuleKeepsItsOrigin)
{
    struct Case {
        kelString module;
        bool makes;
    };
    const std::vector<Case> cases = {{folders.download + "/labs/fetched", false}, {folders.module, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module.constData());
        const kelString made = folders.download + "/made";
        kelFileUtils::removeFolder(made);
        kelDataHolder::setDataHolderValue("appvi_made", "");
        nuvelo::NuveloApp::setCurrentModulePath(c.module);
        ASSERT_TRUE(kelTextFile::writeTextFile(c.module + "/script.xml", labText("Script", made)));
        testing::internal::CaptureStderr();
        EXPECT_EQ(perform("action=runscriptfromfile*noalerts=true*file=" + c.module + "/script.xml"), 0);
        for (int pass = 0; pass < 5; ++pass)
            manager->processAllQueues();
        const kelString printed(testing::internal::GetCapturedStderr().c_str());
        EXPECT_EQ(holder("appvi_made"), "yes");
        EXPECT_EQ(kelFileUtils::isFolder(made), c.makes);
        EXPECT_EQ(printed.count('\n'), c.makes ? 0 : 1) << printed.constData();
    }
}

} // namespace
