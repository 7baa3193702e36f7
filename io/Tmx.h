#pragma once
// Maps in the XML tile-map format (TMX) that most 2D engines exchange: an orthogonal,
// finite map of tile layers over one tileset cut from one picture. Pure functions and
// a parser fed in pieces: the caller reads and writes the files, including an external
// tileset's.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/GridText.h"
#include "platform/Shell.h"

// The name a map's bottom layer of the default name is written under, as one-layer TMX
// files have always named it, and read back as the default name.
inline constexpr const char* kTmxBottomLayerName = "タイルレイヤー 1";  // not translated: a name inside the file

// The format version these files follow and are written as.
constexpr const char* kTmxVersion = "1.8";

// As many tile layers as a map may hold, and as many cells in all of them together; a
// file with more is refused as too large.
constexpr int kMaxTmxLayers = 32;
constexpr long long kMaxTmxLayerCells = 4 * kMaxMapCells;

// What a file holds that the editor cannot, counted for the report after a load.
struct TmxLeftOut {
    // Image layers, groups too deep to look into, and tile layers after the first that
    // hold no cells of the map (no data, or another size).
    long long layers = 0;
    long long objectLayers = 0;
    // Tile layers drawn otherwise than plainly, themselves or through their groups.
    long long translucentLayers = 0;  // opacity other than 1
    long long offsetLayers = 0;
    long long tintedLayers = 0;
    long long tilesets = 0;           // tilesets after the first
    long long otherTilesetCells = 0;  // cells drawn from those
    long long unknownTiles = 0;       // cells whose tile no tileset or chip holds
    long long flippedCells = 0;       // cells whose flip flags were dropped
    long long properties = 0;
    long long tileSettings = 0;       // per-tile data: animations, shapes, terrains
};
// "" when nothing was left out, else one line naming each kind with its count.
std::wstring TmxLeftOutReport(const TmxLeftOut& left);
// The same kinds with their counts alone, "" when nothing was left out.
std::wstring TmxLeftOutList(const TmxLeftOut& left);

struct TmxLayer {
    std::string name;   // UTF-8, as written
    bool visible = true;
    // Each cell holds its global id, flags included, as the bits of the chip number.
    GridBody body;
};

struct TmxMap {
    int tileWidth = 0;
    int tileHeight = 0;
    std::string tilesetSource;   // the external tileset as written, "" when embedded
    std::string imageSource;     // as written, relative to the tileset's file
    int declaredColumns = 0;     // the tileset's grid as the file states it (0: not stated)
    int declaredTiles = 0;
    std::optional<std::uint32_t> transparentColour;   // the picture's, 0xRRGGBB
    std::uint32_t firstGid = 1;   // the first tileset's global ids: [firstGid, endGid)
    std::uint32_t endGid = 0xFFFFFFFFu;
    bool gidsBelowFirst = false;  // another tileset starts below firstGid
    // The tile layers in drawing order, bottom first, all of the map's size; at least
    // one in a map that was read.
    std::vector<TmxLayer> layers;
    TmxLeftOut leftOut;
};

// Reads an external tileset named by source: its bytes, or false with a message.
using TmxTilesetLoader = std::function<bool(const std::string& source, std::string& bytes, std::wstring& error)>;

// Reads a map from its bytes as they come, in pieces of any size; only the grids are
// kept, never the text.
class TmxParser {
public:
    explicit TmxParser(const TmxTilesetLoader& loadTileset);
    ~TmxParser();
    TmxParser(const TmxParser&) = delete;
    TmxParser& operator=(const TmxParser&) = delete;

    // The next piece of the file. False once no more is needed: the map has ended, or
    // it is refused (Finish says why).
    bool Feed(std::string_view piece);
    // After the last piece: the map, checked whole, or false with a message for the
    // user and out left empty.
    bool Finish(TmxMap& out, std::wstring& error);

private:
    class Reader;
    std::unique_ptr<Reader> m;
};

// The same for a file held whole.
bool ParseTmx(std::string_view text, const TmxTilesetLoader& loadTileset, TmxMap& out, std::wstring& error);

// Turns the global ids of every layer into chip numbers of a chip set of columns × rows
// chips counted in direction (0 down the columns, 1 along the rows); tile i is the chip
// at (i % columns, i / columns). What has no chip is left empty and counted in map.leftOut.
void NumberTmxCells(TmxMap& map, int columns, int rows, int direction);

struct TmxExportLayer {
    const MapGrid* cells = nullptr;
    std::string name;   // UTF-8
    bool visible = true;
};

struct TmxExportInput {
    std::vector<TmxExportLayer> layers;   // bottom first
    int mapWidth = 0;
    int mapHeight = 0;
    int chipWidth = 16;
    int chipHeight = 16;
    int columns = 0;              // the palette's chip grid
    int rows = 0;
    int countDirection = 0;
    std::string imageSource;      // UTF-8, as the map file should name it
    std::string tilesetName;
    int imageWidth = 0;
    int imageHeight = 0;
    std::optional<std::uint32_t> transparentColour;   // 0xRRGGBB, written as the picture's
};

// The whole file. Chips that the palette does not hold are written empty and counted
// in writtenEmpty, over all layers.
// Handed to write in pieces as it is made; false once write refused bytes.
bool WriteTmx(const TmxExportInput& in, const WriteBytes& write, long long& writtenEmpty);
std::string WriteTmx(const TmxExportInput& in, long long& writtenEmpty);
