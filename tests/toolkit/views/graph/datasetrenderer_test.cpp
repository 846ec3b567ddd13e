// Data sets of the data-set renderers: packets, the data-holder text, groups
// and their archive limit, names and reset.
#include "tests/toolkit/views/graph/graphtestsupport.h"
#include "toolkit/data/kelfloatdata.h"
#include "toolkit/data/kelfloatdataset.h"
#include "toolkit/data/kelfloatdatasetgroup.h"

namespace {

// Drives one scatter renderer, built afresh in SetUp with id "s", through the ways data can reach
// it: packets, holder text, appended value lists and sets added by hand. The tests then read the
// stored columns back through groups and data sets, mostly through column(), which never creates
// what it looks for. The archive test builds graphs of its own, because its limit has to be in the
// configuration before any group exists. Raw pointers to groups and sets are handed to the
// renderer and are not deleted here.
class DataSetRendererTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        graph = makeGraph(&tool, bounds(0, 10, 0, 10) +
                                     "<SRenderer><Type>scatter</Type><RendererId>s</RendererId>" + limit +
                                     "</SRenderer>");
        s = rendererOf<kelScatterGraphRenderer>(*graph, "s");
        ASSERT_NE(s, nullptr);
    }
    // Returns the single value 99 when the set or column is missing, so a missing column cannot
    // pass for an empty one.
    std::vector<float> column(int index)
    {

        kelFloatDataSet* set = s->getDataSet(0, false);
        kelFloatData* c = set ? set->getColumn(index, false) : nullptr;
        return c ? c->getValues() : std::vector<float>{99.f};
    }
    kelString limit;
    std::unique_ptr<TestGraph> graph;
    kelScatterGraphRenderer* s = nullptr;
};

TEST_F(DataSetRendererTest, HolderTextReplacesTheFirstDataSet)
{
    s->receive(xyPacket({7, 8}, {9, 9}));
    s->setData("x:1,2,3;y:4,5,6");
    EXPECT_EQ(column(0), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(column(1), (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(s->getData(), "1,2,3;4,5,6");
    // Through the registry, under the renderer id.
    EXPECT_EQ(kelDataHolder::getDataHolderValue("s"), "1,2,3;4,5,6");

    s->setData("1,2,3"); // named data-1: no column takes it
    EXPECT_EQ(column(0), (std::vector<float>{1, 2, 3}));
}

TEST_F(DataSetRendererTest, ErrorsTravelWithTheirValues)
{
    kelDataPacket packet;
    packet.addFloats({3, 4}, "y");
    // The "_error" suffix ties this list to the column "y": it becomes that column's paired
    // values, not a column of its own.
    packet.addFloats({0.5f, 0.25f}, "y_error");
    s->clearGroups();
    s->receive(packet, true);
    kelFloatDataSet* set = s->getDataSet(0, false);
    EXPECT_EQ(set->getColumn(0, false)->getValues(), (std::vector<float>{3, 4}));
    EXPECT_EQ(set->getColumn(0, false)->getPairedValues(), (std::vector<float>{0.5f, 0.25f}));

    // A shorter error list pads with 0, and the sums follow the appends.
    s->setDataValues({{1, 2, 3}}, {{0.1f}}, false);
    // The two packet values keep their errors; of the three appended values the first gets 0.1 and
    // the other two get 0.
    EXPECT_EQ(set->getColumn(0, false)->getPairedValues(), (std::vector<float>{0.5f, 0.25f, 0.1f, 0, 0}));
    // 3 + 4 from the packet and 1 + 2 + 3 from the append make 13. The minimum comes from the
    // append, the maximum from the packet.
    EXPECT_FLOAT_EQ(set->getColumn(0, false)->getSum(), 13.f);
    EXPECT_FLOAT_EQ(set->getColumn(0, false)->getMinimum(), 1.f);
    EXPECT_FLOAT_EQ(set->getColumn(0, false)->getMaximum(), 4.f);
}

TEST_F(DataSetRendererTest, ArchiveLimitKeepsTheNewestGroups)
{
    struct Case {
        const char* limit;
        // The limit counts archived groups beside the current one: 2 keeps 3 groups, 0 keeps the
        // current one alone, and -1 keeps all five.
        int kept;
    } cases[] = {{"2", 3}, {"-1", 5}, {"0", 1}};
    for (const Case& c : cases) {
        auto g = makeGraph(&tool, "<SRenderer><Type>scatter</Type><RendererId>a</RendererId><ArchivedDataSetLimit>" +
                                      kelString(c.limit) + "</ArchivedDataSetLimit></SRenderer>");
        auto* r = rendererOf<kelScatterGraphRenderer>(*g, "a");
        std::vector<kelFloatDataSetGroup*> made;
        while (r->getGroupCount() < 1)
            r->ensureDataSetGroup();
        made.push_back(r->getGroup(0));
        for (int i = 0; i < 4; ++i) {
            made.push_back(new kelFloatDataSetGroup());
            r->addDataSetGroup(made.back());
        }
        ASSERT_EQ(r->getGroupCount(), c.kept) << c.limit;
        EXPECT_EQ(r->getGroup(c.kept - 1), made.back()) << c.limit;
        // The oldest survivor sits at 5 minus the number kept: with limit 2 that is made[2], so
        // made[0] and made[1] were dropped. Dropped pointers are not used again.
        EXPECT_EQ(r->getGroup(0), made[size_t(5 - c.kept)]) << c.limit;
    }
}

TEST_F(DataSetRendererTest, GetDataSetCreatesUpToTheIndex)
{
    s->getCurrentDataSetGroup()->addDataSet(new kelFloatDataSet("second"));
    ASSERT_EQ(s->getCurrentDataSetGroup()->count(), 2);
    kelFloatDataSet* fifth = s->getDataSet(5, true);
    // Asking for index 5 with two sets present adds four more, so that the returned set is the
    // last of six.
    EXPECT_EQ(s->getCurrentDataSetGroup()->count(), 6);
    EXPECT_EQ(fifth, s->getCurrentDataSetGroup()->getDataSet(5));
    EXPECT_EQ(s->getDataSet(6, false), nullptr);
}

TEST_F(DataSetRendererTest, ResetForgetsNamedSets)
{
    auto* named = new kelFloatDataSet("counts");
    // With an empty name the set is found under its own name; a given alias, as below, also finds
    // it.
    s->addDataSet(named, kelString());
    EXPECT_EQ(s->findDataSet("counts"), named);
    s->resetData();
    EXPECT_EQ(s->getGroupCount(), 0);
    EXPECT_EQ(s->findDataSet("counts"), nullptr);

    auto* kept = new kelFloatDataSet("kept");
    s->addDataSet(kept, "alias");
    EXPECT_EQ(s->findDataSet("alias"), kept);
    s->removeDataSet(kept);
    EXPECT_EQ(s->findDataSet("alias"), nullptr);
}

} // namespace
