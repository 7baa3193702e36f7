// The recovery copy of a 4096 × 4096 map: what the UI thread pays for a snapshot, a pen
// press while the worker writes the whole map, and how long that write takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QWindow>

#include "app/Recovery.h"
#include "bench/EditorBench.h"
#include "io/RecoveryCopy.h"
#include "res/Ids.h"
#include "ui/DialogParts.h"

namespace {

constexpr int kSide = 4096;
BenchEditor* g_editor = nullptr;
CRecovery* g_recovery = nullptr;

using Clock = std::chrono::steady_clock;
double MicrosecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Every timed run, for min / median / max.
std::map<std::string, std::vector<double>> g_samples;

void Settle() { BenchEditor::Settle(); }

void Repaint() { g_editor->Repaint(); }

void Send(QEvent::Type type, Qt::MouseButtons buttons, Qt::MouseButton button, int x, int y)
{
    BenchEditor& ed = *g_editor;
    QWidget* client = ed.view->GetClientWidget();
    const QPoint at(x * 17 + 8, y * 17 + 8);
    static int time = 0;
    qt_handleMouseEvent(ed.frame->GetMainWindow()->windowHandle(), client->mapTo(ed.frame->GetMainWindow(), at),
                        client->mapToGlobal(at), buttons, button, type, Qt::NoModifier, ++time);
}

// A pen press and release through the window with the repaint that follows.
void PenPress(int i)
{
    const int x = i % 70, y = (i / 70) % 40;
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, x, y);
    Send(QEvent::MouseButtonRelease, Qt::NoButton, Qt::LeftButton, x, y);
    Repaint();
}

bool Prepare()
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    if (!g_editor->OpenBigMap(image, kSide))
        return false;
    return g_editor->doc->IsModified();
}

// What the UI thread does to start a copy: the snapshot and its side data.
void BM_TakeSnapshot(benchmark::State& state)
{
    CPlenwickDoc& doc = *g_editor->doc;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        RecoverySnapshot snapshot = TakeRecoverySnapshot(doc);
        RecoveryInfo info = RecoveryInfoOf(doc);
        SavedState saved = doc.CurrentSavedState();
        g_samples["snapshot taken"].push_back(MicrosecondsSince(start));
        benchmark::DoNotOptimize(snapshot);
        state.PauseTiming();
        const Clock::time_point release = Clock::now();
        snapshot = RecoverySnapshot();
        g_samples["snapshot released"].push_back(MicrosecondsSince(release));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TakeSnapshot)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_PenPressAlone(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        PenPress(i++);
        g_samples["pen press"].push_back(MicrosecondsSince(start));
    }
}
BENCHMARK(BM_PenPressAlone)->Unit(benchmark::kMicrosecond)->Iterations(300);

// Presses while the worker writes the whole map; a new write starts whenever one ends.
void BM_PenPressDuringWrite(benchmark::State& state)
{
    int i = 0, timed = 0;
    for (auto _ : state) {
        if (!g_recovery->IsWriting()) {
            state.PauseTiming();
            Settle();   // the finished copy comes back and its snapshot is released here
            g_recovery->CheckNow();
            state.ResumeTiming();
        }
        const Clock::time_point start = Clock::now();
        PenPress(i++);
        if (g_recovery->IsWriting()) {
            g_samples["pen press during a write"].push_back(MicrosecondsSince(start));
            ++timed;
        }
    }
    if (timed == 0)
        state.SkipWithError("no press overlapped a write");
}
BENCHMARK(BM_PenPressDuringWrite)->Unit(benchmark::kMicrosecond)->Iterations(300);

// The worker's time for one whole copy, from the snapshot to its return.
void MeasureWrites()
{
    for (int run = 0; run < 3; ++run) {
        g_editor->doc->m_cells.WriteColumn(std::size_t(run))[0] = 100 + run;   // a change, so a copy is due
        const Clock::time_point start = Clock::now();
        g_recovery->CheckNow();
        while (g_recovery->IsWriting())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        g_samples["background write"].push_back(MicrosecondsSince(start) / 1000.0);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", state.path().toUtf8());
    QApplication qtApp(argc, argv);
    BenchEditor editor;
    g_editor = &editor;
    if (!editor.Start() || !Prepare())
        return 1;
    CRecovery recovery(*editor.doc);
    g_recovery = &recovery;

    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    MeasureWrites();

    int failures = reporter.failed ? 1 : 0;
    std::printf("\n4096 x 4096 map, min / median / max:\n");
    const struct {
        const char* name;
        const char* unit;
        double limit;   // on the median; 0: none
    } rows[] = {{"snapshot taken", "us", 1000},           {"snapshot released", "us", 1000},
                {"pen press", "us", 2000},                {"pen press during a write", "us", 2000},
                {"background write", "ms", 0}};
    for (const auto& row : rows) {
        std::vector<double>& v = g_samples[row.name];
        if (v.empty())
            continue;
        std::sort(v.begin(), v.end());
        const double median = v[v.size() / 2];
        const bool over = row.limit > 0 && median > row.limit;
        std::printf("%-28s %10.1f %10.1f %10.1f %s  (%zu runs)%s\n", row.name, v.front(), median, v.back(), row.unit,
                    v.size(), over ? "  OVER THE LIMIT" : "");
        failures += over;
    }
    return failures == 0 ? 0 : 1;
}
