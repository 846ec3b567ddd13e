// A lab whose interface and model files write their yes/no keys as "yes",
// "no", "True" and "f", loaded by the program as a student's lab is: every
// key reads the text the way the lab files written for it expect.
#include "startup_fixture.h"

#include "app/actions/actionmanager.h"
#include "app/actions/actionqueue.h"
#include "app/core/tabledataformatter.h"
#include "engine/core/visiblemodel.h"
#include "tests/support/alert_capture.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/views/button.h"
#include "toolkit/views/keltextedit.h"

namespace {

const char* const kYesNoModel =
    "<FenwoldModel><ModelName>Default</ModelName><Site><SiteName>Site1</SiteName></Site>"
    "<ModelRule><RuleName>Tree Builder</RuleName>"
    "<Parameter><ParameterName>Unique final populations</ParameterName><ParameterID>fromYes</ParameterID>"
    "<ParameterValue>yes</ParameterValue></Parameter></ModelRule>"
    "<ModelRule><RuleName>Tree Builder</RuleName>"
    "<Parameter><ParameterName>Unique final populations</ParameterName><ParameterID>fromTrue</ParameterID>"
    "<ParameterValue>True</ParameterValue></Parameter></ModelRule>"
    "</FenwoldModel>";

const char* const kYesNoViews =
    "<Button><ViewId>yesNoPlain</ViewId><Text>A</Text><Enabled>no</Enabled><IsUp>yes</IsUp>"
    "<CanBeHot>f</CanBeHot></Button>"
    "<Button><ViewId>yesNoOff</ViewId><Text>B</Text><Enabled>False</Enabled><IsUp>FALSE</IsUp></Button>"
    "<TextEdit><ViewId>yesNoEditNo</ViewId><Editable>no</Editable></TextEdit>"
    "<TextEdit><ViewId>yesNoEditF</ViewId><Editable>f</Editable></TextEdit>";

const char* const kYesNoLogs =
    "<OutputLog><Id>yesNoLog</Id><OutputFile>$$_DownloadDir_$$/yesno_log.txt</OutputFile>"
    "<ClearOnReset>yes</ClearOnReset><WriteOnReset>True</WriteOnReset>"
    "<VerticalArrays>yes</VerticalArrays><OneValuePerRow>True</OneValuePerRow>"
    "<DataSources><Timestep/></DataSources></OutputLog>";

bool boolParameterYesNo(Vantor::VisibleModel* model, const char* id)
{
    kelValue* value = model->getValueForId(id);
    bool out = false;
    EXPECT_TRUE(value && value->getValue(&out, "bool", 4)) << id;
    return out;
}

} // namespace

TEST(YesNoLab, TheLabsKeysReadYesAndTrueAsTheirFilesExpect)
{
    BaseFolder base;
    ASSERT_TRUE(kelFileUtils::copyFolder(startupDataPath("demo_lab/labs"),
                                         kelString::fromQString(base.root() + "/labs"), true));
    base.write("labs/demo_lab/Section_0/model.xml", kYesNoModel);
    base.replaceIn("labs/demo_lab/Section_0/interface.xml", " </MainPanel>",
                   QByteArray(kYesNoViews) + " </MainPanel>");
    base.replaceIn("labs/demo_lab/Section_0/interface.xml", "</Interface>",
                   QByteArray(kYesNoLogs) + "</Interface>");

    AlertCapture alerts;
    StartedApp app(base);
    ASSERT_TRUE(nuvelo::NuveloApp::initSucceeded());
    app->updateStartupModules(true);
    ASSERT_TRUE(runUntil([] { return nuvelo::ActionManager::existing()->ownQueue()->empty(); }));
    EXPECT_TRUE(alerts.alerts.empty()) << alerts.alerts.front().second.constData();

    // A bool parameter's value child is an element's yes/no: only a first t.
    Vantor::VisibleModel* model = app->getModel("Default");
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(boolParameterYesNo(model, "fromYes"));
    EXPECT_TRUE(boolParameterYesNo(model, "fromTrue"));

    // A button stays enabled, up and hot unless its text is "false".
    auto* plain = kelViewable::findViewableAs<nuvelo::Button>("yesNoPlain", "Button");
    auto* off = kelViewable::findViewableAs<nuvelo::Button>("yesNoOff", "Button");
    ASSERT_TRUE(plain && off);
    EXPECT_TRUE(plain->isButtonEnabled());
    EXPECT_TRUE(plain->isUp());
    EXPECT_FALSE(off->isButtonEnabled());
    EXPECT_FALSE(off->isUp());

    // A text edit is read-only only for a text beginning with f.
    auto* editNo = kelViewable::findViewableAs<kelTextEdit>("yesNoEditNo", "kelTextEdit");
    auto* editF = kelViewable::findViewableAs<kelTextEdit>("yesNoEditF", "kelTextEdit");
    ASSERT_TRUE(editNo && editF);
    EXPECT_FALSE(editNo->isReadOnly());
    EXPECT_TRUE(editF->isReadOnly());

    // The reset settings take a first t; the layout settings the element's.
    auto* log = dynamic_cast<nuvelo::TableDataFormatter*>(kelDataFormatter::findFormatter("yesNoLog"));
    ASSERT_NE(log, nullptr);
    EXPECT_FALSE(log->getClearOnReset());
    EXPECT_TRUE(log->getWriteOnReset());
    EXPECT_TRUE(log->getDeleteDataOnWrite()) << "absent";
    EXPECT_FALSE(log->getVerticalArrays());
    EXPECT_TRUE(log->getOneValuePerRow());

    // A bool parameter set by an action takes only a first t as well.
    EXPECT_EQ(nuvelo::ActionManager::performActionStatic("action=setparameter*parameterid=fromTrue*value=yes"), 0);
    EXPECT_FALSE(boolParameterYesNo(model, "fromTrue"));
    EXPECT_EQ(nuvelo::ActionManager::performActionStatic("action=setparameter*parameterid=fromYes*value=True"), 0);
    EXPECT_TRUE(boolParameterYesNo(model, "fromYes"));
}
