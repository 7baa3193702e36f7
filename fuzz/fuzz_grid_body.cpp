// The grid body reader: never crashes, refuses with a message, reads the same when the
// text comes in pieces, and what it accepts survives being written and read again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzLimits.h"
#include "io/GridText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (TooBigToBother(text, 0))
        return -1;   // keep it out of the corpus
    GridBody body;
    std::wstring error;
    const bool ok = ParseGridBody(text, body, error);
    if (!ok && (error.empty() || !body.cells.empty()))
        __builtin_trap();

    // The same text in pieces whose sizes the text's own bytes choose.
    GridBodyReader reader;
    for (std::size_t at = 0, i = 0; at < text.size(); ++i) {
        const std::size_t piece = 1 + std::uint8_t(text[i % text.size()]) % 17;
        reader.Feed(text.substr(at, piece));
        at += piece;
    }
    GridBody pieces;
    std::wstring piecesError;
    if (reader.Finish(pieces, piecesError) != ok || piecesError != (ok ? std::wstring() : error) ||
        pieces.width != body.width || pieces.height != body.height)
        __builtin_trap();
    for (std::size_t x = 0; x < body.cells.size(); ++x)
        for (std::size_t y = 0; y < body.cells[x].size(); ++y)
            if (pieces.cells[x][y].chip != body.cells[x][y].chip)
                __builtin_trap();
    if (!ok)
        return 0;

    if (!IsLoadableMapSize(body.width, body.height) || body.cells.size() != std::size_t(body.width))
        __builtin_trap();
    for (const auto& column : body.cells)
        if (column.size() != std::size_t(body.height))
            __builtin_trap();
    GridBody again;
    if (!ParseGridBody(WriteGridBody(body.cells, body.width, body.height), again, error) ||
        again.width != body.width || again.height != body.height)
        __builtin_trap();
    for (std::size_t x = 0; x < body.cells.size(); ++x)
        for (std::size_t y = 0; y < body.cells[x].size(); ++y)
            if (again.cells[x][y].chip != body.cells[x][y].chip || again.cells[x][y].selected != 0)
                __builtin_trap();
    return 0;
}
