// TMX maps: every data encoding to the same grid, refusals, the left-out report, and
// the export read back attribute by attribute with the toolkit's XML reader.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include <QByteArray>
#include <QXmlStreamReader>
#include <zlib.h>

#include "io/Tmx.h"
#include "platform/Xml.h"
#include "tests/io/GridPictures.h"

namespace {

// A picture of 64 by 48 in tiles of 16 by 16, hence 4 columns and 12 tiles. The refusal cases
// change this string by searching for exact pieces of it, so its spelling matters.
const std::string kTileset =
    " <tileset firstgid=\"1\" name=\"c\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"12\" columns=\"4\">\n"
    "  <image source=\"chips.bmp\" width=\"64\" height=\"48\"/>\n </tileset>\n";

std::string MapHead(const std::string& extra = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
           "renderorder=\"right-down\" width=\"3\" height=\"2\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\"" +
           extra + ">\n";
}

// dataAttributes must begin with a space; when it is empty the data has no encoding and is read as
// child elements.
std::string Layer(const std::string& dataAttributes, const std::string& data)
{
    return " <layer id=\"1\" name=\"a\" width=\"3\" height=\"2\">\n  <data" + dataAttributes + ">" + data +
           "</data>\n </layer>\n";
}

std::string Map(const std::string& dataAttributes, const std::string& data)
{
    return MapHead() + kTileset + Layer(dataAttributes, data) + "</map>\n";
}

// The refusal case with a missing external tileset looks for this text in the message, so the
// loader's reason has to reach the user.
const TmxTilesetLoader kNoFiles = [](const std::string&, std::string&, std::wstring& error) {
    error = L"no such file";
    return false;
};

bool Parse(const std::string& text, TmxMap& map, std::wstring& error, const TmxTilesetLoader& load = kNoFiles)
{
    return ParseTmx(text, load, map, error);
}

// The tiles 0, 4, empty / 9, 11, 6 of a 4 × 3 chip set, in every encoding.
struct EncodingCase {
    const char* name;
    std::string attributes;
    std::string data;
};

TEST(TmxRead, EveryEncodingGivesTheSameGridInBothCountDirections)
{
    // The seven forms stand for the same six ids, 1, 5, 0, 10, 12 and 7; among the elements, a
    // tile without a gid counts as 0.
    const EncodingCase cases[] = {
        {"csv", " encoding=\"csv\"", "\n1,5,0,\n10,12,7\n"},
        {"csv spaced", " encoding=\"csv\"", "1 , 5,0,\r\n\t10,12 ,7"},
        {"base64", " encoding=\"base64\"", "\n   AQAAAAUAAAAAAAAACgAAAAwAAAAHAAAA\n  "},
        {"zlib", " encoding=\"base64\" compression=\"zlib\"", "eJxjZGBgYGWAAC4g5gFidiAGAAGIACQ="},
        {"gzip", " encoding=\"base64\" compression=\"gzip\"", "H4sIAAAAAAACA2NkYGBgZYAALiDmAWJ2IAYAj7ohKRgAAAA="},
        {"zstd", " encoding=\"base64\" compression=\"zstd\"", "KLUv/QBYwQAAAQAAAAUAAAAAAAAACgAAAAwAAAAHAAAA"},
        {"elements", "", "<tile gid=\"1\"/><tile gid=\"5\"/><tile/><tile gid=\"10\"/><tile gid=\"12\"/><tile gid=\"7\"/>"},
    };
    for (const EncodingCase& c : cases) {
        for (int direction = 0; direction < 2; ++direction) {
            // A new map for each direction, since NumberTmxCells replaces the ids in the cells
            // with chip numbers.
            TmxMap map;
            std::wstring error;
            ASSERT_TRUE(Parse(Map(c.attributes, c.data), map, error)) << c.name;
            EXPECT_EQ(map.tileWidth, 16);
            EXPECT_EQ(map.imageSource, "chips.bmp");
            EXPECT_EQ(map.declaredColumns, 4);
            EXPECT_EQ(map.declaredTiles, 12);
            NumberTmxCells(map, 4, 3, direction);
            // Tile t lies at (t % 4, t / 4); down the columns that is chip column × 3 + row.
            const Rows expected = direction == 1 ? Rows{{0, 4, -1}, {9, 11, 6}} : Rows{{0, 1, -1}, {5, 11, 7}};
            EXPECT_EQ(RowsFromGrid(map.layers[0].body.cells, 3, 2), expected) << c.name << " direction " << direction;
            EXPECT_EQ(TmxLeftOutReport(map.leftOut), L"") << c.name;
        }
    }
}

TEST(TmxRead, ExternalTilesetGivesItsPictureAndChipSize)
{
    const std::string tsx = "<?xml version=\"1.0\"?>\n<tileset name=\"c\" tilewidth=\"16\" tileheight=\"16\" "
                            "tilecount=\"12\" columns=\"4\"><image source=\"../img/chips.png\"/></tileset>\n";
    std::string asked;
    const TmxTilesetLoader load = [&](const std::string& source, std::string& bytes, std::wstring&) {
        asked = source;
        bytes = tsx;
        return true;
    };
    const std::string text = MapHead() + " <tileset firstgid=\"1\" source=\"sets/c.tsx\"/>\n" +
                             Layer(" encoding=\"csv\"", "1,5,0,\n10,12,7") + "</map>\n";
    TmxMap map;
    std::wstring error;
    ASSERT_TRUE(Parse(text, map, error, load)) << std::string(error.begin(), error.end());
    EXPECT_EQ(asked, "sets/c.tsx");
    EXPECT_EQ(map.tilesetSource, "sets/c.tsx");
    // The picture's path is passed on as the tileset wrote it, not joined with the sets folder;
    // tilesetSource is kept beside it for whoever has to find the picture.
    EXPECT_EQ(map.imageSource, "../img/chips.png");
    NumberTmxCells(map, 4, 3, 1);
    EXPECT_EQ(RowsFromGrid(map.layers[0].body.cells, 3, 2), (Rows{{0, 4, -1}, {9, 11, 6}}));
}

std::string Zlib(const std::string& raw)
{
    // compressBound gives room for the worst case, and compress then puts the real length in size.
    // Without the resize the unused zeros behind it would be encoded too.
    uLongf size = compressBound(uLong(raw.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    out.resize(size);
    return QByteArray::fromStdString(out).toBase64().toStdString();
}

struct RefusalCase {
    const char* name;
    std::string text;
    std::wstring reason;   // part of the message
};

TEST(TmxRead, RefusalsSayWhyAndLeaveNothing)
{
    const std::string csv = " encoding=\"csv\"";
    const std::string good = "1,5,0,\n10,12,7";
    // The map is good apart from the tileset given, so a refusal points to that tileset.
    auto withTileset = [&](const std::string& tileset) {
        return MapHead() + tileset + Layer(csv, good) + "</map>\n";
    };
    // Changes the first match only, and the text must occur: when find gives npos, replace throws
    // out_of_range instead of passing an unchanged map on.
    auto replaced = [&](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    const std::string ok = Map(csv, good);
    // Broken xml loses 12 characters, the closing map tag and part of the layer's. Huge replaces
    // twice, the map's width and then the layer's, so that the two agree and only the size is at
    // fault. Six values are wanted: a seventh breaks the count, whereas a trailing comma leaves an
    // empty value and breaks the CSV. 4294967296 is one more than 32 bits hold. The zlib bomb
    // unpacks to 16 MiB where the layer needs 24 bytes.
    const RefusalCase cases[] = {
        {"broken xml", ok.substr(0, ok.size() - 12), L"XML"},
        {"not xml", "1, 2\r\n3, 4\r\n", L"XML"},
        {"not a map", "<tileset/>", L"map 要素"},
        {"isometric", replaced(ok, "orthogonal", "isometric"), L"orthogonal"},
        {"no orientation", replaced(ok, "orientation=\"orthogonal\"", ""), L"orthogonal"},
        {"infinite", replaced(ok, "infinite=\"0\"", "infinite=\"1\""), L"無限"},
        {"huge", replaced(replaced(ok, "width=\"3\"", "width=\"70000\""), "width=\"3\"", "width=\"70000\""), L"大きすぎ"},
        {"negative", replaced(ok, "height=\"2\"", "height=\"-2\""), L"マップサイズ"},
        {"no tile size", replaced(ok, "tilewidth=\"16\"", ""), L"チップサイズ"},
        {"no tile layer", MapHead() + kTileset + "<objectgroup/></map>", L"タイルレイヤーがありません"},
        {"no tileset", MapHead() + Layer(csv, good) + "</map>", L"タイルセットがありません"},
        {"tile size differs", withTileset(replaced(kTileset, "tileheight=\"16\"", "tileheight=\"8\"")), L"大きさがマップと異なります"},
        {"margin", withTileset(replaced(kTileset, "columns", "margin=\"1\" columns")), L"余白"},
        {"spacing", withTileset(replaced(kTileset, "columns", "spacing=\"2\" columns")), L"余白"},
        {"image collection", withTileset(" <tileset firstgid=\"1\" tilewidth=\"16\" tileheight=\"16\"><tile id=\"0\"/></tileset>"), L"一枚の画像"},
        {"external missing", withTileset(" <tileset firstgid=\"1\" source=\"c.tsx\"/>"), L"no such file"},
        {"layer size differs", replaced(ok, "<layer id=\"1\" name=\"a\" width=\"3\"", "<layer width=\"4\""), L"レイヤーの大きさ"},
        {"no data", MapHead() + kTileset + "<layer/></map>", L"データがありません"},
        {"csv letters", Map(csv, "1,5,x,10,12,7"), L"CSV"},
        {"csv empty value", Map(csv, "1,5,,10,12,7"), L"CSV"},
        {"csv over 32 bits", Map(csv, "1,5,0,10,12,4294967296"), L"CSV"},
        {"csv child element", Map(csv, "1,5,<b/>0,10,12,7"), L"XML"},
        {"csv too few", Map(csv, "1,5,0,10,12"), L"タイルの数"},
        {"csv too many", Map(csv, "1,5,0,10,12,7,1"), L"タイルの数"},
        {"csv trailing comma", Map(csv, "1,5,0,10,12,7,"), L"CSV"},
        {"base64 broken", Map(" encoding=\"base64\"", "AQAAAAUAAA*AAAAACgAAAAwAAAAHAAAA"), L"base64"},
        {"base64 short", Map(" encoding=\"base64\"", "AQAAAAUAAAAAAAAACgAAAAwAAAA="), L"タイルの数"},
        {"zlib broken", Map(" encoding=\"base64\" compression=\"zlib\"", "eJxjZGBgYGWAAC4g5gFidiAGAAGIACA="), L"展開"},
        {"zlib cut short", Map(" encoding=\"base64\" compression=\"zlib\"", "eJxjZGBgYGWAAC4g"), L"展開"},
        {"zlib bomb", Map(" encoding=\"base64\" compression=\"zlib\"", Zlib(std::string(1 << 24, '\0'))), L"展開"},
        {"gzip as zlib", Map(" encoding=\"base64\" compression=\"zlib\"", "H4sIAAAAAAACA2NkYGBgZYAALiDmAWJ2IAYAj7ohKRgAAAA="), L"展開"},
        {"unknown compression", Map(" encoding=\"base64\" compression=\"lzma\"", "AAAA"), L"lzma"},
        {"unknown encoding", Map(" encoding=\"hex\"", "00"), L"hex"},
        {"chunks", Map("", "<chunk x=\"0\" y=\"0\" width=\"3\" height=\"2\"/>"), L"データ形式"},
    };
    for (const RefusalCase& c : cases) {
        TmxMap map;
        std::wstring error;
        EXPECT_FALSE(Parse(c.text, map, error)) << c.name;
        // The message has to open with the common words and name the reason somewhere; the map
        // must hold no layers, so half a map cannot pass for a whole one.
        EXPECT_EQ(error.rfind(L"TMXマップを読み込めません: ", 0), 0u) << c.name;
        EXPECT_NE(error.find(c.reason), std::wstring::npos) << c.name << ": " << QString::fromStdWString(error).toStdString();
        EXPECT_TRUE(map.layers.empty()) << c.name;
    }
}

// Long layers go through a quick scan for the common shape of values; whatever it meets,
// and wherever in its stretch of text, the ids or the refusal must be the careful way's.
TEST(TmxRead, LongCsvLayersGiveTheSameIdsWhateverTheirShape)
{
    constexpr int kWidth = 50, kHeight = 30;
    std::mt19937 random(3);
    std::vector<std::uint32_t> gids(kWidth * kHeight);
    for (std::uint32_t& gid : gids) {
        // On average one value in eight is a random 32-bit number and one in eight the largest
        // there is; a quarter have up to five digits and half up to four. Short and long values
        // thus stand side by side.
        const unsigned kind = random() % 8;
        gid = kind == 0 ? std::uint32_t(random()) : kind == 1 ? 4294967295u : kind < 4 ? random() % 100000 : random() % 10000;
    }
    struct Shape {
        const char* name;
        const char* comma;   // after each value but a row's last
        const char* rowEnd;  // after a row's last value but the map's last
        bool padded;         // leading zeros
    };
    const Shape shapes[] = {
        {"as written", ",", ",\n", false},
        {"one line", ",", ",", false},
        {"spaced", ", ", " ,\r\n ", false},
        {"blank lines", ",", ",\n\n", false},
        {"tabs", ",\t", ",\t\n", false},
        {"leading zeros", ",", ",\n", true},
    };
    auto csv = [&](const Shape& shape) {
        std::string text = "\n";
        for (std::size_t i = 0; i < gids.size(); ++i) {
            // Over the multiples of 3, i % 7 runs through 0, 3, 6, 2, 5, 1 and 4. An id of ten
            // digits can so become 16 characters long and must still be read as a 32-bit value.
            if (shape.padded && i % 3 == 0)
                text += std::string(i % 7, '0');
            text += std::to_string(gids[i]);
            // The last value gets no separator, as a trailing comma is refused. At i = 49 the next
            // value begins the second row, so rowEnd is written instead of comma.
            if (i + 1 < gids.size())
                text += (i + 1) % kWidth == 0 ? shape.rowEnd : shape.comma;
        }
        return text + "\n";
    };
    const std::string head =
        "<map orientation=\"orthogonal\" width=\"50\" height=\"30\" tilewidth=\"16\" tileheight=\"16\">" + kTileset +
        "<layer><data encoding=\"csv\">";
    const std::string tail = "</data></layer></map>";
    for (const Shape& shape : shapes) {
        TmxMap map;
        std::wstring error;
        ASSERT_TRUE(Parse(head + csv(shape) + tail, map, error)) << shape.name << ": " << QString::fromStdWString(error).toStdString();
        // Mismatches are summed to give one message per shape, not up to 1500. NumberTmxCells is
        // not called, so the cells hold ids. The grid is indexed by column first while gids runs
        // along the rows, hence y * kWidth + x. Both sides are compared as int, where 4294967295
        // is -1.
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                wrong += map.layers[0].body.cells[std::size_t(x)][std::size_t(y)].chip != int(gids[std::size_t(y * kWidth + x)]);
        EXPECT_EQ(wrong, 0) << shape.name;
    }

    // A fault at every place within a stretch of the scan.
    const std::string good = csv(shapes[0]);
    // Each text takes the place of one comma. The first four break the CSV itself; the last puts
    // in a sound value, which makes 1501 where the map has 1500 cells, so the count is what must
    // be refused.
    const struct {
        const char* name;
        const char* with;
        const wchar_t* reason;
    } faults[] = {
        {"empty value", ",,", L"CSV"},
        {"line end inside a value", ",1\n2,", L"CSV"},
        {"letter", ",1a,", L"CSV"},
        {"over 32 bits", ",4294967296,", L"CSV"},
        {"one value more", ",7,", L"タイルの数"},
    };
    for (const auto& fault : faults) {
        // Eighty neighbouring offsets move the fault through the text by a value's length at a
        // time; offsets within one value find the same comma.
        for (std::size_t at = 2000; at < 2080; ++at) {
            std::string text = good;
            const std::size_t comma = text.find(',', at);
            text.replace(comma, 1, fault.with);
            TmxMap map;
            std::wstring error;
            EXPECT_FALSE(Parse(head + text + tail, map, error)) << fault.name << " at " << at;
            EXPECT_NE(error.find(fault.reason), std::wstring::npos) << fault.name << " at " << at;
            EXPECT_TRUE(map.layers.empty());
        }
    }
}

TEST(TmxRead, WhatTheEditorCannotHoldIsCountedAndReported)
{
    // gid 13 and up belong to the second tileset; 0x80000005 is tile 4 flipped; 20 lies
    // past both tilesets' range yet below no other, so it belongs to the second too.
    const std::string text =
        MapHead() + " <properties><property name=\"a\" value=\"1\"/><property name=\"b\" value=\"2\"/></properties>\n" +
        " <tileset firstgid=\"1\" name=\"c\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"12\" columns=\"4\">\n"
        "  <image source=\"chips.bmp\"/><tile id=\"3\"><animation/></tile><wangsets/></tileset>\n"
        " <tileset firstgid=\"13\" name=\"d\" tilewidth=\"16\" tileheight=\"16\"><image source=\"d.png\"/></tileset>\n"
        " <group id=\"5\">\n" +
        Layer(" encoding=\"csv\"", "2147483653,13,0,\n1073741834,20,7") +
        "  <layer id=\"2\"/><imagelayer id=\"3\"/>\n </group>\n <objectgroup id=\"4\"/>\n</map>\n";
    TmxMap map;
    std::wstring error;
    ASSERT_TRUE(Parse(text, map, error)) << QString::fromStdWString(error).toStdString();
    NumberTmxCells(map, 4, 3, 1);
    EXPECT_EQ(RowsFromGrid(map.layers[0].body.cells, 3, 2), (Rows{{4, -1, -1}, {9, -1, 6}}));
    // The two extra layers are the one without data and the image layer. The two tiles of the
    // extra tileset, ids 13 and 20, come out empty, while the flipped tiles keep their chips and
    // lose only the flip.
    EXPECT_EQ(TmxLeftOutReport(map.leftOut),
              L"TMXマップの一部を読み込めませんでした: 追加のレイヤー 2 個、オブジェクトレイヤー 1 個、"
              L"追加のタイルセット 1 個、追加のタイルセットのタイル 2 か所、反転フラグ 2 か所、プロパティ 2 個、"
              L"タイルごとの設定 2 個");

    // Tiles past the chip set's picture have no chip: counted, left empty.
    TmxMap small;
    ASSERT_TRUE(Parse(Map(" encoding=\"csv\"", "1,5,0,\n10,12,7"), small, error));
    // The palette given here, 2 by 2, decides, not the 4 columns and 12 tiles that the file
    // declares. Tile 0 fits; tiles 4, 9, 11 and 6 do not, and id 0 is empty and not counted.
    // Parsing cannot know this palette, so the report is complete only after this call.
    NumberTmxCells(small, 2, 2, 0);
    EXPECT_EQ(RowsFromGrid(small.layers[0].body.cells, 3, 2), (Rows{{0, -1, -1}, {-1, -1, -1}}));
    EXPECT_EQ(TmxLeftOutReport(small.leftOut), L"TMXマップの一部を読み込めませんでした: チップ画像にないタイル 4 か所");
}

// The input keeps a pointer to the grid, which must outlive it. Chips are 16 by 24 so that swapped
// sides show. The picture, 70 by 80, is larger than the 64 by 72 that the chips cover, so the size
// written must be the one given here and not one worked out from the columns and rows.
TmxExportInput ExportOf(const MapGrid& grid, int width, int height, int direction)
{
    TmxExportInput in;
    in.layers = {{&grid, "タイルレイヤー 1", true}};
    in.mapWidth = width;
    in.mapHeight = height;
    in.chipWidth = 16;
    in.chipHeight = 24;
    in.columns = 4;
    in.rows = 3;
    in.countDirection = direction;
    in.imageSource = "チップ & <1>.bmp";
    in.tilesetName = "チップ";
    in.imageWidth = 70;
    in.imageHeight = 80;
    return in;
}

TEST(TmxWrite, EveryAttributeReadsBackWithAnXmlReader)
{
    // Down the columns chip 1 is (0, 1), tile 4; chip 11 is (3, 2), tile 11. Chip 12 and
    // -5 lie beyond the palette and go out empty; -1 is simply empty.
    const MapGrid grid = GridFromRows({{0, 1, -1}, {11, 12, -5}}, 3);
    long long writtenEmpty = -1;
    const std::string file = WriteTmx(ExportOf(grid, 3, 2, 0), writtenEmpty);
    EXPECT_EQ(writtenEmpty, 2);

    // Read with Qt and not with ParseTmx, since a mistake made alike in writing and in reading
    // would pass a round trip.
    QXmlStreamReader xml(QByteArray::fromStdString(file));
    using Attributes = std::vector<std::pair<QString, QString>>;
    // The list keeps the order of the file, so the comparisons fix the order of the attributes
    // too, and one too many fails as well.
    auto attributes = [&xml] {
        Attributes all;
        for (const QXmlStreamAttribute& a : xml.attributes())
            all.emplace_back(a.name().toString(), a.value().toString());
        return all;
    };
    EXPECT_EQ(xml.readNext(), QXmlStreamReader::StartDocument);
    EXPECT_EQ(xml.documentVersion(), u"1.0");
    EXPECT_EQ(xml.documentEncoding(), u"UTF-8");
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), u"map");
    EXPECT_EQ(attributes(), (Attributes{{"version", "1.8"}, {"orientation", "orthogonal"},
                                        {"renderorder", "right-down"}, {"width", "3"}, {"height", "2"},
                                        {"tilewidth", "16"}, {"tileheight", "24"}, {"infinite", "0"},
                                        {"nextlayerid", "2"}, {"nextobjectid", "1"}}));
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), u"tileset");
    EXPECT_EQ(attributes(), (Attributes{{"firstgid", "1"}, {"name", "チップ"}, {"tilewidth", "16"},
                                        {"tileheight", "24"}, {"tilecount", "12"}, {"columns", "4"}}));
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), u"image");
    EXPECT_EQ(attributes(), (Attributes{{"source", "チップ & <1>.bmp"}, {"width", "70"}, {"height", "80"}}));
    // Moves past the image's end, so that the next call meets the end of the tileset and returns
    // false.
    xml.skipCurrentElement();
    EXPECT_FALSE(xml.readNextStartElement());   // the tileset holds the image only
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), u"layer");
    EXPECT_EQ(attributes(), (Attributes{{"id", "1"}, {"name", "タイルレイヤー 1"}, {"width", "3"}, {"height", "2"}}));
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), u"data");
    EXPECT_EQ(attributes(), (Attributes{{"encoding", "csv"}}));
    // Chip 11 is tile 2 × 4 + 3 = 11, written as id 12. The first row ends in a comma and the last
    // does not, since a trailing comma is refused when read.
    EXPECT_EQ(xml.readElementText(), u"\n1,5,0,\n12,0,0\n");
    EXPECT_FALSE(xml.readNextStartElement());   // the end of the layer
    EXPECT_FALSE(xml.readNextStartElement());   // and of the map
    // Line ends behind the root element may arrive as Characters; they are passed over to reach
    // the end of the document.
    while (xml.readNext() == QXmlStreamReader::Characters) {
    }
    EXPECT_EQ(xml.tokenType(), QXmlStreamReader::EndDocument);
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

// The layer's text skips the writer's escaping: the file must not change for it, and
// text that needs escaping must still get it.
TEST(TmxWrite, RawTextWritesWhatEscapedTextWould)
{
    // One piece needs escaping and stands among plain rows and an empty piece, so RawText has to
    // judge each call by its text, and the pieces must join without a gap.
    const std::string_view pieces[] = {"\n1,5,0,\n", "12,0,0\n", "a<b & \"c\" 'd' > e\t\r\n", "", "7,8\n"};
    auto write = [&](bool raw) {
        std::string out;
        XmlWriter xml(out);
        xml.StartElement("map");
        xml.StartElement("data");
        xml.Attribute("encoding", "csv");
        for (const std::string_view piece : pieces)
            raw ? xml.RawText(piece) : xml.Characters(piece);
        xml.EndElement();
        xml.StartElement("empty");
        xml.RawText("");
        xml.EndDocument();
        return out;
    };
    const std::string escaped = write(false);
    // Makes sure that the text compared against is itself escaped; two texts both left raw would
    // be equal too.
    EXPECT_NE(escaped.find("a&lt;b &amp;"), std::string::npos) << escaped;
    EXPECT_EQ(write(true), escaped);
}

TEST(TmxWrite, ChipsInsideThePaletteComeBackInBothDirections)
{
    std::mt19937 random(7);
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{5, 40}, std::pair{70, 33}}) {
        MapGrid grid(width, height);
        // size() is the number of columns here. Values stay between -1 and 11, inside the palette
        // of 12 chips, so writtenEmpty must be 0.
        for (std::size_t x = 0; x < grid.size(); ++x)
            for (int& chip : grid.WriteColumn(x))
                chip = int(random() % 13) - 1;
        for (int direction = 0; direction < 2; ++direction) {
            long long writtenEmpty = -1;
            TmxMap map;
            std::wstring error;
            ASSERT_TRUE(Parse(WriteTmx(ExportOf(grid, width, height, direction), writtenEmpty), map, error));
            EXPECT_EQ(writtenEmpty, 0);
            EXPECT_EQ(map.imageSource, "チップ & <1>.bmp");
            EXPECT_EQ(map.tileHeight, 24);
            // Must use the direction the file was written with: 0 counts down the columns, 1 along
            // the rows.
            NumberTmxCells(map, 4, 3, direction);
            EXPECT_EQ(RowsFromGrid(map.layers[0].body.cells, width, height), RowsFromGrid(grid, width, height))
                << width << "x" << height << " direction " << direction;
        }
    }
}

}  // namespace
