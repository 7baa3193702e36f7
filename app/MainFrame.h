#pragma once
// The main window: menus, the main and tools toolbars and the status bar around the view,
// and the overview and the layers window beside it.
#include <memory>

#include "platform/Frame.h"

class COverview;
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
    void OnViewOverview();
    void OnUpdateViewOverview(CCmdUI* ui);
    // Shows the overview where it was if it was shown when the editor last closed; once
    // the view is there.
    void RestoreOverview();
    // Null until the overview is first shown.
    COverview* GetOverview() const { return m_overview.get(); }

    // A modified map is asked about before the window closes (close button, File > Exit).
    bool CanCloseFrame() override;
    // The session's end keeps a recovery copy instead of asking.
    void OnSessionEnd() override;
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
    bool m_sessionEnding = false;   // the windows close without a question
    void ShowOverview();
    void SaveOverviewState() const;
    std::unique_ptr<COverview> m_overview;
    CLayersWindow* LayersWindow();
    std::unique_ptr<CLayersWindow> m_layersWindow;
};
