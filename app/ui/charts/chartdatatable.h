// ChartDataTable: the parsed form of the data text that charts, tables, their
// data holders and the data actions exchange, e.g.
//   (label=x)(color=1,0,0) 1,2,3; (label=y) 4,5,6
// Groups are separated by ";", cells by ","; a group may open with
// "(key=value)" attributes. Cells are escaped on write ("_COMMA_", "_SEMI_",
// "_PAROPEN_", "_PARCLOSE_") and unescaped on read; attribute values are
// kept as written both ways, so a text carries its annotations unchanged.
//
// A plain value: lists of cells, one attribute map per list (always as many
// maps as lists). The first group's attributes are the defaults of all
// groups when an attribute is read. Nothing in a data text is an error.
#pragma once

#include "toolkit/text/kelstring.h"

#include <map>
#include <vector>

namespace nuvelo {

class ChartDataTable
{
public:
    using Attributes = std::map<kelString, kelString>;

    // Replaces the whole content by the text's groups.
    void parse(const kelString& text);
    // Adds the group of index i (parse hands every group in order).
    void parseGroup(int index, const kelString& groupText);

    // The attribute of list i, else the first list's, else "".
    kelString getAttribute(const kelString& key, int index) const;
    // The attributes of list i (list 0 for an invalid index) as "(k=v)(k=v)",
    // leaving out "format" and the comma-separated excluded keys.
    kelString attributesText(int index, const kelString& excludedKeys) const;
    // "" when either index is out of range.
    kelString cellAt(int list, int cell) const;

    // The data text: "(k=v) " attributes (when asked), cells joined by ",",
    // lists joined by "; ".
    kelString toText(bool withAttributes) const;
    // One CSV column per list, the labels as header line; every line ends
    // with a line feed.
    kelString toCsv() const;
    // A new table of the chosen lists: "INDEX:n" (1-based) or a label; a
    // list named twice is copied twice.
    ChartDataTable select(const kelStringVector& selectors) const;

    const std::vector<kelStringVector>& lists() const { return lists_; }
    const std::vector<Attributes>& attributes() const { return attributes_; }
    bool escapesOnWrite() const { return escapeOnWrite_; }
    void setEscapeOnWrite(bool on) { escapeOnWrite_ = on; }

    // The cell escapes of the data text.
    static kelString escapeCell(const kelString& cell);
    static kelString unescapeCell(const kelString& cell);

private:
    bool escapeOnWrite_ = true;
    std::vector<kelStringVector> lists_;
    std::vector<Attributes> attributes_;
};

} // namespace nuvelo
