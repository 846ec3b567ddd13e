/*
 * Collects samples from data sources as rows and turns them into text or HTML tables.
 * Configuration sets up the model, the columns and the output file; each step then adds to the
 * rows, and writeTable formats them into a stream. A reset of the model triggers writing and
 * clearing, as the options allow. A row's packets, the labels and the significant figures are
 * matched by column index, so they must stay in the same order. Formatters made from XML also sit
 * in a shared list, which a formatter leaves in its destructor.
 */
#include "app/core/tabledataformatter.h"

#include "app/core/labsession.h"
#include "app/core/datasource.h"
#include "toolkit/base/kelliveinstances.h"
#include "toolkit/data/keldatapacket.h"
#include "toolkit/io/keltextfile.h"
#include "toolkit/text/numberformat.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QDateTime>

#include <algorithm>

namespace nuvelo {

namespace {

const char* const kSimulationReset = "SimulationReset";

std::vector<TableDataFormatter*>& created()
{
    // The lab's output logs go with it.
    static auto* list = LabSession::keep(new std::vector<TableDataFormatter*>(),
                                         [](auto&) { TableDataFormatter::deleteAll(); },
                                         LabSession::Stage::Windows);
    return *list;
}

using LiveFormatters = kelLiveInstances<TableDataFormatter>;

// Each source character is handled once, so the ampersands written here are not escaped again, as
// could happen with successive replacements over the whole text.
kelString escapeHtml(const kelString& text)
{
    kelString out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        case '"': out.append("&quot;"); break;
        default: out.append(c);
        }
    }
    return out;
}

// The pieces of one table, text or HTML.
class TableText
{
public:
    explicit TableText(bool html) : html_(html) {}
    void cell(const kelString& text)
    {
        if (html_) {
            out_.append("\t<td>");
            out_.append(escapeHtml(text));
            out_.append("</td>\n");
        } else {
            out_.append(text);
            out_.append("\t");
        }
    }
    void rowStart()
    {
        if (html_)
            out_.append("\t<tr>\n");
    }
    void rowEnd() { out_.append(html_ ? "\t</tr>\n" : "\n"); }
    // The labels form a heading line in text mode alone. With one value per row that line is left
    // out, since writeTable puts the label in front of each column's values instead.
    void header(const kelStringVector& labels, bool oneValuePerRow)
    {
        if (html_) {
            out_.append("<html>\n\t<body>\n\t<table title=\"LOGGED DATA\">\n");
            return;
        }
        if (oneValuePerRow)
            return;
        for (const kelString& label : labels) {
            out_.append(label);
            out_.append("\t");
        }
        out_.append("\n");
    }
    void footer()
    {
        if (html_)
            out_.append("\t</table>\n\t</body>\n</html>\n");
    }
    const kelString& text() const { return out_; }

private:
    bool html_;
    kelString out_;
};

} // namespace

TableDataFormatter::TableDataFormatter(kelXMLElement* element)
    : kelDataFormatter(element), ModelUser(), DoStepper(this), Listener()
{
    serial_ = LiveFormatters::join(this);
    setChangedOnly(true);
    configure(element);
    // Registered after configure, which reads the model from the element; the formatter then hears
    // resets under that model's name.
    listenTo(kSimulationReset, ModelUser::getModelName());
}

TableDataFormatter::~TableDataFormatter()
{
    LiveFormatters::leave(this);
    auto& list = created();
    // A formatter made outside createFromXML is not in the list, and the erase then removes
    // nothing.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    stopListening(kelString());
}

std::vector<TableDataFormatter*> TableDataFormatter::createFromXML(kelXMLElement* interfaceElement)
{
    std::vector<TableDataFormatter*> made;
    if (!interfaceElement)
        return made;
    for (const char* tag : {"OutputLog", "DataFormatter"}) {
        kelXMLElementVector elements;
        interfaceElement->getChildren(elements, {tag});
        for (kelXMLElement* element : elements) {
            // Constructing a formatter may delete an earlier one with the same id, whose
            // destructor takes it out of created(). If two elements share an id, the result holds
            // just the second.
            auto* formatter = new TableDataFormatter(element);
            // One made earlier and replaced by this one has left the
            // process-wide list; the list made here follows it.
            made.erase(std::remove_if(made.begin(), made.end(),
                                      [](TableDataFormatter* earlier) {
                                          const auto& all = created();
                                          return std::find(all.begin(), all.end(), earlier) ==
                                                 all.end();
                                      }),
                       made.end());
            // The new formatter is entered after the pruning. It is not yet in created(), so had
            // it been added to the result first, the pruning would have dropped it.
            made.push_back(formatter);
            created().push_back(formatter);
        }
    }
    return made;
}

void TableDataFormatter::deleteAll()
{
    std::vector<TableDataFormatter*> list;
    // Each destructor erases from created(). Swapping the pointers into a local list keeps those
    // erasures away from the list being walked.
    list.swap(created());
    // Deleting one never deletes another (replacement happens only while a
    // formatter is being configured), so every pointer here is still live.
    for (TableDataFormatter* formatter : list)
        delete formatter;
}

const std::vector<TableDataFormatter*>& TableDataFormatter::createdFormatters()
{
    return created();
}

TableDataFormatter* TableDataFormatter::findLive(uint64_t serial)
{
    return LiveFormatters::find(serial);
}

kelString TableDataFormatter::stampedFileName(const kelString& path, const kelString& stamp)
{
    // Looking at five characters accepts extensions of up to four. With the stamp "-S.",
    // "data.txt" becomes "data-S.txt", "results" becomes "results-S.log" and "data.result" becomes
    // "data.result-S.log".
    if (path.right(5).indexOf('.') < 0)
        return path + stamp + "log";
    return path.beforeLastChar('.', false) + stamp + path.afterLastChar('.');
}

void TableDataFormatter::configure(kelXMLElement* element)
{
    if (!element)
        return;
    // The model is settled first because the data sources further down are created for the
    // stepper's model.
    ModelUser::configure(element);
    DoStepper::configure(kelString(), element);

    if (kelXMLElement* idElement = element->getChild("Id")) {
        const kelString id = idElement->getText(false);
        kelDataFormatter* earlier = kelDataFormatter::findFormatter(id);
        // The earlier holder of the id is deleted before this formatter takes the id over. The
        // comparison with this keeps a formatter that is configured again under its own id from
        // deleting itself.
        if (earlier && earlier != this)
            delete earlier;
        setFormatterId(id);
    }
    // Letter case does not matter for "html"; other texts select the plain text format.
    if (kelXMLElement* format = element->getChild("Format"))
        format_ = format->getText(false).toLower() == "html" ? Html : Text;
    if (kelXMLElement* rows = element->getChild("MaxStoredRows"))
        setHistorySize(rows->getIntValue());
    verticalArrays_ = element->getChildBool("VerticalArrays");
    oneValuePerRow_ = element->getChildBool("OneValuePerRow");
    // On when absent; when present only a text beginning with t (any case)
    // turns them on, so "yes" and an empty element turn them off.
    clearOnReset_ = element->getChildBool("ClearOnReset", true, BoolReading::LowerStartsWithT);
    writeOnReset_ = element->getChildBool("WriteOnReset", true, BoolReading::LowerStartsWithT);
    deleteDataOnWrite_ = element->getChildBool("DeleteDataOnWrite", true, BoolReading::LowerStartsWithT);

    if (kelXMLElement* output = element->getChild("OutputFile")) {
        // The stamp ends in a dot so that stampedFileName can append the extension directly.
        const kelString stamp = kelString::fromQString(
            QDateTime::currentDateTime().toString("-yyyy-MM-dd_hh.mm.ss."));
        const kelString name = stampedFileName(output->getText(false), stamp);
        fileNames_.push_back(name);
        // The file is not opened here; writeTable opens it when there is something to write out.
        addStream(new kelTextFile(name, kelTextFile::ModeNoOpen), true);
    }

    if (kelXMLElement* sources = element->getChild("DataSources")) {
        // Source, label and figures are added together, which keeps their indexes equal.
        for (const MadeDataSource& made : createDataSources(sources, getStepperModel())) {
            addSource(made.source, made.owned);
            labels_.push_back(made.source->getLabel());
            figures_.push_back(made.figures);
        }
        kelXMLElementVector labels;
        sources->getChildren(labels, {"Label"});
        // Explicit "Label" children replace the sources' own labels as a whole, not one by one.
        // With three sources and two "Label" elements, the third column has no label and is given
        // an empty one where labels are looked up.
        if (!labels.empty())
            labels_.clear();
        for (kelXMLElement* label : labels)
            labels_.push_back(label->getText(false));
    }
}

kelStringVector TableDataFormatter::cellsOf(const kelDataPacket& packet, int figures) const
{
    const kelString key = kelDataPacket::kDefaultKey;
    // Cells are grouped by type, not by the order in which values entered the packet. The figures
    // affect floats alone.
    kelStringVector cells = packet.getStrings(key);
    for (float value : packet.getFloats(key))
        cells.push_back(kelTools::formatSignificant(value, figures));
    for (int32_t value : packet.getInts(key))
        cells.push_back(kelString::fromInt(value));
    for (bool value : packet.getBools(key))
        cells.push_back(value ? "true" : "false");
    return cells;
}

void TableDataFormatter::writeTable(kelOutputStream* stream, int fromRow)
{
    // The first successful open starts the file afresh and later ones append. When opening fails,
    // the header stays pending and the rows are kept, so a later call can still write them.
    if (!stream || !stream->open(headerPending_ ? kelOutputStream::ModeWrite
                                                : kelOutputStream::ModeAppend))
        return;
    TableText table(format_ == Html);
    if (headerPending_) {
        table.header(labels_, oneValuePerRow_);
        headerPending_ = false;
    }
    const std::vector<Row>& rows = getRows();
    const auto label = [this](size_t column) {
        return column < labels_.size() ? labels_[column] : kelString();
    };
    // The clamp must come before the cast: a negative row number turned into size_t would be huge,
    // and no row would be written.
    for (size_t r = size_t(std::max(0, fromRow)); r < rows.size(); ++r) {
        const Row& row = rows[r];
        table.rowStart();
        for (size_t h = 0; h < row.size(); ++h) {
            const int figures = h < figures_.size() ? figures_[h] : 0;
            const kelStringVector cells = cellsOf(row[h], figures);
            if (oneValuePerRow_)
                table.cell(label(h));
            for (size_t j = 0; j < cells.size(); ++j) {
                // Further values of an array go on lines of their own, padded with empty cells to
                // stay under their column. If column 0 holds 5 and column 1 holds 7, 8 and 9, the
                // lines read 5 and 7, then blank and 8, then blank and 9. A following column
                // continues on the last of these lines. Without the option the four values share
                // one line.
                if (verticalArrays_ && j > 0) {
                    table.rowEnd();
                    table.rowStart();
                    for (size_t k = 0; k < h; ++k)
                        table.cell(kelString());
                }
                table.cell(cells[j]);
            }
            // Rows are broken between columns but not after the last, whose row is closed below
            // the loop. A sample with "Time" 3 and "Rate" 2 gives one line for each.
            if (oneValuePerRow_ && h + 1 < row.size()) {
                table.rowEnd();
                table.rowStart();
            }
        }
        table.rowEnd();
    }
    table.footer();
    stream->write(table.text());
    stream->close();
    // Clearing waits until the text is written and the loop's reference to the rows is no longer
    // used. Because written rows are gone, the next append carries just the rows collected since.
    if (deleteDataOnWrite_)
        clearRows(true);
}

void TableDataFormatter::getCurrentDataValues(kelDataPacket& packet)
{
    const kelString key = kelDataPacket::kDefaultKey;
    // Rows are visited in stored order, so each column's values are added from oldest row to
    // newest. Columns with equal labels, or with none, share a key.
    for (const Row& row : getRows()) {
        for (size_t i = 0; i < row.size(); ++i) {
            const kelString label = i < labels_.size() ? labels_[i] : kelString();
            packet.addStrings(row[i].getStrings(key), label);
            packet.addFloats(row[i].getFloats(key), label);
            packet.addInts(row[i].getInts(key), label);
            for (bool value : row[i].getBools(key))
                packet.addBool(value, label);
        }
    }
}

void TableDataFormatter::getSuggestedDataLabels(kelDataPacket& packet)
{
    for (const kelString& label : labels_)
        packet.addString(label);
}

void TableDataFormatter::doStep()
{
    collectPackets();
}

void TableDataFormatter::handleEvent(kelEvent event, Broadcaster*)
{
    if (!event.isEvent(kSimulationReset))
        return;
    // Writing must come before clearing, or the rows of the finished run would be lost. With
    // writing off and clearing on, they are dropped unwritten.
    if (writeOnReset_)
        broadcastFormatted();
    if (clearOnReset_)
        clearRows(true);
}

} // namespace nuvelo
