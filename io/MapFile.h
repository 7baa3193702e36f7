#pragma once
// The map file: line 1 the chip-set path (the locale's multibyte text), line 2 the chip
// size "W, H", then the grid body. Pure functions: the caller reads and writes files.
#include <string>
#include <string_view>

#include "io/GridText.h"

struct MapFileData {
    std::string chipSetPath;   // line 1 as it stands, without its line end
    int chipWidth = 0;
    int chipHeight = 0;
    GridBody body;
};

// False for a path that a line of the file cannot hold (a line end or NUL in it).
bool ChipSetPathFitsMapFile(std::string_view path);

std::string WriteMapFile(const std::string& chipSetPathAnsi, int chipW, int chipH,
                         const MapGrid& cells, int width, int height);

// Parses the whole file into out; on failure out is left empty and error holds a
// message for the user. Lines of any length; LF or CR LF.
bool ParseMapFile(std::string_view text, MapFileData& out, std::wstring& error);
