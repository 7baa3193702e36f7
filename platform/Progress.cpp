// The progress dialog over Qt's, answered by the test seam when one is installed.
#include "platform/Progress.h"

#include <algorithm>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

#include "platform/CString.h"
#include "platform/Frame.h"
#include "platform/TestSeam.h"
#include "platform/Translate.h"

namespace {

// The bar's range: an int, whatever the work counts.
constexpr int kScale = 10000;
constexpr int kShowAfterMs = 500;
constexpr int kEventsEveryMs = 15;

QString Shown(const std::wstring& text) { return QString::fromStdWString(text); }

}  // namespace

namespace platform {

struct ProgressState {
    CString label;
    long long total = 0;
    bool cancelled = false;
    bool withDialog = false;            // the seam is not answering: a dialog once it lasts
    QPointer<QWidget> owner;            // goes with its window, and with it the work's reason
    bool hadOwner = false;
    QPointer<QProgressDialog> dialog;   // made only once the work has lasted
    bool dialogMade = false;
    ~ProgressState() { delete dialog.data(); }
    QElapsedTimer clock, sinceEvents;
};

}  // namespace platform

namespace {

// Quick work never makes a window: the dialog comes when the work has lasted, at once.
void ShowDialog(platform::ProgressState& d)
{
    d.dialogMade = true;
    d.dialog = new QProgressDialog(Shown(d.label.Str()), Shown(Translate(TR("Plenwick", "キャンセル"))), 0,
                                   d.total > 0 ? kScale : 0, d.owner.data());
    QProgressDialog& dialog = *d.dialog;
    dialog.setWindowTitle(Shown(AfxGetAppName()));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAutoReset(false);   // it stays until the work is over, done or not
    dialog.setAutoClose(false);
    dialog.setMinimumDuration(0);
    // Escape and the close box cancel, as the button does.
    QObject::connect(&dialog, &QDialog::rejected, &dialog, &QProgressDialog::cancel);
    dialog.show();
}

}  // namespace

CProgress::CProgress(CWnd* owner, const wchar_t* label, long long total) : m_impl(std::make_unique<platform::ProgressState>())
{
    m_impl->label = CString(Translate(label ? label : L""));
    m_impl->total = total;
    if (GetModalResponder())
        return;
    CWnd* window = owner ? owner : AfxGetMainWnd();
    m_impl->owner = window && window->GetTopWidget() ? window->GetTopWidget() : QApplication::activeWindow();
    m_impl->hadOwner = !m_impl->owner.isNull();
    m_impl->withDialog = true;
    m_impl->clock.start();
    m_impl->sinceEvents.start();
}

CProgress::~CProgress() = default;

bool CProgress::Step(long long done)
{
    platform::ProgressState& d = *m_impl;
    if (d.cancelled)
        return false;
    if (!d.withDialog) {
        ModalResponder* responder = GetModalResponder();
        d.cancelled = responder && !responder->OnProgress(d.label, done, d.total);
        return !d.cancelled;
    }
    if ((d.hadOwner && !d.owner) || (d.dialogMade && !d.dialog)) {   // its owner window is gone
        d.cancelled = true;
        return false;
    }
    if (!d.dialogMade && d.clock.elapsed() >= kShowAfterMs)
        ShowDialog(d);
    if (d.dialog && d.total > 0) {
        const long long clamped = std::clamp(done, 0LL, d.total);
        const int value = int(double(clamped) / double(d.total) * kScale);
        if (value != d.dialog->value())
            d.dialog->setValue(value);
    }
    if (d.sinceEvents.elapsed() >= kEventsEveryMs) {
        QCoreApplication::processEvents(d.dialog && d.dialog->isVisible() ? QEventLoop::AllEvents
                                                                           : QEventLoop::ExcludeUserInputEvents);
        d.sinceEvents.restart();
    }
    if (!d.dialog)
        return true;
    d.cancelled = d.dialog->wasCanceled();
    if (d.cancelled)
        d.dialog->hide();
    return !d.cancelled;
}
