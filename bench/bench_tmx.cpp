// TMX against the map file it stands in for, on a 4096 × 4096 map: writing a .tmx
// (.pwm → .tmx) against writing a .pwm, held to 1.5 × its time, and reading one into a
// grid (.tmx → .pwm) against reading a .pwm held whole, held to 1.2 ×; a miss makes the
// program fail. For reference, the XML parser alone going through every byte of the
// file: the read hands most of the layer's text to its decoder without it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchReport.h"
#include "io/MapFile.h"
#include "io/Tmx.h"
#include "io/XmlParser.h"

namespace {

// Times the two writers, the two readers and the bare XML parser on one shared set of data, then
// judges them by ratios of medians. Shared() builds the random grid and both encoded texts once,
// and the benchmarks use them read-only, so writers and readers handle the same cells. The
// reporter gathers the time of each repetition, main reduces those to a Spread per benchmark name,
// and two of the ratios decide the exit code.
constexpr int kSide = 4096;

// Chips 0..255 of a 16 × 16 chip set with some empty cells, as bench_io uses.
struct Data {
    MapGrid grid{kSide, kSide};
    std::string mapFile;
    std::string tmx;

    Data()
    {
        // The fixed seed gives the same cells on each run, so timings from different runs compare
        // the same work.
        std::mt19937 random(42);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // One draw settles both questions: a multiple of 20 leaves the cell empty, about 1
                // in 20, and other values give the chip. For example, 261 % 20 is 1, so the cell
                // gets chip 261 % 256 = 5, while 40 gives -1.
                const unsigned r = random();
                grid.WriteColumn(std::size_t(x))[std::size_t(y)] = r % 20 == 0 ? -1 : int(r % 256);
            }
        mapFile = WriteMapFile("/home/user/maps/チップ.bmp", 16, 16, grid, kSide, kSide);
        long long empty = 0;
        tmx = WriteTmx(Input(), empty);
    }

    // The result points at this object's grid, so it must not outlive the Data. The constructor
    // calls this only after the grid is filled.
    TmxExportInput Input() const
    {
        TmxExportInput in;
        in.layers = {{&grid, "タイルレイヤー 1", true}};
        in.mapWidth = in.mapHeight = kSide;
        // These must agree with the image size below: 16 chips of 16 pixels make 256, and 16 × 16
        // chips cover the numbers 0..255.
        in.columns = in.rows = 16;
        in.imageSource = "チップ.bmp";
        in.tilesetName = "チップ";
        in.imageWidth = in.imageHeight = 256;
        return in;
    }
};

const Data& Shared()
{
    // Built on the first call. Each benchmark calls Shared() before its loop, which keeps this
    // setup out of the timings.
    static Data data;
    return data;
}

// Refuses every request, so no tileset file is read during the timed parse.
const TmxTilesetLoader kNoFiles = [](const std::string&, std::string&, std::wstring&) { return false; };

void BM_WriteMapFile(benchmark::State& state)
{
    const Data& d = Shared();
    for (auto _ : state) {
        std::string text = WriteMapFile("/home/user/maps/チップ.bmp", 16, 16, d.grid, kSide, kSide);
        benchmark::DoNotOptimize(text.data());
    }
}

void BM_WriteTmx(benchmark::State& state)
{
    const Data& d = Shared();
    const TmxExportInput in = d.Input();
    for (auto _ : state) {
        long long empty = 0;
        std::string text = WriteTmx(in, empty);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["MB"] = double(d.tmx.size()) / 1e6;
}

void BM_ParseMapFile(benchmark::State& state)
{
    const Data& d = Shared();
    for (auto _ : state) {
        MapFileData data;
        std::wstring error;
        if (!ParseMapFile(d.mapFile, data, error))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(&data.layers.front().body.cells);
    }
}

void BM_ReadTmx(benchmark::State& state)
{
    const Data& d = Shared();
    for (auto _ : state) {
        TmxMap map;
        std::wstring error;
        if (!ParseTmx(d.tmx, kNoFiles, map, error)) {
            state.SkipWithError("parse failed");
            break;
        }
        // Kept inside the loop so that the measured read includes numbering the cells.
        NumberTmxCells(map, 16, 16, 0);
        benchmark::DoNotOptimize(&map.layers[0].body.cells);
    }
}

// The XML parser alone going through the .tmx, in the pieces a file read gives.
void BM_ParseXmlOnly(benchmark::State& state)
{
    struct Counter : XmlHandler {
        void StartElement(std::string_view, const XmlAttributes&) override {}
        void EndElement() override {}
        // Text can arrive in several pieces, so their sizes are added up.
        void Text(std::string_view piece) override { characters += piece.size(); }
        std::size_t characters = 0;
    };
    const Data& d = Shared();
    for (auto _ : state) {
        Counter counter;
        XmlParser xml(counter);
        // Finish runs only after a successful Feed. At least half of the file's bytes must come
        // through as text, or the run is reported as an error: a 40 MB file needs 20 MB.
        if (!xml.Feed(d.tmx) || !xml.Finish() || counter.characters < d.tmx.size() / 2)
            state.SkipWithError("the parser did not get through the file");
        benchmark::DoNotOptimize(counter.characters);
    }
}

BENCHMARK(BM_WriteMapFile)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_WriteTmx)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ParseMapFile)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReadTmx)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ParseXmlOnly)->Unit(benchmark::kMillisecond)->Repetitions(5);

struct Spread {
    double min, median, max;
};

// Needs at least one time. The vector is a copy, so sorting leaves the reporter's order alone. An
// even count averages the middle pair: 3, 4, 5, 9 gives 4.5; five times give the third.
Spread SpreadOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    return {times.front(), median, times.back()};
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::map<std::string, Spread> t;
    for (const auto& [name, times] : reporter.repetitions) {
        t[name] = SpreadOf(times);
        std::printf("%-16s min %4.0f ms, median %4.0f ms, max %4.0f ms\n", name.c_str(), t[name].min,
                    t[name].median, t[name].max);
    }
    int failures = 0;
    // A benchmark left out by a filter has no entry, and its comparison is then skipped without
    // counting as a failure. The limit itself still passes: 300 ms against 200 ms is 1.5 and
    // within 1.5, while 302 ms is over.
    auto ratio = [&](const char* what, const std::string& tmx, const std::string& pwm, double limit) {
        if (!t.count(tmx) || !t.count(pwm))
            return;
        const Spread a = t.at(tmx), b = t.at(pwm);
        const double r = a.median / b.median;
        const bool over = r > limit;
        // The chosen text opens the bracket that the limit closes, giving "(limit 1.5)" or "OVER
        // THE LIMIT (1.5)".
        std::printf("%s: %.0f ms / %.0f ms = %.2f (min %.2f, max %.2f)%s%.1f)\n", what, a.median, b.median, r,
                    a.min / b.min, a.max / b.max, over ? "  OVER THE LIMIT (" : "  (limit ", limit);
        failures += over;
    };
    ratio(".pwm -> .tmx, writing the .tmx against writing a .pwm", "BM_WriteTmx", "BM_WriteMapFile", 1.5);
    ratio(".tmx -> .pwm, reading the .tmx against reading a .pwm", "BM_ReadTmx", "BM_ParseMapFile", 1.2);
    // For reference: the parser's share, and whole conversions against a .pwm read and
    // written again.
    if (t.count("BM_ParseXmlOnly") && t.count("BM_ParseMapFile"))
        std::printf("the XML parser alone on the .tmx against reading a .pwm: %.0f ms / %.0f ms = %.2f\n",
                    t.at("BM_ParseXmlOnly").median, t.at("BM_ParseMapFile").median,
                    t.at("BM_ParseXmlOnly").median / t.at("BM_ParseMapFile").median);
    // Whole conversions are not timed; they are sums of separate medians. With reads of 100 ms, a
    // .pwm write of 100 and a .tmx write of 150, the first line shows 250 / 200 = 1.25. Neither
    // figure affects the exit code.
    if (t.count("BM_ParseMapFile") && t.count("BM_WriteMapFile") && t.count("BM_WriteTmx") && t.count("BM_ReadTmx")) {
        const double pwm = t.at("BM_ParseMapFile").median + t.at("BM_WriteMapFile").median;
        std::printf("whole .pwm -> .tmx against .pwm -> .pwm: %.2f\n",
                    (t.at("BM_ParseMapFile").median + t.at("BM_WriteTmx").median) / pwm);
        std::printf("whole .tmx -> .pwm against .pwm -> .pwm: %.2f\n",
                    (t.at("BM_ReadTmx").median + t.at("BM_WriteMapFile").median) / pwm);
    }
    benchmark::Shutdown();
    return failures == 0 ? 0 : 1;
}
