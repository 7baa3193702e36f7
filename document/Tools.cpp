// The editing tools: hit test, pointer input and the tool commands.
#include <algorithm>
#include <cstdlib>

#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "platform/Frame.h"
#include "platform/Input.h"
#include "res/Ids.h"
#include "ui/DialogParts.h"

namespace {

bool KeyDown(int key)
{
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

bool Inside(const CPlenwickDoc& doc, CPoint c)
{
    return c.x >= 0 && c.x < doc.m_mapWidth && c.y >= 0 && c.y < doc.m_mapHeight;
}

// Scroll positions of the map view the pointer is over: the main frame's active view,
// or without a frame the document's first view.
CPoint ScrollPositions(const CPlenwickDoc& doc)
{
    const CWnd* view = nullptr;
    if (CFrameWnd* frame = AfxGetMainWnd())
        view = frame->GetActiveView();
    if (view == nullptr && !doc.Views().empty())
        view = doc.Views().front();
    if (view == nullptr)
        return {0, 0};
    return {view->GetScrollPos(SB_HORZ), view->GetScrollPos(SB_VERT)};
}

// Moves the palette's primary or secondary frame to the chip under a cell and repaints
// the palette at once. Empty cells pick nothing.
void PickChip(CPlenwickDoc& doc, CPoint c, bool primary)
{
    CDialogParts* parts = doc.m_pParts;
    const int chip = doc.m_cells[c.x][c.y].chip;
    if (parts == nullptr || chip == -1)
        return;
    const CPoint pos = PalettePosFromChip(chip, parts->m_columns, parts->m_rows);
    (primary ? parts->m_primary : parts->m_secondary) = pos;
    parts->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Gives a cell the primary chip; a cell that holds it already leaves its column shared.
void PaintCell(CPlenwickDoc& doc, CPoint c)
{
    const int primary = doc.m_pParts->PrimaryChip();
    if (doc.m_cells[c.x][c.y].chip != primary)
        doc.m_cells.WriteColumn(c.x)[c.y] = primary;
}

// The rectangle with corners (x1, y1) and (x2, y2), both included, clamped so that a
// corner off the grid can never reach past it. Empty when it misses the grid.
struct CellBox {
    int left, top, right, bottom;
};

CellBox ClampedBox(const CPlenwickDoc& doc, int x1, int y1, int x2, int y2)
{
    return {std::max(std::min(x1, x2), 0), std::max(std::min(y1, y2), 0),
            std::min(std::max(x1, x2), doc.m_mapWidth - 1), std::min(std::max(y1, y2), doc.m_mapHeight - 1)};
}

// Calls act on every grid cell of the line from `from` to `to` but `from` itself, which
// the stroke acted on already: a fast drag then leaves no gaps between two pointer moves.
// `from` may lie off a grid that an undo has shrunk mid-drag.
template <class Act>
void ForLineAfter(const CPlenwickDoc& doc, CPoint from, CPoint to, Act act)
{
    const int dx = std::abs(to.x - from.x), dy = -std::abs(to.y - from.y);
    const int sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
    int error = dx + dy;
    CPoint c = from;
    while (c != to) {
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            c.x += sx;
        }
        if (twice <= dx) {
            error += dx;
            c.y += sy;
        }
        if (Inside(doc, c))
            act(c);
    }
}

}  // namespace

CPoint CPlenwickDoc::CellFromPoint(CPoint point)
{
    const CPoint scroll = ScrollPositions(*this);
    return GeometryFor(m_zoom, m_mapWidth, m_mapHeight).CellAt(point.x, point.y, scroll.x, scroll.y, m_mapWidth,
                                                               m_mapHeight);
}

void CPlenwickDoc::OnMapLButtonDown(CPoint point)
{
    const CPoint c = CellFromPoint(point);
    if (c.x == -1)
        return;
    m_leftDown = 1;
    auto recordPress = [&] {
        m_prevCursor = m_cursor;
        m_anchor = c;
        m_cursor = c;
    };
    switch (m_tool) {
    case ID_TOOL_SELECT:
    case ID_TOOL_SELECT_RECT: {
        const bool ctrl = KeyDown(VK_CONTROL);
        recordPress();
        DropBlock();
        if (!ctrl)
            ClearSelection();
        if (m_tool == ID_TOOL_SELECT) {
            m_cells.Mark(c.x, c.y);
            m_hasSelection = 1;
        }
        break;
    }
    case ID_TOOL_PEN:
        recordPress();
        DropBlock();
        if (m_hasSelection == 1 && m_cells[c.x][c.y].selected != 1)
            break;
        if (m_pParts == nullptr)
            break;
        PushUndo();
        PaintCell(*this, c);
        break;
    case ID_TOOL_PEN_RECT:
        recordPress();
        DropBlock();
        break;
    case ID_TOOL_FILL:
        recordPress();
        DropBlock();
        PushUndo();
        FloodFill(c.x, c.y);
        break;
    case ID_TOOL_REPLACE:
        recordPress();
        DropBlock();
        PushUndo();
        ReplaceChip(c.x, c.y);
        break;
    case ID_TOOL_EYEDROPPER:
        recordPress();
        DropBlock();
        PickChip(*this, c, true);
        break;
    case ID_TOOL_MOVE:
        MoveToolPress(c.x, c.y);
        break;
    default:
        break;
    }
    UpdateAllViews(nullptr, 0, nullptr);
}

void CPlenwickDoc::OnMapLButtonUp(CPoint point)
{
    const CPoint c = CellFromPoint(point);
    // Only a drag that began on a map cell applies a rectangle; the anchor may also lie
    // outside a grid that has shrunk since its press.
    const bool dragging = m_leftDown == 1 && Inside(*this, m_anchor);
    m_leftDown = 0;
    if (c.x == -1)
        return;
    if (dragging) {
        if (m_tool == ID_TOOL_PEN_RECT && m_pParts != nullptr) {
            PushUndo();
            PenRect(m_anchor.x, m_anchor.y, c.x, c.y);
        } else if (m_tool == ID_TOOL_SELECT_RECT) {
            SelectRect(m_anchor.x, m_anchor.y, c.x, c.y);
        }
    }
    UpdateAllViews(nullptr, 0, nullptr);
}

void CPlenwickDoc::OnMapRButtonDown(CPoint point)
{
    const CPoint c = CellFromPoint(point);
    if (c.x == -1)
        return;
    m_rightDown = 1;
    m_prevCursor = m_cursor;
    m_cursor = c;
    switch (m_tool) {
    case ID_TOOL_PEN:
    case ID_TOOL_PEN_RECT:
    case ID_TOOL_FILL:
        PickChip(*this, c, true);
        break;
    case ID_TOOL_EYEDROPPER:
        PickChip(*this, c, false);
        break;
    default:
        break;
    }
}

void CPlenwickDoc::OnMapMouseMove(CPoint point)
{
    const CPoint c = CellFromPoint(point);
    if (!KeyDown(VK_LBUTTON))
        m_leftDown = 0;
    if (!KeyDown(VK_RBUTTON))
        m_rightDown = 0;
    if (c.x == -1 || c == m_cursor)
        return;
    m_prevCursor = m_cursor;
    m_cursor = c;
    if (m_leftDown == 0 && m_rightDown == 0)
        return;
    switch (m_tool) {
    case ID_TOOL_SELECT:
        if (m_leftDown == 1)
            ForLineAfter(*this, m_prevCursor, c, [&](CPoint cell) { m_cells.Mark(cell.x, cell.y); });
        break;
    case ID_TOOL_PEN:
        // The press of the stroke recorded the undo step.
        if (m_leftDown == 1 && m_pParts != nullptr)
            ForLineAfter(*this, m_prevCursor, c, [&](CPoint cell) {
                if (m_hasSelection != 1 || m_cells[cell.x][cell.y].selected == 1)
                    PaintCell(*this, cell);
            });
        break;
    case ID_TOOL_EYEDROPPER:
        if (m_leftDown == 1)
            PickChip(*this, c, true);
        if (m_rightDown == 1)
            PickChip(*this, c, false);
        break;
    case ID_TOOL_MOVE:
        // Drag step: the block follows the pointer, whether it floats or not.
        m_clip.x += c.x - m_prevCursor.x;
        m_clip.y += c.y - m_prevCursor.y;
        break;
    default:
        break;
    }
    UpdateAllViews(nullptr, 0, nullptr);
}

void CPlenwickDoc::SelectRect(int x1, int y1, int x2, int y2)
{
    const CellBox box = ClampedBox(*this, x1, y1, x2, y2);
    for (int x = box.left; x <= box.right; ++x)
        for (int y = box.top; y <= box.bottom; ++y)
            m_cells.Mark(x, y);
    m_hasSelection = 1;
}

void CPlenwickDoc::PenRect(int x1, int y1, int x2, int y2)
{
    if (m_pParts == nullptr)
        return;
    const int primary = m_pParts->PrimaryChip();
    const bool restricted = m_hasSelection == 1;
    const CellBox box = ClampedBox(*this, x1, y1, x2, y2);
    for (int x = box.left; x <= box.right; ++x) {
        const MapGrid::Column column = m_cells[x];
        auto paints = [&](int y) { return (!restricted || column[y].selected == 1) && column[y].chip != primary; };
        int y = box.top;
        while (y <= box.bottom && !paints(y))
            ++y;
        if (y > box.bottom)
            continue;   // a column the rectangle leaves as it is stays shared
        const std::span<int> chips = m_cells.WriteColumn(x);
        for (; y <= box.bottom; ++y)
            if (!restricted || column[y].selected == 1)
                chips[y] = primary;
    }
}

void CPlenwickDoc::MoveToolPress(int px, int py)
{
    m_prevCursor = m_cursor;
    m_anchor = {px, py};
    m_cursor = {px, py};
    if (m_clip.floating == 1) {
        const bool outside = px < m_clip.x || px >= m_clip.x + m_clip.width ||
                             py < m_clip.y || py >= m_clip.y + m_clip.height;
        if (outside)
            DropBlock();  // commits the block and lifts nothing
        return;           // inside: the press grabs the block, holes included
    }
    if (m_hasSelection == 0) {
        m_cells.Mark(px, py);
        PushUndo();
        CutSelection();
        PasteAtCursor();
    } else if (m_cells[px][py].selected == 1) {
        PushUndo();
        LiftSelection();
    }
}

void CPlenwickDoc::OnTool(UINT id)
{
    m_tool = id;
}

void CPlenwickDoc::OnUpdateTool(CCmdUI* ui)
{
    ui->SetRadio(m_tool == ui->m_nID);
    ui->Enable(m_pParts != nullptr);
}

void CPlenwickDoc::OnToolDeselect()
{
    ClearSelection();
    UpdateAllViews(nullptr, 0, nullptr);
}
