// Chart: a lab view that draws line, spline, scatter, area, bar, box-plot
// and pie charts with Qt Charts. The interface loader makes one for every
// "Chart" element. Its chart, axes and series are configured by settings
// texts ("{key:value}" blocks, see chartsettings.h): the element's
// "Configuration" child for the chart, the text of each "...Axis" and
// "...Series" child for that axis or series, and later the "configurechart"
// action and the series' data holders. A chart never reads a model: whatever
// changes its data writes the data text (chartdatatable.h) into it.
//
// Chart and axis keys are applied in ascending byte order of the keys as
// written and compared lower-cased; series keys match exactly and are
// applied in a fixed order (data first, then name, colour, ...). An axis is
// found by its title text, a series by its name (first match wins). An axis
// without "alignment" is kept by the chart but not shown. The key tables
// themselves are in chartkeys.h.
//
// Ownership: the view owns its QChart, which owns its axes and series; the
// chart owns one ChartSeriesInfo per series and deletes it with the series
// or with itself. Main thread only.
#pragma once

#include "toolkit/views/kelviewable.h"

#include <QtCharts/QChartView>

#include <map>
#include <memory>

namespace QtCharts {
class QAbstractAxis;
class QAbstractSeries;
} // namespace QtCharts

namespace nuvelo {

class ChartSeriesInfo;

class Chart : public QtCharts::QChartView, public kelViewable
{
    Q_OBJECT
public:
    Chart(kelViewable* parent, kelXMLElement* element);
    ~Chart() override;

    void configureWithXML(kelXMLElement* element) override;
    // Every child configureWithXML reads beyond those every viewable reads:
    // "Configuration" and the element name of each axis and series kind.
    static const kelStringVector& readKeys();
    kelString getTypeName() override { return "Chart"; }
    bool getAccessibleText(kelString& text) override;
    void saveOwnXML(kelXMLElement*, const kelString&) override {}
    using QChartView::raise;
    using QChartView::update;
    using QChartView::repaint;
    using kelViewable::setVisible;
    void setVisible(bool visible) override { QChartView::setVisible(visible); }
    void raise() override { QChartView::raise(); }
    void update() override { QChartView::update(); }
    void repaint() override { QChartView::repaint(); }

    // The widget keys, then the chart keys; true.
    bool configureChart(const kelString& text);
    // A new axis of the element's kind, configured from its text and added
    // with its alignment; null for an unknown kind.
    QtCharts::QAbstractAxis* createAxis(kelXMLElement* element);
    // False when the text holds no block. The alignment key is reported
    // through *alignment (left untouched without one).
    bool configureAxis(QtCharts::QAbstractAxis* axis, const kelString& text,
                       Qt::Alignment* alignment = nullptr);
    // A new series of the element's kind, added and configured from its
    // text; registered under its name when it has one; null for an unknown
    // kind.
    QtCharts::QAbstractSeries* createSeries(kelXMLElement* element);
    // False (and nothing changed) when the text holds no block.
    bool configureSeries(QtCharts::QAbstractSeries* series, const kelString& text);
    QtCharts::QAbstractAxis* findAxis(const kelString& name) const;
    QtCharts::QAbstractSeries* findSeries(const kelString& name) const;
    // The series' info, made (unregistered) when it has none yet.
    ChartSeriesInfo* getSeriesInfo(QtCharts::QAbstractSeries* series);
    // Drops the info, takes the series out and deletes it after the current
    // event; false for null.
    bool removeSeries(QtCharts::QAbstractSeries* series);

    // The named series as data text, narrowed by the comma-separated
    // selectors (or by a list of them); "" when no series has the name.
    kelString getSeriesData(const kelString& seriesName, const kelString& selection);
    kelString getSeriesData(const kelString& seriesName, const kelStringVector& selectors);

    // The "configurechart" action on the chart of that view id: 1 when a new
    // axis or series was asked for and none could be made, else 0.
    static int configureChartAction(const kelString& chartId, const kelString& target,
                                    const kelString& config, const kelString& newType,
                                    bool deleteTarget);

private:
    std::map<QtCharts::QAbstractSeries*, std::unique_ptr<ChartSeriesInfo>> infos_;
};

} // namespace nuvelo
