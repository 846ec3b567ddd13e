// Every action a performer carries out has its grant decided in its row:
// whether pages and downloaded modules may ask for it. A row written without
// one is named here; and the rows give each origin what the lab's pages and
// content need and nothing that runs programs or writes files.
#include "tests/app/actions/appactions_fixture.h"

#include "app/actions/actionperformer.h"
#include "toolkit/base/guimode.h"

#include <memory>

namespace {

using nuvelo::Action;

class ActionGrants : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The interface's and pages' names exist in the graphical program.
        nuvelo::ActionManager::release();
        kelTools::setGuiMode(true);
        manager = nuvelo::ActionManager::instance();
    }
    void TearDown() override
    {
        nuvelo::ActionManager::release();
        kelTools::setGuiMode(false);
    }

    // Whether an action of the origin may run, as the manager asks.
    bool allowed(const kelString& text, Action::Origin origin) const
    {
        std::unique_ptr<Action> action(Action::fromText(text, origin));
        const nuvelo::ActionPerformer* performer = manager->performerFor(action->getName());
        return nuvelo::ActionGuard::allows(*action, performer ? performer->capabilityOf(action->getName()) : nullptr);
    }

    nuvelo::ActionManager* manager = nullptr;
};

TEST_F(ActionGrants, EveryPerformersNameHasAGrant)
{
    kelStringVector undecided;
    int names = 0;
    for (const nuvelo::ActionPerformer* performer : manager->getPerformers()) {
        for (const kelString& name : performer->actionNames()) {
            ++names;
            const nuvelo::Capability* capability = performer->capabilityOf(name);
            if (!capability || capability->grant == nuvelo::Grant::Undecided)
                undecided.push_back(name);
        }
    }
    EXPECT_GT(names, 0);
    EXPECT_TRUE(undecided.empty()) << kelString::joinWithCommaSpace(undecided).constData();
}

TEST_F(ActionGrants, EachOriginGetsWhatItsRowsGrant)
{
    const struct
    {
        const char* action;
        bool page;
        bool module;
    } rows[] = {
        {"action=setdh*dh=x*value=1", true, true},
        {"action=runsimulation", true, true},
        {"action=simulatebutton*buttonid=b", true, true},
        {"action=loadhtmlpage*url=a.html", true, true},
        {"action=textfile*path=a.txt*readdh=x", true, true},
        {"action=textfile*path=a.txt*writetext=x", false, false},
        {"action=setapplicationsetting*setting=lab.note*value=1", true, true},
        {"action=setapplicationsetting*setting=proxy.host*value=1", false, false},
        {"action=setproperty*property=cloud.apikey*value=1", false, false},
        {"action=deletecomboaction*id=c", false, true},
        {"action=opencalculator", false, true},
        {"action=runprocess*cmd=true", false, false},
        {"action=copyfile*src=a*dest=b", false, false},
        {"action=kelhtmlobject", false, false},
        {"action=nosuchaction", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.action);
        EXPECT_EQ(allowed(row.action, Action::Origin::Page), row.page);
        EXPECT_EQ(allowed(row.action, Action::Origin::DownloadedModule), row.module);
        EXPECT_TRUE(allowed(row.action, Action::Origin::InstalledContent));
    }
}

} // namespace
