// Table: a lab view showing a grid of texts, results the student reads or a
// small data sheet that pages and scripts fill. The interface loader makes
// one for every "Table" element. It is configured by a settings text
// ("{key:value}" blocks, chartsettings.h) from its "Configuration" child and
// the "configuretable" action; it takes its content as data text
// (chartdatatable.h) through its data holder, the "data"/"filedata" keys or
// that action, and gives it back as data text or CSV through the same data
// holder and "exportdata". Each column is one group of the data text.
//
// When the user selects whole columns, the data it answers is narrowed to
// those columns (its ChartDataOwner selections). The table is never resized
// by data: rows and columns come from the "rows" and "columns" keys.
//
// A "filedata" path is read only inside the current module folder or the
// base folder's labs (it comes from pages, and what it reads can be read
// back through the data holder).
//
// Owned by its parent widget; it leaves the data-holder registry and the
// owner map when destroyed. Main thread only.
#pragma once

#include "app/ui/charts/chartdataowner.h"
#include "app/ui/charts/chartdatatable.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/views/kelviewable.h"

#include <QTableWidget>

namespace nuvelo {

class Table : public QTableWidget, public kelViewable, public kelDataHolder, public ChartDataOwner
{
    Q_OBJECT
public:
    Table(kelViewable* parent, kelXMLElement* element);
    ~Table() override;

    void configureWithXML(kelXMLElement* element) override;
    // Every child configureWithXML reads beyond those every viewable reads
    // (the table's own keys stand in the settings text, not as children).
    static const kelStringVector& readKeys();
    kelString getTypeName() override { return "Table"; }
    bool getAccessibleText(kelString& text) override;
    void saveOwnXML(kelXMLElement*, const kelString&) override {}
    using QTableWidget::raise;
    using QTableWidget::update;
    using QTableWidget::repaint;
    using kelViewable::setVisible;
    void setVisible(bool visible) override { QTableWidget::setVisible(visible); }
    void raise() override { QTableWidget::raise(); }
    void update() override { QTableWidget::update(); }
    void repaint() override { QTableWidget::repaint(); }

    // The data holder's faces.
    kelString getData() override { return getData(kelString()); }
    void setData(const kelString& text) override;

    // Applies the widget keys and the table keys; true. A "filedata" file is
    // read only where a lab's files may be read for the less trusted of the
    // table's own origin and the given one (that of the configuring action).
    bool configureTable(const kelString& text, ActionOrigin origin = ActionOrigin::InstalledContent);
    // The cells as data text, or as CSV for the format "csv" (any case).
    kelString getData(const kelString& format);
    void setHeaderLabels(const kelStringVector& labels);
    void setTableFont(const kelString& name);
    void setHeaderFont(const kelString& name);

    const kelStringVector& getConfiguredLabels() const { return configuredLabels_; }
    void setConfiguredLabels(const kelStringVector& labels) { configuredLabels_ = labels; }
    // Sorting after new data: on or off, by which column, in which order.
    void setSort(bool on, int column, bool descending)
    {
        sortOn_ = on;
        sortColumn_ = column;
        sortDescending_ = descending;
    }
    int getSortColumn() const { return sortColumn_; }
    bool isSortDescending() const { return sortDescending_; }
    bool isSortOn() const { return sortOn_; }

    // The "configuretable" action: 0 when the view is a table and took the
    // settings, else 1.
    static int configureTableAction(const kelString& tableId, const kelString& config,
                                    ActionOrigin origin = ActionOrigin::InstalledContent);

public Q_SLOTS:
    void onSelectionChanged();

private:
    void setCellText(int row, int column, const kelString& text);
    void applyFileData(const kelString& path, ActionOrigin origin);

    kelStringVector configuredLabels_;
    ChartDataTable data_;
    int sortColumn_ = 0;
    bool sortDescending_ = false;
    bool sortOn_ = false;
    kelString fontName_;
    kelString headerFontName_;
};

} // namespace nuvelo
