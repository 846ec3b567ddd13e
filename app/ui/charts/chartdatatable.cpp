/*
 * Turns data text into lists of cells with attributes, and turns those back into data text or CSV.
 * parse empties the table and hands the groups to parseGroup, which adds one list per group or, in
 * the paired form, spreads each group's cells over several lists. A "paired" format kept in the
 * first attribute map also governs later groups, so groups must arrive in order. toCsv and select
 * read through getAttribute, whose fallback to the first list shapes their results.
 */
#include "app/ui/charts/chartdatatable.h"

#include <algorithm>
#include <cmath>

namespace nuvelo {

namespace {

// The escapes in the order they are applied on write.
const char* const kEscapes[][2] = {
    {",", "_COMMA_"}, {";", "_SEMI_"}, {"(", "_PAROPEN_"}, {")", "_PARCLOSE_"}};

// Whether the group's own text asks for the paired form: the text after its
// first "format", before the next ")", after the next "=".
bool groupSaysPaired(const kelString& text)
{
    // For "(format=paired) a,1" the text after the word is "=paired) a,1", cut to "=paired" at the
    // parenthesis, which leaves "paired".
    const int at = text.indexOf(kelString("format"));
    if (at < 0)
        return false;
    const kelString rest = text.mid(at + 6).before(")", false);
    return rest.after("=").trimmed().toLower() == "paired";
}

// A CSV field: quoted, inner quotes doubled, when it holds a separator, a
// quote or a line break.
kelString csvField(const kelString& cell)
{
    if (cell.indexOf(',') < 0 && cell.indexOf('"') < 0 && cell.indexOf('\n') < 0 &&
        cell.indexOf('\r') < 0)
        return cell;
    kelString quoted = cell;
    // Inner quotes are doubled before the outer ones are added, or those would be doubled too: a"b
    // becomes "a""b".
    quoted.replace("\"", "\"\"");
    return "\"" + quoted + "\"";
}

} // namespace

// No replacement word holds an escaped character, so a later pass leaves the work of an earlier
// one alone: "a,b" becomes "a_COMMA_b".
kelString ChartDataTable::escapeCell(const kelString& cell)
{
    kelString text = cell;
    for (const auto& pair : kEscapes)
        text.replace(pair[0], pair[1]);
    return text;
}

kelString ChartDataTable::unescapeCell(const kelString& cell)
{
    kelString text = cell;
    for (const auto& pair : kEscapes)
        text.replace(pair[1], pair[0]);
    return text;
}

void ChartDataTable::parse(const kelString& text)
{
    lists_.clear();
    attributes_.clear();
    const kelStringVector groups = kelString::split(text.trimmed(), ';');
    for (size_t i = 0; i < groups.size(); ++i)
        parseGroup(int(i), groups[i]);
}

void ChartDataTable::parseGroup(int index, const kelString& groupText)
{
    kelString text = groupText.trimmed();
    // In the paired form each group is a row: "(format=paired) a,1; b,2; c,3" gives the lists
    // a,b,c and 1,2,3.
    const bool paired = (!attributes_.empty() && attributes_[0].count("format") &&
                         attributes_[0].at("format") == "paired") ||
                        groupSaysPaired(text);
    // Counted with the attributes still in the text, so the number is never below that of the
    // cells and lists_[j] further down stays in range.
    const size_t needed = paired ? kelString::split(text, ',').size() : size_t(index) + 1;
    while (lists_.size() < needed) {
        lists_.emplace_back();
        attributes_.emplace_back();
    }

    // A paired group past the last list has no attribute map of its own; its
    // attributes are read and dropped.
    Attributes* own = size_t(index) < attributes_.size() ? &attributes_[size_t(index)] : nullptr;
    Attributes dropped;
    Attributes& attributes = own ? *own : dropped;
    // Attributes come off before the cells are split, so commas in a value survive: "(color=1,0,0)
    // 1,2" stores "1,0,0" and leaves "1,2".
    while (text.startsWith('(')) {
        const int close = text.indexOf(')');
        if (close < 0) {
            // Without a closing parenthesis the rest of the group is dropped and only an entry
            // with an empty key remains.
            attributes[kelString()] = kelString();
            text = kelString();
            break;
        }
        const kelString inside = text.mid(1, close - 1);
        // Only the first "=" separates, so "a=b=c" gives key "a" and value "b=c"; a bare key gets
        // an empty value.
        const int equals = inside.indexOf('=');
        const kelString key = (equals < 0 ? inside : inside.left(equals)).trimmed();
        const kelString value = equals < 0 ? kelString() : inside.mid(equals + 1).trimmed();
        attributes[key] = value;
        text = text.mid(close + 1).trimmed();
    }

    // Unescaping follows the split, so "a_COMMA_b" ends as the one cell "a,b".
    kelStringVector cells = kelString::split(text, ',');
    for (kelString& cell : cells)
        cell = unescapeCell(cell.trimmed());
    if (!paired) {
        kelStringVector& list = lists_[size_t(index)];
        list.insert(list.end(), cells.begin(), cells.end());
        return;
    }
    for (size_t j = 0; j < cells.size(); ++j)
        lists_[j].push_back(cells[j]);
}

kelString ChartDataTable::getAttribute(const kelString& key, int index) const
{
    if (attributes_.empty())
        return kelString();
    // A key present with an empty value counts as found and hides the first list's value.
    if (index >= 0 && size_t(index) < attributes_.size()) {
        auto it = attributes_[size_t(index)].find(key);
        if (it != attributes_[size_t(index)].end())
            return it->second;
    }
    auto first = attributes_[0].find(key);
    return first == attributes_[0].end() ? kelString() : first->second;
}

kelString ChartDataTable::attributesText(int index, const kelString& excludedKeys) const
{
    if (attributes_.empty())
        return kelString();
    // The fallback to list 0 is for a bad index only; keys that a valid list lacks are not filled
    // in from the first.
    const bool valid = index >= 0 && size_t(index) < attributes_.size();
    const Attributes& map = attributes_[valid ? size_t(index) : 0];
    kelStringVector excluded;
    if (!excludedKeys.isEmpty())
        for (const kelString& key : kelString::split(excludedKeys, ','))
            excluded.push_back(key.toLower().trimmed());
    kelString text;
    for (const auto& entry : map) {
        if (entry.first == "format" || kelString::contains(excluded, entry.first.toLower().trimmed()))
            continue;
        text += "(" + entry.first + "=" + entry.second + ")";
    }
    return text;
}

kelString ChartDataTable::cellAt(int list, int cell) const
{
    if (list < 0 || size_t(list) >= lists_.size())
        return kelString();
    const kelStringVector& cells = lists_[size_t(list)];
    return cell < 0 || size_t(cell) >= cells.size() ? kelString() : cells[size_t(cell)];
}

kelString ChartDataTable::toText(bool withAttributes) const
{
    kelString text;
    for (size_t i = 0; i < lists_.size(); ++i) {
        if (i > 0)
            text += "; ";
        if (withAttributes)
            for (const auto& entry : attributes_[i])
                text += "(" + entry.first + "=" + entry.second + ") ";
        const kelStringVector& cells = lists_[i];
        for (size_t j = 0; j < cells.size(); ++j) {
            if (j > 0)
                text += ",";
            text += escapeOnWrite_ ? escapeCell(cells[j]) : cells[j];
        }
    }
    return text;
}

kelString ChartDataTable::toCsv() const
{
    kelString text;
    // Shorter lists are padded with empty cells, and a list without a label shows the first one's:
    // "(label=x) 1,2; 3" gives the lines "x,x", "1,3" and "2,".
    size_t rows = 0;
    for (size_t i = 0; i < lists_.size(); ++i) {
        if (i > 0)
            text += ",";
        text += csvField(getAttribute("label", int(i)));
        rows = std::max(rows, lists_[i].size());
    }
    text += "\n";
    for (size_t row = 0; row < rows; ++row) {
        for (size_t i = 0; i < lists_.size(); ++i) {
            if (i > 0)
                text += ",";
            text += csvField(cellAt(int(i), int(row)));
        }
        text += "\n";
    }
    return text;
}

ChartDataTable ChartDataTable::select(const kelStringVector& selectors) const
{
    ChartDataTable chosen;
    // Lists and attribute maps are copied together to keep one map per list. Defaults in the new
    // table come from its own first list, which follows the order of the selectors.
    const auto take = [&](size_t i) {
        chosen.lists_.push_back(lists_[i]);
        chosen.attributes_.push_back(attributes_[i]);
    };
    for (const kelString& selector : selectors) {
        if (selector.left(6) == "INDEX:") {
            // The range is checked on the double, before the cast to size_t, so 0, negative and
            // huge numbers are skipped. "INDEX:2.9" is cut to 2 and takes lists_[1].
            const double number = std::trunc(selector.after(":").toDouble());
            if (number >= 1 && number <= double(lists_.size()))
                take(size_t(number) - 1);
            continue;
        }
        for (size_t i = 0; i < lists_.size(); ++i)
            if (getAttribute("label", int(i)) == selector) {
                take(i);
                break;
            }
    }
    return chosen;
}

} // namespace nuvelo
