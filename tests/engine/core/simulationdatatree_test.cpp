// Simulation-data files whose tree section once crashed or leaked the reader.
#include "engine/core/fentree.h"
#include "engine/core/simulationdata.h"

#include "tests/support/test_paths.h"
#include "toolkit/data/kelnode.h"
#include "toolkit/io/kelbinaryfile.h"
#include "toolkit/io/kelbinaryobject.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using Vantor::FenTree;
using Vantor::SimulationData;

kelString fixtureSimulationdatatree(const char* name)
{
    return kelTest::dataPath("/engine/simdata/") + name;
}

kelStringVector loadWithTree(const kelString& path, bool& loaded, int* depth = nullptr)
{
    SimulationData data(nullptr, true);
    kelStringVector errors;
    loaded = data.loadSimulationData(path, nullptr, &errors);
    if (depth) {
        *depth = 0;
        for (kelNode* node = data.getTreeRoot(); node;
             node = node->getChildren().empty() ? nullptr : node->getChildren().front())
            ++*depth;
    }
    return errors;
}

// A file holding only a tree: a chain of `depth` nodes below the tree start,
// each ending at the time step `time`.
void writeChain(const kelString& path, int depth, float time = 1.0f)
{
    kelBinaryFile file;
    ASSERT_TRUE(file.openForWriting(path));
    const int32_t timestep = 0;
    file.writeInts(&timestep, 1);
    file.writeChar('r');
    file.writeChar('r');
    for (int i = 0; i < depth; ++i) {
        file.writeChar('t');
        file.writeFloats(&time, 1);
        file.writeChar('g');
        file.writeString("s");
        file.writeChar('c');
        const int16_t children = i + 1 < depth ? 1 : 0;
        file.writeShorts(&children, 1);
    }
    for (int i = 0; i < depth; ++i)
        file.writeChar('e');
    file.writeChar('e');
    file.writeChar('E');
    ASSERT_TRUE(file.close());
}

TEST(SimulationDataTree, RefusedTreesGiveTheTreeLoadError)
{
    const char* const refused[] = {"tree-too-deep.sim", "tree-huge-timestep.sim", "tree-two-roots.sim"};
    for (const char* name : refused) {
        bool loaded = true;
        const kelStringVector errors = loadWithTree(fixtureSimulationdatatree(name), loaded);
        EXPECT_FALSE(loaded) << name;
        EXPECT_EQ(errors, kelStringVector{"Error loading simulation data tree"}) << name;
    }

    bool loaded = false;
    int depth = 0;
    EXPECT_TRUE(loadWithTree(fixtureSimulationdatatree("tree-one-root.sim"), loaded, &depth).empty());
    EXPECT_TRUE(loaded);
    EXPECT_EQ(depth, 1);
}

TEST(SimulationDataTree, DeepestReadableTreeLoads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const kelString path = kelString::fromQString(dir.filePath("deep.sim"));
    writeChain(path, FenTree::kMaxStoredDepth);
    bool loaded = false;
    int depth = 0;
    EXPECT_TRUE(loadWithTree(path, loaded, &depth).empty());
    EXPECT_TRUE(loaded);
    EXPECT_EQ(depth, FenTree::kMaxStoredDepth);

    writeChain(path, FenTree::kMaxStoredDepth + 1);
    EXPECT_EQ(loadWithTree(path, loaded), kelStringVector{"Error loading simulation data tree"});
    EXPECT_FALSE(loaded);
}

// A tree whose top node holds one child of empty records ('e' alone) for
// each count given; a node may repeat its count.
void writeWide(const kelString& path, const std::vector<int16_t>& counts)
{
    kelBinaryFile file;
    ASSERT_TRUE(file.openForWriting(path));
    const int32_t timestep = 0;
    file.writeInts(&timestep, 1);
    file.writeChar('r');
    file.writeChar('r');
    file.writeChar('c');
    const int16_t one = 1;
    file.writeShorts(&one, 1);
    for (int16_t count : counts) {
        file.writeChar('c');
        file.writeShorts(&count, 1);
        for (int i = 0; i < count; ++i)
            file.writeChar('e');
    }
    file.writeChar('e');
    file.writeChar('e');
    file.writeChar('e');
    file.writeChar('E');
    ASSERT_TRUE(file.close());
}

TEST(SimulationDataTree, WidestStorableNodeLoadsAndAWiderOneIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const kelString path = kelString::fromQString(dir.filePath("wide.sim"));
    struct Case
    {
        std::vector<int16_t> counts;
        bool loads;
    };
    const Case cases[] = {
        {{FenTree::kMaxStoredChildren}, true},
        {{20000, 12767}, true},
        {{FenTree::kMaxStoredChildren, 1}, false},
        {{20000, 20000}, false},
    };
    for (const Case& c : cases) {
        writeWide(path, c.counts);
        SimulationData data(nullptr, true);
        kelStringVector errors;
        EXPECT_EQ(data.loadSimulationData(path, nullptr, &errors), c.loads) << c.counts.size();
        if (!c.loads) {
            EXPECT_EQ(errors, kelStringVector{"Error loading simulation data tree"});
            continue;
        }
        ASSERT_NE(data.getTreeRoot(), nullptr);
        kelNode* top = data.getTreeRoot()->getChildren().front();
        EXPECT_EQ(top->getChildren().size(), size_t(FenTree::kMaxStoredChildren));
        // What loads stores again.
        kelBinaryObject stream("again");
        EXPECT_TRUE(data.storeSimData(&stream, &errors));
        EXPECT_TRUE(errors.empty());
    }
}

TEST(SimulationDataTree, TimeStepsAtTheEdgesOfTheRange)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        float time;
        bool loads;
    };
    const Case cases[] = {
        {-2147483648.0f, true}, {2147483520.0f, true}, {2147483648.0f, false},
        {-2147483904.0f, false}, {std::numeric_limits<float>::quiet_NaN(), false},
        {std::numeric_limits<float>::infinity(), false},
    };
    for (const Case& c : cases) {
        const kelString path = kelString::fromQString(dir.filePath("time.sim"));
        writeChain(path, 1, c.time);
        bool loaded = false;
        loadWithTree(path, loaded);
        EXPECT_EQ(loaded, c.loads) << c.time;
    }
}

} // namespace
