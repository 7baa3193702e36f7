#pragma once
// The main window: menus, the main and tools toolbars and the status bar around the view,
// and the layers window beside it.
#include <memory>

#include "platform/Frame.h"

class CLayersWindow;

class CMainFrame : public CFrameWnd {
public:
    CMainFrame();
    ~CMainFrame() override;

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    CToolBar m_wndToolsBar;

    void OnViewTools();
    void OnUpdateViewTools(CCmdUI* ui);
    void OnViewLayers();
    void OnUpdateViewLayers(CCmdUI* ui);
    // Makes the layers window once the view is there, shown if it was when the editor
    // last closed.
    void RestoreLayersWindow();
    // Null until it is first made.
    CLayersWindow* GetLayersWindow() const { return m_layersWindow.get(); }

protected:
    int OnCreate() override;
    // Files dropped on any window of the editor open in its document.
    void OnDropFiles(const std::vector<CString>& localPaths, int nonLocalCount) override;
    bool OnOwnCommand(UINT id, CCmdUI* ui) override;

private:
    CLayersWindow* LayersWindow();
    std::unique_ptr<CLayersWindow> m_layersWindow;
};
