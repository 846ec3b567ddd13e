#include "toolkit/data/kelmacroexpander.h"

#include <gtest/gtest.h>

#include <string>

namespace {

kelString repeated(const char* piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return kelString(out.c_str());
}

// A name starting with "u" is unknown and gives ""; any other gives itself
// (group "/" name) in angle brackets.
kelString bracketed(const kelString& group, const kelString& name)
{
    if (name.startsWith('u'))
        return kelString();
    return "<" + (group.isEmpty() ? name : kelString(group + "/" + name)) + ">";
}

TEST(KelMacroExpander, ScansOnceFromTheLeft)
{
    struct Case
    {
        const char* text;
        const char* expanded;
    };
    const Case cases[] = {
        {"a $$_X_$$ b", "a <X> b"},
        {"$$_G::N::M_$$", "<G/N::M>"},       // split at the first "::"
        {"$$_$$_X_$$Y_$$", "<<X>Y>"},       // the inner macro gives part of the name
        {"$$_unknown_$$!", "!"},
        {"_$$ stays", "_$$ stays"},         // a closing marker outside a macro
        {"open $$_X", "open $$_X"},         // an unclosed macro keeps its text
        {"$$_$$_X_$$ tail", "$$_<X> tail"}, // ... with what its inner macros gave
        {"$$_$$_X", "$$_$$_X"},
        {"$$$_X_$$", "$<X>"},
        {"$$__$$", "<>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kelMacroExpander::expand(c.text, bracketed), c.expanded) << c.text;
}

TEST(KelMacroExpander, ManyUnclosedOpeningsStayAsWritten)
{
    // Each opening used to copy all the text after it at the end.
    const kelString text = repeated("$$_", 40000);
    int lookups = 0;
    const kelString expanded = kelMacroExpander::expand(text, [&](const kelString&, const kelString&) {
        ++lookups;
        return kelString("v");
    });
    EXPECT_EQ(expanded, text);
    EXPECT_EQ(lookups, 0);
}

TEST(KelMacroExpander, DeeplyNestedMacrosBeyondTheLookupLimitStayLiteral)
{
    // Past the lookup limit each level used to copy all the levels inside it.
    constexpr int kLevels = 40000;
    const kelString text = repeated("$$_", kLevels) + repeated("_$$", kLevels);
    int lookups = 0;
    const kelString expanded = kelMacroExpander::expand(text, [&](const kelString&, const kelString&) {
        ++lookups;
        return kelString("v");
    });
    EXPECT_EQ(lookups, kelMacroExpander::kMaxLookups);
    const int literal = kLevels - kelMacroExpander::kMaxLookups;
    EXPECT_EQ(expanded, repeated("$$_", literal) + "v" + repeated("_$$", literal));
}

} // namespace
