// The map file: path line, chip-size line, grid body, and the layers' lines after it.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "io/MapFile.h"
#include "tests/io/GridPictures.h"
#include "tests/io/PlainBody.h"

using namespace std::string_literals;

namespace {

// Checks that maps come back unchanged from the file text, and that text or maps breaking the
// format are refused with an exact message. Builders make maps, or edit a known two-layer text
// line by line, and tables of cases feed the parameterised tests. ParseMapFile takes a text whole,
// while ReadInPieces cuts it and goes through MapFileReader's Feed and Finish; both must agree, so
// that where a read happens to end cannot change the outcome. A refusal must also leave nothing
// loaded or written.
const std::wstring kDamaged = L"マップファイルのレイヤーの記述が壊れています。";
const std::wstring kTruncated = L"マップファイルのレイヤーの記述が途中で終わっています。";
const std::wstring kNewer = L"マップファイルのレイヤーは、この版では読めない形式で書かれています。";
const std::wstring kSizeDiffers = L"レイヤーの大きさが下のレイヤーと異なります。";
const std::wstring kTooLarge = L"マップが大きすぎます。";

// The line is part of the expected message, so a refusal for the right reason at the wrong line
// still fails a case.
std::wstring AtLine(int line, const std::wstring& why) { return std::to_wstring(line) + L" 行目: " + why; }

MapFileLayer Layer(std::string name, bool visible, const MapGrid& cells, int width, int height)
{
    MapFileLayer layer;
    layer.name = std::move(name);
    layer.visible = visible;
    layer.body = {width, height, cells.SharedChips()};
    return layer;
}

std::string Written(const MapFileData& map)
{
    std::string text;
    std::wstring error;
    EXPECT_TRUE(WriteMapFile(map, text, error)) << CString(error.c_str()).ToUtf8();
    return text;
}

// The text fed in pieces cut before each offset in cuts.
bool ReadInPieces(std::string_view text, const std::vector<std::size_t>& cuts, MapFileData& out, std::wstring& error)
{
    // cuts must rise and stay within the text, as substr throws when its start is past the end.
    // For "abcdef" and cuts {2, 5} the pieces are "ab", "cde" and "f". A cut at 0 or at the end
    // feeds one empty piece, which must change nothing.
    MapFileReader reader;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        reader.Feed(text.substr(from, cut - from));
        from = cut;
    }
    reader.Feed(text.substr(from));
    return reader.Finish(out, error);
}

// A failed ASSERT leaves only this helper, so the calling test goes on. The sizes are asserted
// before the lines that index by them.
void ExpectSameMap(const MapFileData& a, const MapFileData& b)
{
    EXPECT_EQ(a.chipSetPath, b.chipSetPath);
    EXPECT_EQ(a.chipWidth, b.chipWidth);
    EXPECT_EQ(a.chipHeight, b.chipHeight);
    EXPECT_EQ(a.transparentColour, b.transparentColour);
    ASSERT_EQ(a.layers.size(), b.layers.size());
    for (std::size_t i = 0; i < a.layers.size(); ++i) {
        const GridBody& x = a.layers[i].body;
        const GridBody& y = b.layers[i].body;
        EXPECT_EQ(a.layers[i].name, b.layers[i].name) << i;
        EXPECT_EQ(a.layers[i].visible, b.layers[i].visible) << i;
        ASSERT_EQ(x.width, y.width) << i;
        ASSERT_EQ(x.height, y.height) << i;
        // The grid is a list of columns, so it must hold width of them even without rows: a 4 × 0
        // layer has four empty columns.
        ASSERT_EQ(x.cells.size(), std::size_t(x.width)) << i;
        EXPECT_EQ(RowsFromGrid(x.cells, x.width, x.height), RowsFromGrid(y.cells, y.width, y.height)) << i;
    }
}

TEST(MapFileWrite, TwoByOneExampleIsExact)
{
    const MapGrid grid = GridFromRows({{0, -1}}, 2);
    EXPECT_EQ(WriteMapFile("C:\\maps\\chips.bmp", 16, 16, grid, 2, 1),
              "C:\\maps\\chips.bmp\r\n16, 16\r\n2, 1\r\n0, -1\r\n");
}

TEST(MapFileWrite, NoPaletteGivesAnEmptyFirstLine)
{
    // The lines are told apart by position alone, so the path line is written even when empty;
    // without it "32, 24" would be read as the path.
    EXPECT_EQ(WriteMapFile("", 32, 24, GridFromRows({{7}}, 1), 1, 1), "\r\n32, 24\r\n1, 1\r\n7\r\n");
}

TEST(MapFileWrite, OneDefaultLayerIsTheThreePartFileInPieces)
{
    // Some 170 KB: the file goes out in several pieces, and is the three parts exactly.
    const MapGrid grid = VariedGrid(300, 70);
    const std::string golden = "/maps/チップ.bmp\r\n16, 24\r\n" + PlainBody(grid, 300, 70);
    // Either name counts as the default for a lone visible layer without a colour, so no layers'
    // lines follow the body. The name is then not in the file, and the read below gives
    // kDefaultBottomLayerName.
    for (const char* name : {"レイヤー 1", "Layer 1"}) {
        MapFileData map = OneLayerMapFile("/maps/チップ.bmp", 16, 24, grid, 300, 70);
        map.layers.front().name = name;
        std::string joined;
        std::size_t pieces = 0;
        std::wstring error;
        ASSERT_TRUE(WriteMapFile(
            map,
            [&](const void* data, std::size_t size) {
                // With at most 65536 bytes a piece, some 170 KB need at least three pieces, which
                // the check for more than two relies on.
                EXPECT_LE(size, std::size_t(1) << 16);
                joined.append(static_cast<const char*>(data), size);
                ++pieces;
                return true;
            },
            error));
        EXPECT_EQ(joined, golden) << name;
        EXPECT_GT(pieces, 2u);
    }
    MapFileData back;
    std::wstring error;
    ASSERT_TRUE(ParseMapFile(golden, back, error));
    ASSERT_EQ(back.layers.size(), 1u);
    EXPECT_EQ(back.layers.front().name, kDefaultBottomLayerName);
    EXPECT_TRUE(back.layers.front().visible);
    EXPECT_FALSE(back.transparentColour);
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
    ASSERT_EQ(data.layers.size(), 1u);
    EXPECT_EQ(data.layers[0].body.width, 3);
    EXPECT_EQ(data.layers[0].body.height, 2);
    EXPECT_EQ(RowsFromGrid(data.layers[0].body.cells, 3, 2), (Rows{{0, 1, 2}, {-1, 300, 4}}));
}

// colour is optional so that black, 0x000000, stays apart from having no transparent colour.
struct LayeredCase {
    const char* name;
    int layers;
    int width;
    int height;
    std::optional<std::uint32_t> colour;
};

void PrintTo(const LayeredCase& c, std::ostream* os) { *os << c.name; }

// Names that look like the lines around them, or like nothing at all.
const char* const kNames[] = {"地面", "", "  spaced  ", "#end", "#layer 1 x", "Layer 1", "tab\there", "木々 2"};

// Layer i is named kNames[i % 8] followed by i, so no name repeats: layer 3 is "#end3" and layer
// 9, from the empty entry, is "9". Layers 1, 4, 7 and so on are hidden. i also seeds the cells,
// which gives the layers different contents to tell apart.
MapFileData LayeredMap(const LayeredCase& c)
{
    MapFileData map;
    map.chipSetPath = "chips.png";
    map.chipWidth = 16;
    map.chipHeight = 16;
    map.transparentColour = c.colour;
    for (int i = 0; i < c.layers; ++i)
        map.layers.push_back(Layer(kNames[std::size_t(i) % std::size(kNames)] + std::to_string(i), i % 3 != 1,
                                   VariedGrid(c.width, c.height, i), c.width, c.height));
    return map;
}

// 32 layers are accepted and 33 refused, as a damage case below shows; that map is also the one
// with enough layers to use each entry of kNames.
const LayeredCase kLayered[] = {
    {"one_hidden_named_with_colour", 1, 5, 3, 0x00FF00},
    {"one_with_black_as_colour", 1, 2, 2, 0x000000},
    {"two", 2, 40, 35, std::nullopt},
    {"two_with_colour", 2, 3, 2, 0xA0B1C2},
    {"two_of_no_columns", 2, 0, 3, std::nullopt},
    {"two_of_no_rows", 2, 4, 0, std::nullopt},
    {"thirty_two", 32, 6, 4, 0xFFFFFF},
};

class MapFileLayered : public ::testing::TestWithParam<LayeredCase> {};

TEST_P(MapFileLayered, EveryLayerNameFlagAndTheColourComeBackWholeAndInPieces)
{
    const MapFileData map = LayeredMap(GetParam());
    const std::string text = Written(map);
    MapFileData back;
    std::wstring error;
    ASSERT_TRUE(ParseMapFile(text, back, error)) << CString(error.c_str()).ToUtf8();
    ExpectSameMap(back, map);
    // A size of 5 in a text of 12 bytes cuts at 5 and 10. Size 1 feeds every byte alone, so
    // numbers, CR LF pairs and multi-byte characters are all split.
    for (std::size_t size : {1, 2, 3, 5, 8, 64}) {
        std::vector<std::size_t> cuts;
        for (std::size_t at = size; at < text.size(); at += size)
            cuts.push_back(at);
        MapFileData pieces;
        ASSERT_TRUE(ReadInPieces(text, cuts, pieces, error)) << size;
        ExpectSameMap(pieces, map);
    }
}

TEST_P(MapFileLayered, TheBodyAloneIsTheBottomLayerAsAOneGridReaderSeesIt)
{
    const MapFileData map = LayeredMap(GetParam());
    const std::string text = Written(map);
    // Lines 1 and 2 off: what is left is read by the grid body's own rules, which stop
    // after the body's rows.
    std::size_t pos = 0;
    // Called for its effect on pos, which moves to the start of the next line; after two calls it
    // stands at the size line.
    LineContent(text, pos);
    LineContent(text, pos);
    GridBody body;
    std::wstring error;
    ASSERT_TRUE(ParseGridBody(std::string_view(text).substr(pos), body, error));
    const GridBody& bottom = map.layers.front().body;
    EXPECT_EQ(body.width, bottom.width);
    EXPECT_EQ(body.height, bottom.height);
    EXPECT_EQ(RowsFromGrid(body.cells, body.width, body.height), RowsFromGrid(bottom.cells, bottom.width, bottom.height));
}

// GoogleTest makes test names from these, so they must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MapFileLayered, ::testing::ValuesIn(kLayered),
                         [](const auto& info) { return std::string(info.param.name); });

// Two layers of 2 × 2, line by line.
const std::vector<std::string> kTwoLayers = {
    "a.bmp", "16, 16", "2, 2", "1, 2", "3, 4", "#plenwick-layers 1 2", "#layer 1 Ground", "#layer 0 Trees",
    "2, 2", "5, 6", "7, -8", "#end"};

std::string Lines(std::vector<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Ties the hand-written lines to the writer, because the damage cases are edits of them and mean
// something only if the unedited text is a good file.
TEST(MapFileLayers, TheTwoLayerFixtureIsWhatTheWriterGives)
{
    MapFileData map;
    map.chipSetPath = "a.bmp";
    map.chipWidth = map.chipHeight = 16;
    map.layers.push_back(Layer("Ground", true, GridFromRows({{1, 2}, {3, 4}}, 2), 2, 2));
    map.layers.push_back(Layer("Trees", false, GridFromRows({{5, 6}, {7, -8}}, 2), 2, 2));
    EXPECT_EQ(Written(map), Lines(kTwoLayers));
}

// The fixture with line n (1-based) replaced by text, or removed when text is null.
std::string Edited(int n, const char* text)
{
    // Null erases the line and moves the later ones up; an empty string would leave an empty line
    // instead. The copy keeps kTwoLayers whole for the next case.
    std::vector<std::string> lines = kTwoLayers;
    if (text)
        lines[std::size_t(n - 1)] = text;
    else
        lines.erase(lines.begin() + (n - 1));
    return Lines(lines);
}

// The fixture with a line put in before line n.
std::string Inserted(int n, const char* line)
{
    std::vector<std::string> lines = kTwoLayers;
    lines.insert(lines.begin() + (n - 1), line);
    return Lines(lines);
}

struct DamagedCase {
    const char* name;
    std::string text;
    std::wstring error;
    bool everySplit = true;   // false where each read would build the largest map
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

std::string LargestBottomThen(const char* start)
{
    // 65536 × 256 cells, every row empty (the body allows it), then the layers' lines.
    std::string text = "a.bmp\r\n16, 16\r\n65536, 256\r\n";
    for (int y = 0; y < 256; ++y)
        text += "\r\n";
    return text + start + "\r\n";
}

const DamagedCase kDamagedCases[] = {
    {"newer_version", Edited(6, "#plenwick-layers 2 2"), AtLine(6, kNewer)},
    {"no_version", Edited(6, "#plenwick-layers"), AtLine(6, kNewer)},
    {"no_count", Edited(6, "#plenwick-layers 1"), AtLine(6, kDamaged)},
    {"count_zero", Edited(6, "#plenwick-layers 1 0"), AtLine(6, kDamaged)},
    {"count_not_a_number", Edited(6, "#plenwick-layers 1 2x"), AtLine(6, kDamaged)},
    {"too_many_layers", Edited(6, "#plenwick-layers 1 33"), AtLine(6, kTooLarge)},
    {"cells_over_the_limit", LargestBottomThen("#plenwick-layers 1 5"), AtLine(260, kTooLarge), false},
    {"more_layers_than_counted", Edited(6, "#plenwick-layers 1 1"), AtLine(8, kDamaged)},
    {"fewer_layers_than_counted", Edited(6, "#plenwick-layers 1 3"), AtLine(12, kDamaged)},
    {"no_bottom_header", Edited(7, nullptr), AtLine(8, kDamaged)},
    {"bad_visible_flag", Edited(8, "#layer 2 Trees"), AtLine(8, kDamaged)},
    {"no_visible_flag", Edited(8, "#layer Trees"), AtLine(8, kDamaged)},
    {"flag_run_into_name", Edited(8, "#layer 1Trees"), AtLine(8, kDamaged)},
    {"unknown_line", Edited(8, "#opacity 50"), AtLine(8, kDamaged)},
    {"cr_inside_a_name", Edited(8, "#layer 0 Tr\rees"), AtLine(8, kDamaged)},
    {"size_differs", Edited(9, "3, 2"), AtLine(9, kSizeDiffers)},
    {"size_missing", Edited(9, "size"), AtLine(9, kDamaged)},
    {"missing_row", Edited(11, nullptr), AtLine(11, kDamaged)},
    {"short_row", Edited(10, "5"), AtLine(10, kDamaged)},
    {"long_row", Edited(10, "5, 6, 7"), AtLine(10, kDamaged)},
    {"empty_value", Edited(10, "5, "), AtLine(10, kDamaged)},
    {"value_not_a_number", Edited(10, "5, x"), AtLine(10, kDamaged)},
    {"value_beyond_int", Edited(10, "5, 2147483648"), AtLine(10, kDamaged)},
    {"value_below_int", Edited(10, "-2147483649, 6"), AtLine(10, kDamaged)},
    {"bad_colour", Inserted(7, "#transparent 12345"), AtLine(7, kDamaged)},
    {"colour_not_hex", Inserted(7, "#transparent GG0000"), AtLine(7, kDamaged)},
    {"colour_after_the_bottom", Inserted(8, "#transparent 00FF00"), AtLine(8, kDamaged)},
    {"no_end", Edited(12, nullptr), AtLine(12, kTruncated)},
    {"truncated_in_a_row", Lines(kTwoLayers).substr(0, Lines(kTwoLayers).find("7, -8")), AtLine(11, kTruncated)},
};

class MapFileDamaged : public ::testing::TestWithParam<DamagedCase> {};

// The path has long been read when a later line fails, so the empty path shows that nothing
// half-read gets out. In pieces, the line number must still count from the start of the text.
TEST_P(MapFileDamaged, IsRefusedWholeAndInPiecesWithNothingLoaded)
{
    const DamagedCase& c = GetParam();
    MapFileData data;
    std::wstring error;
    EXPECT_FALSE(ParseMapFile(c.text, data, error));
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(data.layers.empty());
    EXPECT_TRUE(data.chipSetPath.empty());
    // Both ends are included, so a text of n bytes is read n + 1 times. The text with everySplit
    // false has 561 bytes and would mean 562 readings of 16777216 cells each.
    for (std::size_t at = 0; c.everySplit && at <= c.text.size(); ++at) {
        std::wstring pieces;
        ASSERT_FALSE(ReadInPieces(c.text, {at}, data, pieces)) << at;
        ASSERT_EQ(pieces, c.error) << at;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MapFileDamaged, ::testing::ValuesIn(kDamagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MapFileLayers, FourLayersOfTheLargestMapAreWithinTheLimit)
{
    MapFileData data;
    std::wstring error;
    EXPECT_FALSE(ParseMapFile(LargestBottomThen("#plenwick-layers 1 4"), data, error));
    EXPECT_EQ(error, AtLine(261, kTruncated));
}

TEST(MapFileLayers, EveryCutOfTheLayersLinesIsRefusedOnceTheyHaveBegun)
{
    const std::string text = Lines(kTwoLayers);
    const std::size_t start = text.find("#plenwick-layers");
    // The 4 is the length of "#end" without its CR LF, so a file cut right after that word is
    // already complete.
    const std::size_t end = text.find("#end") + 4;
    for (std::size_t at = start; at <= text.size(); ++at) {
        MapFileData data;
        std::wstring error;
        const bool ok = ParseMapFile(text.substr(0, at), data, error);
        // 16 is the length of "#plenwick-layers". A cut inside the word leaves, say, "#plenwi"
        // after the body, which is ignored; once the word is whole, the rest up to #end is
        // required.
        if (at < start + 16) {
            // Not yet the layers' lines: the bottom layer alone, as an older reader sees it.
            ASSERT_TRUE(ok) << at;
            ASSERT_EQ(data.layers.size(), 1u) << at;
            EXPECT_EQ(data.layers[0].name, kDefaultBottomLayerName);
        } else if (at < end) {
            ASSERT_FALSE(ok) << at;
            EXPECT_FALSE(error.empty());
            EXPECT_TRUE(data.layers.empty());
        } else {
            ASSERT_TRUE(ok) << at;
            ASSERT_EQ(data.layers.size(), 2u) << at;
            EXPECT_EQ(data.layers[1].name, "Trees");
            EXPECT_FALSE(data.layers[1].visible);
            EXPECT_EQ(RowsFromGrid(data.layers[1].body.cells, 2, 2), (Rows{{5, 6}, {7, -8}}));
        }
    }
}

TEST(MapFileLayers, WhatFollowsTheMapIsNotRead)
{
    struct Case {
        std::string text;
        int firstChip;
    };
    // After the body, a line that does not start the layers' lines; after their end, anything.
    const Case cases[] = {{Lines({"a.bmp", "16, 16", "1, 1", "7", "#plenwick-layersX", "junk"}), 7},
                          {Lines(kTwoLayers) + "#layer 1 after the end\r\n", 1}};
    for (const Case& c : cases) {
        // Feed returns false once the reader needs no more. Feeding on regardless must not spoil
        // what Finish gives. In the first case the X makes the keyword a different word, so the
        // map ends with its body.
        MapFileReader reader;
        EXPECT_FALSE(reader.Feed(c.text));
        EXPECT_FALSE(reader.Feed("more"));
        MapFileData data;
        std::wstring error;
        ASSERT_TRUE(reader.Finish(data, error));
        EXPECT_EQ(data.layers.front().body.cells[0][0].chip, c.firstChip);
    }
}

TEST(MapFileWrite, MapsTheFileCannotHoldAreRefusedBeforeAnyByte)
{
    const MapGrid grid = GridFromRows({{1}}, 1);
    // Width and height are only stated, with no grid of that size behind them, so a 4096 × 4096
    // layer costs nothing to build. map(0) still has its bottom layer, and the case clears it
    // afterwards.
    const auto map = [&](int layers, int width = 1, int height = 1) {
        MapFileData m = OneLayerMapFile("a.bmp", 16, 16, grid, width, height);
        for (int i = 1; i < layers; ++i)
            m.layers.push_back(Layer("up", true, MapGrid(), width, height));
        return m;
    };
    std::vector<std::pair<MapFileData, std::wstring>> cases;
    cases.emplace_back(map(1), L"チップ画像のパスをマップファイルに書き込めません。");
    cases.back().first.chipSetPath = "a\nb.bmp";
    cases.emplace_back(map(2), L"レイヤーの名前をマップファイルに書き込めません。");
    cases.back().first.layers[1].name = "line\r";
    cases.emplace_back(map(0), L"マップにレイヤーがありません。");
    cases.back().first.layers.clear();
    cases.emplace_back(map(33), kTooLarge);
    cases.emplace_back(map(5, 4096, 4096), kTooLarge);
    cases.emplace_back(map(2), kSizeDiffers);
    cases.back().first.layers[1].body.height = 2;
    for (const auto& [m, message] : cases) {
        // Catches a writer that sends the first lines before it finds the fault in a later layer.
        bool wrote = false;
        std::wstring error;
        EXPECT_FALSE(WriteMapFile(m, [&wrote](const void*, std::size_t) {
            wrote = true;
            return true;
        }, error));
        EXPECT_EQ(error, message);
        EXPECT_FALSE(wrote);
    }
    // Four layers of the largest map may be written; a sink that refuses fails it quietly.
    std::wstring error;
    EXPECT_FALSE(WriteMapFile(map(4, 4096, 4096), [](const void*, std::size_t) { return false; }, error));
    EXPECT_TRUE(error.empty());
}

TEST(MapFileRead, LfOnlyRelativePathAndALongFirstLine)
{
    MapFileData data;
    std::wstring error;
    ASSERT_TRUE(ParseMapFile("chips.bmp\n8,8\n1, 1\n3\n", data, error));
    EXPECT_EQ(data.chipSetPath, "chips.bmp");
    EXPECT_EQ(data.chipWidth, 8);

    // data still holds the first map, so a path or cell left over from it would show.
    const std::string longPath(5000, 'p');
    ASSERT_TRUE(ParseMapFile(longPath + "\r\n16, 16\r\n1, 1\r\n3\r\n", data, error));
    EXPECT_EQ(data.chipSetPath, longPath);
    EXPECT_EQ(data.layers[0].body.cells[0][0].chip, 3);
}

struct BadMapCase {
    const char* name;
    std::string text;
    std::wstring error;
};

void PrintTo(const BadMapCase& c, std::ostream* os) { *os << c.name; }

// An empty path is allowed, so an empty file fails only at the chip size. 4294967312 is 2^32 + 16
// and would pass as 16 if cut to 32 bits. 1025 is one above the largest chip size, and 65536 ×
// 65536 is 2^32 cells, which wraps to 0 in 32 bits.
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
    // Old values go in first, so the checks below prove that a refusal clears the result and does
    // not merely leave it alone.
    data.chipSetPath = "left over";
    data.chipWidth = 5;
    std::wstring error;
    EXPECT_FALSE(ParseMapFile(GetParam().text, data, error));
    EXPECT_EQ(error, GetParam().error);
    EXPECT_TRUE(data.chipSetPath.empty());
    EXPECT_EQ(data.chipWidth, 0);
    EXPECT_TRUE(data.layers.empty());
    for (std::size_t at = 0; at <= GetParam().text.size(); ++at) {
        std::wstring pieces;
        ASSERT_FALSE(ReadInPieces(GetParam().text, {at}, data, pieces)) << at;
        ASSERT_EQ(pieces, GetParam().error) << at;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MapFileBad, ::testing::ValuesIn(kBadMaps),
                         [](const auto& info) { return std::string(info.param.name); });

// Text around the numbers is skipped and the sign dropped, so "chip=32 x -24" gives 32 and 24. The
// second text has the largest chip width, and its 0 × 0 map is accepted although a chip size of 0
// is not.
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
    // Only the CR right before the line feed is the line end's; one before the NUL stays.
    ASSERT_TRUE(ParseMapFile("a.bmp\r\0junk\r\n16, 16\r\n1, 1\r\n0\r\n"s, data, error));
    EXPECT_EQ(data.chipSetPath, "a.bmp\r");
}

// A line feed in a path would push its rest into the chip-size line, and a NUL would cut it, as
// the test above shows.
TEST(MapFilePath, LineEndsAndNulCannotBeStored)
{
    EXPECT_TRUE(FitsMapFileLine("/a b/チップ.bmp"));
    EXPECT_TRUE(FitsMapFileLine(""));
    EXPECT_FALSE(FitsMapFileLine("a\nb.bmp"));
    EXPECT_FALSE(FitsMapFileLine("a.bmp\r"));
    EXPECT_FALSE(FitsMapFileLine("a\0b"s));
}

}  // namespace
