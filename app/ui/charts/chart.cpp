#include "app/ui/charts/chart.h"

#include "app/ui/charts/chartseriesinfo.h"
#include "app/ui/charts/chartsettings.h"
#include "toolkit/base/kelkindtable.h"
#include "toolkit/views/kelfont.h"
#include "toolkit/xml/kelxmlelement.h"

#include <QDateTime>
#include <QGraphicsLayout>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QBoxPlotSeries>
#include <QtCharts/QBoxSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QLegend>
#include <QtCharts/QHorizontalPercentBarSeries>
#include <QtCharts/QHorizontalStackedBarSeries>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QPercentBarSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QSplineSeries>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>

#include <functional>
#include <vector>

using namespace QtCharts;

namespace nuvelo {

namespace {

using namespace ChartSettings;
using Blocks = std::map<kelString, kelString>;

QString qs(const kelString& text)
{
    return text.toQString();
}

kelString number(double value)
{
    return kelString::fromFloat(float(value));
}

// A named font as a chart font and a solid brush in its colour.
template <typename Apply>
void withFont(const kelString& value, Apply apply)
{
    kelFont font;
    if (fontOf(value, font))
        apply(font.toQFont(), QBrush(font.color.toQColor()));
}

// ---- chart keys -------------------------------------------------------------

using ChartKey = std::function<void(QChart&, const kelString&)>;

const std::map<kelString, ChartKey>& chartKeys()
{
    static const std::map<kelString, ChartKey> keys = {
        {"cornerroundness", [](QChart& c, const kelString& v) { c.setBackgroundRoundness(numberOf(v)); }},
        {"backgroundvisible", [](QChart& c, const kelString& v) { c.setBackgroundVisible(boolOf(v)); }},
        {"showlegend", [](QChart& c, const kelString& v) { c.legend()->setVisible(boolOf(v)); }},
        {"backgroundcolor", [](QChart& c, const kelString& v) { c.setBackgroundBrush(QBrush(colorOf(v))); }},
        {"dropshadowenabled", [](QChart& c, const kelString& v) { c.setDropShadowEnabled(boolOf(v)); }},
        {"margins",
         [](QChart& c, const kelString& v) {
             const kelStringVector parts = kelString::split(v, ',');
             if (parts.size() != 4)
                 return;
             c.setMargins(QMargins(strictWholeAt(parts, 0), strictWholeAt(parts, 1), strictWholeAt(parts, 2),
                                   strictWholeAt(parts, 3)));
         }},
        {"plotareabackgroundvisible",
         [](QChart& c, const kelString& v) { c.setPlotAreaBackgroundVisible(boolOf(v)); }},
        {"theme",
         [](QChart& c, const kelString& v) {
             static const std::map<kelString, QChart::ChartTheme> themes = {
                 {"ChartThemeLight", QChart::ChartThemeLight},
                 {"ChartThemeBlueCerulean", QChart::ChartThemeBlueCerulean},
                 {"ChartThemeDark", QChart::ChartThemeDark},
                 {"ChartThemeBrownSand", QChart::ChartThemeBrownSand},
                 {"ChartThemeBlueNcs", QChart::ChartThemeBlueNcs},
                 {"ChartThemeHighContrast", QChart::ChartThemeHighContrast},
                 {"ChartThemeBlueIcy", QChart::ChartThemeBlueIcy}};
             auto it = themes.find(v);
             if (it != themes.end())
                 c.setTheme(it->second);
         }},
        {"title", [](QChart& c, const kelString& v) { c.setTitle(qs(v)); }},
        {"titlefont",
         [](QChart& c, const kelString& v) {
             withFont(v, [&](const QFont& f, const QBrush& b) {
                 c.setTitleFont(f);
                 c.setTitleBrush(b);
             });
         }},
    };
    return keys;
}

// ---- axis keys --------------------------------------------------------------

using AxisKey = std::function<void(QAbstractAxis&, const kelString&, Qt::Alignment*)>;
using AxisKeys = std::map<kelString, AxisKey>;

AxisKey plain(std::function<void(QAbstractAxis&, const kelString&)> apply)
{
    return [apply](QAbstractAxis& a, const kelString& v, Qt::Alignment*) { apply(a, v); };
}

template <typename Axis>
AxisKey typed(std::function<void(Axis&, const kelString&)> apply)
{
    return [apply](QAbstractAxis& a, const kelString& v, Qt::Alignment*) {
        apply(static_cast<Axis&>(a), v);
    };
}

void setGridWidth(QAbstractAxis& a, const kelString& v)
{
    QPen pen = a.gridLinePen();
    pen.setWidth(wholeOf(v));
    a.setGridLinePen(pen);
    a.setGridLineVisible(true);
}

void setTitle(QAbstractAxis& a, const kelString& v)
{
    a.setTitleText(qs(v));
    a.setTitleVisible(true);
}

const AxisKeys& commonAxisKeys()
{
    static const AxisKeys keys = {
        {"alignment",
         [](QAbstractAxis&, const kelString& v, Qt::Alignment* out) {
             if (!out)
                 return;
             const char first = v.toLower().charAt(0);
             *out = first == 'l' ? Qt::AlignLeft
                  : first == 'r' ? Qt::AlignRight
                  : first == 't' ? Qt::AlignTop
                                 : Qt::AlignBottom;
         }},
        {"color", plain([](QAbstractAxis& a, const kelString& v) { a.setLinePenColor(colorOf(v)); })},
        {"gridcolor", plain([](QAbstractAxis& a, const kelString& v) {
             a.setGridLineColor(colorOf(v));
             a.setGridLineVisible(true);
         })},
        {"gridthickness", plain(setGridWidth)},
        {"gridwidth", plain(setGridWidth)},
        {"gridvisible", plain([](QAbstractAxis& a, const kelString& v) { a.setGridLineVisible(boolOf(v)); })},
        {"labelsangle", plain([](QAbstractAxis& a, const kelString& v) { a.setLabelsAngle(wholeOf(v)); })},
        {"labelscolor", plain([](QAbstractAxis& a, const kelString& v) { a.setLabelsColor(colorOf(v)); })},
        {"labelsfont", plain([](QAbstractAxis& a, const kelString& v) {
             withFont(v, [&](const QFont& f, const QBrush&) { a.setLabelsFont(f); });
         })},
        {"labelsvisible", plain([](QAbstractAxis& a, const kelString& v) { a.setLabelsVisible(boolOf(v)); })},
        {"thickness", plain([](QAbstractAxis& a, const kelString& v) {
             QPen pen = a.linePen();
             pen.setWidth(wholeOf(v));
             a.setLinePen(pen);
             a.setVisible(true);
         })},
        {"visible", plain([](QAbstractAxis& a, const kelString& v) { a.setVisible(boolOf(v)); })},
        {"titletext", plain(setTitle)},
        {"title", plain(setTitle)},
        {"name", plain(setTitle)},
        {"id", plain(setTitle)},
        {"label", plain(setTitle)},
        {"titlefont", plain([](QAbstractAxis& a, const kelString& v) {
             withFont(v, [&](const QFont& f, const QBrush& b) {
                 a.setTitleFont(f);
                 a.setTitleBrush(b);
             });
         })},
        {"titlevisible", plain([](QAbstractAxis& a, const kelString& v) { a.setTitleVisible(boolOf(v)); })},
    };
    return keys;
}

// The keys a value axis and a category axis (a value axis with labelled
// ranges) share.
AxisKeys valueAxisKeys()
{
    return {
        {"labelformat", typed<QValueAxis>([](QValueAxis& a, const kelString& v) { a.setLabelFormat(qs(v)); })},
        {"min", typed<QValueAxis>([](QValueAxis& a, const kelString& v) { a.setMin(numberOf(v)); })},
        {"max", typed<QValueAxis>([](QValueAxis& a, const kelString& v) { a.setMax(numberOf(v)); })},
        {"tickcount", typed<QValueAxis>([](QValueAxis& a, const kelString& v) { a.setTickCount(wholeOf(v)); })},
    };
}

QDateTime dateTimeOf(const kelString& value)
{
    kelString text = value;
    text.replace("_", "T");
    text.replace(".", ":");
    return QDateTime::fromString(qs(text.trimmed()), Qt::ISODate);
}

const AxisKeys* typeAxisKeys(int type)
{
    static const std::map<int, AxisKeys> keys = [] {
        std::map<int, AxisKeys> all;
        all[QAbstractAxis::AxisTypeValue] = valueAxisKeys();
        AxisKeys category = valueAxisKeys();
        category["startvalue"] = typed<QCategoryAxis>(
            [](QCategoryAxis& a, const kelString& v) { a.setStartValue(numberOf(v)); });
        category["categories"] = typed<QCategoryAxis>([](QCategoryAxis& a, const kelString& v) {
            for (const kelString& part : kelString::split(v, ';'))
                a.append(qs(part.beforeLastChar(',', false).trimmed()),
                         numberOf(part.afterLastChar(',', true)));
        });
        all[QAbstractAxis::AxisTypeCategory] = category;
        all[QAbstractAxis::AxisTypeBarCategory] = {
            {"categories", typed<QBarCategoryAxis>([](QBarCategoryAxis& a, const kelString& v) {
                 const char separator = v.indexOf(';') >= 0 ? ';' : ',';
                 for (const kelString& part : kelString::split(v, separator))
                     a.append(qs(part.trimmed()));
             })},
            {"min", typed<QBarCategoryAxis>([](QBarCategoryAxis& a, const kelString& v) { a.setMin(qs(v)); })},
            {"max", typed<QBarCategoryAxis>([](QBarCategoryAxis& a, const kelString& v) { a.setMax(qs(v)); })},
        };
        all[QAbstractAxis::AxisTypeLogValue] = {
            {"labelformat", typed<QLogValueAxis>([](QLogValueAxis& a, const kelString& v) { a.setLabelFormat(qs(v)); })},
            {"min", typed<QLogValueAxis>([](QLogValueAxis& a, const kelString& v) { a.setMin(numberOf(v)); })},
            {"max", typed<QLogValueAxis>([](QLogValueAxis& a, const kelString& v) { a.setMax(numberOf(v)); })},
            {"base", typed<QLogValueAxis>([](QLogValueAxis& a, const kelString& v) { a.setBase(numberOf(v)); })},
        };
        all[QAbstractAxis::AxisTypeDateTime] = {
            {"labelformat", typed<QDateTimeAxis>([](QDateTimeAxis& a, const kelString& v) { a.setFormat(qs(v)); })},
            {"min", typed<QDateTimeAxis>([](QDateTimeAxis& a, const kelString& v) { a.setMin(dateTimeOf(v)); })},
            {"max", typed<QDateTimeAxis>([](QDateTimeAxis& a, const kelString& v) { a.setMax(dateTimeOf(v)); })},
            {"tickcount", typed<QDateTimeAxis>([](QDateTimeAxis& a, const kelString& v) { a.setTickCount(wholeOf(v)); })},
        };
        return all;
    }();
    auto it = keys.find(type);
    return it == keys.end() ? nullptr : &it->second;
}

using AxisMaker = std::function<QAbstractAxis*()>;

const kelKindTable<AxisMaker>& axisKinds()
{
    static const kelKindTable<AxisMaker> table(
        {
            {"ValueAxis", [] { return static_cast<QAbstractAxis*>(new QValueAxis); }},
            {"CategoryAxis", [] { return static_cast<QAbstractAxis*>(new QCategoryAxis); }},
            {"BarCategoryAxis", [] { return static_cast<QAbstractAxis*>(new QBarCategoryAxis); }},
            {"LogAxis", [] { return static_cast<QAbstractAxis*>(new QLogValueAxis); }},
            {"DateTimeAxis", [] { return static_cast<QAbstractAxis*>(new QDateTimeAxis); }},
        },
        "'%1' is not a chart axis kind.");
    return table;
}

// ---- series keys ------------------------------------------------------------

// One configuration of one series: its blocks and what the data keys said.
struct SeriesUpdate
{
    Chart& chart;
    QAbstractSeries& series;
    ChartSeriesInfo& info;
    const Blocks& blocks;
    bool hasData = false;
    bool replaceData = false;

    bool value(const char* key, kelString& out) const { return kelTools::getTrimmedValue(blocks, key, out); }
};

// A key of one series family; the key "" is the family's data step, run
// when the text held "data" or "appendData".
struct SeriesKey
{
    const char* key;
    std::function<void(SeriesUpdate&, const kelString&)> apply;
};
using SeriesKeys = std::vector<SeriesKey>;

template <typename Series>
Series& as(SeriesUpdate& u)
{
    return static_cast<Series&>(u.series);
}

void setPenWidth(QXYSeries& s, const kelString& v)
{
    QPen pen = s.pen();
    pen.setWidth(wholeOf(v));
    s.setPen(pen);
}

SeriesKeys xyKeys(bool lineWidth)
{
    SeriesKeys keys = {
        {"color", [](SeriesUpdate& u, const kelString& v) { as<QXYSeries>(u).setColor(colorOf(v)); }},
        {"pointsVisible", [](SeriesUpdate& u, const kelString& v) { as<QXYSeries>(u).setPointsVisible(boolOf(v)); }},
        {"", [](SeriesUpdate& u, const kelString&) {
             QXYSeries& s = as<QXYSeries>(u);
             if (u.replaceData)
                 s.clear();
             s.setColor(u.info.color.toQColor());
             const kelString color = u.info.data.getAttribute("color", 0);
             if (!color.isEmpty())
                 applySetting("Chart", "color", [&] { s.setColor(colorOf(color)); });
             const ChartDataTable& data = u.info.data;
             if (data.lists().size() < 2)
                 return;
             QList<QPointF> points;
             for (size_t k = 0; k < data.lists()[0].size(); ++k)
                 points.append(QPointF(numberOf(data.cellAt(0, int(k))), numberOf(data.cellAt(1, int(k)))));
             s.append(points);
         }},
    };
    if (lineWidth)
        keys.push_back({"lineWidth", [](SeriesUpdate& u, const kelString& v) { setPenWidth(as<QXYSeries>(u), v); }});
    return keys;
}

QScatterSeries::MarkerShape shapeOf(bool circle)
{
    return circle ? QScatterSeries::MarkerShapeCircle : QScatterSeries::MarkerShapeRectangle;
}

SeriesKeys scatterKeys()
{
    SeriesKeys keys = xyKeys(false);
    const SeriesKeys more = {
        {"color", [](SeriesUpdate& u, const kelString& v) { as<QScatterSeries>(u).setColor(colorOf(v)); }},
        {"borderColor", [](SeriesUpdate& u, const kelString& v) { as<QScatterSeries>(u).setBorderColor(colorOf(v)); }},
        {"markerSize", [](SeriesUpdate& u, const kelString& v) { as<QScatterSeries>(u).setMarkerSize(numberOf(v)); }},
        {"markerShape", [](SeriesUpdate& u, const kelString& v) {
             as<QScatterSeries>(u).setMarkerShape(shapeOf(v.toLower().indexOf(kelString("circle")) >= 0));
         }},
        {"", [](SeriesUpdate& u, const kelString&) {
             QScatterSeries& s = as<QScatterSeries>(u);
             const kelString shape = u.info.data.getAttribute("markerShape", 0);
             if (!shape.isEmpty())
                 s.setMarkerShape(shapeOf(shape.left(4).toLower() == "circ"));
             const kelString size = u.info.data.getAttribute("markerSize", 0);
             if (!size.isEmpty())
                 s.setMarkerSize(wholeOf(size));
         }},
    };
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

SeriesKeys areaKeys()
{
    return {
        {"color", [](SeriesUpdate& u, const kelString& v) { as<QAreaSeries>(u).setColor(colorOf(v)); }},
        {"borderColor", [](SeriesUpdate& u, const kelString& v) { as<QAreaSeries>(u).setBorderColor(colorOf(v)); }},
        {"upperSeries", [](SeriesUpdate& u, const kelString& v) {
             kelString lower;
             if (u.value("lowerSeries", lower))
                 return;
             if (auto* line = qobject_cast<QLineSeries*>(u.chart.findSeries(v)))
                 as<QAreaSeries>(u).setUpperSeries(line);
         }},
        {"lowerSeries", [](SeriesUpdate& u, const kelString& v) {
             if (auto* line = qobject_cast<QLineSeries*>(u.chart.findSeries(v)))
                 as<QAreaSeries>(u).setLowerSeries(line);
         }},
    };
}

SeriesKeys barKeys()
{
    return {
        {"barWidth", [](SeriesUpdate& u, const kelString& v) { as<QAbstractBarSeries>(u).setBarWidth(numberOf(v)); }},
        {"labelsVisible", [](SeriesUpdate& u, const kelString& v) { as<QAbstractBarSeries>(u).setLabelsVisible(boolOf(v)); }},
        {"color", [](SeriesUpdate& u, const kelString& v) { u.info.color = kelColor::fromString(v); }},
        {"borderColor", [](SeriesUpdate& u, const kelString& v) { u.info.borderColor = kelColor::fromString(v); }},
        {"", [](SeriesUpdate& u, const kelString&) {
             QAbstractBarSeries& s = as<QAbstractBarSeries>(u);
             if (u.replaceData)
                 s.clear();
             const ChartDataTable& data = u.info.data;
             for (size_t i = 0; i < data.lists().size(); ++i) {
                 const int list = int(i);
                 kelString label = data.getAttribute("label", list);
                 auto* set = new QBarSet(qs(label.isEmpty() ? u.info.label : label));
                 kelColor color = u.info.color;
                 kelColor border = u.info.borderColor;
                 applySetting("Chart", "color", [&] {
                     const kelString text = data.getAttribute("color", list);
                     if (!text.isEmpty())
                         color = kelColor::fromString(text);
                 });
                 applySetting("Chart", "borderColor", [&] {
                     const kelString text = data.getAttribute("borderColor", list);
                     if (!text.isEmpty())
                         border = kelColor::fromString(text);
                 });
                 set->setColor(color.toQColor());
                 set->setBorderColor(border.toQColor());
                 for (const kelString& cell : data.lists()[i])
                     set->append(numberOf(cell));
                 s.append(set);
             }
         }},
    };
}

SeriesKeys pieKeys()
{
    return {
        {"endAngle", [](SeriesUpdate& u, const kelString& v) { as<QPieSeries>(u).setPieEndAngle(numberOf(v)); }},
        {"startAngle", [](SeriesUpdate& u, const kelString& v) { as<QPieSeries>(u).setPieStartAngle(numberOf(v)); }},
        {"horizontalPosition", [](SeriesUpdate& u, const kelString& v) { as<QPieSeries>(u).setHorizontalPosition(numberOf(v)); }},
        {"verticalPosition", [](SeriesUpdate& u, const kelString& v) { as<QPieSeries>(u).setVerticalPosition(numberOf(v)); }},
        {"size", [](SeriesUpdate& u, const kelString& v) { as<QPieSeries>(u).setPieSize(numberOf(v)); }},
        {"holeSize", [](SeriesUpdate& u, const kelString& v) { as<QPieSeries>(u).setHoleSize(numberOf(v)); }},
        {"", [](SeriesUpdate& u, const kelString&) {
             QPieSeries& s = as<QPieSeries>(u);
             if (u.replaceData)
                 s.clear();
             const ChartDataTable& data = u.info.data;
             for (size_t i = 0; i < data.lists().size(); ++i)
                 s.append(qs(data.cellAt(int(i), 0)), numberOf(data.cellAt(int(i), 1)));
         }},
    };
}

SeriesKeys boxKeys()
{
    return {
        {"boxOutlineVisible", [](SeriesUpdate& u, const kelString& v) { as<QBoxPlotSeries>(u).setBoxOutlineVisible(boolOf(v)); }},
        {"boxWidth", [](SeriesUpdate& u, const kelString& v) { as<QBoxPlotSeries>(u).setBoxWidth(numberOf(v)); }},
        {"boxFillColor", [](SeriesUpdate& u, const kelString& v) { as<QBoxPlotSeries>(u).setBrush(QBrush(colorOf(v))); }},
        {"boxLineWidth", [](SeriesUpdate& u, const kelString& v) {
             QPen pen = as<QBoxPlotSeries>(u).pen();
             pen.setWidth(wholeOf(v));
             as<QBoxPlotSeries>(u).setPen(pen);
         }},
        {"boxLineColor", [](SeriesUpdate& u, const kelString& v) {
             QPen pen = as<QBoxPlotSeries>(u).pen();
             pen.setColor(colorOf(v));
             as<QBoxPlotSeries>(u).setPen(pen);
         }},
        {"", [](SeriesUpdate& u, const kelString&) {
             QBoxPlotSeries& s = as<QBoxPlotSeries>(u);
             if (u.replaceData)
                 s.clear();
             for (const kelStringVector& list : u.info.data.lists()) {
                 if (list.size() != 5)
                     continue;
                 s.append(new QBoxSet(numberOf(list[0]), numberOf(list[1]), numberOf(list[2]),
                                      numberOf(list[3]), numberOf(list[4])));
             }
         }},
    };
}

const SeriesKeys& seriesKeys(int type)
{
    static const std::map<int, SeriesKeys> keys = [] {
        std::map<int, SeriesKeys> all;
        all[QAbstractSeries::SeriesTypeLine] = xyKeys(true);
        all[QAbstractSeries::SeriesTypeSpline] = xyKeys(true);
        all[QAbstractSeries::SeriesTypeScatter] = scatterKeys();
        all[QAbstractSeries::SeriesTypeArea] = areaKeys();
        for (int bar : {QAbstractSeries::SeriesTypeBar, QAbstractSeries::SeriesTypeStackedBar,
                        QAbstractSeries::SeriesTypePercentBar, QAbstractSeries::SeriesTypeHorizontalBar,
                        QAbstractSeries::SeriesTypeHorizontalStackedBar,
                        QAbstractSeries::SeriesTypeHorizontalPercentBar})
            all[bar] = barKeys();
        all[QAbstractSeries::SeriesTypePie] = pieKeys();
        all[QAbstractSeries::SeriesTypeBoxPlot] = boxKeys();
        return all;
    }();
    static const SeriesKeys none;
    auto it = keys.find(type);
    return it == keys.end() ? none : it->second;
}

using SeriesMaker = std::function<QAbstractSeries*()>;

template <typename Series>
SeriesMaker seriesMaker()
{
    return [] { return static_cast<QAbstractSeries*>(new Series); };
}

const kelKindTable<SeriesMaker>& seriesKinds()
{
    static const kelKindTable<SeriesMaker> table(
        {
            {"LineSeries", seriesMaker<QLineSeries>()},
            {"AreaSeries", seriesMaker<QAreaSeries>()},
            {"BarSeries", seriesMaker<QBarSeries>()},
            {"StackedBarSeries", seriesMaker<QStackedBarSeries>()},
            {"PercentBarSeries", seriesMaker<QPercentBarSeries>()},
            {"PieSeries", seriesMaker<QPieSeries>()},
            {"ScatterSeries", seriesMaker<QScatterSeries>()},
            {"SplineSeries", seriesMaker<QSplineSeries>()},
            {"HorizontalBarSeries", seriesMaker<QHorizontalBarSeries>()},
            {"HorizontalStackedBarSeries", seriesMaker<QHorizontalStackedBarSeries>()},
            {"HorizontalPercentBarSeries", seriesMaker<QHorizontalPercentBarSeries>()},
            {"BoxPlotSeries", seriesMaker<QBoxPlotSeries>()},
        },
        "'%1' is not a chart series kind.");
    return table;
}

// ---- reading a series back --------------------------------------------------

kelString joined(const QList<qreal>& values)
{
    kelString text;
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += ",";
        text += number(values[i]);
    }
    return text;
}

kelString colorText(const QColor& color)
{
    return kelColor::fromQColor(color).toString();
}

kelString xyText(QXYSeries& series, const ChartDataTable& data)
{
    QList<qreal> xs;
    QList<qreal> ys;
    for (const QPointF& point : series.points()) {
        xs.append(point.x());
        ys.append(point.y());
    }
    kelString text = data.attributesText(0, "color");
    text += "(color=" + colorText(series.color()) + ") ";
    if (auto* scatter = qobject_cast<QScatterSeries*>(&series)) {
        const bool circle = scatter->markerShape() == QScatterSeries::MarkerShapeCircle;
        text += kelString("(markerShape=") + (circle ? "circle" : "rectangle") + ") ";
        text += "(markerSize=" + kelString::fromInt(int(scatter->markerSize())) + ") ";
    }
    text += data.attributesText(0, "color,markerShape,markerSize") + joined(xs);
    text += "; " + data.attributesText(1, "markerShape,markerSize") + joined(ys);
    return text;
}

kelString barText(QAbstractBarSeries& series, const ChartDataTable& data)
{
    kelString text;
    const QList<QBarSet*> sets = series.barSets();
    for (int i = 0; i < sets.size(); ++i) {
        if (i > 0)
            text += "; ";
        QList<qreal> values;
        for (int k = 0; k < sets[i]->count(); ++k)
            values.append(sets[i]->at(k));
        text += data.attributesText(i, "label,color,borderColor");
        text += "(label=" + kelString::fromQString(sets[i]->label()) + ") ";
        text += "(color=" + colorText(sets[i]->color()) + ") " + joined(values);
    }
    return text;
}

kelString pieText(QPieSeries& series, const ChartDataTable& data)
{
    kelString text;
    const QList<QPieSlice*> slices = series.slices();
    for (int i = 0; i < slices.size(); ++i) {
        if (i > 0)
            text += "; ";
        text += data.attributesText(i, kelString()) + kelString::fromQString(slices[i]->label()) + "," +
                number(slices[i]->value());
    }
    return text;
}

kelString boxText(QBoxPlotSeries& series, const ChartDataTable& data)
{
    kelString text;
    const QList<QBoxSet*> boxes = series.boxSets();
    for (int i = 0; i < boxes.size(); ++i) {
        if (i > 0)
            text += "; ";
        QList<qreal> values;
        for (int k = 0; k < 5; ++k)
            values.append(boxes[i]->at(k));
        text += data.attributesText(i, kelString()) + joined(values);
    }
    return text;
}

} // namespace

Chart::Chart(kelViewable* parent, kelXMLElement* element)
    : QChartView(new QChart(), parent ? parent->getWidget() : nullptr), kelViewable(parent, this, nullptr)
{
    QChart* c = chart();
    c->setBackgroundRoundness(0);
    c->layout()->setContentsMargins(0, 0, 0, 0);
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
    text = kelString::fromQString(chart()->title());
    return !text.isEmpty();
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
    const Blocks blocks = applyWidgetKeys("Chart", text, this);
    const auto& keys = chartKeys();
    for (const auto& block : blocks) {
        const kelString key = block.first.toLower();
        auto it = keys.find(key);
        if (it != keys.end())
            applySetting("Chart", block.first, [&] { it->second(*chart(), block.second); });
    }
    return true;
}

QAbstractAxis* Chart::createAxis(kelXMLElement* element)
{
    const AxisMaker* make = element ? axisKinds().makerFor(element->getName()) : nullptr;
    if (!make)
        return nullptr;
    QAbstractAxis* axis = (*make)();
    // Kept by the chart even when it cannot be shown (no alignment).
    axis->setParent(chart());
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
    const AxisKeys& common = commonAxisKeys();
    const AxisKeys* own = typeAxisKeys(axis->type());
    for (const auto& block : blocks) {
        const kelString key = block.first.toLower();
        const AxisKey* apply = nullptr;
        auto it = common.find(key);
        if (it != common.end()) {
            apply = &it->second;
        } else if (own) {
            auto typed = own->find(key);
            if (typed != own->end())
                apply = &typed->second;
        }
        if (apply)
            applySetting("Chart", block.first, [&] { (*apply)(*axis, block.second, alignment); });
    }
    return true;
}

QAbstractSeries* Chart::createSeries(kelXMLElement* element)
{
    const SeriesMaker* make = element ? seriesKinds().makerFor(element->getName()) : nullptr;
    if (!make)
        return nullptr;
    QAbstractSeries* series = (*make)();
    chart()->addSeries(series);
    configureSeries(series, element->getText());
    getSeriesInfo(series)->registerAs(kelString::fromQString(series->name()));
    return series;
}

bool Chart::configureSeries(QAbstractSeries* series, const kelString& text)
{
    Blocks blocks;
    if (!series || !kelTools::parseKeyValueBlocks(text, blocks))
        return false;
    SeriesUpdate update{*this, *series, *getSeriesInfo(series), blocks};
    ChartSeriesInfo& info = update.info;
    kelString value;
    if (update.value("data", value)) {
        update.hasData = update.replaceData = true;
    } else if (update.value("appendData", value)) {
        update.hasData = true;
    }
    if (update.hasData)
        info.data.parse(value);
    if (update.value("name", value) || update.value("label", value)) {
        info.label = value;
        series->setName(qs(value));
    }
    if (update.value("color", value) &&
        !applySetting("Chart", "color", [&] { info.color = kelColor::fromString(value); }))
        blocks.erase("color"); // refused once, for every step that reads it
    if (update.value("opacity", value))
        series->setOpacity(numberOf(value));
    if (update.value("visible", value))
        series->setVisible(boolOf(value));
    const auto attach = [&](const kelString& title) {
        if (QAbstractAxis* axis = findAxis(title))
            series->attachAxis(axis);
    };
    if (update.value("axis", value) || update.value("axisX", value))
        attach(value);
    if (update.value("axisY", value))
        attach(value);
    for (const SeriesKey& key : seriesKeys(series->type())) {
        if (*key.key == '\0') {
            if (update.hasData)
                key.apply(update, kelString());
            continue;
        }
        if (update.value(key.key, value))
            applySetting("Chart", key.key, [&] { key.apply(update, value); });
    }
    return true;
}

QAbstractAxis* Chart::findAxis(const kelString& name) const
{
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
    infos_.erase(series);
    chart()->removeSeries(series);
    series->deleteLater();
    return true;
}

kelString Chart::getSeriesData(const kelString& seriesName, const kelString& selection)
{
    return getSeriesData(seriesName,
                         selection.isEmpty() ? kelStringVector() : kelString::split(selection, ','));
}

kelString Chart::getSeriesData(const kelString& seriesName, const kelStringVector& selectors)
{
    QAbstractSeries* series = findSeries(seriesName);
    if (!series)
        return kelString();
    const ChartDataTable& data = getSeriesInfo(series)->data;
    kelString text;
    if (auto* xy = qobject_cast<QXYSeries*>(series))
        text = xyText(*xy, data);
    else if (auto* bars = qobject_cast<QAbstractBarSeries*>(series))
        text = barText(*bars, data);
    else if (auto* pie = qobject_cast<QPieSeries*>(series))
        text = pieText(*pie, data);
    else if (auto* box = qobject_cast<QBoxPlotSeries*>(series))
        text = boxText(*box, data);
    if (selectors.empty())
        return text;
    ChartDataTable table;
    table.parse(text);
    return table.select(selectors).toText(true);
}

int Chart::configureChartAction(const kelString& chartId, const kelString& target,
                                const kelString& config, const kelString& newType, bool deleteTarget)
{
    kelViewable* viewable = kelViewable::findViewable(chartId);
    auto* chart = viewable && viewable->isType("ChartType") ? dynamic_cast<Chart*>(viewable) : nullptr;
    if (!chart)
        return 0;
    QAbstractAxis* axis = chart->findAxis(target);
    QAbstractSeries* series = chart->findSeries(target);
    const bool replace = deleteTarget || ((axis || series) && !newType.isEmpty());
    if (target.isEmpty() || target == "chart" || target == chart->getViewId()) {
        chart->configureChart(config);
    } else if (axis) {
        if (replace) {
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
