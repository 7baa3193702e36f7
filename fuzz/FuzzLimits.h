#pragma once
// What both text readers' fuzzers leave out: maps past this many cells only cost time,
// and the limits have unit tests of their own.
#include <cstddef>
#include <string_view>

#include "io/GridText.h"

constexpr long long kFuzzMaxCells = 1 << 18;

// True when the size line after skipLines lines declares more cells than that.
inline bool TooBigToBother(std::string_view text, int skipLines)
{
    std::size_t pos = 0;
    for (int i = 0; i < skipLines; ++i)
        LineContent(text, pos);
    int width = 0;
    int height = 0;
    return ParseSizeLine(LineContent(text, pos), width, height) == SizeLineResult::Ok &&
           (long long)width * height > kFuzzMaxCells;
}
