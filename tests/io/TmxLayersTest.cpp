// TMX maps of several tile layers: each read with its name, visibility and grid, what
// the editor cannot draw reported, limits kept, and written back layer by layer.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include <QString>

#include "io/Tmx.h"
#include "tests/io/GridPictures.h"

namespace {

// Fails any request. The maps here carry their tileset inside the file, so a call to it would turn
// the read into a refusal and show as a failed ASSERT_TRUE.
const TmxTilesetLoader kNoFiles = [](const std::string&, std::string&, std::wstring& error) {
    error = L"no such file";
    return false;
};

// Messages are wide strings with Japanese text; QString turns them into UTF-8 for comparing and
// printing.
std::string Narrow(const std::wstring& text) { return QString::fromStdWString(text).toStdString(); }

// As Tiled writes a map of three tile layers with an object layer between them.
const char* const kThreeLayers = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" width="3" height="2" tilewidth="16" tileheight="16" infinite="0" nextlayerid="5" nextobjectid="2">
 <tileset firstgid="1" name="chips" tilewidth="16" tileheight="16" tilecount="12" columns="4">
  <image source="chips.png" trans="ff00ff" width="64" height="48"/>
 </tileset>
 <layer id="1" name="Ground" width="3" height="2">
  <data encoding="csv">
1,1,1,
2,2,2
</data>
 </layer>
 <objectgroup id="4" name="Objects">
  <object id="1" name="door" x="16" y="0" width="16" height="16"/>
 </objectgroup>
 <layer id="2" name="Paths" width="3" height="2" visible="0">
  <data encoding="base64" compression="zlib">
   eJxjZmBgYGaAAE4kDAABdAAi
  </data>
 </layer>
 <layer id="3" name="木々" width="3" height="2">
  <data encoding="csv">
0,12,0,
0,0,7
</data>
 </layer>
</map>
)";

TEST(TmxLayers, EveryTileLayerIsReadWithItsNameAndVisibility)
{
    TmxMap map;
    std::wstring error;
    ASSERT_TRUE(ParseTmx(kThreeLayers, kNoFiles, map, error)) << Narrow(error);
    ASSERT_EQ(map.layers.size(), 3u);
    // Parsing leaves the file's ids in the cells, so this must run before the grids are compared.
    // With 4 columns, 3 rows and direction 1, chips count along the rows: id 12 becomes chip 11,
    // id 7 chip 6, and id 0 an empty cell, -1.
    NumberTmxCells(map, 4, 3, 1);
    const struct {
        const char* name;
        bool visible;
        Rows chips;
    } expected[] = {
        {"Ground", true, {{0, 0, 0}, {1, 1, 1}}},
        {"Paths", false, {{2, 2, -1}, {8, 8, 8}}},
        {"木々", true, {{-1, 11, -1}, {-1, -1, 6}}},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(map.layers[i].name, expected[i].name);
        EXPECT_EQ(map.layers[i].visible, expected[i].visible) << i;
        EXPECT_EQ(RowsFromGrid(map.layers[i].body.cells, 3, 2), expected[i].chips) << i;
    }
    EXPECT_EQ(map.transparentColour, 0xFF00FFu);
    // The hidden tile layer is kept and not reported; only the object layer is counted.
    EXPECT_EQ(TmxLeftOutReport(map.leftOut), L"TMXマップの一部を読み込めませんでした: オブジェクトレイヤー 1 個");
}

// The colour test below finds the image tag by its exact text, so a change to that tag must be
// made there too.
std::string MapOf(const std::string& layers)
{
    return "<map orientation=\"orthogonal\" width=\"3\" height=\"2\" tilewidth=\"16\" tileheight=\"16\">"
           "<tileset firstgid=\"1\" tilewidth=\"16\" tileheight=\"16\"><image source=\"c.png\"/></tileset>" +
           layers + "</map>";
}

// The attributes follow the tag name directly, so a string that is not empty must begin with a
// space. With no size stated the layer is read at the map's 3 by 2, which the six default values
// fill.
std::string Layer(const std::string& attributes = "", const std::string& csv = "1,2,3,4,5,6")
{
    return "<layer" + attributes + "><data encoding=\"csv\">" + csv + "</data></layer>";
}

TEST(TmxLayers, WhatChangesHowALayerIsDrawnIsReportedGroupsIncluded)
{
    // A default value spelled out, such as opacity 1.0, must count for nothing. In the last case
    // the outer group's settings pass through the inner group to the layer, which comes out hidden
    // and is counted once for opacity and once for offset; the plain layer behind the group adds
    // nothing.
    const struct {
        const char* name;
        std::string layers;
        bool visible;
        std::wstring report;
    } cases[] = {
        {"half opaque", Layer(" opacity=\"0.5\""), true, L"不透明度が 1 でないレイヤー 1 個"},
        {"plain, said outright", Layer(" opacity=\"1.0\" offsetx=\"0\" offsety=\"0.0\" tintcolor=\"#ffffff\" visible=\"1\""), true, L""},
        {"offset", Layer(" offsety=\"-8\""), true, L"オフセットのあるレイヤー 1 個"},
        {"tinted", Layer(" tintcolor=\"#ff8000\""), true, L"色合いを付けたレイヤー 1 個"},
        {"hidden", Layer(" visible=\"0\""), false, L""},
        {"in a hidden, faded, shifted group",
         "<group visible=\"0\" opacity=\"0.25\" offsetx=\"4\"><group>" + Layer() + "</group></group>" + Layer(), false,
         L"不透明度が 1 でないレイヤー 1 個、オフセットのあるレイヤー 1 個"},
    };
    for (const auto& c : cases) {
        TmxMap map;
        std::wstring error;
        ASSERT_TRUE(ParseTmx(MapOf(c.layers), kNoFiles, map, error)) << c.name << ": " << Narrow(error);
        ASSERT_FALSE(map.layers.empty());
        EXPECT_EQ(map.layers[0].visible, c.visible) << c.name;
        const std::wstring report = TmxLeftOutReport(map.leftOut);
        EXPECT_EQ(report, c.report.empty() ? L"" : L"TMXマップの一部を読み込めませんでした: " + c.report) << c.name;
    }
}

// Six hex digits in either case, with or without a #, make a colour; the other values give none
// but do not refuse the map. The value -f00ff also has six characters, so a sign must not pass for
// a digit.
TEST(TmxLayers, ThePicturesTransparentColourIsReadAsRgb)
{
    const struct {
        const char* attribute;
        std::optional<std::uint32_t> colour;
    } cases[] = {
        {" trans=\"ff00ff\"", 0xFF00FF}, {" trans=\"#00FF7f\"", 0x00FF7F}, {"", std::nullopt},
        {" trans=\"\"", std::nullopt},   {" trans=\"f0f\"", std::nullopt}, {" trans=\"ff00ffee\"", std::nullopt},
        {" trans=\"-f00ff\"", std::nullopt},
    };
    for (const auto& c : cases) {
        std::string text = MapOf(Layer());
        // The searched text is 21 characters long, so the attribute lands right behind it, just
        // before the tag closes.
        text.insert(text.find("<image source=\"c.png\"") + 21, c.attribute);
        TmxMap map;
        std::wstring error;
        ASSERT_TRUE(ParseTmx(text, kNoFiles, map, error)) << c.attribute;
        EXPECT_EQ(map.transparentColour, c.colour) << c.attribute;
    }
}

// Later layers without data or of another size are dropped and counted, while broken data refuses
// the whole map even in a later layer.
TEST(TmxLayers, TheBottomLayerMustBeReadableLaterOnesWithoutCellsAreLeftOut)
{
    const struct {
        const char* name;
        std::string layers;
        const char* outcome;   // the refusal, or the report of a map read
    } cases[] = {
        {"a later layer without data", Layer() + "<layer name=\"x\"/>", "TMXマップの一部を読み込めませんでした: 追加のレイヤー 1 個"},
        {"a later layer of another size", Layer() + Layer(" width=\"2\"", "1,2,3,4"), "TMXマップの一部を読み込めませんでした: 追加のレイヤー 1 個"},
        {"a later layer with broken data", Layer() + Layer("", "1,2,x"), "TMXマップを読み込めません: CSV のデータが正しくありません。"},
        {"a bottom layer without data", "<layer/>" + Layer(), "TMXマップを読み込めません: タイルレイヤーにデータがありません。"},
    };
    for (const auto& c : cases) {
        TmxMap map;
        std::wstring error;
        const bool ok = ParseTmx(MapOf(c.layers), kNoFiles, map, error);
        EXPECT_EQ(ok ? Narrow(TmxLeftOutReport(map.leftOut)) : Narrow(error), c.outcome) << c.name;
        // One layer is left after a read that succeeds, the bottom one, and none after a refusal.
        EXPECT_EQ(map.layers.size(), ok ? 1u : 0u) << c.name;
    }

    // As many layers as a map may hold, and one more.
    std::string layers;
    for (int i = 0; i < kMaxTmxLayers; ++i)
        layers += Layer();
    TmxMap map;
    std::wstring error;
    ASSERT_TRUE(ParseTmx(MapOf(layers), kNoFiles, map, error)) << Narrow(error);
    EXPECT_EQ(map.layers.size(), std::size_t(kMaxTmxLayers));
    // The map still holds the layers of the read before. One layer over the limit must refuse the
    // file and also clear those.
    EXPECT_FALSE(ParseTmx(MapOf(layers + Layer()), kNoFiles, map, error));
    EXPECT_EQ(error, L"TMXマップを読み込めません: マップが大きすぎます。");
    EXPECT_TRUE(map.layers.empty());
}

TEST(TmxLayers, LayersAndTheTransparentColourAreWrittenAndReadBack)
{
    constexpr int kWidth = 9, kHeight = 5;
    std::mt19937 random(11);
    std::vector<MapGrid> grids;
    for (int i = 0; i < 3; ++i) {
        grids.emplace_back(kWidth, kHeight);
        // Values run from -1 to 11: empty, or one of the 12 chips of the 4 by 3 palette set below.
        // None lies outside it, so writtenEmpty must come out 0.
        for (std::size_t x = 0; x < kWidth; ++x)
            for (int& chip : grids.back().WriteColumn(x))
                chip = int(random() % 13) - 1;
    }
    TmxExportInput in;
    // The input points at the grids, so the addresses are taken once the vector has stopped
    // growing; another emplace_back could move the grids and leave the pointers dangling.
    in.layers = {{&grids[0], "Ground", true}, {&grids[1], "木 & <小道> \"x\"", false}, {&grids[2], "", true}};
    in.mapWidth = kWidth;
    in.mapHeight = kHeight;
    in.columns = 4;
    in.rows = 3;
    in.imageSource = "c.png";
    in.tilesetName = "c";
    in.imageWidth = 64;
    in.imageHeight = 48;
    in.transparentColour = 0x1A2B3C;
    for (int direction = 0; direction < 2; ++direction) {
        in.countDirection = direction;
        long long writtenEmpty = -1;
        const std::string file = WriteTmx(in, writtenEmpty);
        EXPECT_EQ(writtenEmpty, 0);
        EXPECT_NE(file.find("nextlayerid=\"4\""), std::string::npos);
        EXPECT_NE(file.find("<image source=\"c.png\" trans=\"1a2b3c\" width=\"64\" height=\"48\"/>"), std::string::npos) << file;
        // visible is written for the hidden layer only; the third layer goes out without it, but
        // with its empty name.
        EXPECT_NE(file.find("<layer id=\"2\" name=\"木 &amp; &lt;小道&gt; &quot;x&quot;\" width=\"9\" height=\"5\" visible=\"0\">"),
                  std::string::npos) << file;
        EXPECT_NE(file.find("<layer id=\"3\" name=\"\" width=\"9\" height=\"5\">"), std::string::npos) << file;

        TmxMap map;
        std::wstring error;
        ASSERT_TRUE(ParseTmx(file, kNoFiles, map, error)) << Narrow(error);
        // The direction must be the one the file was written with, or the chip numbers would not
        // match the grids.
        NumberTmxCells(map, 4, 3, direction);
        ASSERT_EQ(map.layers.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(map.layers[i].name, in.layers[i].name);
            EXPECT_EQ(map.layers[i].visible, in.layers[i].visible);
            EXPECT_EQ(RowsFromGrid(map.layers[i].body.cells, kWidth, kHeight), RowsFromGrid(grids[i], kWidth, kHeight))
                << "layer " << i << ", direction " << direction;
        }
        EXPECT_EQ(map.transparentColour, 0x1A2B3Cu);
        EXPECT_EQ(TmxLeftOutReport(map.leftOut), L"");
    }
}

}  // namespace
