#include "app/MainFrame.h"

#include <iterator>

#include "document/PlenwickDoc.h"
#include "res/Ids.h"
#include "ui/LayersWindow.h"

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

int CMainFrame::OnCreate()
{
    if (CFrameWnd::OnCreate() != 0)
        return -1;
    if (!m_wndToolBar.Create(this, IDR_MAINFRAME, L"mainToolBar", TBSTYLE_FLAT))
        return -1;
    m_wndToolBar.SetHeight(24);
    if (!m_wndToolsBar.Create(this, IDR_TOOLS, L"toolsToolBar"))
        return -1;
    m_wndToolsBar.SetHeight(24);
    static constexpr UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CELL, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                          ID_INDICATOR_SCRL};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, int(std::size(indicators))))
        return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    DockControlBar(&m_wndToolsBar);
    return 0;
}

void CMainFrame::OnViewTools()
{
    ShowControlBar(&m_wndToolsBar, !m_wndToolsBar.IsVisible(), FALSE);
}

void CMainFrame::OnUpdateViewTools(CCmdUI* ui)
{
    ui->SetCheck(m_wndToolsBar.IsVisible() ? 1 : 0);
}

CLayersWindow* CMainFrame::LayersWindow()
{
    if (!m_layersWindow)
        if (auto* doc = dynamic_cast<CPlenwickDoc*>(GetActiveDocument()))
            m_layersWindow = std::make_unique<CLayersWindow>(*doc);
    return m_layersWindow.get();
}

void CMainFrame::RestoreLayersWindow()
{
    if (CLayersWindow* layers = LayersWindow())
        layers->RestoreShownState();
}

void CMainFrame::OnViewLayers()
{
    if (CLayersWindow* layers = LayersWindow())
        layers->Show(!layers->IsShown());
}

void CMainFrame::OnUpdateViewLayers(CCmdUI* ui)
{
    ui->SetCheck(m_layersWindow && m_layersWindow->IsShown() ? 1 : 0);
}

void CMainFrame::OnDropFiles(const std::vector<CString>& localPaths, int nonLocalCount)
{
    if (auto* doc = dynamic_cast<CPlenwickDoc*>(GetActiveDocument()))
        doc->OpenDroppedFiles(localPaths, nonLocalCount);
}

bool CMainFrame::OnOwnCommand(UINT id, CCmdUI* ui)
{
    static constexpr CommandEntry table[] = {
        OnCommand<&CMainFrame::OnViewTools, &CMainFrame::OnUpdateViewTools>(ID_VIEW_TOOLS),
        OnCommand<&CMainFrame::OnViewLayers, &CMainFrame::OnUpdateViewLayers>(ID_VIEW_LAYERS),
    };
    return DispatchCommand(table, id, ui) || CFrameWnd::OnOwnCommand(id, ui);
}
