/*
 * Joins locations fixed at compile time with the caller's suffix, which is appended without adding
 * a separator.
 */
#include "tests/support/test_paths.h"

namespace kelTest {

kelString dataPath(const char* relative)
{
    return kelString(KEL_TEST_DATA_DIR) + relative;
}

kelString demoPath(const char* relative)
{
    return kelString(KEL_DEMO_DIR) + relative;
}

kelString nuveloBinary()
{
    return kelString(KEL_NUVELO_BIN);
}

} // namespace kelTest
