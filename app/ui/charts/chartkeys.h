// The key vocabularies of a chart's settings texts, one table per family:
// chart keys, axis keys (common ones and those of each axis type), series
// keys of each series family, and the axis and series kinds by element name.
// A new key or kind is one row. Also the reading of a series back into data
// text. Used by Chart only; every key goes through ChartSettings::applySetting,
// so a refused value is logged and skipped.
//
// Main thread only (Qt Charts objects).
#pragma once

#include "toolkit/text/kelstring.h"

#include <Qt>

#include <map>

namespace QtCharts {
class QAbstractAxis;
class QAbstractSeries;
class QChart;
} // namespace QtCharts

namespace nuvelo {

class Chart;
class ChartDataTable;
class ChartSeriesInfo;

namespace ChartKeys {

using Blocks = std::map<kelString, kelString>;

// Chart keys in ascending byte order of the keys, compared lower-cased.
void applyChartKeys(QtCharts::QChart& chart, const Blocks& blocks);
// Axis keys likewise; the "alignment" key is reported through *alignment.
void applyAxisKeys(QtCharts::QAbstractAxis& axis, const Blocks& blocks, Qt::Alignment* alignment);
// A new axis or series of the element name's kind; null for an unknown one.
QtCharts::QAbstractAxis* makeAxis(const kelString& kind);
QtCharts::QAbstractSeries* makeSeries(const kelString& kind);
// The element names of the axis and series kinds, in their tables' order.
kelStringVector axisKindNames();
kelStringVector seriesKindNames();

// One configuration of one series: its blocks and what the data keys said.
struct SeriesUpdate
{
    Chart& chart;
    QtCharts::QAbstractSeries& series;
    ChartSeriesInfo& info;
    const Blocks& blocks;
    bool hasData = false;
    bool replaceData = false;

    // The block's value, trimmed; false when the text has no such key.
    bool value(const char* key, kelString& out) const;
};

// The keys of the series' own type, in their fixed order (its data step
// when the text held data).
void applySeriesTypeKeys(SeriesUpdate& update);

// The series as data text with the kept attributes of its data.
kelString seriesText(QtCharts::QAbstractSeries& series, const ChartDataTable& data);

} // namespace ChartKeys

} // namespace nuvelo
