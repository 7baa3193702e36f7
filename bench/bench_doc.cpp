// Editing operations on the largest map: undo history, fill and replace.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "res/Commands.h"
#include "ui/DialogParts.h"

namespace {

// Times undo steps, undoing, flood fill and chip replacement on one 4096 × 4096 document. The
// benchmarks share the BigDoc that Shared() builds on first use, so cells, marks and undo history
// carry over from one to the next, and each sets up the part of that state it relies on. When the
// palette could not be loaded, Ready() is false and they skip with an error. main creates the
// application object before any of this and releases the document before that object goes.
constexpr int kSide = 4096;

// A document on a 4096 × 4096 map with a real palette (4 × 4 chips of 16 pixels).
class BigDoc {
public:
    BigDoc()
    {
        ResetDrawingSettings();
        RegisterPlenwickResources();
        // Sixteen chips, each of a single colour of its own: the one in column 2, row 1 is (120,
        // 60, 128).
        QImage chips(64, 64, QImage::Format_RGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                chips.setPixel(x, y, qRgb(x / 16 * 60, y / 16 * 60, 128));
        // The document opens its palette by path, so the picture has to be on disk first.
        const QString path = QDir(m_dir.path()).filePath("chips.bmp");
        chips.save(path, "BMP");
        doc = std::make_unique<CPlenwickDoc>();
        // Returning here leaves the map unfilled; the benchmarks test Ready() before they touch
        // the document.
        if (!doc->OpenPartsImage(path.toStdWString().c_str()) || !doc->m_pParts)
            return;
        doc->m_pParts->m_primary = CPoint(1, 1);
        doc->m_pParts->m_secondary = CPoint(0, 2);
        doc->ResizeMap(kSide, kSide, 1);
        for (int x = 0; x < kSide; ++x) {
            const std::span<int> chips = doc->m_cells.WriteColumn(x);
            for (int y = 0; y < kSide; ++y)
                chips[y] = (x + y) % 4;   // a quarter holds the secondary chip
        }
    }
    bool Ready() const { return doc && doc->m_pParts; }

    void SelectAll()
    {
        // Sets the mark of every cell, so marks left by an earlier selection need no clearing.
        for (int x = 0; x < kSide; ++x)
            for (int y = 0; y < kSide; ++y)
                doc->m_cells.Mark(x, y);
        doc->m_hasSelection = 1;
    }
    // Every other row, joined at alternating ends: one path through half the map.
    void SelectSerpentine()
    {
        // Needed here, unlike in SelectAll: old marks in the odd rows would join the path in more
        // places.
        doc->m_cells.ClearMarks();
        for (int x = 0; x < kSide; ++x)
            for (int y = 0; y < kSide; ++y) {
                // Odd rows hold one marked cell each, at the right end for y = 1, 5, 9 and at the
                // left for y = 3, 7, 11. So row 0 leads into row 2 at x = 4095, and row 2 into row
                // 4 at x = 0.
                const bool joint = y % 2 == 1 && x == ((y / 2) % 2 == 0 ? kSide - 1 : 0);
                if (y % 2 == 0 || joint)
                    doc->m_cells.Mark(x, y);
            }
        doc->m_hasSelection = 1;
    }

    std::unique_ptr<CPlenwickDoc> doc;

private:
    QTemporaryDir m_dir;
};

// Built on first use and gone before the application object: the palette is a window.
std::unique_ptr<BigDoc> g_big;

BigDoc& Shared()
{
    if (!g_big)
        g_big = std::make_unique<BigDoc>();
    return *g_big;
}

// A push into a full history, the usual case in a long session.
void BM_PushUndo(benchmark::State& state)
{
    BigDoc& big = Shared();
    if (!big.Ready()) {
        state.SkipWithError("no palette");
        return;
    }
    // Untimed. The history stays full afterwards, so when the library calls this function again
    // the loop ends at once.
    while (big.doc->m_undoCount < kUndoSteps)
        big.doc->PushUndo();
    for (auto _ : state) {
        big.doc->PushUndo();
        benchmark::DoNotOptimize(big.doc->m_undo.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kSide));   // columns shared
}
BENCHMARK(BM_PushUndo)->Unit(benchmark::kMillisecond);

// A push into an empty history: the step needs fresh memory for its column table.
void BM_PushUndoFresh(benchmark::State& state)
{
    BigDoc& big = Shared();
    if (!big.Ready()) {
        state.SkipWithError("no palette");
        return;
    }
    for (auto _ : state) {
        // Emptying the history frees the earlier step, which must not count towards the push. The
        // array and its count are reset together so that they agree.
        state.PauseTiming();
        big.doc->m_undo = {};
        big.doc->m_undoCount = 0;
        state.ResumeTiming();
        big.doc->PushUndo();
        benchmark::DoNotOptimize(big.doc->m_undo.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kSide));   // columns shared
}
BENCHMARK(BM_PushUndoFresh)->Unit(benchmark::kMillisecond);

void BM_OnEditUndo(benchmark::State& state)
{
    BigDoc& big = Shared();
    if (!big.Ready()) {
        state.SkipWithError("no palette");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Undoing needs a step to go back to; one is pushed, outside the timing, whenever the
        // history has run out.
        if (big.doc->m_undoCount == 0)
            big.doc->PushUndo();
        state.ResumeTiming();
        big.doc->OnEditUndo();
        benchmark::DoNotOptimize(&big.doc->m_cells);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kSide));   // columns shared
}
BENCHMARK(BM_OnEditUndo)->Unit(benchmark::kMillisecond);

template <bool Serpentine, bool Replace>
void BM_Region(benchmark::State& state)
{
    BigDoc& big = Shared();
    if (!big.Ready()) {
        state.SkipWithError("no palette");
        return;
    }
    // Marked once before the loop, so only the operation is timed. The start cell (2048, 0) lies
    // in row 0, which both selections mark.
    Serpentine ? big.SelectSerpentine() : big.SelectAll();
    for (auto _ : state) {
        if (Replace)
            big.doc->ReplaceChip(kSide / 2, 0);
        else
            big.doc->FloodFill(kSide / 2, 0);
        benchmark::DoNotOptimize(&big.doc->m_cells);
    }
    // The serpentine counts as half the map, 8,388,608 cells; its 2048 joints are left out. The
    // 64-bit factor keeps the product from overflowing an int.
    state.SetItemsProcessed(state.iterations() * std::int64_t(kSide) * kSide / (Serpentine ? 2 : 1));
}
BENCHMARK(BM_Region<false, false>)->Name("BM_FloodFill/whole")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Region<false, true>)->Name("BM_ReplaceChip/whole")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Region<true, false>)->Name("BM_FloodFill/serpentine")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Region<true, true>)->Name("BM_ReplaceChip/serpentine")->Unit(benchmark::kMillisecond);

void BM_FloodFillNoSelection(benchmark::State& state)
{
    BigDoc& big = Shared();
    if (!big.Ready()) {
        state.SkipWithError("no palette");
        return;
    }
    // The region benchmarks leave their selection on the shared document, and it would confine
    // this fill.
    big.doc->ClearSelection();
    for (auto _ : state) {
        big.doc->FloodFill(0, 0);
        benchmark::DoNotOptimize(&big.doc->m_cells);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kSide) * kSide);
}
BENCHMARK(BM_FloodFillNoSelection)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // g_big is a global and would otherwise be destroyed only after main returns, when app is
    // already gone.
    g_big.reset();
    return 0;
}
