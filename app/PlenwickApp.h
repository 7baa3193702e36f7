#pragma once
// The application object: start-up and the About box.
#include <vector>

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

protected:
    bool OnOwnCommand(UINT id, CCmdUI* ui) override;

private:
    std::vector<CString> m_args;
};
