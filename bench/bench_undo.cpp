// Undo and redo on a 4096 × 4096 map in the real window: a step must cost what the edit
// changed, in time and in memory, not the size of the map.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QWindow>

#include "bench/EditorBench.h"
#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "res/Ids.h"
#include "ui/DialogParts.h"
#include "ui/PlenwickView.h"


namespace {

constexpr int kSide = 4096;
constexpr double kGridBytes = double(kSide) * kSide * sizeof(int);   // the chips of one grid

BenchEditor* g_editor = nullptr;

void Repaint() { g_editor->Repaint(); }

void Settle() { BenchEditor::Settle(); }

long long ResidentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return (long long)resident * sysconf(_SC_PAGESIZE);
}

// The pointer over the map view, at the middle of a visible cell (zoom 1, 16-pixel chips).
void Send(QEvent::Type type, Qt::MouseButtons buttons, Qt::MouseButton button, int x, int y)
{
    BenchEditor& ed = *g_editor;
    QWidget* client = ed.view->GetClientWidget();
    QWindow* window = ed.frame->GetMainWindow()->windowHandle();
    const QPoint at(x * 17 + 8, y * 17 + 8);
    const QPoint local = client->mapTo(ed.frame->GetMainWindow(), at);
    static int time = 0;
    qt_handleMouseEvent(window, local, client->mapToGlobal(at), buttons, button, type, Qt::NoModifier, ++time);
}
void Press(int x, int y) { Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, x, y); }
void Move(int x, int y) { Send(QEvent::MouseMove, Qt::LeftButton, Qt::NoButton, x, y); }
void Release(int x, int y) { Send(QEvent::MouseButtonRelease, Qt::NoButton, Qt::LeftButton, x, y); }

void Command(UINT id)
{
    g_editor->frame->ExecuteCommand(id);
}

// A 4096 × 4096 map full of chips under the pen, shown in a 1280 × 800 view.
bool Prepare()
{
    QImage image(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            image.setPixel(x, y, qRgb(x, y, (x + y) / 2));
    return g_editor->OpenBigMap(image, kSide);
}

// 8 pen strokes of 10 cells in 10 columns each, then 8 undos and 8 redos: what the
// process holds afterwards beyond the map itself. False when the strokes did not land.
bool HistoryBytes(double& bytes)
{
    CPlenwickDoc& doc = *g_editor->doc;
    std::vector<int> chips;
    const long long before = ResidentBytes();
    for (int stroke = 0; stroke < 8; ++stroke) {
        doc.m_pParts->m_primary = CPoint(stroke, 1);
        chips.push_back(doc.m_pParts->PrimaryChip());
        // Every stroke writes 10 columns; neighbours overlap to stay inside the view.
        const int x0 = stroke * 8, y = 2 + stroke;
        Press(x0, y);
        for (int x = x0 + 1; x < x0 + 10; ++x)
            Move(x, y);
        Release(x0 + 9, y);
        Repaint();
    }
    for (UINT id : {ID_EDIT_UNDO, ID_EDIT_REDO})
        for (int i = 0; i < 8; ++i) {
            Command(id);
            Repaint();
        }
    Settle();
    bytes = double(ResidentBytes() - before);
    bool landed = doc.m_undoCount == kUndoSteps && doc.m_redoCount == 0;
    for (int stroke = 0; stroke < 8; ++stroke)
        for (int x = stroke * 8; x < stroke * 8 + 10; ++x)
            landed = landed && doc.m_cells[std::size_t(x)][std::size_t(2 + stroke)].chip == chips[std::size_t(stroke)];
    return landed;
}

// Recording a step into a full history, as every press of a long session does.
void BM_RecordStep(benchmark::State& state)
{
    CPlenwickDoc& doc = *g_editor->doc;
    while (doc.m_undoCount < kUndoSteps)
        doc.PushUndo();
    for (auto _ : state)
        doc.PushUndo();
}
BENCHMARK(BM_RecordStep)->Unit(benchmark::kMicrosecond);

// The same with every cell selected: marks stay out of the steps, so they cost nothing.
void BM_RecordStepAllSelected(benchmark::State& state)
{
    CPlenwickDoc& doc = *g_editor->doc;
    doc.SelectRect(0, 0, kSide - 1, kSide - 1);
    for (auto _ : state)
        doc.PushUndo();
    doc.ClearSelection();
}
BENCHMARK(BM_RecordStepAllSelected)->Unit(benchmark::kMicrosecond);

// A pen press and release through the window: recording, painting the cell, and the
// repaint of the view that follows.
void BM_PenPress(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        const int x = i % 70, y = (i / 70) % 40;
        ++i;
        Press(x, y);
        Release(x, y);
        Repaint();
    }
    if (g_editor->doc->m_undoCount != kUndoSteps)
        state.SkipWithError("the presses recorded no steps");
}
BENCHMARK(BM_PenPress)->Unit(benchmark::kMicrosecond);

// Undo or Redo as the command runs from a key, without the repaint; the other command
// brings the history back between runs.
template <UINT Id>
void BM_Step(benchmark::State& state)
{
    CPlenwickDoc& doc = *g_editor->doc;
    const UINT back = Id == ID_EDIT_UNDO ? ID_EDIT_REDO : ID_EDIT_UNDO;
    auto held = [&] { return Id == ID_EDIT_UNDO ? doc.m_undoCount : doc.m_redoCount; };
    while (doc.m_undoCount > 0)   // start with every step on the redo side
        Command(ID_EDIT_UNDO);
    if (Id == ID_EDIT_UNDO)
        while (doc.m_redoCount > 0)
            Command(ID_EDIT_REDO);
    for (auto _ : state) {
        if (held() == 0) {
            state.PauseTiming();
            while (held() < kUndoSteps && (back == ID_EDIT_REDO ? doc.m_redoCount : doc.m_undoCount) > 0)
                Command(back);
            state.ResumeTiming();
        }
        Command(Id);
    }
    if (doc.m_undoCount + doc.m_redoCount != kUndoSteps)
        state.SkipWithError("the history lost steps");
}
BENCHMARK(BM_Step<ID_EDIT_UNDO>)->Name("BM_Undo")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step<ID_EDIT_REDO>)->Name("BM_Redo")->Unit(benchmark::kMicrosecond);

// Three more layers full of chips over the map, the most its size allows, then 8 edits
// among them (pen strokes on three layers, a rename, a hidden layer, a layer raised and
// two more strokes): what the
// process holds beyond the map's first layer, in grids. False when an edit did not land.
bool FourLayerBytes(double& bytes)
{
    CPlenwickDoc& doc = *g_editor->doc;
    const long long before = ResidentBytes();
    for (int layer = 1; layer < 4; ++layer) {
        doc.OnLayerNew();
        for (int x = 0; x < kSide; ++x) {
            const std::span<int> chips = doc.m_cells.WriteColumn(std::size_t(x));
            for (int y = 0; y < kSide; ++y)
                chips[std::size_t(y)] = (x * 3 + y * layer) % 256;
        }
    }
    const auto stroke = [](int y) {
        Press(2, y);
        for (int x = 3; x < 12; ++x)
            Move(x, y);
        Release(11, y);
        Repaint();
    };
    stroke(3);
    doc.SelectLayer(1);
    stroke(4);
    doc.SelectLayer(2);
    stroke(5);
    doc.RenameLayer(2, L"trees");
    doc.SetLayerVisible(1, false);
    doc.SelectLayer(0);
    doc.OnLayerRaise();
    doc.SelectLayer(0);
    stroke(6);
    stroke(7);
    Settle();
    bytes = double(ResidentBytes() - before);
    return doc.LayerCount() == 4 && doc.m_undoCount == kUndoSteps && doc.m_layers[2].name == CString(L"trees");
}

// The repaint that follows each of them.
void BM_ViewRepaint(benchmark::State& state)
{
    for (auto _ : state)
        Repaint();
}
BENCHMARK(BM_ViewRepaint)->Unit(benchmark::kMicrosecond);


}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    BenchEditor editor;
    g_editor = &editor;
    if (!editor.Start() || !Prepare())
        return 1;

    int failures = 0;
    auto check = [&](const char* what, double value, double limit, const char* unit) {
        const bool over = !(value <= limit);
        std::printf("%-52s %10.3f %s%s (limit %g)\n", what, value, unit, over ? "  OVER THE LIMIT" : "", limit);
        failures += over;
    };
    // Measured first, on a fresh history, before the benchmarks churn the heap.
    double history = 0;
    const bool landed = HistoryBytes(history);

    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n4096 x 4096 map:\n");
    std::printf("%-52s %10.3f MiB = %.4f x one grid of %.0f MiB\n", "history after 8 strokes, 8 undos, 8 redos",
                history / 1048576.0, history / kGridBytes, kGridBytes / 1048576.0);
    check("history against one grid", history / kGridBytes, 0.1, "x");
    if (!landed) {
        std::printf("the strokes, undos and redos did not all take effect\n");
        ++failures;
    }
    const std::map<std::string, double> limits = {
        {"BM_RecordStep", 200}, {"BM_RecordStepAllSelected", 200}, {"BM_PenPress", 2000}, {"BM_Undo", 1000}, {"BM_Redo", 1000}};
    for (const auto& [name, limit] : limits) {
        const auto found = reporter.times.find(name);
        if (found == reporter.times.end())
            continue;   // filtered out
        check(name.c_str(), found->second, limit, "us");
    }
    if (reporter.failed)
        ++failures;
    // Last: it leaves the map with layers.
    double layers = 0;
    if (!FourLayerBytes(layers)) {
        std::printf("the layers and their edits did not all take effect\n");
        ++failures;
    }
    std::printf("%-52s %10.3f MiB\n", "three layers more, then 8 edits among the four", layers / 1048576.0);
    check("four layers and their history against one grid", 1 + layers / kGridBytes, 4.2, "x");

    if (editor.doc->m_pParts)
        editor.doc->m_pParts->DestroyWindow();
    Settle();
    editor.app.reset();
    benchmark::Shutdown();
    return failures == 0 ? 0 : 1;
}
