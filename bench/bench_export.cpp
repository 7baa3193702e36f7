// The picture exports of a 1024 × 1024 map of 16 × 16 chips (a 16384 × 16384 picture):
// the batch program's, the bitmap against the same number of bytes written with the same
// safe save; the PNG writer on every core against the same writer on one thread, and the
// memory it takes on each; and the PNG of four layers over a chip set with transparency
// against that of its bottom layer alone. Prints the ratios and the peak memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <QImage>
#include <QTemporaryDir>

#include "bench/ExportPictures.h"
#include "bench/RunProgram.h"
#include "io/MapFile.h"
#include "io/PngExport.h"
#include "platform/Shell.h"

namespace {

constexpr long long kPictureSide = kSide * kChip;
constexpr long long kBmpBytes = 54 + kPictureSide * kPictureSide * 3;
constexpr double kBmpLimit = 1.2, kMemoryLimitMiB = 64;
// The PNG export on every core against one thread, checked on 8 cores or more; its
// memory may grow by a fixed part and a part for each thread.
constexpr double kPngThreadsLimit = 0.25, kPngMemoryMiB = 64, kPngMemoryPerThreadMiB = 8;
constexpr int kPngLimitCores = 8;
// Four layers cost at most what four exports of one would.
constexpr double kFourLayersLimit = 4;

const int g_cores = int(std::max(1u, std::thread::hardware_concurrency()));

double PngMemoryLimitMiB(int threads) { return kPngMemoryMiB + kPngMemoryPerThreadMiB * threads; }

// The same map as files for the real program.
struct Fixture : Picture {
    QTemporaryDir dir;
    std::string mapPath, chipSetPath;

    Fixture() : dir(QStringLiteral(PLENWICK_BUILD_DIR "/bench-export-XXXXXX"))
    {
        const QImage set(chipSet.data(), kSetSide, kSetSide, kSetSide * 4, QImage::Format_RGB32);
        chipSetPath = dir.filePath("chips.bmp").toStdString();
        set.save(QString::fromStdString(chipSetPath), "bmp");
        mapPath = dir.filePath("map.pwm").toStdString();
        CString error;
        WriteFileAtomically(CString(QString::fromStdString(mapPath).toStdWString()),
                            WriteMapFile(chipSetPath, kChip, kChip, grid, kSide, kSide), error);
    }
    std::string Out(const char* name) const { return dir.filePath(name).toStdString(); }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

std::map<std::string, double> g_peakMiB;
std::string g_self;

void BM_BatchExportPng(benchmark::State& state)
{
    const std::vector<std::string> args = {PLENWICK_BINARY, "--export-map", Shared().mapPath, Shared().Out("out.png")};
    double peak = 0;
    for (auto _ : state) {
        const double mib = RunProgram(args);
        if (mib < 0) {
            state.SkipWithError("the export failed");
            return;
        }
        peak = std::max(peak, mib);
    }
    state.counters["peak_MiB"] = peak;
    g_peakMiB["out.png"] = peak;
}

// The plain program: this one started again with --plain-save PATH, writing the bitmap's
// bytes in the export's pieces (the headers, then 21 rows of 49 152 bytes at a time) from
// memory that is never touched again, through the same safe save.
int PlainSave(const char* path)
{
    constexpr std::size_t kPiece = 21 * kPictureSide * 3;
    const std::vector<char> piece(54 + kPiece, 'x');
    CString error;
    const bool ok = WriteFileAtomically(
        CString(QString::fromLocal8Bit(path).toStdWString()),
        [&piece](const WriteBytes& write) {
            std::size_t size = piece.size();
            for (long long left = kBmpBytes; left > 0; left -= (long long)size, size = kPiece)
                if (!write(piece.data(), std::size_t(std::min<long long>(left, (long long)size))))
                    return false;
            return true;
        },
        error);
    return ok ? 0 : 1;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double g_bmpRatio = 0;

// The export and the plain program by turns, so that both meet the same state of the
// disk and of the page cache, which other work on the machine keeps changing. The time
// is the export's; the ratio is of the medians.
void BM_BatchExportBmpAgainstPlainSave(benchmark::State& state)
{
    const std::string out = Shared().Out("out.bmp"), plain = Shared().Out("plain.bmp");
    const std::vector<std::string> exportArgs = {PLENWICK_BINARY, "--export-map", Shared().mapPath, out};
    const std::vector<std::string> plainArgs = {g_self, "--plain-save", plain};
    // One round first: the first writes of a run meet a colder system.
    double peak = RunProgram(exportArgs);
    RunProgram(plainArgs);
    std::vector<double> exports, plains;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const double mib = RunProgram(exportArgs);
        const auto t1 = Clock::now();
        const bool plainOk = RunProgram(plainArgs) >= 0;
        const auto t2 = Clock::now();
        if (mib < 0 || !plainOk) {
            state.SkipWithError("the export or the plain save failed");
            return;
        }
        peak = std::max(peak, mib);
        exports.push_back(std::chrono::duration<double>(t1 - t0).count());
        plains.push_back(std::chrono::duration<double>(t2 - t1).count());
        state.SetIterationTime(exports.back());
    }
    g_bmpRatio = Median(exports) / Median(plains);
    state.counters["plain_ms"] = Median(plains) * 1e3;
    state.counters["export_ms"] = Median(exports) * 1e3;
    state.counters["peak_MiB"] = peak;
    g_peakMiB["out.bmp"] = peak;
}

// The PNG writer's bytes are counted, not kept: the file system's part is the bitmap's
// bench above and the batch run's time.
bool ExportPng(const BitmapExportInput& in, int threads, std::uint64_t& bytes)
{
    std::wstring error;
    const WriteBytes count = [&bytes](const void*, std::size_t n) { return bytes += n, true; };
    return WritePngFileOnThreads(in, count, error, {}, threads);
}

struct Spread {
    double min = 0, median = 0, max = 0;
};

Spread SpreadOf(const std::vector<double>& v)
{
    if (v.empty())
        return {};
    return {*std::min_element(v.begin(), v.end()), Median(v), *std::max_element(v.begin(), v.end())};
}

Spread g_oneThreadS, g_allThreadsS;
std::map<int, Spread> g_growthMiB;

// All cores and one thread by turns, so that both meet the same load of the machine;
// the time is the one on all cores, the ratio is of the medians.
void BM_PngExportAllCoresAgainstOneThread(benchmark::State& state)
{
    const BitmapExportInput in = Shared().Input();
    std::vector<double> all, one;
    std::uint64_t bytes = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        std::uint64_t allBytes = 0;
        bytes = 0;
        const auto t0 = Clock::now();
        const bool allOk = ExportPng(in, g_cores, allBytes);
        const auto t1 = Clock::now();
        const bool oneOk = ExportPng(in, 1, bytes);
        const auto t2 = Clock::now();
        if (!allOk || !oneOk || allBytes != bytes) {
            state.SkipWithError("an export failed, or the two files differ in size");
            return;
        }
        all.push_back(std::chrono::duration<double>(t1 - t0).count());
        one.push_back(std::chrono::duration<double>(t2 - t1).count());
        state.SetIterationTime(all.back());
    }
    g_allThreadsS = SpreadOf(all);
    g_oneThreadS = SpreadOf(one);
    state.counters["threads"] = g_cores;
    state.counters["one_thread_ms"] = g_oneThreadS.median * 1e3;
    state.counters["file_MB"] = double(bytes) / 1e6;
}

Spread g_oneLayerS, g_fourLayersS;

// Four layers and their bottom one alone by turns, on every core.
void BM_PngExportFourLayersAgainstOne(benchmark::State& state)
{
    static const Layered layered;
    const BitmapExportInput four = layered.Input(true), one = layered.Input(false);
    std::vector<double> fours, ones;
    std::uint64_t bytes = 0, oneBytes = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        oneBytes = 0;
        bytes = 0;
        const auto t0 = Clock::now();
        const bool fourOk = ExportPng(four, g_cores, bytes);
        const auto t1 = Clock::now();
        const bool oneOk = ExportPng(one, g_cores, oneBytes);
        const auto t2 = Clock::now();
        if (!fourOk || !oneOk) {
            state.SkipWithError("an export failed");
            return;
        }
        fours.push_back(std::chrono::duration<double>(t1 - t0).count());
        ones.push_back(std::chrono::duration<double>(t2 - t1).count());
        state.SetIterationTime(fours.back());
    }
    g_fourLayersS = SpreadOf(fours);
    g_oneLayerS = SpreadOf(ones);
    state.counters["one_layer_ms"] = g_oneLayerS.median * 1e3;
    state.counters["file_MB"] = double(bytes) / 1e6;
    state.counters["one_layer_file_MB"] = double(oneBytes) / 1e6;
}

// Reads a field of /proc/self/status in KiB, or -1.
long StatusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

// This program started again with --png-growth THREADS: with the map in memory, resets
// the kernel's record of its peak memory, exports the map to PNG on that many threads
// and prints the peak's rise over the resident memory before, in KiB.
int PngGrowth(int threads)
{
    const Picture picture;
    const BitmapExportInput in = picture.Input();
    const long before = StatusKiB("VmRSS");
    std::ofstream("/proc/self/clear_refs") << "5";
    std::uint64_t bytes = 0;
    const bool ok = ExportPng(in, threads, bytes);
    const long peak = StatusKiB("VmHWM");
    if (!ok || before < 0 || peak < 0)
        return 1;
    std::printf("%ld\n", peak - before);
    return 0;
}

// Each run is a fresh process, so no memory freed by an earlier export is reused.
void BM_PngExportMemoryGrowth(benchmark::State& state)
{
    const int threads = int(state.range(0));
    const std::string command = g_self + " --png-growth " + std::to_string(threads);
    std::vector<double> growth;
    for (auto _ : state) {
        FILE* child = popen(command.c_str(), "r");
        long kib = -1;
        const bool read = child && std::fscanf(child, "%ld", &kib) == 1;
        if (!child || pclose(child) != 0 || !read) {
            state.SkipWithError("the export failed");
            return;
        }
        growth.push_back(double(kib) / 1024.0);
    }
    g_growthMiB[threads] = SpreadOf(growth);
    state.counters["growth_MiB"] = g_growthMiB[threads].median;
}

// The batch runs first: a child's peak memory as the system reports it includes what
// this process held when it started the child.
BENCHMARK(BM_BatchExportBmpAgainstPlainSave)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchExportPng)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngExportMemoryGrowth)->Arg(1)->Arg(g_cores)->ArgName("threads")->Iterations(3)->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngExportAllCoresAgainstOneThread)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngExportFourLayersAgainstOne)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Notes a benchmark that could not run: its figure is missed.
class FailureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            failed = failed || run.error_occurred;
        ConsoleReporter::ReportRuns(runs);
    }
    bool failed = false;
};

int Check(const char* what, double value, const char* unit, double limit)
{
    const bool over = value > limit;
    std::printf("%-52s %.2f%s%s%.2f%s)\n", what, value, unit, over ? "  OVER THE LIMIT (" : "  (limit ", limit, unit);
    return over;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--plain-save")
        return PlainSave(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--png-growth")
        return PngGrowth(std::atoi(argv[2]));
    g_self = argv[0];
    benchmark::Initialize(&argc, argv);
    FailureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    int failures = reporter.failed;
    if (g_bmpRatio > 0)
        failures += Check("batch BMP export / plain safe save (medians):", g_bmpRatio, "", kBmpLimit);
    // The batch program's whole peak, start-up included, against the export's own limits.
    for (const auto& [name, mib] : g_peakMiB)
        failures += Check(("peak memory of the batch export to " + name + ":").c_str(), mib, " MiB",
                          name == "out.png" ? PngMemoryLimitMiB(g_cores) : kMemoryLimitMiB);
    for (const auto& [threads, growth] : g_growthMiB) {
        std::printf("PNG export's memory growth on %2d threads, min / median / max: %.1f / %.1f / %.1f MiB\n", threads,
                    growth.min, growth.median, growth.max);
        failures += Check("  the largest:", growth.max, " MiB", PngMemoryLimitMiB(threads));
    }
    if (g_oneThreadS.median > 0) {
        std::printf("PNG export, min / median / max: on one thread %.0f / %.0f / %.0f ms, on %d threads %.0f / %.0f / %.0f ms\n",
                    g_oneThreadS.min * 1e3, g_oneThreadS.median * 1e3, g_oneThreadS.max * 1e3, g_cores,
                    g_allThreadsS.min * 1e3, g_allThreadsS.median * 1e3, g_allThreadsS.max * 1e3);
        const double ratio = g_allThreadsS.median / g_oneThreadS.median;
        if (g_cores >= kPngLimitCores)
            failures += Check("PNG export on every core / on one thread (medians):", ratio, "", kPngThreadsLimit);
        else
            std::printf("PNG export on every core / on one thread (medians): %.2f (not checked below %d cores)\n",
                        ratio, kPngLimitCores);
    }
    if (g_oneLayerS.median > 0) {
        std::printf("PNG export on %d threads, min / median / max: one layer %.0f / %.0f / %.0f ms, four layers %.0f / %.0f / %.0f ms\n",
                    g_cores, g_oneLayerS.min * 1e3, g_oneLayerS.median * 1e3, g_oneLayerS.max * 1e3,
                    g_fourLayersS.min * 1e3, g_fourLayersS.median * 1e3, g_fourLayersS.max * 1e3);
        failures += Check("PNG export of four layers / of one (medians):", g_fourLayersS.median / g_oneLayerS.median, "",
                          kFourLayersLimit);
    }
    benchmark::Shutdown();
    return failures == 0 ? 0 : 1;
}
