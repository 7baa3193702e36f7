// The batch picture exports of a 1024 × 1024 map of 16 × 16 chips (a 16384 × 16384
// picture), run as the real program, against what they cannot beat: the same number of
// bytes written with the same safe save, and the PNG library encoding the same picture
// already held in memory. Prints both ratios and the exports' peak memory.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <png.h>

#include <QImage>
#include <QTemporaryDir>

#include "io/MapFile.h"
#include "io/MapPicture.h"
#include "platform/Shell.h"

extern char** environ;

namespace {

constexpr int kSide = 1024, kChip = 16, kSetSide = 256;
constexpr long long kPictureSide = kSide * kChip;
constexpr long long kBmpBytes = 54 + kPictureSide * kPictureSide * 3;
constexpr double kBmpLimit = 1.2, kPngLimit = 1.3, kMemoryLimitMiB = 64;

struct Fixture {
    QTemporaryDir dir;
    std::string mapPath, chipSetPath;
    MapGrid grid{kSide, kSide};
    std::vector<std::uint8_t> chipSet = std::vector<std::uint8_t>(kSetSide * kSetSide * 4);

    Fixture() : dir(QStringLiteral(PLENWICK_BUILD_DIR "/bench-export-XXXXXX"))
    {
        // Chips with some structure, as drawn tiles have, and a map of them with holes.
        std::mt19937 random(7);
        QImage set(kSetSide, kSetSide, QImage::Format_RGB32);
        for (int y = 0; y < kSetSide; ++y)
            for (int x = 0; x < kSetSide; ++x) {
                const int chip = y / kChip * 16 + x / kChip;
                const QRgb c = qRgb((chip * 7 + x % kChip * 3) & 0xFF, (chip * 13 + y % kChip * 5) & 0xFF,
                                    (chip + int(random() % 4)) & 0xFF);
                set.setPixel(x, y, c);
                std::uint8_t* p = &chipSet[std::size_t(y * kSetSide + x) * 4];
                p[0] = std::uint8_t(qBlue(c)), p[1] = std::uint8_t(qGreen(c)), p[2] = std::uint8_t(qRed(c));
            }
        chipSetPath = dir.filePath("chips.bmp").toStdString();
        set.save(QString::fromStdString(chipSetPath), "bmp");
        for (std::size_t x = 0; x < grid.size(); ++x)
            for (int& chip : grid.WriteColumn(x))
                chip = random() % 20 == 0 ? -1 : int(random() % 256);
        mapPath = dir.filePath("map.pwm").toStdString();
        CString error;
        WriteFileAtomically(CString(QString::fromStdString(mapPath).toStdWString()),
                            WriteMapFile(chipSetPath, kChip, kChip, grid, kSide, kSide), error);
    }
    std::string Out(const char* name) const { return dir.filePath(name).toStdString(); }
    BitmapExportInput Input() const
    {
        BitmapExportInput in;
        in.cells = &grid;
        in.mapWidth = in.mapHeight = kSide;
        in.chipWidth = in.chipHeight = kChip;
        in.columns = in.rows = kSetSide / kChip;
        in.chipSet = ChipSetImage::FromPixels(chipSet.data(), kSetSide, kSetSide, kSetSide * 4);
        return in;
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// Runs a program to its end; returns its peak resident memory in MiB, or -1 when it failed.
double Run(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return double(usage.ru_maxrss) / 1024.0;
}

std::map<std::string, double> g_peakMiB;
std::string g_self;

void BM_BatchExportPng(benchmark::State& state)
{
    const std::vector<std::string> args = {PLENWICK_BINARY, "--export-map", Shared().mapPath, Shared().Out("out.png")};
    double peak = 0;
    for (auto _ : state) {
        const double mib = Run(args);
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
    double peak = Run(exportArgs);
    Run(plainArgs);
    std::vector<double> exports, plains;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const double mib = Run(exportArgs);
        const auto t1 = Clock::now();
        const bool plainOk = Run(plainArgs) >= 0;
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

void Discard(png_structp png, png_bytep, png_size_t size)
{
    *static_cast<std::uint64_t*>(png_get_io_ptr(png)) += size;
}
void NoFlush(png_structp) {}

// libpng alone, with the export's settings, over the picture rendered once into memory.
void BM_Baseline_LibpngEncodesThePictureInMemory(benchmark::State& state)
{
    std::vector<std::uint8_t> picture(std::size_t(kPictureSide * kPictureSide * 3));
    const BitmapExportInput in = Shared().Input();
    MapPictureRows rows;
    std::wstring error;
    if (!rows.Prepare(in, PixelLayout::Rgb, error)) {
        state.SkipWithError("no picture");
        return;
    }
    for (long long y = 0; y < kPictureSide; ++y)
        rows.Row(y, picture.data() + std::size_t(y * kPictureSide * 3));
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &bytes, Discard, NoFlush);
        png_set_IHDR(png, info, kPictureSide, kPictureSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_buffer_size(png, 1 << 17);
        png_write_info(png, info);
        for (long long y = 0; y < kPictureSide; ++y)
            png_write_row(png, picture.data() + std::size_t(y * kPictureSide * 3));
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
    }
    state.counters["file_MB"] = double(bytes) / double(state.iterations()) / 1e6;
}

// The exports run first: a child's peak memory as the system reports it includes what
// this process held when it started the child, and the in-memory baseline holds 805 MB.
BENCHMARK(BM_BatchExportBmpAgainstPlainSave)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchExportPng)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_LibpngEncodesThePictureInMemory)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

class TimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred)
                times[run.run_name.str()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--plain-save")
        return PlainSave(argv[2]);
    g_self = argv[0];
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    int failures = 0;
    const auto ratio = [&](const char* what, const char* run, const char* baseline, double limit) {
        const auto a = reporter.times.find(run), b = reporter.times.find(baseline);
        if (a == reporter.times.end() || b == reporter.times.end())
            return;
        const double r = a->second / b->second;
        const bool over = r > limit;
        std::printf("%-44s %.2f%s%.1f)\n", what, r, over ? "  OVER THE LIMIT (" : "  (limit ", limit);
        failures += over;
    };
    if (g_bmpRatio > 0) {
        const bool over = g_bmpRatio > kBmpLimit;
        std::printf("%-44s %.2f%s%.1f)\n", "batch BMP export / plain safe save (medians):", g_bmpRatio,
                    over ? "  OVER THE LIMIT (" : "  (limit ", kBmpLimit);
        failures += over;
    }
    ratio("batch PNG export / libpng alone in memory:", "BM_BatchExportPng/iterations:2/real_time",
          "BM_Baseline_LibpngEncodesThePictureInMemory/iterations:2/real_time", kPngLimit);
    for (const auto& [name, mib] : g_peakMiB) {
        const bool over = mib > kMemoryLimitMiB;
        std::printf("peak memory of the batch export to %-9s %.1f MiB%s%.0f MiB)\n", (name + ":").c_str(), mib,
                    over ? "  OVER THE LIMIT (" : "  (limit ", kMemoryLimitMiB);
        failures += over;
    }
    benchmark::Shutdown();
    return failures == 0 ? 0 : 1;
}
