#pragma once
// The map view: paints the document and hands mouse input to it.
#include "platform/Doc.h"

class CPlenwickDoc;
class CScrollBar;

class CPlenwickView : public CView {
public:
    CPlenwickView();
    ~CPlenwickView() override;

    CPlenwickDoc* GetDocument() const;

    void OnDraw(CDC* dc) override;
    void PreCreateWindow(bool& wantsScrollBars) override;

    // Both scroll bars from the map's size and the client size; runs on every resize.
    void UpdateScrollRanges();

    // Message handlers, public so that tools and benchmarks can drive the real view.
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void Scroll(int bar, UINT code, UINT pos);
};
