// The option parser of the launcher: byte-for-byte names, values after the
// first usable occurrence, the program path and tool name included.
#include "app/top/applauncher.h"

#include <gtest/gtest.h>

#include <vector>

using nuvelo::AppLauncher;

namespace {

struct Args
{
    explicit Args(std::vector<std::string> words) : mWords(std::move(words))
    {
        for (std::string& w : mWords)
            mPointers.push_back(w.data());
        mPointers.push_back(nullptr);
        argc = int(mWords.size());
    }
    char** argv() { return mPointers.data(); }
    int argc = 0;

private:
    std::vector<std::string> mWords;
    std::vector<char*> mPointers;
};

struct GetArgCase
{
    std::vector<std::string> words;
    const char* name;
    bool found;
    const char* value; // the value afterwards; "keep" when untouched
};

TEST(AppLauncherOptions, GetArg)
{
    const std::vector<GetArgCase> cases = {
        {{"nuvelo", "compress_file", "-input", "a.txt"}, "-input", true, "a.txt"},
        {{"nuvelo", "compress_file", "-input", "a", "-input", "b"}, "-input", true, "a"},
        // last place: no value after it, so it does not count
        {{"nuvelo", "compress_file", "-o"}, "-o", false, "keep"},
        // a match in last place is passed over; an earlier one still counts
        {{"nuvelo", "t", "-o", "x", "-o"}, "-o", true, "x"},
        // the value of one option may be the name of another
        {{"nuvelo", "t", "-input", "-o", "out"}, "-o", true, "out"},
        {{"nuvelo", "t", "-Input", "a"}, "-input", false, "keep"},
        {{"nuvelo", "t", "-input=a"}, "-input", false, "keep"},
        {{"nuvelo", "t", "-inputs", "a"}, "-input", false, "keep"},
        // the tool name is scanned like any other element
        {{"nuvelo", "-o", "value"}, "-o", true, "value"},
        {{"nuvelo", "t", "-input", ""}, "-input", true, ""},
    };
    for (const GetArgCase& c : cases) {
        Args args(c.words);
        kelString value("keep");
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AppLauncher::getArg(c.name, value, args.argc, args.argv()), c.found);
        EXPECT_EQ(value, kelString(c.value));
    }
}

TEST(AppLauncherOptions, HasArgLooksAtEveryElement)
{
    Args args({"/opt/nuvelo/bin/nuvelo", "copy_dir", "-src", "-recurse", "-dest"});
    const std::vector<std::pair<const char*, bool>> cases = {
        {"-recurse", true},   // standing as the value of -src
        {"-dest", true},      // in last place
        {"copy_dir", true},   // the tool name
        {"/opt/nuvelo/bin/nuvelo", true},
        {"-overwritefiles", false},
        {"-Recurse", false},
        {"-rec", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppLauncher::hasArg(c.first, args.argc, args.argv()), c.second) << c.first;
}

TEST(AppLauncherOptions, OnlyTheFirstArgcElementsCount)
{
    Args args({"nuvelo", "t", "-input", "a"});
    int shorter = 3;
    kelString value;
    EXPECT_FALSE(AppLauncher::getArg("-input", value, shorter, args.argv()));
    EXPECT_TRUE(AppLauncher::hasArg("-input", shorter, args.argv()));
    EXPECT_FALSE(AppLauncher::hasArg("a", shorter, args.argv()));
}

TEST(AppLauncherOptions, ToolNameIsTheSecondElementOrGui)
{
    Args none({"nuvelo"});
    Args tool({"nuvelo", "splitter", "-module"});
    EXPECT_EQ(AppLauncher::toolName(none.argc, none.argv()), kelString("gui"));
    EXPECT_EQ(AppLauncher::toolName(tool.argc, tool.argv()), kelString("splitter"));
}

} // namespace
