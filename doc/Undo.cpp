// The undo history: up to eight whole-grid snapshots of chip numbers.
#include <algorithm>
#include <new>
#include <utility>

#include "doc/PlenwickDoc.h"
#include "doc/Messages.h"

namespace {


// Copies the chips of `grid` into `out`, selected flags cleared. `out` may hold an old
// snapshot of the same size, whose columns are then reused without allocating.
void CopyChips(const MapGrid& grid, int width, int height, MapGrid& out)
{
    if (int(out.size()) != width)
        out.assign(std::size_t(width), {});
    for (int x = 0; x < width; ++x) {
        auto& column = out[x];
        if (int(column.size()) != height)
            column.assign(std::size_t(height), MapCell{});
        const MapCell* from = grid[x].data();
        MapCell* to = column.data();
        for (int y = 0; y < height; ++y)
            to[y] = MapCell{from[y].chip, 0};
    }
}

}  // namespace

void CPlenwickDoc::PushUndo()
{
    const bool full = m_undoCount >= kUndoSteps;
    // A full history hands its oldest grid over for reuse: with an unchanged map size
    // the push allocates nothing and so cannot fail. Otherwise the copy is built aside
    // and a failure leaves the history as it was.
    const bool reuse = full && m_undo[0].width == m_mapWidth && m_undo[0].height == m_mapHeight;
    MapGrid copy = reuse ? std::move(m_undo[0].cells) : MapGrid{};
    try {
        CopyChips(m_cells, m_mapWidth, m_mapHeight, copy);
    } catch (const std::bad_alloc&) {
        ShowError(kNoMemoryMessage);
        return;
    }
    int target = m_undoCount;
    if (full) {
        // The oldest step falls off; the others move down by their records.
        for (int i = 0; i + 1 < kUndoSteps; ++i)
            m_undo[i] = std::move(m_undo[i + 1]);
        m_undo[kUndoSteps - 1] = UndoSnapshot{};
        target = kUndoSteps - 1;
    }
    m_undo[target].cells = std::move(copy);
    m_undo[target].width = m_mapWidth;
    m_undo[target].height = m_mapHeight;
    m_undoCount = std::min(m_undoCount + 1, kUndoSteps);
}

void CPlenwickDoc::OnEditUndo()
{
    if (m_undoCount <= 0)
        return;
    DropBlock();
    UndoSnapshot& step = m_undo[m_undoCount - 1];
    // The snapshot already is a grid of that size with no cell selected: it becomes the
    // map as it stands, so restoring cannot run out of memory.
    m_cells = std::move(step.cells);
    m_mapWidth = step.width;
    m_mapHeight = step.height;
    step = UndoSnapshot{};
    --m_undoCount;
    // The rebuilt grid has no selected cell.
    m_hasSelection = 0;
    UpdateAllViews(nullptr, 0, nullptr);
}

void CPlenwickDoc::OnUpdateEditUndo(CCmdUI* ui)
{
    ui->Enable(m_undoCount != 0);
}
