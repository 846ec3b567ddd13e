#include "engine/core/textreading.h"

#include <gtest/gtest.h>

using namespace Vantor;

namespace {

int sReads = 0;

int lengthOf(const kelString& text)
{
    ++sReads;
    return int(text.size());
}

} // namespace

// A reading follows every change of its text, whatever storage the text is
// in, and reads again only when the text differs from the one read last.
TEST(TextReading, ReadsAgainExactlyWhenTheTextChanges)
{
    struct Ask {
        const char* what;
        kelString text;
        int value;
        int reads;
    };
    const kelString shared("four");
    kelString edited = shared;
    // Written in place after sharing: the storage is no longer the shared one.
    edited[0] = 'F';
    const Ask asks[] = {
        {"first text", shared, 4, 1},
        {"the same storage", shared, 4, 1},
        {"an equal text of its own", kelString("four"), 4, 1},
        {"that text again", kelString("four"), 4, 1},
        {"a text edited in place", edited, 4, 2},
        {"back to the first", shared, 4, 3},
        {"another length", kelString("seven"), 5, 4},
        {"empty", kelString(""), 0, 5},
        {"null is empty too", kelString(), 0, 5},
    };
    sReads = 0;
    TextReading<int> reading(&lengthOf);
    for (const Ask& a : asks) {
        SCOPED_TRACE(a.what);
        EXPECT_EQ(reading.of(a.text), a.value);
        EXPECT_EQ(sReads, a.reads);
    }
}

TEST(TextReading, KnownTextAndSameTextAgreeWithComparingTheCharacters)
{
    const kelString a("Fish");
    const kelString copy = a;
    const kelString own("Fish");
    const kelString other("Fist");
    EXPECT_TRUE(sameText(a, copy));
    EXPECT_TRUE(sameText(a, own));
    EXPECT_FALSE(sameText(a, other));
    EXPECT_FALSE(sameText(a, kelString("Fis")));
    EXPECT_TRUE(sameText(kelString(), kelString("")));

    KnownText known;
    EXPECT_FALSE(known.recognises(a)) << "nothing is known at first";
    EXPECT_TRUE(known.recognises(copy));
    EXPECT_TRUE(known.recognises(own));
    EXPECT_FALSE(known.recognises(other));
    EXPECT_TRUE(known.recognises(kelString("Fist")));
}
