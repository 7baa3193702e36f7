/*
 * Turns the map into a small bitmap by adding up the cell colours behind each dot and painting
 * their mean. Build records the key, lays out the dots, makes the colour table, copies the layers'
 * chips, then sums and paints. Update takes those copies as the old state and the document as the
 * new one, and shifts the kept sums by the difference. It relies on Fits being true, since it
 * indexes the copies by the document's present layer count. While m_built is true, sums, copies
 * and bitmap must describe the same state, or later differences would go wrong.
 */
#include "ui/OverviewImage.h"

#include <algorithm>

#include "document/PlenwickDoc.h"
#include "document/Settings.h"

namespace {

constexpr COLORREF kEmptyColor = RGB(255, 255, 255);
constexpr COLORREF kBeyondColor = RGB(128, 128, 128);
constexpr int kMaxDotSize = 4;

// Three 21-bit lanes: a run of kRunCells colours adds up without one lane reaching the next.
constexpr int kLane = 21;
constexpr std::uint64_t kLaneMask = (1ULL << kLane) - 1;
// The lane limit is 2097151 / 255 = 8224 cells; 8224 full-bright cells give 2097120, which still
// fits.
constexpr int kRunCells = int(kLaneMask / 255);
// A dot's sums hold up to the largest map's cells, each up to 255.
static_assert(kMaxMapCells * 255 <= 0xFFFFFFFFLL);

constexpr std::uint64_t Spread(COLORREF c)
{
    return std::uint64_t(GetRValue(c)) | std::uint64_t(GetGValue(c)) << kLane | std::uint64_t(GetBValue(c)) << 2 * kLane;
}

// Unpacks one run into a dot's three sums. The top lane needs no mask, as nothing lies above it.
void AddRun(std::uint32_t* sums, std::uint64_t run)
{
    sums[0] += std::uint32_t(run & kLaneMask);
    sums[1] += std::uint32_t(run >> kLane & kLaneMask);
    sums[2] += std::uint32_t(run >> 2 * kLane);
}

void Unite(CRect& into, const CRect& r)
{
    // An empty rectangle is replaced, not joined, or its corners would stretch the result.
    if (into.IsRectEmpty()) {
        into = r;
        return;
    }
    into = CRect(std::min(into.left, r.left), std::min(into.top, r.top), std::max(into.right, r.right),
                 std::max(into.bottom, r.bottom));
}

// The chip a cell shows: the first that is not empty, top layer first.
int ShownChip(const std::vector<const int*>& top, std::size_t y)
{
    for (const int* column : top)
        if (column[y] != -1)
            return column[y];
    return -1;
}

}  // namespace

OverviewImage::OverviewImage()
{
    m_surface.CreateCompatibleDC(nullptr);
}

OverviewImage::Key OverviewImage::KeyOf(const CPlenwickDoc& doc, int width, int height)
{
    Key key{doc.m_mapWidth, doc.m_mapHeight, width, height, doc.m_chipSet.Version(), doc.m_layersVersion,
            g_chipWidth, g_chipHeight, g_countDirection, doc.LayerCount(), 0};
    // Shifting a 32-bit value is defined only for counts below 32, hence the bound. With just
    // layer 2 hidden, the mask is 1 << 2 = 4.
    for (int i = 0; i < doc.LayerCount() && i < 32; ++i)
        if (!doc.m_layers[std::size_t(i)].visible)
            key.hidden |= 1U << i;
    return key;
}

// Release and an Update that gives up both clear m_built, so a matching key alone is not enough.
bool OverviewImage::Fits(const CPlenwickDoc& doc, int width, int height) const
{
    return m_built && KeyOf(doc, width, height) == m_key;
}

// A map that fits takes whole pixels a cell; a larger one is cut into as many blocks of
// cells as there are pixels, the same fraction of it both ways.
void OverviewImage::LayOut(int mapW, int mapH, int width, int height)
{
    m_mapW = mapW;
    m_mapH = mapH;
    m_dotsW = m_dotsH = 0;
    m_dotSize = 1;
    if (mapW > 0 && mapH > 0 && width > 0 && height > 0) {
        if (mapW <= width && mapH <= height) {
            // A 100 × 50 map in a 250 × 250 window gets min(4, 2, 5) = 2 pixels a cell: an image
            // of 200 × 100 with margins of 25 and 75.
            m_dotSize = std::min({kMaxDotSize, width / mapW, height / mapH});
            m_dotsW = mapW;
            m_dotsH = mapH;
        } else {
            const double scale = std::min(double(width) / mapW, double(height) / mapH);
            // The lower limit keeps a long, thin map visible: 4000 × 10 cells in 200 × 200 pixels
            // scale by 0.05, and 10 rows would come to 0 dots. Having no more dots than cells
            // leaves no dot without a cell, which PaintDot needs for its division.
            m_dotsW = std::clamp(int(mapW * scale), 1, mapW);
            m_dotsH = std::clamp(int(mapH * scale), 1, mapH);
        }
    }
    m_width = m_dotsW * m_dotSize;
    m_height = m_dotsH * m_dotSize;
    m_left = (width - m_width) / 2;
    m_top = (height - m_height) / 2;
    // A cell belongs to the dot its left (top) edge falls in.
    auto cut = [](int cells, int dots, std::vector<int>& first, std::vector<int>& dotOf) {
        // The extra last entry stays at the cell count, so dot d covers first[d] up to first[d +
        // 1]. Going backwards leaves the lowest cell of each dot in place: 10 cells on 4 dots give
        // 0, 3, 5, 8, 10.
        first.assign(std::size_t(dots) + 1, cells);
        dotOf.resize(std::size_t(cells));
        for (int x = cells - 1; x >= 0; --x) {
            const int d = int(1LL * x * dots / cells);
            dotOf[std::size_t(x)] = d;
            first[std::size_t(d)] = x;
        }
    };
    cut(m_dotsW > 0 ? mapW : 0, m_dotsW, m_firstColumn, m_dotOfColumn);
    cut(m_dotsH > 0 ? mapH : 0, m_dotsH, m_firstRow, m_dotOfRow);
}

// Chip numbers count along the palette in the count direction; the means go row by row.
void OverviewImage::MakeColors(CPlenwickDoc& doc)
{
    const std::vector<COLORREF>& means = doc.m_chipSet.MeanColors();
    const int columns = doc.m_chipSet.Columns(), rows = doc.m_chipSet.Rows();
    m_colors.assign(means.size() + 1, Spread(kEmptyColor));
    for (std::size_t chip = 0; chip < means.size(); ++chip) {
        const CPoint pos = PalettePosFromChip(int(chip), columns, rows);
        m_colors[chip + 1] = Spread(means[std::size_t(pos.y) * std::size_t(columns) + std::size_t(pos.x)]);
    }
}

// Visibility comes from the last Build, not from the document, so that Update compares old and new
// chips over the same layers.
void OverviewImage::VisibleColumns(const CPlenwickDoc& doc, bool fromCopy, std::size_t x,
                                   std::vector<const int*>& out) const
{
    out.clear();
    for (int i = doc.LayerCount() - 1; i >= 0; --i) {
        if (!m_visible[std::size_t(i)])
            continue;
        const MapGrid& grid = fromCopy ? m_copies[std::size_t(i)] : doc.LayerCells(i);
        // A layer too small for the laid-out map is left out here, so callers can read rows up to
        // m_mapH without checking.
        if (x < grid.size() && grid.Height() >= std::size_t(m_mapH))
            out.push_back(grid[x].Chips());
    }
}

std::uint64_t OverviewImage::CellColor(const std::vector<const int*>& top, std::size_t y) const
{
    // -1 lands on entry 0 (empty); numbers below it wrap past the end, beyond the palette.
    const std::size_t index = std::size_t(unsigned(ShownChip(top, y)) + 1U);
    // With 100 chips the table has 101 entries: chip 99 reads entry 100, while chip 100 would need
    // entry 101 and turns grey.
    return index < m_colors.size() ? m_colors[index] : Spread(kBeyondColor);
}

void OverviewImage::Build(CPlenwickDoc& doc, int width, int height)
{
    m_key = KeyOf(doc, width, height);
    LayOut(doc.m_mapWidth, doc.m_mapHeight, width, height);
    MakeColors(doc);
    m_copies.clear();
    m_visible.assign(std::size_t(doc.LayerCount()), 0);
    for (int i = 0; i < doc.LayerCount(); ++i) {
        // These copies must hold the chips summed below, because Update later subtracts the
        // colours it reads from them.
        m_copies.push_back(doc.LayerCells(i).SharedChips());
        m_visible[std::size_t(i)] = doc.m_layers[std::size_t(i)].visible ? 1 : 0;
    }
    m_sums.assign(std::size_t(m_dotsW) * std::size_t(m_dotsH) * 3, 0);
    m_surface.SelectBitmap(m_width > 0 ? CreateCompatibleBitmap(nullptr, m_width, m_height) : nullptr);
    m_built = true;
    m_cellsUpdated = 0;
    // An empty layout still counts as built, so Fits accepts it until the key changes.
    if (m_dotsW == 0)
        return;

    std::vector<const int*> top;
    const std::uint64_t empty = m_colors[0];
    for (int x = 0; x < m_mapW; ++x) {
        VisibleColumns(doc, false, std::size_t(x), top);
        // Map columns that share a dot column start at the same sums and add to them in turn.
        std::uint32_t* sums = &m_sums[std::size_t(m_dotOfColumn[std::size_t(x)]) * std::size_t(m_dotsH) * 3];
        for (int dy = 0; dy < m_dotsH; ++dy, sums += 3) {
            const int end = m_firstRow[std::size_t(dy) + 1];
            for (int y = m_firstRow[std::size_t(dy)]; y < end;) {
                // A tall block is added in pieces to keep the lanes apart: 10000 rows go as 8224
                // and then 1776.
                const int runEnd = std::min(end, y + kRunCells);
                std::uint64_t run = 0;
                if (top.empty()) {
                    // With no visible layer the cells are alike, so one multiplication replaces
                    // the loop; the run limit keeps this within the lanes too.
                    run = empty * std::uint64_t(runEnd - y);
                    y = runEnd;
                } else if (top.size() == 1) {
                    // One visible layer, the usual case: a table look-up a cell.
                    const int* chips = top.front();
                    for (; y < runEnd; ++y) {
                        const std::size_t index = std::size_t(unsigned(chips[y]) + 1U);
                        run += index < m_colors.size() ? m_colors[index] : Spread(kBeyondColor);
                    }
                } else {
                    for (; y < runEnd; ++y)
                        run += CellColor(top, std::size_t(y));
                }
                AddRun(sums, run);
            }
        }
    }
    // Painting waits until every column is in, since a dot may take cells from several.
    for (int dx = 0; dx < m_dotsW; ++dx)
        for (int dy = 0; dy < m_dotsH; ++dy)
            PaintDot(dx, dy);
}

CRect OverviewImage::Update(const CPlenwickDoc& doc)
{
    m_cellsUpdated = 0;
    CRect touched;
    if (!m_built)
        return touched;
    std::vector<std::uint8_t> changed(std::size_t(m_mapW), 0);
    long long columns = 0;
    for (int i = 0; i < doc.LayerCount(); ++i) {
        const MapGrid& grid = doc.LayerCells(i);
        const MapGrid& copy = m_copies[std::size_t(i)];
        // Equal versions spare the layer its column comparison.
        if (grid.Version() == copy.Version())
            continue;
        const std::size_t width = std::min({grid.size(), copy.size(), std::size_t(m_mapW)});
        // Compares column addresses, not chips: a column still shared with the copy has the same
        // one. A column that differs in several layers counts once, and hidden layers count too.
        for (std::size_t x = 0; x < width; ++x)
            if (grid[x].Chips() != copy[x].Chips() && !changed[x]) {
                changed[x] = 1;
                ++columns;
            }
    }
    // Comparing most of the map cell by cell costs more than building it anew, which
    // the next paint does.
    if (columns * 4 > m_mapW) {
        m_built = false;
        return Placement();
    }
    std::vector<const int*> before, after;
    for (std::size_t x = 0; columns > 0 && x < changed.size(); ++x) {
        if (!changed[x])
            continue;
        VisibleColumns(doc, true, x, before);
        VisibleColumns(doc, false, x, after);
        const int dx = m_dotOfColumn[x];
        // Rows run down the dots in order: a dot is painted once its last change is in.
        int open = -1;
        auto finish = [&] {
            if (open == -1)
                return;
            PaintDot(dx, open);
            Unite(touched, DotRect(dx, open));
        };
        for (std::size_t y = 0; y < std::size_t(m_mapH); ++y) {
            // A change beneath a chip of a higher visible layer, or in a hidden layer, ends here
            // without touching the sums.
            if (ShownChip(before, y) == ShownChip(after, y))
                continue;
            ++m_cellsUpdated;
            const int dy = m_dotOfRow[y];
            // Leaving a dot paints it; the call after the loop paints the last one.
            if (dy != open) {
                finish();
                open = dy;
            }
            // The cell count of a dot stays the same, so swapping the old colour for the new is
            // enough. The unsigned difference may wrap, yet the sum comes out right: red going
            // from 200 to 50 lowers it by 150.
            const std::uint64_t was = CellColor(before, y), now = CellColor(after, y);
            std::uint32_t* sums = &m_sums[(std::size_t(dx) * std::size_t(m_dotsH) + std::size_t(dy)) * 3];
            for (int lane = 0; lane < 3; ++lane)
                sums[lane] += std::uint32_t(now >> lane * kLane & kLaneMask) - std::uint32_t(was >> lane * kLane & kLaneMask);
        }
        finish();
    }
    // The copies move on only now, because the loop above read the old chips from them.
    for (int i = 0; i < doc.LayerCount(); ++i)
        if (doc.LayerCells(i).Version() != m_copies[std::size_t(i)].Version())
            m_copies[std::size_t(i)] = doc.LayerCells(i).SharedChips();
    return touched;
}

// Afterwards Fits is false and Update returns an empty rectangle until the next Build.
void OverviewImage::Release()
{
    m_built = false;
    m_copies.clear();
    m_sums = {};
    m_colors = {};
    m_surface.SelectBitmap(nullptr);
}

// Includes the margins, giving window coordinates, whereas PaintDot draws in the bitmap's own,
// which start at 0.
CRect OverviewImage::DotRect(int dx, int dy) const
{
    return CRect(m_left + dx * m_dotSize, m_top + dy * m_dotSize, m_left + (dx + 1) * m_dotSize,
                 m_top + (dy + 1) * m_dotSize);
}

// A dot shows the mean of its cells' colours, rounded to the nearest.
void OverviewImage::PaintDot(int dx, int dy)
{
    const std::uint32_t* sums = &m_sums[(std::size_t(dx) * std::size_t(m_dotsH) + std::size_t(dy)) * 3];
    const std::uint64_t cells = std::uint64_t(m_firstColumn[std::size_t(dx) + 1] - m_firstColumn[std::size_t(dx)]) *
                                std::uint64_t(m_firstRow[std::size_t(dy) + 1] - m_firstRow[std::size_t(dy)]);
    // Adding half the divisor rounds to the nearest: a sum of 500 over 3 cells gives (500 + 1) / 3
    // = 167. The 64-bit cell count widens the addition, so a large sum cannot overflow.
    auto mean = [cells](std::uint32_t sum) { return int((sum + cells / 2) / cells); };
    m_surface.FillSolidRect(dx * m_dotSize, dy * m_dotSize, m_dotSize, m_dotSize,
                            RGB(mean(sums[0]), mean(sums[1]), mean(sums[2])));
}
