/*
 * Works out a window's position from two window rectangles and moves it, keeping its size.
 */
#include "ui/ToolWindows.h"

#include <algorithm>

#include "platform/Frame.h"

namespace ui {

void PlaceBesideMainWindow(CWnd& window, BesideMain where)
{
    CFrameWnd* frame = AfxGetMainWnd();
    if (!frame || !frame->IsWindowVisible())
        return;
    CRect main, own;
    frame->GetWindowRect(&main);
    window.GetWindowRect(&own);
    // Heights 600 and 400 give offsets 0, 100 or 200; a taller window always aligns at the top.
    const int room = std::max(0, main.Height() - own.Height());
    const int top = main.top + (where == BesideMain::Top ? 0 : where == BesideMain::Middle ? room / 2 : room);
    window.SetWindowPos(nullptr, main.right + 8, top, own.Width(), own.Height(), SWP_NOZORDER);
}

}  // namespace ui
