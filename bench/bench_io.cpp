// File formats against the plain loops they are built from: to_chars / from_chars over
// the same numbers, and memcpy of an image of the same size; the text files read and
// written in pieces, a map file of four layers against one, and the peak memory of the
// real program converting 4096 × 4096 maps between .txt and .pwm, held to one grid
// (64 MiB) and 64 MiB beyond what the same conversion of a 1 × 1 map takes.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <QImage>
#include <QTemporaryDir>

#include "bench/RunProgram.h"
#include "io/BmpExport.h"
#include "io/GridText.h"
#include "io/MapFile.h"

namespace {

// A realistic large map: chips 0..255 with some empty cells.
struct Data {
    // Both width and height in cells; the maps here are square.
    int side;
    MapGrid grid;
    std::vector<int> rowMajor;   // the same numbers in text order
    // Starts with a size line, which BM_Baseline_FromChars has to step over before the cells.
    std::string body;
    std::string mapFile;

    // Builds both memory layouts and both texts once, so the timed loops only read them.
    explicit Data(int s) : side(s), grid(s, s)
    {
        // The fixed seed gives the same cells, and so the same text length, on every run, which
        // keeps results comparable between runs.
        std::mt19937 random(42);
        rowMajor.resize(std::size_t(s) * std::size_t(s));
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                // One draw decides both things: a multiple of 20 makes the cell -1, otherwise the
                // remainder by 256 is the chip. 300 gives -1, while 301 gives 45.
                const unsigned r = random();
                const int chip = r % 20 == 0 ? -1 : int(r % 256);
                // The grid is addressed column first, the text runs row first. With s = 4096, the
                // cell x = 2, y = 1 is entry 1 of column 2 here and entry 4098 of rowMajor.
                grid.WriteColumn(std::size_t(x))[std::size_t(y)] = chip;
                rowMajor[std::size_t(y) * std::size_t(s) + std::size_t(x)] = chip;
            }
        body = WriteGridBody(grid, s, s);
        mapFile = WriteMapFile("/home/user/maps/チップ.bmp", 16, 16, grid, s, s);
    }
};

// Returns the 4096 map for 4096 and the 1024 map for any other side, so a new Arg needs a new map
// here.
const Data& Shared(int side)
{
    // Both maps are built on the first call, whichever is asked for. The benchmarks call this
    // before their loop, so the building is not timed, but the memory stays in use until the
    // program ends.
    static Data d4096(4096);
    static Data d1024(1024);
    return side == 4096 ? d4096 : d1024;
}

void BM_Baseline_ToChars(benchmark::State& state)
{
    const Data& d = Shared(int(state.range(0)));
    // One buffer serves all passes, so unlike BM_WriteGridBody the loop times no allocation. The
    // loop writes no size line, and the 64 bytes are spare room.
    std::string out(d.body.size() + 64, '\0');
    for (auto _ : state) {
        char* p = out.data();
        char* const end = p + out.size();
        std::size_t i = 0;
        for (int y = 0; y < d.side; ++y) {
            for (int x = 0; x < d.side; ++x, ++i) {
                // to_chars writes no terminator and returns the place after the last digit, where
                // the separator goes next.
                p = std::to_chars(p, end, d.rowMajor[i]).ptr;
                std::memcpy(p, ", ", 2);
                p += 2;
            }
            // The last number of a row has a separator too; the line end is just as long and
            // replaces it, so p stays where it is. "5, 7, " becomes "5, 7\r\n".
            std::memcpy(p - 2, "\r\n", 2);
        }
        benchmark::DoNotOptimize(p);
        // Makes the compiler treat the buffer as read by someone, so that the writes into it are
        // not dropped.
        benchmark::ClobberMemory();
    }
    // Counts the bytes of the whole body, as BM_WriteGridBody does, so the two rates can be set
    // side by side.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(d.body.size()));
}

void BM_WriteGridBody(benchmark::State& state)
{
    const Data& d = Shared(int(state.range(0)));
    for (auto _ : state) {
        // The string is made and freed in every pass, so its allocation is part of the measured
        // time.
        std::string text = WriteGridBody(d.grid, d.side, d.side);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(d.body.size()));
}

void BM_Baseline_FromChars(benchmark::State& state)
{
    const Data& d = Shared(int(state.range(0)));
    // Sized in advance, so the loop below measures number parsing without any growth of the
    // vector.
    std::vector<int> values(d.rowMajor.size());
    for (auto _ : state) {
        const char* p = d.body.data();
        const char* const end = p + d.body.size();
        // strchr relies on the terminator that std::string keeps after its text. Without this step
        // the two sizes would be taken for the first two cells.
        p = std::strchr(p, '\n') + 1;   // size line
        std::size_t i = 0;
        // Both bounds matter: the text may end first, or the vector may be full. Since i grows on
        // every turn, the loop ends even if from_chars stops without moving p.
        while (p < end && i < values.size()) {
            p = std::from_chars(p, end, values[i++]).ptr;
            // from_chars skips no leading blanks, so p has to stand on a digit or a minus sign
            // before the next turn.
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
        // A new body for each pass, so no pass can reuse the cells of the one before; its
        // allocation and release are timed as well.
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
        // The same arguments as in the constructor of Data, so the length of d.mapFile is the
        // right byte count for the rate below.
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
        benchmark::DoNotOptimize(&data.layers.front().body.cells);
    }
    // The rate is taken over the whole file, including the lines ahead of the cells.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(d.mapFile.size()));
}

// The reads as the file commands make them: the text handed over a MiB at a time.
template <class Reader, class Result>
bool ReadInMiBs(std::string_view text, Result& out)
{
    // A reader keeps its state between pieces and is used for one text only.
    Reader reader;
    // substr cuts the last piece short, so 2.5 MiB go in as 1, 1 and 0.5 MiB. A false from Feed
    // ends the loop early, and an empty text goes straight to Finish.
    for (std::size_t at = 0; at < text.size() && reader.Feed(text.substr(at, 1 << 20)); at += 1 << 20) {
    }
    std::wstring error;
    // The verdict comes from Finish alone, also after Feed has refused a piece. The message is
    // dropped, as the callers only need to know whether it worked.
    return reader.Finish(out, error);
}

void BM_ReadGridBodyInPieces(benchmark::State& state)
{
    const Data& d = Shared(int(state.range(0)));
    for (auto _ : state) {
        GridBody body;
        if (!ReadInMiBs<GridBodyReader>(d.body, body))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(&body.cells);
    }
    // The same text and byte count as in BM_ParseGridBody, so the difference between the two is
    // the cost of reading in pieces.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(d.body.size()));
}

const WriteBytes& Discard()
{
    // Returns true each time, so the writers never see a failed write and run to their end.
    // DoNotOptimize makes the bytes count as used, though nothing keeps them.
    static const WriteBytes discard = [](const void* bytes, std::size_t) {
        benchmark::DoNotOptimize(bytes);
        return true;
    };
    return discard;
}

// Unlike BM_WriteGridBody, this collects no text, so the time holds the formatting and the calls
// of the writer but no building of a result string.
void BM_WriteGridBodyInPieces(benchmark::State& state)
{
    const Data& d = Shared(int(state.range(0)));
    for (auto _ : state)
        WriteGridBody(d.grid, d.side, d.side, Discard());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(d.body.size()));
}

// The map of the one-layer benchmarks, or four layers of it.
MapFileData Layers(int count)
{
    const Data& d = Shared(4096);
    MapFileData map = OneLayerMapFile("/home/user/maps/チップ.bmp", 16, 16, d.grid, d.side, d.side);
    // Starts at 1 because the first layer is already there: a count of 1 adds nothing, a count of
    // 4 adds three. The copies are equal, so the work per layer is the same, which the ratio
    // checked in main depends on.
    for (int i = 1; i < count; ++i)
        map.layers.push_back(map.layers.front());
    return map;
}

void BM_WriteMapFileLayers(benchmark::State& state)
{
    // Built outside the loop, so copying the layers does not count towards the writing time.
    const MapFileData map = Layers(int(state.range(0)));
    std::wstring error;
    for (auto _ : state)
        if (!WriteMapFile(map, Discard(), error))
            state.SkipWithError("write failed");
}

void BM_ReadMapFileLayers(benchmark::State& state)
{
    std::string text;
    std::wstring error;
    // The text is made once, before the timing, and the full MapFileData it came from is gone
    // before the reading starts.
    WriteMapFile(Layers(int(state.range(0))), text, error);
    for (auto _ : state) {
        MapFileData data;
        // The number of layers is checked too, because a reader that stopped after the first one
        // would otherwise just look fast.
        if (!ReadInMiBs<MapFileReader>(text, data) || data.layers.size() != std::size_t(state.range(0)))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(&data.layers);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

// 1024 × 1024 cells of 16 × 16 pixels from a 256-chip set: a 16384 × 16384 image.
struct ExportData {
    // Four bytes for each of the 256 × 256 pixels.
    std::vector<std::uint8_t> chipSet = std::vector<std::uint8_t>(256 * 256 * 4);
    BitmapExportInput in;
    ExportData()
    {
        std::mt19937 random(3);
        for (std::uint8_t& b : chipSet)
            b = std::uint8_t(random());
        // Only a pointer to the grid is stored. It stays valid because the map behind Shared is
        // static.
        in.layers = {&Shared(1024).grid};
        in.mapWidth = in.mapHeight = 1024;
        in.chipWidth = in.chipHeight = 16;
        // 16 columns of 16 pixels make the 256 pixel width of the set, and likewise for the rows.
        // That gives chips 0..255, the range the grid is filled with.
        in.columns = in.rows = 16;
        // The last argument is the length of a pixel row in bytes.
        in.chipSet = ChipSetImage::FromPixels(chipSet.data(), 256, 256, 256 * 4);
    }
};

const ExportData& SharedExport()
{
    // Built on the first call, which also builds the maps of Shared.
    static ExportData data;
    return data;
}

// Three bytes a pixel, 805306368 bytes or 768 MiB in all. A row takes 49152 bytes, a multiple of
// four, so the bitmap rows need no padding.
constexpr std::int64_t kImageBytes = 16384LL * 16384 * 3;

// The rendering and the file's bytes, handed to a writer that keeps nothing.
void BM_ExportBitmap_1024x1024_chips16(benchmark::State& state)
{
    const ExportData& d = SharedExport();
    std::int64_t written = 0;
    // Counts what it is given across all passes, so the total can be checked after the loop.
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
    // Each pass must deliver the pixels and the 54 bytes of BMP headers (14 + 40), that is
    // 805306422 bytes. An export that wrote less would otherwise pass for a quick one.
    if (written != std::int64_t(state.iterations()) * (kImageBytes + 54))
        state.SkipWithError("wrong size");
    state.SetBytesProcessed(written);
}

void BM_Baseline_Memcpy(benchmark::State& state)
{
    // Filling both vectors touches their memory before the loop, so the first copy does not also
    // pay for the system handing out the pages.
    std::vector<char> from(std::size_t(kImageBytes), 1);
    std::vector<char> to(std::size_t(kImageBytes), 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kImageBytes);
}

// Files of a 4096 × 4096 map and of a 1 × 1 one, written a row at a time: a child
// started from this process counts what this process holds as its own, so it holds little.
struct BatchFiles {
    // Qt replaces the XXXXXX with a unique ending and removes the directory with its files when
    // this object is destroyed, at the end of the program.
    QTemporaryDir dir{QStringLiteral(PLENWICK_BUILD_DIR "/bench-io-XXXXXX")};

    BatchFiles()
    {
        // At 16 × 16 pixels a chip this holds 256 chips, enough for every number Write puts into
        // the maps.
        QImage chips(256, 256, QImage::Format_RGB32);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                chips.setPixel(x, y, qRgb(x, y, (x ^ y) & 0xFF));
        chips.save(dir.filePath("chips.bmp"), "bmp");
        // What a .pwm has ahead of its grid here: the path of the chip set and the chip size. The
        // .txt files get an empty head, and the rest is written the same way.
        const std::string chipLine = dir.filePath("chips.bmp").toStdString() + "\r\n16, 16\r\n";
        Write("big.txt", "", 4096);
        Write("big.pwm", chipLine, 4096);
        Write("tiny.txt", "", 1);
        Write("tiny.pwm", chipLine, 1);
    }
    void Write(const char* name, const std::string& head, int side) const
    {
        // The same seed, order and rule as in Data, so the big files hold the same cells as the
        // 4096 map of the other benchmarks.
        std::mt19937 random(42);
        CString error;
        WriteFileAtomically(CString(dir.filePath(name).toStdWString()), [&](const WriteBytes& write) {
            // Waits in line until the first turn of the loop writes it.
            std::string line = head + std::to_string(side) + ", " + std::to_string(side) + "\r\n";
            // Each turn writes the line left by the turn before and then builds its own row, so
            // the last row is left for the write after the loop. With side 1 the loop writes the
            // head and size, and the final write the single cell.
            for (int y = 0; y < side; ++y) {
                if (!write(line.data(), line.size()))
                    return false;
                line.clear();
                for (int x = 0; x < side; ++x) {
                    const unsigned r = random();
                    line += (x ? ", " : "") + std::to_string(r % 20 == 0 ? -1 : int(r % 256));
                }
                line += "\r\n";
            }
            return write(line.data(), line.size());
        }, error);
    }
    std::string Path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
};

const BatchFiles& Files()
{
    // The files are written on the first call, which BM_BatchPeakMemory makes before its loop.
    static BatchFiles files;
    return files;
}

// The benchmark's argument is an index into this table, so the DenseRange(0, 3) of its
// registration must change along with the number of rows.
const char* const kConversions[][2] = {{"txt", "txt"}, {"txt", "pwm"}, {"pwm", "txt"}, {"pwm", "pwm"}};
// Compared with the difference between the big and the tiny conversion, not with the whole peak.
constexpr double kBeyondStartLimitMiB = 64 + 64;
std::map<std::string, std::pair<double, double>> g_peaks;   // conversion: beyond start-up, in all

// The batch conversion of the 4096 × 4096 map, reading one kind and writing one kind,
// against the same conversion of the 1 × 1 map.
void BM_BatchPeakMemory(benchmark::State& state)
{
    const auto& [in, out] = kConversions[state.range(0)];
    const BatchFiles& files = Files();
    const auto job = [&](const std::string& from, const std::string& to) {
        // The command line: the program, the option, the file to read and the file to write. The
        // two endings choose the formats.
        return std::vector<std::string>{PLENWICK_BINARY, "--export-map", files.Path(from + "." + in),
                                        files.Path(to + "." + out)};
    };
    double big = 0;
    double tiny = 0;
    for (auto _ : state) {
        big = RunProgram(job("big", "big-out"));
        // The tiny map has next to no cells, so its peak stands for what the program needs anyway.
        // With peaks of 170 and 50 MiB, say, the conversion itself is charged 120, which is under
        // the limit of 128.
        tiny = RunProgram(job("tiny", "tiny-out"));
        // RunProgram reports failure as a negative number. Returning here keeps such a number out
        // of the counters and g_peaks.
        if (big < 0 || tiny < 0) {
            state.SkipWithError("the conversion failed");
            return;
        }
    }
    const std::string name = std::string(".") + in + " -> ." + out;
    state.SetLabel(name);
    state.counters["peak_MiB"] = big;
    state.counters["beyond_start_MiB"] = big - tiny;
    // Kept for main, which checks the limit after all benchmarks have run.
    g_peaks[name] = {big - tiny, big};
}

// Prints as the console reporter does and also keeps the times by run name, so that main can
// compare benchmarks with each other.
class TimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        // The base class does the printing; without this call the results would not appear on the
        // console.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

// The memory first, while this process is still small.
BENCHMARK(BM_BatchPeakMemory)->DenseRange(0, 3)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_ToChars)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteGridBody)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_FromChars)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseGridBody)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteMapFile)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseMapFile)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGridBodyInPieces)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteGridBodyInPieces)->Arg(4096)->Unit(benchmark::kMillisecond);
// The repeat count becomes part of the run's name, and main looks for names ending in
// "/repeats:5". With another count it would find no times and pass over the comparison.
BENCHMARK(BM_WriteMapFileLayers)->Arg(1)->Arg(4)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMapFileLayers)->Arg(1)->Arg(4)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_Memcpy)->Unit(benchmark::kMillisecond);
// Runs for at least two seconds, as a single pass already handles 768 MiB.
BENCHMARK(BM_ExportBitmap_1024x1024_chips16)->MinTime(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    int failures = 0;
    // Holds only conversions that ran, so a filter on the command line narrows this check too.
    for (const auto& [name, peak] : g_peaks) {
        const bool over = peak.first > kBeyondStartLimitMiB;
        // The text chosen by over opens the bracket, and the limit and closing bracket follow it
        // in either case.
        std::printf("peak memory of the batch %-15s at 4096 x 4096: %5.1f MiB beyond start-up (%5.1f in all)%s%.0f MiB)\n",
                    (name + ",").c_str(), peak.first, peak.second, over ? "  OVER THE LIMIT (" : "  (limit ",
                    kBeyondStartLimitMiB);
        failures += over;
    }
    // Four layers cost four times one, give or take a tenth.
    for (const auto& [what, run] : {std::pair{"writing", "BM_WriteMapFileLayers"}, std::pair{"reading", "BM_ReadMapFileLayers"}}) {
        // The medians of the repetitions.
        const auto one = reporter.times.find(std::string(run) + "/1/repeats:5");
        const auto four = reporter.times.find(std::string(run) + "/4/repeats:5");
        // Either run may have been filtered out, and then there is no ratio to judge.
        if (one == reporter.times.end() || four == reporter.times.end())
            continue;
        const double ratio = four->second / one->second;
        // A tenth above four: 100 ms for one layer allows 440 ms for four, so 430 passes and 450
        // does not.
        const bool over = ratio > 1.1 * 4;
        std::printf("%s a map file of 4 layers / of 1 layer: %.2f%s4.4)\n", what, ratio,
                    over ? "  OVER THE LIMIT (" : "  (limit ");
        failures += over;
    }
    benchmark::Shutdown();
    // The exit status lets a script notice a missed limit without reading the output.
    return failures == 0 ? 0 : 1;
}
