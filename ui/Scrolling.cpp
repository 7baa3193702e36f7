#include "ui/Scrolling.h"

#include <algorithm>

namespace ui {

void UpdateScrollRanges(CWnd& window, int totalW, int totalH, int chipW, int chipH)
{
    CRect client;
    window.GetClientRect(&client);

    // Read first so that each position carries over into the new range.
    SCROLLINFO horz{};
    horz.fMask = SIF_ALL;
    window.GetScrollInfo(SB_HORZ, &horz, SIF_ALL);
    horz.fMask = SIF_ALL;
    horz.nMin = 0;
    horz.nMax = totalW + chipW / 2 - client.right;
    horz.nPage = UINT(std::max(0, chipW / 2));

    SCROLLINFO vert{};
    vert.fMask = SIF_ALL;
    window.GetScrollInfo(SB_VERT, &vert, SIF_ALL);
    vert.fMask = SIF_ALL;
    vert.nMin = 0;
    vert.nMax = totalH + chipH / 2 - client.bottom;
    vert.nPage = UINT(std::max(0, chipH / 2));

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
