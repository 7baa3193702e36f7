#pragma once
// Dialogs built from registered templates, file dialogs and message boxes.
#include <initializer_list>
#include <memory>

#include "platform/CString.h"
#include "platform/Wnd.h"

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr UINT MB_OK = 0;

class CDataExchange {
public:
    bool m_bSaveAndValidate = false;
    class CDialog* m_pDlgWnd = nullptr;
};

// Moves text between an edit control of the dialog and a member.
void DDX_Text(CDataExchange* dx, int controlId, CString& value);

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Modal: shows the dialog and returns IDOK or IDCANCEL.
    virtual INT_PTR DoModal();
    // Modeless: creates the window (hidden) and runs OnInitDialog.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    void EndDialog(int result);

    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange*) {}
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Control texts, for data exchange and tests.
    CString GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const wchar_t* text);
    // A control greyed out (false) or usable again.
    void EnableDlgItem(int id, BOOL enable);
    // Dialog units of the template's font to client pixels, as the controls are laid out.
    void MapDialogRect(CRect* rect) const;
    UINT TemplateId() const { return m_templateId; }

protected:
    void OnEscape() override { OnCancel(); }
    // Menu commands of a dialog with its own menu arrive here.
    bool OnOwnCommand(UINT id, CCmdUI* ui) override { return CWnd::OnOwnCommand(id, ui); }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    UINT m_templateId;
    CWnd* m_parent;
};

constexpr UINT OFN_READONLY = 0x1;
constexpr UINT OFN_OVERWRITEPROMPT = 0x2;
constexpr UINT OFN_FILEMUSTEXIST = 0x1000;

class CFileDialog {
public:
    // filter: "description|pattern|...||". Given a default extension, a name typed without
    // one gets the chosen filter's extension, or the default one ("pwm") when that filter
    // names none (every file); a null default extension keeps the name as typed.
    CFileDialog(BOOL openFileDialog, const wchar_t* defaultExt = nullptr, const wchar_t* fileName = nullptr,
                UINT flags = 0, const wchar_t* filter = nullptr, CWnd* parent = nullptr);
    INT_PTR DoModal();
    CString GetPathName() const { return m_path; }

private:
    bool m_open;
    bool m_addExtension;
    CString m_defaultExt;  // without "*." or "."; empty when it names no particular one
    CString m_fileName;
    UINT m_flags;
    CString m_filter;
    CString m_path;
};

// No icon and an OK button only; the caption as given.
int MessageBoxW(CWnd* owner, const wchar_t* text, const wchar_t* caption, UINT type = MB_OK);
// The caption is the application title.
int AfxMessageBox(const wchar_t* text, UINT type = MB_OK);

// A question with the editor's own buttons, shown left to right in the order given, with
// no icon. Returns the index of the button chosen. Enter chooses defaultIndex (-1: no
// default button); Escape and the close box choose escapeIndex. Text, caption and button
// labels are translated here, as MessageBoxW does; "&" in a label marks its mnemonic.
// Returns -1 without asking when there are no buttons or an index names none.
int AskQuestion(CWnd* owner, const wchar_t* text, const wchar_t* caption,
                std::initializer_list<const wchar_t*> buttons, int defaultIndex, int escapeIndex);
