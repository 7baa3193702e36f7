/*
 * Stores the map as columns that are copied only when written while shared. SharedChips and
 * Resized give other grids a share in a column; WriteColumn and ClearChips see that in its use
 * count and leave the other owners' chips alone. Chip changes lead to a new version, changes of
 * marks do not.
 */
#include "document/MapGrid.h"

#include <algorithm>
#include <atomic>

// Versions are unique across all grids, so a grid put in place of another never
// carries a version that was recorded for different chips.
std::uint64_t NextMapVersion()
{
    // The first version drawn is 1, so 0 stays with default-constructed grids. Relaxed order is
    // enough, since just uniqueness counts.
    static std::atomic<std::uint64_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

namespace {
std::shared_ptr<int[]> EmptyColumn(std::size_t height)
{
    return std::make_shared<int[]>(height, -1);
}
}  // namespace

MapGrid::MapGrid(int width, int height)
    : m_height(std::size_t(std::max(height, 0))), m_version(NextMapVersion())
{
    m_columns.reserve(std::size_t(std::max(width, 0)));
    for (int x = 0; x < width; ++x)
        m_columns.push_back(EmptyColumn(m_height));
}

std::span<int> MapGrid::WriteColumn(std::size_t x)
{
    std::shared_ptr<int[]>& column = m_columns[x];
    if (column.use_count() > 1) {
        auto copy = std::make_shared_for_overwrite<int[]>(m_height);
        std::copy_n(column.get(), m_height, copy.get());
        column = std::move(copy);
    }
    // Version() clears this flag, so finish writing through the span before asking for a version;
    // later writes through it would go unnoticed.
    m_written = true;
    return {column.get(), m_height};
}

void MapGrid::ClearChips()
{
    for (std::shared_ptr<int[]>& column : m_columns) {
        if (column.use_count() > 1)
            column = EmptyColumn(m_height);
        else
            std::fill_n(column.get(), m_height, -1);
    }
    m_version = NextMapVersion();
}

void MapGrid::Mark(std::size_t x, std::size_t y)
{
    if (m_marks.empty())
        m_marks.resize(m_columns.size());
    std::vector<unsigned char>& marks = m_marks[x];
    if (marks.empty())
        marks.assign(m_height, 0);
    marks[y] = 1;
}

void MapGrid::ClearMarks()
{
    m_marks = {};
}

MapGrid MapGrid::SharedChips() const
{
    MapGrid chips;
    chips.m_columns = m_columns;
    chips.m_height = m_height;
    // Version() rather than m_version, so a pending write is counted before the copy takes the
    // number.
    chips.m_version = Version();
    return chips;
}

MapGrid MapGrid::Resized(int width, int height) const
{
    MapGrid grid(0, height);
    const std::size_t w = std::size_t(std::max(width, 0));
    const std::size_t keepW = std::min(w, size());
    const std::size_t keepH = std::min(grid.m_height, m_height);
    grid.m_columns.reserve(w);
    for (std::size_t x = 0; x < keepW; ++x) {
        // From 32 × 16 to 40 × 20, 32 columns are copied with their 16 rows, the 4 rows below stay
        // -1, and 8 empty columns follow; to 40 × 16 the 32 are shared.
        if (grid.m_height == m_height) {
            grid.m_columns.push_back(m_columns[x]);
            continue;
        }
        std::shared_ptr<int[]> column = EmptyColumn(grid.m_height);
        std::copy_n(m_columns[x].get(), keepH, column.get());
        grid.m_columns.push_back(std::move(column));
    }
    while (grid.m_columns.size() < w)
        grid.m_columns.push_back(EmptyColumn(grid.m_height));
    return grid;
}
