// The interface actions on the data displays and shelves, through the action
// manager on a lab that holds a chart, a table, a concept diagram, a shelf
// and a graph: chart parts replaced, table data set and exported (only into
// the download folder), diagrams loaded and marked, action items put on a
// shelf and run, sticky-note corners, graph scrollers shown and hidden.
#include "app/ui/charts/chart.h"
#include "app/ui/charts/table.h"
#include "app/ui/diagram/boxarrowdiagram.h"
#include "app/ui/drawtool.h"
#include "tests/app/actions/uiactions_fixture.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/views/graph/kelgraph.h"
#include "toolkit/views/kelnoteview.h"
#include "toolkit/views/kelscroller.h"
#include "toolkit/views/kelshelf.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>

namespace {

// Each test sends one action string after another through run(), where 0 stands for done and 1 for
// refused, then looks up the views by id and reads their state. The steps of a test build on each
// other: a series is replaced before it is deleted, and a diagram is loaded before it is marked.
// Refused actions are followed by checks that nothing changed. The return code alone does not tell
// whether a target was found, since some actions give 0 for a missing one.
class UiDisplayActionsTest : public UiActionsTest
{
protected:
    void addLabImages() override
    {
        // The shelf's item template draws these; the note corner may use one.
        for (const auto& [name, colour] :
             {std::pair{"shelf_up", QColor(0, 160, 0)}, std::pair{"shelf_down", QColor(160, 0, 0)}}) {
            // The unequal sides matter to the note corner test, which expects 40, the larger of 40
            // and 30. A square image would no longer show which side is taken.
            auto* image = new QImage(40, 30, QImage::Format_ARGB32);
            // A QImage made from a size and a format starts with undefined pixels, so it is filled
            // before use.
            image->fill(colour);
            nuvelo::DrawTool::instance()->addImage(name, image);
        }
    }
    const char* labFile() const override { return "/app/uiactions/displays.xml"; }
    // Dereferences the lookup unchecked, so a test asserts that the view exists before it calls
    // this. The same holds for table().
    nuvelo::Chart& chart() { return *view<nuvelo::Chart>("chart"); }
    nuvelo::Table& table() { return *view<nuvelo::Table>("sheet"); }
    static QStringList listing(const kelString& folder)
    {
        // Folders are listed as well as files, so an empty result also rules out a folder left
        // behind by a refused export. Hidden entries are not listed.
        return QDir(folder.toQString()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
};

TEST_F(UiDisplayActionsTest, ChartPartsAreConfiguredReplacedAndAdded)
{
    ASSERT_TRUE(view<nuvelo::Chart>("chart"));
    // Fixes the starting type: the series is a scatter series now, so the later cast to a line
    // series proves that it was replaced and not just given new points.
    ASSERT_TRUE(qobject_cast<QtCharts::QScatterSeries*>(chart().findSeries("Counts")));

    // A series named as the target with a new type is replaced by one built
    // from the configuration.
    EXPECT_EQ(run("action=configurechart*chart=chart*target=Counts*newtype=LineSeries"
                  "*config={name:Counts}{data:1,2;7,8}"),
              0);
    auto* line = qobject_cast<QtCharts::QLineSeries*>(chart().findSeries("Counts"));
    ASSERT_TRUE(line);
    // The first list holds the x values and the second the y values: 1,2 and 7,8 pair up as (1, 7)
    // and (2, 8).
    EXPECT_EQ(line->points(), (QList<QPointF>{{1, 7}, {2, 8}}));
    // One series before and one after: the old one was taken out, not left beside the new one.
    EXPECT_EQ(chart().chart()->series().size(), 1);

    // Without a target or a new type the configuration goes to the chart itself.
    EXPECT_EQ(run("action=configurechart*chart=chart*config={title:Growth}"), 0);
    EXPECT_EQ(chart().chart()->title(), "Growth");
    EXPECT_EQ(run("action=configurechart*chart=chart*target=Counts*delete=true"), 0);
    EXPECT_EQ(chart().findSeries("Counts"), nullptr);
    EXPECT_EQ(run("action=configurechart*chart=chart*newtype=NoSuchSeries*config={name:x}"), 1)
        << "a series asked for and none made";
    EXPECT_EQ(run("action=configurechart*chart=nochart*config={title:x}"), 0) << "a missing chart gives 0";
    EXPECT_EQ(run("action=configurechart*chart=sheet*config={title:x}"), 0) << "a table is no chart";
}

TEST_F(UiDisplayActionsTest, TableDataIsSetAndExportedOnlyIntoTheDownloadFolder)
{
    ASSERT_TRUE(view<nuvelo::Table>("sheet"));
    EXPECT_EQ(run("action=configuretable*table=sheet*config={data:7,8;9,10}"), 0);
    // The lists between semicolons are columns: 7,8 fills column 0, so row 1 of column 0 is 8.
    // Read as rows, the same cell would hold 9.
    EXPECT_EQ(table().item(1, 0)->text(), "8");
    // A wrong or unknown table gives 1 here, while configurechart gives 0 in the same cases. Labs
    // that test the result see the difference.
    EXPECT_EQ(run("action=configuretable*table=chart*config={data:1}"), 1);
    EXPECT_EQ(run("action=configuretable*table=nosuchtable*config={data:1}"), 1);

    const kelString file = downloads() + "/sheet.csv";
    EXPECT_EQ(run("action=exportdata*table=sheet*format=csv*savefile=" + file), 0);
    kelString written;
    ASSERT_TRUE(kelTextFile::readTextFile(file, written));
    // The file is compared with what the table itself gives for csv, so the test does not fix the
    // layout of the format. The check after it keeps two empty strings from passing as equal.
    EXPECT_EQ(written, table().getData("csv"));
    EXPECT_FALSE(written.isEmpty());

    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const kelString outside = kelString::fromQString(elsewhere.path());
    EXPECT_EQ(run("action=exportdata*table=sheet*format=csv*savefile=" + outside + "/x.csv"), 1);
    // This path begins with the download folder but leads out of it through "..", so comparing the
    // start of the text would not be enough to refuse it.
    EXPECT_EQ(run("action=exportdata*table=sheet*format=csv*savefile=" + downloads() + "/../x.csv"), 1);
    EXPECT_TRUE(listing(outside).isEmpty());
    // The first export is still the one entry, so the refused ones left nothing in this folder
    // either.
    EXPECT_EQ(listing(downloads()), QStringList{"sheet.csv"});
    EXPECT_EQ(run("action=exportdata*table=nosuchtable*savefile=" + file), 1);
}

TEST_F(UiDisplayActionsTest, DiagramsLoadFromFilesAndMarkAnAnswer)
{
    auto* diagram = view<nuvelo::BoxArrowDiagram>("concepts");
    ASSERT_TRUE(diagram);
    // Builds the XML of one box at height 0.5. The image name must be one that addLabImages()
    // registers. The text starts from a kelString because two plain literals cannot be joined with
    // +.
    auto box = [](const char* name, const char* x) {
        return kelString("<Box><Id>") + name + "</Id><Position><X>" + x +
               "</X><Y>0.5</Y></Position><Image><Name>shelf_up</Name></Image></Box>";
    };
    // Diagrams are read from the download folder's "boxarrow" folder.
    const kelString file = downloads() + "/boxarrow/concepts.xml";
    ASSERT_TRUE(kelTextFile::writeTextFile(file, "<BoxArrowDiagram><BoxArrowStyle><Id>plain</Id></BoxArrowStyle>" +
                                                     box("A", "0.25") + box("B", "0.75") +
                                                     "<Connection><Box1>A</Box1><Box2>B</Box2></Connection>"
                                                     "</BoxArrowDiagram>"));
    EXPECT_EQ(run("action=loadboxarrow*diagram=concepts*file=" + file + "*clearboxes=true"), 0);
    ASSERT_TRUE(diagram->findBox("A"));
    EXPECT_TRUE(diagram->isConnected(diagram->findBox("A"), diagram->findBox("B")));

    // The diagram holds one connection, from A to B, and the solution asks for A>B and B>A.
    // Direction counts, so B>A is reported as missing. The result goes to a data holder named from
    // dhbase plus "_missing", here mark_missing.
    EXPECT_EQ(run("action=evaluateboxarrow*diagram=concepts*dhbase=mark*solution=A>B;B>A"), 0);
    EXPECT_EQ(holder("mark_missing"), "B>A");
    // This file lies in the download folder but not in its "boxarrow" folder, which is enough for
    // it to be refused.
    ASSERT_TRUE(kelTextFile::writeTextFile(downloads() + "/other.xml", "<BoxArrowDiagram>" + box("Z", "0.5") +
                                                                           "</BoxArrowDiagram>"));
    EXPECT_EQ(run("action=loadboxarrow*diagram=concepts*clearboxes=true*file=" + downloads() + "/other.xml"), 1);
    // The refused call also asked for clearboxes=true. Z is absent and A is still there, so the
    // file is checked before any box is cleared.
    EXPECT_EQ(diagram->findBox("Z"), nullptr);
    EXPECT_TRUE(diagram->findBox("A")) << "a refused file changes nothing";
    EXPECT_EQ(run("action=loadboxarrow*diagram=sheet*file=" + file), 1) << "a table is no diagram";
    EXPECT_EQ(run("action=evaluateboxarrow*diagram=nodiagram*dhbase=x*solution=A>B"), 1);
}

TEST_F(UiDisplayActionsTest, ShelfActionItemsRunTheirActionWhenActivated)
{
    kelShelf* dock = kelShelf::findShelf("dock");
    ASSERT_TRUE(dock);
    // The action to be stored is written with # between its parts, because a * would end the
    // addaction argument and start the next one. When run, it sets the holder "shelved" to "yes".
    EXPECT_EQ(run("action=addshelfaction*shelf=dock*template=tab*label=Mark"
                  "*addaction=action=setdh#dh=shelved#value=yes"),
              0);
    // Asserted, not just expected, because the next line indexes the first item.
    ASSERT_EQ(dock->getItems().size(), 1u);
    EXPECT_EQ(dock->getItems()[0]->getLabel(), "Mark");
    EXPECT_EQ(holder("shelved"), "") << "not activated: nothing runs yet";

    // With activate=true the item is put on the shelf and its action runs at once, so both the
    // item count and the holder change.
    EXPECT_EQ(run("action=addshelfaction*shelf=dock*template=tab*label=Now*activate=true"
                  "*addaction=action=setdh#dh=shelved#value=now"),
              0);
    EXPECT_EQ(dock->getItems().size(), 2u);
    EXPECT_EQ(holder("shelved"), "now");

    // An unknown shelf or template still gives 0, so the item count below is what shows that
    // nothing was added.
    EXPECT_EQ(run("action=addshelfaction*shelf=noshelf*template=tab*label=x*addaction=action=quit"), 0);
    EXPECT_EQ(run("action=addshelfaction*shelf=dock*template=notemplate*label=x*addaction=action=quit"), 0);
    EXPECT_EQ(dock->getItems().size(), 2u) << "no item without a shelf or a template";
}

TEST_F(UiDisplayActionsTest, NoteCornersTakeOnlyKnownImages)
{
    // An unknown corner image does not fail the action: the size, colour and text of the same call
    // still apply. The size 20.7 loses its fraction and becomes 20.
    EXPECT_EQ(run("action=createnote*parent=MainPanel*id=n1*resizecornersize=20.7*resizecornercolor=Blue"
                  "*resizecornerimage=nosuchimage*text=hello"),
              0);
    auto* note = view<kelNoteView>("n1");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->getCornerSize(), 20);
    EXPECT_EQ(note->getCornerColor(), kelColor::fromString("Blue"));
    EXPECT_EQ(note->getCornerImage(), "") << "an unknown image is not taken";
    EXPECT_EQ(note->getData(), "hello");

    // The image overrules the size given in the same call: 5 is asked for, but the 40 x 30 picture
    // makes the corner 40.
    EXPECT_EQ(run("action=createnote*parent=MainPanel*id=n2*resizecornersize=5*resizecornerimage=shelf_up"), 0);
    auto* pictured = view<kelNoteView>("n2");
    ASSERT_TRUE(pictured);
    EXPECT_EQ(pictured->getCornerImage(), "shelf_up");
    EXPECT_EQ(pictured->getCornerSize(), 40) << "the image's larger side";
    EXPECT_EQ(run("action=createnote*parent=nosuchview*id=n3"), 1);
    // A refused note must not leave its id registered, or later lookups would find it.
    EXPECT_EQ(kelViewable::findViewable("n3"), nullptr);
}

TEST_F(UiDisplayActionsTest, GraphScrollersMoveToTheirAxisOrOutOfSight)
{
    auto* plot = view<kelGraph>("plot");
    // The scrollers are dereferenced throughout the test, so both must exist. The && checks the
    // graph before asking it for them.
    ASSERT_TRUE(plot && plot->getXScroller() && plot->getYScroller());
    auto geometryOf = [](kelScroller* s) { return s->getBar()->geometry(); };
    // Turns a rectangle of two float corners into Qt's position and size in whole pixels, cutting
    // fractions, so that it can be compared with a widget's geometry.
    auto rectOf = [](const kelRect& r) {
        return QRect(int(r.min.x), int(r.min.y), int(r.max.x - r.min.x), int(r.max.y - r.min.y));
    };
    EXPECT_EQ(run("action=showgraphscroller*graph=plot*axis=X*visible=false"), 0);
    // Hiding means parking the bar far outside the window at 1 x 1 pixel, so code that asks
    // whether a scroller is shown has to look at its geometry.
    EXPECT_EQ(geometryOf(plot->getXScroller()), QRect(9999, 9999, 1, 1));
    EXPECT_EQ(run("action=showgraphscroller*graph=plot*axis=X*visible=true"), 0);
    EXPECT_EQ(geometryOf(plot->getXScroller()), rectOf(plot->getXAxisRect()));
    // Guards the comparison above, which would also hold if the axis rectangle and the bar were
    // both empty.
    EXPECT_GT(plot->getXAxisRect().max.x - plot->getXAxisRect().min.x, 100.f) << "along the plot";

    // The axis letter is taken in either case: X above, y here.
    EXPECT_EQ(run("action=showgraphscroller*graph=plot*axis=y*visible=false"), 0);
    EXPECT_EQ(geometryOf(plot->getYScroller()), QRect(9999, 9999, 1, 1));
    EXPECT_EQ(geometryOf(plot->getXScroller()), rectOf(plot->getXAxisRect())) << "the other one stays";
    EXPECT_EQ(run("action=showgraphscroller*graph=nosuchgraph*axis=x*visible=true"), 0);
}

} // namespace
