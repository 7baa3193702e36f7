// PNG export: decoded by the toolkit, it shows exactly the bitmap export's pixels, with
// the chip set's transparency kept where there is some.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <QImage>

#include "document/Settings.h"
#include "io/BmpExport.h"
#include "io/PngExport.h"
#include "tests/io/GridPictures.h"

namespace {

// A chip set of random pixels, 4 bytes each; with alpha, some pixels are transparent or
// partly so, and the plain rows hold them blended onto white as the reader leaves them.
struct ChipSet {
    int width, height;
    std::vector<std::uint8_t> plain, withAlpha;

    ChipSet(int w, int h, unsigned seed, bool alpha) : width(w), height(h), plain(std::size_t(w) * h * 4)
    {
        std::mt19937 random(seed);
        for (std::uint8_t& b : plain)
            b = std::uint8_t(random());
        if (!alpha)
            return;
        withAlpha = plain;
        for (std::size_t i = 0; i < plain.size(); i += 4) {
            const int a = std::initializer_list<int>{0, 255, 255, 128, 1, 254}.begin()[random() % 6];
            withAlpha[i + 3] = std::uint8_t(a);
            for (int c = 0; c < 3; ++c)
                plain[i + std::size_t(c)] = std::uint8_t((withAlpha[i + std::size_t(c)] * a + 255 * (255 - a) + 127) / 255);
        }
    }
    ChipSetImage Image() const
    {
        ChipSetImage image = ChipSetImage::FromPixels(plain.data(), width, height, width * 4);
        if (!withAlpha.empty())
            image.rowWithAlpha = [this](int y) { return withAlpha.data() + std::size_t(y) * width * 4; };
        return image;
    }
};

std::string Collect(bool (*writer)(const BitmapExportInput&, const WriteBytes&, std::wstring&),
                    const BitmapExportInput& in)
{
    std::string out;
    std::wstring error;
    const WriteBytes append = [&](const void* bytes, std::size_t n) {
        out.append(static_cast<const char*>(bytes), n);
        return true;
    };
    EXPECT_TRUE(writer(in, append, error));
    return out;
}

// Pixel (x, y) of a 24-bit bottom-up bitmap file, as 0x00RRGGBB.
QRgb BitmapPixel(const std::string& file, int width, int height, int x, int y)
{
    const std::size_t stride = std::size_t(3 * width + width % 4);
    const std::size_t at = 54 + std::size_t(height - 1 - y) * stride + 3 * std::size_t(x);
    return qRgb(std::uint8_t(file[at + 2]), std::uint8_t(file[at + 1]), std::uint8_t(file[at]));
}

TEST(PngExport, DecodesToTheBitmapExportsPixelsAlphaIncluded)
{
    std::mt19937 random(17);
    struct Case { int setW, setH, chipW, chipH, mapW, mapH, direction; bool alpha; };
    const Case cases[] = {
        {64, 48, 16, 16, 9, 7, 0, false}, {37, 23, 5, 4, 11, 6, 1, false},  // a ragged set
        {64, 48, 16, 16, 9, 7, 1, true},  {30, 31, 3, 7, 13, 5, 0, true},
        {1, 1, 1, 1, 3, 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.setW << "x" << c.setH << " chips " << c.chipW << "x" << c.chipH
                                        << (c.alpha ? " alpha" : ""));
        const ChipSet set(c.setW, c.setH, random(), c.alpha);
        const int columns = c.setW / c.chipW, rows = c.setH / c.chipH;
        MapGrid grid(c.mapW, c.mapH);
        for (std::size_t x = 0; x < grid.size(); ++x)
            for (int& chip : grid.WriteColumn(x))
                chip = int(random() % unsigned(columns * rows + 4)) - 2;   // empty and beyond the set too
        BitmapExportInput in;
        in.cells = &grid;
        in.mapWidth = c.mapW;
        in.mapHeight = c.mapH;
        in.chipWidth = c.chipW;
        in.chipHeight = c.chipH;
        in.columns = columns;
        in.rows = rows;
        in.countDirection = c.direction;
        in.chipSet = set.Image();
        const std::string png = Collect(WritePngFile, in);
        const std::string bmp = Collect(WriteBitmapFile, in);
        ASSERT_GT(png.size(), 33u);
        EXPECT_EQ(png[24], 8) << "bits a channel";
        EXPECT_EQ(png[25], c.alpha ? 6 : 2) << "colour type: RGBA or RGB";

        const QImage decoded = QImage::fromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "png");
        ASSERT_FALSE(decoded.isNull());
        const int w = c.mapW * c.chipW, h = c.mapH * c.chipH;
        ASSERT_EQ(decoded.size(), QSize(w, h));
        EXPECT_EQ(decoded.hasAlphaChannel(), c.alpha);
        const QImage argb = decoded.convertToFormat(QImage::Format_ARGB32);
        int transparent = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb p = argb.pixel(x, y);
                const int a = qAlpha(p);
                transparent += a < 255;
                const auto blend = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
                ASSERT_EQ(qRgb(blend(qRed(p)), blend(qGreen(p)), blend(qBlue(p))), BitmapPixel(bmp, w, h, x, y))
                    << x << "," << y;
                if (!c.alpha)
                    continue;
                // Where a chip shows, its own pixel, transparency and all; elsewhere white.
                const MapCell& cell = grid[std::size_t(x / c.chipW)][std::size_t(y / c.chipH)];
                const CPoint pos = PalettePosFromChip(cell.chip, columns, rows, c.direction);
                const long long sx = pos.x * (long long)c.chipW + x % c.chipW;
                const long long sy = pos.y * (long long)c.chipH + y % c.chipH;
                QRgb want = 0xFFFFFFFF;
                if (sx >= 0 && sy >= 0 && sx < c.setW && sy < c.setH) {
                    const std::uint8_t* s = &set.withAlpha[(std::size_t(sy) * c.setW + std::size_t(sx)) * 4];
                    want = qRgba(s[2], s[1], s[0], s[3]);
                }
                ASSERT_EQ(p, want) << x << "," << y;
            }
        EXPECT_EQ(transparent > 0, c.alpha);
    }
}

TEST(PngExport, RefusesWhatItCannotWriteAndStopsOnAFailedWrite)
{
    const ChipSet set(32, 32, 3, false);
    const MapGrid grid(4, 4);
    struct Case { int mapW, mapH, chipW, chipH; const wchar_t* error; };
    const Case cases[] = {
        {0, 4, 16, 16, L"画像の幅か高さが0のため、PNGファイルに書き出せません。"},
        {4, 0, 16, 16, L"画像の幅か高さが0のため、PNGファイルに書き出せません。"},
        {4, 4, 0, 16, L"チップサイズが不正です。"},
        {4, 4, 0x7FFFFFFF, 16, L"画像が大きすぎます。"},           // wider than PNG allows
        {4, 4, 30000000, 1, L"画像が大きすぎます。"},              // a row too big to hold
        {5, 4, 16, 16, L"マップサイズが不正です。"},               // grid smaller than stated
    };
    for (const Case& c : cases) {
        BitmapExportInput in;
        in.cells = &grid;
        in.mapWidth = c.mapW;
        in.mapHeight = c.mapH;
        in.chipWidth = c.chipW;
        in.chipHeight = c.chipH;
        in.chipSet = set.Image();
        bool written = false;
        std::wstring error;
        const WriteBytes write = [&](const void*, std::size_t) { return written = true; };
        EXPECT_FALSE(WritePngFile(in, write, error)) << c.mapW << "x" << c.mapH;
        EXPECT_EQ(error, c.error) << c.mapW << "x" << c.mapH;
        EXPECT_FALSE(written);
    }

    BitmapExportInput in;
    in.cells = &grid;
    in.mapWidth = in.mapHeight = 4;
    in.columns = in.rows = 2;
    in.chipSet = set.Image();
    int writes = 0;
    std::wstring error;
    const WriteBytes refuse = [&](const void*, std::size_t) { return ++writes, false; };
    EXPECT_FALSE(WritePngFile(in, refuse, error));
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(error.empty()) << "the writer reports its own failure";
}

}  // namespace
