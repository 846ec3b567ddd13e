// ChartSeriesInfo: what a chart keeps beside each of its series: the colours
// and label its settings gave, the last data text it was given, and the
// series' faces as a data holder (reading gives the series as data text,
// writing sets its data) and as a data owner for "selectdata".
//
// Made and owned by its Chart, one per series, and deleted when the series
// is removed or the chart is destroyed; it leaves the data-holder registry
// and the owner map then. It finds its series by the name it was registered
// under, so a series renamed later is no longer reached through it.
//
// Main thread only.
#pragma once

#include "app/ui/charts/chartdataowner.h"
#include "app/ui/charts/chartdatatable.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/views/kelcolor.h"

namespace nuvelo {

class Chart;

class ChartSeriesInfo : public kelDataHolder, public ChartDataOwner
{
public:
    ChartSeriesInfo(const kelString& seriesName, Chart* chart);
    ~ChartSeriesInfo() override;

    // The series as data text, narrowed by the selections.
    kelString getData() override;
    // Gives the text to the series as its "data".
    void setData(const kelString& text) override;

    // Enters the data-holder registry (empty group) and the owner map under
    // the series name; nothing for an empty name.
    void registerAs(const kelString& seriesName);

    const kelString& getSeriesName() const { return seriesName_; }
    Chart* getChart() const { return chart_; }

    kelColor color{0.1f, 0.1f, 0.1f, 1.f};
    kelColor borderColor{0.5f, 0.5f, 0.5f, 1.f};
    kelString label;
    ChartDataTable data;

private:
    kelString seriesName_;
    Chart* chart_;
};

} // namespace nuvelo
