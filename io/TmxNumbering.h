#pragma once
// The tile index of a tileset (along the rows) against the chip number of the palette
// (in the count direction), both ways, on a chip set of columns × rows chips.
#include <cstdint>
#include <vector>

class TmxNumbering {
public:
    TmxNumbering(int columns, int rows, int direction);

    bool HasTile(long long tile) const { return tile >= 0 && tile < m_count; }
    bool HasChip(long long chip) const { return chip >= 0 && chip < m_count; }
    int ChipOfTile(long long tile) const
    {
        if (m_alongRows)
            return int(tile);
        return m_chipOfTile.empty() ? ChipSlow(tile) : m_chipOfTile[std::size_t(tile)];
    }
    long long TileOfChip(long long chip) const
    {
        if (m_alongRows)
            return chip;
        return m_tileOfChip.empty() ? TileSlow(chip) : m_tileOfChip[std::size_t(chip)];
    }

private:
    static constexpr long long kMaxTable = 1 << 20;
    int ChipSlow(long long tile) const;
    long long TileSlow(long long chip) const;
    long long m_columns;
    long long m_rows;
    long long m_count;
    bool m_alongRows;
    std::vector<int> m_chipOfTile;
    std::vector<int> m_tileOfChip;
};
