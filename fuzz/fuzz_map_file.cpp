// The map file reader: never crashes, refuses with a message, reads the same when the
// file comes in pieces, and an accepted file, layers and all, written again reads back
// the same; its bottom layer is what a reader of the body alone finds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzLimits.h"
#include "io/MapFile.h"

namespace {

bool SameBody(const GridBody& a, const GridBody& b)
{
    if (a.width != b.width || a.height != b.height || a.cells.size() != b.cells.size())
        return false;
    for (std::size_t x = 0; x < a.cells.size(); ++x)
        for (std::size_t y = 0; y < a.cells[x].size(); ++y)
            if (a.cells[x][y].chip != b.cells[x][y].chip)
                return false;
    return true;
}

bool SameMap(const MapFileData& a, const MapFileData& b)
{
    if (a.chipSetPath != b.chipSetPath || a.chipWidth != b.chipWidth || a.chipHeight != b.chipHeight ||
        a.transparentColour != b.transparentColour || a.layers.size() != b.layers.size())
        return false;
    for (std::size_t i = 0; i < a.layers.size(); ++i)
        if (a.layers[i].name != b.layers[i].name || a.layers[i].visible != b.layers[i].visible ||
            !SameBody(a.layers[i].body, b.layers[i].body))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (TooBigToBother(text, 2))
        return -1;   // keep it out of the corpus
    MapFileData map;
    std::wstring error;
    const bool ok = ParseMapFile(text, map, error);
    if (!ok && (error.empty() || !map.layers.empty()))
        __builtin_trap();

    MapFileReader reader;
    for (std::size_t at = 0, i = 0; at < text.size(); ++i) {
        const std::size_t piece = 1 + std::uint8_t(text[i % text.size()]) % 17;
        reader.Feed(text.substr(at, piece));
        at += piece;
    }
    MapFileData pieces;
    std::wstring piecesError;
    if (reader.Finish(pieces, piecesError) != ok || piecesError != (ok ? std::wstring() : error) ||
        !SameMap(pieces, map))
        __builtin_trap();
    if (!ok)
        return 0;

    if (map.chipWidth < 1 || map.chipHeight < 1 || map.chipWidth > kMaxChipSize ||
        map.chipHeight > kMaxChipSize || map.chipSetPath.find('\n') != std::string::npos ||
        map.layers.empty() || map.layers.size() > std::size_t(kMapFileMaxLayers))
        __builtin_trap();
    std::string written;
    // A CR inside line 1 is read as part of the path, but no file can be written with it.
    if (!FitsMapFileLine(map.chipSetPath)) {
        if (WriteMapFile(map, written, error) || error.empty() || !written.empty())
            __builtin_trap();
        return 0;
    }
    MapFileData again;
    if (!WriteMapFile(map, written, error) || !ParseMapFile(written, again, error) || !SameMap(again, map))
        __builtin_trap();

    std::size_t pos = 0;
    LineContent(written, pos);
    LineContent(written, pos);
    GridBody bottom;
    if (!ParseGridBody(std::string_view(written).substr(pos), bottom, error) ||
        !SameBody(bottom, map.layers.front().body))
        __builtin_trap();
    return 0;
}
