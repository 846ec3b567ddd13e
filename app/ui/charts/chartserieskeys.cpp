/*
 * Applies the keys that belong to one type of series and writes a series back as data text.
 * applySeriesTypeKeys picks a key table by the Qt series type and walks it in row order, running a
 * row's function when the text holds its key. The row with the empty key is the data step: it
 * fills the Qt series from the table kept in ChartSeriesInfo, so the data must be parsed into
 * info.data before the walk starts. Row order decides which of two settings wins. seriesText goes
 * the other way, from the live Qt objects back to text, with attributes taken from the kept table.
 */
#include "app/ui/charts/chartkeys.h"

#include "app/ui/charts/chart.h"
#include "app/ui/charts/chartseriesinfo.h"
#include "app/ui/charts/chartsettings.h"
#include "toolkit/base/kelkindtable.h"

#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QBoxPlotSeries>
#include <QtCharts/QBoxSet>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QHorizontalPercentBarSeries>
#include <QtCharts/QHorizontalStackedBarSeries>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPercentBarSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QSplineSeries>
#include <QtCharts/QStackedBarSeries>

#include <functional>
#include <vector>

using namespace QtCharts;

namespace nuvelo {

namespace ChartKeys {

namespace {

using namespace ChartSettings;

// Values are narrowed to float before they are written, so about seven significant digits go out.
kelString number(double value)
{
    return kelString::fromFloat(float(value));
}


// ---- series keys ------------------------------------------------------------



// A key of one series family; the key "" is the family's data step, run
// when the text held "data" or "appendData".
struct SeriesKey
{
    const char* key;
    std::function<void(SeriesUpdate&, const kelString&)> apply;
};
using SeriesKeys = std::vector<SeriesKey>;

// The cast is not checked at run time. It holds because seriesKeys chooses the table by the
// series' own type(), so a table must be registered only for types that derive from the class its
// rows name.
template <typename Series>
Series& as(SeriesUpdate& u)
{
    return static_cast<Series&>(u.series);
}

void setPenWidth(QXYSeries& s, const kelString& v)
{
    // The pen is copied, changed and set back, so its colour and style stay as they were.
    QPen pen = s.pen();
    pen.setWidth(wholeOf(v, kPenWidthRange));
    s.setPen(pen);
}

// The rows shared by line, spline and scatter series. The width row is left out for scatter, which
// passes false; for the other two it is added last and so runs after the data step.
SeriesKeys xyKeys(bool lineWidth)
{
    SeriesKeys keys = {
        {"color", [](SeriesUpdate& u, const kelString& v) { as<QXYSeries>(u).setColor(colorOf(v)); }},
        {"pointsVisible", [](SeriesUpdate& u, const kelString& v) { as<QXYSeries>(u).setPointsVisible(boolOf(v)); }},
        {"", [](SeriesUpdate& u, const kelString&) {
             QXYSeries& s = as<QXYSeries>(u);
             // Without replaceData the new points are added behind those the series already has.
             if (u.replaceData)
                 s.clear();
             s.setColor(u.info.color.toQColor());
             const kelString color = u.info.data.getAttribute("color", 0);
             // The color attribute of the first list replaces the colour from info. It has its own
             // applySetting so that a bad colour costs one log line and the points below are still
             // added.
             if (!color.isEmpty())
                 applySetting("Chart", "color", [&] { s.setColor(colorOf(color)); });
             const ChartDataTable& data = u.info.data;
             // List 0 holds the x values and list 1 the y values. With fewer than two lists no
             // point can be built, so the step ends after the colour.
             if (data.lists().size() < 2)
                 return;
             QList<QPointF> points;
             // The x list sets the number of points, and surplus y values are not read. The lists
             // 1,2,3 and 4,5,6 give the points (1,4), (2,5) and (3,6).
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
    // These rows run after the shared ones. The color key stands in both tables, so it is set a
    // second time after the shared data step and wins over the colour chosen there. The empty key
    // also occurs twice: the first adds the points, the second reads the marker attributes, which
    // win over the markerShape and markerSize keys because it comes last.
    const SeriesKeys more = {
        {"color", [](SeriesUpdate& u, const kelString& v) { as<QScatterSeries>(u).setColor(colorOf(v)); }},
        {"borderColor", [](SeriesUpdate& u, const kelString& v) { as<QScatterSeries>(u).setBorderColor(colorOf(v)); }},
        {"markerSize", [](SeriesUpdate& u, const kelString& v) { as<QScatterSeries>(u).setMarkerSize(numberOf(v)); }},
        {"markerShape", [](SeriesUpdate& u, const kelString& v) {
             // The word may stand anywhere in the value and in either case, so "MarkerShapeCircle"
             // gives the circle; a value without it gives the rectangle.
             as<QScatterSeries>(u).setMarkerShape(shapeOf(v.toLower().indexOf(kelString("circle")) >= 0));
         }},
        {"", [](SeriesUpdate& u, const kelString&) {
             QScatterSeries& s = as<QScatterSeries>(u);
             const kelString shape = u.info.data.getAttribute("markerShape", 0);
             // The attribute is judged by its first four letters: "Circle" is cut to "circ" and
             // gives the circle.
             if (!shape.isEmpty())
                 s.setMarkerShape(shapeOf(shape.left(4).toLower() == "circ"));
             const kelString size = u.info.data.getAttribute("markerSize", 0);
             // The size is truncated and held within 0 to 1000, so "12.7" sets 12 and "5000" sets
             // 1000.
             if (!size.isEmpty())
                 s.setMarkerSize(wholeOf(size, kMarkerSizeRange));
         }},
    };
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

// There is no data step here: an area series is drawn between line series, which the keys name and
// the chart must already hold.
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
             // The cast gives null both for a name the chart does not find and for a series that
             // is no line, and the area then keeps the bound it had. Spline series derive from
             // QLineSeries and are accepted too.
             if (auto* line = qobject_cast<QLineSeries*>(u.chart.findSeries(v)))
                 as<QAreaSeries>(u).setLowerSeries(line);
         }},
    };
}

// One table serves the six bar kinds through their common base class. The color and borderColor
// rows only store their value in info; the data step reads it when it makes the bar sets, so these
// rows have to stand before it.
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
             // Each list becomes one bar set: "(label=A) 1,2; (label=B) 3,4" gives set A with the
             // bars 1 and 2 and set B with 3 and 4.
             for (size_t i = 0; i < data.lists().size(); ++i) {
                 const int list = int(i);
                 kelString label = data.getAttribute("label", list);
                 auto* set = new QBarSet(qstring(label.isEmpty() ? u.info.label : label));
                 // Both colours start again from the series' values for each list, so an attribute
                 // on one list does not carry over to the next.
                 kelColor color = u.info.color;
                 kelColor border = u.info.borderColor;
                 // Colour and border are guarded separately: a refused text leaves that one at the
                 // series' value, and the set is still filled and added.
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
                 // The series takes ownership of the set here, and a later clear() deletes it.
                 s.append(set);
             }
         }},
    };
}

// The size row comes before holeSize because Qt adjusts one to the other so that the hole never
// exceeds the pie: size 0.5 followed by holeSize 0.6 ends with both at 0.6.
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
             // Here a list is one slice, with its label in cell 0 and its value in cell 1, so
             // "A,30;B,70" gives two slices.
             for (size_t i = 0; i < data.lists().size(); ++i)
                 s.append(qstring(data.cellAt(int(i), 0)), numberOf(data.cellAt(int(i), 1)));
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
             // The width and colour rows each edit a copy of the current pen, so either key can be
             // given without undoing the other.
             QPen pen = as<QBoxPlotSeries>(u).pen();
             pen.setWidth(wholeOf(v, kPenWidthRange));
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
                 // A box needs exactly five values, in the order QBoxSet takes them: lower
                 // extreme, lower quartile, median, upper quartile, upper extreme. A list of
                 // another length is passed over without a log line, so "1,2,3,4,5;6,7" adds one
                 // box.
                 if (list.size() != 5)
                     continue;
                 s.append(new QBoxSet(numberOf(list[0]), numberOf(list[1]), numberOf(list[2]),
                                      numberOf(list[3]), numberOf(list[4])));
             }
         }},
    };
}

// The map is built on the first call and kept for the life of the program, so the returned
// reference stays valid. A type without a row gets the empty table, and its type keys are then
// passed over without an error.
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

// The cast to the base class gives the makers of all kinds one signature. The new object has no
// parent, so whoever calls the maker owns it until a chart takes it over.
template <typename Series>
SeriesMaker seriesMaker()
{
    return [] { return static_cast<QAbstractSeries*>(new Series); };
}

// A kind added here can be created at once, but its own keys are applied only if seriesKeys has a
// table for its Qt type as well.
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
    // Commas stand between values only, and an empty list gives an empty text.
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

// Writes the x list, then "; " and the y list, the layout the data step reads: the points (1,4)
// and (2,5) give 1,2 and 4,5. Colour, shape and size come from the live series, since keys may
// have changed them after the data was given.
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
    // Only scatter series have a marker, so line and spline texts carry no shape or size.
    if (auto* scatter = qobject_cast<QScatterSeries*>(&series)) {
        const bool circle = scatter->markerShape() == QScatterSeries::MarkerShapeCircle;
        text += kelString("(markerShape=") + (circle ? "circle" : "rectangle") + ") ";
        text += "(markerSize=" + kelString::fromInt(int(scatter->markerSize())) + ") ";
    }
    text += data.attributesText(0, "color,markerShape,markerSize") + joined(xs);
    text += "; " + data.attributesText(1, "markerShape,markerSize") + joined(ys);
    return text;
}

// Writes one list per bar set, the counterpart of the bar data step. Label and colour are read
// from the set itself; the kept attributes of set i come from list i of the table.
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
        // A slice is written as its label and value, the two cells the pie data step expects.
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
        // QBoxSet numbers its values in the order its constructor takes them, so the five numbers
        // can be read again by the box data step.
        for (int k = 0; k < 5; ++k)
            values.append(boxes[i]->at(k));
        text += data.attributesText(i, kelString()) + joined(values);
    }
    return text;
}

} // namespace

bool SeriesUpdate::value(const char* key, kelString& out) const
{
    return kelTools::getTrimmedValue(blocks, key, out);
}

// The keys run in table order, whatever their order in the text, so the result does not depend on
// how the text was written.
void applySeriesTypeKeys(SeriesUpdate& update)
{
    kelString value;
    for (const SeriesKey& key : seriesKeys(update.series.type())) {
        if (*key.key == '\0') {
            // The data step runs outside applySetting, which is why the steps above guard their
            // colour attributes themselves.
            if (update.hasData)
                key.apply(update, kelString());
            continue;
        }
        if (update.value(key.key, value))
            applySetting("Chart", key.key, [&] { key.apply(update, value); });
    }
}

QAbstractSeries* makeSeries(const kelString& kind)
{
    const SeriesMaker* make = seriesKinds().makerFor(kind);
    return make ? (*make)() : nullptr;
}

kelStringVector seriesKindNames()
{
    return seriesKinds().names();
}

// The casts go to the shared base classes: QXYSeries covers line, spline and scatter, and
// QAbstractBarSeries the six bar kinds. An area series matches none of them and gives an empty
// text.
kelString seriesText(QAbstractSeries& series, const ChartDataTable& data)
{
    if (auto* xy = qobject_cast<QXYSeries*>(&series))
        return xyText(*xy, data);
    if (auto* bars = qobject_cast<QAbstractBarSeries*>(&series))
        return barText(*bars, data);
    if (auto* pie = qobject_cast<QPieSeries*>(&series))
        return pieText(*pie, data);
    if (auto* box = qobject_cast<QBoxPlotSeries*>(&series))
        return boxText(*box, data);
    return kelString();
}

} // namespace ChartKeys

} // namespace nuvelo
