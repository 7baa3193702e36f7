// TMX against the map file it stands in for, on a 4096 × 4096 map: writing a .tmx
// (.pwm → .tmx) against writing a .pwm, reading one (.tmx → .pwm) against reading a .pwm.
// Each is held to 1.5 × the map file's time; a miss makes the program fail. The XML
// reader's own share of a read is timed too: no parse of the layer can go below it.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QXmlStreamReader>

#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "io/MapFile.h"
#include "io/Tmx.h"

namespace {

constexpr int kSide = 4096;

// Chips 0..255 of a 16 × 16 chip set with some empty cells, as bench_io uses.
struct Data {
    MapGrid grid{kSide, kSide};
    std::string mapFile;
    std::string tmx;

    Data()
    {
        std::mt19937 random(42);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const unsigned r = random();
                grid.WriteColumn(std::size_t(x))[std::size_t(y)] = r % 20 == 0 ? -1 : int(r % 256);
            }
        mapFile = WriteMapFile("/home/user/maps/チップ.bmp", 16, 16, grid, kSide, kSide);
        long long empty = 0;
        tmx = WriteTmx(Input(), empty);
    }

    TmxExportInput Input() const
    {
        TmxExportInput in;
        in.cells = &grid;
        in.mapWidth = in.mapHeight = kSide;
        in.columns = in.rows = 16;
        in.imageSource = "チップ.bmp";
        in.tilesetName = "チップ";
        in.imageWidth = in.imageHeight = 256;
        return in;
    }
};

const Data& Shared()
{
    static Data data;
    return data;
}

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
        NumberTmxCells(map, 16, 16, 0);
        benchmark::DoNotOptimize(&map.body.cells);
    }
}

// The toolkit's reader alone stepping through the .tmx, fed as the map reader feeds it.
void BM_TokeniseTmx(benchmark::State& state)
{
    const Data& d = Shared();
    for (auto _ : state) {
        QByteArray bytes = QByteArray::fromRawData(d.tmx.data(), qsizetype(d.tmx.size()));
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        QXmlStreamReader reader(&device);
        qsizetype characters = 0;
        while (!reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::Characters)
                characters += reader.text().size();
        if (reader.hasError() || characters < qsizetype(d.tmx.size()) / 2)
            state.SkipWithError("the reader did not get through the file");
        benchmark::DoNotOptimize(characters);
    }
}

BENCHMARK(BM_WriteMapFile)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_WriteTmx)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_ParseMapFile)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_ReadTmx)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_TokeniseTmx)->Unit(benchmark::kMillisecond)->Repetitions(3);

// Collects the median of each benchmark to compare them afterwards.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.aggregate_name == "median")
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    int failures = 0;
    auto ratio = [&](const char* what, const std::string& tmx, const std::string& pwm) {
        const auto a = reporter.times.find(tmx), b = reporter.times.find(pwm);
        if (a == reporter.times.end() || b == reporter.times.end())
            return;
        const double r = a->second / b->second;
        const bool over = r > 1.5;
        std::printf("%s: %.0f ms / %.0f ms = %.2f%s\n", what, a->second, b->second, r,
                    over ? "  OVER THE 1.5 LIMIT" : "  (limit 1.5)");
        failures += over;
    };
    ratio(".pwm -> .tmx, writing the .tmx against writing a .pwm", "BM_WriteTmx", "BM_WriteMapFile");
    ratio(".tmx -> .pwm, reading the .tmx against reading a .pwm", "BM_ReadTmx", "BM_ParseMapFile");
    // For reference: the reader's share, and whole conversions against a .pwm read and
    // written again.
    const auto& t = reporter.times;
    if (t.count("BM_TokeniseTmx") && t.count("BM_ParseMapFile"))
        std::printf("the XML reader alone on the .tmx against reading a .pwm: %.0f ms / %.0f ms = %.2f\n",
                    t.at("BM_TokeniseTmx"), t.at("BM_ParseMapFile"), t.at("BM_TokeniseTmx") / t.at("BM_ParseMapFile"));
    if (t.count("BM_ParseMapFile") && t.count("BM_WriteMapFile") && t.count("BM_WriteTmx") && t.count("BM_ReadTmx")) {
        const double pwm = t.at("BM_ParseMapFile") + t.at("BM_WriteMapFile");
        std::printf("whole .pwm -> .tmx against .pwm -> .pwm: %.2f\n", (t.at("BM_ParseMapFile") + t.at("BM_WriteTmx")) / pwm);
        std::printf("whole .tmx -> .pwm against .pwm -> .pwm: %.2f\n", (t.at("BM_ReadTmx") + t.at("BM_WriteMapFile")) / pwm);
    }
    benchmark::Shutdown();
    return failures == 0 ? 0 : 1;
}
