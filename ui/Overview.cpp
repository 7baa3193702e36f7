#include "ui/Overview.h"

#include <algorithm>
#include <climits>

#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "platform/Frame.h"
#include "ui/ToolWindows.h"
#include "platform/Input.h"
#include "res/Ids.h"

namespace {

// Colours of the overview itself, not settings.
constexpr COLORREF kFrameColor = RGB(255, 0, 0);
constexpr COLORREF kBackdrop = RGB(64, 64, 64);
// A view far smaller than the map still gets a frame that can be seen.
constexpr int kMinFrame = 5;

// The span of content pixels [from, to) of a map `content` pixels long, on an image of
// `pixels`: the first pixel it reaches and one past the last, widened about its middle
// to kMinFrame pixels where the image has them.
std::pair<int, int> SpanOnImage(long long from, long long to, long long content, int pixels)
{
    to = std::min(to, content);
    long long first = from * pixels / content;
    long long last = std::max((to * pixels + content - 1) / content, first + 1);
    const long long shortBy = std::min<long long>(kMinFrame, pixels) - (last - first);
    if (shortBy > 0) {
        first = std::clamp(first - shortBy / 2, 0LL, pixels - std::min<long long>(kMinFrame, pixels));
        last = first + std::min<long long>(kMinFrame, pixels);
    }
    return {int(first), int(last)};
}

}  // namespace

COverview::COverview(CPlenwickView& view) : CDialog(IDD_OVERVIEW), m_view(&view)
{
    // Owned by the main window: it stays above it, and the main window's keys work here.
    Create(IDD_OVERVIEW, AfxGetMainWnd());
    view.SetFollower(this);
}

COverview::~COverview()
{
    if (m_view)
        m_view->SetFollower(nullptr);
}

CPlenwickDoc* COverview::Document() const
{
    return m_view ? m_view->GetDocument() : nullptr;
}

void COverview::Show(bool show)
{
    m_shown = show;
    if (!show) {
        ShowWindow(SW_HIDE);
        m_image.Release();
        return;
    }
    ShowWindow(SW_SHOW);
    Invalidate(TRUE);
}

void COverview::OnCancel()
{
    Show(false);
}

CRect COverview::FrameRect() const
{
    const CPlenwickDoc* doc = Document();
    const CRect place = m_image.Placement();
    if (!doc || !m_image.IsBuilt() || place.IsRectEmpty())
        return {};
    const ScreenGeometry g = GeometryFor(doc->m_zoom, m_image.MapWidth(), m_image.MapHeight());
    const long long contentW = 1LL * g.pitchX * m_image.MapWidth();
    const long long contentH = 1LL * g.pitchY * m_image.MapHeight();
    if (contentW <= 0 || contentH <= 0)
        return {};
    CRect client;
    m_view->GetClientRect(&client);
    const long long h = m_view->GetScrollPos(SB_HORZ), v = m_view->GetScrollPos(SB_VERT);
    const auto [left, right] = SpanOnImage(h, h + client.Width(), contentW, place.Width());
    const auto [top, bottom] = SpanOnImage(v, v + client.Height(), contentH, place.Height());
    return CRect(place.left + left, place.top + top, place.left + right, place.top + bottom);
}

// Changed cells are painted into the image at once; a change of layout, chip set or
// window size waits for the paint, where the whole image is worked out once however
// many changes came before it.
void COverview::OnViewChanged()
{
    CPlenwickDoc* doc = Document();
    if (!m_shown || !doc)
        return;
    CRect client;
    GetClientRect(&client);
    if (!m_image.Fits(*doc, client.Width(), client.Height())) {
        Invalidate(TRUE);
        return;
    }
    const CRect touched = m_image.Update(*doc);
    if (!touched.IsRectEmpty())
        RedrawWindow(&touched, nullptr, RDW_INVALIDATE);
    const CRect frame = FrameRect();
    if (frame == m_frame)
        return;
    for (const CRect& r : {m_frame, frame})
        if (!r.IsRectEmpty())
            RedrawWindow(&r, nullptr, RDW_INVALIDATE);
    m_frame = frame;
}

void COverview::OnViewGone()
{
    m_view = nullptr;
    m_image.Release();
}

void COverview::OnPaint()
{
    CPaintDC dc(this);
    CPlenwickDoc* doc = Document();
    CRect client;
    GetClientRect(&client);
    if (doc && !m_image.Fits(*doc, client.Width(), client.Height())) {
        m_image.Build(*doc, client.Width(), client.Height());
        ++m_rebuilds;
    }
    const CRect place = m_image.Placement();
    if (!doc || place.IsRectEmpty()) {
        dc.FillSolidRect(0, 0, client.Width(), client.Height(), kBackdrop);
        return;
    }
    dc.FillSolidRect(0, 0, client.Width(), place.top, kBackdrop);
    dc.FillSolidRect(0, place.bottom, client.Width(), client.bottom - place.bottom, kBackdrop);
    dc.FillSolidRect(0, place.top, place.left, place.Height(), kBackdrop);
    dc.FillSolidRect(place.right, place.top, client.right - place.right, place.Height(), kBackdrop);
    dc.StretchBlt(place.left, place.top, place.Width(), place.Height(), &m_image.Surface(), 0, 0, place.Width(),
                  place.Height(), SRCCOPY);
    m_frame = FrameRect();
    CPen pen(PS_SOLID, 1, kFrameColor);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectStockObject(HOLLOW_BRUSH);
    if (!m_frame.IsRectEmpty())
        dc.Rectangle(m_frame.left, m_frame.top, m_frame.right, m_frame.bottom);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

void COverview::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    OnViewChanged();
}

// The content point under `point` goes to the middle of the view's client area.
void COverview::CentreViewOn(CPoint point)
{
    const CPlenwickDoc* doc = Document();
    const CRect place = m_image.Placement();
    if (!doc || place.IsRectEmpty())
        return;
    const ScreenGeometry g = GeometryFor(doc->m_zoom, m_image.MapWidth(), m_image.MapHeight());
    CRect client;
    m_view->GetClientRect(&client);
    auto target = [](int at, int start, int pixels, long long content, int viewSize) {
        const long long px = std::clamp(at - start, 0, pixels - 1);
        const long long centre = (2 * px + 1) * content / (2LL * pixels);
        return UINT(std::clamp<long long>(centre - viewSize / 2, 0, INT_MAX));
    };
    const UINT h = target(point.x, place.left, place.Width(), 1LL * g.pitchX * m_image.MapWidth(), client.Width());
    const UINT v = target(point.y, place.top, place.Height(), 1LL * g.pitchY * m_image.MapHeight(), client.Height());
    CPlenwickView* view = m_view;
    view->OnHScroll(SB_THUMBPOSITION, h, nullptr);
    view->OnVScroll(SB_THUMBPOSITION, v, nullptr);
}

void COverview::OnLButtonDown(UINT, CPoint point)
{
    m_dragging = true;
    CentreViewOn(point);
}

void COverview::OnLButtonUp(UINT, CPoint)
{
    m_dragging = false;
}

void COverview::OnMouseMove(UINT, CPoint point)
{
    // A release missed outside the window ends the drag too.
    if (m_dragging && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000))
        m_dragging = false;
    if (m_dragging)
        CentreViewOn(point);
}

// A turn zooms the view as Ctrl+wheel over it does, about the view's centre.
void COverview::OnMouseWheel(const WheelInput& wheel, CPoint)
{
    if (!m_view)
        return;
    WheelInput zoom = wheel;
    zoom.flags |= MK_CONTROL;
    CRect client;
    m_view->GetClientRect(&client);
    m_view->OnMouseWheel(zoom, CPoint(client.Width() / 2, client.Height() / 2));
}
