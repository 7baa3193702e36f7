// Picture exports of maps with several layers: the visible layers composited as the view
// draws them, and a map of one layer written exactly as it always was.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include <QCryptographicHash>
#include <QImage>

#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

std::string Sha256(const std::string& bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

class LayeredExport : public ::testing::Test {
protected:
    void TearDown() override { ResetDrawingSettings(); }

    TempDir dir;
    RecordingResponder responder;
};

}  // namespace

// The files of one-layer maps as the exports wrote them before maps had layers: a ragged
// opaque chip set and one with every kind of alpha, with empty cells and chips beyond the
// set, over two of the PNG's bands. The hashes hold for this zlib's fastest level.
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
