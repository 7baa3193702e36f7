// TMX files through the document's Open, Save and Save As, the shell's title and recent
// list, and batch mode: real files in a temporary folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "res/Commands.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/TestSupport.h"
#include "ui/DialogParts.h"

using namespace testing_support;

namespace {

// The picture's path is relative to the tileset file, so this one has to lie in a folder beside
// img.
const char* const kTsx =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<tileset name=\"c\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"32\" columns=\"8\">\n"
    " <image source=\"../img/chips.bmp\" width=\"128\" height=\"64\"/>\n</tileset>\n";

// Builds a 3 × 2 map of 16 × 16 tiles with one layer. The csv text goes in unchecked, so a test
// can pass too few tiles or flagged ones; `more` follows the layer, for things the reader has to
// skip or report.
std::string TmxUsing(const std::string& tileset, const std::string& csv, const std::string& more = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
           "renderorder=\"right-down\" width=\"3\" height=\"2\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\n" +
           tileset + " <layer id=\"1\" name=\"a\" width=\"3\" height=\"2\">\n  <data encoding=\"csv\">\n" + csv +
           "\n</data>\n </layer>\n" + more + "</map>\n";
}

// Each test works on one document. Opening a TMX file changes its palette and path and the global
// chip size, so the palette and the settings are cleared after every test.
class TmxFiles : public ::testing::Test {
protected:
    void SetUp() override { RegisterPlenwickResources(); }
    void TearDown() override
    {
        delete doc.m_pParts;
        ResetDrawingSettings();
    }

    // A 128 × 64 chip set: 8 × 4 chips of 16 × 16.
    void openChipSet(const QString& name = "chips.bmp")
    {
        WriteChipSet(dir.Path(name), 128, 64);
        ASSERT_EQ(doc.OpenPartsImage(dir.WPath(name)), 1);
    }

    TempDir dir;
    RecordingResponder responder;
    CPlenwickDoc doc;
};

TEST_F(TmxFiles, MapFileThroughTmxComesBackByteForByteInBothCountDirections)
{
    WriteChipSet(dir.Path("chips.bmp"), 128, 64);
    // Every chip of the palette, an empty cell and more rows than the palette has.
    std::string pwm = dir.Path("chips.bmp").toStdString() + "\r\n16, 16\r\n11, 3\r\n";
    // 33 cells take the values -1, 0, 1 … 31: the empty cell first, then each of the 8 × 4 chips
    // once, ending with 31 in the last cell.
    for (int y = 0, chip = -1; y < 3; ++y)
        for (int x = 0; x < 11; ++x, chip = chip == 31 ? -1 : chip + 1)
            pwm += std::to_string(chip) + (x == 10 ? "\r\n" : ", ");
    WriteFileBytes(dir.Path("a.pwm"), pwm);
    for (int direction = 0; direction < 2; ++direction) {
        // The direction decides how a chip number maps to a place in the chip set, and so to a
        // tile number. Writing and reading must use the same one, or the chips would come back
        // permuted.
        g_countDirection = direction;
        ASSERT_EQ(doc.OpenByExtension(dir.WPath("a.pwm")), 1);
        ASSERT_EQ(doc.OnSaveDocument(dir.WPath("a.tmx")), 1);
        // The picture is named relative to the .tmx file, although the .pwm held its full path.
        EXPECT_NE(ReadFileBytes(dir.Path("a.tmx")).find("<image source=\"chips.bmp\" width=\"128\" height=\"64\"/>"),
                  std::string::npos);
        // Shrinks the map, so cells left over from the first load cannot pass for a successful
        // one.
        doc.ResizeMap(2, 2, 1);
        ASSERT_EQ(doc.OpenByExtension(dir.WPath("a.tmx")), 1);
        EXPECT_EQ(doc.m_path, dir.WPath("a.tmx"));
        ASSERT_EQ(doc.OnSaveDocument(dir.WPath("b.pwm")), 1);
        EXPECT_EQ(ReadFileBytes(dir.Path("b.pwm")), pwm) << "direction " << direction;
    }
    EXPECT_TRUE(responder.messages.empty());
}

TEST_F(TmxFiles, ExternalTilesetFindsItsPictureRelativeToItself)
{
    QDir(dir.Path("")).mkpath("sets");
    QDir(dir.Path("")).mkpath("img");
    WriteChipSet(dir.Path("img/chips.bmp"), 128, 64);
    WriteFileBytes(dir.Path("sets/c.tsx"), kTsx);
    WriteFileBytes(dir.Path("m.tmx"), TmxUsing(" <tileset firstgid=\"1\" source=\"sets/c.tsx\"/>\n", "1,10,0,\n32,2,9"));
    // Set to a wrong value first, so that the 16 below must come from the tileset.
    g_chipWidth = 32;
    ASSERT_EQ(doc.OpenByExtension(dir.WPath("m.tmx")), 1);
    ASSERT_NE(doc.m_pParts, nullptr);
    // The path may still contain "sets/../img", so it is cleaned before comparing.
    EXPECT_EQ(QDir::cleanPath(QString::fromStdWString(doc.m_pParts->GetImagePath().Str())), dir.Path("img/chips.bmp"));
    EXPECT_EQ(g_chipWidth, 16);
    EXPECT_EQ(doc.m_pParts->m_columns, 8);
    EXPECT_EQ(doc.m_pParts->m_rows, 4);
    // Tile 9 is (1, 1), chip 5 down the columns; tile 31 is (7, 3), chip 31.
    EXPECT_EQ(doc.m_cells[1][0].chip, 5);
    EXPECT_EQ(doc.m_cells[0][1].chip, 31);
    // The number 0 in the csv means no tile and becomes -1.
    EXPECT_EQ(doc.m_cells[2][0].chip, -1);
    EXPECT_TRUE(responder.messages.empty());

    // Save keeps the kind: the map goes back to the .tmx, its picture named from there.
    doc.m_cells.WriteColumn(2)[0] = 4;
    // Opening the map set m_path to m.tmx, so Save writes there without asking for a name.
    doc.OnFileSave();
    const std::string saved = ReadFileBytes(dir.Path("m.tmx"));
    // The saved path starts from the map's folder, no longer from that of the tileset file.
    EXPECT_NE(saved.find("<image source=\"img/chips.bmp\""), std::string::npos) << saved;
    // The edited cell holds chip 4: column 1, row 0, so tile 1, written as 1 + firstgid = 2.
    EXPECT_NE(saved.find("1,10,2,\n32,2,9\n"), std::string::npos) << saved;
}

TEST_F(TmxFiles, PictureMissingBesideTheTilesetIsLookedForNextToTheMap)
{
    QDir(dir.Path("")).mkpath("sets");
    WriteChipSet(dir.Path("chips.bmp"), 128, 64);
    // Without "../img/" the tileset names sets/chips.bmp, which does not exist; the bitmap lies
    // beside m.tmx instead.
    WriteFileBytes(dir.Path("sets/c.tsx"), QString::fromUtf8(kTsx).replace("../img/", "").toStdString());
    WriteFileBytes(dir.Path("m.tmx"), TmxUsing(" <tileset firstgid=\"1\" source=\"sets/c.tsx\"/>\n", "1,1,1,\n1,1,1"));
    ASSERT_EQ(doc.OpenByExtension(dir.WPath("m.tmx")), 1);
    ASSERT_NE(doc.m_pParts, nullptr);
    EXPECT_EQ(QString::fromStdWString(doc.m_pParts->GetImagePath().Str()), dir.Path("chips.bmp"));
    // Falling back to the map's folder is not reported.
    EXPECT_TRUE(responder.messages.empty());
}

TEST_F(TmxFiles, RefusedTmxChangesNothing)
{
    openChipSet();
    CDialogParts* palette = doc.m_pParts;
    doc.ResizeMap(3, 2, 1);
    doc.m_cells.WriteColumn(1)[0] = 6;
    // Given by hand, so that a refused file which still took over the path would show.
    doc.m_path = dir.WPath("kept.pwm");
    // The tileset uses 8 × 8 tiles and a picture that exists. A load that applied it before
    // finding the fault would change the chip width or the palette, and the checks below would see
    // it.
    const std::string tileset = " <tileset firstgid=\"1\" name=\"c\" tilewidth=\"8\" tileheight=\"8\">"
                                "<image source=\"other.bmp\"/></tileset>\n";
    WriteChipSet(dir.Path("other.bmp"), 64, 64, 8, 8);
    // Each file fails at a different point: an orientation other than orthogonal, five tiles for
    // six cells, a tileset file that is missing, and XML that ends inside the tileset element.
    const std::pair<const char*, std::string> cases[] = {
        {"isometric.tmx", QString::fromStdString(TmxUsing(tileset, "1,1,1,1,1,1"))
                              .replace("orthogonal", "isometric").toStdString()},
        {"short.tmx", TmxUsing(tileset, "1,1,1,1,1")},
        {"tsx.tmx", TmxUsing(" <tileset firstgid=\"1\" source=\"none.tsx\"/>\n", "1,1,1,1,1,1")},
        {"cut.tmx", TmxUsing(tileset, "1,1,1,1,1,1").substr(0, 200)},
    };
    for (const auto& [name, text] : cases) {
        WriteFileBytes(dir.Path(name), text);
        responder.messages.clear();
        EXPECT_EQ(doc.OpenByExtension(dir.WPath(name)), 0) << name;
        ASSERT_EQ(responder.messages.size(), 1u) << name;
        EXPECT_EQ(responder.messages[0].caption, CString(L"Error")) << name;
        EXPECT_EQ(doc.m_pParts, palette) << name;
        EXPECT_EQ(doc.m_cells[1][0].chip, 6) << name;
        EXPECT_EQ(g_chipWidth, 16) << name;
        EXPECT_EQ(doc.m_path, dir.WPath("kept.pwm")) << name;
    }
}

TEST_F(TmxFiles, WhatWasLeftOutIsOneWarningAfterTheLoad)
{
    WriteChipSet(dir.Path("chips.bmp"), 128, 64);
    const std::string tileset = " <tileset firstgid=\"1\" name=\"c\" tilewidth=\"16\" tileheight=\"16\">"
                                "<image source=\"chips.bmp\"/></tileset>\n";
    // 2147483649 is 2^31 + 1 and 1073741829 is 2^30 + 5: TMX keeps flip flags in the top bits, so
    // these are tiles 1 and 5 with one flag each. The second layer has no data and is counted as
    // left out.
    WriteFileBytes(dir.Path("m.tmx"), TmxUsing(tileset, "2147483649,2,3,\n4,1073741829,6", " <layer id=\"2\"/>\n"));
    ASSERT_EQ(doc.OpenByExtension(dir.WPath("m.tmx")), 1);
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].caption, CString(L"Warning"));
    EXPECT_EQ(responder.messages[0].text,
              CString(L"TMXマップの一部を読み込めませんでした: 追加のレイヤー 1 個、反転フラグ 2 か所"));
    EXPECT_EQ(doc.m_cells[0][0].chip, 0);   // the flipped tile is kept without its flip
    // Unlike a refusal, a load with a warning makes the .tmx the map's file.
    EXPECT_EQ(doc.m_path, dir.WPath("m.tmx"));
}

// A tileset picture that cannot be opened is named by what its name says it is: only a
// .bmp is a BMP file, any other name an image file.
TEST_F(TmxFiles, UnopenableTilesetPictureIsNamedByItsKind)
{
    // The damaged files exist but hold no picture; the "missing" names in the table are never
    // written. This separates the wording for a file that cannot be read from that for one that
    // cannot be found.
    WriteFileBytes(dir.Path("damaged.tga"), "no picture");
    WriteFileBytes(dir.Path("damaged.PNG"), "no picture");
    WriteFileBytes(dir.Path("damaged.png"), "no picture");
    WriteFileBytes(dir.Path("damaged.bmp"), "no picture");
    const std::pair<const char*, const wchar_t*> cases[] = {
        {"damaged.tga", L"画像ファイルを読み込めません"}, {"damaged.PNG", L"画像ファイルを読み込めません"},
        {"damaged.png", L"画像ファイルを読み込めません"}, {"missing.tga", L"画像ファイルが見つかりません"},
        {"damaged.bmp", L"BMPファイルを読み込めません"},  {"missing.bmp", L"BMPファイルが見つかりません"},
    };
    for (const auto& [picture, message] : cases) {
        WriteFileBytes(dir.Path("m.tmx"), TmxUsing(std::string(" <tileset firstgid=\"1\" name=\"c\" tilewidth=\"16\" "
                                                               "tileheight=\"16\"><image source=\"") +
                                                       picture + "\"/></tileset>\n",
                                                   "1,1,1,\n1,1,1"));
        responder.messages.clear();
        // The result is left unchecked: only the wording of the first message matters here.
        doc.OpenByExtension(dir.WPath("m.tmx"));
        ASSERT_FALSE(responder.messages.empty()) << picture;
        EXPECT_EQ(responder.messages[0].text, CString(message)) << picture;
    }
}

// The file is read a piece at a time; every tile layer comes in, with its name.
TEST_F(TmxFiles, LayeredFileLargerThanAReadPieceGivesEveryLayer)
{
    WriteChipSet(dir.Path("chips.bmp"), 128, 64);
    constexpr int kSide = 720;
    // Gives 0 to 32, so empty cells and all 32 tiles occur. Adding the layer number makes the
    // layers differ in every cell, so swapped or repeated layers are noticed.
    auto gid = [](int layer, int x, int y) { return (x * 3 + y * 7 + layer) % 33; };   // 0 is empty
    auto layer = [&](int id, const char* name) {
        std::string text = " <layer id=\"" + std::to_string(id) + "\" name=\"" + name +
                           "\" width=\"720\" height=\"720\">\n  <data encoding=\"csv\">\n";
        // Commas stand between all cells, also at the end of a row, but not after the last cell;
        // rows end in "\r\n".
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                text += std::to_string(gid(id, x, y)) + (x + 1 < kSide ? "," : y + 1 < kSide ? ",\r\n" : "\r\n");
        return text + "</data>\n </layer>\n";
    };
    // The object group stands between the first two tile layers, so the reader has to skip it and
    // still find the ones that follow.
    const std::string file =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
        "renderorder=\"right-down\" width=\"720\" height=\"720\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\n"
        " <tileset firstgid=\"1\" name=\"c\" tilewidth=\"16\" tileheight=\"16\"><image source=\"chips.bmp\"/></tileset>\n" +
        layer(0, "Ground") + " <objectgroup id=\"9\"><object id=\"1\" x=\"0\" y=\"0\"/></objectgroup>\n" +
        layer(1, "Trees") + layer(2, "Roofs") + "</map>\n";
    // 518,400 cells at about 2.7 characters each make some 1.4 million, more than the 1,048,576 of
    // 1 << 20. Should the layer become smaller, this check fails before the test loses its point.
    ASSERT_GT(file.find("</data>"), std::size_t(1) << 20);   // the bottom layer runs on into the second piece
    WriteFileBytes(dir.Path("big.tmx"), file);
    ASSERT_EQ(doc.OpenByExtension(dir.WPath("big.tmx")), 1);
    // The three tile layers are read in full, so the object layer is all there is to report.
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, CString(L"TMXマップの一部を読み込めませんでした: オブジェクトレイヤー 1 個"));
    ASSERT_EQ(doc.m_mapWidth, kSide);
    ASSERT_EQ(doc.m_mapHeight, kSide);
    ASSERT_EQ(doc.LayerCount(), 3);
    EXPECT_EQ(doc.m_currentLayer, 0);
    const wchar_t* names[] = {L"Ground", L"Trees", L"Roofs"};
    for (int l = 0; l < 3; ++l) {
        EXPECT_EQ(doc.m_layers[std::size_t(l)].name, CString(names[l]));
        // Wrong cells are counted and checked once per layer; a check for each cell could print
        // half a million failures.
        int wrong = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Tile t is (t % 8, t / 8) of the chip set, chip (t % 8) × 4 + t / 8 down the columns.
                const int tile = gid(l, x, y) - 1;
                // For example, the number 10 is tile 9 and must be chip 9 % 8 × 4 + 9 / 8 = 5; the
                // number 0 gives tile -1 and must be chip -1.
                wrong += doc.LayerCells(l)[std::size_t(x)][std::size_t(y)].chip != (tile < 0 ? -1 : tile % 8 * 4 + tile / 8);
            }
        EXPECT_EQ(wrong, 0) << "layer " << l;
    }
}

TEST_F(TmxFiles, ExportNeedsAChipSetAndCountsChipsItCannotWrite)
{
    // No chip set is open yet. Chips are turned into tile numbers by its columns and rows, so the
    // export is refused rather than written with guesses.
    doc.ResizeMap(3, 1, 1);
    EXPECT_EQ(doc.OnSaveDocument(dir.WPath("a.tmx")), 0);
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, CString(L"チップ画像が開かれていないため、TMXファイルに書き出せません。"));
    EXPECT_FALSE(QFile::exists(dir.Path("a.tmx")));
    // A refused save must not make the .tmx the map's file.
    EXPECT_TRUE(doc.m_path.IsEmpty());

    responder.messages.clear();
    openChipSet();
    doc.m_cells.WriteColumn(0)[0] = 32;    // one past the palette
    // Only -1 is an empty cell; any other negative number counts as a chip the palette lacks.
    doc.m_cells.WriteColumn(1)[0] = -7;
    doc.m_cells.WriteColumn(2)[0] = 31;
    ASSERT_EQ(doc.OnSaveDocument(dir.WPath("a.tmx")), 1);
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].caption, CString(L"Warning"));
    EXPECT_EQ(responder.messages[0].text, CString(L"パレットにないチップ 2 か所を空のセルとして書き出しました。"));
    // Chips 32 and -7 become 0. Chip 31 is column 7, row 3, so tile 3 × 8 + 7 = 31, written as 32.
    EXPECT_NE(ReadFileBytes(dir.Path("a.tmx")).find("<data encoding=\"csv\">\n0,0,32\n</data>"), std::string::npos);
}

// Supplies the running application with its frame and document, which the title and the recent
// list need.
class TmxShell : public AppFixture {};

TEST_F(TmxShell, TmxJoinsTheTitleAndTheRecentList)
{
    WriteChipSet(dir.Path("chips.bmp"), 128, 64);
    WriteFileBytes(dir.Path("m.tmx"), TmxUsing(" <tileset firstgid=\"1\" name=\"c\" tilewidth=\"16\" tileheight=\"16\">"
                                               "<image source=\"chips.bmp\"/></tileset>\n",
                                               "1,2,3,\n4,5,6"));
    WriteFileBytes(dir.Path("b.txt"), "1, 1\r\n4\r\n");
    ASSERT_EQ(doc->OpenByExtension(dir.WPath("m.tmx")), 1);
    EXPECT_EQ(frame->GetWindowText(), CString(L"m.tmx - Plenwick"));
    ASSERT_EQ(doc->OpenByExtension(dir.WPath("b.txt")), 1);
    ASSERT_GE(app->RecentFiles().size(), 2u);
    // The newest file comes first, so b.txt is entry 0 and the map opened before it is entry 1.
    EXPECT_EQ(app->RecentFiles()[1], dir.WPath("m.tmx"));
    // Commands count on from the first entry, so + 1 reopens m.tmx.
    frame->ExecuteCommand(ID_FILE_MRU_FILE1 + 1);
    // b.txt was a 1 × 1 map, so a width of 3 shows that the TMX file is back.
    EXPECT_EQ(doc->m_mapWidth, 3);
    EXPECT_EQ(doc->m_cells[2][1].chip, 20);   // tile 5 is (5, 0): chip 5 × 4 rows + 0
    EXPECT_EQ(frame->GetWindowText(), CString(L"m.tmx - Plenwick"));
}

struct BatchRun {
    int exitCode;
    QString stdErr;
};

// Runs the program to its end and hands back its exit code with all of standard error, so the
// tests can compare the whole output. EXPECT is used because the function returns a value.
BatchRun runPlenwick(const QStringList& args)
{
    QProcess process;
    process.start(PLENWICK_BINARY, args);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

TEST(TmxBatch, LeftOutAndWrittenEmptyAreWarningsRefusalsAreErrors)
{
    TempDir dir;
    WriteChipSet(dir.Path("chips.bmp"), 128, 64);
    const std::string tileset = " <tileset firstgid=\"1\" name=\"c\" tilewidth=\"16\" tileheight=\"16\">"
                                "<image source=\"chips.bmp\"/></tileset>\n";
    // The first number is tile 1 with the flip flag 2^31 added.
    WriteFileBytes(dir.Path("flip.tmx"), TmxUsing(tileset, "2147483649,2,3,\n4,5,6"));
    BatchRun in = runPlenwick({"--export-map", dir.Path("flip.tmx"), dir.Path("out.txt")});
    EXPECT_EQ(in.exitCode, 0);
    EXPECT_EQ(in.stdErr, "Warning: TMXマップの一部を読み込めませんでした: 反転フラグ 1 か所\n");
    // Numbers 1 to 6 are tiles 0 to 5, all in the top row of the chip set. Counted down columns of
    // four rows they are chips 0, 4, 8, 12, 16 and 20.
    EXPECT_EQ(ReadFileBytes(dir.Path("out.txt")), "3, 2\r\n0, 4, 8\r\n12, 16, 20\r\n");

    WriteFileBytes(dir.Path("far.txt"), "2, 1\r\n40, 1\r\n");
    // Counted horizontally, chip 1 is the second tile of the top row and is written as 2; counted
    // down the columns it would be tile 8, written as 9. Chip 40 is beyond the 32 chips in either
    // direction.
    BatchRun out = runPlenwick({"--export-map", dir.Path("far.txt"), dir.Path("out.tmx"), "--chip-set", dir.Path("chips.bmp"),
                           "--count-direction", "horizontal"});
    // Cells written as empty are only a warning, so the exit code stays 0 and the file is there.
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_EQ(out.stdErr, "Warning: パレットにないチップ 1 か所を空のセルとして書き出しました。\n");
    EXPECT_NE(ReadFileBytes(dir.Path("out.tmx")).find("\n0,2\n"), std::string::npos);

    // Five tiles for a map of six cells: an error, with exit code 1 and no output file.
    WriteFileBytes(dir.Path("bad.tmx"), TmxUsing(tileset, "1,2,3,4,5"));
    BatchRun bad = runPlenwick({"--export-map", dir.Path("bad.tmx"), dir.Path("bad.txt")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.stdErr, "Error: TMXマップを読み込めません: タイルの数がマップの大きさと合いません。\n");
    EXPECT_FALSE(QFile::exists(dir.Path("bad.txt")));
}

}  // namespace
