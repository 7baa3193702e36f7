#pragma once
// Pixel scrolling shared by the map view and the palette: ranges from a content size,
// and the handling of one scroll message.
#include "platform/Wnd.h"

namespace ui {

// Both bars from the content size (grid lines included). The page is half a chip at
// 1:1, whatever the zoom, so a page step moves the same distance at every zoom.
void UpdateScrollRanges(CWnd& window, int totalW, int totalH, int chipW, int chipH);

// Applies one scroll code to a bar: lines of 1 pixel, pages of nPage, thumb positions
// as given, the result held within 0..nMax before the bar's own limits apply.
void ScrollBar(CWnd& window, int bar, UINT code, UINT pos);

}  // namespace ui
