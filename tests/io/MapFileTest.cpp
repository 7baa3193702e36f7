// The map file: path line, chip-size line, grid body.
#include <gtest/gtest.h>

#include <string>

#include "io/MapFile.h"
#include "tests/io/GridPictures.h"

using namespace std::string_literals;

namespace {

TEST(MapFileWrite, TwoByOneExampleIsExact)
{
    const MapGrid grid = GridFromRows({{0, -1}}, 2);
    EXPECT_EQ(WriteMapFile("C:\\maps\\chips.bmp", 16, 16, grid, 2, 1),
              "C:\\maps\\chips.bmp\r\n16, 16\r\n2, 1\r\n0, -1\r\n");
}

TEST(MapFileWrite, NoPaletteGivesAnEmptyFirstLine)
{
    EXPECT_EQ(WriteMapFile("", 32, 24, GridFromRows({{7}}, 1), 1, 1), "\r\n32, 24\r\n1, 1\r\n7\r\n");
}

TEST(MapFileRoundTrip, PathBytesChipSizeAndCellsComeBack)
{
    // UTF-8 path with Japanese text and spaces, kept byte for byte.
    const std::string path = "/home/ユーザー/マップ チップ.bmp";
    const MapGrid grid = GridFromRows({{0, 1, 2}, {-1, 300, 4}}, 3);
    MapFileData data;
    std::wstring error;
    ASSERT_TRUE(ParseMapFile(WriteMapFile(path, 32, 24, grid, 3, 2), data, error));
    EXPECT_EQ(data.chipSetPath, path);
    EXPECT_EQ(data.chipWidth, 32);
    EXPECT_EQ(data.chipHeight, 24);
    EXPECT_EQ(data.body.width, 3);
    EXPECT_EQ(data.body.height, 2);
    EXPECT_EQ(RowsFromGrid(data.body.cells, 3, 2), (Rows{{0, 1, 2}, {-1, 300, 4}}));
}

TEST(MapFileRead, LfOnlyRelativePathAndALongFirstLine)
{
    MapFileData data;
    std::wstring error;
    ASSERT_TRUE(ParseMapFile("chips.bmp\n8,8\n1, 1\n3\n", data, error));
    EXPECT_EQ(data.chipSetPath, "chips.bmp");
    EXPECT_EQ(data.chipWidth, 8);

    const std::string longPath(5000, 'p');
    ASSERT_TRUE(ParseMapFile(longPath + "\r\n16, 16\r\n1, 1\r\n3\r\n", data, error));
    EXPECT_EQ(data.chipSetPath, longPath);
    EXPECT_EQ(data.body.cells[0][0].chip, 3);
}

struct BadMapCase {
    const char* name;
    std::string text;
    std::wstring error;
};

void PrintTo(const BadMapCase& c, std::ostream* os) { *os << c.name; }

const BadMapCase kBadMaps[] = {
    {"empty_file", "", L"チップサイズが不正です。"},
    {"path_only", "chips.bmp\r\n", L"チップサイズが不正です。"},
    {"chip_width_only", "a.bmp\r\n16\r\n1, 1\r\n0\r\n", L"チップサイズが不正です。"},
    {"chip_width_zero", "a.bmp\r\n0, 16\r\n1, 1\r\n0\r\n", L"チップサイズが不正です。"},
    {"chip_height_zero", "a.bmp\r\n16, 0\r\n1, 1\r\n0\r\n", L"チップサイズが不正です。"},
    {"chip_size_beyond_32_bits", "a.bmp\r\n4294967312, 16\r\n1, 1\r\n0\r\n",
     L"チップサイズが大きすぎます。"},
    {"chip_size_too_large", "a.bmp\r\n16, 1025\r\n1, 1\r\n0\r\n", L"チップサイズが大きすぎます。"},
    {"no_body", "a.bmp\r\n16, 16\r\n", L"マップサイズが不正です。"},
    {"body_size_unusable", "a.bmp\r\n16, 16\r\nsize\r\n", L"マップサイズが不正です。"},
    {"body_too_large", "a.bmp\r\n16, 16\r\n65536, 65536\r\n", L"マップが大きすぎます。"},
    // Line 2 is its own line: a height on line 3 does not complete it.
    {"chip_size_split_over_lines", "a.bmp\r\n16\r\n16, 1, 1\r\n", L"チップサイズが不正です。"},
};

class MapFileBad : public ::testing::TestWithParam<BadMapCase> {};

TEST_P(MapFileBad, IsRefusedAndLeavesTheResultEmpty)
{
    MapFileData data;
    data.chipSetPath = "left over";
    data.chipWidth = 5;
    std::wstring error;
    EXPECT_FALSE(ParseMapFile(GetParam().text, data, error));
    EXPECT_EQ(error, GetParam().error);
    EXPECT_TRUE(data.chipSetPath.empty());
    EXPECT_EQ(data.chipWidth, 0);
    EXPECT_TRUE(data.body.cells.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, MapFileBad, ::testing::ValuesIn(kBadMaps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MapFileRead, ChipSizeLineFollowsTheSizeLineRules)
{
    MapFileData data;
    std::wstring error;
    ASSERT_TRUE(ParseMapFile("a.bmp\r\nchip=32 x -24\r\n1, 1\r\n0\r\n", data, error));
    EXPECT_EQ(data.chipWidth, 32);
    EXPECT_EQ(data.chipHeight, 24);
    ASSERT_TRUE(ParseMapFile("a.bmp\r\n1024, 1\r\n0, 0\r\n", data, error));
    EXPECT_EQ(data.chipWidth, kMaxChipSize);
}

TEST(MapFileRead, NulCutsThePathLine)
{
    MapFileData data;
    std::wstring error;
    ASSERT_TRUE(ParseMapFile("a.bmp\0junk\r\n16, 16\r\n1, 1\r\n0\r\n"s, data, error));
    EXPECT_EQ(data.chipSetPath, "a.bmp");
}

TEST(MapFilePath, LineEndsAndNulCannotBeStored)
{
    EXPECT_TRUE(ChipSetPathFitsMapFile("/a b/チップ.bmp"));
    EXPECT_TRUE(ChipSetPathFitsMapFile(""));
    EXPECT_FALSE(ChipSetPathFitsMapFile("a\nb.bmp"));
    EXPECT_FALSE(ChipSetPathFitsMapFile("a.bmp\r"));
    EXPECT_FALSE(ChipSetPathFitsMapFile("a\0b"s));
}

}  // namespace
