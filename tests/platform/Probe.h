/*
 * A window that writes down the scroll, mouse, wheel, size, escape and drop calls it receives, in
 * the order they arrive, so that a test can send real events and compare the lists afterwards.
 * Tests steer it through public members: the paint and onSize hooks, moveBars to make the scroll
 * bars follow, and takeDrops to choose between recording a drop and the default handling. Grab
 * turns the window's present look into an image.
 */
#pragma once
// A window that records what the layer tells it, for the layer's own tests.
#include <functional>
#include <vector>

#include <QImage>
#include <QWidget>

#include "platform/Dc.h"
#include "platform/Wnd.h"

// The defaulted comparison lets a test compare a whole vector of expected calls at once.
struct ScrollCall {
    int bar;
    UINT code;
    UINT pos;
    friend bool operator==(const ScrollCall&, const ScrollCall&) = default;
};

struct MouseCall {
    char what;  // 'L' 'l' (left down, up), 'R' 'r', 'C' 'c' (middle), 'M' (move), 'X' (left)
    CPoint point;
    friend bool operator==(const MouseCall&, const MouseCall&) = default;
};

class ProbeWnd : public CWnd {
public:
    // A top-level window of its own.
    void Create(int width = 200, int height = 150)
    {
        CreateClient(nullptr);
        GetClientWidget()->resize(width, height);
    }
    void SetBar(int bar, int nMin, int nMax, UINT nPage, int nPos)
    {
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        si.nMin = nMin;
        si.nMax = nMax;
        si.nPage = nPage;
        si.nPos = nPos;
        SetScrollInfo(bar, &si);
    }

    std::vector<ScrollCall> scrolls;
    std::vector<MouseCall> mouse;
    struct Wheel {
        WheelInput input;
        CPoint point;
    };
    std::vector<Wheel> wheels;
    std::vector<CSize> sizes;
    int escapes = 0;
    bool moveBars = false;  // behave like the editor's windows: follow the scroll code
    // Both hooks may stay empty; the handlers test them before calling.
    std::function<void(CDC&)> paint;
    std::function<void(int, int)> onSize;
    struct Drop {
        std::vector<CString> paths;
        int nonLocal;
    };
    std::vector<Drop> drops;
    bool takeDrops = true;  // false: leave them to the main frame, as by default

protected:
    void OnPaint() override
    {
        CPaintDC dc(this);
        if (paint)
            paint(dc);
    }
    void OnHScroll(UINT code, UINT pos, CScrollBar*) override { Scroll(SB_HORZ, code, pos); }
    void OnVScroll(UINT code, UINT pos, CScrollBar*) override { Scroll(SB_VERT, code, pos); }
    void OnLButtonDown(UINT, CPoint p) override { mouse.push_back({'L', p}); }
    void OnLButtonUp(UINT, CPoint p) override { mouse.push_back({'l', p}); }
    void OnRButtonDown(UINT, CPoint p) override { mouse.push_back({'R', p}); }
    void OnRButtonUp(UINT, CPoint p) override { mouse.push_back({'r', p}); }
    void OnMouseMove(UINT, CPoint p) override { mouse.push_back({'M', p}); }
    void OnMButtonDown(UINT, CPoint p) override { mouse.push_back({'C', p}); }
    void OnMButtonUp(UINT, CPoint p) override { mouse.push_back({'c', p}); }
    // Leaving comes without a position, so the entry carries a default point that means nothing.
    void OnMouseLeave() override { mouse.push_back({'X', CPoint()}); }
    void OnMouseWheel(const WheelInput& w, CPoint p) override { wheels.push_back({w, p}); }
    void OnSize(UINT, int cx, int cy) override
    {
        // Recorded before the hook runs, so onSize already finds the new size at the end of the
        // list.
        sizes.push_back(CSize(cx, cy));
        if (onSize)
            onSize(cx, cy);
    }
    void OnEscape() override { ++escapes; }
    void OnDropFiles(const std::vector<CString>& paths, int nonLocal) override
    {
        if (takeDrops)
            drops.push_back({paths, nonLocal});
        else
            CWnd::OnDropFiles(paths, nonLocal);
    }

private:
    void Scroll(int bar, UINT code, UINT pos)
    {
        // The call is recorded whether or not the bar is then moved.
        scrolls.push_back({bar, code, pos});
        if (!moveBars)
            return;
        SCROLLINFO si;
        GetScrollInfo(bar, &si);
        // Line and page codes move relative to the present position, thumb codes set it outright,
        // and other codes leave it alone.
        int p = si.nPos;
        switch (code) {
        case SB_LINEUP: p -= 1; break;
        case SB_LINEDOWN: p += 1; break;
        case SB_PAGEUP: p -= int(si.nPage); break;
        case SB_PAGEDOWN: p += int(si.nPage); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: p = int(pos); break;
        default: break;
        }
        // Steps past an end stop there: a page up of 10 from position 5 gives -5, which becomes 0.
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow.
        si.nPos = std::clamp(p, 0, std::max(si.nMax, 0));
        si.fMask = SIF_ALL;
        SetScrollInfo(bar, &si);
    }
};

// Grabs the client widget as it paints now.
inline QImage Grab(CWnd& wnd)
{
    // One fixed format lets images be compared by colour, whatever format the grab came in.
    return wnd.GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
