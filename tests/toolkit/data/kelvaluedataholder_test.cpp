/*
 * Checks how a registered holder reads and writes a value object through text: for an integer
 * value, for a kind without a text form, and for no value at all.
 */
#include "toolkit/data/kelvaluedataholder.h"

#include "toolkit/values/kelintvalue.h"
#include "tests/toolkit/data/datatestsupport.h"

#include <gtest/gtest.h>

namespace {

// A value kind with only the native type: it cannot be shown as text.
class OpaqueValue : public kelValue
{
public:
    bool getValue(void*, const kelString&, int) override { return false; }
    bool setValue(const void*, const kelString&) override
    {
        // Counts the calls, so the test can tell that no text ever reached the value; the false
        // returned here would not show that.
        ++writes;
        return false;
    }
    int compareTo(kelValue*) override { return kNotComparable; }
    int writes = 0;
};

TEST(KelValueDataHolder, ShowsAndSetsTheValueAsText)
{
    RegistryScope registry;
    kelIntValue value("speed", 3);
    kelValueDataHolder holder(&value, "speedId", "", false);
    EXPECT_EQ(kelDataHolder::getDataHolderValue("speedId"), "3");
    EXPECT_TRUE(kelDataHolder::setDataHolderValue("speedId", "12"));
    int32_t now = 0;
    ASSERT_TRUE(value.getValue(&now, "int", 4));
    EXPECT_EQ(now, 12);
    EXPECT_EQ(kelDataHolder::expandMacros("v=$$_speedId_$$"), "v=12");
}

TEST(KelValueDataHolder, AValueWithoutTextReadsEmptyAndIgnoresTexts)
{
    RegistryScope registry;
    OpaqueValue value;
    kelValueDataHolder holder(&value, "opaque", "", false);
    EXPECT_EQ(holder.getData(), "");
    holder.setData("5");
    EXPECT_EQ(value.writes, 0);
    // Without a value the holder reads as empty text, and a write to it has to return without
    // touching the missing value.
    kelValueDataHolder empty(nullptr, "none", "", false);
    EXPECT_EQ(empty.getData(), "");
    empty.setData("5");
}

} // namespace
