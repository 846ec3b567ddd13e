/*
 * Configures a Qt table widget from a settings text and moves data between its cells and the data
 * text that charts use. configureTable applies the widget keys, then the table keys in their fixed
 * order, and last the data, so that size, cell prototype, labels and sort are in place before
 * setData writes a cell. setData keeps the parsed table for its attributes, but getData reads the
 * text from the cells, so edits made in the table are included. Selected columns are passed on as
 * a selection list.
 */
#include "app/ui/charts/table.h"

#include "app/ui/charts/chartsettings.h"
#include "app/core/contentfolders.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/views/kelfont.h"
#include "toolkit/views/kelpixel.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QHeaderView>
#include <QtDebug>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace nuvelo {

namespace {

using namespace ChartSettings;

QStringList qlist(const kelStringVector& texts)
{
    QStringList list;
    for (const kelString& text : texts)
        list.append(text.toQString());
    return list;
}

// Edit triggers by the first three letters of the value; null for any other.
const QAbstractItemView::EditTriggers* editTriggersOf(const kelString& value)
{
    static const std::map<kelString, QAbstractItemView::EditTriggers> triggers = {
        {"non", QAbstractItemView::NoEditTriggers},
        {"cur", QAbstractItemView::CurrentChanged},
        {"dou", QAbstractItemView::DoubleClicked},
        {"sel", QAbstractItemView::SelectedClicked},
        {"edi", QAbstractItemView::EditKeyPressed},
        {"any", QAbstractItemView::AnyKeyPressed},
        {"all", QAbstractItemView::AllEditTriggers}};
    // Three letters are enough, so "doubleClick" is found as "dou". The pointer given back points
    // into the static map and stays valid.
    auto it = triggers.find(value.left(3).toLower());
    return it == triggers.end() ? nullptr : &it->second;
}

// A table holds at most 10,000 cells: a count past that asks Qt for more
// than any lab shows (and rows times columns past 2^31 for an allocation it
// cannot make). Rows are bounded by the columns already set and columns by
// the rows, so the product holds whichever key comes first.
constexpr int kMaxCells = 10000;

void setSize(Table& t, const kelString& v, bool rows)
{
    // At least 1 is used so that an empty table does not divide by zero. In a new table with rows
    // 200 and columns 80, the rows pass (limit 10000 / 1), and the columns are then limited to
    // 10000 / 200 = 50.
    const int other = std::max(1, rows ? t.columnCount() : t.rowCount());
    const kelString what = "Table '" + t.getViewId() + "' " + (rows ? "rows" : "columns");
    const int count = kelWholeRange(0, kMaxCells / other).cut(v, what.constData());
    if (rows)
        t.setRowCount(count);
    else
        t.setColumnCount(count);
}

// A cell's place in the cell form of the data, counted from 1; a place past
// the largest table is no place in it.
constexpr kelWholeRange kCellPlaceRange(0, kMaxCells + 1);

using TableKey = std::function<void(Table&, const kelString&)>;

// The fallback is tried only when the key is absent. A key that is present but refused is logged,
// and its fallback is not read.
struct KeyRow
{
    const char* key;
    const char* fallback; // read when the key is absent (may be null)
    TableKey apply;
};

void applyHeaders(Table& t, const kelString& v)
{
    const kelStringVector headers = kelString::split(v, ',');
    for (size_t column = 0; column < headers.size(); ++column)
        t.setHorizontalHeaderItem(int(column), new QTableWidgetItem(headers[column].toQString()));
    t.horizontalHeader()->show();
}

void applySort(Table& t, const kelString& v)
{
    // Everything is read before anything is set, so a refused part leaves
    // the sort as it was.
    const kelStringVector parts = kelString::split(v, ',');
    const int column = parts.size() < 2 ? 0 : strictWholeAt(parts, 1);
    // A missing third part means descending when a column is given and ascending when it is not:
    // "true" sorts column 0 ascending, "true,2" sorts column 2 descending, and "true,2,asc" sorts
    // it ascending.
    const bool descending = parts.size() < 3 ? parts.size() == 2 : !parts[2].trimmed().toLower().startsWith('a');
    t.setSort(strictBoolAt(parts, 0), column, descending);
}

// The table keys in the order they are applied ("data" and "filedata" are
// read after them).
const std::vector<KeyRow>& tableKeys()
{
    // Rows and columns stand first because rowHeight and columnWidth loop over the counts already
    // set. A new row belongs after the keys whose result it uses.
    static const std::vector<KeyRow> keys = {
        {"rows", nullptr, [](Table& t, const kelString& v) { setSize(t, v, true); }},
        {"columns", nullptr, [](Table& t, const kelString& v) { setSize(t, v, false); }},
        {"alignment", nullptr, [](Table& t, const kelString& v) {
             const char first = v.toLower().charAt(0);
             const Qt::Alignment align = first == 'l' ? Qt::AlignLeft : first == 'r' ? Qt::AlignRight : Qt::AlignHCenter;
             // setCellText clones this item for new cells and copies its alignment to existing
             // ones, so the alignment takes effect with the data written afterwards. The table
             // takes ownership of the prototype.
             auto* prototype = new QTableWidgetItem;
             prototype->setTextAlignment(int(align));
             t.setItemPrototype(prototype);
         }},
        {"labels", nullptr, [](Table& t, const kelString& v) { t.setConfiguredLabels(kelString::split(v, ',')); }},
        {"editMode", nullptr, [](Table& t, const kelString& v) {
             // An unknown value leaves the edit triggers as they were.
             if (const QAbstractItemView::EditTriggers* triggers = editTriggersOf(v))
                 t.setEditTriggers(*triggers);
         }},
        {"headers", "columnHeaders", applyHeaders},
        {"verticalHeaders", nullptr, [](Table& t, const kelString& v) {
             t.setVerticalHeaderLabels(qlist(kelString::split(v, ',')));
             t.verticalHeader()->show();
         }},
        {"gridStyle", nullptr, [](Table& t, const kelString& v) {
             static const std::map<kelString, Qt::PenStyle> styles = {
                 {"none", Qt::NoPen}, {"solid", Qt::SolidLine}, {"dot", Qt::DotLine}, {"dash", Qt::DashLine}};
             // The style name must match as a whole, in either case; an unknown one leaves the
             // grid unchanged.
             auto it = styles.find(v.toLower());
             if (it != styles.end())
                 t.setGridStyle(it->second);
         }},
        {"showGrid", nullptr, [](Table& t, const kelString& v) { t.setShowGrid(boolOf(v)); }},
        {"sort", nullptr, applySort},
        {"selectMode", nullptr, [](Table& t, const kelString& v) {
             // The value is a mode and an optional behaviour: "single,rows" selects one row at a
             // time, and without a comma the behaviour is "items". Only the first letter of each
             // part counts.
             const kelString mode = v.beforeChar(',', false).trimmed().toLower();
             const kelString behaviour = v.indexOf(',') >= 0 ? v.afterChar(',').trimmed().toLower() : kelString("items");
             static const std::map<char, QAbstractItemView::SelectionMode> modes = {
                 {'s', QAbstractItemView::SingleSelection}, {'c', QAbstractItemView::ContiguousSelection},
                 {'e', QAbstractItemView::ExtendedSelection}, {'m', QAbstractItemView::MultiSelection}};
             auto it = modes.find(mode.charAt(0));
             // A mode that begins with none of the four letters turns selection off.
             t.setSelectionMode(it == modes.end() ? QAbstractItemView::NoSelection : it->second);
             const char b = behaviour.charAt(0);
             t.setSelectionBehavior(b == 'r' ? QAbstractItemView::SelectRows
                                  : b == 'c' ? QAbstractItemView::SelectColumns
                                             : QAbstractItemView::SelectItems);
         }},
        {"wordWrap", nullptr, [](Table& t, const kelString& v) { t.setWordWrap(boolOf(v)); }},
        {"rowHeight", nullptr, [](Table& t, const kelString& v) {
             // A part with a comma sets one row, counted from 0, and a part without one sets all
             // rows. The parts run in order, so "24;0,40" makes all rows 24 high and then row 0
             // 40, while the reverse order would lose the 40.
             for (const kelString& part : kelString::split(v, ';')) {
                 if (part.indexOf(',') >= 0) {
                     t.setRowHeight(wholeOf(part.beforeChar(','), kelWholeRange::anyInt()),
                                    wholeOf(part.afterChar(','), kPixelRange));
                     continue;
                 }
                 for (int row = 0; row < t.rowCount(); ++row)
                     t.setRowHeight(row, wholeOf(part, kPixelRange));
             }
         }},
        {"columnWidth", nullptr, [](Table& t, const kelString& v) {
             const kelStringVector parts = kelString::split(v, ',');
             if (parts.size() == 1) {
                 for (int column = 0; column < t.columnCount(); ++column)
                     t.setColumnWidth(column, wholeOf(v, kPixelRange));
                 return;
             }
             // All widths are read before one is set: "80,x,60" throws at the x and leaves the
             // columns as they were. Widths beyond the last column are ignored.
             std::vector<int> widths;
             for (size_t i = 0; i < parts.size(); ++i)
                 widths.push_back(strictWholeAt(parts, int(i)));
             for (size_t i = 0; i < widths.size() && int(i) < t.columnCount(); ++i)
                 t.setColumnWidth(int(i), widths[i]);
         }},
        {"font", nullptr, [](Table& t, const kelString& v) { t.setTableFont(v); }},
        {"headerFont", nullptr, [](Table& t, const kelString& v) { t.setHeaderFont(v); }},
    };
    return keys;
}

} // namespace

Table::Table(kelViewable* parent, kelXMLElement* element)
    : QTableWidget(parent ? parent->getWidget() : nullptr),
      kelViewable(parent, this, nullptr),
      kelDataHolder(kelString(), kelString(), false)
{
    addType("TableType");
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setGridStyle(Qt::NoPen);
    setShowGrid(false);
    // Sorting by Qt itself stays off, since it would move rows while setData fills them by index.
    // setData sorts once at its end instead.
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    // setCellText clones the prototype, so one must be set before the first data arrives, even
    // when the settings have no alignment key.
    auto* prototype = new QTableWidgetItem;
    prototype->setTextAlignment(int(Qt::AlignCenter));
    setItemPrototype(prototype);
    // The settings are read after the defaults above, so they win over them. The call names the
    // class because virtual calls in a constructor do not reach a derived class.
    Table::configureWithXML(element);
    // Connected last, so selection changes during the configuration do not reach
    // onSelectionChanged.
    connect(this, &QTableWidget::itemSelectionChanged, this, &Table::onSelectionChanged);
}

Table::~Table() = default;

bool Table::getAccessibleText(kelString& text)
{
    text = getData(kelString());
    return !text.isEmpty();
}

const kelStringVector& Table::readKeys()
{
    static const kelStringVector keys = {"Configuration", "DataHolderId", "Id", "DataHolderGroup"};
    return keys;
}

void Table::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelViewable::configureWithXML(element);
    configureDataHolderXML(element);
    registerOwner(getName());
    if (const kelXMLElement* configuration = element->getChild("Configuration"))
        configureTable(configuration->getText());
}

// Returns true even when keys were refused; those are only logged. The origin given here matters
// only for "filedata".
bool Table::configureTable(const kelString& text, ActionOrigin origin)
{
    const std::map<kelString, kelString> blocks = applyWidgetKeys("Table", text, this);
    kelString value;
    // A hit leaves the key's text in value, which the code after the test then uses. Each further
    // call may overwrite it.
    const auto has = [&](const char* key) { return kelTools::getTrimmedValue(blocks, key, value); };
    for (const KeyRow& row : tableKeys()) {
        const char* key = row.key;
        if (!has(key)) {
            if (!row.fallback || !has(row.fallback))
                continue;
            // The log line of a refused value then names the key that really stood in the text.
            key = row.fallback;
        }
        applySetting("Table", key, [&] { row.apply(*this, value); });
    }
    // "data" wins when both keys are given, and the file is then not read. Macros are expanded in
    // "data" but not in the file path.
    if (has("data"))
        setData(kelDataHolder::expandMacros(value));
    else if (has("filedata"))
        applyFileData(value, lessTrusted(origin, getContentOrigin()));
    return true;
}

void Table::applyFileData(const kelString& path, ActionOrigin origin)
{
    const kelString file =
        ContentFolders::confinedPath(path, ContentFolders::Use::LabRead, origin, ContentFolders::roots().module);
    // An empty result means the path was refused. The function ends before a file is opened, and
    // the table keeps its present data.
    if (file.isEmpty()) {
        qWarning("Table setting 'filedata' ignored: %s lies outside the folders the table's lab may read",
                 path.constData());
        return;
    }
    kelString text;
    kelTextFile::readTextFile(file, text);
    // Line ends are removed, not turned into separators, so a list may run over several lines:
    // "1,2," followed by "3;4" on the next line reads as "1,2,3;4".
    text.replace("\n", "");
    setData(text);
}

// Fills the cells from a data text in one of two forms: by default a list is a column, and with a
// format attribute beginning "cell" a list is one cell with its place. An empty text changes
// nothing, so it cannot be used to clear the table.
void Table::setData(const kelString& text)
{
    if (text.isEmpty())
        return;
    kelStringVector headerLabels = configuredLabels_;
    bool showHeader = !headerLabels.empty();
    data_.parse(text);
    const bool cellForm = data_.getAttribute("format", 0).left(4).toLower() == "cell";
    const auto& lists = data_.lists();
    for (size_t i = 0; i < lists.size(); ++i) {
        if (!cellForm) {
            const kelString label = data_.getAttribute("label", int(i));
            headerLabels.push_back(label);
            if (!label.isEmpty())
                showHeader = true;
            // List i is column i and its cell j is row j, so "1,2;3,4" puts 3 in the first row of
            // the second column.
            for (size_t j = 0; j < lists[i].size(); ++j)
                setCellText(int(j), int(i), lists[i][j]);
            continue;
        }
        // In the cell form a list reads column, row, text, with places counted from 1. "2,3,abc"
        // goes to column index 1 and row index 2; "2,0,Name" gives row -1, which marks a header
        // label for column index 1.
        const int column = wholeOf(data_.cellAt(int(i), 0), kCellPlaceRange) - 1;
        const int row = wholeOf(data_.cellAt(int(i), 1), kCellPlaceRange) - 1;
        const kelString cell = data_.cellAt(int(i), 2);
        if (row >= 0) {
            setCellText(row, column, cell);
            continue;
        }
        // A header label may add columns, within the cells a table holds.
        if (column < 0 || column >= kMaxCells / std::max(1, rowCount()))
            continue;
        // The list is filled up with empty labels until the index below exists: with 3 columns and
        // column index 4 it grows to 5 entries.
        while (headerLabels.size() < size_t(std::max(columnCount(), column + 1)))
            headerLabels.push_back(kelString());
        headerLabels[size_t(column)] = cell;
        showHeader = true;
    }
    if (showHeader)
        setHeaderLabels(headerLabels);
    horizontalHeader()->setVisible(showHeader);
    // Sorting comes after the last cell, because the loop above addresses rows by their place in
    // the text.
    if (sortOn_)
        sortItems(sortColumn_, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void Table::setCellText(int row, int column, const kelString& text)
{
    // Cells outside the table's size are not shown, so none is made.
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return;
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        // An existing cell is reused and only a missing one is cloned; setItem hands the clone to
        // the table.
        cell = itemPrototype()->clone();
        setItem(row, column, cell);
    }
    cell->setText(text.toQString());
    // Set on existing cells too, so a changed alignment key reaches them when data is written
    // again.
    cell->setTextAlignment(itemPrototype()->textAlignment());
}

// Builds a data text from the cells, column by column, and parses it into a temporary table that
// does the selecting and the CSV form. The kept data_ supplies only the columns' attributes. A
// format other than "csv" gives the plain data text.
kelString Table::getData(const kelString& format)
{
    // isHidden tells whether the header itself was hidden. isVisible would also be false while the
    // table is not yet on screen, and the labels would be lost.
    const bool headerShown = !horizontalHeader()->isHidden();
    kelString text;
    for (int column = 0; column < columnCount(); ++column) {
        if (column > 0)
            text += ";";
        text += data_.attributesText(column, "label");
        for (int row = 0; row < rowCount(); ++row) {
            // The label goes before the column's first cell, and the later cells are set off by
            // commas.
            if (row == 0) {
                const QTableWidgetItem* header = horizontalHeaderItem(column);
                if (headerShown && header && !header->text().isEmpty())
                    text += "(label=" + kelString::fromQString(header->text()) + ")";
            } else {
                text += ",";
            }
            const QTableWidgetItem* cell = item(row, column);
            // Cell text is escaped because it is parsed again below. A cell without an item counts
            // as empty, so the rows after it keep their places.
            text += ChartDataTable::escapeCell(cell ? kelString::fromQString(cell->text()) : kelString());
        }
    }
    ChartDataTable table;
    table.parse(text);
    if (!getSelections().empty())
        table = table.select(getSelections());
    return format.toLower() == "csv" ? table.toCsv() : table.toText(true);
}

void Table::onSelectionChanged()
{
    // Only whole-column selection is turned into a selection list; selected rows or single cells
    // leave the list as it is.
    if (selectionBehavior() != QAbstractItemView::SelectColumns)
        return;
    kelStringVector selections;
    for (int column = 0; column < columnCount(); ++column) {
        // The cell in the first row stands for its column. Indexes are counted from 1, so selected
        // columns 0 and 2 give "INDEX:1" and "INDEX:3".
        const QTableWidgetItem* cell = item(0, column);
        if (cell && cell->isSelected())
            selections.push_back("INDEX:" + kelString::fromInt(column + 1));
    }
    setSelectionList(selections);
}

void Table::setHeaderLabels(const kelStringVector& labels)
{
    setHorizontalHeaderLabels(qlist(labels));
    if (!headerFontName_.isEmpty())
        setHeaderFont(headerFontName_);
}

void Table::setTableFont(const kelString& name)
{
    // The name is kept even when no such font is found; the look then stays unchanged.
    fontName_ = name;
    kelFont font;
    if (!fontOf(name, font))
        return;
    setFont(font.toQFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Text, font.color.toQColor());
    setPalette(colours);
}

void Table::setHeaderFont(const kelString& name)
{
    // Kept before the lookup, so setHeaderLabels tries the name again with the next labels even if
    // the font is unknown now.
    headerFontName_ = name;
    kelFont font;
    if (!fontOf(name, font))
        return;
    QHeaderView* header = horizontalHeader();
    header->setFont(font.toQFont());
    QPalette colours = header->palette();
    colours.setColor(QPalette::ButtonText, font.color.toQColor());
    colours.setColor(QPalette::WindowText, font.color.toQColor());
    header->setPalette(colours);
}

// Gives 1 when no table has this id and 0 otherwise, also when some of the keys were refused.
int Table::configureTableAction(const kelString& tableId, const kelString& config, ActionOrigin origin)
{
    auto* table = kelViewable::findViewableAs<Table>(tableId, "TableType");
    if (!table)
        return 1;
    table->configureTable(config, origin);
    return 0;
}

} // namespace nuvelo
