// Repaint cost of the map view and the chip palette on the offscreen platform: a full
// repaint must cost what the window shows, not what the map holds, and four layers little
// more than one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QWindow>

#include "bench/EditorBench.h"
#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "res/Ids.h"
#include "ui/DialogParts.h"
#include "ui/PlenwickView.h"


namespace {

// Repeated, with the fastest and slowest repetition beside the median.
void Spread(benchmark::internal::Benchmark* bench)
{
    bench->Repetitions(5)->ReportAggregatesOnly(true);
    bench->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    bench->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

// Keeps the fastest and slowest repetitions too.
class SpreadReporter : public TimeReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && (run.aggregate_name == "min" || run.aggregate_name == "max"))
                spread[run.run_name.str()][run.aggregate_name] = run.GetAdjustedRealTime();
        TimeReporter::ReportRuns(runs);
    }
    std::map<std::string, std::map<std::string, double>> spread;
};

constexpr int kClientW = 1280;
constexpr int kClientH = 800;

struct Editor : BenchEditor {
    int mapSize = 0;
    QString chipSet;
};
Editor* g_editor = nullptr;

void Repaint(CWnd& window)
{
    window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void Settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A chip set whose every chip has its own colour.
QString WriteChipSet(int width, int height)
{
    const QString path = g_editor->dir.filePath(QString("chips-%1x%2.bmp").arg(width).arg(height));
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x / 16 * 13 % 256, y / 16 * 17 % 256, (x + y) / 16 * 7 % 256));
    image.save(path, "BMP");
    return path;
}

void OpenChipSet(int width, int height)
{
    const QString path = WriteChipSet(width, height);
    if (g_editor->chipSet == path && g_editor->doc->m_pParts)
        return;
    g_editor->doc->OpenPartsImage(path.toStdWString().c_str());
    g_editor->chipSet = path;
    g_editor->mapSize = 0;   // closing the old palette emptied the map
    Settle();
}

void SetClientSize(CWnd& view, QWidget* window, int width, int height)
{
    for (int attempt = 0; attempt < 6; ++attempt) {
        CRect client;
        view.GetClientRect(&client);
        if (client.Width() == width && client.Height() == height)
            return;
        window->resize(window->size() + QSize(width - client.Width(), height - client.Height()));
        Settle();
    }
}

// A map of n × n cells, every cell holding a chip of a 256-chip set.
void PrepareMap(int n, double zoom)
{
    Editor& ed = *g_editor;
    OpenChipSet(256, 256);
    CPlenwickDoc& doc = *ed.doc;
    if (ed.mapSize != n) {
        doc.ResizeMap(n, n, 1);
        for (int x = 0; x < n; ++x)
            for (int y = 0; y < n; ++y)
                doc.m_cells.WriteColumn(std::size_t(x))[std::size_t(y)] = (x * 7 + y * 13) % 256;
        ed.mapSize = n;
    }
    doc.m_zoom = zoom;
    doc.m_tool = ID_TOOL_SELECT;
    // Bars show or hide with the new map; the client is fitted with them in place.
    ed.view->UpdateScrollRanges();
    SetClientSize(*ed.view, ed.frame->GetMainWindow(), kClientW, kClientH);
    ed.view->UpdateScrollRanges();
    Repaint(*ed.view);
}

void BM_ViewFullRepaint(benchmark::State& state)
{
    const int n = int(state.range(0));
    PrepareMap(n, double(state.range(1)) / 100.0);
    CRect client;
    g_editor->view->GetClientRect(&client);
    if (client.Width() != kClientW || client.Height() != kClientH)
        state.SkipWithError("the view's client area is not 1280 x 800");
    // The client area: what the view itself paints (the bars are the layer's widgets).
    for (auto _ : state)
        g_editor->view->RedrawWindow(&client, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    state.counters["cells"] = double(n) * n;
}
BENCHMARK(BM_ViewFullRepaint)
    ->ArgNames({"map", "zoom"})
    ->ArgsProduct({{64, 1024, 4096}, {100, 50, 200}})
    ->Unit(benchmark::kMicrosecond);

// The whole window as an editing step repaints it, scroll bars included.
void BM_ViewWindowRepaint(benchmark::State& state)
{
    PrepareMap(4096, 1.0);
    for (auto _ : state)
        Repaint(*g_editor->view);
}
BENCHMARK(BM_ViewWindowRepaint)->Unit(benchmark::kMicrosecond);

// One step of a pen stroke: the pointer enters a new cell with the left button held,
// the document paints the cell and asks for a redraw, which happens before the next.
void BM_PenDragStep(benchmark::State& state)
{
    Editor& ed = *g_editor;
    PrepareMap(4096, 1.0);
    ed.frame->ExecuteCommand(ID_TOOL_PEN);
    QWidget* client = ed.view->GetClientWidget();
    QWindow* window = ed.frame->GetMainWindow()->windowHandle();
    auto send = [&](QEvent::Type type, Qt::MouseButtons buttons, Qt::MouseButton button, QPoint at) {
        const QPoint local = client->mapTo(ed.frame->GetMainWindow(), at);
        static int time = 0;
        qt_handleMouseEvent(window, local, client->mapToGlobal(at), buttons, button, type, Qt::NoModifier, ++time);
    };
    const QPoint a(100 * 17 / 4 + 8, 8), b(100 * 17 / 4 + 8 + 17, 8);
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, a);
    Repaint(*ed.view);
    bool toB = true;
    for (auto _ : state) {
        send(QEvent::MouseMove, Qt::LeftButton, Qt::NoButton, toB ? b : a);
        Repaint(*ed.view);
        toB = !toB;
    }
    if (ed.doc->m_leftDown != 1)
        state.SkipWithError("the stroke ended: the left button did not read as held");
    send(QEvent::MouseButtonRelease, Qt::NoButton, Qt::LeftButton, a);
    ed.doc->m_tool = ID_TOOL_SELECT;
}
BENCHMARK(BM_PenDragStep)->Unit(benchmark::kMicrosecond);

// A wheel turned over the view's centre; Ctrl makes it a zoom step.
void Turn(int angle, Qt::KeyboardModifiers mods)
{
    QWidget* client = g_editor->view->GetClientWidget();
    const QPointF at(kClientW / 2, kClientH / 2);
    QWheelEvent event(at, client->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(client, &event);
}

// The middle of a 4096 x 4096 map at 200 %, far from every end.
void CentreOfTheBigMap()
{
    PrepareMap(4096, 2.0);
    for (int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO si{};
        si.fMask = SIF_POS;
        si.nPos = 4096 * 33 / 2;
        g_editor->view->SetScrollInfo(bar, &si, TRUE);
    }
}

// Wheel notches over the view, repaint included: three rows down, then up.
void WheelNotches(benchmark::State& state)
{
    CRect client;
    g_editor->view->GetClientRect(&client);
    int angle = -120;
    for (auto _ : state) {
        Turn(angle, Qt::NoModifier);
        g_editor->view->RedrawWindow(&client, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        angle = -angle;
    }
}

// One wheel notch on the big map at 200 %.
void BM_WheelNotch(benchmark::State& state)
{
    CentreOfTheBigMap();
    WheelNotches(state);
    if (g_editor->view->GetScrollPos(SB_VERT) != 4096 * 33 / 2 && g_editor->view->GetScrollPos(SB_VERT) != 4096 * 33 / 2 + 99)
        state.SkipWithError("the wheel did not scroll by three rows");
}
BENCHMARK(BM_WheelNotch)->Apply(Spread)->Unit(benchmark::kMicrosecond);

// A chip set of 256 chips with transparency: 0-127 opaque, 128-191 half transparent,
// 192-255 a tree (an opaque middle on clear pixels).
QString WriteLayeredChipSet()
{
    const QString path = g_editor->dir.filePath("layered-chips.png");
    QImage image(256, 256, QImage::Format_ARGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const int chip = x / 16 * 16 + y / 16, u = x % 16, v = y % 16;
            const int alpha = chip < 128 ? 255 : chip < 192 ? 128 : (u >= 4 && u < 12 && v >= 2) ? 255 : 0;
            image.setPixel(x, y, qRgba(x * 13 % 256, y * 17 % 256, chip, alpha));
        }
    image.save(path, "PNG");
    return path;
}

// 4096 x 4096 on four layers, the most cells a map may hold, as a scene is layered:
// opaque ground; trees on a quarter of the cells; half-transparent chips on an eighth;
// opaque chips on a sixteenth, hiding the three layers below them.
void PrepareLayeredMap(double zoom)
{
    Editor& ed = *g_editor;
    CPlenwickDoc& doc = *ed.doc;
    const QString path = WriteLayeredChipSet();
    constexpr int n = 4096;
    if (ed.chipSet != path || !doc.m_pParts) {
        doc.OpenPartsImage(path.toStdWString().c_str());
        ed.chipSet = path;
        ed.mapSize = 0;
        Settle();
        doc.ResizeMap(n, n, 1);
        auto fill = [&](auto chipAt) {
            for (int x = 0; x < n; ++x) {
                const std::span<int> column = doc.m_cells.WriteColumn(std::size_t(x));
                for (int y = 0; y < n; ++y)
                    column[std::size_t(y)] = chipAt(x, y, x * 5 + y * 3);
            }
        };
        fill([](int x, int y, int) { return (x * 7 + y * 13) % 128; });
        doc.OnLayerNew();
        fill([](int x, int y, int i) { return i % 4 == 0 ? 192 + (x + y) % 64 : -1; });
        doc.OnLayerNew();
        fill([](int x, int, int i) { return i % 8 == 1 ? 128 + x % 64 : -1; });
        doc.OnLayerNew();
        fill([](int, int y, int i) { return i % 16 == 2 ? y % 128 : -1; });
        doc.m_undo = {};
        doc.m_undoCount = 0;
    }
    doc.m_zoom = zoom;
    doc.m_tool = ID_TOOL_SELECT;
    ed.view->UpdateScrollRanges();
    SetClientSize(*ed.view, ed.frame->GetMainWindow(), kClientW, kClientH);
    ed.view->UpdateScrollRanges();
    for (int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO si{};
        si.fMask = SIF_POS;
        si.nPos = 4096 * 33 / 2;
        ed.view->SetScrollInfo(bar, &si, TRUE);
    }
    Repaint(*ed.view);
}

// The wheel notch of BM_WheelNotch over the four layers.
void BM_WheelNotchFourLayers(benchmark::State& state)
{
    PrepareLayeredMap(2.0);
    if (g_editor->doc->LayerCount() != 4)
        state.SkipWithError("the map does not have four layers");
    WheelNotches(state);
}
BENCHMARK(BM_WheelNotchFourLayers)->Apply(Spread)->Unit(benchmark::kMicrosecond);

// A pen press on the top layer of the four, with the repaint it asks for and the release.
void BM_PenPressFourLayers(benchmark::State& state)
{
    Editor& ed = *g_editor;
    PrepareLayeredMap(double(state.range(0)) / 100.0);
    ed.doc->OnTool(ID_TOOL_PEN);
    QWidget* client = ed.view->GetClientWidget();
    QWindow* window = ed.frame->GetMainWindow()->windowHandle();
    auto send = [&](QEvent::Type type, Qt::MouseButtons buttons, Qt::MouseButton button, QPoint at) {
        static int time = 0;
        qt_handleMouseEvent(window, client->mapTo(ed.frame->GetMainWindow(), at), client->mapToGlobal(at), buttons,
                            button, type, Qt::NoModifier, ++time);
    };
    int x = 100;
    ed.doc->m_undo = {};
    ed.doc->m_undoCount = 0;   // each press is a step
    for (auto _ : state) {
        const QPoint at(x, 200);
        send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
        Repaint(*ed.view);
        send(QEvent::MouseButtonRelease, Qt::NoButton, Qt::LeftButton, at);
        x = x == 100 ? 100 + 33 * 20 : 100;
    }
    if (ed.doc->m_undoCount == 0)
        state.SkipWithError("the pen did not paint");
    ed.doc->m_tool = ID_TOOL_SELECT;
}
BENCHMARK(BM_PenPressFourLayers)->ArgName("zoom")->Arg(100)->Arg(200)->Apply(Spread)->Unit(benchmark::kMicrosecond);

// Undo of a layer command on the four layers: raise the current layer, hide one, delete
// one. The command runs outside the timing; the repaint is the notch's business.
void BM_UndoLayerCommand(benchmark::State& state)
{
    Editor& ed = *g_editor;
    PrepareLayeredMap(2.0);
    CPlenwickDoc& doc = *ed.doc;
    doc.SelectLayer(1);
    const std::size_t names = doc.m_layers.size();
    for (auto _ : state) {
        state.PauseTiming();
        switch (state.range(0)) {
        case 0: ed.frame->ExecuteCommand(ID_LAYER_RAISE); break;
        case 1: doc.SetLayerVisible(2, false); break;
        default: ed.frame->ExecuteCommand(ID_LAYER_DELETE); break;
        }
        state.ResumeTiming();
        ed.frame->ExecuteCommand(ID_EDIT_UNDO);
    }
    if (doc.m_layers.size() != names || doc.m_currentLayer != 1 || !doc.m_layers[2].visible)
        state.SkipWithError("the undo did not put the layers back");
}
BENCHMARK(BM_UndoLayerCommand)->ArgName("command")->DenseRange(0, 2)->Apply(Spread)->Unit(benchmark::kMicrosecond);

// One Ctrl+wheel zoom step between 200 % and 150 %: new ranges, the pointer's cell held,
// and the repaint.
void BM_CtrlWheelZoomStep(benchmark::State& state)
{
    CentreOfTheBigMap();
    int angle = -120;
    for (auto _ : state) {
        Turn(angle, Qt::ControlModifier);
        CRect client;
        g_editor->view->GetClientRect(&client);
        g_editor->view->RedrawWindow(&client, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        angle = -angle;
    }
    if (g_editor->doc->m_zoom != 2.0 && g_editor->doc->m_zoom != 1.5)
        state.SkipWithError("Ctrl+wheel did not step the zoom");
    g_editor->doc->m_zoom = 1.0;
}
BENCHMARK(BM_CtrlWheelZoomStep)->Unit(benchmark::kMicrosecond);

// The palette paints its whole grid; a 1024 × 1024 pixel chip set (64 × 64 chips).
void BM_PaletteRepaint(benchmark::State& state)
{
    OpenChipSet(1024, 1024);
    CDialogParts* parts = g_editor->doc->m_pParts;
    if (parts == nullptr) {
        state.SkipWithError("no palette");
        return;
    }
    Repaint(*parts);
    for (auto _ : state)
        Repaint(*parts);
    state.counters["chips"] = double(parts->m_columns) * parts->m_rows;
}
BENCHMARK(BM_PaletteRepaint)->Unit(benchmark::kMicrosecond);


}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings of its own: the layers window that shows with the layers writes to them.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    QApplication qtApp(argc, argv);
    Editor editor;
    g_editor = &editor;
    if (!editor.Start())
        return 1;

    benchmark::Initialize(&argc, argv);
    SpreadReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // The paint visits what is visible, so its cost follows the window, not the map.
    // Held to 1.5 x between maps that both fill the window: 4096 x 4096 against 64 x 64
    // and 1024 x 1024 at 100 %, and against 1024 x 1024 at 50 %. At 50 % a 64 x 64 map
    // covers only a third of the window (~4,100 cells drawn against ~12,600), so that
    // pair measures the window's area, not the map's size, and is shown without a limit.
    for (const auto& [name, time] : reporter.times)
        std::printf("%-40s %8.1f us\n", name.c_str(), time);  // in each benchmark's unit: us
    int failures = 0;
    auto ratio = [&](int large, int small, int zoom, bool held = true) {
        const auto name = [zoom](int n) {
            return "BM_ViewFullRepaint/map:" + std::to_string(n) + "/zoom:" + std::to_string(zoom);
        };
        const auto a = reporter.times.find(name(large)), b = reporter.times.find(name(small));
        if (a == reporter.times.end() || b == reporter.times.end())
            return;
        const double r = a->second / b->second;
        const bool over = held && r > 1.5;
        std::printf("full repaint at %3d %%: %4d x %-4d / %4d x %-4d = %.2f%s\n", zoom, large, large, small, small, r,
                    over ? "  OVER THE 1.5 LIMIT" : held ? "  (limit 1.5)" : "  (no limit: unequal areas drawn)");
        failures += over;
    };
    ratio(4096, 64, 100);
    ratio(4096, 1024, 100);
    ratio(4096, 1024, 50);
    ratio(4096, 64, 50, false);
    // Getting around the big map: a notch and a zoom step, each with its repaint.
    auto limit = [&](const char* name, const char* what, double ms) {
        const auto it = reporter.times.find(name);
        if (it == reporter.times.end())
            return;
        const bool over = it->second > ms * 1000;
        std::printf("%s on 4096 x 4096 at 200 %% in 1280 x 800: %.2f ms (limit %.0f ms)%s\n", what,
                    it->second / 1000, ms, over ? "  OVER THE LIMIT" : "");
        failures += over;
    };
    limit("BM_WheelNotch/repeats:5", "one wheel notch", 2);
    limit("BM_CtrlWheelZoomStep", "one Ctrl+wheel zoom step", 3);
    // Four layers of 4096 x 4096: the notch against one layer's, a pen press, an undo.
    auto spread = [&](const std::string& name, const char* what, double limit, const char* of) {
        const auto it = reporter.times.find(name);
        if (it == reporter.times.end())
            return;
        auto& s = reporter.spread[name];
        const bool over = limit > 0 && it->second > limit;
        std::printf("%s: min %.3f / median %.3f / max %.3f ms", what, s["min"] / 1000, it->second / 1000,
                    s["max"] / 1000);
        if (limit > 0)
            std::printf(" (limit %.3f ms%s)%s", limit / 1000, of, over ? "  OVER THE LIMIT" : "");
        std::printf("\n");
        failures += over;
    };
    if (const auto one = reporter.times.find("BM_WheelNotch/repeats:5"); one != reporter.times.end()) {
        spread("BM_WheelNotch/repeats:5", "one wheel notch, one layer", 0, "");
        spread("BM_WheelNotchFourLayers/repeats:5", "one wheel notch, four layers", 2 * one->second, ": 2 x one layer");
    }
    spread("BM_PenPressFourLayers/zoom:100/repeats:5", "a pen press on four layers at 100 %", 2000, "");
    spread("BM_PenPressFourLayers/zoom:200/repeats:5", "a pen press on four layers at 200 %", 2000, "");
    spread("BM_UndoLayerCommand/command:0/repeats:5", "undo of raising a layer", 1000, "");
    spread("BM_UndoLayerCommand/command:1/repeats:5", "undo of hiding a layer", 1000, "");
    spread("BM_UndoLayerCommand/command:2/repeats:5", "undo of deleting a layer", 1000, "");
    if (editor.doc->m_pParts)
        editor.doc->m_pParts->DestroyWindow();
    Settle();
    editor.app.reset();
    benchmark::Shutdown();
    return failures == 0 ? 0 : 1;
}
