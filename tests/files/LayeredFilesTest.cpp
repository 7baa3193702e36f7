// Maps of several layers through the file commands: a map file keeps every layer, its
// names, visibility and the transparent colour; a text file keeps the current layer and
// says so; the batch writes one layer with --layer.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "document/PlenwickDoc.h"
#include "io/GridText.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

// Over a chip set, without a palette window: a 3 × 2 map of three layers: ground 1s, a
// hidden middle layer with one chip, a top layer named in Japanese with a chip in the
// corner; the middle layer current.
void MakeLayers(CPlenwickDoc& doc, const TempDir& dir)
{
    WriteChipSet(dir.Path("tiles.bmp"), 64, 64);
    // Set before the chip set opens, so no palette window is made; this fixture has no teardown
    // that would delete one.
    doc.m_showsPalette = false;
    ASSERT_TRUE(doc.OpenPartsImage(dir.WPath("tiles.bmp")));
    doc.ResizeMap(3, 2, 1);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y)
            doc.m_cells.WriteColumn(std::size_t(x))[std::size_t(y)] = 1;
    // A new layer goes above the others and becomes the current one, and m_cells then stands for
    // its cells. The ground is therefore filled before the first OnLayerNew, and each chip is
    // written right after the layer it belongs to is made.
    doc.OnLayerNew();
    doc.m_cells.WriteColumn(1)[0] = 7;
    doc.SetLayerVisible(1, false);
    doc.OnLayerNew();
    doc.m_cells.WriteColumn(2)[1] = 12;
    doc.RenameLayer(2, L"木と屋根");
    // Comes last, because OnLayerNew moves the current layer. A current layer other than 0 lets
    // the tests tell the saved text (layer 1) from the state after a load (layer 0).
    doc.SelectLayer(1);
}

// Cells are held by column, but the list runs row by row: cell (x, y) lands at y × width + x, so
// on the 3 × 2 map the 7 at (1, 0) is entry 1 and the 12 at (2, 1) is entry 5.
std::vector<int> LayerChips(const CPlenwickDoc& doc, int layer)
{
    std::vector<int> chips;
    for (int y = 0; y < doc.m_mapHeight; ++y)
        for (int x = 0; x < doc.m_mapWidth; ++x)
            chips.push_back(doc.LayerCells(layer)[std::size_t(x)][std::size_t(y)].chip);
    return chips;
}

// Opened without the text flag, so "\r\n" reaches the comparisons unchanged. EXPECT is used
// because ASSERT cannot stand in a function that returns a value.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

class LayeredFiles : public ::testing::Test {
protected:
    // The documents are locals of the test bodies, so they are gone before the responder and the
    // folder are.
    TempDir dir;
    RecordingResponder responder;
};

}  // namespace

TEST_F(LayeredFiles, MapFileKeepsLayersNamesVisibilityAndTransparentColour)
{
    CPlenwickDoc doc;
    MakeLayers(doc, dir);
    doc.SetTransparentColour(0xFF00FF);
    ASSERT_TRUE(doc.OnSaveDocument(dir.WPath("town.pwm")));

    CPlenwickDoc back;
    back.m_showsPalette = false;
    ASSERT_TRUE(back.OpenByExtension(dir.WPath("town.pwm")));
    ASSERT_EQ(back.LayerCount(), 3);
    // The file was saved with layer 1 current; a load starts at the bottom layer all the same.
    EXPECT_EQ(back.m_currentLayer, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(LayerChips(back, i), LayerChips(doc, i)) << "layer " << i;
        EXPECT_EQ(back.m_layers[std::size_t(i)].name, doc.m_layers[std::size_t(i)].name) << "layer " << i;
        EXPECT_EQ(back.m_layers[std::size_t(i)].visible, doc.m_layers[std::size_t(i)].visible) << "layer " << i;
    }
    EXPECT_EQ(back.m_transparentColour, std::optional<std::uint32_t>(0xFF00FF));
    EXPECT_TRUE(responder.messages.empty());

    // The bottom layer is what a reader of the body alone finds.
    GridBody body;
    std::wstring error;
    const QByteArray bytes = ReadAll(dir.Path("town.pwm"));
    const std::string text(bytes.constData(), std::size_t(bytes.size()));
    // The body starts on the third line, after the chip set's path and the chip size. In "\r\n16,
    // 16\r\n2, 1" the line feeds are at 1 and 9, so it starts at 10, with the map size.
    const std::size_t bodyStart = text.find('\n', text.find('\n') + 1) + 1;
    ASSERT_TRUE(ParseGridBody(std::string_view(text).substr(bodyStart), body, error)) << CString(error.c_str()).ToUtf8();
    // The top layer has 12 in this same cell, so a 1 shows that the ground layer was read.
    EXPECT_EQ(body.cells[2][1].chip, 1);
}

TEST_F(LayeredFiles, OneLayerWritesTheMapFileAsBefore)
{
    CPlenwickDoc doc;
    doc.ResizeMap(2, 1, 1);
    doc.m_cells.WriteColumn(1)[0] = 4;
    ASSERT_TRUE(doc.OnSaveDocument(dir.WPath("one.pwm")));
    // No chip set is open, hence the empty first line. Comparing the whole file shows that a
    // single layer adds nothing after the cells.
    EXPECT_EQ(ReadAll(dir.Path("one.pwm")), QByteArray("\r\n16, 16\r\n2, 1\r\n-1, 4\r\n"));
}

TEST_F(LayeredFiles, TextFileKeepsTheCurrentLayerAndSaysSo)
{
    CPlenwickDoc doc;
    MakeLayers(doc, dir);
    ASSERT_TRUE(doc.OnSaveDocument(dir.WPath("middle.txt")));
    EXPECT_EQ(ReadAll(dir.Path("middle.txt")), QByteArray("3, 2\r\n-1, 7, -1\r\n-1, -1, -1\r\n"));
    // The save succeeds; the lost layers are reported as a warning, not an error.
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].caption, CString(L"Warning"));
    EXPECT_EQ(responder.messages[0].text, CString(L"テキストファイルには現在のレイヤーだけが保存されます"));
}

TEST_F(LayeredFiles, BatchWritesOneLayerWithLayerAndRefusesOneItLacks)
{
    CPlenwickDoc doc;
    MakeLayers(doc, dir);
    ASSERT_TRUE(doc.OnSaveDocument(dir.WPath("town.pwm")));
    // Layers count from 1 here: "1" is the ground, and both "0" and "4" fall outside the three
    // layers.
    struct Case {
        const char* layer;
        int exitCode;
        QByteArray text;   // the .txt written, empty when nothing may be
        bool errorLine;
    };
    const Case cases[] = {
        {"1", 0, "3, 2\r\n1, 1, 1\r\n1, 1, 1\r\n", false},
        {"2", 0, "3, 2\r\n-1, 7, -1\r\n-1, -1, -1\r\n", false},   // hidden, written all the same
        {"3", 0, "3, 2\r\n-1, -1, -1\r\n-1, -1, 12\r\n", false},
        {"4", 1, "", true},
        {"0", 1, "", true},
    };
    for (const Case& c : cases) {
        // A file left by the previous case would otherwise spoil the check that a refused layer
        // writes nothing.
        QFile::remove(dir.Path("out.txt"));
        QProcess process;
        // The program runs as a process of its own, so its messages come through standard error
        // and not through the responder.
        process.start(PLENWICK_BINARY, {"--export-map", dir.Path("town.pwm"), dir.Path("out.txt"), "--layer", c.layer});
        ASSERT_TRUE(process.waitForFinished(30000));
        const QString stdErr = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), c.exitCode) << c.layer;
        EXPECT_EQ(stdErr.startsWith("Error: "), c.errorLine) << c.layer << ": " << stdErr.toStdString();
        // Choosing the layer with --layer leaves out the warning that a plain text save of a
        // layered map gives.
        EXPECT_FALSE(stdErr.contains("Warning")) << c.layer;
        if (c.text.isEmpty())
            EXPECT_FALSE(QFile::exists(dir.Path("out.txt"))) << c.layer;
        else
            EXPECT_EQ(ReadAll(dir.Path("out.txt")), c.text) << c.layer;
    }
}

TEST_F(LayeredFiles, TmxKeepsLayersNamesVisibilityAndTransparentColour)
{
    CPlenwickDoc doc;
    MakeLayers(doc, dir);
    doc.SetTransparentColour(0x00FF80);
    ASSERT_TRUE(doc.OnSaveDocument(dir.WPath("town.tmx")));
    const QByteArray tmx = ReadAll(dir.Path("town.tmx"));
    EXPECT_TRUE(tmx.contains("name=\"タイルレイヤー 1\"")) << "the default bottom name stays the one TMX files had";
    EXPECT_TRUE(tmx.contains("visible=\"0\""));
    // The colour is written as six lower-case digits, with leading zeros kept.
    EXPECT_TRUE(tmx.contains("trans=\"00ff80\""));

    CPlenwickDoc back;
    back.m_showsPalette = false;
    ASSERT_TRUE(back.OpenByExtension(dir.WPath("town.tmx")));
    // The streamed text is evaluated only when the check fails, so messages[0] is never read from
    // an empty list.
    EXPECT_TRUE(responder.messages.empty()) << responder.messages[0].text.ToUtf8();
    ASSERT_EQ(back.LayerCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // Chips change numbering on the way: 7 is column 1, row 3 of the 4 × 4 chip set, which is
        // tile 3 × 4 + 1 = 13 in the TMX file, and must come back as 7.
        EXPECT_EQ(LayerChips(back, i), LayerChips(doc, i)) << "layer " << i;
        EXPECT_EQ(back.m_layers[std::size_t(i)].name, doc.m_layers[std::size_t(i)].name) << "layer " << i;
        EXPECT_EQ(back.m_layers[std::size_t(i)].visible, doc.m_layers[std::size_t(i)].visible) << "layer " << i;
    }
    EXPECT_EQ(back.m_transparentColour, std::optional<std::uint32_t>(0x00FF80));
}
