// The grid body: exact bytes written, the lenient reader, and what it refuses.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "io/GridText.h"
#include "tests/io/GridPictures.h"
#include "tests/io/PlainBody.h"

using namespace std::string_literals;

namespace {

// Checks the text form of a map grid: the exact bytes WriteGridBody produces, and what
// ParseGridBody and the piecewise GridBodyReader accept or refuse. The write tests compare against
// literal text or against PlainBody, and the round trip hands the writer's output to the reader.
// One table, kReadCases, drives two parameterised tests: the first checks the expected grid or
// message, the second checks that cut-up text gives the same result as the whole. Grids are
// compared as plain rows of chip numbers through RowsFromGrid. The remaining tests cover the size
// limits, the row bands and when the reader stops wanting text.
const std::wstring kBadSize = L"マップサイズが不正です。";
// Both messages have to stand above kReadCases, which copies them while the globals are
// initialised from top to bottom.
const std::wstring kTooLarge = L"マップが大きすぎます。";

TEST(GridTextWrite, ThreeByTwoIsTheTwentyFiveBytesWithCrLf)
{
    const MapGrid grid = GridFromRows({{0, 1, -1}, {5, 5, 5}}, 3);
    const std::string text = WriteGridBody(grid, 3, 2);
    EXPECT_EQ(text, "3, 2\r\n0, 1, -1\r\n5, 5, 5\r\n");
    EXPECT_EQ(text.size(), 25u);
}

TEST(GridTextWrite, ZeroWidthWritesEmptyRowsAndTouchesNoColumn)
{
    // A grid of no columns still owes one line end per row: the size line, then two empty lines.
    // With no rows, as in the next check, only the size line remains.
    EXPECT_EQ(WriteGridBody(MapGrid{}, 0, 2), "0, 2\r\n\r\n\r\n");
    EXPECT_EQ(WriteGridBody(MapGrid(3, 0), 3, 0), "3, 0\r\n");
}

TEST(GridTextWrite, WritesTheIntExtremes)
{
    EXPECT_EQ(WriteGridBody(GridFromRows({{INT_MIN, INT_MAX}}, 2), 2, 1), "2, 1\r\n-2147483648, 2147483647\r\n");
}

TEST(GridTextWrite, LargeBodyGoesOutInPiecesOfAtMost64KiB)
{
    // 300 × 70 cells of up to eleven characters: some 170 KB, so several pieces.
    const MapGrid grid = VariedGrid(300, 70);
    std::string joined;
    std::vector<std::size_t> pieces;
    ASSERT_TRUE(WriteGridBody(grid, 300, 70, [&](const void* data, std::size_t size) {
        joined.append(static_cast<const char*>(data), size);
        pieces.push_back(size);
        return true;
    }));
    EXPECT_EQ(joined, PlainBody(grid, 300, 70));
    // Some 170 KB in pieces of at most 65536 bytes needs at least three, so a writer that gathered
    // everything into one piece fails here.
    EXPECT_GT(pieces.size(), 2u);
    for (std::size_t size : pieces)
        EXPECT_LE(size, std::size_t(1) << 16);
}

TEST(GridTextWrite, StopsAtTheFirstRefusedPiece)
{
    // 160000 cells of at least three bytes each, separator or line end included, make over 480000
    // bytes. That is at least eight pieces of 64 KiB, so plenty is left to write after the
    // refusal.
    MapGrid grid(400, 400);
    int calls = 0;
    // The sink accepts the first call and refuses the second. A count still at 2 afterwards shows
    // that the writer did not call it again.
    EXPECT_FALSE(WriteGridBody(grid, 400, 400, [&calls](const void*, std::size_t) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
}

TEST(GridTextRoundTrip, EveryCellComesBackAcrossSizes)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> chip(-1, 300);
    // Heights around the reader's and writer's 32-row bands, widths around small ones.
    for (int width : {0, 1, 2, 7, 33, 130}) {
        for (int height : {0, 1, 31, 32, 33, 70}) {
            MapGrid grid(width, height);
            // The first draw only decides whether the cell becomes INT_MIN, about once in 302
            // cells. Otherwise a second draw gives the value, so 300 itself can occur too.
            for (int x = 0; x < width; ++x)
                for (int& cell : grid.WriteColumn(x))
                    cell = chip(random) == 300 ? INT_MIN : chip(random);
            GridBody body;
            std::wstring error;
            ASSERT_TRUE(ParseGridBody(WriteGridBody(grid, width, height), body, error))
                << width << "x" << height;
            ASSERT_EQ(body.width, width);
            ASSERT_EQ(body.height, height);
            ASSERT_EQ(RowsFromGrid(body.cells, width, height), RowsFromGrid(grid, width, height));
            for (const auto& column : body.cells)
                for (const MapCell& cell : column)
                    ASSERT_EQ(cell.selected, 0);
        }
    }
}

// One text for the reader and its expected outcome. The name becomes part of the test's name, so
// it must be unique and hold only letters, digits and underscores. Cells the text does not supply
// are written as -1 in rows.
struct ReadCase {
    const char* name;
    std::string text;
    int width;                 // expected, when error is empty
    int height;
    Rows rows;
    std::wstring error;        // expected message; empty when the read succeeds
};

// GoogleTest calls this to show a parameter; giving just the name keeps the long texts out of the
// output.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

std::string LongJunk(std::size_t n, char c) { return std::string(n, c); }

// Values split at commas only, and each is the number at its start, or 0 if there is none: "4 5,
// 6" gives 4 and 6, and "--5" gives 0. A value that is present but blank is 0, while one that is
// absent leaves -1, so "7," in a row of three gives 7, 0, -1. Texts with a NUL inside need the s
// suffix, since a plain literal would be cut at the NUL on conversion to std::string.
const ReadCase kReadCases[] = {
    {"crlf", "3, 2\r\n0, 1, -1\r\n5, 5, 5\r\n", 3, 2, {{0, 1, -1}, {5, 5, 5}}, {}},
    {"lf_only", "3, 2\n0, 1, -1\n5, 5, 5\n", 3, 2, {{0, 1, -1}, {5, 5, 5}}, {}},
    {"no_final_line_end", "3, 2\n0, 1, -1\n5, 5, 5", 3, 2, {{0, 1, -1}, {5, 5, 5}}, {}},
    {"comma_no_space", "3,2\n1,2,3\n4,5,6\n", 3, 2, {{1, 2, 3}, {4, 5, 6}}, {}},
    {"space_between_sizes", "3 2\n1, 2, 3\n4, 5, 6\n", 3, 2, {{1, 2, 3}, {4, 5, 6}}, {}},
    {"spaces_before_sizes", "   3,    2\n1, 2, 3\n4, 5, 6\n", 3, 2, {{1, 2, 3}, {4, 5, 6}}, {}},
    {"letters_before_sizes", "W=3, H=2\n1, 2, 3\n4, 5, 6\n", 3, 2, {{1, 2, 3}, {4, 5, 6}}, {}},
    {"minus_in_size_skipped", "-3, -2\n1, 2, 3\n4, 5, 6\n", 3, 2, {{1, 2, 3}, {4, 5, 6}}, {}},
    // The width's text runs to the comma; the 4 inside it is not the height.
    {"junk_inside_width", "3x4, 2\n1, 2, 3\n4, 5, 6\n", 3, 2, {{1, 2, 3}, {4, 5, 6}}, {}},
    {"leading_zeros", "003, 01\n007, -01, 0\n", 3, 1, {{7, -1, 0}}, {}},
    {"height_zero_reads_no_row", "5, 0\r\n1, 2, 3, 4, 5\r\n", 5, 0, {}, {}},
    {"width_zero", "0, 3\r\n\r\n9\r\n\r\n", 0, 3, {{}, {}, {}}, {}},
    {"empty_value_is_zero", "3, 1\n1, , 3\n", 3, 1, {{1, 0, 3}}, {}},
    {"space_does_not_split", "2, 1\n4 5, 6\n", 2, 1, {{4, 6}}, {}},
    {"space_before_comma", "2, 1\n5 ,6\n", 2, 1, {{5, 6}}, {}},
    {"tabs_after_comma", "2, 1\n5,\t\t 6\n", 2, 1, {{5, 6}}, {}},
    {"signs", "5, 1\n+5, -, --5, - 5, \t7x\n", 5, 1, {{5, 0, 0, 0, 7}}, {}},
    {"extra_values_and_lines", "2, 1\n1, 2, 3, 4\n9, 9\n", 2, 1, {{1, 2}}, {}},
    {"missing_rows_stay_empty", "2, 3\n1, 2\n", 2, 3, {{1, 2}, {-1, -1}, {-1, -1}}, {}},
    {"short_row_stays_empty", "3, 2\n7\n8, 9\n", 3, 2, {{7, -1, -1}, {8, 9, -1}}, {}},
    {"trailing_comma_gives_zero", "3, 1\n7,\n", 3, 1, {{7, 0, -1}}, {}},
    {"empty_row_stays_empty", "2, 2\n\r\n3, 4\r\n", 2, 2, {{-1, -1}, {3, 4}}, {}},
    {"chip_values_clamp_to_int",
     "4, 1\n2147483647, -2147483648, 2147483648, -99999999999999999999999\n", 4, 1,
     {{INT_MAX, INT_MIN, INT_MAX, INT_MIN}}, {}},
    // A NUL ends a line's content, as in a C string; the next line is still a row.
    {"nul_ends_row", "3, 2\n1, 2\0, 3\n4, 5, 6\n"s, 3, 2, {{1, 2, -1}, {4, 5, 6}}, {}},
    // CR alone is no line end: the whole file is the size line and every row is missing.
    {"cr_only_file", "3, 2\r0, 1, -1\r5, 5, 5\r", 3, 2, {{-1, -1, -1}, {-1, -1, -1}}, {}},
    {"long_size_line", LongJunk(100000, 'x') + "2, 1\n1, 2\n", 2, 1, {{1, 2}}, {}},
    {"long_row_value", "2, 1\n1" + LongJunk(100000, ' ') + ", 2" + LongJunk(100000, ',') + "\n",
     2, 1, {{1, 2}}, {}},
    {"empty_file", "", 0, 0, {}, kBadSize},
    {"no_digits", "abc, def\n1, 2\n", 0, 0, {}, kBadSize},
    {"width_only", "3\n1, 2, 3\n", 0, 0, {}, kBadSize},
    {"width_and_comma_only", "3,\n1, 2, 3\n", 0, 0, {}, kBadSize},
    {"nul_hides_height", "3\0, 1\n1, 2, 3\n"s, 0, 0, {}, kBadSize},
    {"width_beyond_32_bits", "2147483648, 1\n", 0, 0, {}, kTooLarge},
    {"height_huge", "1, 99999999999999999999\n", 0, 0, {}, kTooLarge},
    {"too_many_cells", "100000, 100000\n", 0, 0, {}, kTooLarge},
    {"zero_height_does_not_hide_width", "2147483647, 0\n", 0, 0, {}, kTooLarge},
};

class GridTextRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(GridTextRead, GivesTheGridOrTheMessage)
{
    const ReadCase& c = GetParam();
    GridBody body;
    body.width = 99;   // must be replaced, not merged
    std::wstring error;
    const bool ok = ParseGridBody(c.text, body, error);
    // A refusal must also clear the result: the 99 set above has to become 0, with no columns
    // left.
    if (!c.error.empty()) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(body.width, 0);
        EXPECT_TRUE(body.cells.empty());
        return;
    }
    ASSERT_TRUE(ok) << std::string(error.begin(), error.end());
    EXPECT_EQ(body.width, c.width);
    EXPECT_EQ(body.height, c.height);
    // RowsFromGrid indexes without bounds checks, so the column count and heights must be asserted
    // before it runs.
    ASSERT_EQ(body.cells.size(), std::size_t(c.width));
    for (const auto& column : body.cells)
        ASSERT_EQ(column.size(), std::size_t(c.height));
    EXPECT_EQ(RowsFromGrid(body.cells, c.width, c.height), c.rows);
}

// The text cut before each offset in cuts, fed piece by piece.
bool ReadInPieces(const std::string& text, const std::vector<std::size_t>& cuts, GridBody& out, std::wstring& error)
{
    GridBodyReader reader;
    std::size_t from = 0;
    // Cuts must ascend and stay within the text, or the unsigned difference wraps or substr
    // throws. A cut at 0 or at the end feeds an empty piece. Feed's answer is ignored on purpose,
    // so pieces also arrive after the reader has finished and must change nothing.
    for (std::size_t cut : cuts) {
        reader.Feed(std::string_view(text).substr(from, cut - from));
        from = cut;
    }
    reader.Feed(std::string_view(text).substr(from));
    return reader.Finish(out, error);
}

TEST_P(GridTextRead, AnyCuttingIntoPiecesReadsAsTheWhole)
{
    const ReadCase& c = GetParam();
    GridBody whole;
    std::wstring wholeError;
    const bool wholeOk = ParseGridBody(c.text, whole, wholeError);
    // Compares success, message, size and cells, so refused texts have to fail alike however they
    // are cut. Small pieces and single splits part a CR from its LF or a minus from its digits,
    // which the reader must carry over from one Feed to the next.
    const auto same = [&](const std::vector<std::size_t>& cuts) {
        GridBody body;
        std::wstring error;
        const bool ok = ReadInPieces(c.text, cuts, body, error);
        return ok == wholeOk && error == wholeError && body.width == whole.width && body.height == whole.height &&
               RowsFromGrid(body.cells, body.width, body.height) == RowsFromGrid(whole.cells, whole.width, whole.height);
    };
    // Pieces of 1, 2, 3, ... bytes, and of a few larger sizes for the long cases.
    for (std::size_t size : {1, 2, 3, 4, 5, 6, 7, 8, 13, 64, 4099}) {
        // Cuts fall at multiples of the size: 25 bytes in pieces of 2 give cuts at 2, 4, ... 24
        // and a last piece of one byte.
        std::vector<std::size_t> cuts;
        for (std::size_t at = size; at < c.text.size(); at += size)
            cuts.push_back(at);
        ASSERT_TRUE(same(cuts)) << "pieces of " << size;
    }
    // Two pieces, at every split point of the short cases.
    for (std::size_t at = 0; c.text.size() <= 4096 && at <= c.text.size(); ++at)
        ASSERT_TRUE(same({at})) << "split at " << at;
}

INSTANTIATE_TEST_SUITE_P(Cases, GridTextRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GridTextSize, ZeroIsLegalAndSidesAndCellsAreBounded)
{
    EXPECT_TRUE(IsLoadableMapSize(0, 0));
    // 4096 × 4096 is 16777216 cells and passes; one more row makes 16781312 and is refused.
    EXPECT_TRUE(IsLoadableMapSize(4096, 4096));
    EXPECT_FALSE(IsLoadableMapSize(4096, 4097));
    EXPECT_TRUE(IsLoadableMapSize(kMaxMapSide, 0));
    // The division rounds down, giving the most rows that fit at the greatest width; one row more
    // exceeds the cell limit.
    EXPECT_TRUE(IsLoadableMapSize(kMaxMapSide, kMaxMapCells / kMaxMapSide));
    EXPECT_FALSE(IsLoadableMapSize(kMaxMapSide, kMaxMapCells / kMaxMapSide + 1));
    // A zero side makes the cell count 0, so the sides must be checked separately from the
    // product.
    EXPECT_FALSE(IsLoadableMapSize(0, kMaxMapSide + 1));
    EXPECT_FALSE(IsLoadableMapSize(-1, 5));
}

TEST(GridTextRead, BandBoundaryWithMissingTail)
{
    // 40 rows declared, 35 given: the rows past the first band of 32 are read, and the
    // last ones are missing.
    std::string text = "2, 40\r\n";
    // Row y holds y and -y, so row 33 reads "33, -33" and a row stored in the wrong place or with
    // its columns swapped shows up.
    for (int y = 0; y < 35; ++y)
        text += std::to_string(y) + ", " + std::to_string(-y) + "\r\n";
    GridBody body;
    std::wstring error;
    ASSERT_TRUE(ParseGridBody(text, body, error));
    for (int y = 0; y < 40; ++y) {
        EXPECT_EQ(body.cells[0][std::size_t(y)].chip, y < 35 ? y : -1) << y;
        EXPECT_EQ(body.cells[1][std::size_t(y)].chip, y < 35 ? -y : -1) << y;
    }
}

TEST(GridTextRead, WantsNoMoreTextOnceTheBodyIsCompleteOrRefused)
{
    GridBodyReader complete;
    // The piece ends between CR and LF, so the first row is still open and more text is wanted.
    // The next piece closes it and completes the second row; what follows in that piece must be
    // ignored.
    EXPECT_TRUE(complete.Feed("2, 2\r\n1, 2\r"));
    EXPECT_FALSE(complete.Feed("\n3, 4\r\nnot a row"));
    EXPECT_FALSE(complete.Feed("more"));
    GridBody body;
    std::wstring error;
    ASSERT_TRUE(complete.Finish(body, error));
    EXPECT_EQ(RowsFromGrid(body.cells, 2, 2), (Rows{{1, 2}, {3, 4}}));

    GridBodyReader refused;
    // The size line has not ended yet, so a size could still follow and nothing can be refused.
    // The line end in the next piece settles it.
    EXPECT_TRUE(refused.Feed("no"));
    EXPECT_FALSE(refused.Feed(" size\n1, 2\n"));
    // body still holds the 2 × 2 grid from above, so finding it empty afterwards shows that a
    // failed Finish clears it.
    EXPECT_FALSE(refused.Finish(body, error));
    EXPECT_EQ(error, kBadSize);
    EXPECT_TRUE(body.cells.empty());
}

}  // namespace
