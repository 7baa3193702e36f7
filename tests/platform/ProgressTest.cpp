// Progress of long work: through the seam, and the real dialog after its delay.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include "platform/Progress.h"
#include "platform/TestSeam.h"
#include "tests/platform/Modal.h"
#include "tests/support/TestSupport.h"

namespace {

// Drives CProgress step by step and checks when it tells the work to stop. With a responder in
// place the steps are answered by OnProgress and no dialog appears; without one, the real
// QProgressDialog is awaited, cancelled and checked. Work is the simulated long job: it calls Step
// about every 2 ms, notes when a modal dialog is first seen and lets a callback decide when to
// end.
class CancellingResponder : public testing_support::RecordingResponder {
public:
    // Steps count from 0, so -1 matches none of them and nothing is cancelled.
    int cancelAt = -1;
    struct Report {
        CString label;
        long long done, total;
    };
    std::vector<Report> reports;
    bool OnProgress(const CString& label, long long done, long long total) override
    {
        // Stored before answering, so the step that is refused is in the list too.
        reports.push_back({label, done, total});
        return done != cancelAt;
    }
};

TEST(Progress, TheSeamSeesEveryStepAndCancelsWhereItChooses)
{
    CancellingResponder responder;
    responder.cancelAt = 3;
    CProgress progress(nullptr, L"書き出しています…", 10);
    std::vector<bool> answers;
    for (int i = 0; i < 6; ++i)
        answers.push_back(progress.Step(i));
    // Steps 0 to 2 go on and step 3 is refused. Steps 4 and 5 return false without a report, which
    // makes six answers but four reports.
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true, false, false, false}));
    ASSERT_EQ(responder.reports.size(), 4u) << "nothing is asked once cancelled";
    EXPECT_EQ(responder.reports[3].label, CString(L"書き出しています…"));
    EXPECT_EQ(responder.reports[3].done, 3);
    EXPECT_EQ(responder.reports[3].total, 10);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // A responder that knows nothing of progress lets the work run.
    testing_support::RecordingResponder plain;
    CProgress other(nullptr, L"読み込んでいます…", 2);
    EXPECT_TRUE(other.Step(1));
    EXPECT_TRUE(other.Step(2));
}

// Steps through work of `total` steps every 2 ms until `stop` says so; the time the dialog
// was first seen, -1 if never.
qint64 Work(CProgress& progress, long long total, const std::function<bool(long long, bool)>& stop)
{
    QElapsedTimer clock;
    clock.start();
    qint64 seen = -1;
    for (long long i = 0;; ++i) {
        // The counter may run past the total while the callback still wants more steps; Step is
        // then given the total again.
        const bool going = progress.Step(std::min(i, total));
        if (seen < 0 && QApplication::activeModalWidget())
            seen = clock.elapsed();
        // The ten-second limit ends the loop even if the dialog never comes or its cancelling has
        // no effect.
        if (stop(i, going) || clock.elapsed() > 10000)
            return seen;
        QThread::msleep(2);
    }
}

TEST(Progress, QuickWorkShowsNothing)
{
    ProbeOwner owner;
    CProgress progress(&owner.wnd, L"書き出しています…", 100);
    EXPECT_EQ(Work(progress, 100, [](long long i, bool) { return i >= 100; }), -1);  // about 0.2 s
}

TEST(Progress, TheDialogComesAfterHalfASecondAndItsCancelStopsTheWork)
{
    struct Way {
        const char* name;
        std::function<void(QProgressDialog*)> cancel;
    };
    const std::vector<Way> ways = {
        {"button", [](QProgressDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>(), Qt::LeftButton); }},
        {"escape", [](QProgressDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"closeBox", [](QProgressDialog* d) { d->close(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ProbeOwner owner;
        int paints = 0;
        owner.wnd.paint = [&](CDC&) { ++paints; };
        QElapsedTimer clock;
        clock.start();
        // At 2 ms a step this work would last over three minutes, so it cannot finish before the
        // dialog appears.
        CProgress progress(&owner.wnd, L"書き出しています…", 100000);
        QString title, label;
        QWidget* parent = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
        qint64 cancelledAt = -1;
        long long stoppedAt = -1;
        const qint64 seen = Work(progress, 100000, [&](long long i, bool going) {
            if (i == 10)
                owner.wnd.Invalidate();   // the window repaints while the work runs
            auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            // Done once, at the first step that finds the dialog. Its properties are copied before
            // it is cancelled, because it may be gone afterwards.
            if (dialog && cancelledAt < 0) {
                title = dialog->windowTitle();
                label = dialog->labelText();
                parent = dialog->parentWidget();
                modality = dialog->windowModality();
                way.cancel(dialog);
                cancelledAt = i;
            }
            if (!going && stoppedAt < 0)
                stoppedAt = i;
            // Goes on for four steps after the first refusal, so Step is also called on progress
            // that is already cancelled.
            return stoppedAt >= 0 && i > stoppedAt + 3;
        });
        EXPECT_GE(seen, 450);   // the toolkit's timers may fire up to 5 % early
        EXPECT_LT(seen, 5000);
        // The dialog is cancelled after step i has already returned, so step i + 1 is the first
        // that can report it.
        EXPECT_EQ(stoppedAt, cancelledAt + 1) << "the next step after Cancel says so";
        EXPECT_FALSE(progress.Step(100000));
        // Work does not process events itself, so the window's repaints depend on Step letting
        // them through.
        EXPECT_GE(paints, 1);
        EXPECT_EQ(title, "Plenwick");
        EXPECT_EQ(label, QString::fromUtf8("書き出しています…"));
        EXPECT_EQ(parent, owner.wnd.GetTopWidget());
        EXPECT_EQ(modality, Qt::WindowModal);
    }
}

TEST(Progress, WorkWhoseWindowGoesIsCancelled)
{
    // Held by pointer so that the window can be destroyed while the progress object that was given
    // it lives on.
    auto owner = std::make_unique<ProbeOwner>();
    CProgress progress(&owner->wnd, L"読み込んでいます…", 10);
    EXPECT_TRUE(progress.Step(1));
    owner.reset();
    // Deferred deletions normally wait for the event loop, which does not run here, so they are
    // carried out by hand. The next Step must then notice that its window is gone and report a
    // cancel.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // its widgets go
    EXPECT_FALSE(progress.Step(2));
}

}  // namespace
