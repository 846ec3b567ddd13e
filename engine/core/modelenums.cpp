/*
 * Translates between the keywords of three model settings and their numeric values. Each setting
 * has one word table whose index is the enumeration value: readers search the table and cast the
 * position found, while writers index it after a range check.
 */
#include "engine/core/modelenums.h"

namespace Vantor {

namespace {

// The order must follow EdgeType, since a word's position becomes its value: "wraparound" at index
// 2 reads as EDGE_WRAPAROUND.
const char* const kEdgeWords[] = {"reflecting", "absorbing", "wraparound", "sticky"};
const char* const kResetWords[] = {"selectedsite", "allsites", "reloadsimdata"};
// Two words also occur in kResetWords at swapped positions: "allsites" is 0 here but 1 there.
const char* const kSimulationWords[] = {"allsites", "selectedsite", "markedsites"};

template <size_t N>
int indexOfWord(const char* const (&words)[N], const kelString& word)
{
    for (size_t i = 0; i < N; ++i) {
        if (word.equals(words[i], false))
            return int(i);
    }
    return -1;
}

template <size_t N>
kelString wordAt(const char* const (&words)[N], int value)
{
    // N comes from the table passed in, so 3 gives "sticky" for edges but an empty string for the
    // two three-word tables.
    if (value < 0 || value >= int(N))
        return kelString();
    return kelString(words[value]);
}

} // namespace

bool edgeTypeFromWord(const kelString& word, EdgeType& out)
{
    const int i = indexOfWord(kEdgeWords, word);
    if (i < 0)
        return false;
    out = EdgeType(i);
    return true;
}

bool resetModeFromWord(const kelString& word, ResetMode& out)
{
    const int i = indexOfWord(kResetWords, word);
    if (i < 0)
        return false;
    out = ResetMode(i);
    return true;
}

bool siteSimulationModeFromWord(const kelString& word, SiteSimulationMode& out)
{
    const int i = indexOfWord(kSimulationWords, word);
    if (i < 0)
        return false;
    out = SiteSimulationMode(i);
    return true;
}

kelString edgeTypeWord(int value)
{
    return wordAt(kEdgeWords, value);
}

kelString resetModeWord(int value)
{
    return wordAt(kResetWords, value);
}

kelString siteSimulationModeWord(int value)
{
    return wordAt(kSimulationWords, value);
}

} // namespace Vantor
