#pragma once
// The overview: a tool window of the main window with the whole map in little and the
// part the map view shows framed on it. A click or a drag there brings that point to
// the view's centre; the wheel over it zooms the view.
#include "platform/Dialog.h"
#include "ui/OverviewImage.h"
#include "ui/PlenwickView.h"

class CPlenwickDoc;

class COverview : public CDialog, public ViewFollower {
public:
    // Made hidden. The view outlives it, or tells it when it goes.
    explicit COverview(CPlenwickView& view);
    ~COverview() override;

    // Shown, the overview follows the view; hidden, it keeps nothing of the map.
    void Show(bool show);
    bool IsShown() const { return m_shown; }

    // The view's visible part, in client coordinates; empty before the image is built.
    CRect FrameRect() const;
    const OverviewImage& Image() const { return m_image; }
    // How often the whole image was worked out, telling a rebuild from an update.
    int Rebuilds() const { return m_rebuilds; }

    void OnViewChanged() override;
    void OnViewGone() override;

protected:
    // The close box and Esc hide the window; the command shows it again.
    void OnCancel() override;
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseWheel(const WheelInput& wheel, CPoint point) override;

private:
    CPlenwickDoc* Document() const;
    void CentreViewOn(CPoint point);

    CPlenwickView* m_view;
    OverviewImage m_image;
    CRect m_frame;   // where the frame was last drawn or asked to be
    bool m_shown = false;
    bool m_dragging = false;
    int m_rebuilds = 0;
};
