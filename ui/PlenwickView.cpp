#include "ui/PlenwickView.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cwchar>
#include <string>

#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "platform/Dc.h"
#include "platform/Frame.h"
#include "platform/Input.h"
#include "res/Ids.h"
#include "ui/DialogParts.h"
#include "ui/MapChips.h"
#include "ui/Scrolling.h"

namespace {

using ui::CellChip;
using ui::MapGeometry;

// The floating block's frames; a colour of the view, not a setting.
constexpr COLORREF kBlockColor = 0x00FF00;

// Rounds toward minus infinity, for clip edges left of or above the map.
long long FloorDiv(long long a, long long b)
{
    long long q = a / b;
    if (a % b != 0 && (a < 0) != (b < 0))
        --q;
    return q;
}

// Cells whose drawing can reach the clip box. The bounds are not limited to the map:
// block cells left of or above it still draw frames that reach into it.
struct CellRange {
    int x0, x1, y0, y1;
};

CellRange RangeForClip(const CRect& clip, const MapGeometry& g)
{
    // A cell draws within its own pitch except for frames, which reach up to two pen
    // widths past it (rectangle edges end a pen width beyond the next grid line).
    const long long reach = 2LL * std::max(g_framePenWidth, g_gridLineWidth) + 2;
    auto bound = [](long long value) { return int(std::clamp<long long>(value, INT_MIN / 2, INT_MAX / 2)); };
    return {bound(FloorDiv(clip.left + g.h - reach, g.pitchX)),
            bound(FloorDiv(clip.right - 1LL + g.h + reach, g.pitchX)),
            bound(FloorDiv(clip.top + g.v - reach, g.pitchY)),
            bound(FloorDiv(clip.bottom - 1LL + g.v + reach, g.pitchY))};
}

void CellFrame(CDC& dc, const MapGeometry& g, int x0, int y0, int x1, int y1)
{
    dc.Rectangle(x0 * g.pitchX - g.h, y0 * g.pitchY - g.v, (x1 + 1) * g.pitchX + g_framePenWidth - g.h,
                 (y1 + 1) * g.pitchY + g_framePenWidth - g.v);
}

}  // namespace

CPlenwickView::CPlenwickView() = default;

CPlenwickView::~CPlenwickView()
{
    if (m_follower)
        m_follower->OnViewGone();
}

CPlenwickDoc* CPlenwickView::GetDocument() const
{
    return static_cast<CPlenwickDoc*>(CView::GetDocument());
}

void CPlenwickView::PreCreateWindow(bool& wantsScrollBars)
{
    CView::PreCreateWindow(wantsScrollBars);
    wantsScrollBars = true;
}

// Paints in a fixed order (grid, the visible layers' chips, selection, floating block,
// drag rectangle), so later passes cover earlier ones where they overlap. Only cells that
// can reach the clip box are visited, in the same order, so visible pixels match a paint
// of the whole map while the cost follows the window's size, not the map's.
void CPlenwickView::OnDraw(CDC* dc)
{
    CPlenwickDoc* doc = GetDocument();
    if (doc == nullptr)
        return;

    const int mapW = doc->m_mapWidth;
    const int mapH = doc->m_mapHeight;
    const MapGeometry g{GeometryFor(doc->m_zoom, mapW, mapH), GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT)};
    if (g.pitchX <= 0 || g.pitchY <= 0)
        return;   // no grid can be laid out with such a chip size

    CRect clip;
    dc->GetClipBox(&clip);
    if (clip.IsRectEmpty())
        return;
    const CellRange r = RangeForClip(clip, g);
    const int cx0 = std::max(0, r.x0), cx1 = std::min(mapW - 1, r.x1);
    const int cy0 = std::max(0, r.y0), cy1 = std::min(mapH - 1, r.y1);

    CPen gridPen(PS_SOLID, g_gridLineWidth, g_gridColor);
    CPen framePen(PS_SOLID, g_framePenWidth, g_secondaryColor);
    CPen blockPen(PS_SOLID, g_framePenWidth, kBlockColor);
    CPen* oldPen = dc->SelectObject(&gridPen);

    // Grid lines. Lines run the whole map; the parts far outside the clip are left out.
    if (g.totalW >= 0 && g.totalH >= 0) {
        const int lastV = g.totalW / g.pitchX;   // lines at k * pitch while <= totalW
        const int lastH = g.totalH / g.pitchY;
        const long long top = std::max(0LL, 1LL * cy0 * g.pitchY);
        const long long bottom = std::min<long long>(g.totalH, (r.y1 + 1LL) * g.pitchY);
        if (top <= bottom)
            for (int k = std::max(0, r.x0); k <= std::min(lastV, r.x1); ++k) {
                dc->MoveTo(k * g.pitchX - g.h, int(top) - g.v);
                dc->LineTo(k * g.pitchX - g.h, int(bottom) - g.v);
            }
        const long long left = std::max(0LL, 1LL * cx0 * g.pitchX);
        const long long right = std::min<long long>(g.totalW, (r.x1 + 1LL) * g.pitchX);
        if (left <= right)
            for (int k = std::max(0, r.y0); k <= std::min(lastH, r.y1); ++k) {
                dc->MoveTo(int(left) - g.h, k * g.pitchY - g.v);
                dc->LineTo(int(right) - g.h, k * g.pitchY - g.v);
            }
    }

    dc->SelectObject(&framePen);
    CBrush* oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);

    const CDialogParts* parts = doc->m_pParts;
    if (parts != nullptr)
        ui::LayerChips(*dc, g, *doc, *parts, cx0, cx1, cy0, cy1);

    for (int x = cx0; x <= cx1; ++x) {
        const MapGrid::Column column = doc->m_cells[std::size_t(x)];
        for (int y = cy0; y <= cy1; ++y)
            if (column[std::size_t(y)].selected == 1)
                CellFrame(*dc, g, x, y, x, y);
    }

    dc->SelectObject(&blockPen);
    const ClipBlock& block = doc->m_clip;
    if (block.floating == 1) {
        // Column by column, chip then frame: a chip covers the frame of the cell above.
        const int bx1 = std::min({block.x + block.width - 1, mapW - 1, r.x1});
        const int by1 = std::min({block.y + block.height - 1, mapH - 1, r.y1});
        for (int x = std::max(block.x, r.x0); x <= bx1; ++x) {
            const std::size_t bx = std::size_t(x - block.x);
            for (int y = std::max(block.y, r.y0); y <= by1; ++y) {
                const std::size_t by = std::size_t(y - block.y);
                const bool inBuffer = bx < block.chips.size() && by < block.chips[bx].size();
                const int chip = inBuffer ? block.chips[bx][by] : -1;
                if (chip != -1 && parts != nullptr)
                    CellChip(*dc, g, *parts, chip, x, y);
                CellFrame(*dc, g, x, y, x, y);
            }
        }
    }

    dc->SelectObject(&framePen);
    const bool rectTool = doc->m_tool == ID_TOOL_SELECT_RECT || doc->m_tool == ID_TOOL_PEN_RECT;
    if (rectTool && doc->m_leftDown == 1)
        CellFrame(*dc, g, std::min(doc->m_anchor.x, doc->m_cursor.x), std::min(doc->m_anchor.y, doc->m_cursor.y),
                  std::max(doc->m_anchor.x, doc->m_cursor.x), std::max(doc->m_anchor.y, doc->m_cursor.y));

    dc->SelectObject(oldPen);
    if (oldBrush != nullptr)
        dc->SelectObject(oldBrush);
}

void CPlenwickView::UpdateScrollRanges()
{
    CPlenwickDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    m_laidOut = CurrentLayout();
    const ScreenGeometry g = GeometryFor(doc->m_zoom, doc->m_mapWidth, doc->m_mapHeight);
    ui::UpdateScrollRanges(*this, g.totalW, g.totalH, g_chipWidth, g_chipHeight);
}

CPlenwickView::Layout CPlenwickView::CurrentLayout() const
{
    const CPlenwickDoc* doc = GetDocument();
    return {doc->m_zoom, g_chipWidth, g_chipHeight, doc->m_mapWidth, doc->m_mapHeight};
}

void CPlenwickView::FollowLayout()
{
    if (GetDocument() == nullptr || CurrentLayout() == m_laidOut)
        return;
    const Layout before = m_laidOut;
    const Layout now = CurrentLayout();
    long long h = GetScrollPos(SB_HORZ), v = GetScrollPos(SB_VERT);
    const int oldX = ScaledChip(before.chipW, before.zoom) + g_gridLineWidth;
    const int oldY = ScaledChip(before.chipH, before.zoom) + g_gridLineWidth;
    const bool zoomed = before.zoom != 0 && before.zoom != now.zoom && oldX > 0 && oldY > 0;
    if (zoomed) {
        // The content point under the anchor moves to the same place at the new pitch,
        // rounded down, so that it stays in the same cell.
        CRect client;
        GetClientRect(&client);
        const CPoint at = m_zoomAnchor.value_or(CPoint(client.Width() / 2, client.Height() / 2));
        const ScreenGeometry g = GeometryFor(now.zoom, now.mapW, now.mapH);
        h = (at.x + h) * g.pitchX / oldX - at.x;
        v = (at.y + v) * g.pitchY / oldY - at.y;
    }
    UpdateScrollRanges();
    if (zoomed) {
        ui::ScrollTo(*this, SB_HORZ, h);
        ui::ScrollTo(*this, SB_VERT, v);
    }
}

void CPlenwickView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    FollowLayout();
    CView::OnUpdate(sender, hint, hintObject);
    ShowPointerCell();
    if (m_follower)
        m_follower->OnViewChanged();
}

void CPlenwickView::ShowPointerCell()
{
    CPlenwickDoc* doc = GetDocument();
    CFrameWnd* frame = GetParentFrame();
    CStatusBar* bar = frame ? frame->GetMessageBar() : nullptr;
    if (doc == nullptr || bar == nullptr)
        return;
    std::array<wchar_t, 48> text{};
    std::wstring pane;
    if (m_pointer) {
        const CPoint cell = doc->CellFromPoint(*m_pointer);
        if (cell.x != -1) {
            const int chip = doc->m_cells[std::size_t(cell.x)][std::size_t(cell.y)].chip;
            if (chip == -1)
                std::swprintf(text.data(), text.size(), L"%d, %d: -", cell.x, cell.y);
            else
                std::swprintf(text.data(), text.size(), L"%d, %d: %d", cell.x, cell.y, chip);
            pane = text.data();
            // With several layers the chip is the current layer's: say which one.
            if (doc->LayerCount() > 1)
                pane += L" (" + doc->m_layers[std::size_t(doc->m_currentLayer)].name.Str() + L")";
        }
    }
    bar->SetPaneText(bar->CommandToIndex(ID_INDICATOR_CELL), pane.c_str());
}

void CPlenwickView::OnLButtonDown(UINT, CPoint point)
{
    CPlenwickDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    doc->OnMapLButtonDown(point);
    const CPoint cell = doc->CellFromPoint(point);
    std::array<wchar_t, 32> text{};
    std::swprintf(text.data(), text.size(), L"%d:%d", cell.x, cell.y);
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetWindowText(text.data());
}

void CPlenwickView::OnLButtonUp(UINT, CPoint point)
{
    if (CPlenwickDoc* doc = GetDocument())
        doc->OnMapLButtonUp(point);
}

void CPlenwickView::OnRButtonDown(UINT, CPoint point)
{
    if (CPlenwickDoc* doc = GetDocument())
        doc->OnMapRButtonDown(point);
}

void CPlenwickView::OnRButtonUp(UINT, CPoint)
{
    if (CPlenwickDoc* doc = GetDocument())
        doc->m_rightDown = 0;
}

void CPlenwickView::OnMouseMove(UINT, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    const bool inside = point.x >= 0 && point.y >= 0 && point.x < client.right && point.y < client.bottom;
    m_pointer = inside ? std::optional<CPoint>(point) : std::nullopt;
    // A release missed outside the window ends the pan too.
    if (m_pan.Active() && !(GetAsyncKeyState(VK_MBUTTON) & 0x8000))
        m_pan.End();
    if (m_pan.Active()) {
        // Panning never edits: the tools do not see these moves.
        m_pan.Move(*this, point);
        Repaint();
        return;
    }
    if (CPlenwickDoc* doc = GetDocument())
        doc->OnMapMouseMove(point);
    ShowPointerCell();
}

void CPlenwickView::OnMButtonDown(UINT, CPoint point)
{
    m_pan.Begin(point);
}

void CPlenwickView::OnMButtonUp(UINT, CPoint)
{
    m_pan.End();
}

void CPlenwickView::OnMouseLeave()
{
    m_pointer.reset();
    ShowPointerCell();
}

void CPlenwickView::OnMouseWheel(const WheelInput& wheel, CPoint point)
{
    CPlenwickDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    if (wheel.flags & MK_CONTROL) {
        const int steps = m_wheel.ZoomSteps(wheel);
        const UINT zoom = ui::ZoomCommandAfter(doc->m_zoom, steps);
        if (steps == 0 || zoom == ui::ZoomCommandAfter(doc->m_zoom, 0))
            return;
        CRect client;
        GetClientRect(&client);
        m_zoomAnchor = CPoint(std::clamp(point.x, 0, std::max(0, client.right - 1)),
                              std::clamp(point.y, 0, std::max(0, client.bottom - 1)));
        if (CFrameWnd* frame = GetParentFrame())
            frame->ExecuteCommand(zoom);
        else
            doc->OnZoom(zoom);
        m_zoomAnchor.reset();
        return;
    }
    const ScreenGeometry g = GeometryFor(doc->m_zoom, doc->m_mapWidth, doc->m_mapHeight);
    m_wheel.Scroll(*this, wheel, g.pitchX, g.pitchY);
    Repaint();
}

void CPlenwickView::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (bar == nullptr)
        Scroll(SB_HORZ, code, pos);
}

void CPlenwickView::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (bar == nullptr)
        Scroll(SB_VERT, code, pos);
}

void CPlenwickView::Scroll(int bar, UINT code, UINT pos)
{
    ui::ScrollBar(*this, bar, code, pos);
    // Every scroll message repaints, also one that changed nothing.
    Repaint();
}

// Everything scrolled: the whole view is drawn again, and another cell may lie under
// the pointer.
void CPlenwickView::Repaint()
{
    if (CPlenwickDoc* doc = GetDocument())
        doc->UpdateAllViews(nullptr, 0, nullptr);
    else
        Invalidate(TRUE);
}

void CPlenwickView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    UpdateScrollRanges();
    if (m_follower)
        m_follower->OnViewChanged();
}
