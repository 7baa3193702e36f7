// Repaint cost of the map view and the chip palette on the offscreen platform: a full
// repaint must cost what the window shows, not what the map holds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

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

// One wheel notch on the big map at 200 %, repaint included: three rows down, then up.
void BM_WheelNotch(benchmark::State& state)
{
    CentreOfTheBigMap();
    CRect client;
    g_editor->view->GetClientRect(&client);
    int angle = -120;
    for (auto _ : state) {
        Turn(angle, Qt::NoModifier);
        g_editor->view->RedrawWindow(&client, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        angle = -angle;
    }
    if (g_editor->view->GetScrollPos(SB_VERT) != 4096 * 33 / 2 && g_editor->view->GetScrollPos(SB_VERT) != 4096 * 33 / 2 + 99)
        state.SkipWithError("the wheel did not scroll by three rows");
}
BENCHMARK(BM_WheelNotch)->Unit(benchmark::kMicrosecond);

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
    QApplication qtApp(argc, argv);
    Editor editor;
    g_editor = &editor;
    if (!editor.Start())
        return 1;

    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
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
    limit("BM_WheelNotch", "one wheel notch", 2);
    limit("BM_CtrlWheelZoomStep", "one Ctrl+wheel zoom step", 3);
    if (editor.doc->m_pParts)
        editor.doc->m_pParts->DestroyWindow();
    Settle();
    editor.app.reset();
    benchmark::Shutdown();
    return failures == 0 ? 0 : 1;
}
