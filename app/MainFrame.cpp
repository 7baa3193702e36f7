/*
 * Builds the main window's bars, makes the overview and the layers window on demand, and answers
 * the commands that toggle them. OnOwnCommand tries its own table before the base class. The
 * overview's place goes to the profile on a toggle and on an agreed close, and is read back when
 * the overview is made; the layers window is asked to restore its own state. Both restore calls
 * need the active view or document, so they come after the first map exists. OnSessionEnd sets a
 * flag that CanCloseFrame reads, so it has to run before the close.
 */
#include "app/MainFrame.h"

#include <iterator>

#include "app/PlenwickApp.h"
#include "document/PlenwickDoc.h"
#include "platform/Profile.h"
#include "res/Ids.h"
#include "ui/LayersWindow.h"
#include "ui/Overview.h"
#include "ui/PlenwickView.h"
#include "ui/ToolWindows.h"

namespace {
// Where the overview's shown state and place are kept in the settings.
constexpr const wchar_t* kOverviewSection = L"Overview";
}  // namespace

CMainFrame::CMainFrame() = default;

// Defined here, where COverview and CLayersWindow are complete types: the unique_ptr members
// cannot delete the forward declarations in the header.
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
    // Keep the ID_SEPARATOR pane: CRecovery::ShowFailure looks it up by that id to show its
    // message.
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
    // Without an active CPlenwickDoc the pointer stays null, and the next call tries again.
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
    // Reads the member, not LayersWindow(), so that updating the menu never makes the window.
    ui->SetCheck(m_layersWindow && m_layersWindow->IsShown() ? 1 : 0);
}

void CMainFrame::OnDropFiles(const std::vector<CString>& localPaths, int nonLocalCount)
{
    if (auto* doc = dynamic_cast<CPlenwickDoc*>(GetActiveDocument()))
        doc->OpenDroppedFiles(localPaths, nonLocalCount);
}

void CMainFrame::OnViewOverview()
{
    if (m_overview && m_overview->IsShown())
        m_overview->Show(false);
    else
        ShowOverview();
    SaveOverviewState();
}

void CMainFrame::OnUpdateViewOverview(CCmdUI* ui)
{
    ui->SetCheck(m_overview && m_overview->IsShown() ? 1 : 0);
}

void CMainFrame::RestoreOverview()
{
    // With nothing saved the default 0 leaves the overview hidden.
    if (GetProfileInt(kOverviewSection, L"Shown", 0) != 0)
        ShowOverview();
}

// Made on first use and placed once it shows, when the size of its decoration is known.
// The keyboard stays with the main window: the overview only shows where the view is.
void CMainFrame::ShowOverview()
{
    const bool made = !m_overview;
    if (made) {
        auto* view = dynamic_cast<CPlenwickView*>(GetActiveView());
        // m_overview is still null here, so a later call can make it once there is a view.
        if (!view)
            return;
        m_overview = std::make_unique<COverview>(*view);
    }
    m_overview->Show(true);
    // Only a new overview is placed; showing a hidden one again skips the saved numbers.
    if (made) {
        const int width = GetProfileInt(kOverviewSection, L"Width", 0);
        const int height = GetProfileInt(kOverviewSection, L"Height", 0);
        // A missing size reads as 0 and selects the default place. Left and Top are not tested, as
        // 0 or a negative value can be a real position.
        if (width > 0 && height > 0)
            m_overview->SetWindowPos(nullptr, GetProfileInt(kOverviewSection, L"Left", 0),
                                     GetProfileInt(kOverviewSection, L"Top", 0), width, height, SWP_NOZORDER);
        else
            ui::PlaceBesideMainWindow(*m_overview, ui::BesideMain::Bottom);
    }
    ShowWindow(SW_SHOW);
}

void CMainFrame::SaveOverviewState() const
{
    if (!m_overview)
        return;   // not shown in this run: what was saved before still holds
    CRect place;
    m_overview->GetWindowRect(&place);
    WriteProfileInt(kOverviewSection, L"Shown", m_overview->IsShown() ? 1 : 0);
    WriteProfileInt(kOverviewSection, L"Left", place.left);
    WriteProfileInt(kOverviewSection, L"Top", place.top);
    // Sizes, not right and bottom edges, because SetWindowPos takes them: left 100 and right 340
    // are saved as 240.
    WriteProfileInt(kOverviewSection, L"Width", place.Width());
    WriteProfileInt(kOverviewSection, L"Height", place.Height());
}

bool CMainFrame::OnOwnCommand(UINT id, CCmdUI* ui)
{
    static constexpr CommandEntry table[] = {
        OnCommand<&CMainFrame::OnViewTools, &CMainFrame::OnUpdateViewTools>(ID_VIEW_TOOLS),
        OnCommand<&CMainFrame::OnViewOverview, &CMainFrame::OnUpdateViewOverview>(ID_VIEW_OVERVIEW),
        OnCommand<&CMainFrame::OnViewLayers, &CMainFrame::OnUpdateViewLayers>(ID_VIEW_LAYERS),
    };
    return DispatchCommand(table, id, ui) || CFrameWnd::OnOwnCommand(id, ui);
}

bool CMainFrame::CanCloseFrame()
{
    auto* doc = dynamic_cast<CPlenwickDoc*>(GetActiveDocument());
    // The order matters: at the session's end, or without a document, SaveModified is not reached
    // and no question appears. If it returns false, the window stays and no overview state is
    // written.
    const bool closing = m_sessionEnding || !doc || doc->SaveModified();
    // Now, while the overview still shows as the user left it.
    if (closing)
        SaveOverviewState();
    return closing;
}

void CMainFrame::OnSessionEnd()
{
    // Stays set, so later CanCloseFrame calls agree even for a modified map; its changes are left
    // to the recovery copy.
    m_sessionEnding = true;
    if (auto* app = dynamic_cast<CPlenwickApp*>(AfxGetApp()))
        app->KeepRecoveryCopy();
}
