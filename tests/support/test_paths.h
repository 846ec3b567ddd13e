// Where a test finds its fixtures and the built program.
//
// The paths are absolute and differ from one checkout to the next, so they are
// compiled into one small unit of their own instead of onto every test's
// compile line: the test units (and their precompiled header) then compile the
// same in every checkout and the compiler cache serves them across clones.
#pragma once

#include "toolkit/text/kelstring.h"

namespace kelTest {

// The tests/data folder, followed by `relative` (which starts with '/', or is empty).
kelString dataPath(const char* relative = "");

// The bundled demo content (the base folder the program starts on), followed
// by `relative`. Tests copy it before they run anything that writes.
kelString demoPath(const char* relative = "");

// The built `nuvelo` program, for tests that start it as a child process.
kelString nuveloBinary();

} // namespace kelTest
