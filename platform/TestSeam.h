#pragma once
// The one hook for driving modal UI without blocking: tests and batch mode install a
// responder; without one the real dialogs appear.
#include <optional>
#include <vector>

#include "platform/CString.h"
#include "platform/Types.h"

class CDialog;

// A question asked with AskQuestion, its texts translated as they would be shown.
struct ModalQuestion {
    CString text;
    CString caption;
    std::vector<CString> buttons;   // left to right, mnemonics ("&S") included
    int defaultIndex;               // the button Enter chooses, -1 for none
    int escapeIndex;                // the button Escape and the close box choose
};

class ModalResponder {
public:
    virtual ~ModalResponder() = default;
    // A message box was shown; it counts as answered with OK.
    virtual void OnMessageBox(const CString& text, const CString& caption) = 0;
    // A question: the index of the button to choose. By default what Escape would give,
    // so a responder that knows nothing of questions leaves everything as it was. An
    // index outside the buttons counts as Escape too.
    virtual int OnQuestion(const ModalQuestion& question) { return question.escapeIndex; }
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
    // The colour dialog, opened on `initial`: the colour chosen, or nothing for Cancel.
    virtual std::optional<COLORREF> OnColorDialog(COLORREF initial) { (void)initial; return std::nullopt; }
    // The print dialog: a PDF file to print into, or nothing for Cancel.
    virtual std::optional<CString> OnPrintDialog() { return std::nullopt; }
    // Long work reports `done` of `total` (CProgress::Step); false cancels it. Every step
    // arrives here, none is shown, and no events are processed.
    virtual bool OnProgress(const CString& label, long long done, long long total)
    {
        (void)label, (void)done, (void)total;
        return true;
    }
};

// Installs (or with null removes) the responder; returns the one before.
ModalResponder* SetModalResponder(ModalResponder* responder);
ModalResponder* GetModalResponder();
