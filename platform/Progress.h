#pragma once
// Progress of long work in the UI thread's hands: a window-modal dialog with a Cancel
// button that appears only when the work lasts.
#include <memory>

class CWnd;
namespace platform { struct ProgressState; }

class CProgress {
public:
    // Work of `total` steps for `owner`'s window (the main frame when null); 0 or less
    // for work of unknown length, shown as a busy bar. The dialog, captioned with the
    // application's title and labelled with `label` (translated here), appears once the
    // work has run 0.5 s: quick work shows nothing.
    CProgress(CWnd* owner, const wchar_t* label, long long total);
    ~CProgress();  // the dialog goes
    CProgress(const CProgress&) = delete;
    CProgress& operator=(const CProgress&) = delete;

    // `done` of the steps are done. Lets the windows repaint meanwhile (every 15 ms or so):
    // user input waits until the dialog is up, which then blocks it everywhere but on
    // the dialog. False once Cancel was chosen (its button, Escape or the close box), and
    // from then on. Call it from the UI thread; work on another thread reports here.
    bool Step(long long done);

private:
    std::unique_ptr<platform::ProgressState> m_impl;
};
