/*
 * Checks how a table of named makers, and a chain of such tables, finds a maker or words a
 * refusal. The test makers return different numbers, so calling what makerFor found shows which
 * row matched. A row with an empty maker stands for a name that is known but cannot be made.
 */
#include "toolkit/base/kelkindtable.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Maker = std::function<int()>;

const kelKindTable<Maker>& exactTable()
{
    // Two names differ only in case, so a lookup that ignored case would give 1 for "alpha"
    // instead of 3.
    static const kelKindTable<Maker> table(
        {{"Alpha", [] { return 1; }}, {"Beta", {}}, {"alpha", [] { return 3; }}},
        "Thing '%1' is not a known rule.", kelKindMatch::Exact, "Thing '%1' cannot be made yet.");
    return table;
}

TEST(KelKindTable, FindsByExactNameInTableOrder)
{
    const auto& table = exactTable();
    ASSERT_NE(table.makerFor("Alpha"), nullptr);
    EXPECT_EQ((*table.makerFor("Alpha"))(), 1);
    EXPECT_EQ((*table.makerFor("alpha"))(), 3);
    EXPECT_EQ(table.makerFor("ALPHA"), nullptr);
    EXPECT_EQ(table.makerFor("Alpha "), nullptr);
    EXPECT_EQ(table.names(), (kelStringVector{"Alpha", "Beta", "alpha"}));
}

TEST(KelKindTable, RefusesUnknownAndNotYetNamesInTheFamilysWords)
{
    const auto& table = exactTable();
    // makerFor gives null for this row just as for an unknown name; contains and refusal tell the
    // two apart.
    EXPECT_TRUE(table.contains("Beta"));
    EXPECT_EQ(table.makerFor("Beta"), nullptr);
    EXPECT_EQ(table.refusal("Beta"), kelString("Thing 'Beta' cannot be made yet."));
    EXPECT_EQ(table.refusal("Gamma"), kelString("Thing 'Gamma' is not a known rule."));
    EXPECT_EQ(table.refusal(""), kelString("Thing '' is not a known rule."));
}

TEST(KelKindTable, IgnoringCaseTakesTheFirstMatchingRow)
{
    const kelKindTable<Maker> table({{"Discrete", [] { return 1; }}, {"DISCRETE", [] { return 2; }}},
                                    "'%1'?", kelKindMatch::IgnoreCase);
    ASSERT_NE(table.makerFor("dIsCrEtE"), nullptr);
    // Both rows match when case is ignored, so the result 1 shows that the earlier row wins.
    EXPECT_EQ((*table.makerFor("dIsCrEtE"))(), 1);
    // Without a "not yet" text, a row without maker is refused as unknown.
    const kelKindTable<Maker> sparse({{"Known", {}}}, "'%1' unknown");
    EXPECT_EQ(sparse.refusal("Known"), kelString("'Known' unknown"));
}

TEST(KelKindChain, SearchesTablesInOrderAndListsAllNames)
{
    const kelKindTable<Maker> first({{"A", [] { return 1; }}}, "first '%1'");
    const kelKindTable<Maker> second({{"B", {}}, {"A", [] { return 2; }}}, "second '%1'",
                                     kelKindMatch::Exact, "second '%1' later");
    const kelKindChain<Maker> chain({&first, &second});
    EXPECT_EQ((*chain.makerFor("A"))(), 1);
    EXPECT_EQ(chain.makerFor("B"), nullptr);
    // The second table knows B, so its words are used; no table knows C, so the first table's
    // words are.
    EXPECT_EQ(chain.refusal("B"), kelString("second 'B' later"));
    EXPECT_EQ(chain.refusal("C"), kelString("first 'C'"));
    // The names are joined table by table, and the A that both tables hold stays in twice.
    EXPECT_EQ(chain.names(), (kelStringVector{"A", "B", "A"}));
}

} // namespace
