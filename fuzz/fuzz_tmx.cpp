// The TMX reader (XML, base64, decompression): never crashes, refuses with a message and
// leaves nothing behind, reads the same fed in small pieces as whole; an accepted map
// written again reads back the same layers.
// Input: the map, optionally followed by "\n--tsx--\n" and the external tileset's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "io/Tmx.h"

namespace {
// A side past this only costs time; the size limits have unit tests of their own.
constexpr long long kFuzzMaxSide = 1024;

// True when some width or height attribute states more than the limit.
bool TooBigToBother(std::string_view text)
{
    for (const std::string_view key : {std::string_view("width="), std::string_view("height=")}) {
        for (std::size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
            std::size_t p = at + key.size() + 1;
            long long value = 0;
            while (p < text.size() && text[p] >= '0' && text[p] <= '9' && value <= kFuzzMaxSide)
                value = value * 10 + (text[p++] - '0');
            if (value > kFuzzMaxSide)
                return true;
        }
    }
    return false;
}

// The map fed in pieces of 1 to 7 bytes, as if a file read gave them. The first piece
// holds what tells the encoding: the parser words its complaint about a document that
// starts with no XML by what it has seen of it.
bool ParseInPieces(std::string_view tmx, const TmxTilesetLoader& load, TmxMap& map, std::wstring& error)
{
    TmxParser parser(load);
    for (std::size_t at = 0, step = 8; at < tmx.size(); at += step, step = step % 7 + 1)
        if (!parser.Feed(tmx.substr(at, step)))
            break;
    return parser.Finish(map, error);
}

bool SameLayers(const TmxMap& a, const TmxMap& b)
{
    if (a.layers.size() != b.layers.size())
        return false;
    for (std::size_t i = 0; i < a.layers.size(); ++i) {
        const TmxLayer& x = a.layers[i];
        const TmxLayer& y = b.layers[i];
        if (x.name != y.name || x.visible != y.visible || x.body.width != y.body.width || x.body.height != y.body.height)
            return false;
        for (std::size_t c = 0; c < x.body.cells.size(); ++c)
            for (std::size_t r = 0; r < x.body.cells[c].size(); ++r)
                if (x.body.cells[c][r].chip != y.body.cells[c][r].chip)
                    return false;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (TooBigToBother(input))
        return -1;   // keep it out of the corpus
    const std::size_t split = input.find("\n--tsx--\n");
    const std::string_view tmx = input.substr(0, split);
    const std::string tsx(split == std::string_view::npos ? std::string_view() : input.substr(split + 9));
    const TmxTilesetLoader load = [&](const std::string&, std::string& bytes, std::wstring& error) {
        if (split == std::string_view::npos) {
            error = L"no tileset";
            return false;
        }
        bytes = tsx;
        return true;
    };
    TmxMap map;
    std::wstring error;
    const bool ok = ParseTmx(tmx, load, map, error);
    TmxMap piecewise;
    std::wstring piecewiseError;
    if (ParseInPieces(tmx, load, piecewise, piecewiseError) != ok || piecewiseError != error ||
        !SameLayers(map, piecewise) || TmxLeftOutReport(map.leftOut) != TmxLeftOutReport(piecewise.leftOut))
        __builtin_trap();
    if (!ok) {
        if (error.empty() || !map.layers.empty())
            __builtin_trap();
        return 0;
    }
    if (map.layers.empty() || map.layers.size() > std::size_t(kMaxTmxLayers) || map.tileWidth < 1 ||
        map.tileHeight < 1 || map.tileWidth > kMaxChipSize || map.tileHeight > kMaxChipSize)
        __builtin_trap();
    const GridBody& body = map.layers[0].body;
    for (const TmxLayer& layer : map.layers)
        if (!IsLoadableMapSize(layer.body.width, layer.body.height) || layer.body.width != body.width ||
            layer.body.height != body.height || layer.body.cells.size() != std::size_t(body.width))
            __builtin_trap();
    const int columns = 5;
    const int rows = 3;
    for (int direction = 0; direction < 2; ++direction) {
        TmxMap numbered = map;
        NumberTmxCells(numbered, columns, rows, direction);
        TmxExportInput out;
        for (const TmxLayer& layer : numbered.layers) {
            for (const MapGrid::Column column : layer.body.cells)
                for (const MapCell cell : column)
                    if (cell.chip < -1 || cell.chip >= columns * rows)
                        __builtin_trap();
            out.layers.push_back({&layer.body.cells, layer.name, layer.visible});
        }
        (void)TmxLeftOutReport(numbered.leftOut);

        out.mapWidth = body.width;
        out.mapHeight = body.height;
        out.chipWidth = map.tileWidth;
        out.chipHeight = map.tileHeight;
        out.columns = columns;
        out.rows = rows;
        out.countDirection = direction;
        out.imageSource = "chips & <more>.png";
        out.tilesetName = "\"chips\"";
        out.imageWidth = columns * map.tileWidth;
        out.imageHeight = rows * map.tileHeight;
        out.transparentColour = map.transparentColour;
        long long writtenEmpty = 0;
        TmxMap again;
        if (!ParseTmx(WriteTmx(out, writtenEmpty), load, again, error) || writtenEmpty != 0 ||
            again.imageSource != out.imageSource || again.transparentColour != map.transparentColour ||
            again.layers.size() != numbered.layers.size())
            __builtin_trap();
        NumberTmxCells(again, columns, rows, direction);
        for (std::size_t i = 0; i < again.layers.size(); ++i) {
            const TmxLayer& read = again.layers[i];
            const TmxLayer& written = numbered.layers[i];
            if (read.name != written.name || read.visible != written.visible || read.body.width != body.width ||
                read.body.height != body.height)
                __builtin_trap();
            for (std::size_t x = 0; x < read.body.cells.size(); ++x)
                for (std::size_t y = 0; y < read.body.cells[x].size(); ++y)
                    if (read.body.cells[x][y].chip != written.body.cells[x][y].chip)
                        __builtin_trap();
        }
    }
    return 0;
}
