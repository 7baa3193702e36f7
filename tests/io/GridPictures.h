#pragma once
// Grids written as rows of chip numbers, the way they read in a file.
#include <vector>

#include "document/PlenwickDoc.h"

using Rows = std::vector<std::vector<int>>;   // [y][x]

inline MapGrid GridFromRows(const Rows& rows, int width)
{
    MapGrid grid(width, int(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            grid.WriteColumn(x)[y] = rows[y][x];
    return grid;
}

inline Rows RowsFromGrid(const MapGrid& grid, int width, int height)
{
    Rows rows(static_cast<std::size_t>(height), std::vector<int>(static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rows[std::size_t(y)][std::size_t(x)] = grid[std::size_t(x)][std::size_t(y)].chip;
    return rows;
}
