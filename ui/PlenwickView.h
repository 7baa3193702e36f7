#pragma once
// The map view: paints the document and hands mouse input to it.
#include <optional>

#include "platform/Doc.h"
#include "ui/Scrolling.h"

class CPlenwickDoc;
class CScrollBar;

// A window that shows what the view shows (the overview) and follows it.
class ViewFollower {
public:
    // The view has followed a change of the document, a scroll, a zoom or a resize.
    virtual void OnViewChanged() = 0;
    // The view is going away; no more calls into it.
    virtual void OnViewGone() = 0;

protected:
    ~ViewFollower() = default;
};

class CPlenwickView : public CView {
public:
    CPlenwickView();
    ~CPlenwickView() override;

    CPlenwickDoc* GetDocument() const;

    void OnDraw(CDC* dc) override;
    void PreCreateWindow(bool& wantsScrollBars) override;

    // Both scroll bars from the map's size and the client size; runs on every resize
    // and whenever the map size, chip size or zoom changes.
    void UpdateScrollRanges();
    // Follows a change of what the map's layout depends on, then invalidates.
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;

    // Message handlers, public so that tools and benchmarks can drive the real view.
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMButtonDown(UINT flags, CPoint point) override;
    void OnMButtonUp(UINT flags, CPoint point) override;
    void OnMouseWheel(const WheelInput& wheel, CPoint point) override;
    void OnMouseLeave() override;

    // One follower at a time; null for none.
    void SetFollower(ViewFollower* follower) { m_follower = follower; }

private:
    // What the scroll ranges were computed for.
    struct Layout {
        double zoom = 0;   // 0: not laid out yet
        int chipW = 0, chipH = 0, mapW = 0, mapH = 0;
        friend bool operator==(const Layout&, const Layout&) = default;
    };
    Layout CurrentLayout() const;
    // New ranges after a change of layout; a zoom keeps the anchor's cell in place.
    void FollowLayout();
    void Scroll(int bar, UINT code, UINT pos);
    void Repaint();
    // The cell under the pointer and its chip, in the status bar.
    void ShowPointerCell();

    Layout m_laidOut;
    std::optional<CPoint> m_zoomAnchor;   // client point a zoom holds still; else the centre
    std::optional<CPoint> m_pointer;      // over the client area
    ui::WheelScroller m_wheel;
    ui::Panner m_pan;
    ViewFollower* m_follower = nullptr;
};
