/*
 * Shows a QChart whose axes and series are built from XML children and can be changed later by
 * action. Each child's name picks the kind of axis or series, and its text is parsed into key and
 * value blocks that ChartKeys applies. Beside each series the chart keeps an info object, found by
 * the series pointer, with its data, label and colour; creating, updating and removing a series
 * must keep the two in step. Axes are looked up by title and series by name, so these texts are
 * what later configuration uses to reach them.
 */
#include "app/ui/charts/chart.h"

#include "app/ui/charts/chartkeys.h"
#include "app/ui/charts/chartseriesinfo.h"
#include "app/ui/charts/chartsettings.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QGraphicsLayout>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QAbstractSeries>
#include <QtCharts/QChart>

using namespace QtCharts;

namespace nuvelo {

using ChartSettings::applySetting;
using ChartSettings::boolOf;
using ChartSettings::numberOf;
using ChartSettings::qstring;
using Blocks = ChartKeys::Blocks;

Chart::Chart(kelViewable* parent, kelXMLElement* element)
    : QChartView(new QChart(), parent ? parent->getWidget() : nullptr), kelViewable(parent, this, nullptr)
{
    QChart* c = chart();
    c->setBackgroundRoundness(0);
    c->layout()->setContentsMargins(0, 0, 0, 0);
    // configureChartAction finds charts by this type name.
    addType("ChartType");
    setTransparent(true);
    Chart::configureWithXML(element);
}

Chart::~Chart()
{
    // The infos leave their registries before the chart takes its series.
    infos_.clear();
}

bool Chart::getAccessibleText(kelString& text)
{
    // The chart's title serves as the accessible text; an untitled chart reports none.
    text = kelString::fromQString(chart()->title());
    return !text.isEmpty();
}

const kelStringVector& Chart::readKeys()
{
    static const kelStringVector keys = [] {
        kelStringVector all = {"Configuration"};
        for (const kelStringVector& kinds : {ChartKeys::axisKindNames(), ChartKeys::seriesKindNames()})
            all.insert(all.end(), kinds.begin(), kinds.end());
        return all;
    }();
    return keys;
}

void Chart::configureWithXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelViewable::configureWithXML(element);
    if (const kelXMLElement* configuration = element->getChild("Configuration"))
        configureChart(configuration->getText());
    kelXMLElementVector children;
    element->getAllChildren(children);
    // Children are handled in document order, so an axis has to come before the series that names
    // it. The match is case-sensitive, and a name holding both words makes an axis.
    for (kelXMLElement* child : children) {
        const kelString name = child->getName();
        if (name.indexOf(kelString("Axis")) >= 0)
            createAxis(child);
        else if (name.indexOf(kelString("Series")) >= 0)
            createSeries(child);
    }
}

bool Chart::configureChart(const kelString& text)
{
    // The widget's keys are applied first, and what that call returns is passed on to the chart's
    // own keys.
    ChartKeys::applyChartKeys(*chart(), ChartSettings::applyWidgetKeys("Chart", text, this));
    return true;
}

QAbstractAxis* Chart::createAxis(kelXMLElement* element)
{
    QAbstractAxis* axis = element ? ChartKeys::makeAxis(element->getName()) : nullptr;
    if (!axis)
        return nullptr;
    // Kept by the chart even when it cannot be shown (no alignment).
    axis->setParent(chart());
    // Stays empty unless the axis keys set it, so the text is applied before the axis can be
    // added. An axis left out here is not among chart()->axes(), and findAxis does not return it.
    Qt::Alignment alignment;
    configureAxis(axis, element->getText(), &alignment);
    if (alignment != Qt::Alignment())
        chart()->addAxis(axis, alignment);
    return axis;
}

bool Chart::configureAxis(QAbstractAxis* axis, const kelString& text, Qt::Alignment* alignment)
{
    Blocks blocks;
    if (!axis || !kelTools::parseKeyValueBlocks(text, blocks))
        return false;
    ChartKeys::applyAxisKeys(*axis, blocks, alignment);
    return true;
}

QAbstractSeries* Chart::createSeries(kelXMLElement* element)
{
    QAbstractSeries* series = element ? ChartKeys::makeSeries(element->getName()) : nullptr;
    if (!series)
        return nullptr;
    // Added before it is configured, because Qt attaches an axis only to a series already in the
    // chart. Registration comes last, as the name may be set by the text.
    chart()->addSeries(series);
    configureSeries(series, element->getText());
    getSeriesInfo(series)->registerAs(kelString::fromQString(series->name()));
    return series;
}

// Applies only the keys present in the text, so an update leaves the other settings of the series
// as they were. A null series or text that does not parse gives false and changes nothing.
bool Chart::configureSeries(QAbstractSeries* series, const kelString& text)
{
    Blocks blocks;
    if (!series || !kelTools::parseKeyValueBlocks(text, blocks))
        return false;
    ChartKeys::SeriesUpdate update{*this, *series, *getSeriesInfo(series), blocks};
    ChartSeriesInfo& info = update.info;
    kelString value;
    // When both keys are given, data wins and appendData is not read.
    if (update.value("data", value)) {
        update.hasData = update.replaceData = true;
    } else if (update.value("appendData", value)) {
        update.hasData = true;
    }
    if (update.hasData)
        info.data.parse(value);
    if (update.value("name", value) || update.value("label", value)) {
        info.label = value;
        series->setName(qstring(value));
    }
    if (update.value("color", value) &&
        !applySetting("Chart", "color", [&] { info.color = kelColor::fromString(value); }))
        blocks.erase("color"); // refused once, for every step that reads it
    if (update.value("opacity", value))
        series->setOpacity(numberOf(value));
    if (update.value("visible", value))
        series->setVisible(boolOf(value));
    // A title that matches no axis is passed over, and the series keeps the axes it has.
    const auto attach = [&](const kelString& title) {
        if (QAbstractAxis* axis = findAxis(title))
            series->attachAxis(axis);
    };
    if (update.value("axis", value) || update.value("axisX", value))
        attach(value);
    if (update.value("axisY", value))
        attach(value);
    // Left until last so that the type's own keys work with the data, label and colour already
    // stored in the info.
    ChartKeys::applySeriesTypeKeys(update);
    return true;
}

QAbstractAxis* Chart::findAxis(const kelString& name) const
{
    // Titles need not be unique: the first match is returned. An empty name matches the first
    // untitled axis.
    for (QAbstractAxis* axis : chart()->axes())
        if (kelString::fromQString(axis->titleText()) == name)
            return axis;
    return nullptr;
}

QAbstractSeries* Chart::findSeries(const kelString& name) const
{
    for (QAbstractSeries* series : chart()->series())
        if (kelString::fromQString(series->name()) == name)
            return series;
    return nullptr;
}

// Creates the info on first use, so callers need not check the result. The series must not be
// null, since its name is read for a new entry.
ChartSeriesInfo* Chart::getSeriesInfo(QAbstractSeries* series)
{
    std::unique_ptr<ChartSeriesInfo>& info = infos_[series];
    if (!info)
        info = std::make_unique<ChartSeriesInfo>(kelString::fromQString(series->name()), this);
    return info.get();
}

bool Chart::removeSeries(QAbstractSeries* series)
{
    if (!series)
        return false;
    // The entry goes with the series; otherwise a later series allocated at the same address would
    // pick up the old data.
    infos_.erase(series);
    chart()->removeSeries(series);
    // removeSeries hands ownership back to the caller, and the deletion waits for the event loop.
    series->deleteLater();
    return true;
}

kelString Chart::getSeriesData(const kelString& seriesName, const kelString& selection)
{
    // An empty selection means no selectors and so the whole text; "a,b" gives two selectors.
    return getSeriesData(seriesName,
                         selection.isEmpty() ? kelStringVector() : kelString::split(selection, ','));
}

kelString Chart::getSeriesData(const kelString& seriesName, const kelStringVector& selectors)
{
    QAbstractSeries* series = findSeries(seriesName);
    if (!series)
        return kelString();
    const kelString text = ChartKeys::seriesText(*series, getSeriesInfo(series)->data);
    if (selectors.empty())
        return text;
    ChartDataTable table;
    // The selection works on a temporary table read back from the series' text, so the stored data
    // is not altered. An unknown series has already given an empty string.
    table.parse(text);
    return table.select(selectors).toText(true);
}

// Configures, deletes or replaces the target, then creates newType if one is given. The result is
// 1 only when a new axis or series could not be made; an unknown chart, an unknown target or a
// newType naming neither gives 0.
int Chart::configureChartAction(const kelString& chartId, const kelString& target,
                                const kelString& config, const kelString& newType, bool deleteTarget)
{
    auto* chart = kelViewable::findViewableAs<Chart>(chartId, "ChartType");
    if (!chart)
        return 0;
    QAbstractAxis* axis = chart->findAxis(target);
    QAbstractSeries* series = chart->findSeries(target);
    // Naming a new type for an existing axis or series replaces it: the old one is removed without
    // taking the config, which goes to the new one instead.
    const bool replace = deleteTarget || ((axis || series) && !newType.isEmpty());
    // Tested before the axis and series, as an empty target could also match an untitled axis. The
    // chart itself is only configured here, even with deleteTarget.
    if (target.isEmpty() || target == "chart" || target == chart->getViewId()) {
        chart->configureChart(config);
    } else if (axis) {
        if (replace) {
            // The chart gives up ownership on removal, so the axis is deleted here, after it has
            // left the chart.
            chart->chart()->removeAxis(axis);
            delete axis;
        } else {
            chart->configureAxis(axis, config);
        }
    } else if (series) {
        if (replace)
            chart->removeSeries(series);
        else
            chart->configureSeries(series, config);
    }
    if (newType.isEmpty())
        return 0;
    // A temporary element with the type as its name and the config as its text lets the action use
    // the same creation path as the XML.
    kelXMLElement element(newType, config);
    const kelString lowered = newType.toLower();
    bool made = true;
    if (lowered.indexOf(kelString("axis")) >= 0)
        made = chart->createAxis(&element) != nullptr;
    else if (lowered.indexOf(kelString("series")) >= 0)
        made = chart->createSeries(&element) != nullptr;
    return made ? 0 : 1;
}

} // namespace nuvelo
