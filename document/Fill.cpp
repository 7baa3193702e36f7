// Flood fill and replace over the whole map or one 4-connected piece of the selection.
#include <algorithm>
#include <deque>
#include <new>
#include <vector>

#include "document/PlenwickDoc.h"
#include "document/Messages.h"
#include "ui/DialogParts.h"

namespace {


// Pending-mask values. A visited cell is no longer pending; it is told apart from an
// unselected one only so that the grid can be changed afterwards in one pass.
constexpr unsigned char kOff = 0, kPending = 1, kVisited = 2;

struct Region {
    std::vector<unsigned char> mask;   // row-major: runs along a row read it contiguously
    std::size_t stride;                // bytes from one row to the next
    int minX, minY, maxX, maxY;        // box of the visited cells
};

// The mask is built and read back in strips of this many columns: a few columns of
// the grid and one row of the mask at a time stay in cache together.
constexpr int kStrip = 16;

// Scanline traversal of the selected piece holding (x0, y0), with a first-in first-out
// seed queue. Only the mask is touched here: the grid's columns lie far apart in
// memory, so walking them along rows would cost a cache and page miss per cell.
Region TraverseSelection(const MapGrid& grid, int width, int height, int x0, int y0)
{
    const std::size_t w = std::size_t(width);
    const std::size_t stride = w;
    Region region{std::vector<unsigned char>(stride * std::size_t(height), kOff), stride, x0, y0, x0, y0};
    std::vector<unsigned char>& pending = region.mask;
    for (std::size_t x1 = 0; x1 < w; x1 += kStrip) {
        const std::size_t x2 = std::min(w, x1 + kStrip);
        std::vector<MapGrid::Column> columns;
        for (std::size_t x = x1; x < x2; ++x)
            columns.push_back(grid[x]);
        for (int y = 0; y < height; ++y) {
            unsigned char* row = pending.data() + std::size_t(y) * stride;
            for (std::size_t x = x1; x < x2; ++x)
                row[x] = columns[x - x1][std::size_t(y)].selected == 1 ? kPending : kOff;
        }
    }

    struct Seed { int x, y; };
    std::deque<Seed> queue;
    queue.push_back({x0, y0});

    // One seed per run of pending cells in row `ny` overlapping left..right, at the
    // run's rightmost cell inside the span, from left to right.
    auto seedRow = [&](int left, int right, int ny) {
        const unsigned char* row = pending.data() + std::size_t(ny) * stride;
        for (int i = left; i < right; ++i)
            if (row[i] == kPending && row[i + 1] != kPending)
                queue.push_back({i, ny});
        if (row[right] == kPending)
            queue.push_back({right, ny});
    };

    while (!queue.empty()) {
        const Seed seed = queue.front();
        queue.pop_front();
        const int y = seed.y;
        unsigned char* row = pending.data() + std::size_t(y) * stride;
        row[seed.x] = kVisited;
        int left = seed.x;
        for (int i = seed.x - 1; i >= 0 && row[i] == kPending; --i) {
            row[i] = kVisited;
            left = i;
        }
        int right = seed.x;
        for (int i = seed.x + 1; i <= width - 1 && row[i] == kPending; ++i) {
            row[i] = kVisited;
            right = i;
        }
        region.minX = std::min(region.minX, left);
        region.maxX = std::max(region.maxX, right);
        region.minY = std::min(region.minY, y);
        region.maxY = std::max(region.maxY, y);
        if (y - 1 >= 0)
            seedRow(left, right, y - 1);
        if (y + 1 <= height - 1)
            seedRow(left, right, y + 1);
    }
    return region;
}

// Gives every visited cell the chip `change` makes of it, strip by strip like the mask
// was built. Only a column with a cell to change is written, so the others stay shared.
template <class Change>
void ChangeVisited(MapGrid& grid, const Region& region, Change change)
{
    std::vector<int*> written(static_cast<std::size_t>(kStrip));
    for (int x1 = region.minX; x1 <= region.maxX; x1 += kStrip) {
        const int x2 = std::min(region.maxX + 1, x1 + kStrip);
        std::fill(written.begin(), written.end(), nullptr);
        for (int y = region.minY; y <= region.maxY; ++y) {
            const unsigned char* row = region.mask.data() + std::size_t(y) * region.stride;
            for (int x = x1; x < x2; ++x) {
                if (row[x] != kVisited)
                    continue;
                int*& chips = written[std::size_t(x - x1)];
                const int old = chips ? chips[y] : grid[std::size_t(x)][std::size_t(y)].chip;
                const int now = change(old);
                if (now == old)
                    continue;
                if (!chips)
                    chips = grid.WriteColumn(std::size_t(x)).data();
                chips[y] = now;
            }
        }
    }
}

// The same over every cell of the map.
template <class Change>
void ChangeAll(MapGrid& grid, Change change)
{
    for (std::size_t x = 0; x < grid.size(); ++x) {
        const int* from = grid[x].Chips();
        const std::size_t height = grid.Height();
        std::size_t y = 0;
        while (y < height && change(from[y]) == from[y])
            ++y;
        if (y == height)
            continue;
        const std::span<int> chips = grid.WriteColumn(x);
        for (; y < height; ++y)
            chips[y] = change(chips[y]);
    }
}

}  // namespace

namespace {
// Applies `change` to the whole map without a selection, else to the 4-connected piece
// of the selection around (x0, y0); nothing when that cell is not selected.
template <class Change>
void ChangeRegion(CPlenwickDoc& doc, int x0, int y0, Change change)
{
    if (doc.m_hasSelection == 0) {
        ChangeAll(doc.m_cells, change);
        return;
    }
    if (x0 < 0 || x0 >= doc.m_mapWidth || y0 < 0 || y0 >= doc.m_mapHeight || doc.m_cells[x0][y0].selected != 1)
        return;
    try {
        const Region region = TraverseSelection(doc.m_cells, doc.m_mapWidth, doc.m_mapHeight, x0, y0);
        ChangeVisited(doc.m_cells, region, change);
    } catch (const std::bad_alloc&) {
        doc.ShowError(kNoMemoryMessage);
    }
}
}  // namespace

void CPlenwickDoc::FloodFill(int x0, int y0)
{
    if (m_pParts == nullptr)
        return;
    const int primary = m_pParts->PrimaryChip();
    ChangeRegion(*this, x0, y0, [primary](int) { return primary; });
}

void CPlenwickDoc::ReplaceChip(int x0, int y0)
{
    if (m_pParts == nullptr)
        return;
    const int primary = m_pParts->PrimaryChip();
    const int secondary = m_pParts->SecondaryChip();
    ChangeRegion(*this, x0, y0, [primary, secondary](int chip) { return chip == secondary ? primary : chip; });
}
