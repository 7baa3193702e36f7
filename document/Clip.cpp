// The block buffer: cut, copy, paste, drop and lift of a rectangular block of chips.
#include <algorithm>
#include <new>

#include "document/PlenwickDoc.h"
#include "document/Messages.h"
#include "platform/Translate.h"
#include "res/Ids.h"

namespace {

constexpr const wchar_t* kNoRangeMessage = TR("Plenwick", "範囲を設定してください");

// Bounding box of the selected cells; false when no cell is selected.
struct Box { int minX, minY, maxX, maxY; };

bool SelectionBox(const CPlenwickDoc& doc, Box& box)
{
    box = {doc.m_mapWidth, doc.m_mapHeight, -1, -1};
    const int columns = std::min<int>(doc.m_mapWidth, int(doc.m_cells.size()));
    for (int x = 0; x < columns; ++x) {
        const auto& column = doc.m_cells[x];
        const int rows = std::min<int>(doc.m_mapHeight, int(column.size()));
        for (int y = 0; y < rows; ++y) {
            if (column[y].selected != 1)
                continue;
            box.minX = std::min(box.minX, x);
            box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y);
            box.maxY = std::max(box.maxY, y);
        }
    }
    return box.maxX >= 0;
}

}  // namespace

void CPlenwickDoc::AllocBlock(int width, int height)
{
    // Built aside first, so a failed allocation leaves the buffer as it was.
    std::vector<std::vector<int>> chips(std::size_t(std::max(width, 0)),
                                        std::vector<int>(std::size_t(std::max(height, 0)), -1));
    m_clip.chips = std::move(chips);
    m_clip.width = width;
    m_clip.height = height;
    m_clip.floating = 0;
}

namespace {
// Fills the buffer from the bounding box of the selected cells; unselected cells become
// holes. With `cut` the selected cells are emptied on the map. False after the message.
bool TakeSelection(CPlenwickDoc& doc, bool cut)
{
    doc.DropBlock();
    Box box;
    if (!SelectionBox(doc, box)) {
        doc.ShowError(kNoRangeMessage);
        return false;
    }
    try {
        doc.AllocBlock(box.maxX - box.minX + 1, box.maxY - box.minY + 1);
    } catch (const std::bad_alloc&) {
        doc.ShowError(kNoMemoryMessage);
        return false;
    }
    for (int x = box.minX; x <= box.maxX; ++x) {
        const MapGrid::Column column = doc.m_cells[x];
        auto& block = doc.m_clip.chips[x - box.minX];
        bool emptied = false;
        for (int y = box.minY; y <= box.maxY; ++y) {
            if (column[y].selected != 1)
                continue;
            block[y - box.minY] = column[y].chip;
            emptied = emptied || column[y].chip != -1;
        }
        if (!cut || !emptied)
            continue;   // a column that keeps its chips stays shared
        const std::span<int> chips = doc.m_cells.WriteColumn(x);
        for (int y = box.minY; y <= box.maxY; ++y)
            if (column[y].selected == 1)
                chips[y] = -1;
    }
    doc.m_clip.x = -1;
    doc.m_clip.y = -1;
    return true;
}
}  // namespace

void CPlenwickDoc::CutSelection()
{
    if (m_clip.floating == 1) {
        // The floating block leaves the map unwritten; the buffer keeps it.
        m_clip.floating = 0;
        UpdateAllViews(nullptr, 0, nullptr);
        return;
    }
    if (TakeSelection(*this, true))
        ClearSelection();
}

void CPlenwickDoc::CopySelection()
{
    if (m_clip.floating == 1) {
        // Unfloat before dropping, so the drop writes nothing: the block leaves the map.
        m_clip.floating = 0;
        DropBlock();
        UpdateAllViews(nullptr, 0, nullptr);
        return;
    }
    TakeSelection(*this, false);
}

void CPlenwickDoc::PasteAtCursor()
{
    DropBlock();
    m_clip.x = m_cursor.x;
    m_clip.y = m_cursor.y;
    ClearSelection();
    m_clip.floating = 1;
}

void CPlenwickDoc::DropBlock()
{
    if (m_clip.floating == 1) {
        const int columns = std::min<int>(m_clip.width, int(m_clip.chips.size()));
        for (int bx = 0; bx < columns; ++bx) {
            // 64-bit sums: a block dragged far off the map must not wrap around.
            const long long mx = (long long)m_clip.x + bx;
            if (mx < 0 || mx >= m_mapWidth)
                continue;
            const auto& block = m_clip.chips[bx];
            const int rows = std::min<int>(m_clip.height, int(block.size()));
            int* chips = nullptr;   // written only where the block changes a cell
            for (int by = 0; by < rows; ++by) {
                const long long my = (long long)m_clip.y + by;
                if (my < 0 || my >= m_mapHeight || block[by] == -1)
                    continue;
                if (!chips && m_cells[std::size_t(mx)][std::size_t(my)].chip == block[by])
                    continue;
                if (!chips)
                    chips = m_cells.WriteColumn(std::size_t(mx)).data();
                chips[my] = block[by];
            }
        }
    }
    m_clip.floating = 0;
    m_clip.x = -1;
    m_clip.y = -1;
}

void CPlenwickDoc::LiftSelection()
{
    if (m_hasSelection == 0)
        return;
    Box box;
    if (!SelectionBox(*this, box))
        return;  // the flag is up but no cell is marked: nothing to lift
    CutSelection();
    if (m_hasSelection != 0)
        return;  // the cut failed and has said so; float nothing
    PasteAtCursor();
    m_clip.x = box.minX;
    m_clip.y = box.minY;
}

void CPlenwickDoc::OnEditCut()
{
    CutSelection();
}

void CPlenwickDoc::OnEditCopy()
{
    CopySelection();
}

void CPlenwickDoc::OnEditPaste()
{
    PasteAtCursor();
    m_tool = ID_TOOL_MOVE;
}
