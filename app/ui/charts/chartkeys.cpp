/*
 * Maps setting names to the Qt calls that carry them out, for a chart and for each kind of axis,
 * and creates axes by kind name. The apply functions walk the blocks in map order, look up each
 * lower-cased key and run the matching action through applySetting; a key without a match is
 * skipped. For an axis the common table is searched first, then the one chosen by the axis's
 * runtime type, and the unchecked casts in the actions depend on that choice. The tables are built
 * once, on first use, and shared by later calls.
 */
#include "app/ui/charts/chartkeys.h"

#include "app/ui/charts/chartsettings.h"
#include "toolkit/base/kelkindtable.h"
#include "toolkit/views/kelfont.h"

#include <QDateTime>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>

#include <functional>
#include <vector>

using namespace QtCharts;

namespace nuvelo {

namespace ChartKeys {

namespace {

using namespace ChartSettings;

// A named font as a chart font and a solid brush in its colour.
template <typename Apply>
void withFont(const kelString& value, Apply apply)
{
    // When fontOf reports no font, apply is not called and the current font and brush stay as they
    // are.
    kelFont font;
    if (fontOf(value, font))
        apply(font.toQFont(), QBrush(font.color.toQColor()));
}

// ---- chart keys -------------------------------------------------------------

using ChartKey = std::function<void(QChart&, const kelString&)>;

// Keys must be entered in lower case: the lookup lower-cases the block's key, so an entry with a
// capital letter would never be found.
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
             // The order is that of QMargins: left, top, right, bottom. "10,5,10,5" gives 10 at
             // the sides and 5 above and below; a count other than four leaves the margins alone.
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
             // Theme names are matched exactly, unlike the setting keys, and an unknown name keeps
             // the current theme. Qt restyles the chart when the theme changes, so the title
             // settings rely on sorting after "theme" to keep their effect.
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
        {"title", [](QChart& c, const kelString& v) { c.setTitle(qstring(v)); }},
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

// Adapts an action with no use for the alignment output to the common signature.
AxisKey plain(std::function<void(QAbstractAxis&, const kelString&)> apply)
{
    return [apply](QAbstractAxis& a, const kelString& v, Qt::Alignment*) { apply(a, v); };
}

// The static_cast checks nothing: an action may only stand in the table of an axis type that is
// Axis or derives from it, otherwise the call is undefined behaviour.
template <typename Axis>
AxisKey typed(std::function<void(Axis&, const kelString&)> apply)
{
    return [apply](QAbstractAxis& a, const kelString& v, Qt::Alignment*) {
        apply(static_cast<Axis&>(a), v);
    };
}

void setGridWidth(QAbstractAxis& a, const kelString& v)
{
    // Changes a copy of the current pen, so the grid line's colour and style survive a new width.
    QPen pen = a.gridLinePen();
    pen.setWidth(wholeOf(v, kPenWidthRange));
    a.setGridLinePen(pen);
    a.setGridLineVisible(true);
}

// Five keys end here, and the last one applied wins. With lower-case keys that is "titletext",
// then "title", so "name:A" together with "titletext:B" leaves the title B. "titlevisible" sorts
// after all five and can still hide it.
void setTitle(QAbstractAxis& a, const kelString& v)
{
    a.setTitleText(qstring(v));
    a.setTitleVisible(true);
}

const AxisKeys& commonAxisKeys()
{
    static const AxisKeys keys = {
        {"alignment",
         [](QAbstractAxis&, const kelString& v, Qt::Alignment* out) {
             // The alignment is not a property of the axis but belongs to the act of adding it to
             // a chart, so it is only passed out. A caller that gives no pointer ignores the key.
             if (!out)
                 return;
             // Only the first letter counts, in either case: "Right" and "r" mean the same, and
             // whatever does not begin with l, r or t means bottom.
             const char first = v.toLower().charAt(0);
             *out = first == 'l' ? Qt::AlignLeft
                  : first == 'r' ? Qt::AlignRight
                  : first == 't' ? Qt::AlignTop
                                 : Qt::AlignBottom;
         }},
        {"color", plain([](QAbstractAxis& a, const kelString& v) { a.setLinePenColor(colorOf(v)); })},
        {"gridcolor", plain([](QAbstractAxis& a, const kelString& v) {
             // Giving a colour also shows the grid; a lower-case "gridvisible" in the same text
             // sorts later and has the last word.
             a.setGridLineColor(colorOf(v));
             a.setGridLineVisible(true);
         })},
        {"gridthickness", plain(setGridWidth)},
        {"gridwidth", plain(setGridWidth)},
        {"gridvisible", plain([](QAbstractAxis& a, const kelString& v) { a.setGridLineVisible(boolOf(v)); })},
        {"labelsangle", plain([](QAbstractAxis& a, const kelString& v) { a.setLabelsAngle(wholeOf(v, kAngleRange)); })},
        {"labelscolor", plain([](QAbstractAxis& a, const kelString& v) { a.setLabelsColor(colorOf(v)); })},
        {"labelsfont", plain([](QAbstractAxis& a, const kelString& v) {
             withFont(v, [&](const QFont& f, const QBrush&) { a.setLabelsFont(f); });
         })},
        {"labelsvisible", plain([](QAbstractAxis& a, const kelString& v) { a.setLabelsVisible(boolOf(v)); })},
        {"thickness", plain([](QAbstractAxis& a, const kelString& v) {
             // As with the grid, the pen is copied to keep its colour. Setting a thickness shows
             // the axis, but "visible" sorts later and can hide it again.
             QPen pen = a.linePen();
             pen.setWidth(wholeOf(v, kPenWidthRange));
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
    // "max" sorts before "min", and Qt moves the other bound along when the two would cross. With
    // max -1 and min -5, a range of 0 to 0 becomes -1 to -1 and then -5 to -1.
    return {
        {"labelformat", typed<QValueAxis>([](QValueAxis& a, const kelString& v) { a.setLabelFormat(qstring(v)); })},
        {"min", typed<QValueAxis>([](QValueAxis& a, const kelString& v) { a.setMin(numberOf(v)); })},
        {"max", typed<QValueAxis>([](QValueAxis& a, const kelString& v) { a.setMax(numberOf(v)); })},
        {"tickcount", typed<QValueAxis>([](QValueAxis& a, const kelString& v) { a.setTickCount(wholeOf(v, kTickCountRange)); })},
    };
}

QDateTime dateTimeOf(const kelString& value)
{
    // Accepts "_" for the "T" and "." for the colons of an ISO time, so "_12.30.00" is read as
    // "T12:30:00". Text that still does not parse gives an invalid QDateTime.
    kelString text = value;
    text.replace("_", "T");
    text.replace(".", ":");
    return QDateTime::fromString(qstring(text.trimmed()), Qt::ISODate);
}

const AxisKeys* typeAxisKeys(int type)
{
    static const std::map<int, AxisKeys> keys = [] {
        std::map<int, AxisKeys> all;
        all[QAbstractAxis::AxisTypeValue] = valueAxisKeys();
        // QCategoryAxis derives from QValueAxis, which is why the value axis actions and their
        // casts can be reused on it.
        AxisKeys category = valueAxisKeys();
        // Sorts after "categories", so the ranges usually exist by now; Qt then moves the lower
        // bound of the first one.
        category["startvalue"] = typed<QCategoryAxis>(
            [](QCategoryAxis& a, const kelString& v) { a.setStartValue(numberOf(v)); });
        // Each part is a label and the upper end of its range; the lower end is where the range
        // before it stopped. "Low,10;High,20" makes High run from 10 to 20. The cut is at the last
        // comma, so "a,b,5" is the label "a,b" ending at 5. Ranges are added to those the axis
        // already has, and Qt ignores an end that does not lie above the previous one.
        category["categories"] = typed<QCategoryAxis>([](QCategoryAxis& a, const kelString& v) {
            for (const kelString& part : kelString::split(v, ';'))
                a.append(qstring(part.beforeLastChar(',', false).trimmed()),
                         numberOf(part.afterLastChar(',', true)));
        });
        all[QAbstractAxis::AxisTypeCategory] = category;
        all[QAbstractAxis::AxisTypeBarCategory] = {
            {"categories", typed<QBarCategoryAxis>([](QBarCategoryAxis& a, const kelString& v) {
                 // One semicolon anywhere makes it the separator and leaves commas in the labels:
                 // "a,b;c" is two categories, "a,b,c" three. In this table "min" and "max" are
                 // category labels, not numbers, and rely on "categories" sorting before them.
                 const char separator = v.indexOf(';') >= 0 ? ';' : ',';
                 for (const kelString& part : kelString::split(v, separator))
                     a.append(qstring(part.trimmed()));
             })},
            {"min", typed<QBarCategoryAxis>([](QBarCategoryAxis& a, const kelString& v) { a.setMin(qstring(v)); })},
            {"max", typed<QBarCategoryAxis>([](QBarCategoryAxis& a, const kelString& v) { a.setMax(qstring(v)); })},
        };
        all[QAbstractAxis::AxisTypeLogValue] = {
            {"labelformat", typed<QLogValueAxis>([](QLogValueAxis& a, const kelString& v) { a.setLabelFormat(qstring(v)); })},
            {"min", typed<QLogValueAxis>([](QLogValueAxis& a, const kelString& v) { a.setMin(numberOf(v)); })},
            {"max", typed<QLogValueAxis>([](QLogValueAxis& a, const kelString& v) { a.setMax(numberOf(v)); })},
            {"base", typed<QLogValueAxis>([](QLogValueAxis& a, const kelString& v) { a.setBase(numberOf(v)); })},
        };
        // Here "labelformat" is a Qt date pattern such as "hh:mm", where the value and log axes
        // take a printf-style one such as "%.1f".
        all[QAbstractAxis::AxisTypeDateTime] = {
            {"labelformat", typed<QDateTimeAxis>([](QDateTimeAxis& a, const kelString& v) { a.setFormat(qstring(v)); })},
            {"min", typed<QDateTimeAxis>([](QDateTimeAxis& a, const kelString& v) { a.setMin(dateTimeOf(v)); })},
            {"max", typed<QDateTimeAxis>([](QDateTimeAxis& a, const kelString& v) { a.setMax(dateTimeOf(v)); })},
            {"tickcount", typed<QDateTimeAxis>([](QDateTimeAxis& a, const kelString& v) { a.setTickCount(wholeOf(v, kTickCountRange)); })},
        };
        return all;
    }();
    // An axis type without a table gives null, and applyAxisKeys then uses the common keys alone.
    auto it = keys.find(type);
    return it == keys.end() ? nullptr : &it->second;
}

using AxisMaker = std::function<QAbstractAxis*()>;

// A kind added here also needs an entry in typeAxisKeys under its axis type, or only the common
// keys will work on it.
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

} // namespace

void applyChartKeys(QChart& chart, const std::map<kelString, kelString>& blocks)
{
    const auto& keys = chartKeys();
    for (const auto& block : blocks) {
        // Two spellings of a key are separate blocks that reach the same action. Capitals sort
        // first, so with "Title" and "title" both present the second one stays.
        auto it = keys.find(block.first.toLower());
        if (it != keys.end())
            applySetting("Chart", block.first, [&] { it->second(chart, block.second); });
    }
}

void applyAxisKeys(QAbstractAxis& axis, const std::map<kelString, kelString>& blocks, Qt::Alignment* alignment)
{
    const AxisKeys& common = commonAxisKeys();
    const AxisKeys* own = typeAxisKeys(axis.type());
    for (const auto& block : blocks) {
        const kelString key = block.first.toLower();
        // The common table wins, so a type-specific entry with the name of a common key would
        // never be reached.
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
            applySetting("Chart", block.first, [&] { (*apply)(axis, block.second, alignment); });
    }
}

QAbstractAxis* makeAxis(const kelString& kind)
{
    const AxisMaker* make = axisKinds().makerFor(kind);
    // The new axis has no parent, so the caller owns it until it is added to a chart.
    return make ? (*make)() : nullptr;
}

// Read from the table makeAxis uses, so a kind added there appears in both.
kelStringVector axisKindNames()
{
    return axisKinds().names();
}

} // namespace ChartKeys

} // namespace nuvelo
