// A lab whose window holds one view of every kind the interface loader
// builds, each bound to the lab's model (a crossing tool with its parent and
// offspring views among them), loaded, reloaded and then changed for another
// lab. The old window is deleted after the new lab's models exist, so every
// view must read its old model as gone: under the address sanitizer
// (scripts/asan-check.sh) any use of a freed model, site or species fails
// the run; in every build the crossing tool of the reloaded lab keeps the
// sites its views added, which the old tool's end must not remove.
#include "startup_fixture.h"

#include "app/actions/actionmanager.h"
#include "app/ui/interfaceloader.h"
#include "app/ui/population/mateview.h"
#include "app/ui/population/zuveeroro.h"
#include "engine/core/visiblemodel.h"
#include "tests/support/alert_capture.h"
#include "toolkit/io/kelfileutils.h"

#include <QCoreApplication>
#include <QFile>

namespace {

using nuvelo::ActionManager;
using nuvelo::InterfaceLoader;
using nuvelo::ZuveREroro;


const char* const kRect = "<ScreenRect><MinX>0</MinX><MinY>0</MinY><Width>80</Width><Height>60</Height></ScreenRect>";

// The crossing tool of the population tests, bound to the lab's model.
QByteArray crossingTool()
{
    QFile file(kelTest::dataPath("/population/zre_panel.xml").toQString());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    const int from = text.indexOf("<ZuveREroroTemplate>") + int(strlen("<ZuveREroroTemplate>"));
    const int to = text.indexOf("</ZuveREroroTemplate>");
    return "<ZuveREroro><ModelId>Default</ModelId><Trait>Color</Trait>" + text.mid(from, to - from) +
           "</ZuveREroro>";
}

// One view of every kind, each with its ViewId "every_" + kind.
QByteArray everyKind()
{
    QByteArray views;
    for (const auto& entry : InterfaceLoader::kindTable().entries()) {
        const QByteArray kind(entry.name);
        if (!entry.make || kind == "ZuveREroro")
            continue;
        QByteArray own;
        if (kind == "Landscape" || kind == "MateView" || kind == "MateOffspringView")
            own = "<SiteData><Name>Meadow</Name></SiteData><StartSite>Meadow</StartSite>";
        views += "<" + kind + "><ViewId>every_" + kind + "</ViewId><ModelId>Default</ModelId>" + kRect + own +
                 "</" + kind + ">\n";
    }
    return views + crossingTool();
}

// The sites the crossing tool's views show, each a site of the live model.
bool crossingSitesLive(const char* when)
{
    auto* tool = kelViewable::findViewableAs<ZuveREroro>("zre", "ZuveREroro");
    if (!tool) {
        ADD_FAILURE() << when << ": no crossing tool";
        return false;
    }
    bool live = true;
    for (int which : {1, 2}) {
        nuvelo::MateView* view = tool->getParentView(which);
        live = live && view && !view->getOwnSiteName().isEmpty() && view->getSimulationSite();
    }
    return live;
}

TEST(ViewsOutliveTheirLab, EveryViewKindReadsItsDeletedModelAsGone)
{
    BaseFolder base;
    base.copyLabs("demo_lab/labs");
    QFile::remove(base.root() + "/labs/demo_lab/Section_0/model.xml");
    base.copyIn(kelTest::dataPath("/population/zre_model.xml"), "labs/demo_lab/Section_0/model.xml");
    base.replaceIn("labs/demo_lab/Section_0/interface.xml", "</MainPanel>", everyKind() + "</MainPanel>");
    AlertCapture alerts;
    StartedApp app(base);
    ASSERT_TRUE(openStartupLab(app));
    ASSERT_EQ(app->getCurrentModule(), kelString("demo_lab"));
    ASSERT_TRUE(kelViewable::findViewable("every_Landscape"));
    EXPECT_TRUE(crossingSitesLive("first load"));

    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE(load);
        EXPECT_EQ(ActionManager::performActionStatic("action=loadexperiment*lab=demo_lab*experiment=Section_0"),
                  0);
        settleLab();
        EXPECT_TRUE(kelViewable::findViewable("every_Landscape"));
        EXPECT_TRUE(crossingSitesLive("reload")) << "the old crossing tool removed the new lab's sites";
    }

    EXPECT_EQ(ActionManager::performActionStatic("action=loadexperiment*lab=two_sections*experiment=Section_0"), 0);
    settleLab();
    EXPECT_EQ(app->getCurrentModule(), kelString("two_sections"));
    EXPECT_FALSE(kelViewable::findViewable("every_Landscape"));
    EXPECT_FALSE(kelViewable::findViewable("zre"));
}

} // namespace
