#pragma once
// The application object: start-up and the About box.
#include <memory>
#include <vector>

#include "app/Recovery.h"

#include "platform/CString.h"
#include "platform/Dialog.h"
#include "platform/Frame.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
};

class CPlenwickApp : public CWinApp {
public:
    // Arguments after the program name.
    explicit CPlenwickApp(std::vector<CString> args = {});
    BOOL InitInstance() override;
    void OnAppAbout();
    // The desktop session is ending: the unsaved map's recovery copy is kept for the next start.
    void KeepRecoveryCopy();
    CRecovery* Recovery() const { return m_recovery.get(); }

protected:
    bool OnOwnCommand(UINT id, CCmdUI* ui) override;

private:
    std::vector<CString> m_args;
    std::unique_ptr<CRecovery> m_recovery;
};
