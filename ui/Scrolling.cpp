#include "ui/Scrolling.h"

#include <algorithm>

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
    info.nMax = total + chip / 2 - client;
    info.nPage = UINT(std::max(0, chip / 2));
    return info;
}
}  // namespace

void UpdateScrollRanges(CWnd& window, int totalW, int totalH, int chipW, int chipH)
{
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

}  // namespace ui
