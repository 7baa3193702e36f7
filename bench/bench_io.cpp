// File formats against the plain loops they are built from: to_chars / from_chars over
// the same numbers, and memcpy of an image of the same size.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "io/BmpExport.h"
#include "io/GridText.h"
#include "io/MapFile.h"

namespace {

// A realistic large map: chips 0..255 with some empty cells.
struct Data {
    int side;
    MapGrid grid;
    std::vector<int> rowMajor;   // the same numbers in text order
    std::string body;
    std::string mapFile;

    explicit Data(int s) : side(s), grid(s, s)
    {
        std::mt19937 random(42);
        rowMajor.resize(std::size_t(s) * std::size_t(s));
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                const unsigned r = random();
                const int chip = r % 20 == 0 ? -1 : int(r % 256);
                grid.WriteColumn(std::size_t(x))[std::size_t(y)] = chip;
                rowMajor[std::size_t(y) * std::size_t(s) + std::size_t(x)] = chip;
            }
        body = WriteGridBody(grid, s, s);
        mapFile = WriteMapFile("/home/user/maps/チップ.bmp", 16, 16, grid, s, s);
    }
};

const Data& Shared(int side)
{
    static Data d4096(4096);
    static Data d1024(1024);
    return side == 4096 ? d4096 : d1024;
}

void BM_Baseline_ToChars(benchmark::State& state)
{
    const Data& d = Shared(int(state.range(0)));
    std::string out(d.body.size() + 64, '\0');
    for (auto _ : state) {
        char* p = out.data();
        char* const end = p + out.size();
        std::size_t i = 0;
        for (int y = 0; y < d.side; ++y) {
            for (int x = 0; x < d.side; ++x, ++i) {
                p = std::to_chars(p, end, d.rowMajor[i]).ptr;
                std::memcpy(p, ", ", 2);
                p += 2;
            }
            std::memcpy(p - 2, "\r\n", 2);
        }
        benchmark::DoNotOptimize(p);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(d.body.size()));
}

void BM_WriteGridBody(benchmark::State& state)
{
    const Data& d = Shared(int(state.range(0)));
    for (auto _ : state) {
        std::string text = WriteGridBody(d.grid, d.side, d.side);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(d.body.size()));
}

void BM_Baseline_FromChars(benchmark::State& state)
{
    const Data& d = Shared(int(state.range(0)));
    std::vector<int> values(d.rowMajor.size());
    for (auto _ : state) {
        const char* p = d.body.data();
        const char* const end = p + d.body.size();
        p = std::strchr(p, '\n') + 1;   // size line
        std::size_t i = 0;
        while (p < end && i < values.size()) {
            p = std::from_chars(p, end, values[i++]).ptr;
            while (p < end && (*p == ',' || *p == ' ' || *p == '\r' || *p == '\n'))
                ++p;
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(d.body.size()));
}

void BM_ParseGridBody(benchmark::State& state)
{
    const Data& d = Shared(int(state.range(0)));
    for (auto _ : state) {
        GridBody body;
        std::wstring error;
        if (!ParseGridBody(d.body, body, error))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(&body.cells);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(d.body.size()));
}

void BM_WriteMapFile(benchmark::State& state)
{
    const Data& d = Shared(int(state.range(0)));
    for (auto _ : state) {
        std::string text = WriteMapFile("/home/user/maps/チップ.bmp", 16, 16, d.grid, d.side, d.side);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(d.mapFile.size()));
}

void BM_ParseMapFile(benchmark::State& state)
{
    const Data& d = Shared(int(state.range(0)));
    for (auto _ : state) {
        MapFileData data;
        std::wstring error;
        if (!ParseMapFile(d.mapFile, data, error))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(&data.body.cells);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(d.mapFile.size()));
}

// 1024 × 1024 cells of 16 × 16 pixels from a 256-chip set: a 16384 × 16384 image.
struct ExportData {
    std::vector<std::uint8_t> chipSet = std::vector<std::uint8_t>(256 * 256 * 4);
    BitmapExportInput in;
    ExportData()
    {
        std::mt19937 random(3);
        for (std::uint8_t& b : chipSet)
            b = std::uint8_t(random());
        in.cells = &Shared(1024).grid;
        in.mapWidth = in.mapHeight = 1024;
        in.chipWidth = in.chipHeight = 16;
        in.columns = in.rows = 16;
        in.chipSet = ChipSetImage::FromPixels(chipSet.data(), 256, 256, 256 * 4);
    }
};

const ExportData& SharedExport()
{
    static ExportData data;
    return data;
}

constexpr std::int64_t kImageBytes = 16384LL * 16384 * 3;

// The rendering and the file's bytes, handed to a writer that keeps nothing.
void BM_ExportBitmap_1024x1024_chips16(benchmark::State& state)
{
    const ExportData& d = SharedExport();
    std::int64_t written = 0;
    const WriteBytes discard = [&written](const void* bytes, std::size_t n) {
        benchmark::DoNotOptimize(bytes);
        written += std::int64_t(n);
        return true;
    };
    for (auto _ : state) {
        std::wstring error;
        if (!WriteBitmapFile(d.in, discard, error))
            state.SkipWithError("export failed");
    }
    if (written != std::int64_t(state.iterations()) * (kImageBytes + 54))
        state.SkipWithError("wrong size");
    state.SetBytesProcessed(written);
}

void BM_Baseline_Memcpy(benchmark::State& state)
{
    std::vector<char> from(std::size_t(kImageBytes), 1);
    std::vector<char> to(std::size_t(kImageBytes), 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kImageBytes);
}

}  // namespace

BENCHMARK(BM_Baseline_ToChars)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteGridBody)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_FromChars)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseGridBody)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteMapFile)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseMapFile)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportBitmap_1024x1024_chips16)->MinTime(2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
