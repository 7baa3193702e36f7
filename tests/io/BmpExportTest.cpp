// Bitmap export: exact files, and the fast copy checked against a pixel-by-pixel render.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "document/Settings.h"
#include "io/BmpExport.h"
#include "tests/io/GridPictures.h"

namespace {

// A chip-set bitmap in memory, 4 bytes a pixel, with a distinct colour per pixel.
struct TestChipSet {
    int width = 0;
    int height = 0;
    // Row y starts at byte y * width * 4. A pixel is blue, green, red and a fourth byte that
    // GetPixel ignores.
    std::vector<std::uint8_t> pixels;

    // The same seed gives the same picture on each run. A 0 × 0 set is allowed and holds no bytes.
    TestChipSet(int w, int h, unsigned seed) : width(w), height(h), pixels(std::size_t(w) * h * 4)
    {
        std::mt19937 random(seed);
        for (std::uint8_t& b : pixels)
            b = std::uint8_t(random());
    }
    ChipSetImage Image() const { return ChipSetImage::FromPixels(pixels.data(), width, height, width * 4); }
    // The colour read one pixel at a time; all three bytes 255 outside the bitmap.
    COLORREF GetPixel(long long x, long long y) const
    {
        // Tested before the index is formed, because a negative coordinate would turn into a huge
        // one in the cast to size_t.
        if (x < 0 || y < 0 || x >= width || y >= height)
            return CLR_INVALID;
        const std::uint8_t* p = &pixels[(std::size_t(y) * width + std::size_t(x)) * 4];
        return RGB(p[2], p[1], p[0]);
    }
};

// Reads a little-endian number from its highest byte down: 38, 1, 0, 0 gives 1 * 256 + 38 = 294.
// The cast to an unsigned byte keeps values above 127 from being sign-extended.
std::uint32_t Read32(const std::string& s, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | std::uint8_t(s[at + std::size_t(i)]);
    return v;
}

// The plain render: every pixel converted and read on its own, rows bottom-up.
std::string ReferenceExport(const MapGrid& cells, int mapW, int mapH, int chipW, int chipH,
                            int columns, int rows, int direction, const TestChipSet* set)
{
    const int pw = mapW * chipW;
    const int ph = mapH * chipH;
    // Bitmap rows fill whole groups of four bytes, and pw % 4 is just the padding that 3 * pw
    // needs: 15 pixels give 45 + 3 = 48 bytes.
    const int s = 3 * pw + pw % 4;
    // Starting from zeros settles the padding, which the pixel loop never touches.
    std::string file(std::size_t(54 + s * ph), '\0');
    // The 14-byte file header and the 40-byte info header, with the pixel offset 54, one plane and
    // 24 bits a pixel. Bytes not listed are zero; file size, width and height are filled in below.
    const char header[54] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                             0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 24};
    std::memcpy(file.data(), header, 54);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + std::size_t(i)] = char(v >> (8 * i));
    };
    put32(2, std::uint32_t(54 + s * ph));
    put32(18, std::uint32_t(pw));
    put32(22, std::uint32_t(ph));
    // PalettePosFromChip takes no direction argument, so the global is set for the loop and put
    // back afterwards. Otherwise this render would change the results of later lookups.
    const int saved = g_countDirection;
    g_countDirection = direction;
    // Advances in the step of the py loop and carries on from one map row to the next, so stored
    // rows follow each other while cy and py both run from the bottom up.
    std::size_t row = 54;
    for (int cy = mapH - 1; cy >= 0; --cy)
        for (int py = chipH - 1; py >= 0; --py, row += std::size_t(s))
            for (int cx = 0; cx < mapW; ++cx)
                for (int px = 0; px < chipW; ++px) {
                    const CPoint pos = PalettePosFromChip(cells[cx][cy].chip, columns, rows);
                    // The product is widened so that a chip number far beyond the set cannot
                    // overflow. Such a chip lands outside the bitmap and comes out white, as it
                    // does with no set at all.
                    const COLORREF c = set ? set->GetPixel(pos.x * (long long)chipW + px,
                                                           pos.y * (long long)chipH + py)
                                           : CLR_INVALID;
                    const std::size_t at = row + 3 * std::size_t(cx * chipW + px);
                    // Bitmaps store blue first, then green and red.
                    file[at] = char(GetBValue(c));
                    file[at + 1] = char(GetGValue(c));
                    file[at + 2] = char(GetRValue(c));
                }
    g_countDirection = saved;
    return file;
}

BitmapExportInput Input(const MapGrid& cells, int mapW, int mapH, int chipW, int chipH, int columns,
                        int rows, int direction, const TestChipSet* set)
{
    BitmapExportInput in;
    // Holds a pointer to the caller's grid, which must therefore outlive the returned input.
    in.layers = {&cells};
    in.mapWidth = mapW;
    in.mapHeight = mapH;
    in.chipWidth = chipW;
    in.chipHeight = chipH;
    in.columns = columns;
    in.rows = rows;
    in.countDirection = direction;
    // Without a set, chipSet keeps its default, the case of a missing bitmap.
    if (set)
        in.chipSet = set->Image();
    return in;
}

// The streamed file gathered in memory; pieceCount counts the writes it took.
std::string Export(const BitmapExportInput& in, int* pieceCount = nullptr)
{
    std::string out;
    std::wstring error;
    int pieces = 0;
    const WriteBytes append = [&](const void* bytes, std::size_t n) {
        out.append(static_cast<const char*>(bytes), n);
        ++pieces;
        // True tells the exporter to go on; false would end the export.
        return true;
    };
    EXPECT_TRUE(WriteBitmapFile(in, append, error));
    if (pieceCount)
        *pieceCount = pieces;
    return out;
}

TEST(BmpExport, ThreeByOneWithFiveByFiveChipsIs294BytesWithPadding)
{
    // Chip set of 2 × 1 chips, 10 × 5 pixels; the map shows chip 1, chip 0, empty.
    const TestChipSet set(10, 5, 1);
    const MapGrid grid = GridFromRows({{1, 0, -1}}, 3);
    const std::string file = Export(Input(grid, 3, 1, 5, 5, 2, 1, 0, &set));
    ASSERT_EQ(file.size(), 294u);
    // 38, 1 is the file size 294, followed further on by the width 15 (three chips of 5) and the
    // height 5.
    const unsigned char header[54] = {'B', 'M', 38, 1, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
                                      40, 0, 0, 0, 15, 0, 0, 0, 5, 0, 0, 0, 1, 0, 24, 0};
    EXPECT_EQ(std::memcmp(file.data(), header, 54), 0);
    for (int stored = 0; stored < 5; ++stored) {
        // 48 bytes a row: 15 pixels of 3 bytes and 3 bytes of padding.
        const std::size_t row = 54 + 48 * std::size_t(stored);
        const int y = 4 - stored;   // bottom-up
        for (int x = 0; x < 15; ++x) {
            // Chip 1 starts at column 5 of the set, so map pixel 0 reads column 5. Chip 0 starts
            // at column 0, so map pixel 5 reads column 0. Pixels 10 to 14 belong to the empty
            // cell.
            const COLORREF c = x < 5 ? set.GetPixel(5 + x, y) : x < 10 ? set.GetPixel(x - 5, y) : CLR_INVALID;
            EXPECT_EQ(std::uint8_t(file[row + 3 * x]), GetBValue(c));
            EXPECT_EQ(std::uint8_t(file[row + 3 * x + 1]), GetGValue(c));
            EXPECT_EQ(std::uint8_t(file[row + 3 * x + 2]), GetRValue(c));
        }
        EXPECT_EQ(file.substr(row + 45, 3), std::string(3, '\0'));
    }
}

TEST(BmpExport, ThirtyTwoBySixteenMapIs393270Bytes)
{
    const TestChipSet set(256, 256, 2);
    MapGrid grid(32, 16);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 16; ++y)
            grid.WriteColumn(x)[y] = (x * 16 + y) % 300 - 1;
    const std::string file = Export(Input(grid, 32, 16, 16, 16, 16, 16, 1, &set));
    // 512 pixels make rows of 1536 bytes without padding; 256 of them and the 54 header bytes give
    // 393270.
    ASSERT_EQ(file.size(), 393270u);
    EXPECT_EQ(Read32(file, 2), 393270u);
    EXPECT_EQ(Read32(file, 18), 512u);
    EXPECT_EQ(Read32(file, 22), 256u);
    // The first stored pixel is the bottom-left pixel of the bottom-left cell.
    const CPoint pos = [&] {
        // The lookup needs the direction given to the export, 1, and the reset keeps it from
        // reaching later code.
        g_countDirection = 1;
        const CPoint p = PalettePosFromChip(grid[0][15].chip, 16, 16);
        ResetDrawingSettings();
        return p;
    }();
    // The cell holds chip 14, and + 15 picks the lowest of its 16 pixel rows.
    const COLORREF first = set.GetPixel(pos.x * 16, pos.y * 16 + 15);
    EXPECT_EQ(std::uint8_t(file[54]), GetBValue(first));
    EXPECT_EQ(std::uint8_t(file[56]), GetRValue(first));
    EXPECT_EQ(file, ReferenceExport(grid, 32, 16, 16, 16, 16, 16, 1, &set));
}

TEST(BmpExport, EmptyCellsAndAMissingChipSetAreWhite)
{
    const TestChipSet set(32, 32, 3);
    const MapGrid empty = GridFromRows({{-1, -1, -1}, {-1, -1, -1}}, 3);
    const MapGrid painted = GridFromRows({{0, 1, 2}, {3, 0, 1}}, 3);
    // Each pair has a single cause for white: empty cells with a set present, then painted cells
    // without one.
    for (const auto& [grid, useSet] : {std::pair{&empty, true}, std::pair{&painted, false}}) {
        const std::string file = Export(Input(*grid, 3, 2, 7, 3, 4, 10, 0, useSet ? &set : nullptr));
        // Three chips of 7 pixels make 21, so a row is 63 bytes and one padding byte, which must
        // stay 0 beside the white.
        const std::size_t s = 3 * 21 + 21 % 4;
        for (std::size_t row = 0; row < 6; ++row) {
            EXPECT_EQ(file.substr(54 + row * s, 63), std::string(63, '\xFF'));
            EXPECT_EQ(file.substr(54 + row * s + 63, 1), std::string(1, '\0'));
        }
    }
}

TEST(BmpExport, MatchesThePixelByPixelRenderAcrossSizesAndDirections)
{
    std::mt19937 random(11);
    struct SetSize { int w, h; };
    // Chip sets not a whole number of chips wide or high, tiny ones, and none at all.
    const SetSize sets[] = {{37, 23}, {64, 64}, {1, 1}, {5, 40}, {0, 0}};
    // Also seeds the chip sets, so their pictures differ from one round to the next.
    int checked = 0;
    for (const SetSize& ss : sets)
        for (int chipW : {1, 3, 4, 8, 13})
            for (int chipH : {1, 2, 8}) {
                const TestChipSet set(ss.w, ss.h, unsigned(checked));
                // Whole chips only: a set 37 pixels wide has 4 columns of 8-pixel chips and 5
                // pixels left over. A set smaller than a chip gives 0.
                const int columns = ss.w / chipW;
                const int rows = ss.h / chipH;
                // 0 to 8 columns and, below, 0 to 5 rows, so maps without cells are drawn too.
                const int mapW = int(random() % 9);
                const int mapH = int(random() % 6);
                // Chips beyond the set, -1 and other negatives included.
                const int chips = std::max(columns * rows, 1);
                std::uniform_int_distribution<int> chip(-3, chips + 6);
                MapGrid grid(mapW, mapH);
                for (int x = 0; x < mapW; ++x)
                    for (int& cell : grid.WriteColumn(x))
                        cell = chip(random);
                for (int direction : {0, 1})
                    for (bool realCounts : {true, false}) {
                        // Also a palette with no whole column or row, and one with counts
                        // that the bitmap does not cover.
                        const int c = realCounts ? columns : int(random() % 3) * 2;
                        const int r = realCounts ? rows : int(random() % 3);
                        const std::string fast =
                            Export(Input(grid, mapW, mapH, chipW, chipH, c, r, direction, &set));
                        ASSERT_EQ(fast, ReferenceExport(grid, mapW, mapH, chipW, chipH, c, r, direction, &set))
                            << "set " << ss.w << "x" << ss.h << " chip " << chipW << "x" << chipH << " map "
                            << mapW << "x" << mapH << " counts " << c << "x" << r << " dir " << direction;
                        ++checked;
                    }
            }
    // Five sets, five chip widths, three heights and four variants make 300 comparisons, so a loop
    // that was skipped shows up here.
    EXPECT_EQ(checked, 5 * 5 * 3 * 4);
    EXPECT_EQ(g_countDirection, 0);   // the export's own direction does not leak out
}

TEST(BmpExport, PaddedRowsCrossingPiecesMatchTheRender)
{
    // 707-pixel rows (three padding bytes each) over about 2.9 MB: rows land at every
    // offset of the pieces the file is written in.
    const TestChipSet set(70, 45, 6);
    std::mt19937 random(5);
    MapGrid grid(101, 150);
    for (std::size_t x = 0; x < grid.size(); ++x)
        for (int& chip : grid.WriteColumn(x))
            chip = int(random() % 60) - 2;
    int pieces = 0;
    const std::string file = Export(Input(grid, 101, 150, 7, 9, 10, 5, 1, &set), &pieces);
    // With fewer pieces the rows would hardly cross a boundary, and the comparison would prove
    // little.
    EXPECT_GE(pieces, 3);
    EXPECT_EQ(file, ReferenceExport(grid, 101, 150, 7, 9, 10, 5, 1, &set));
}

TEST(BmpExport, RefusesUnusableAndOverflowingSizes)
{
    struct Case { int mapW, mapH, chipW, chipH; const wchar_t* error; };
    const Case cases[] = {
        {1, 1, 0, 16, L"チップサイズが不正です。"},
        {1, 1, 16, -1, L"チップサイズが不正です。"},
        {-1, 1, 16, 16, L"マップサイズが不正です。"},
        {2, 1, 0x40000001, 1, L"画像が大きすぎます。"},            // width beyond 32 bits
        {1, 3, 1, 0x30000000, L"画像が大きすぎます。"},            // height beyond 32 bits
        {1, 1, 30000, 30000, L"画像が大きすぎます。"},             // file over 2 GiB
        {4096, 4096, 8192, 8192, L"画像が大きすぎます。"},
        {5, 1, 16, 16, L"マップサイズが不正です。"},               // grid smaller than stated
    };
    // Only 2 × 1 cells, though several cases state more and still expect the "too large" error.
    // The image size must therefore be checked before the grid, and in arithmetic wide enough for
    // 4096 * 8192 pixels a side.
    const MapGrid small(2, 1);
    for (const Case& c : cases) {
        BitmapExportInput in;
        in.layers = {&small};
        in.mapWidth = c.mapW;
        in.mapHeight = c.mapH;
        in.chipWidth = c.chipW;
        in.chipHeight = c.chipH;
        bool written = false;
        std::wstring error;
        // Records any call and returns true, as the value of the assignment.
        const WriteBytes write = [&](const void*, std::size_t) { return written = true; };
        EXPECT_FALSE(WriteBitmapFile(in, write, error)) << c.mapW << "x" << c.mapH;
        EXPECT_EQ(error, c.error) << c.mapW << "x" << c.mapH;
        EXPECT_FALSE(written) << "a refused export writes nothing";
    }
}

TEST(BmpExport, ZeroSizedMapIsJustTheHeaders)
{
    // The temporary grid lives until the end of this statement, so the pointer in the input is
    // valid throughout the export.
    const std::string file = Export(Input(MapGrid{}, 0, 5, 16, 16, 0, 0, 0, nullptr));
    ASSERT_EQ(file.size(), 54u);
    EXPECT_EQ(Read32(file, 18), 0u);
    // The height is still 5 * 16 = 80; only the zero width leaves the file without pixel bytes.
    EXPECT_EQ(Read32(file, 22), 80u);
}

TEST(BmpExport, AFailedWriteStopsTheExport)
{
    const TestChipSet set(64, 64, 4);
    MapGrid grid(300, 40);
    int writes = 0;
    std::wstring error;
    const WriteBytes refuse = [&](const void*, std::size_t) { return ++writes, false; };
    EXPECT_FALSE(WriteBitmapFile(Input(grid, 300, 40, 16, 16, 4, 4, 0, &set), refuse, error));
    // The first refusal must be the last call.
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(error.empty()) << "the writer reports its own failure";
}

TEST(BmpExport, TellsTheRowsHandedOnAndStopsWhenCancelled)
{
    // 4800 × 640 pixels: rows of 14 400 bytes, a few pieces.
    const TestChipSet set(64, 64, 4);
    const MapGrid grid(300, 40);
    const BitmapExportInput in = Input(grid, 300, 40, 16, 16, 4, 4, 0, &set);
    // 4800 is a multiple of 4, so there is no padding.
    const std::size_t stride = 3 * 4800;
    std::size_t written = 0;
    int pieces = 0;
    std::vector<long long> told;
    const WriteBytes count = [&](const void*, std::size_t n) { return written += n, ++pieces, true; };
    std::wstring error;
    EXPECT_TRUE(WriteBitmapFile(in, count, error, [&](long long done, long long total) {
        EXPECT_EQ(total, 640);
        // Progress must be told after the write it describes. The 54 header bytes are already
        // counted by the first report.
        EXPECT_EQ(written, 54 + stride * std::size_t(done)) << "told the rows written so far";
        told.push_back(done);
        return true;
    }));
    EXPECT_GE(pieces, 3);
    // One report for each write, with the last one naming all 640 rows.
    EXPECT_EQ(int(told.size()), pieces);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(told.back(), 640);

    int calls = 0, writesAfter = 0;
    // Adds 1 for any write made after the second progress call, the one that returns false and
    // cancels.
    const WriteBytes watch = [&](const void*, std::size_t) { return writesAfter += calls >= 2, true; };
    EXPECT_FALSE(WriteBitmapFile(in, watch, error, [&](long long, long long) { return ++calls < 2; }));
    // Cancelling is not an error, so the export returns false but leaves no message.
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(writesAfter, 0);
}

TEST(BmpExport, SixteenThousandPixelsSquareStreamsInPieces)
{
    // 1024 × 1024 cells of 16 × 16: a 768 MiB image, checked at a few rows.
    const TestChipSet set(256, 256, 5);
    MapGrid grid(1024, 1024);
    for (int x = 0; x < 1024; ++x)
        for (int y = 0; y < 1024; ++y)
            grid.WriteColumn(x)[y] = (x * 7 + y * 13) % 257 - 1;
    int pieces = 0;
    const std::string file = Export(Input(grid, 1024, 1024, 16, 16, 16, 16, 0, &set), &pieces);
    // 16384 rows in more than 500 pieces means fewer than 33 rows a piece on average.
    EXPECT_GT(pieces, 500) << "the file was not written a few rows at a time";
    const std::size_t s = 16384 * 3;
    ASSERT_EQ(file.size(), 54 + s * 16384);
    EXPECT_EQ(Read32(file, 2), 54 + s * 16384);
    for (int stored : {0, 1, 4095, 8191, 16383}) {
        // Stored row 0 is the bottom row of the image, 16383.
        const int imageY = 16383 - stored;
        for (int imageX : {0, 17, 8000, 16383}) {
            const MapCell& cell = grid[std::size_t(imageX / 16)][std::size_t(imageY / 16)];
            // Uses the global direction, which must still be 0 here to agree with the 0 passed to
            // the export. A test that left it changed would break this one.
            const CPoint pos = PalettePosFromChip(cell.chip, 16, 16);
            // Image column 17 lies in cell 1, so it reads column 1 of that cell's chip.
            const COLORREF c = set.GetPixel(pos.x * 16 + imageX % 16, pos.y * 16 + imageY % 16);
            const std::size_t at = 54 + std::size_t(stored) * s + 3 * std::size_t(imageX);
            EXPECT_EQ(std::uint8_t(file[at]), GetBValue(c));
            EXPECT_EQ(std::uint8_t(file[at + 1]), GetGValue(c));
            EXPECT_EQ(std::uint8_t(file[at + 2]), GetRValue(c));
        }
    }
}

}  // namespace
