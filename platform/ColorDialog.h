#pragma once
// The toolkit's colour dialog, answered by the test seam when one is installed.
#include "platform/Types.h"

class CWnd;

class CColorDialog {
public:
    explicit CColorDialog(COLORREF initial = RGB(0, 0, 0), CWnd* parent = nullptr);
    // IDOK once a colour is chosen, IDCANCEL otherwise.
    int DoModal();
    // The colour chosen, or the initial one before DoModal and after Cancel.
    COLORREF GetColor() const { return m_color; }

private:
    COLORREF m_color;
    CWnd* m_parent;
};
