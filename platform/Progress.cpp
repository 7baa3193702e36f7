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
    QPointer<QProgressDialog> dialog;   // goes with its owner window if that goes first
    bool withDialog = false;            // made with a dialog: the seam is not answering
    ~ProgressState() { delete dialog.data(); }
    QElapsedTimer clock, sinceEvents;
};

}  // namespace platform

CProgress::CProgress(CWnd* owner, const wchar_t* label, long long total) : m_impl(std::make_unique<platform::ProgressState>())
{
    m_impl->label = CString(Translate(label ? label : L""));
    m_impl->total = total;
    if (GetModalResponder())
        return;
    CWnd* window = owner ? owner : AfxGetMainWnd();
    QWidget* parent = window && window->GetTopWidget() ? window->GetTopWidget() : QApplication::activeWindow();
    m_impl->withDialog = true;
    m_impl->dialog = new QProgressDialog(Shown(m_impl->label.Str()), Shown(Translate(TR("Plenwick", "キャンセル"))),
                                         0, total > 0 ? kScale : 0, parent);
    QProgressDialog& dialog = *m_impl->dialog;
    dialog.setWindowTitle(Shown(AfxGetAppName()));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAutoReset(false);   // it stays until the work is over, done or not
    dialog.setAutoClose(false);
    dialog.setMinimumDuration(kShowAfterMs);
    // Escape and the close box cancel, as the button does.
    QObject::connect(&dialog, &QDialog::rejected, &dialog, &QProgressDialog::cancel);
    dialog.setValue(0);   // its clock starts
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
    if (!d.dialog) {   // its owner window is gone, and with it the work's reason
        d.cancelled = true;
        return false;
    }
    // Not before the delay: the toolkit would show the dialog as soon as it guesses that
    // the work will take longer, which makes a short job flash a window.
    if (d.total > 0 && (d.dialog->isVisible() || d.clock.elapsed() >= kShowAfterMs)) {
        const long long clamped = std::clamp(done, 0LL, d.total);
        const int value = int(double(clamped) / double(d.total) * kScale);
        if (value != d.dialog->value() && value > 0)   // setting the start again restarts the clock
            d.dialog->setValue(value);
    }
    if (d.sinceEvents.elapsed() >= kEventsEveryMs) {
        QCoreApplication::processEvents(d.dialog->isVisible() ? QEventLoop::AllEvents
                                                              : QEventLoop::ExcludeUserInputEvents);
        d.sinceEvents.restart();
    }
    d.cancelled = d.dialog->wasCanceled();
    if (d.cancelled)
        d.dialog->hide();
    return !d.cancelled;
}
