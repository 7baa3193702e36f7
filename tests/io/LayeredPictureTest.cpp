// The layered picture rows against a plain composite worked out pixel by pixel, and the
// PNG of several layers the same whatever the number of threads.
#include <gtest/gtest.h>

#include <QImage>

#include <random>
#include <string>
#include <vector>

#include "document/Settings.h"
#include "io/BmpExport.h"
#include "io/PngExport.h"
#include "tests/io/DecodedPicture.h"

namespace {

// A chip set of random pixels, 4 bytes each. With alpha, each chip is wholly opaque,
// wholly clear or of mixed alpha, as drawn tiles are, and the plain rows hold the pixels
// blended onto white as the reader leaves them. The key colour is on some pixels.
struct RandomChipSet {
    int width, height;
    bool alpha;
    std::vector<std::uint8_t> plain, withAlpha;

    RandomChipSet(int w, int h, int chipW, int chipH, bool own, std::uint32_t key, std::mt19937& random)
        : width(w), height(h), alpha(own), plain(std::size_t(w) * std::size_t(h) * 4)
    {
        for (std::uint8_t& b : plain)
            b = std::uint8_t(random());
        for (int i = 0; i < 8; ++i) {
            std::uint8_t* p = &plain[4 * std::size_t(random() % unsigned(w * h))];
            p[0] = std::uint8_t(key);
            p[1] = std::uint8_t(key >> 8);
            p[2] = std::uint8_t(key >> 16);
        }
        if (!own)
            return;
        withAlpha = plain;
        const int across = (w + chipW - 1) / chipW;
        std::vector<int> kinds(std::size_t(across * ((h + chipH - 1) / chipH)));
        for (int& kind : kinds)
            kind = int(random() % 3);   // opaque, clear, mixed
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int kind = kinds[std::size_t(y / chipH * across + x / chipW)];
                const int a = kind == 0 ? 255 : kind == 1 ? 0 : std::initializer_list<int>{0, 255, 128, 1, 254}.begin()[random() % 5];
                const std::size_t at = 4 * (std::size_t(y) * std::size_t(w) + std::size_t(x));
                withAlpha[at + 3] = std::uint8_t(a);
                for (std::size_t c = 0; c < 3; ++c)
                    plain[at + c] = std::uint8_t((withAlpha[at + c] * a + 255 * (255 - a) + 127) / 255);
            }
    }
    ChipSetImage Image() const
    {
        ChipSetImage image = ChipSetImage::FromPixels(plain.data(), width, height, width * 4);
        if (alpha)
            image.rowWithAlpha = [this](int y) { return withAlpha.data() + std::size_t(y) * std::size_t(width) * 4; };
        return image;
    }
    // Blue, green, red, alpha; null outside the picture.
    const std::uint8_t* Pixel(long long x, long long y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return nullptr;
        return &(alpha ? withAlpha : plain)[4 * (std::size_t(y) * std::size_t(width) + std::size_t(x))];
    }
};

// One pixel of the picture worked out on its own, layer by layer, in the plainest terms:
// a chip's pixel goes over what is below by its alpha, weighed in 255ths of 255ths and
// rounded half up.
QRgb ReferencePixel(const BitmapExportInput& in, const RandomChipSet& set, long long x, long long y, bool rgba)
{
    long long r = 255, g = 255, b = 255, a = 255;   // what is below the bottom layer
    for (std::size_t i = 0; i < in.layers.size(); ++i) {
        const int chip = (*in.layers[i])[std::size_t(x / in.chipWidth)][std::size_t(y / in.chipHeight)].chip;
        if (i > 0 && chip == -1)
            continue;
        const CPoint pos = PalettePosFromChip(chip, in.columns, in.rows, in.countDirection);
        const std::uint8_t* p = set.Pixel(pos.x * (long long)in.chipWidth + x % in.chipWidth,
                                          pos.y * (long long)in.chipHeight + y % in.chipHeight);
        if (!p)
            continue;
        const bool keyed = in.transparentColour && (std::uint32_t(p[2]) << 16 | p[1] << 8 | p[0]) == *in.transparentColour;
        const long long sa = keyed ? 0 : set.alpha ? p[3] : 255;
        if (i == 0 && rgba) {
            r = p[2], g = p[1], b = p[0], a = sa;
            continue;
        }
        const long long top = sa * 255, under = a * (255 - sa), total = top + under;
        if (total == 0)
            continue;
        const auto mix = [&](long long s, long long d) { return (2 * (s * top + d * under) + total) / (2 * total); };
        r = mix(p[2], r), g = mix(p[1], g), b = mix(p[0], b);
        a = (2 * total + 255) / 510;
    }
    return qRgba(int(r), int(g), int(b), rgba ? int(a) : 255);
}

std::string Collect(bool (*writer)(const BitmapExportInput&, const WriteBytes&, std::wstring&, const ExportProgress&),
                    const BitmapExportInput& in)
{
    std::string out;
    std::wstring error;
    const WriteBytes append = [&](const void* bytes, std::size_t n) { return out.append(static_cast<const char*>(bytes), n), true; };
    EXPECT_TRUE(writer(in, append, error, {}));
    return out;
}

// Layers of random chips, empty cells and chips beyond the set among them.
std::vector<MapGrid> RandomLayers(int count, int width, int height, int chips, std::mt19937& random)
{
    std::vector<MapGrid> layers;
    for (int i = 0; i < count; ++i) {
        layers.emplace_back(width, height);
        for (std::size_t x = 0; x < std::size_t(width); ++x)
            for (int& chip : layers.back().WriteColumn(x))
                chip = random() % 3 == 0 ? -1 : int(random() % unsigned(chips + 4)) - 2;
    }
    return layers;
}

}  // namespace

// The fast paths (opaque chips copied, clear ones passed over, chips cut by the set's edge)
// against the plain pixel-by-pixel composite.
TEST(LayeredPicture, MatchesThePixelByPixelCompositeAcrossSetsAndLayers)
{
    std::mt19937 random(23);
    struct Case { int setW, setH, chipW, chipH, mapW, mapH, layers, direction; bool alpha, key; };
    const Case cases[] = {
        {64, 48, 16, 16, 9, 7, 3, 0, true, false},  {37, 23, 5, 4, 11, 6, 4, 1, true, true},   // a ragged set
        {30, 31, 3, 7, 13, 5, 2, 0, false, true},   {40, 16, 8, 8, 6, 4, 3, 1, false, false},
        {3, 3, 4, 4, 5, 3, 2, 0, false, false},     // not one whole chip: every chip is chip 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.setW << "x" << c.setH << " chips " << c.chipW << "x" << c.chipH << ", "
                                        << c.layers << " layers" << (c.alpha ? ", alpha" : "") << (c.key ? ", key" : ""));
        const std::uint32_t key = random() & 0xFFFFFF;
        const RandomChipSet set(c.setW, c.setH, c.chipW, c.chipH, c.alpha, key, random);
        const int columns = c.setW / c.chipW, rows = c.setH / c.chipH;
        const std::vector<MapGrid> layers = RandomLayers(c.layers, c.mapW, c.mapH, columns * rows, random);
        BitmapExportInput in;
        for (const MapGrid& layer : layers)
            in.layers.push_back(&layer);
        in.mapWidth = c.mapW;
        in.mapHeight = c.mapH;
        in.chipWidth = c.chipW;
        in.chipHeight = c.chipH;
        in.columns = columns;
        in.rows = rows;
        in.countDirection = c.direction;
        in.chipSet = set.Image();
        if (c.key)
            in.transparentColour = key;
        const std::string png = Collect(WritePngFile, in);
        ASSERT_GT(png.size(), 25u);
        EXPECT_EQ(png[25], c.alpha || c.key ? 6 : 2);
        const QImage fromPng = Decoded(png, "png"), fromBmp = Decoded(Collect(WriteBitmapFile, in), "bmp");
        ASSERT_EQ(fromPng.size(), QSize(c.mapW * c.chipW, c.mapH * c.chipH));
        ASSERT_EQ(fromBmp.size(), fromPng.size());
        for (int y = 0; y < fromPng.height(); ++y)
            for (int x = 0; x < fromPng.width(); ++x) {
                ASSERT_EQ(fromBmp.pixel(x, y), ReferencePixel(in, set, x, y, false)) << x << "," << y;
                ASSERT_EQ(fromPng.pixel(x, y), ReferencePixel(in, set, x, y, c.alpha || c.key)) << x << "," << y;
            }
    }
}

TEST(LayeredPicture, PngOfSeveralLayersIsTheSameOnAnyNumberOfThreads)
{
    std::mt19937 random(31);
    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "alpha" : "opaque");
        const RandomChipSet set(256, 64, 16, 16, alpha, 0x123456, random);
        const std::vector<MapGrid> layers = RandomLayers(4, 64, 64, 64, random);   // four bands or more
        BitmapExportInput in;
        for (const MapGrid& layer : layers)
            in.layers.push_back(&layer);
        in.mapWidth = in.mapHeight = 64;
        in.columns = 16;
        in.rows = 4;
        in.chipSet = set.Image();
        const auto onThreads = [&](int threads) {
            std::string out;
            std::wstring error;
            const WriteBytes append = [&](const void* bytes, std::size_t n) { return out.append(static_cast<const char*>(bytes), n), true; };
            EXPECT_TRUE(WritePngFileOnThreads(in, append, error, {}, threads));
            return out;
        };
        const std::string one = onThreads(1);
        EXPECT_EQ(onThreads(3), one);
        EXPECT_EQ(onThreads(8), one);
        const QImage decoded = Decoded(one, "png");
        ASSERT_EQ(decoded.size(), QSize(1024, 1024));
        for (const int y : {0, 517, 1023})
            for (int x = 0; x < 1024; x += 7)
                ASSERT_EQ(decoded.pixel(x, y), ReferencePixel(in, set, x, y, alpha)) << x << "," << y;
    }
}
