// Tables built through the interface loader: their keys, their content as
// data text and CSV, column selection, sorting, sizes, the "filedata" read
// roots and the "configuretable" and "exportdata" operations.
#include "app/core/nuveloapp.h"
#include "app/ui/charts/chart.h"
#include "app/ui/charts/chartdataexport.h"
#include "app/ui/charts/table.h"
#include "app/core/contentfolders.h"
#include "tests/app/ui/charts/chartsupport.h"
#include "toolkit/io/keltextfile.h"
#include "tests/support/file_dialog.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTemporaryDir>

using nuvelo::Table;

namespace {

// The helper table() gives every table the view id sheet, the name by which actions, selections
// and the data holder reach it. The loops delete each table before they build the next under that
// id.
class TableTest : public HostedUiTest
{
protected:
    // The configuration goes into the XML as it stands, so it must not hold markup characters.
    Table* table(const kelString& configuration)
    {
        return build<Table>("<Table><ViewId>sheet</ViewId><Configuration>" + configuration +
                            "</Configuration></Table>");
    }
    static kelString text(Table* t, int row, int column)
    {
        // A cell that was never filled has no item; the marker text tells that apart from an item
        // with empty text.
        const QTableWidgetItem* cell = t->item(row, column);
        return cell ? kelString::fromQString(cell->text()) : kelString("<none>");
    }
    static kelString header(Table* t, int column)
    {
        const QTableWidgetItem* cell = t->horizontalHeaderItem(column);
        return cell ? kelString::fromQString(cell->text()) : kelString("<none>");
    }
    // Asks isHidden because isVisible would also be false while a parent is not shown.
    static bool headerShown(Table* t) { return !t->horizontalHeader()->isHidden(); }
};

TEST_F(TableTest, ColumnsFillFromDataAndReadBack)
{
    // Each list fills one column from the top, so 6, the third cell of y, lands in row 2 of column
    // 1.
    Table* t = table("{rows:3}{columns:2}{data:(label=x)1,2,3;(label=y)4,5,6}");
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->isType("TableType"));
    EXPECT_EQ(text(t, 2, 1), "6");
    EXPECT_TRUE(headerShown(t));
    EXPECT_EQ(header(t, 0), "x");
    EXPECT_EQ(t->getData(""), "(label=x) 1,2,3; (label=y) 4,5,6");
    EXPECT_EQ(t->getData("CSV"), "x,y\n1,4\n2,5\n3,6\n");
    EXPECT_EQ(t->item(0, 0)->textAlignment(), int(Qt::AlignCenter));

    t->setData(t->getData(""));
    EXPECT_EQ(t->getData(""), "(label=x) 1,2,3; (label=y) 4,5,6") << "what a table gives it takes back";
    t->setData("");
    EXPECT_EQ(text(t, 0, 0), "1") << "the empty text changes nothing";

    // The configured label takes column 0 and moves the data's labels one column right. The cells
    // do not move: x heads column 1 while its 1,2 stay in column 0.
    Table* labelled = build<Table>("<Table><ViewId>two</ViewId><Configuration>{labels:Time}{rows:2}{columns:3}"
                                   "{alignment:left}{data:(label=x)1,2;(label=y)4,5}</Configuration></Table>");
    ASSERT_TRUE(labelled);
    EXPECT_EQ(header(labelled, 0), "Time");
    EXPECT_EQ(header(labelled, 1), "x") << "the data's labels follow the configured ones";
    EXPECT_EQ(header(labelled, 2), "y");
    EXPECT_EQ(text(labelled, 1, 0), "2");
    EXPECT_EQ(labelled->item(1, 0)->textAlignment(), int(Qt::AlignLeft));
}

TEST_F(TableTest, HeadersCellFormAndEscapes)
{
    Table* t = table("{rows:2}{columns:2}{headers:A,B}");
    ASSERT_TRUE(t);
    EXPECT_TRUE(headerShown(t));
    EXPECT_EQ(header(t, 1), "B");
    t->setData("1,2;3,4");
    EXPECT_FALSE(headerShown(t)) << "data without any label hides the header again";

    // In the cell form each group is column, row, text. Columns count from 1 and row 0 is the
    // header, so 1,1,Alice fills item (0, 0) and 2,1,42 fills item (0, 1). Column 9 does not exist
    // here, so that group is dropped.
    t->setData("(format=cell)1,0,Name;1,1,Alice;2,1,42;9,1,lost");
    EXPECT_TRUE(headerShown(t));
    EXPECT_EQ(header(t, 0), "Name");
    EXPECT_EQ(text(t, 0, 0), "Alice");
    EXPECT_EQ(text(t, 0, 1), "42");
    EXPECT_EQ(t->rowCount(), 2) << "data never resizes the table";

    Table* comma = table("{rows:1}{columns:1}");
    ASSERT_TRUE(comma);
    comma->setItem(0, 0, new QTableWidgetItem("a,b"));
    EXPECT_EQ(comma->getData(""), "a_COMMA_b");
    // No column has a label, so the header line is empty but still written.
    EXPECT_EQ(comma->getData("csv"), "\n\"a,b\"\n");
}

TEST_F(TableTest, SelectedColumnsNarrowTheData)
{
    Table* t = table("{rows:2}{columns:3}{selectMode:m,columns}{data:(label=a)1,2;(label=b)3,4;(label=c)5,6}");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->selectionMode(), QAbstractItemView::MultiSelection);
    EXPECT_EQ(t->selectionBehavior(), QAbstractItemView::SelectColumns);
    t->selectColumn(0);
    // In multi-selection mode this adds to the first column and does not replace it.
    t->selectColumn(2);
    // Selections count from 1, in the INDEX form that ChartDataTable::select takes, so columns 0
    // and 2 are INDEX:1 and INDEX:3.
    EXPECT_EQ(t->getSelections(), (kelStringVector{"INDEX:1", "INDEX:3"}));
    EXPECT_EQ(t->getData(""), "(label=a) 1,2; (label=c) 5,6");
    EXPECT_EQ(kelDataHolder::getDataHolderValue("sheet"), "(label=a) 1,2; (label=c) 5,6");
    // An empty selection stands for all columns, not for none.
    t->clearSelection();
    EXPECT_EQ(t->getData(""), "(label=a) 1,2; (label=b) 3,4; (label=c) 5,6");
    EXPECT_EQ(nuvelo::ChartDataOwner::selectData("sheet", "b"), 0) << "the table is found by its holder name";
    EXPECT_EQ(t->getData("csv"), "b\n3\n4\n");
}

TEST_F(TableTest, SortAndSizes)
{
    // The parts are on or off, a column counted from 0, and the order. With a column but no order
    // the sort descends; True alone ascends. Column 1 holds 5,1,9, so 9 comes first descending and
    // 1 ascending, and with the sort off the 5 stays on top. The direction is taken over even when
    // the sort is off.
    const struct {
        const char* sort;
        bool on;
        bool descending;
        const char* firstRow;
    } cases[] = {
        {"{sort:true,1,desc}", true, true, "9"},
        {"{sort:true,1}", true, true, "9"},
        {"{sort:true,1,asc}", true, false, "1"},
        {"{sort:True}", true, false, "1"},
        {"{sort:yes,1}", true, true, "9"},
        {"{sort:false,1}", false, true, "5"},
    };
    for (const auto& c : cases) {
        Table* t = table(kelString("{rows:3}{columns:2}") + c.sort + "{data:3,1,2;5,1,9}");
        ASSERT_TRUE(t) << c.sort;
        EXPECT_EQ(t->isSortOn(), c.on) << c.sort;
        EXPECT_EQ(t->isSortDescending(), c.descending) << c.sort;
        EXPECT_EQ(text(t, 0, 1), c.firstRow) << c.sort;
        delete t;
    }

    // Made before the table, because the refused sort is logged while the table is being built.
    WarningCapture log;
    // The height 30 is for all rows and 0,50 then sets row 0 alone; a single columnWidth counts
    // for all columns.
    Table* t = table("{rows:3}{columns:3}{sort:maybe,1}{rowHeight:30;0,50}{columnWidth:80}");
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->isSortOn()) << "a refused sort leaves the sort as it was";
    ASSERT_EQ(log.linesWith("setting '").size(), 1u);
    EXPECT_EQ(log.linesWith("setting '")[0], "Table setting 'sort' ignored: Unable to convert string to bool:maybe");
    EXPECT_EQ(t->rowHeight(0), 50);
    EXPECT_EQ(t->rowHeight(2), 30);
    EXPECT_EQ(t->columnWidth(2), 80);
    t->configureTable("{columnWidth:60,40}");
    EXPECT_EQ(t->columnWidth(0), 60);
    EXPECT_EQ(t->columnWidth(1), 40);
    EXPECT_EQ(t->columnWidth(2), 80) << "columns beyond the list keep their width";
    // Column 0 was 60 already, so the log line is what shows that the list with x was refused.
    t->configureTable("{columnWidth:60,x}");
    EXPECT_EQ(t->columnWidth(0), 60);
    EXPECT_EQ(log.linesWith("Table setting 'columnWidth' ignored").size(), 1u);
}

TEST_F(TableTest, WidgetKeysSetModesGridAndHeaders)
{
    Table* t = table("{rows:2}{columns:2}");
    ASSERT_TRUE(t);
    // Without these keys a table starts with no editing, no selection, no grid and no row header,
    // unlike a plain QTableWidget, which shows its grid and headers.
    EXPECT_EQ(t->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(t->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_FALSE(t->showGrid());
    EXPECT_TRUE(t->verticalHeader()->isHidden());
    t->configureTable("{editMode:DoubleClick}{gridStyle:Dash}{showGrid:yes}{wordWrap:true}"
                      "{verticalHeaders:one,two}{selectMode:single}{visible:false}");
    EXPECT_EQ(t->editTriggers(), QAbstractItemView::DoubleClicked);
    EXPECT_EQ(t->gridStyle(), Qt::DashLine);
    EXPECT_TRUE(t->showGrid());
    EXPECT_TRUE(t->wordWrap());
    EXPECT_FALSE(t->verticalHeader()->isHidden());
    EXPECT_EQ(t->verticalHeaderItem(1)->text(), "two");
    EXPECT_EQ(t->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(t->selectionBehavior(), QAbstractItemView::SelectItems);
    EXPECT_TRUE(t->isHidden()) << "the widget keys apply too";
    // A refused value keeps the earlier setting and does not stop the keys after it, so
    // columnHeaders still applies.
    t->configureTable("{editMode:sometimes}{gridStyle:wavy}{columnHeaders:P,Q}");
    EXPECT_EQ(t->editTriggers(), QAbstractItemView::DoubleClicked) << "an unknown mode changes nothing";
    EXPECT_EQ(t->gridStyle(), Qt::DashLine);
    EXPECT_EQ(header(t, 1), "Q") << "columnHeaders stands in for headers";
}

TEST_F(TableTest, ConfigureTableActsOnTablesOnly)
{
    Table* t = table("{rows:1}{columns:1}");
    ASSERT_TRUE(t);
    // The chart exists and has a view id, but the action must turn it down because it is not a
    // Table; an unknown id gives the same 1.
    ASSERT_TRUE(build<nuvelo::Chart>("<Chart><ViewId>achart</ViewId></Chart>"));
    EXPECT_EQ(Table::configureTableAction("sheet", "{data:7}"), 0);
    EXPECT_EQ(text(t, 0, 0), "7");
    EXPECT_EQ(Table::configureTableAction("achart", "{data:8}"), 1);
    EXPECT_EQ(Table::configureTableAction("nothing", "{data:8}"), 1);
    EXPECT_EQ(text(t, 0, 0), "7");
}

TEST_F(TableTest, FileDataIsReadOnlyInsideTheReadRoots)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const kelString root = kelString::fromQString(base.path());
    const kelString module = root + "/labs/pond";
    ASSERT_TRUE(QDir().mkpath(module.toQString()));
    ASSERT_TRUE(kelTextFile::writeTextFile(module + "/data.txt", "(label=in)1,\n2"));
    ASSERT_TRUE(kelTextFile::writeTextFile(root + "/secret.txt", "(label=out)9,9"));
    kelDataHolder::setProgramValue("BaseDir", root);
    // The module path is static and outlives this test, so the old one is kept here and put back
    // at the end.
    const kelString previousModule = nuvelo::NuveloApp::currentModulePath();
    nuvelo::NuveloApp::setCurrentModulePath(module);

    Table* t = table("{rows:2}{columns:1}");
    ASSERT_TRUE(t);
    WarningCapture log;
    t->configureTable("{filedata:data.txt}");
    EXPECT_EQ(t->getData(""), "(label=in) 1,2") << "a relative path is read from the module folder";
    // These name the file beside the labs folder by climbing from the module folder, as an
    // absolute path, as an absolute path with a climb, and through the BaseDir program value. Each
    // refusal must leave the earlier data in place and log one line.
    for (const kelString& path : kelStringVector{"../../secret.txt", root + "/secret.txt", module + "/../../secret.txt",
                                                 "$$_::BaseDir_$$/secret.txt"}) {
        t->configureTable("{filedata:" + path + "}");
        EXPECT_EQ(t->getData(""), "(label=in) 1,2") << path.constData();
    }
    EXPECT_EQ(log.linesWith("Table setting 'filedata' ignored").size(), 4u);
    t->configureTable("{filedata:" + root + "/labs/pond/data.txt}");
    EXPECT_EQ(t->getData(""), "(label=in) 1,2") << "an absolute path inside a root is read";

    nuvelo::NuveloApp::setCurrentModulePath(previousModule);
    kelDataHolder::setProgramValue("BaseDir", "");
}

// A downloaded module's table reads its own files and the shared assets,
// never an installed lab, whether its own configuration or a
// "configuretable" action names the file; the installed lab's table reads
// the labs folder.
TEST_F(TableTest, ADownloadedModulesTableReadsNoInstalledLab)
{
    QTemporaryDir folders;
    ASSERT_TRUE(folders.isValid());
    const kelString root = kelString::fromQString(folders.path());
    const kelString module = root + "/download/labs/fetched";
    const kelString installed = root + "/base/labs/pond/data.txt";
    ASSERT_TRUE(kelTextFile::writeTextFile(module + "/own.txt", "(label=own)1"));
    ASSERT_TRUE(kelTextFile::writeTextFile(installed, "(label=installed)9"));
    nuvelo::ContentFolders::Roots roots;
    roots.download = root + "/download";
    roots.base = root + "/base";
    roots.module = module;
    roots.temp = root + "/temp";
    nuvelo::ContentFolders::setRoots(&roots);

    // A table is tied to the origin that was set while it was built, and the action brings its
    // own. If either is a downloaded module, the installed file is refused, as the first and third
    // cases show from each side.
    struct Case
    {
        nuvelo::ActionOrigin builtBy;
        nuvelo::ActionOrigin configuredBy;
        kelString file;
        kelString read; // "" when refused
    };
    using O = nuvelo::ActionOrigin;
    // The climbing path starts at the module folder: three steps up from download/labs/fetched is
    // the common root, so it names the same installed file.
    const Case cases[] = {
        {O::DownloadedModule, O::InstalledContent, installed, ""},
        {O::DownloadedModule, O::InstalledContent, "../../../base/labs/pond/data.txt", ""},
        {O::InstalledContent, O::DownloadedModule, installed, ""},
        {O::DownloadedModule, O::InstalledContent, "own.txt", "(label=own) 1"},
        {O::InstalledContent, O::InstalledContent, installed, "(label=installed) 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.constData());
        nuvelo::LabContentOrigin::set(c.builtBy);
        Table* t = table("{rows:1}{columns:1}");
        // Put back before the action runs, so a refusal can come only from the origin the table
        // was built with or from the one passed in.
        nuvelo::LabContentOrigin::set(O::InstalledContent);
        ASSERT_TRUE(t);
        WarningCapture log;
        // The action gives 0 even when the file is refused; the refusal shows in the log and in
        // the empty data.
        EXPECT_EQ(Table::configureTableAction("sheet", "{filedata:" + c.file + "}", c.configuredBy), 0);
        EXPECT_EQ(t->getData(""), c.read);
        EXPECT_EQ(log.linesWith("Table setting 'filedata' ignored").size(), c.read.isEmpty() ? 1u : 0u);
        delete t;
    }
    // The roots were set from a local object, so they are cleared before it goes away.
    nuvelo::ContentFolders::setRoots(nullptr);
}

TEST_F(TableTest, ExportDataGoesToTheClipboardOrTheDownloadFolder)
{
    QTemporaryDir download;
    ASSERT_TRUE(download.isValid());
    const kelString folder = kelString::fromQString(download.path());
    kelDataHolder::setProgramValue("DownloadDir", folder);
    Table* t = table("{rows:2}{columns:2}{data:(label=x)1,2;(label=y)3,4}");
    ASSERT_TRUE(t);
    auto plain = makeView("<View><ViewId>plainview</ViewId></View>", nuvelo::DrawTool::instance());

    // Something has to be there first, or exporting the empty text could not be told from an
    // export that left the clipboard alone.
    QGuiApplication::clipboard()->setText("before");
    EXPECT_EQ(nuvelo::ChartDataExport::exportData("plainview", "", "", "CLIPBOARD", ""), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "") << "neither chart nor table gives the empty text";
    // An empty target means the clipboard, as CLIPBOARD does.
    EXPECT_EQ(nuvelo::ChartDataExport::exportData("", "sheet", "csv", "", ""), 0) << "the chart id stands in";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "x,y\n1,3\n2,4\n");
    EXPECT_EQ(nuvelo::ChartDataExport::exportData("nothing", "", "", "CLIPBOARD", ""), 1);

    // The out folder does not exist yet; the export makes it, and exportFolder gives it from then
    // on.
    const kelString inside = folder + "/out/data.csv";
    EXPECT_EQ(nuvelo::ChartDataExport::exportData("sheet", "", "csv", inside, ""), 0);
    kelString written;
    ASSERT_TRUE(kelTextFile::readTextFile(inside, written));
    EXPECT_EQ(written, "x,y\n1,3\n2,4\n");
    EXPECT_EQ(nuvelo::ChartDataExport::exportFolder(), folder + "/out");

    QTemporaryDir elsewhere;
    // A path outside the download folder, one climbing out of it, a relative one and one through
    // the program value are each turned down with 1 and, as checked below, without an alert.
    for (const kelString& path : kelStringVector{kelString::fromQString(elsewhere.path()) + "/x.csv", folder + "/../x.csv",
                                                 "relative.csv", "$$_::DownloadDir_$$/m.csv"}) {
        EXPECT_EQ(nuvelo::ChartDataExport::exportData("sheet", "", "csv", path, ""), 1) << path.constData();
        EXPECT_FALSE(QFile::exists(path.toQString())) << path.constData();
    }
    EXPECT_TRUE(alerts.alerts.empty());

    // This path lies inside the download folder, so the failure comes from the write itself and
    // the user is told. The folder is there since the export above.
    EXPECT_EQ(nuvelo::ChartDataExport::exportData("sheet", "", "csv", folder + "/out", ""), 1)
        << "a folder cannot be written as a file";
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].first, "Save Error");
    // The file and the system's reason.
    EXPECT_TRUE(alerts.alerts[0].second.startsWith("Unable to save file: " + folder + "/out ("))
        << alerts.alerts[0].second.constData();
    // The reason between the brackets depends on the system, so only the text around it is
    // compared.
    EXPECT_TRUE(alerts.alerts[0].second.endsWith(")")) << alerts.alerts[0].second.constData();
    kelDataHolder::setProgramValue("DownloadDir", "");
}

TEST_F(TableTest, ExportToAChosenFileFollowsTheUsersPick)
{
    // A user in the lab window, where a file can be asked for.
    kelTools::setGuiMode(true);
    QTemporaryDir chosen;
    ASSERT_TRUE(chosen.isValid());
    Table* t = table("{rows:1}{columns:1}{data:(label=v)5}");
    ASSERT_TRUE(t);
    // The dialog must open in this folder. The pick lies in a subfolder, so the start folder and
    // the one remembered afterwards can be told apart.
    nuvelo::ChartDataExport::setExportFolder(kelString::fromQString(chosen.path()));
    const QString target = chosen.path() + "/picked/table.txt";
    QDir().mkpath(chosen.path() + "/picked");
    QString shown;
    // The answer has to be arranged first, because exportData asks for the file within the call.
    kelTest::answerFileDialog(target, &shown);
    EXPECT_EQ(nuvelo::ChartDataExport::exportData("sheet", "", "txt", "CHOOSE_FILE", ""), 0);
    EXPECT_EQ(shown, chosen.path());
    EXPECT_EQ(nuvelo::ChartDataExport::exportFolder(), kelString::fromQString(chosen.path() + "/picked"));
    kelString written;
    ASSERT_TRUE(kelTextFile::readTextFile(kelString::fromQString(target), written));
    EXPECT_EQ(written, "(label=v) 5");

    // An empty answer is a dialog left without a pick: the export returns 1 and its alert names no
    // file.
    kelTest::answerFileDialog(QString(), &shown);
    EXPECT_EQ(nuvelo::ChartDataExport::exportData("sheet", "", "txt", "CHOOSE_FILE", ""), 1);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].second, "Unable to save file: ");
}

} // namespace
