#pragma once
// The main window: menus, the main and tools toolbars and the status bar around the view.
#include "platform/Frame.h"

class CMainFrame : public CFrameWnd {
public:
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    CToolBar m_wndToolsBar;

    void OnViewTools();
    void OnUpdateViewTools(CCmdUI* ui);

protected:
    int OnCreate() override;
    // Files dropped on any window of the editor open in its document.
    void OnDropFiles(const std::vector<CString>& localPaths, int nonLocalCount) override;
    bool OnOwnCommand(UINT id, CCmdUI* ui) override;
};
