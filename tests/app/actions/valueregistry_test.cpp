// Every structure edit of the demo lab's model followed by every reader of
// the model's values by id: the slider's and the edits' actions, a parameter
// edit typed into, and data sources made before and after the edit. A value
// whose owner the edit removed must be gone from every reader ("not found"),
// and one whose owner stays must still answer.
#include "app/actions/actionmanager.h"
#include "app/core/actionmanagerlink.h"
#include "app/core/datasource.h"
#include "app/core/modelmanager.h"
#include "app/ui/actiontextedit.h"
#include "app/ui/drawtool.h"
#include "engine/core/model.h"
#include "tests/app/core/fresh_session.h"
#include "tests/support/alert_capture.h"
#include "tests/support/test_paths.h"
#include "toolkit/base/guimode.h"
#include "toolkit/data/keldatapacket.h"
#include "toolkit/data/keldatapacketsource.h"
#include "toolkit/views/kelview.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using nuvelo::ActionManager;

// The demo slider's parameter: the breeding rule inside the rabbits'
// behaviour tree owns it.
const char* const kId = "RabbitBirthChance";

struct EditCase
{
    const char* edit;
    int result;
    bool valueStays;
};

// Every structure edit that can take an owner of values with it, and a few
// that leave the rabbits' tree alone. The demo model has no simulation model
// rules, site rules, site or model traits to remove, and its environment is
// named by a rule, so those edits change nothing and answer 1.
const EditCase kEdits[] = {
    {"action=removebehaviorrule*speciesname=Rabbit*gender=f", 0, false},
    {"action=removebehaviorrule*speciesname=Rabbit", 0, false},
    {"action=removebehaviorrule*speciesname=Rabbit*gender=m", 0, false},
    {"action=removespecies*speciesname=Rabbit", 0, false},
    {"action=removespecies*speciesname=Fox", 0, true},
    {"action=removebehaviorrule*speciesname=Fox", 0, true},
    {"action=removesite*sitename=Meadow", 0, true},
    {"action=removemodelrule*ruleindex=0", 1, true},
    {"action=removesiterule*sitename=Meadow*ruleindex=0", 1, true},
    {"action=removeenvironment*environmentname=Ground", 1, true},
    {"action=removepopulationrule*speciesname=Rabbit*sitename=Meadow", 0, true},
    {"action=removeimmigrationrule*speciesname=Rabbit*sitename=Meadow", 0, true},
    {"action=removespeciestrait*speciesname=Fox*traitname=Energy", 0, true},
    {"action=removespeciestrait*speciesname=Rabbit*traitindex=0", 0, true},
    {"action=removesitetrait*sitename=Meadow*traitindex=0", 1, true},
    {"action=removemodeltrait*traitindex=0", 1, true},
    {"action=changespeciesname*oldspeciesname=Rabbit*newspeciesname=Hare", 0, true},
    {"action=changesitename*oldsitename=Meadow*newsitename=Field", 0, true},
};

class ValueRegistry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        forgetLab();
        wasGui_ = kelTools::isGuiMode();
        // The interface's actions (updateparameteredit) come with GUI mode.
        kelTools::setGuiMode(true);
        ActionManager::release();
        ActionManager::instance();
        host.reset(new kelView(nullptr, nuvelo::DrawTool::instance(), true));
        host->resize(300, 100);
    }
    void TearDown() override
    {
        host.reset();
        ActionManager::release();
        kelTools::setGuiMode(wasGui_);
        forgetLab();
    }

    // A fresh demo model as the default model "Meadow".
    void loadDemoModel()
    {
        auto* model = new Vantor::Model();
        kelStringVector errors;
        ASSERT_TRUE(model->loadModel(kelTest::demoPath("/labs/meadow/Meadow/model.xml"), &errors))
            << kelString::joinWithCommaSpace(errors).constData();
        manager.addModel("Meadow", model, true);
        nuvelo::ActionManagerLink::fileModelQueue(model);
        ASSERT_TRUE(model->getValueForId(kId));
    }
    int perform(const kelString& text)
    {
        return ActionManager::instance()->performAction(text + "*model=Meadow", nullptr, false);
    }
    nuvelo::MadeDataSource parameterSource()
    {
        std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(
            kelString("<Parameter><Id>") + kId + "</Id></Parameter>", false, false));
        return nuvelo::createDataSource(manager.getModel("Meadow"), element.get());
    }
    static kelStringVector sample(kelDataPacketSource& source)
    {
        kelDataPacket packet;
        source.getCurrentDataValues(packet);
        return packet.getStrings();
    }
    // A parameter edit of the value, as a lab page has one.
    nuvelo::ParameterTextEdit* parameterEdit(const char* viewId = "chance")
    {
        std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(
            kelString("<ParameterTextEdit><ViewId>") + viewId + "</ViewId><ModelId>Meadow</ModelId>"
                "<ParameterId>" + kId + "</ParameterId></ParameterTextEdit>",
            false, false));
        auto* edit = new nuvelo::ParameterTextEdit(host.get(), element.get());
        edit->setScreenRect(kelRect(0.f, 200.f, 0.f, 30.f, false));
        return edit;
    }

    nuvelo::ModelManager manager;
    std::unique_ptr<kelView> host;
    AlertCapture alerts;

private:
    bool wasGui_ = false;
};

TEST_F(ValueRegistry, AValueLeavesEveryReaderWithItsOwner)
{
    for (const EditCase& c : kEdits) {
        SCOPED_TRACE(c.edit);
        loadDemoModel();
        nuvelo::MadeDataSource before = parameterSource();
        ASSERT_TRUE(before.source);
        std::unique_ptr<kelDataPacketSource> ownedBefore(before.owned ? before.source : nullptr);
        nuvelo::ParameterTextEdit* edit = parameterEdit();
        ASSERT_TRUE(edit);
        host->show();
        QApplication::setActiveWindow(host.get());

        EXPECT_EQ(perform(c.edit), c.result);

        const int found = c.valueStays ? 0 : 1;
        // The demo slider's action, then the edits' and the default's.
        EXPECT_EQ(perform(kelString("action=setparameter*parameterid=") + kId + "*value=0.25"), found);
        EXPECT_EQ(perform(kelString("action=updateparameteredit*parameterid=") + kId +
                          "*editid=chance"),
                  found);
        EXPECT_EQ(perform(kelString("action=setparametertodefault*parameterid=") + kId), found);
        EXPECT_EQ(perform(kelString("action=setparameter*parameterid=") + kId +
                          "*value=0.5*operation=m"),
                  found);

        // Typed into the parameter edit: Return sets and then shows it.
        edit->setFocus();
        QApplication::processEvents();
        edit->setText("0.4");
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
        if (c.valueStays) {
            EXPECT_EQ(edit->getText(), "0.4");
        }
        // An edit made now finds no value to show.
        nuvelo::ParameterTextEdit* later = parameterEdit("later");
        EXPECT_EQ(later->getText() == "Bad param ID", !c.valueStays) << later->getText().constData();
        delete later;

        // A source made before the edit follows the id; one asked for after it
        // is refused with the id named.
        const kelStringVector sampled = sample(*before.source);
        if (c.valueStays) {
            ASSERT_EQ(sampled.size(), 1u);
            EXPECT_FLOAT_EQ(sampled.front().toQString().toFloat(), 0.4f);
        } else {
            EXPECT_TRUE(sampled.empty());
        }
        alerts.alerts.clear();
        nuvelo::MadeDataSource after = parameterSource();
        std::unique_ptr<kelDataPacketSource> ownedAfter(after.owned ? after.source : nullptr);
        EXPECT_EQ(after.source != nullptr, c.valueStays);
        if (!c.valueStays) {
            ASSERT_EQ(alerts.alerts.size(), 1u);
            EXPECT_EQ(alerts.alerts.front().second, kelString("Error loading parameter: ") + kId);
        }
        delete edit;
        manager.removeModel("Meadow");
        manager.deleteRetiredModels();
    }
}

} // namespace
