// The bytes libFuzzer hands a target, as the toolkit's string.
#pragma once

#include "toolkit/text/kelstring.h"

#include <cstddef>
#include <cstdint>

inline kelString fuzzText(const uint8_t* data, size_t size)
{
    return kelString(QByteArray(reinterpret_cast<const char*>(data), int(size)));
}
