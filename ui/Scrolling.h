#pragma once
// Pixel scrolling shared by the map view and the palette: ranges from a content size,
// scroll messages, the wheel and the middle-button pan.
#include "platform/Wnd.h"

namespace ui {

// Both bars from the content size (grid lines included). The page is half a chip at
// 1:1, whatever the zoom, so a page step moves the same distance at every zoom.
void UpdateScrollRanges(CWnd& window, int totalW, int totalH, int chipW, int chipH);

// Applies one scroll code to a bar: lines of 1 pixel, pages of nPage, thumb positions
// as given, the result held within 0..nMax before the bar's own limits apply.
void ScrollBar(CWnd& window, int bar, UINT code, UINT pos);

// Puts a bar at a pixel position, held the same way as a scroll message.
void ScrollTo(CWnd& window, int bar, long long pos);

// The zoom command `steps` steps away from `zoom` along 50, 100, 150 and 200 %; the
// ends hold. Positive steps zoom in.
UINT ZoomCommandAfter(double zoom, int steps);

// Wheel turns become pixels: three pitches a notch, or a touchpad's own pixels; Shift
// turns a plain wheel sideways. Part-notches add up over turns.
class WheelScroller {
public:
    void Scroll(CWnd& window, const WheelInput& wheel, int pitchX, int pitchY);
    // Whole notches of a turn, for zooming: positive away from the user.
    int ZoomSteps(const WheelInput& wheel);

private:
    long long m_restX = 0, m_restY = 0;   // in 120ths of a pixel
    int m_zoomRest = 0;
};

// Dragging with the middle button moves the content with the pointer.
class Panner {
public:
    void Begin(CPoint at);
    void End() { m_active = false; }
    bool Active() const { return m_active; }
    // Scrolls by the pointer's motion since the last call.
    void Move(CWnd& window, CPoint at);

private:
    bool m_active = false;
    CPoint m_last;
};

}  // namespace ui
