#pragma once
// Maps in the XML tile-map format (TMX) that most 2D engines exchange: an orthogonal,
// finite map of one tile layer over one tileset cut from one picture. Pure functions:
// the caller reads and writes the files, including an external tileset's.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "io/GridText.h"

// The format version these files follow and are written as.
constexpr const char* kTmxVersion = "1.8";

// What a file holds that the editor cannot, counted for the report after a load.
struct TmxLeftOut {
    long long layers = 0;             // tile layers after the first, image layers
    long long objectLayers = 0;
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

struct TmxMap {
    int tileWidth = 0;
    int tileHeight = 0;
    std::string tilesetSource;   // the external tileset as written, "" when embedded
    std::string imageSource;     // as written, relative to the tileset's file
    int declaredColumns = 0;     // the tileset's grid as the file states it (0: not stated)
    int declaredTiles = 0;
    std::uint32_t firstGid = 1;   // the first tileset's global ids: [firstGid, endGid)
    std::uint32_t endGid = 0xFFFFFFFFu;
    bool gidsBelowFirst = false;  // another tileset starts below firstGid
    // Each cell holds its global id, flags included, as the bits of the chip number.
    GridBody body;
    TmxLeftOut leftOut;
};

// Reads an external tileset named by source: its bytes, or false with a message.
using TmxTilesetLoader = std::function<bool(const std::string& source, std::string& bytes, std::wstring& error)>;

// Parses and checks the whole map. On failure out is left empty and error holds a
// message for the user.
bool ParseTmx(std::string_view text, const TmxTilesetLoader& loadTileset, TmxMap& out, std::wstring& error);

// Turns the global ids into chip numbers of a chip set of columns × rows chips counted
// in direction (0 down the columns, 1 along the rows); tile i is the chip at
// (i % columns, i / columns). What has no chip is left empty and counted in map.leftOut.
void NumberTmxCells(TmxMap& map, int columns, int rows, int direction);

struct TmxExportInput {
    const MapGrid* cells = nullptr;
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
};

// The whole file. Chips that the palette does not hold are written empty and counted
// in writtenEmpty.
std::string WriteTmx(const TmxExportInput& in, long long& writtenEmpty);
