// The engine's small enumerations that rules, getters and parameters store as
// numbers and compare: an individual's gender, the comparison a threshold rule
// makes, and the direction to which a search is limited.
#pragma once

namespace Vantor {

// What Individual::getGender answers. GENDER_NONE also stands for "either"
// where a gender is asked for.
enum GenderType {
    GENDER_MALE = 0,
    GENDER_FEMALE = 1,
    GENDER_NONE = 2
};

// Held as an int where files and links hand the code around.
enum CompareType : int {
    COMPARE_GREATER = 0,          // first > second
    COMPARE_LESS = 1,             // first < second
    COMPARE_EQUAL = 2,            // |first - second| < 1e-7
    COMPARE_EQUAL_ROUNDED = 3,    // equal after rounding both to the nearest integer
    COMPARE_GREATER_OR_EQUAL = 4, // first >= second
    COMPARE_LESS_OR_EQUAL = 5,    // first <= second
    COMPARE_NOT_EQUAL = 6,        // |first - second| > 1e-7
    COMPARE_LOWEST = 11,          // callers pick the individual with the lowest value
    COMPARE_HIGHEST = 12          // callers pick the individual with the highest value
};

enum SearchLimitType {
    SEARCH_LIMIT_NONE = 0,
    SEARCH_LIMIT_UP = 1,
    SEARCH_LIMIT_DOWN = 2,
    SEARCH_LIMIT_RIGHT = 3,
    SEARCH_LIMIT_LEFT = 4
};

} // namespace Vantor
