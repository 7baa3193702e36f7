// The document core: resizing a large grid while keeping its chips.
#include <benchmark/benchmark.h>

#include "document/PlenwickDoc.h"

namespace {

void BM_ResizeMapKeepingChips(benchmark::State& state)
{
    const int side = int(state.range(0));
    CPlenwickDoc doc;
    doc.ResizeMap(side, side, 1);
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            doc.m_cells.WriteColumn(x)[y] = (x + y) & 255;
    bool grow = true;
    for (auto _ : state) {
        // Alternate so every round really copies: one column and row more, then back.
        doc.ResizeMap(grow ? side + 1 : side, grow ? side + 1 : side, 0);
        grow = !grow;
        benchmark::DoNotOptimize(&doc.m_cells);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(side) * side);
}
BENCHMARK(BM_ResizeMapKeepingChips)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
