#pragma once
// The chip palette: a modeless window that shows the document's chip set and holds the
// two picks.
#include "document/ChipSet.h"
#include "platform/CString.h"
#include "platform/Dc.h"
#include "platform/Dialog.h"
#include "ui/Scrolling.h"

class CPlenwickDoc;

class CDialogParts : public CDialog {
public:
    // Creates, shows and fits the window over a loaded chip set, which outlives it.
    explicit CDialogParts(ChipSet& chipSet);
    ~CDialogParts() override;

    CString GetImagePath() const { return m_imagePath; }
    int PrimaryChip() const;
    int SecondaryChip() const;

    const ChipSet& m_chipSet;
    // The chip set's picture, read where the palette's code reads it.
    const CString& m_imagePath;
    CDC& m_memDC;
    const int& m_imageWidth;
    const int& m_imageHeight;
    int m_columns = 1;
    int m_rows = 1;
    double m_zoom = 1.0;
    CPoint m_secondary;
    CPoint m_primary;

    // Cuts the image by the current chip size into m_columns × m_rows chips, and lays
    // the scroll bars out for the new grid.
    void CountChips();
    CPoint CellFromPoint(int x, int y) const;
    void UpdateScrollRanges();
    void FitWindowToImage();

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    bool OnOwnCommand(UINT id, CCmdUI* ui) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMButtonDown(UINT flags, CPoint point) override;
    void OnMButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseWheel(const WheelInput& wheel, CPoint point) override;
    void OnZoom(UINT id);
    void OnPartsClose();

private:
    void RepaintNow();
    void Scroll(int bar, UINT code, UINT pos);
    ui::WheelScroller m_wheel;
    ui::Panner m_pan;
};
