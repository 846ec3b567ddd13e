/*
 * Checks a float series with a paired value for each entry, a table of such series as columns, and
 * a group that selects one table. Series and tables copy their content through getValue and
 * setValue, which take a type name and return false for a type they do not support. Comparisons
 * return a code: 1 for equal, 2 for less, 4 for greater and 16 for not comparable. Tables report
 * changes and their own destruction to listeners, which a recording listener collects so that the
 * order of the calls can be checked.
 */
#include "toolkit/data/kelfloatdata.h"
#include "toolkit/data/kelfloatdataset.h"
#include "toolkit/data/kelfloatdatasetgroup.h"
#include "toolkit/data/kelfloatdatasetlistener.h"
#include "toolkit/values/kelfloatvalue.h"
#include "toolkit/values/kelfloatvectorvalue.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Floats = std::vector<float>;

// Compares a series with its expected values and running figures. It also requires as many paired
// values as values, a rule that must hold after every change.
void expectSeries(const kelFloatData& d, const Floats& values, float min, float max, float sum)
{
    EXPECT_EQ(d.getValues(), values);
    EXPECT_EQ(d.getPairedValues().size(), values.size());
    EXPECT_FLOAT_EQ(d.getMinimum(), min);
    EXPECT_FLOAT_EQ(d.getMaximum(), max);
    EXPECT_FLOAT_EQ(d.getSum(), sum);
}

TEST(KelFloatData, RunningMinimumMaximumAndSum)
{
    kelFloatData d;
    // An empty series reports 0 for all three figures.
    expectSeries(d, {}, 0, 0, 0);
    // On an empty series this appends the first entry; later calls replace the last one.
    d.setLastValue(1, 10);
    expectSeries(d, {1}, 1, 1, 1);
    d.setValues({1, 5});
    // Replaces the 5, which was the only maximum, so the maximum must fall to 3 and the sum from 6
    // to 4.
    d.setLastValue(3, 7);
    expectSeries(d, {1, 3}, 1, 3, 4);
    // The first pair is 0 and not 10, because setValues reset the pairs before the 7 was set.
    EXPECT_EQ(d.getPairedValues(), (Floats{0, 7}));
    // A replacement outside the range widens it; one that was the only
    // minimum makes the series recompute.
    d.setLastValue(-2, 0);
    expectSeries(d, {1, -2}, -2, 1, -1);
    d.setLastValue(4, 0);
    expectSeries(d, {1, 4}, 1, 4, 5);

    kelFloatData grown;
    // Writing past the end fills the gap with zeros in both lists. Those zeros are real entries,
    // so the minimum is 0 although only 2 was set.
    grown.setValueAt(3, 2, 9);
    expectSeries(grown, {0, 0, 0, 2}, 0, 2, 2);
    EXPECT_EQ(grown.getPairedValues(), (Floats{0, 0, 0, 9}));
    // Index 1 already exists, so the length stays at four and the sum moves from 2 to 1.
    grown.setValueAt(1, -1, 0);
    expectSeries(grown, {0, -1, 0, 2}, -1, 2, 1);
    EXPECT_EQ(grown.getValueAt(1), -1);
    // Reading past the end gives 0 instead of failing.
    EXPECT_EQ(grown.getValueAt(99), 0);

    // setValues drops the paired values.
    grown.setValues({3, 6});
    EXPECT_EQ(grown.getPairedValues(), (Floats{0, 0}));
    expectSeries(grown, {3, 6}, 3, 6, 9);
}

TEST(KelFloatData, CopiesThroughTheValueTypes)
{
    kelFloatData d;
    d.setValueAt(1, 5, 2);
    Floats out;
    // This form carries the values alone; the paired values travel only with the series type
    // below.
    ASSERT_TRUE(d.getValue(&out, "float vector", 0));
    EXPECT_EQ(out, (Floats{0, 5}));

    kelFloatData copy;
    // The type name matches in any case: "FloatData" here and "floatdata" further down.
    ASSERT_TRUE(d.getValue(&copy, "FloatData", 0));
    expectSeries(copy, {0, 5}, 0, 5, 5);
    EXPECT_EQ(copy.getPairedValues(), (Floats{0, 2}));

    kelFloatData other;
    const Floats in{4, 1};
    ASSERT_TRUE(other.setValue(&in, "float vector"));
    expectSeries(other, {4, 1}, 1, 4, 5);
    ASSERT_TRUE(other.setValue(&d, "floatdata"));
    EXPECT_EQ(other.getPairedValues(), (Floats{0, 2}));

    // A single float is refused in both directions, and the result is false rather than an
    // exception.
    float f = 0;
    EXPECT_FALSE(d.getValue(&f, "float", 0));
    EXPECT_FALSE(d.setValue(&f, "native"));
    // A data set is not a series, even though both take "floatdata".
    kelFloatDataSet set("s");
    EXPECT_FALSE(d.getValue(&set, "floatdata", 0));
    EXPECT_FALSE(d.setValue(&set, "floatdata"));
}

TEST(KelFloatData, Comparison)
{
    kelFloatData a;
    a.setValues({1, 2});
    kelFloatData b;
    struct Case
    {
        Floats other;
        // The result seen from a, which holds {1, 2}. Values within a small tolerance are equal,
        // so 2.000001 gives 1. The first real difference decides, so {1, 3} gives 2 and {1, 1}
        // gives 4. When one series is the start of the other, the shorter is less: {1} gives 4 and
        // {1, 2, 3} gives 2.
        int expected;
    } cases[] = {
        {{1, 2.000001f}, 1}, {{1, 3}, 2}, {{1, 1}, 4}, {{1}, 4}, {{1, 2, 3}, 2}, {{}, 4},
    };
    for (const Case& c : cases) {
        b.setValues(c.other);
        EXPECT_EQ(a.compareTo(&b), c.expected) << c.other.size();
    }
    EXPECT_EQ(a.compareTo(&a), 1);
    kelFloatVectorValue vector({1, 2});
    EXPECT_EQ(a.compareTo(&vector), 16);  // does not accept "floatdata"
    kelFloatDataSet set("s");
    EXPECT_EQ(a.compareTo(&set), 16);  // accepts it, but reads as no float vector
    kelFloatValue number(1.0f);
    EXPECT_EQ(a.compareTo(&number), 16);
}

// Keeps the change codes in the order received and the destroyed sets apart from them. The sets
// are stored as addresses to compare; a destroyed one must not be dereferenced.
class RecordingListener : public kelFloatDataSetListener
{
public:
    void dataSetChanged(int code, kelFloatDataSet* set) override
    {
        codes.push_back(code);
        lastSet = set;
    }
    void dataSetDestroyed(kelFloatDataSet* set) override { destroyed.push_back(set); }
    std::vector<int> codes;
    std::vector<kelFloatDataSet*> destroyed;
    kelFloatDataSet* lastSet = nullptr;
};

TEST(KelFloatDataSet, ColumnsAndListeners)
{
    kelFloatDataSet set("table");
    RecordingListener listener;
    set.addListener(&listener);
    // Adding a listener twice must not register it twice, or the codes below would be doubled and
    // notifyListeners would return 2.
    set.addListener(&listener);
    // A negative index is refused even when creation is allowed.
    EXPECT_EQ(set.getColumn(-1, true), nullptr);
    EXPECT_EQ(set.getColumn(0, false), nullptr);
    // Asking for index 2 also creates columns 0 and 1, and each new column sends its own code 0.
    ASSERT_NE(set.getColumn(2, true), nullptr);
    EXPECT_EQ(set.columnCount(), 3);
    EXPECT_EQ(listener.codes, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(listener.lastSet, &set);

    set.getColumn(1, false)->setValues({1, 2});
    // Empties the columns but keeps them, so the count stays at three and a single code 3 is sent.
    set.clearData();
    EXPECT_EQ(set.columnCount(), 3);
    EXPECT_EQ(set.getColumn(1, false)->size(), 0u);
    EXPECT_EQ(listener.codes.back(), 3);
    // Returns the number of listeners told and passes the code on unchanged.
    EXPECT_EQ(set.notifyListeners(7), 1);
    EXPECT_EQ(listener.codes.back(), 7);

    set.deleteColumns();
    EXPECT_EQ(set.columnCount(), 0);
    set.removeListener(&listener);
    EXPECT_EQ(set.notifyListeners(0), 0);
}

TEST(KelFloatDataSet, ListenersAreToldOfDestructionAndMayGoFirst)
{
    // Declared before the set, so it still exists when the set reports its destruction.
    RecordingListener survivor;
    auto set = std::make_unique<kelFloatDataSet>("s");
    // Kept only to compare addresses after the set is gone.
    kelFloatDataSet* raw = set.get();
    set->addListener(&survivor);
    {
        // Destroyed at the end of this block while the set lives on, so its destructor has to
        // detach it; otherwise the next notification would call a dead object.
        RecordingListener shortLived;
        set->addListener(&shortLived);
    }
    // The destroyed listener left the set; only the survivor is told.
    EXPECT_EQ(set->notifyListeners(0), 1);
    set.reset();
    EXPECT_EQ(survivor.destroyed, (std::vector<kelFloatDataSet*>{raw}));
    // The survivor no longer refers to the set; destroying it later is safe.
}

TEST(KelFloatDataSet, CopyingAndComparing)
{
    kelFloatDataSet source({{1, 2}, {3}, {4, 5, 6}}, "src");
    kelFloatDataSet target({{9}, {8}}, "dst");
    RecordingListener listener;
    target.addListener(&listener);
    // Copying through getValue appends: two emptied columns plus three copies make five, so the
    // third source column lands at index 4.
    ASSERT_TRUE(source.getValue(&target, "floatdata", 0));
    // The target keeps its own columns, emptied, and gains copies.
    ASSERT_EQ(target.columnCount(), 5);
    EXPECT_EQ(target.getColumn(0, false)->size(), 0u);
    EXPECT_EQ(target.getColumn(1, false)->size(), 0u);
    EXPECT_EQ(target.getColumn(4, false)->getValues(), (Floats{4, 5, 6}));
    // Code 3 comes from emptying the target, then one 0 from each of the three added columns.
    EXPECT_EQ(listener.codes, (std::vector<int>{3, 0, 0, 0}));

    kelFloatDataSet replaced({{7}}, "r");
    // Unlike getValue, setValue replaces the columns: one column becomes three, not four.
    ASSERT_TRUE(replaced.setValue(&source, "floatdata"));
    ASSERT_EQ(replaced.columnCount(), 3);
    EXPECT_EQ(replaced.compareTo(&source), 1);
    EXPECT_FALSE(replaced.setValue(&source, "float vector"));

    kelFloatDataSet fewer({{1, 2}}, "f");
    // The shared first column is equal, so the number of columns decides and the set with fewer is
    // less.
    EXPECT_EQ(fewer.compareTo(&source), 2);
    EXPECT_EQ(source.compareTo(&fewer), 4);
    kelFloatDataSet differs({{1, 2}, {3}, {4, 5, 7}}, "d");
    EXPECT_EQ(differs.compareTo(&source), 4);
    kelFloatData series;
    EXPECT_EQ(source.compareTo(&series), 16);

    // The caller owns the clone. Its name differs from the source, yet the sets compare as equal,
    // so names play no part.
    std::unique_ptr<kelFloatDataSet> clone(source.clone("copy"));
    EXPECT_EQ(clone->getName(), "copy");
    EXPECT_EQ(clone->compareTo(&source), 1);
}

TEST(KelFloatDataSet, WholeTableArithmetic)
{
    kelFloatDataSet set({{2, 4, 6}, {3, 3}, {1}}, "t");
    // Each column is spread over the range by its own minimum and maximum: in {2, 4, 6} the 4
    // becomes (4 - 2) / (6 - 2) * 10 = 5. A column of equal values has no span to divide by and is
    // set to 0.5, whatever the range.
    ASSERT_TRUE(set.normalize(0, 10, 0));  // 0 means every column
    EXPECT_EQ(set.getColumn(0, false)->getValues(), (Floats{0, 5, 10}));
    EXPECT_EQ(set.getColumn(1, false)->getValues(), (Floats{0.5f, 0.5f}));
    EXPECT_EQ(set.getColumn(2, false)->getValues(), (Floats{0.5f}));
    EXPECT_FLOAT_EQ(set.getColumn(0, false)->getMaximum(), 10);

    ASSERT_TRUE(set.scale(0, 2));  // every column
    EXPECT_EQ(set.getColumn(1, false)->getValues(), (Floats{1, 1}));
    // The column number is a zero-based index, except that 0 means all. Here 2 reaches index 2,
    // where 1 * 3 gives 3.
    ASSERT_TRUE(set.scale(2, 3));  // only the third
    EXPECT_EQ(set.getColumn(2, false)->getValues(), (Floats{3}));
    EXPECT_EQ(set.getColumn(1, false)->getValues(), (Floats{1, 1}));
    ASSERT_TRUE(set.addConstant(1, -1));
    EXPECT_EQ(set.getColumn(1, false)->getValues(), (Floats{0, 0}));
    // A column that does not exist gives false and is not created.
    EXPECT_FALSE(set.addConstant(5, 1));

    kelFloatDataSet other({{1}, {10, 20}}, "o");
    // Column 0 here means only the first column; the shorter source adds
    // nothing past its end.
    ASSERT_TRUE(set.addScaledDataSet(0, &other, -1, 2));
    EXPECT_EQ(set.getColumn(0, false)->getValues(), (Floats{2, 10, 20}));
    EXPECT_EQ(set.getColumn(1, false)->getValues(), (Floats{0, 0}));
    // Every column from one source column; a missing source column is
    // created empty in the other set.
    ASSERT_TRUE(set.addScaledDataSet(-1, &other, 1, 1));
    // Adding {10, 20} stops at the shorter length, so the 20 at the end of the first column stays
    // and {3} becomes {13} without growing.
    EXPECT_EQ(set.getColumn(0, false)->getValues(), (Floats{12, 30, 20}));
    EXPECT_EQ(set.getColumn(1, false)->getValues(), (Floats{10, 20}));
    EXPECT_EQ(set.getColumn(2, false)->getValues(), (Floats{13}));
    // Source index 4 is missing, so the other set grows from two columns to five. The new column
    // is empty and adds nothing, yet the call succeeds.
    ASSERT_TRUE(set.addScaledDataSet(2, &other, 4, 1));
    EXPECT_EQ(other.columnCount(), 5);
    EXPECT_EQ(set.getColumn(2, false)->getValues(), (Floats{13}));
    // A missing target column is an error, unlike a missing source column.
    EXPECT_FALSE(set.addScaledDataSet(7, &other, 0, 1));
}

TEST(KelFloatDataSetGroup, CurrentSet)
{
    kelFloatDataSetGroup group;
    EXPECT_EQ(group.getCurrentDataSet(), nullptr);
    auto* first = new kelFloatDataSet("a");
    group.addDataSet(first);
    // Adding the same set again is ignored, so the count stays at one.
    group.addDataSet(first);
    EXPECT_EQ(group.count(), 1);
    group.setCurrentIndex(5);
    EXPECT_EQ(group.getCurrentDataSet(), first);  // the only set, whatever the index
    auto* second = new kelFloatDataSet("b");
    group.addDataSet(second);
    // The index is still 5. With two sets it is really used, and being out of range it gives null.
    EXPECT_EQ(group.getCurrentDataSet(), nullptr);
    // Returns the position of the current set counted from 1, so the second set gives 2.
    EXPECT_EQ(group.setCurrentDataSet(second), 2);
    EXPECT_EQ(group.getCurrentDataSet(), second);
    kelFloatDataSet stranger("c");
    // A set outside the group changes nothing; the 2 returned is the selection already in place.
    EXPECT_EQ(group.setCurrentDataSet(&stranger), 2);
    EXPECT_EQ(group.getCurrentDataSet(), second);
}

} // namespace
