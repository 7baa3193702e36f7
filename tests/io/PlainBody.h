#pragma once
// The grid body that a plain loop makes of a grid: what the streamed writers must give.
#include <climits>
#include <string>

#include "document/MapGrid.h"

inline std::string PlainBody(const MapGrid& grid, int width, int height)
{
    std::string text = std::to_string(width) + ", " + std::to_string(height) + "\r\n";
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            text += (x ? ", " : "") + std::to_string(grid[std::size_t(x)][std::size_t(y)].chip);
        text += "\r\n";
    }
    return text;
}

// Chips of every length, INT_MIN and empty cells among them, different in every cell.
inline MapGrid VariedGrid(int width, int height, int seed = 0)
{
    MapGrid grid(width, height);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            grid.WriteColumn(std::size_t(x))[std::size_t(y)] =
                (x * 7919 + y * 104729 + seed) % 3 == 0 ? (y % 2 ? -1 : INT_MIN) : x * 100003 - y + seed;
    return grid;
}
