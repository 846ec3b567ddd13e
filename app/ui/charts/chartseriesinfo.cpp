/*
 * Gives one chart series a face in the data-holder registry and the owner map: reads and writes go
 * on to the chart, which looks the series up by its registered name.
 */
#include "app/ui/charts/chartseriesinfo.h"

#include "app/ui/charts/chart.h"

#include <QtCharts/QAbstractSeries>

namespace nuvelo {

ChartSeriesInfo::ChartSeriesInfo(const kelString& seriesName, Chart* chart)
    : kelDataHolder(kelString(), kelString(), false), seriesName_(seriesName), chart_(chart)
{
}

ChartSeriesInfo::~ChartSeriesInfo() = default;

void ChartSeriesInfo::registerAs(const kelString& seriesName)
{
    if (seriesName.isEmpty())
        return;
    seriesName_ = seriesName;
    setNameAndGroup(seriesName, kelString());
    registerOwner(seriesName);
}

kelString ChartSeriesInfo::getData()
{
    return chart_ ? chart_->getSeriesData(seriesName_, getSelections()) : kelString();
}

void ChartSeriesInfo::setData(const kelString& text)
{
    if (!chart_)
        return;
    // When the chart finds no series of this name, the text is dropped and nothing changes.
    if (QtCharts::QAbstractSeries* series = chart_->findSeries(seriesName_))
        chart_->configureSeries(series, "{data:" + text + "}");
}

} // namespace nuvelo
