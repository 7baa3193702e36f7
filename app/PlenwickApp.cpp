#include "app/PlenwickApp.h"

#include "app/MainFrame.h"
#include "document/PlenwickDoc.h"
#include "platform/Shell.h"
#include "res/Commands.h"
#include "res/Ids.h"
#include "ui/PlenwickView.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

CPlenwickApp::CPlenwickApp(std::vector<CString> args) : m_args(std::move(args)) {}

BOOL CPlenwickApp::InitInstance()
{
    RegisterPlenwickResources();
    if (!CWinApp::InitInstance())
        return FALSE;
    SetRegistryKey(L"アプリケーション ウィザードで生成されたローカル アプリケーション");  // not translated: names the settings folder
    LoadStdProfileSettings(4);
    AddDocTemplate(CSingleDocTemplate::Make<CPlenwickDoc, CMainFrame, CPlenwickView>(IDR_MAINFRAME));

    // Start with a new map; a file named on the command line opens once the window is up,
    // so that its messages have a window to belong to.
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo, m_args);
    CCommandLineInfo newMap;
    if (!ProcessShellCommand(newMap))
        return FALSE;
    m_pMainWnd->ShowWindow(SW_SHOW);
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) {
        frame->RestoreOverview();
        frame->RestoreLayersWindow();
    }
    m_recovery = std::make_unique<CRecovery>(*static_cast<CPlenwickDoc*>(GetDocTemplate()->GetDocument()));
    const std::optional<CString> restored = m_recovery->OfferLeftCopies();
    // A restored copy of the file named on the command line already is that file.
    if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen &&
        !(restored && !restored->IsEmpty() && AbsolutePath(*restored) == AbsolutePath(cmdInfo.m_strFileName)))
        // Full, as the Open dialog gives it: a chip set opened so is kept in maps by that path.
        OpenDocumentFile(AbsolutePath(cmdInfo.m_strFileName));
    return TRUE;
}

void CPlenwickApp::KeepRecoveryCopy()
{
    if (m_recovery)
        m_recovery->KeepForNextStart();
}

void CPlenwickApp::OnAppAbout()
{
    CAboutDlg about;
    about.DoModal();
}

bool CPlenwickApp::OnOwnCommand(UINT id, CCmdUI* ui)
{
    static constexpr CommandEntry table[] = {
        OnCommand<&CPlenwickApp::OnAppAbout>(ID_APP_ABOUT),
    };
    return DispatchCommand(table, id, ui) || CWinApp::OnOwnCommand(id, ui);
}
