// Serials: distinct for every individual made, fresh for a copy, never
// handed out again once an individual is gone (also when the pool gives its
// memory to the next one).
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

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
