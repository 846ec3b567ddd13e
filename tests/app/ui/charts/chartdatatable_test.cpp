// The data text of charts and tables: parsing, attributes, writing, CSV and
// selection, and the named owners that "selectdata" reaches.
#include "app/ui/charts/chartdataowner.h"
#include "app/ui/charts/chartdatatable.h"

#include <gtest/gtest.h>

using nuvelo::ChartDataOwner;
using nuvelo::ChartDataTable;

namespace {

// Lets a case parse and query in one expression. Malformed text goes through here too and is
// judged by what the table holds afterwards.
ChartDataTable parsed(const kelString& text)
{
    ChartDataTable table;
    table.parse(text);
    return table;
}

using Lists = std::vector<kelStringVector>;

TEST(ChartDataTableTest, GroupsBecomeListsInEitherForm)
{
    // A plain group is one list. A paired group gives one cell to each list instead, so
    // 1,4;2,5;3,6 becomes 1,2,3 and 4,5,6, and a paired 3,4 after a plain 1,2 appends 3 to the
    // first list and starts a second with 4.
    const struct {
        const char* text;
        Lists lists;
    } cases[] = {
        {"1,2,3;4,5,6", {{"1", "2", "3"}, {"4", "5", "6"}}},
        {"(format=paired)1,4;2,5;3,6", {{"1", "2", "3"}, {"4", "5", "6"}}},
        {"1,2;(format = Paired) 3,4", {{"1", "2", "3"}, {"4"}}},
        {"1,2;", {{"1", "2"}, {""}}},
        {"", {{""}}},
        {" x_COMMA_y , a_SEMI_b;_PAROPEN_c_PARCLOSE_", {{"x,y", "a;b"}, {"(c)"}}},
        {"(label=a)(open 1,2", {{""}}},
    };
    for (const auto& c : cases) {
        const ChartDataTable table = parsed(c.text);
        EXPECT_EQ(table.lists(), c.lists) << c.text;
        // Attribute maps run parallel to the lists and not to the groups: three paired groups
        // still leave two of each.
        EXPECT_EQ(table.attributes().size(), table.lists().size()) << c.text;
    }
    // The parenthesis that never closes takes the rest of the text, so 1,2 gives no cells and the
    // one list holds an empty cell.
    const ChartDataTable broken = parsed("(label=a)(open 1,2");
    EXPECT_EQ(broken.getAttribute("label", 0), "a");
    EXPECT_EQ(broken.attributes()[0].count(""), 1u) << "the unclosed attribute is kept with an empty key";
}

TEST(ChartDataTableTest, AttributesKeepTheirTextAndDefaultToTheFirstGroup)
{
    const ChartDataTable table = parsed("(label=a_COMMA_b)(size=3)(format=x) x_COMMA_y,2; 5,6");
    EXPECT_EQ(table.getAttribute("label", 0), "a_COMMA_b") << "attribute values are not unescaped";
    EXPECT_EQ(table.cellAt(0, 0), "x,y") << "cells are";
    EXPECT_EQ(table.getAttribute("label", 1), "a_COMMA_b") << "the first group's label is the default";
    EXPECT_EQ(table.getAttribute("label", 7), "a_COMMA_b");
    EXPECT_EQ(table.getAttribute("color", 1), "");
    EXPECT_EQ(table.attributesText(0, "label"), "(size=3)") << "format never, label excluded";
    // The names to leave out are split at commas, trimmed and compared without case.
    EXPECT_EQ(table.attributesText(0, " LABEL ,size"), "");
    EXPECT_EQ(table.attributesText(9, "size"), "(label=a_COMMA_b)") << "an invalid index reads the first map";
    // A valid index reads its own map without the fallback that getAttribute has, and the second
    // group has no attributes.
    EXPECT_EQ(table.attributesText(1, ""), "");
    EXPECT_EQ(table.cellAt(1, 2), "");
    EXPECT_EQ(table.cellAt(2, 0), "");
    EXPECT_EQ(ChartDataTable().getAttribute("label", 0), "");
    EXPECT_EQ(ChartDataTable().attributesText(0, ""), "");
}

TEST(ChartDataTableTest, WritesTextWithItsSpacingAndCsvWithQuotes)
{
    ChartDataTable table = parsed("(label=x)(color=1,0,0) 1,a_COMMA_b; (label=y) 4");
    // Attributes come out ordered by key, color before label, though label was read first.
    EXPECT_EQ(table.toText(true), "(color=1,0,0) (label=x) 1,a_COMMA_b; (label=y) 4");
    EXPECT_EQ(table.toText(false), "1,a_COMMA_b; 4");
    EXPECT_EQ(parsed(table.toText(true)).toText(true), table.toText(true)) << "a written text reads back";
    // From here the text no longer reads back: a,b would parse as two cells.
    table.setEscapeOnWrite(false);
    EXPECT_EQ(table.toText(false), "1,a,b; 4");

    // Lists become columns, so 1,2,3;4 gives the row 1,4 and then 2 and 3 with an empty second
    // field.
    EXPECT_EQ(parsed("1,2,3;4").toCsv(), ",\n1,4\n2,\n3,\n") << "empty header labels, shorter lists pad";
    EXPECT_EQ(parsed("(label=n)a_COMMA_b,q\"t;(label=m)1").toCsv(), "n,m\n\"a,b\",1\n\"q\"\"t\",\n");
    EXPECT_EQ(parsed("(label=a,b)1").toCsv(), "\"a,b\"\n1\n") << "a label holding a comma is quoted too";
}

TEST(ChartDataTableTest, SelectsListsByIndexAndLabel)
{
    const ChartDataTable table = parsed("(label=a)1;(label=b)2;(label=c)3");
    // INDEX counts from 1 and is matched in capitals; other selectors are labels. The selectors
    // set the order and may repeat. INDEX:3.9 is cut to 3, while 0, 4, x and unknown labels give
    // no list.
    const struct {
        kelStringVector selectors;
        Lists lists;
    } cases[] = {
        {{"INDEX:2", "INDEX:0"}, {{"2"}}},
        {{"INDEX:2", "INDEX:2"}, {{"2"}, {"2"}}},
        {{"INDEX:4", "INDEX:x", "INDEX:3.9"}, {{"3"}}},
        {{"c", "a", "z", "index:1"}, {{"3"}, {"1"}}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        const ChartDataTable chosen = table.select(c.selectors);
        EXPECT_EQ(chosen.lists(), c.lists) << kelString::joinWithComma(c.selectors).constData();
        EXPECT_EQ(chosen.attributes().size(), chosen.lists().size());
    }
    EXPECT_EQ(table.select({"INDEX:3"}).toText(true), "(label=c) 3") << "the attributes travel along";
}

TEST(ChartDataOwnerTest, NamedOwnersTakeSelectionsUntilDestroyed)
{
    auto first = std::make_unique<ChartDataOwner>("sheet");
    EXPECT_EQ(ChartDataOwner::find("sheet"), first.get());
    EXPECT_EQ(ChartDataOwner::selectData("sheet", "INDEX:1,b"), 0);
    EXPECT_EQ(first->getSelections(), (kelStringVector{"INDEX:1", "b"}));
    // Empty text clears the selection; it does not become one empty selector.
    EXPECT_EQ(ChartDataOwner::selectData("sheet", ""), 0);
    EXPECT_TRUE(first->getSelections().empty());
    EXPECT_EQ(ChartDataOwner::selectData("nobody", "a"), 1);

    ChartDataOwner unnamed;
    EXPECT_EQ(ChartDataOwner::find(""), nullptr);
    {
        ChartDataOwner second("sheet");
        second.registerOwner("other");
        EXPECT_EQ(ChartDataOwner::find("sheet"), &second) << "a later owner takes the name";
    }
    // The name is not handed back to the first owner, although that one is still alive.
    EXPECT_EQ(ChartDataOwner::find("sheet"), nullptr);
    EXPECT_EQ(ChartDataOwner::find("other"), nullptr) << "every name of a destroyed owner goes";
    first.reset();
    EXPECT_EQ(ChartDataOwner::find("sheet"), nullptr);
}

} // namespace
