#pragma once
// The small modal dialog that asks for a width and a height.
#include "platform/CString.h"
#include "platform/Dialog.h"

class CDialogMapSize : public CDialog {
public:
    CDialogMapSize(CWnd* owner, int width, int height);

    CString m_strWidth;
    CString m_strHeight;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
