#pragma once
// The map file: line 1 the chip-set path (the locale's multibyte text), line 2 the chip
// size "W, H", then the grid body of the bottom layer. More layers, the bottom layer's
// own name and the transparent colour follow that body in lines that a reader of one
// grid never reaches (README, "Layers in a map file"). Pure code: the caller reads and
// writes the file, in pieces.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/GridText.h"

constexpr int kMapFileMaxLayers = 32;
// All layers' cells together: four layers of the largest map.
constexpr long long kMapFileMaxCells = 4 * kMaxMapCells;

// The bottom layer's name when the file gives none. A visible bottom layer of this name,
// or of its English "Layer 1", is written without lines of its own.
inline constexpr const char* kDefaultBottomLayerName = "レイヤー 1";  // not translated: stored as it stands
bool IsDefaultBottomLayerName(std::string_view name);

struct MapFileLayer {
    std::string name = kDefaultBottomLayerName;   // UTF-8, no line end or NUL in it
    bool visible = true;
    GridBody body;
};

struct MapFileData {
    std::string chipSetPath;   // line 1 as it stands, without its line end
    int chipWidth = 0;
    int chipHeight = 0;
    std::vector<MapFileLayer> layers;                // bottom first, all of one size
    std::optional<std::uint32_t> transparentColour;  // 0xRRGGBB
};

// A map of one default layer, sharing the grid's columns rather than copying them.
MapFileData OneLayerMapFile(std::string chipSetPath, int chipW, int chipH, const MapGrid& cells, int width,
                            int height);

// False for a chip-set path or layer name that a line of the file cannot hold (a line
// end or NUL in it).
bool FitsMapFileLine(std::string_view text);

// Hands the whole file to write, a piece of at most 64 KiB at a time. A map the file
// cannot hold (no layer or more than 32, layers of different sizes, too many cells, a
// path or name that is no line) is refused before anything is written, with a message
// in error; false with error empty when write refused bytes. One visible layer of the
// default name and no transparent colour give exactly the three-part file.
bool WriteMapFile(const MapFileData& map, const WriteBytes& write, std::wstring& error);
// The same bytes as one text.
bool WriteMapFile(const MapFileData& map, std::string& text, std::wstring& error);
std::string WriteMapFile(const std::string& chipSetPathAnsi, int chipW, int chipH, const MapGrid& cells,
                         int width, int height);

struct MapFileReaderParts;

// Feed it the file in pieces of any size (a line may span any number of them), then
// Finish. Everything is parsed into out before Finish returns; on failure out is left
// empty and error holds a message for the user. Lines of any length; LF or CR LF.
class MapFileReader {
public:
    MapFileReader();
    ~MapFileReader();
    // False once no more is wanted: the map is complete (what follows is ignored) or
    // refused. Finish tells which.
    bool Feed(std::string_view piece);
    bool Finish(MapFileData& out, std::wstring& error);

private:
    std::unique_ptr<MapFileReaderParts> m_parts;
};

// The whole file at once.
bool ParseMapFile(std::string_view text, MapFileData& out, std::wstring& error);
