// Opening a 4096 × 4096 map in the real editor, as File ▸ Open opens it: a .tmx against
// the same map as a .pwm, held to 1.2 × its time; a miss makes the program fail.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>

#include "bench/EditorBench.h"
#include "document/PlenwickDoc.h"
#include "ui/DialogParts.h"

namespace {

constexpr int kSide = 4096;

// The benchmarks are plain functions without access to main's variables, so they reach the editor
// through this. It has to be set before Prepare runs.
BenchEditor* g_editor = nullptr;
// The keys are the file names given to Open, and main looks its medians up by them.
std::map<std::string, std::vector<double>> g_times;   // milliseconds by benchmark

std::wstring PathOf(const char* name)
{
    return (g_editor->dir.path() + "/" + name).toStdWString();
}

// A 256 × 256 chip set of 16 × 16 chips, and the map saved by the editor as both kinds.
bool Prepare()
{
    // Red and green are constant within a chip, as x / 16 * 16 turns 37 into 32, while blue varies
    // from pixel to pixel.
    QImage tiles(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            tiles.setPixel(x, y, qRgb(x / 16 * 16, y / 16 * 16, (x + y) % 256));
    if (!tiles.save(g_editor->dir.path() + "/tiles.png"))
        return false;
    CPlenwickDoc& doc = *g_editor->doc;
    if (!doc.OpenPartsImage(PathOf("tiles.png").c_str()))
        return false;
    doc.ResizeMap(kSide, kSide, 1);
    for (int x = 0; x < kSide; ++x) {
        const std::span<int> column = doc.m_cells.WriteColumn(std::size_t(x));
        // Stays within 0..255, the chips of the set, and leaves no cell empty: x = 1, y = 2 gives
        // 33.
        for (int y = 0; y < kSide; ++y)
            column[std::size_t(y)] = (x * 7 + y * 13) % 256;
    }
    // Both files come from the same document, so they hold the same cells and only the format
    // differs.
    return doc.OnSaveDocument(PathOf("map.pwm").c_str()) && doc.OnSaveDocument(PathOf("map.tmx").c_str());
}

void Open(benchmark::State& state, const char* name)
{
    const std::wstring path = PathOf(name);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Only this call lies between the two clock readings; the checks and the event handling
        // come after.
        const int opened = g_editor->doc->OpenByExtension(path.c_str());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Needed in every pass, because UseManualTime takes the time from here.
        state.SetIterationTime(seconds);
        g_times[name].push_back(seconds * 1000);
        if (!opened || g_editor->doc->m_mapWidth != kSide)
            state.SkipWithError("the map did not open");
        // Works off the events the opening left behind, so they do not fall into the next pass.
        QCoreApplication::processEvents();
    }
}

void BM_OpenMapFile(benchmark::State& state) { Open(state, "map.pwm"); }
void BM_OpenTmx(benchmark::State& state) { Open(state, "map.tmx"); }
BENCHMARK(BM_OpenMapFile)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTmx)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication, which picks its platform plugin when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    BenchEditor editor;
    g_editor = &editor;
    // Prepare uses the document, so it runs only after a successful Start.
    if (!editor.Start() || !Prepare()) {
        std::fputs("the editor or the big map could not be set up\n", stderr);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::map<std::string, double> median;
    std::printf("Opening a %d x %d map in the editor (min / median / max, ms):\n", kSide, kSide);
    for (auto& [name, times] : g_times) {
        std::sort(times.begin(), times.end());
        // Five passes give index 2, the middle one. After an even number it would be the upper of
        // the two middle times.
        median[name] = times[times.size() / 2];
        std::printf("%-10s %8.1f %8.1f %8.1f\n", name.c_str(), times.front(), median[name], times.back());
    }
    int failures = reporter.failed ? 1 : 0;
    // A filter may have left out one of the two. Asking with count also avoids the zero entry that
    // operator[] would add.
    if (median.count("map.tmx") && median.count("map.pwm")) {
        const double ratio = median["map.tmx"] / median["map.pwm"];
        // Medians of 250 and 200 ms give 1.25 and fail; 230 and 200 give 1.15 and pass.
        const bool over = ratio > 1.2;
        std::printf("opening the .tmx against the .pwm (medians): %.2f%s\n", ratio,
                    over ? "  OVER THE LIMIT (1.2)" : "  (limit 1.2)");
        failures += over;
    }
    // The parts window goes first, then the events this causes are handled, and then the editor's
    // application object goes, all while qtApp still exists.
    if (editor.doc->m_pParts)
        editor.doc->m_pParts->DestroyWindow();
    QCoreApplication::processEvents();
    editor.app.reset();
    benchmark::Shutdown();
    return failures == 0 ? 0 : 1;
}
