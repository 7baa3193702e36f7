#pragma once
// Rows read into a grid in bands: the grid is column-major, the text row-major, and
// moving a band of rows at a time keeps both sides in cache.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "document/MapGrid.h"

class RowBands {
public:
    static constexpr int kRows = 32;

    RowBands() = default;
    RowBands(const RowBands&) = delete;
    RowBands& operator=(const RowBands&) = delete;

    // Rows of width cells go to grid from its top row on. Allocates; may throw bad_alloc.
    void Start(MapGrid& grid, int width)
    {
        m_grid = &grid;
        m_width = std::size_t(width);
        m_band.assign(m_width * kRows, -1);
        m_y0 = 0;
        m_filled = 0;
    }
    // The next row's cells, all -1 until the caller fills them.
    int* NextRow()
    {
        if (m_filled == kRows)
            Flush();
        return m_band.data() + std::size_t(m_filled++) * m_width;
    }
    // Moves the rows gathered so far into the grid.
    void Flush()
    {
        for (std::size_t x = 0; x < m_width && m_filled > 0; ++x) {
            int* column = m_grid->WriteColumn(x).data() + m_y0;
            for (int b = 0; b < m_filled; ++b)
                column[b] = m_band[std::size_t(b) * m_width + x];
        }
        std::fill(m_band.begin(), m_band.end(), -1);
        m_y0 += std::size_t(m_filled);
        m_filled = 0;
    }

private:
    MapGrid* m_grid = nullptr;
    std::size_t m_width = 0;
    std::vector<int> m_band;
    std::size_t m_y0 = 0;
    int m_filled = 0;
};
