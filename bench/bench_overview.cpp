// The overview beside a 4096 × 4096 map in the real windows: building it, its update
// after a pen press, a wheel notch over the view while it shows, and reloading a
// 1024 × 1024 PNG chip set that follows its file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QWheelEvent>

#include "app/MainFrame.h"
#include "bench/EditorBench.h"
#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "res/Ids.h"
#include "ui/DialogParts.h"
#include "ui/Overview.h"

namespace {

constexpr int kSide = 4096;
constexpr int kViewW = 1280, kViewH = 800;
constexpr int kOverviewW = 400, kOverviewH = 400;

BenchEditor* g_editor = nullptr;
COverview* g_overview = nullptr;
// Every timed pass, in milliseconds, by benchmark.
std::map<std::string, std::vector<double>> g_times;

void Settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Times one pass and hands it to the benchmark as its iteration time.
template <class F>
void Timed(benchmark::State& state, const char* name, F&& pass)
{
    const auto start = std::chrono::steady_clock::now();
    pass();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    g_times[name].push_back(seconds * 1000);
}

void FitClient(CWnd& window, QWidget* top, int width, int height)
{
    for (int attempt = 0; attempt < 6; ++attempt) {
        CRect client;
        window.GetClientRect(&client);
        if (client.Width() == width && client.Height() == height)
            return;
        top->resize(top->size() + QSize(width - client.Width(), height - client.Height()));
        Settle();
    }
}

// A 1024 × 1024 chip set of 4096 chips, every pixel its own shade, as a PNG.
QString WriteChipSet()
{
    const QString path = g_editor->dir.filePath("chips.png");
    QImage image(1024, 1024, QImage::Format_RGB32);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 5 + x / 16 * 3) % 256, (x ^ y) % 256));
    image.save(path, "PNG");
    return path;
}

// The big map full of chips, the view at 200 % in its middle, the overview shown.
bool Prepare()
{
    BenchEditor& ed = *g_editor;
    CPlenwickDoc& doc = *ed.doc;
    if (doc.OpenPartsImage(WriteChipSet().toStdWString().c_str()) != 1)
        return false;
    doc.ResizeMap(kSide, kSide, 1);
    for (int x = 0; x < kSide; ++x) {
        const std::span<int> column = doc.m_cells.WriteColumn(std::size_t(x));
        for (int y = 0; y < kSide; ++y)
            column[std::size_t(y)] = (x * 7 + y * 13) % 4096;
    }
    FitClient(*ed.view, ed.frame->GetMainWindow(), kViewW, kViewH);
    doc.m_zoom = 2.0;
    doc.UpdateAllViews(nullptr, 0, nullptr);
    ed.view->OnHScroll(SB_THUMBPOSITION, UINT(kSide * 33 / 2), nullptr);
    ed.view->OnVScroll(SB_THUMBPOSITION, UINT(kSide * 33 / 2), nullptr);
    auto* frame = dynamic_cast<CMainFrame*>(ed.frame);
    if (!frame)
        return false;
    frame->ExecuteCommand(ID_VIEW_OVERVIEW);
    g_overview = frame->GetOverview();
    if (!g_overview || !g_overview->IsShown())
        return false;
    FitClient(*g_overview, g_overview->GetTopWidget(), kOverviewW, kOverviewH);
    Settle();
    return g_overview->Image().IsBuilt();
}

void RepaintOverview()
{
    g_overview->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// The whole overview worked out and painted, as after a load: here the window's size
// changes by a pixel each time, which lays it out anew.
void BM_OverviewBuild(benchmark::State& state)
{
    QWidget* top = g_overview->GetTopWidget();
    const int rebuilds = g_overview->Rebuilds();
    int grow = 1;
    for (auto _ : state) {
        top->resize(top->width() + grow, top->height());
        grow = -grow;
        Timed(state, "building the overview", RepaintOverview);
    }
    if (g_overview->Rebuilds() - rebuilds != int(state.iterations()))
        state.SkipWithError("the overview was not built every time");
}
BENCHMARK(BM_OverviewBuild)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

// Stands between the view and the overview to time the overview's part of a change.
class TimedFollower : public ViewFollower {
public:
    void OnViewChanged() override
    {
        const auto start = std::chrono::steady_clock::now();
        g_overview->OnViewChanged();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    void OnViewGone() override { g_overview->OnViewGone(); }
    double seconds = 0;
};

// A press of the pen changes one cell: the overview finds it, paints its dot into the
// image and then repaints that part of the window.
void BM_OverviewUpdateAfterPenPress(benchmark::State& state)
{
    BenchEditor& ed = *g_editor;
    ed.doc->m_pParts->m_primary = CPoint(5, 5);
    ed.frame->ExecuteCommand(ID_TOOL_PEN);
    QWidget* client = ed.view->GetClientWidget();
    QWindow* window = ed.frame->GetMainWindow()->windowHandle();
    auto send = [&](QEvent::Type type, Qt::MouseButtons buttons, QPoint at) {
        static int time = 0;
        qt_handleMouseEvent(window, client->mapTo(ed.frame->GetMainWindow(), at), client->mapToGlobal(at), buttons,
                            Qt::LeftButton, type, Qt::NoModifier, ++time);
    };
    TimedFollower follower;
    ed.view->SetFollower(&follower);
    QWidget* overviewWindow = g_overview->GetTopWidget();
    const int rebuilds = g_overview->Rebuilds();
    long long cells = 0, changed = 0;
    int x = 0;
    const int primary = ed.doc->m_pParts->PrimaryChip();
    for (auto _ : state) {
        // A new cell each time, so that every press paints one unless it holds the chip.
        const QPoint at(8 + 33 * (x % 36), 8 + 33 * (x / 36 % 22));
        ++x;
        const CPoint cell = ed.doc->CellFromPoint(CPoint(at.x(), at.y()));
        changed += cell.x >= 0 && ed.doc->m_cells[std::size_t(cell.x)][std::size_t(cell.y)].chip != primary;
        follower.seconds = 0;
        send(QEvent::MouseButtonPress, Qt::LeftButton, at);
        cells += g_overview->Image().CellsUpdated();
        const auto start = std::chrono::steady_clock::now();
        QCoreApplication::sendPostedEvents(overviewWindow, QEvent::UpdateRequest);
        const double seconds =
            follower.seconds + std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        g_times["overview update after a pen press"].push_back(seconds * 1000);
        send(QEvent::MouseButtonRelease, Qt::NoButton, at);
        ed.view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    ed.view->SetFollower(g_overview);
    ed.doc->m_tool = ID_TOOL_SELECT;
    if (cells != changed || changed < state.iterations() / 2 || g_overview->Rebuilds() != rebuilds)
        state.SkipWithError("the presses did not update the overview cell by cell");
}
BENCHMARK(BM_OverviewUpdateAfterPenPress)->Iterations(500)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One wheel notch over the view at 200 %: the view scrolls three rows and repaints, and
// the overview, when it shows, moves its frame. Without it first, for comparison; with
// it, the overview's own share is kept too.
void WheelNotches(benchmark::State& state, const char* name, TimedFollower* follower)
{
    QWidget* client = g_editor->view->GetClientWidget();
    QWidget* overviewWindow = g_overview->GetTopWidget();
    const int rebuilds = g_overview->Rebuilds();
    int angle = -120;
    for (auto _ : state) {
        double share = 0;
        Timed(state, name, [&] {
            const QPointF at(kViewW / 2, kViewH / 2);
            QWheelEvent event(at, client->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(client, &event);
            g_editor->view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            // The overview's frame, moved.
            const auto start = std::chrono::steady_clock::now();
            QCoreApplication::sendPostedEvents(overviewWindow, QEvent::UpdateRequest);
            share = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        if (follower) {
            g_times["the overview's share of a notch"].push_back((follower->seconds + share) * 1000);
            follower->seconds = 0;
        }
        angle = -angle;
    }
    if (g_overview->Rebuilds() != rebuilds)
        state.SkipWithError("a notch rebuilt the overview");
}

void BM_WheelNotchWithoutOverview(benchmark::State& state)
{
    g_overview->Show(false);
    WheelNotches(state, "one wheel notch, no overview", nullptr);
    g_overview->Show(true);
    Settle();
    RepaintOverview();
}
BENCHMARK(BM_WheelNotchWithoutOverview)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WheelNotchWithOverview(benchmark::State& state)
{
    TimedFollower follower;
    g_editor->view->SetFollower(&follower);
    WheelNotches(state, "one wheel notch with the overview", &follower);
    g_editor->view->SetFollower(g_overview);
}
BENCHMARK(BM_WheelNotchWithOverview)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The chip set read again as after its file changed, up to the repainted palette, view
// and overview.
void BM_ChipSetReload(benchmark::State& state)
{
    const std::uint64_t before = g_editor->doc->m_chipSet.Version();
    for (auto _ : state)
        Timed(state, "reloading a 1024 x 1024 PNG chip set", [] {
            g_editor->doc->ReloadChipSet();
            QCoreApplication::processEvents();
        });
    if (g_editor->doc->m_chipSet.Version() - before != std::uint64_t(state.iterations()) || g_editor->doc->m_pParts == nullptr)
        state.SkipWithError("the chip set was not reloaded in place");
}
BENCHMARK(BM_ChipSetReload)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings of its own: the overview's shown state is saved there, not in the user's.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    QApplication qtApp(argc, argv);
    BenchEditor editor;
    g_editor = &editor;
    if (!editor.Start() || !Prepare()) {
        std::fputs("the editor, the big map or the overview could not be set up\n", stderr);
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    static const std::pair<const char*, double> kLimits[] = {
        {"building the overview", 50},
        {"overview update after a pen press", 0.5},
        {"one wheel notch, no overview", 2},
        {"one wheel notch with the overview", 2},
        {"the overview's share of a notch", 0.1},
        {"reloading a 1024 x 1024 PNG chip set", 100},
    };
    std::printf("On %d x %d, view %d x %d at 200 %%, overview %d x %d (min / median / max, ms):\n", kSide, kSide,
                kViewW, kViewH, kOverviewW, kOverviewH);
    int failures = reporter.failed ? 1 : 0;
    for (const auto& [name, limit] : kLimits) {
        std::vector<double> times = g_times[name];
        if (times.empty()) {
            std::printf("%-40s not run\n", name);
            continue;
        }
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        const bool over = median > limit;
        std::printf("%-40s %8.3f %8.3f %8.3f  (limit %g on the median)%s\n", name, times.front(), median,
                    times.back(), limit, over ? "  OVER THE LIMIT" : "");
        failures += over;
    }
    if (editor.doc->m_pParts)
        editor.doc->m_pParts->DestroyWindow();
    Settle();
    editor.app.reset();
    benchmark::Shutdown();
    return failures == 0 ? 0 : 1;
}
