// Chips drawn through their transparency against plain copies: 16 × 16 chips at 200 %
// over a 1280 × 800 surface, the view's work for one layer of a full window.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include "bench/BenchReport.h"
#include "platform/Dc.h"

namespace {

// Times one grid of zoomed chips drawn by StretchBlt and by StretchBltAlpha, from opaque, cut-out
// and half-transparent chips, and fails the run when a limited case costs too much. main builds
// the surfaces once, after the QApplication, and shares them through g_surfaces, which must be set
// before the benchmarks run. Afterwards it looks up the times by benchmark name in the reporter,
// compares the fastest with the plain copy, and turns failed benchmarks and exceeded limits into
// the exit code.
constexpr int kChip = 16, kZoomed = 32, kDestW = 1280, kDestH = 800;
// 1280 / 32 = 40 chips across and 800 / 32 = 25 down: 1000 a pass. Layer's loops must draw just as
// many, or the figures a chip are wrong.
constexpr int kBlits = (kDestW / kZoomed) * (kDestH / kZoomed);

// Chips of three kinds in their own columns of a 256 × 256 set: opaque (0-4), cut out
// like a tree, opaque inside a soft edge and clear around it (5-10), and half transparent
// all over (11-15).
enum Kind { kOpaque = 0, kCutOut = 5, kHalf = 11 };

QImage ChipSetPicture()
{
    QImage image(256, 256, QImage::Format_ARGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const int column = x / kChip;
            const double dx = x % kChip - 7.5, dy = y % kChip - 7.5;
            // How far the pixel lies inside a circle of radius 7 around the chip's centre: opaque
            // up to distance 6, clear from 7 on. Pixel (7, 1) is about 6.52 away, so edge is 0.48
            // and alpha 122.
            const double edge = 7.0 - std::sqrt(dx * dx + dy * dy);
            // Columns 0-4 keep this value. The tests below start with the highest columns, since
            // those would pass the cut-out test too.
            int a = 255;
            if (column >= kHalf)
                a = 128;
            else if (column >= kCutOut)
                a = edge >= 1 ? 255 : edge <= 0 ? 0 : int(edge * 255);
            image.setPixel(x, y, qRgba(x, y, (x + y) / 2, a));
        }
    return image;
}

struct Surfaces {
    CDC translucent, opaque, dest;
    Surfaces()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const QImage picture = ChipSetPicture();
        // PNG keeps the alpha channel, which the translucent surface depends on.
        picture.save(&buffer, "PNG");
        translucent.CreateCompatibleDC(nullptr);
        translucent.SelectBitmap(LoadPictureFromMemory(bytes.constData(), std::size_t(bytes.size()), "png"));
        opaque.CreateCompatibleDC(nullptr);
        opaque.SelectBitmap(CreateCompatibleBitmap(nullptr, 256, 256));
        // Copied at its own size, so a chip has the same source position on both surfaces.
        opaque.StretchBlt(0, 0, 256, 256, &translucent, 0, 0, 256, 256, SRCCOPY);
        dest.CreateCompatibleDC(nullptr);
        dest.SelectBitmap(CreateCompatibleBitmap(nullptr, kDestW, kDestH));
        // Filled only once: later passes draw over what earlier ones left, and half-transparent
        // chips blend with it.
        dest.FillSolidRect(0, 0, kDestW, kDestH, RGB(90, 160, 60));
    }
};
// Not an owner: it points at a local of main.
Surfaces* g_surfaces = nullptr;

// Fills the surface with zoomed chips of one kind of column, each chip another one.
template <bool alpha>
void Layer(CDC& source, int firstColumn)
{
    int n = 0;
    for (int y = 0; y + kZoomed <= kDestH; y += kZoomed)
        for (int x = 0; x + kZoomed <= kDestW; x += kZoomed, ++n) {
            // Goes through five columns, then down a row, so 80 chips are drawn before the first
            // returns. With firstColumn 5, n = 7 reads column 7, row 1, at (112, 16).
            const int sx = (firstColumn + n % 5) * kChip, sy = (n / 5 % 16) * kChip;
            if constexpr (alpha)
                g_surfaces->dest.StretchBltAlpha(x, y, kZoomed, kZoomed, &source, sx, sy, kChip, kChip);
            else
                g_surfaces->dest.StretchBlt(x, y, kZoomed, kZoomed, &source, sx, sy, kChip, kChip, SRCCOPY);
        }
}

void BM_StretchBlt(benchmark::State& state)
{
    for (auto _ : state)
        Layer<false>(g_surfaces->opaque, kOpaque);
    state.SetItemsProcessed(state.iterations() * kBlits);
}
BENCHMARK(BM_StretchBlt)->Unit(benchmark::kMicrosecond)->Repetitions(9)->MinTime(0.05);

// Same source and chips as BM_StretchBlt, so only the blit call differs.
void BM_AlphaBlit_OpaqueSurface(benchmark::State& state)
{
    for (auto _ : state)
        Layer<true>(g_surfaces->opaque, kOpaque);
    state.SetItemsProcessed(state.iterations() * kBlits);
}
BENCHMARK(BM_AlphaBlit_OpaqueSurface)->Unit(benchmark::kMicrosecond)->Repetitions(9)->MinTime(0.05);

// The chips drawn have alpha 255 throughout, but their surface also holds transparent ones.
void BM_AlphaBlit_OpaqueChips(benchmark::State& state)
{
    for (auto _ : state)
        Layer<true>(g_surfaces->translucent, kOpaque);
    state.SetItemsProcessed(state.iterations() * kBlits);
}
BENCHMARK(BM_AlphaBlit_OpaqueChips)->Unit(benchmark::kMicrosecond)->Repetitions(9)->MinTime(0.05);

void BM_AlphaBlit_CutOutChips(benchmark::State& state)
{
    for (auto _ : state)
        Layer<true>(g_surfaces->translucent, kCutOut);
    state.SetItemsProcessed(state.iterations() * kBlits);
}
BENCHMARK(BM_AlphaBlit_CutOutChips)->Unit(benchmark::kMicrosecond)->Repetitions(9)->MinTime(0.05);

// Alpha is 128 in every source pixel here, so no part of a chip is fully opaque or clear.
void BM_AlphaBlit_HalfTransparentChips(benchmark::State& state)
{
    for (auto _ : state)
        Layer<true>(g_surfaces->translucent, kHalf);
    state.SetItemsProcessed(state.iterations() * kBlits);
}
BENCHMARK(BM_AlphaBlit_HalfTransparentChips)->Unit(benchmark::kMicrosecond)->Repetitions(9)->MinTime(0.05);

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads this while the application object is built, so it has to be set before; no display
    // is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    Surfaces surfaces;
    g_surfaces = &surfaces;
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Fastest and median, in microseconds a pass.
    const auto time = [&](const char* name, bool median) {
        auto it = reporter.repetitions.find(name);
        // A benchmark left out by a filter has no times; the 0 makes compare pass over it.
        if (it == reporter.repetitions.end() || it->second.empty())
            return 0.0;
        std::vector<double> t = it->second;
        std::sort(t.begin(), t.end());
        // Of nine sorted times the median is t[4].
        return median ? t[t.size() / 2] : t.front();
    };
    const double plain = time("BM_StretchBlt", false);
    int failures = reporter.failed ? 1 : 0;
    // Opaque pixels take the plain copy: a surface without transparency at the same cost
    // (1.1 allows for noise), opaque chips of a translucent set with a small test more.
    const auto compare = [&](const char* name, const char* what, double limit) {
        const double fastest = time(name, false), median = time(name, true);
        if (plain <= 0 || fastest <= 0)
            return;
        // A limit of 0 prints the ratio without judging it. Against a plain pass of 100 µs, one of
        // 115 µs gives 1.15: over a limit of 1.1, within 1.2.
        const bool over = limit > 0 && fastest / plain > limit;
        std::printf("%-34s %6.0f ns a chip (median %6.0f), %.2f x StretchBlt", what, fastest * 1000 / kBlits,
                    median * 1000 / kBlits, fastest / plain);
        if (limit > 0)
            std::printf(" (limit %.2f)%s", limit, over ? "  OVER THE LIMIT" : "");
        std::printf("\n");
        failures += over;
    };
    std::printf("16 x 16 chips at 200 %% onto 1280 x 800, %d chips a pass; fastest of 9 runs\n", kBlits);
    compare("BM_StretchBlt", "StretchBlt", 0);
    compare("BM_AlphaBlit_OpaqueSurface", "alpha blit, opaque surface", 1.1);
    compare("BM_AlphaBlit_OpaqueChips", "alpha blit, opaque chips", 1.2);
    compare("BM_AlphaBlit_CutOutChips", "alpha blit, cut-out chips", 0);
    compare("BM_AlphaBlit_HalfTransparentChips", "alpha blit, half-transparent chips", 0);
    benchmark::Shutdown();
    return failures == 0 ? 0 : 1;
}
