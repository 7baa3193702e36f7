// Picture exports of maps with several layers: the visible layers composited as the view
// draws them, and a map of one layer written exactly as it always was.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QImage>
#include <QProcess>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "tests/io/DecodedPicture.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

std::string Sha256(const std::string& bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

// A chip set of 2 × 2 chips of one colour each, in a row, saved as a picture file.
QImage UniformChips(const std::vector<QRgb>& colours)
{
    QImage set(2 * int(colours.size()), 2, QImage::Format_ARGB32);
    for (int x = 0; x < set.width(); ++x)
        for (int y = 0; y < 2; ++y)
            set.setPixel(x, y, colours[std::size_t(x / 2)]);
    return set;
}

class LayeredExport : public ::testing::Test {
protected:
    void TearDown() override { ResetDrawingSettings(); }

    // Opens the picture as the chip set of 2 × 2 chips and paints the layers, bottom
    // first, each a row of cells; the layers listed in hidden are hidden.
    void Paint(const QImage& chips, const char* name, const std::vector<std::vector<int>>& layers,
               const std::vector<int>& hidden = {})
    {
        ASSERT_TRUE(chips.save(dir.Path(name)));
        doc.m_showsPalette = false;
        g_chipWidth = g_chipHeight = 2;
        ASSERT_TRUE(doc.OpenPartsImage(dir.WPath(name)));
        const int width = int(layers.front().size());
        doc.ResizeMap(width, 1, 1);
        for (std::size_t i = 0; i < layers.size(); ++i) {
            if (i > 0)
                doc.OnLayerNew();
            for (int x = 0; x < width; ++x)
                doc.m_cells.WriteColumn(std::size_t(x))[0] = layers[i][std::size_t(x)];
        }
        for (int layer : hidden)
            doc.SetLayerVisible(layer, false);
    }
    // The map exported to out.bmp and out.png, decoded.
    void Export(QImage& bmp, QImage& png, std::string* pngBytes = nullptr)
    {
        ASSERT_TRUE(doc.OnSaveDocument(dir.WPath("out.bmp")));
        ASSERT_TRUE(doc.OnSaveDocument(dir.WPath("out.png")));
        bmp = Decoded(ReadFileBytes(dir.Path("out.bmp")), "bmp");
        const std::string png8 = ReadFileBytes(dir.Path("out.png"));
        png = Decoded(png8, "png");
        ASSERT_FALSE(bmp.isNull());
        ASSERT_FALSE(png.isNull());
        if (pngBytes)
            *pngBytes = png8;
    }

    TempDir dir;
    RecordingResponder responder;
    CPlenwickDoc doc;
};

}  // namespace

// The files of one-layer maps as the exports wrote them before maps had layers: a ragged
// opaque chip set and one with every kind of alpha (over two of the PNG's bands), with
// empty cells and chips beyond the set. The hashes hold for this zlib's fastest level.
TEST_F(LayeredExport, OneLayerFilesAreTheBytesTheyWereBeforeLayers)
{
    struct Case {
        const char* chipSet;
        int direction;
        const char* bmpHash;
        const char* pngHash;
    };
    const Case cases[] = {
        {"opaque.bmp", 0, "6f5272e70fc7a90085972533e8fe92f0d23672e418dc0654c9c814b5d7678117",
         "37a67270548a3dfcdeb1ee562fe44b31abe3b6a478e11b9f539143f25815bff2"},
        {"alpha.png", 1, "8fb4926f3518b03ef3e639fc02a5cc52ea918029eff3f86469b93cbb7e27ea64",
         "2f976343da3c7661eb676049479f082725b6e7f13afaf34ed1ae94a3c519955c"},
    };
    QImage opaque(72, 40, QImage::Format_RGB32), alpha(72, 40, QImage::Format_ARGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 72; ++x) {
            opaque.setPixel(x, y, qRgb(x * 3, y * 5, (x * y) & 0xFF));
            const int a = std::initializer_list<int>{255, 0, 128, 1, 254}.begin()[(x + y) % 5];
            alpha.setPixel(x, y, a == 0 ? 0 : qRgba(255 - x * 3, y * 6, (x ^ y) * 4 & 0xFF, a));
        }
    ASSERT_TRUE(opaque.save(dir.Path("opaque.bmp")));
    ASSERT_TRUE(alpha.save(dir.Path("alpha.png")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chipSet);
        g_countDirection = c.direction;
        CPlenwickDoc doc;
        doc.m_showsPalette = false;
        ASSERT_TRUE(doc.OpenPartsImage(dir.WPath(c.chipSet)));
        doc.ResizeMap(24, 48, 1);
        std::mt19937 random(5);
        for (std::size_t x = 0; x < 24; ++x)
            for (int& chip : doc.m_cells.WriteColumn(x))
                chip = int(random() % 13) - 2;   // 8 chips in the set
        ASSERT_TRUE(doc.OnSaveDocument(dir.WPath("one.bmp")));
        ASSERT_TRUE(doc.OnSaveDocument(dir.WPath("one.png")));
        EXPECT_EQ(Sha256(ReadFileBytes(dir.Path("one.bmp"))), c.bmpHash);
        EXPECT_EQ(Sha256(ReadFileBytes(dir.Path("one.png"))), c.pngHash);
    }
    EXPECT_TRUE(responder.messages.empty());
}

// Each cell shows one case; its chips are of one colour, so each cell is one pixel value.
// The colours are chosen so that rounding down instead of to nearest shows.
TEST_F(LayeredExport, LaysEachVisibleLayerOverTheOnesBelowByItsAlpha)
{
    const QImage chips = UniformChips({
        qRgba(0, 0, 255, 255),     // 0: opaque blue
        qRgba(201, 101, 1, 128),   // 1: half-transparent orange
        qRgba(9, 9, 9, 0),         // 2: clear
        qRgba(0, 255, 0, 255),     // 3: opaque green
        qRgba(0, 0, 255, 128),     // 4: half-transparent blue
    });
    struct Cell {
        int bottom, above, hidden;
        QRgb bmp, png;
        const char* what;
    };
    const Cell cells[] = {
        {0, 1, -1, qRgb(101, 51, 128), qRgb(101, 51, 128), "half-transparent over opaque"},
        {0, 2, -1, qRgb(0, 0, 255), qRgb(0, 0, 255), "clear over opaque"},
        {0, -1, -1, qRgb(0, 0, 255), qRgb(0, 0, 255), "empty above"},
        {0, 99, -1, qRgb(0, 0, 255), qRgb(0, 0, 255), "beyond the palette above"},
        {0, -1, 3, qRgb(0, 0, 255), qRgb(0, 0, 255), "a hidden layer on top"},
        {-1, 1, -1, qRgb(228, 178, 128), qRgb(228, 178, 128), "over an empty bottom cell: white"},
        {2, 1, -1, qRgb(228, 178, 128), qRgba(201, 101, 1, 128), "over a clear bottom chip"},
        {1, 4, -1, qRgb(114, 89, 192), qRgba(67, 34, 171, 192), "half over half"},
        {-1, -1, 3, qRgb(255, 255, 255), qRgb(255, 255, 255), "nothing shown"},
    };
    std::vector<std::vector<int>> layers(3);
    for (const Cell& c : cells) {
        layers[0].push_back(c.bottom);
        layers[1].push_back(c.above);
        layers[2].push_back(c.hidden);
    }
    Paint(chips, "chips.png", layers, {2});
    QImage bmp, png;
    std::string pngBytes;
    Export(bmp, png, &pngBytes);
    EXPECT_EQ(pngBytes[25], 6) << "RGBA";
    ASSERT_EQ(bmp.size(), QSize(2 * int(std::size(cells)), 2));
    ASSERT_EQ(png.size(), bmp.size());
    for (int x = 0; x < bmp.width(); ++x)
        for (int y = 0; y < 2; ++y) {
            const Cell& c = cells[x / 2];
            EXPECT_EQ(bmp.pixel(x, y), c.bmp) << c.what;
            EXPECT_EQ(png.pixel(x, y), c.png) << c.what;
        }
    EXPECT_TRUE(responder.messages.empty());
}

TEST_F(LayeredExport, TransparentColourOfABitmapChipSetIsClear)
{
    // Chip 2 is the colour on its left column and green on its right.
    QImage chips = UniformChips({qRgb(255, 0, 255), qRgb(0, 0, 255), qRgb(0, 255, 0)}).convertToFormat(QImage::Format_RGB32);
    chips.setPixel(4, 0, qRgb(255, 0, 255));
    chips.setPixel(4, 1, qRgb(255, 0, 255));
    Paint(chips, "chips.bmp", {{0, 1, 1}, {-1, 0, 2}});
    struct Case {
        std::optional<std::uint32_t> colour;
        char colourType;
        QRgb bmp[3][2];   // each cell's left and right column
        QRgb png[3][2];
    };
    const QRgb magenta = qRgb(255, 0, 255), blue = qRgb(0, 0, 255), green = qRgb(0, 255, 0);
    const QRgb white = qRgb(255, 255, 255), clear = qRgba(255, 0, 255, 0);
    const Case cases[] = {
        {std::nullopt, 2, {{magenta, magenta}, {magenta, magenta}, {magenta, green}},
         {{magenta, magenta}, {magenta, magenta}, {magenta, green}}},
        {0xFF00FF, 6, {{white, white}, {blue, blue}, {blue, green}}, {{clear, clear}, {blue, blue}, {blue, green}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour ? "with the colour" : "without");
        doc.SetTransparentColour(c.colour);
        QImage bmp, png;
        std::string pngBytes;
        Export(bmp, png, &pngBytes);
        EXPECT_EQ(pngBytes[25], c.colourType) << "RGBA only with the colour";
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 2; ++y) {
                EXPECT_EQ(bmp.pixel(x, y), c.bmp[x / 2][x % 2]) << x << "," << y;
                EXPECT_EQ(png.pixel(x, y), c.png[x / 2][x % 2]) << x << "," << y;
            }
    }
}

TEST_F(LayeredExport, NoVisibleLayerIsAWhitePictureOfTheMapsSize)
{
    Paint(UniformChips({qRgb(0, 0, 255)}), "chips.png", {{0, 0, -1}, {0, -1, 0}}, {0, 1});
    QImage bmp, png;
    Export(bmp, png);
    ASSERT_EQ(bmp.size(), QSize(6, 2));
    ASSERT_EQ(png.size(), QSize(6, 2));
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 2; ++y) {
            EXPECT_EQ(bmp.pixel(x, y), qRgb(255, 255, 255));
            EXPECT_EQ(png.pixel(x, y), qRgb(255, 255, 255));
        }
}

// The batch's --layer writes a layer alone; a hidden one shows, over white.
TEST_F(LayeredExport, BatchDrawsAHiddenLayerItWritesAlone)
{
    Paint(UniformChips({qRgb(0, 0, 255), qRgba(201, 101, 1, 128)}), "chips.png", {{0, 0}, {1, -1}}, {1});
    ASSERT_TRUE(doc.OnSaveDocument(dir.WPath("town.pwm")));
    QProcess process;
    process.start(PLENWICK_BINARY, {"--export-map", dir.Path("town.pwm"), dir.Path("top.bmp"), "--layer", "2"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QImage top = Decoded(ReadFileBytes(dir.Path("top.bmp")), "bmp");
    ASSERT_EQ(top.size(), QSize(4, 2));
    EXPECT_EQ(top.pixel(0, 0), qRgb(228, 178, 128));
    EXPECT_EQ(top.pixel(3, 1), qRgb(255, 255, 255));
}

