// The map file reader: never crashes, refuses with a message, and an accepted file
// written again reads back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzLimits.h"
#include "io/MapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (TooBigToBother(text, 2))
        return -1;   // keep it out of the corpus
    MapFileData map;
    std::wstring error;
    if (!ParseMapFile(text, map, error)) {
        if (error.empty() || !map.body.cells.empty())
            __builtin_trap();
        return 0;
    }
    if (map.chipWidth < 1 || map.chipHeight < 1 || map.chipWidth > kMaxChipSize ||
        map.chipHeight > kMaxChipSize || map.chipSetPath.find('\n') != std::string::npos)
        __builtin_trap();
    const GridBody& body = map.body;
    MapFileData again;
    if (!ParseMapFile(WriteMapFile(map.chipSetPath, map.chipWidth, map.chipHeight, body.cells,
                                   body.width, body.height),
                      again, error) ||
        again.chipSetPath != map.chipSetPath || again.chipWidth != map.chipWidth ||
        again.chipHeight != map.chipHeight || again.body.width != body.width ||
        again.body.height != body.height)
        __builtin_trap();
    for (std::size_t x = 0; x < body.cells.size(); ++x)
        for (std::size_t y = 0; y < body.cells[x].size(); ++y)
            if (again.body.cells[x][y].chip != body.cells[x][y].chip)
                __builtin_trap();
    return 0;
}
