// Serials: distinct for every individual made, fresh for a copy, never
// handed out again once an individual is gone (also when the pool gives its
// memory to the next one).
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

using namespace Vantor;

TEST(IndividualSerialTest, EveryIndividualGetsANewSerialThatIsNeverReused)
{
    SpeciesImp species("Vole");
    std::set<uint64_t> seen;
    uint64_t last = 0;
    for (int i = 0; i < 50; ++i) {
        // Made and freed in turn, so an allocator may hand out the same
        // address again: the serial must still differ.
        auto individual = std::make_unique<IndividualImp>(&species);
        const uint64_t serial = individual->getSerial();
        EXPECT_NE(serial, 0u);
        EXPECT_GT(serial, last);
        EXPECT_TRUE(seen.insert(serial).second) << serial;
        last = serial;
    }
}

TEST(IndividualSerialTest, ACloneHasItsOwnSerial)
{
    SpeciesImp species("Vole");
    IndividualImp original(&species);
    std::unique_ptr<kelCloneableObject> copy(original.clone());
    auto* twin = dynamic_cast<IndividualImp*>(copy.get());
    ASSERT_TRUE(twin);
    EXPECT_NE(twin->getSerial(), original.getSerial());
}

// Individuals made on several threads at once: no serial is handed out
// twice, and each thread's serials rise.
TEST(IndividualSerialTest, SerialsMadeOnSeveralThreadsAtOnceAreDistinctAndRiseOnEach)
{
    SpeciesImp species("Vole");
    const int threads = 4;
    const int each = 3000; // more than one block a thread takes at a time
    std::vector<std::vector<uint64_t>> made(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&species, &made, t, each]() {
            for (int i = 0; i < each; ++i)
                made[size_t(t)].push_back(IndividualImp(&species).getSerial());
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    std::set<uint64_t> seen;
    for (const std::vector<uint64_t>& serials : made) {
        for (size_t i = 0; i < serials.size(); ++i) {
            EXPECT_TRUE(seen.insert(serials[i]).second) << serials[i];
            if (i > 0) {
                ASSERT_GT(serials[i], serials[i - 1]);
            }
        }
    }
    EXPECT_EQ(seen.size(), size_t(threads * each));
}
