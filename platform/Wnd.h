#pragma once
// Windows with Win32-style scroll bars, mouse input and painting, on Qt widgets.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/Cmd.h"
#include "platform/Types.h"

class QWidget;
class CDC;
class CFrameWnd;

namespace platform { class WndWidget; struct WndState; }

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

constexpr UINT SIF_RANGE = 0x1, SIF_PAGE = 0x2, SIF_POS = 0x4, SIF_TRACKPOS = 0x10;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
constexpr int SB_HORZ = 0, SB_VERT = 1;
constexpr UINT SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2, SB_PAGELEFT = 2, SB_PAGEDOWN = 3, SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6;
constexpr UINT SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8;
constexpr UINT RDW_INVALIDATE = 0x1, RDW_ERASE = 0x4, RDW_UPDATENOW = 0x100;
constexpr UINT SWP_NOMOVE = 0x2, SWP_NOZORDER = 0x4, SWP_SHOWWINDOW = 0x40;
constexpr int SW_HIDE = 0, SW_SHOW = 5;
constexpr UINT SIZE_RESTORED = 0;
constexpr UINT MK_SHIFT = 0x4, MK_CONTROL = 0x8;
constexpr int WHEEL_DELTA = 120;

// One turn of a wheel or stroke on a touchpad. Positive values scroll towards the start
// (up, left). Angles are in 120ths of a notch; pixels are the exact distances a touchpad
// gives, 0 when the device gives none. The layer does not swap axes for Shift.
struct WheelInput {
    int angleX = 0, angleY = 0;
    int pixelX = 0, pixelY = 0;
    UINT flags = 0;   // MK_CONTROL, MK_SHIFT
};

// A scroll-bar control. The editor's windows only use their own bars, for which
// scroll handlers receive a null control.
class CScrollBar;

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Scroll bars. State lives here; the platform rule limits page and position on
    // every write, and a bar whose page covers its range hides with position 0.
    BOOL GetScrollInfo(int bar, SCROLLINFO* info, UINT mask = SIF_ALL) const;
    BOOL SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw = TRUE);
    int GetScrollPos(int bar) const;
    bool IsScrollBarVisible(int bar) const;

    // The client rectangle starts at (0, 0) and excludes visible scroll bars.
    void GetClientRect(CRect* rect) const;
    // The outer rectangle of the top-level window, in screen coordinates.
    void GetWindowRect(CRect* rect) const;
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);

    // The title. A frame shows its document's modified marker in it; GetWindowText
    // answers the text as set, without the marker.
    virtual void SetWindowText(const wchar_t* text);
    CString GetWindowText() const;
    BOOL ShowWindow(int cmd);
    bool IsWindowVisible() const;
    BOOL DestroyWindow();

    void Invalidate(BOOL erase = TRUE);
    // RDW_UPDATENOW repaints before returning.
    BOOL RedrawWindow(const CRect* rect = nullptr, const void* region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);

    CFrameWnd* GetParentFrame() const;

    // The widget that shows the client area (tests grab and click it); null before creation.
    QWidget* GetClientWidget() const;
    // The top-level widget, or the client widget for a child window.
    QWidget* GetTopWidget() const;

protected:
    // Makes this window's client widget. With a frame the client sits inside it;
    // the frame is the top-level window (it may carry a menu bar).
    void CreateClient(QWidget* parent, QWidget* topLevel = nullptr);
    // For a window whose top-level someone else builds (a frame): title, geometry and
    // visibility calls act on it, and the windows inside find it with GetParentFrame.
    void AttachTopLevel(QWidget* topLevel);
    // The title with the desktop's modified marker after its first markerAt characters;
    // the marker shows while the top-level window is marked modified.
    void SetTitleWithMarker(const wchar_t* text, std::size_t markerAt);

    virtual void OnPaint() {}
    virtual void OnLButtonDown(UINT, CPoint) {}
    virtual void OnLButtonUp(UINT, CPoint) {}
    virtual void OnRButtonDown(UINT, CPoint) {}
    virtual void OnRButtonUp(UINT, CPoint) {}
    virtual void OnMouseMove(UINT, CPoint) {}
    // While the middle button is held, moves and its release arrive from anywhere.
    virtual void OnMButtonDown(UINT, CPoint) {}
    virtual void OnMButtonUp(UINT, CPoint) {}
    // A wheel over the client area or a bar (over the horizontal bar a turn is sideways).
    virtual void OnMouseWheel(const WheelInput&, CPoint) {}
    // The pointer has left the client area.
    virtual void OnMouseLeave() {}
    virtual void OnHScroll(UINT, UINT, CScrollBar*) {}
    virtual void OnVScroll(UINT, UINT, CScrollBar*) {}
    virtual void OnSize(UINT, int, int) {}
    // Esc pressed in the window.
    virtual void OnEscape() {}
    // Files were dropped on the window (a URL list): the local ones as paths, in the order
    // given, and how many URLs were not local files. It arrives from the event loop once
    // the drop is over, so it may show dialogs. By default the main frame hears of it, so
    // that one handler there serves every window.
    virtual void OnDropFiles(const std::vector<CString>& localPaths, int nonLocalCount);
    // The window is gone; an object that owns itself deletes itself here.
    virtual void PostNcDestroy() {}

private:
    friend class platform::WndWidget;
    friend class CPaintDC;
    std::unique_ptr<platform::WndState> m_state;
};
