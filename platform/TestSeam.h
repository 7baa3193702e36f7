#pragma once
// The one hook for driving modal UI without blocking: tests and batch mode install a
// responder; without one the real dialogs appear.
#include <optional>

#include "platform/CString.h"

class CDialog;

class ModalResponder {
public:
    virtual ~ModalResponder() = default;
    // A message box was shown; it counts as answered with OK.
    virtual void OnMessageBox(const CString& text, const CString& caption) = 0;
    // A file dialog: the path to return, or nothing for Cancel.
    virtual std::optional<CString> OnFileDialog(bool open) { (void)open; return std::nullopt; }
    // The same, where the answer may also pick a filter: `filter` comes in as the
    // preselected one (1-based, in the filter string's order).
    virtual std::optional<CString> OnFileDialogWithFilter(bool open, int& filter)
    {
        (void)filter;
        return OnFileDialog(open);
    }
    // A modal dialog is up with its fields filled: change them, then return IDOK or IDCANCEL.
    virtual int OnDialog(CDialog& dialog) { (void)dialog; return 2; }
    // The print dialog: a PDF file to print into, or nothing for Cancel.
    virtual std::optional<CString> OnPrintDialog() { return std::nullopt; }
};

// Installs (or with null removes) the responder; returns the one before.
ModalResponder* SetModalResponder(ModalResponder* responder);
ModalResponder* GetModalResponder();
