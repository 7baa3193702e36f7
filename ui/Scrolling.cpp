/*
 * Wheel turns, pans and scroll messages all end as a pixel position kept in the window's own
 * scroll bar, which is read again before each change. UpdateScrollRanges sets the limits the other
 * scrolling functions clamp to, so it has to run before them. Between calls WheelScroller keeps
 * the fractions not yet used and Panner the last pointer point; both move the bars through
 * ScrollTo.
 */
#include "ui/Scrolling.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "res/Ids.h"

namespace ui {

namespace {
// A bar's state read first, so that its position carries over, with the new range.
SCROLLINFO RangeFor(CWnd& window, int bar, int total, int chip, int client)
{
    SCROLLINFO info{};
    info.fMask = SIF_ALL;
    window.GetScrollInfo(bar, &info, SIF_ALL);
    info.fMask = SIF_ALL;
    info.nMin = 0;
    // The half chip makes up for the page, as a bar stops at nMax - nPage + 1: total 1000, chip 32
    // and client 400 give nMax 616, page 16 and a last position of 601.
    info.nMax = total + chip / 2 - client;
    info.nPage = UINT(std::max(0, chip / 2));
    return info;
}
}  // namespace

void UpdateScrollRanges(CWnd& window, int totalW, int totalH, int chipW, int chipH)
{
    // A bar that shows or hides changes the client area the ranges were computed for;
    // they are computed again for the new one (at most once per bar).
    for (int pass = 0; pass < 3; ++pass) {
        CRect client;
        window.GetClientRect(&client);
        SCROLLINFO horz = RangeFor(window, SB_HORZ, totalW, chipW, client.right);
        SCROLLINFO vert = RangeFor(window, SB_VERT, totalH, chipH, client.bottom);
        // Horizontal again last: showing or hiding the vertical bar can change what the
        // horizontal write left behind.
        SCROLLINFO again = horz;
        window.SetScrollInfo(SB_HORZ, &horz, TRUE);
        window.SetScrollInfo(SB_VERT, &vert, TRUE);
        window.SetScrollInfo(SB_HORZ, &again, TRUE);
        CRect after;
        window.GetClientRect(&after);
        // An unchanged client area means the ranges just written still fit it.
        if (after == client)
            return;
    }
}

void ScrollBar(CWnd& window, int bar, UINT code, UINT pos)
{
    SCROLLINFO info{};
    info.fMask = SIF_ALL;
    window.GetScrollInfo(bar, &info, SIF_ALL);
    long long next = info.nPos;
    switch (code) {
    case SB_LINEUP: next -= 1; break;
    case SB_LINEDOWN: next += 1; break;
    case SB_PAGEUP: next -= info.nPage; break;
    case SB_PAGEDOWN: next += info.nPage; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = int(pos); break;
    default: break;
    }
    if (next < 0)
        next = 0;
    if (next > info.nMax)
        next = info.nMax;
    info.nPos = int(next);
    info.fMask = SIF_ALL;
    window.SetScrollInfo(bar, &info, TRUE);
}

void ScrollTo(CWnd& window, int bar, long long pos)
{
    SCROLLINFO info{};
    window.GetScrollInfo(bar, &info, SIF_ALL);
    // The inner max keeps the upper bound from falling below 0 when the content is smaller than
    // the client, which std::clamp does not allow.
    info.nPos = int(std::clamp<long long>(pos, 0, std::max(info.nMax, 0)));
    info.fMask = SIF_POS;
    window.SetScrollInfo(bar, &info, TRUE);
}

UINT ZoomCommandAfter(double zoom, int steps)
{
    static constexpr std::pair<double, UINT> kSteps[] = {
        {0.5, ID_ZOOM_50}, {1.0, ID_ZOOM_100}, {1.5, ID_ZOOM_150}, {2.0, ID_ZOOM_200}};
    // A zoom not in the table counts as 100 %. From 1.5, 3 steps lead to index 5, held at 3: 200
    // %.
    long long at = 1;
    for (std::size_t i = 0; i < std::size(kSteps); ++i)
        if (kSteps[i].first == zoom)
            at = (long long)i;
    at = std::clamp<long long>(at + steps, 0, (long long)std::size(kSteps) - 1);
    return kSteps[at].second;
}

void WheelScroller::Scroll(CWnd& window, const WheelInput& wheel, int pitchX, int pitchY)
{
    WheelInput in = wheel;
    if ((in.flags & MK_SHIFT) && in.angleX == 0 && in.pixelX == 0) {
        std::swap(in.angleX, in.angleY);
        std::swap(in.pixelX, in.pixelY);
    }
    auto axis = [&window](int bar, int angle, int pixels, int pitch, long long& rest) {
        long long move = pixels;
        if (pixels != 0) {
            rest = 0;
        } else {
            // Angle 30 at pitch 17 adds 1530: 12 pixels with 90 kept, so the same turn again gives
            // 13. Division truncates towards zero, so the remainder keeps its sign.
            rest += 3LL * angle * pitch;
            move = rest / WHEEL_DELTA;
            rest -= move * WHEEL_DELTA;
        }
        // A positive turn goes towards the start.
        if (move != 0)
            ScrollTo(window, bar, (long long)window.GetScrollPos(bar) - move);
    };
    axis(SB_HORZ, in.angleX, in.pixelX, pitchX, m_restX);
    axis(SB_VERT, in.angleY, in.pixelY, pitchY, m_restY);
}

int WheelScroller::ZoomSteps(const WheelInput& wheel)
{
    // Turns of 50, 50 and 50 give 0, 0 and 1 step, with 30 kept.
    m_zoomRest += wheel.angleY != 0 ? wheel.angleY : wheel.angleX;
    const int steps = m_zoomRest / WHEEL_DELTA;
    m_zoomRest -= steps * WHEEL_DELTA;
    return steps;
}

void Panner::Begin(CPoint at)
{
    m_active = true;
    m_last = at;
}

void Panner::Move(CWnd& window, CPoint at)
{
    const long long dx = (long long)m_last.x - at.x, dy = (long long)m_last.y - at.y;
    // Updated even when a bar is held at its end, so dragging back moves the content at once.
    m_last = at;
    if (dx != 0)
        ScrollTo(window, SB_HORZ, window.GetScrollPos(SB_HORZ) + dx);
    if (dy != 0)
        ScrollTo(window, SB_VERT, window.GetScrollPos(SB_VERT) + dy);
}

}  // namespace ui
