/*
 * Draws a chip set as a scrolled, zoomed grid in which the left and right mouse buttons each pick
 * a chip. The picks are kept as grid cells and turned into chip numbers when asked for. Geometry
 * is never stored: painting, hit tests and scroll ranges work it out anew from zoom, columns and
 * rows, so a changed grid has to go through CountChips and a changed zoom through OnZoom. Input
 * that moves the view or a pick ends in an immediate repaint of the whole window. The object
 * deletes itself once its window is destroyed.
 */
#include "ui/DialogParts.h"

#include <algorithm>
#include <climits>

#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "platform/Frame.h"
#include "platform/Input.h"
#include "res/Ids.h"
#include "ui/Scrolling.h"
#include "ui/ToolWindows.h"

namespace {

// On-screen geometry of the palette at its own zoom.
ScreenGeometry GeometryOf(const CDialogParts& parts)
{
    return GeometryFor(parts.m_zoom, parts.m_columns, parts.m_rows);
}

bool Intersects(const CRect& a, int left, int top, int width, int height)
{
    // Edges that only touch don't count: a chip starting at 100 misses a clip whose right is 100.
    return left < a.right && top < a.bottom && left + width > a.left && top + height > a.top;
}

// A frame corner: positions far outside the grid (picked from chip numbers near the
// 32-bit limits) are worked out in 64 bits and held well outside any window, where
// the straight edges drawn between them still miss every visible pixel.
int FrameEdge(int pitch, long long index, int scroll)
{
    constexpr long long kFar = 1LL << 28;
    return int(std::clamp<long long>(pitch * index - scroll, -kFar, kFar));
}

}  // namespace

// The reference members are bound to the chip set's own, so a later change in them shows here
// without a copy. Zoom and grid are set before Create, because OnInitDialog runs inside it and
// lays out the scroll bars from them.
CDialogParts::CDialogParts(ChipSet& chipSet)
    : CDialog(IDD_PARTS), m_chipSet(chipSet), m_imagePath(chipSet.m_imagePath), m_memDC(chipSet.m_memDC),
      m_imageWidth(chipSet.m_imageWidth), m_imageHeight(chipSet.m_imageHeight)
{
    m_zoom = 1.0;
    m_columns = 1;
    m_rows = 1;
    m_secondary = CPoint(0, 0);
    m_primary = CPoint(0, 0);
    // Owned by the main window: a tool window that stays above it and goes with it.
    Create(IDD_PARTS, AfxGetMainWnd());
    ShowWindow(SW_SHOW);
    // Placing comes before fitting, since FitWindowToImage keeps the top left corner and changes
    // only the size.
    ui::PlaceBesideMainWindow(*this, ui::BesideMain::Top);
    FitWindowToImage();
}

CDialogParts::~CDialogParts()
{
    if (CPlenwickDoc* doc = GetActivePlenwickDoc())
        doc->OnPartsClosed();
}

int CDialogParts::PrimaryChip() const
{
    // Worked out with the grid as it now is, so the same picked cell can give another number once
    // CountChips has changed the columns or rows.
    return ChipNumber(m_primary.x, m_primary.y, m_columns, m_rows);
}

int CDialogParts::SecondaryChip() const
{
    return ChipNumber(m_secondary.x, m_secondary.y, m_columns, m_rows);
}

BOOL CDialogParts::OnInitDialog()
{
    CDialog::OnInitDialog();
    CountChips();
    return TRUE;
}

void CDialogParts::OnCancel()
{
    // The base handler isn't called, as a modeless window has to end in DestroyWindow; Esc also
    // gets the save question this way.
    OnPartsClose();
}

void CDialogParts::PostNcDestroy()
{
    // The object must come from new, and nothing may use it after this.
    delete this;
}

bool CDialogParts::OnOwnCommand(UINT id, CCmdUI* ui)
{
    // No command-UI handlers: the palette's items are always enabled and never checked.
    static constexpr CommandEntry table[] = {
        OnCommand<&CDialogParts::OnPartsClose>(ID_PARTS_CLOSE),
        OnCommand<&CDialogParts::OnZoom>(ID_ZOOM_50),
        OnCommand<&CDialogParts::OnZoom>(ID_ZOOM_100),
        OnCommand<&CDialogParts::OnZoom>(ID_ZOOM_150),
        OnCommand<&CDialogParts::OnZoom>(ID_ZOOM_200),
    };
    return DispatchCommand(table, id, ui) || CDialog::OnOwnCommand(id, ui);
}

void CDialogParts::CountChips()
{
    // These are copies, so this must run again after the chip size or the picture changes. The
    // picks stay as they are, even where the new grid no longer has their cell.
    m_columns = m_chipSet.Columns();
    m_rows = m_chipSet.Rows();
    UpdateScrollRanges();
    Invalidate(TRUE);
}

CPoint CDialogParts::CellFromPoint(int x, int y) const
{
    // The scroll positions turn a window point into a grid point. An x of -1 in the result means
    // no cell, which the button handlers test for.
    return GeometryOf(*this).CellAt(x, y, GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT), m_columns, m_rows);
}

void CDialogParts::UpdateScrollRanges()
{
    const ScreenGeometry g = GeometryOf(*this);
    ui::UpdateScrollRanges(*this, g.totalW, g.totalH, g_chipWidth, g_chipHeight);
}

void CDialogParts::FitWindowToImage()
{
    const ScreenGeometry g = GeometryOf(*this);
    CRect outer;
    GetWindowRect(&outer);
    CRect client;
    GetClientRect(&client);
    // Non-client sizes are measured now, scroll bars included while they show.
    const int width = (outer.Width() - client.Width()) + g.totalW + 1;
    // The extra pixel holds the closing grid line, as OnPaint draws lines from 0 up to and
    // including the total: a total of 132 at pitch 33 puts the last line on pixel 132, the 133rd.
    const int height = (outer.Height() - client.Height()) + g.totalH + 1;
    // A changed size comes back through OnSize, which sets the scroll ranges for the new zoom.
    SetWindowPos(nullptr, outer.left, outer.top, width, height, SWP_NOZORDER | SWP_SHOWWINDOW);
}

// Grid, chips, then the frames: the secondary's left and top edges go under the
// primary frame and its right and bottom edges over it.
void CDialogParts::OnPaint()
{
    CPaintDC dc(this);
    const int h = GetScrollPos(SB_HORZ);
    const int v = GetScrollPos(SB_VERT);
    CPen gridPen(PS_SOLID, g_gridLineWidth, g_gridColor);
    CPen* oldPen = dc.SelectObject(&gridPen);
    const ScreenGeometry g = GeometryOf(*this);

    // A pitch of 0 would never move the loops below forward.
    if (g.pitchX > 0 && g.pitchY > 0 && g.totalW >= 0 && g.totalH >= 0) {
        for (int x = 0; x <= g.totalW; x += g.pitchX) {
            dc.MoveTo(x - h, -v);
            dc.LineTo(x - h, g.totalH - v);
        }
        for (int y = 0; y <= g.totalH; y += g.pitchY) {
            dc.MoveTo(-h, y - v);
            dc.LineTo(g.totalW - h, y - v);
        }
    }

    CRect clip;
    dc.GetClipBox(&clip);
    for (int col = 0; col < m_columns; ++col) {
        // A chip starts just after its grid line: with a line width of 1, pitch 33 and scroll 10,
        // column 2 starts at 1 + 66 - 10 = 57.
        const int left = g_gridLineWidth + col * g.pitchX - h;
        if (left >= clip.right)
            break;
        // The clip's own top and height are passed in, so for a clip that isn't empty this tests
        // only the column.
        if (!Intersects(clip, left, clip.top, g.cw, clip.Height()))
            continue;
        for (int row = 0; row < m_rows; ++row) {
            const int top = g_gridLineWidth + row * g.pitchY - v;
            // Rows run downwards, so none after this one can reach the clip either.
            if (top >= clip.bottom)
                break;
            if (Intersects(clip, left, top, g.cw, g.ch))
                dc.StretchBlt(left, top, g.cw, g.ch, &m_memDC, col * g_chipWidth, row * g_chipHeight, g_chipWidth,
                              g_chipHeight, SRCCOPY);
        }
    }

    CPen secondaryPen(PS_SOLID, g_framePenWidth, g_secondaryColor);
    CPen primaryPen(PS_SOLID, g_framePenWidth, g_primaryColor);
    // Left, right, top and bottom edges of a chip's frame.
    struct Frame {
        int l, r, t, b;
    };
    // A frame runs from the chip's own grid lines to the next ones: cell 2 at pitch 33 and scroll
    // 10 gives 56 and 89. The 1LL widens the sum first, so a position at the int limit doesn't
    // overflow.
    auto frameOf = [&](CPoint pos) {
        return Frame{FrameEdge(g.pitchX, pos.x, h), FrameEdge(g.pitchX, pos.x + 1LL, h),
                     FrameEdge(g.pitchY, pos.y, v), FrameEdge(g.pitchY, pos.y + 1LL, v)};
    };
    const Frame s = frameOf(m_secondary), p = frameOf(m_primary);

    // The secondary frame is drawn in two halves so that both colours stay visible when both picks
    // are the same chip.
    dc.SelectObject(&secondaryPen);
    dc.MoveTo(s.l, s.b);
    dc.LineTo(s.l, s.t);
    dc.LineTo(s.r, s.t);

    dc.SelectObject(&primaryPen);
    dc.MoveTo(p.l, p.t);
    dc.LineTo(p.l, p.b);
    dc.LineTo(p.r, p.b);
    dc.LineTo(p.r, p.t);
    dc.LineTo(p.l, p.t);

    dc.SelectObject(&secondaryPen);
    dc.MoveTo(s.r, s.t);
    dc.LineTo(s.r, s.b);
    dc.LineTo(s.l, s.b);

    // The pens are destroyed before dc, being declared after it, so neither may still be selected
    // when the function ends.
    dc.SelectObject(oldPen);
}

void CDialogParts::OnLButtonDown(UINT, CPoint point)
{
    // A press beside the grid keeps the pick it had.
    const CPoint cell = CellFromPoint(point.x, point.y);
    if (cell.x != -1)
        m_primary = cell;
    RepaintNow();
}

void CDialogParts::OnRButtonDown(UINT, CPoint point)
{
    const CPoint cell = CellFromPoint(point.x, point.y);
    if (cell.x != -1)
        m_secondary = cell;
    RepaintNow();
}

void CDialogParts::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    // A null bar means the window's own scroll bar; messages from scroll bar controls are ignored.
    if (bar == nullptr)
        Scroll(SB_HORZ, code, pos);
}

void CDialogParts::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (bar == nullptr)
        Scroll(SB_VERT, code, pos);
}

void CDialogParts::Scroll(int bar, UINT code, UINT pos)
{
    ui::ScrollBar(*this, bar, code, pos);
    RepaintNow();
}

void CDialogParts::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    UpdateScrollRanges();
    RepaintNow();
}

void CDialogParts::OnMButtonDown(UINT, CPoint point)
{
    m_pan.Begin(point);
}

void CDialogParts::OnMButtonUp(UINT, CPoint)
{
    m_pan.End();
}

void CDialogParts::OnMouseMove(UINT, CPoint point)
{
    // A release outside the window may never arrive here, so the button itself is asked; otherwise
    // the pan would go on with no button held.
    if (m_pan.Active() && !(GetAsyncKeyState(VK_MBUTTON) & 0x8000))
        m_pan.End();
    if (!m_pan.Active())
        return;
    m_pan.Move(*this, point);
    RepaintNow();
}

void CDialogParts::OnMouseWheel(const WheelInput& wheel, CPoint)
{
    if (wheel.flags & MK_CONTROL) {
        // The palette's own zoom, refitted as its menu does it.
        const int steps = m_wheel.ZoomSteps(wheel);
        const UINT zoom = ui::ZoomCommandAfter(m_zoom, steps);
        // A turn that leaves the zoom where it is must not reach OnZoom, whose refit would undo a
        // size the user gave the window.
        if (steps != 0 && zoom != ui::ZoomCommandAfter(m_zoom, 0))
            OnZoom(zoom);
        return;
    }
    const ScreenGeometry g = GeometryOf(*this);
    m_wheel.Scroll(*this, wheel, g.pitchX, g.pitchY);
    RepaintNow();
}

void CDialogParts::OnZoom(UINT id)
{
    switch (id) {
    case ID_ZOOM_50: m_zoom = 0.5; break;
    case ID_ZOOM_150: m_zoom = 1.5; break;
    case ID_ZOOM_200: m_zoom = 2.0; break;
    // Takes ID_ZOOM_100 and any other id.
    default: m_zoom = 1.0; break;
    }
    FitWindowToImage();
    RepaintNow();
}

void CDialogParts::OnPartsClose()
{
    // Closing the chip set empties the map.
    if (CPlenwickDoc* doc = GetActivePlenwickDoc(); doc && !doc->SaveModified())
        return;
    // Leads to PostNcDestroy and so to delete this: no member may be touched afterwards. A false
    // answer from SaveModified keeps the palette open, while without a document it closes unasked.
    DestroyWindow();
}

void CDialogParts::RepaintNow()
{
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
