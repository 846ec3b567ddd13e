#include "toolkit/text/macrospans.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::pair<int, int>> spansOf(const kelString& text)
{
    std::vector<std::pair<int, int>> out;
    for (const kelTools::MacroSpan& s : kelTools::findMacroSpans(text))
        out.emplace_back(s.begin, s.end);
    return out;
}

TEST(MacroSpans, OutermostClosedMacrosOnly)
{
    using Spans = std::vector<std::pair<int, int>>;
    EXPECT_EQ(spansOf("x is $$_x_$$."), (Spans{{5, 12}}));
    EXPECT_EQ(spansOf("$$_$$_z_$$_$$=1"), (Spans{{0, 13}}));
    EXPECT_EQ(spansOf("$$_a_$$$$_g::b_$$"), (Spans{{0, 7}, {7, 17}}));
    // "_$$" before any opening marker is text; so is a macro never closed.
    EXPECT_EQ(spansOf("x_$$_y_$$"), (Spans{{2, 9}}));
    EXPECT_EQ(spansOf("a _$$ b"), Spans{});
    EXPECT_EQ(spansOf("a $$_b"), Spans{});
}

TEST(MacroSpans, TokensInsideMacrosAreSkipped)
{
    const kelString text = "$$_a==b_$$==c";
    const auto spans = kelTools::findMacroSpans(text);
    EXPECT_EQ(kelTools::indexOutsideMacros(text, "==", spans), 10);
    EXPECT_EQ(kelTools::indexOutsideMacros(text, "a", spans), -1);
    EXPECT_EQ(kelTools::indexOutsideMacros(text, "", spans), -1);
    // A token that would straddle the end of a macro is not outside it.
    const kelString edge = "$$_x_$$$";
    EXPECT_EQ(kelTools::indexOutsideMacros(edge, "$$", kelTools::findMacroSpans(edge)), -1);
}

} // namespace
