// Tiles and chips: a tileset numbers its tiles along the rows; chips follow the count
// direction. Tables replace the division per cell for chip sets of ordinary size.
#include <algorithm>
#include <span>
#include <thread>
#include <vector>

#include "io/Tmx.h"
#include "io/TmxNumbering.h"
#include "platform/Translate.h"

// Tables are built only when chips run down the columns and the set is neither empty nor above
// kMaxTable; otherwise both stay empty. The count is multiplied as long long so that large
// dimensions do not overflow int.
TmxNumbering::TmxNumbering(int columns, int rows, int direction)
    : m_columns(columns), m_rows(rows), m_count((long long)columns * rows), m_alongRows(direction == 1)
{
    if (!m_alongRows && m_count > 0 && m_count <= kMaxTable) {
        m_chipOfTile.resize(std::size_t(m_count));
        m_tileOfChip.resize(std::size_t(m_count));
        for (int t = 0; t < int(m_count); ++t) {
            // In a set of 4 columns and 3 rows, tile 5 lies in column 1, row 1, and becomes chip 1
            // * 3 + 1 = 4. The second table stores the way back, 4 to 5.
            const int chip = (t % columns) * rows + t / columns;
            m_chipOfTile[std::size_t(t)] = chip;
            m_tileOfChip[std::size_t(chip)] = t;
        }
    }
}

int TmxNumbering::ChipSlow(long long tile) const
{
    // The table's formula in 64-bit arithmetic. m_columns must not be 0.
    return int((tile % m_columns) * m_rows + tile / m_columns);
}

long long TmxNumbering::TileSlow(long long chip) const
{
    // The inverse of ChipSlow: with 4 columns and 3 rows, chip 4 gives (4 % 3) * 4 + 4 / 3 = 5.
    // m_rows must not be 0.
    return (chip % m_rows) * m_columns + chip / m_rows;
}

namespace {
// What one run over some columns found that has no chip.
struct NumberingCounts {
    long long otherTilesetCells = 0;
    long long unknownTiles = 0;
    // Unlike the other two, these cells did get a chip and lost only their flags.
    long long flippedCells = 0;
};

// Rewrites the columns [from, to) in place, from global id to chip number. It writes only to those
// cells and to its own counts, so runs over separate ranges need no lock.
void NumberColumns(const std::vector<std::span<int>>& columns, std::size_t from, std::size_t to,
                   const TmxMap& map, const TmxNumbering& numbering, NumberingCounts& counts)
{
    const std::uint32_t first = map.firstGid;
    const std::uint32_t end = map.endGid;
    for (std::size_t x = from; x < to; ++x)
        for (int& cell : columns[x]) {
            const std::uint32_t gid = std::uint32_t(cell);
            const std::uint32_t id = gid & 0x0FFFFFFFu;   // the high four bits are flips
            // Every cell starts out empty, so the branches that find no chip need only count.
            cell = -1;
            if (id == 0)
                continue;
            // With firstGid 101 and endGid 201, id 250 belongs to another tileset. Id 5 does too
            // if gidsBelowFirst is set, else it is unknown. The test id < first comes before the
            // subtraction below, which would wrap for such an id.
            if (id >= end || (id < first && map.gidsBelowFirst)) {
                ++counts.otherTilesetCells;
            } else if (id < first || !numbering.HasTile(id - first)) {
                ++counts.unknownTiles;
            } else {
                cell = numbering.ChipOfTile(id - first);
                if (gid != id)
                    ++counts.flippedCells;
            }
        }
}
}  // namespace

// Call it once per map: the chip numbers replace the ids in the same cells, and a second call
// would read them as ids.
void NumberTmxCells(TmxMap& map, int columns, int rows, int direction)
{
    const TmxNumbering numbering(columns, rows, direction);
    // Every column of every layer, taken for writing here: the runs below only fill them.
    std::vector<std::span<int>> cells;
    for (TmxLayer& layer : map.layers)
        for (std::size_t x = 0; x < layer.body.cells.size(); ++x)
            cells.push_back(layer.body.cells.WriteColumn(x));
    const std::size_t height = map.layers.empty() ? 0 : map.layers.front().body.cells.Height();
    // A big map is numbered on every core, a run of columns each.
    constexpr std::size_t kCellsForThreads = std::size_t(1) << 20;
    // Two layers of 1000 columns by 500 rows hold 1,000,000 cells, just under the limit of
    // 1,048,576, and stay on one thread. hardware_concurrency may return 0, which the clamp raises
    // to 1.
    const std::size_t threads = cells.size() * height < kCellsForThreads
                                    ? 1
                                    : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
    std::vector<NumberingCounts> counts(threads);
    std::vector<std::thread> runs;
    // Rounded up so that no column is left over: 5 columns on 4 threads give shares of 2, 2, 1 and
    // 0. The min calls below turn a share past the end into an empty range.
    const std::size_t share = (cells.size() + threads - 1) / threads;
    for (std::size_t t = 1; t < threads; ++t)
        runs.emplace_back([&, t] {
            NumberColumns(cells, std::min(cells.size(), t * share), std::min(cells.size(), (t + 1) * share), map,
                          numbering, counts[t]);
        });
    // The calling thread takes the first share itself, so a small map starts no thread. The runs
    // refer to locals of this function and must be joined before it returns.
    NumberColumns(cells, 0, std::min(cells.size(), share), map, numbering, counts[0]);
    for (std::thread& run : runs)
        run.join();
    // Summed only after the joins, when no run can still be writing its counts.
    TmxLeftOut& left = map.leftOut;
    for (const NumberingCounts& c : counts) {
        left.otherTilesetCells += c.otherTilesetCells;
        left.unknownTiles += c.unknownTiles;
        left.flippedCells += c.flippedCells;
    }
}

std::wstring TmxLeftOutList(const TmxLeftOut& left)
{
    const struct {
        long long count;
        const wchar_t* what;   // %1: the count
    } items[] = {
        {left.layers, TR("Plenwick", "追加のレイヤー %1 個")},
        {left.objectLayers, TR("Plenwick", "オブジェクトレイヤー %1 個")},
        {left.translucentLayers, TR("Plenwick", "不透明度が 1 でないレイヤー %1 個")},
        {left.offsetLayers, TR("Plenwick", "オフセットのあるレイヤー %1 個")},
        {left.tintedLayers, TR("Plenwick", "色合いを付けたレイヤー %1 個")},
        {left.tilesets, TR("Plenwick", "追加のタイルセット %1 個")},
        {left.otherTilesetCells, TR("Plenwick", "追加のタイルセットのタイル %1 か所")},
        {left.unknownTiles, TR("Plenwick", "チップ画像にないタイル %1 か所")},
        {left.flippedCells, TR("Plenwick", "反転フラグ %1 か所")},
        {left.properties, TR("Plenwick", "プロパティ %1 個")},
        {left.tileSettings, TR("Plenwick", "タイルごとの設定 %1 個")},
    };
    std::wstring report;
    // Kinds with a count of 0 are skipped, and the separator goes in only after a first entry, so
    // an empty result means that nothing was left out.
    for (const auto& item : items) {
        if (item.count == 0)
            continue;
        if (!report.empty())
            report += Translate(TR("Plenwick", "、"));
        report += TranslateFormat(item.what, {std::to_wstring(item.count)});
    }
    return report;
}

std::wstring TmxLeftOutReport(const TmxLeftOut& left)
{
    const std::wstring list = TmxLeftOutList(left);
    // An empty list is returned as it is, so that callers get "" and not a sentence that names
    // nothing.
    return list.empty() ? list : TranslateFormat(TR("Plenwick", "TMXマップの一部を読み込めませんでした: %1"), {list});
}
