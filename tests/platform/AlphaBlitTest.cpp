// Blits through the source's transparency: its own alpha and a transparent colour.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QTest>

#include "tests/platform/Probe.h"
#include "tests/platform/Surfaces.h"

namespace {

using namespace surfaces;

// A surface holding `picture` as the program holds a PNG chip set with transparency.
struct PngSurface {
    explicit PngSurface(const QImage& picture)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        dc.CreateCompatibleDC(nullptr);
        dc.SelectBitmap(LoadPictureFromMemory(bytes.constData(), std::size_t(bytes.size()), "png"));
    }
    CDC dc;
};

// width × 29 pixels, every colour distinct. An opaque block at the top left (0..7, 0..7)
// and a clear one beside it (8..15, 0..7); below them rows that are opaque, rows that are
// clear, and rows of every alpha, 0 and 255 among them.
QImage Translucent(int width = 37)
{
    QImage image(width, 29, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            int a = (x * 37 + y * 91 + 5) % 256;
            if (y < 8 && x < 16)
                a = x < 8 ? 255 : 0;
            else if (y % 4 == 0)
                a = 255;
            else if (y % 4 == 1)
                a = 0;
            image.setPixel(x, y, qRgba((x * 7 + 3) % 256, (y * 11 + 3) % 256, (x * y + 3) % 256, a));
        }
    return image;
}

int Over(int s, int d, int a) { return (s * a + d * (255 - a) + 127) / 255; }

// What StretchBltAlpha must give: each sample laid over the destination by its alpha.
void ReferenceBlend(QImage& dst, const QImage& argb, const StretchCase& c)
{
    for (long long j = 0; j < c.h; ++j)
        for (long long i = 0; i < c.w; ++i) {
            const long long px = c.sx + i * c.sw / c.w, py = c.sy + j * c.sh / c.h;
            const long long dx = c.x + i, dy = c.y + j;
            if (px < 0 || py < 0 || px >= argb.width() || py >= argb.height() || dx < 0 || dy < 0 ||
                dx >= dst.width() || dy >= dst.height())
                continue;
            const QRgb s = argb.pixel(int(px), int(py)), d = dst.pixel(int(dx), int(dy));
            const int a = qAlpha(s);
            dst.setPixel(int(dx), int(dy), qRgb(Over(qRed(s), qRed(d), a), Over(qGreen(s), qGreen(d), a),
                                                Over(qBlue(s), qBlue(d), a)));
        }
}

std::string Describe(const StretchCase& c)
{
    return (testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " from " << c.sx << "," << c.sy
                               << " " << c.sw << "x" << c.sh)
        .GetString();
}

std::vector<StretchCase> AlphaCases()
{
    std::vector<StretchCase> cases = StretchCases();
    cases.push_back({3, 3, 16, 16, 0, 0, 8, 8});    // the opaque block, enlarged
    cases.push_back({3, 3, 16, 16, 8, 0, 8, 8});    // the clear block: nothing drawn
    cases.push_back({3, 3, 12, 12, 4, 0, 8, 8});    // half of each
    cases.push_back({0, 0, 45, 35, 0, 0, 37, 29});  // everything, a little enlarged
    return cases;
}

TEST(CdcAlphaBlit, EachSampleIsLaidOverTheDestinationByItsAlpha)
{
    const QImage picture = Translucent(), dstImage = Numbered(45, 35, 100);
    PngSurface src(picture);
    ASSERT_NE(src.dc.GetBitmapRowWithAlpha(0), nullptr);
    for (const StretchCase& c : AlphaCases()) {
        SCOPED_TRACE(Describe(c));
        Surface dst(45, 35);
        Paint(dst, dstImage);
        dst.dc.StretchBltAlpha(c.x, c.y, c.w, c.h, &src.dc, c.sx, c.sy, c.sw, c.sh);
        QImage expected = dstImage;
        ReferenceBlend(expected, picture, c);
        ASSERT_EQ(*dst.dc.GetImage(), expected);
    }

    // Rectangles across the 64-pixel words in which the layer notes which pixels are
    // opaque: rows 10-19 opaque left of x = 64 and clear right of it, rows 20-28 the other
    // way round.
    QImage wide = Translucent(150);
    for (int y = 10; y < 29; ++y)
        for (int x = 0; x < wide.width(); ++x)
            wide.setPixel(x, y, (wide.pixel(x, y) & 0xFFFFFF) | ((x < 64) == (y < 20) ? 0xFF000000u : 0));
    PngSurface wideSrc(wide);
    for (const StretchCase& c : {StretchCase{0, 0, 45, 35, 20, 0, 120, 29}, StretchCase{2, 2, 16, 16, 60, 10, 8, 8},
                                 StretchCase{2, 2, 16, 16, 60, 21, 8, 8}, StretchCase{2, 2, 16, 16, 124, 10, 8, 8},
                                 StretchCase{0, 4, 40, 20, 120, 4, 40, 20}, StretchCase{1, 0, 44, 8, 0, 0, 150, 8}}) {
        SCOPED_TRACE(Describe(c));
        Surface dst(45, 35);
        Paint(dst, dstImage);
        dst.dc.StretchBltAlpha(c.x, c.y, c.w, c.h, &wideSrc.dc, c.sx, c.sy, c.sw, c.sh);
        QImage expected = dstImage;
        ReferenceBlend(expected, wide, c);
        ASSERT_EQ(*dst.dc.GetImage(), expected);
    }

    // One pixel, by hand: (200, 100, 0) at alpha 128 over blue.
    QImage one(1, 1, QImage::Format_ARGB32);
    one.setPixel(0, 0, qRgba(200, 100, 0, 128));
    PngSurface half(one);
    Surface blue(2, 2);
    blue.dc.FillSolidRect(0, 0, 2, 2, RGB(0, 0, 255));
    blue.dc.StretchBltAlpha(0, 0, 2, 2, &half.dc, 0, 0, 1, 1);
    EXPECT_EQ(blue.dc.GetPixel(1, 1), RGB(100, 50, 127));
}

// Opaque pixels cost and give what StretchBlt gives: a surface without transparency, and
// over white a picture with it, whose StretchBlt shows it blended onto white.
TEST(CdcAlphaBlit, WhereNothingShowsThroughItIsStretchBlt)
{
    Surface opaque(37, 29);
    Paint(opaque, Numbered(37, 29, 3));
    PngSurface translucent(Translucent());
    const QImage dstImage = Numbered(45, 35, 100);
    for (const StretchCase& c : AlphaCases()) {
        SCOPED_TRACE(Describe(c));
        Surface plain(45, 35), alpha(45, 35);
        Paint(plain, dstImage);
        Paint(alpha, dstImage);
        plain.dc.StretchBlt(c.x, c.y, c.w, c.h, &opaque.dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY);
        alpha.dc.StretchBltAlpha(c.x, c.y, c.w, c.h, &opaque.dc, c.sx, c.sy, c.sw, c.sh);
        ASSERT_EQ(*alpha.dc.GetImage(), *plain.dc.GetImage());

        Surface whitePlain(45, 35), whiteAlpha(45, 35);
        whitePlain.dc.StretchBlt(c.x, c.y, c.w, c.h, &translucent.dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY);
        whiteAlpha.dc.StretchBltAlpha(c.x, c.y, c.w, c.h, &translucent.dc, c.sx, c.sy, c.sw, c.sh);
        ASSERT_EQ(*whiteAlpha.dc.GetImage(), *whitePlain.dc.GetImage());
    }
}

TEST(CdcAlphaBlit, WindowsAndPrintersShowTheSameBlend)
{
    PngSurface src(Translucent());
    ProbeWnd wnd;
    wnd.Create(100, 100);
    wnd.GetClientWidget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.GetClientWidget()));
    for (double zoom : {0.5, 1.0, 1.5, 2.0}) {
        SCOPED_TRACE(zoom);
        const int size = int(16 * zoom);
        auto draw = [&](CDC& dc) {
            dc.FillSolidRect(0, 0, 100, 100, RGB(0, 128, 255));
            dc.StretchBltAlpha(2, 2, size, size, &src.dc, 4, 4, 16, 16);
            dc.StretchBltAlpha(40, 40, size, size, &src.dc, 28, 20, 16, 16);  // partly outside
        };
        Surface mem(100, 100);
        draw(mem.dc);
        wnd.paint = draw;
        const QImage shot = Grab(wnd).copy(0, 0, 100, 100);
        EXPECT_EQ(shot, mem.dc.GetImage()->convertToFormat(QImage::Format_RGB32));

        // A printer's painter blends itself: within a step of the exact value.
        QImage page(100, 100, QImage::Format_RGB32);
        {
            QPainter painter(&page);
            CDC printer;
            printer.AttachPainter(&painter, CRect(0, 0, 100, 100), true);
            draw(printer);
        }
        int worst = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const QRgb a = page.pixel(x, y), b = mem.dc.GetImage()->pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_LE(worst, 1);
    }
}

const COLORREF kMagenta = RGB(255, 0, 255);

// 4 × 2: magenta at (1, 0) and (3, 1), the rest green shades.
void PaintKeyed(Surface& s)
{
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            s.dc.FillSolidRect(x, y, 1, 1, RGB(0, 40 * x + 100 * y, 0));
    s.dc.FillSolidRect(1, 0, 1, 1, kMagenta);
    s.dc.FillSolidRect(3, 1, 1, 1, kMagenta);
}

std::vector<int> Alphas(const CDC& dc, int w, int h)
{
    std::vector<int> out;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = dc.GetBitmapRowWithAlpha(y);
        for (int x = 0; x < w; ++x)
            out.push_back(row ? row[4 * x + 3] : -1);
    }
    return out;
}

TEST(CdcAlphaBlit, TheTransparentColourClearsExactlyItsPixels)
{
    Surface chips(4, 2);
    PaintKeyed(chips);
    EXPECT_EQ(chips.dc.GetTransparentColor(), std::nullopt);
    EXPECT_EQ(chips.dc.GetBitmapRowWithAlpha(0), nullptr);

    chips.dc.SetTransparentColor(RGB(254, 0, 255));   // one step off: no pixel has it
    EXPECT_EQ(chips.dc.GetBitmapRowWithAlpha(0), nullptr);
    chips.dc.SetTransparentColor(kMagenta);
    EXPECT_EQ(chips.dc.GetTransparentColor(), kMagenta);
    EXPECT_EQ(Alphas(chips.dc, 4, 2), (std::vector<int>{255, 0, 255, 255, 255, 255, 255, 0}));
    const std::uint8_t* row = chips.dc.GetBitmapRowWithAlpha(1);
    EXPECT_EQ(row[4 * 2 + 1], 180);   // the colours stay as they were

    Surface blue(8, 4);
    blue.dc.FillSolidRect(0, 0, 8, 4, RGB(0, 0, 255));
    blue.dc.StretchBltAlpha(0, 0, 8, 4, &chips.dc, 0, 0, 4, 2);
    EXPECT_EQ(blue.dc.GetPixel(2, 0), RGB(0, 0, 255));
    EXPECT_EQ(blue.dc.GetPixel(3, 1), RGB(0, 0, 255));
    EXPECT_EQ(blue.dc.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(blue.dc.GetPixel(7, 3), RGB(0, 0, 255));
    EXPECT_EQ(blue.dc.GetPixel(5, 3), RGB(0, 180, 0));
    // The plain views keep showing the colour.
    EXPECT_EQ(chips.dc.GetPixel(1, 0), kMagenta);
    blue.dc.StretchBlt(0, 0, 8, 4, &chips.dc, 0, 0, 4, 2, SRCCOPY);
    EXPECT_EQ(blue.dc.GetPixel(2, 0), kMagenta);

    // Kept for the next bitmap; gone with a new surface and when cleared.
    chips.dc.SelectBitmap(CreateCompatibleBitmap(nullptr, 2, 1));
    chips.dc.FillSolidRect(0, 0, 2, 1, kMagenta);
    EXPECT_EQ(chips.dc.GetBitmapRowWithAlpha(0), nullptr) << "taken when selected: black then";
    chips.dc.SetTransparentColor(std::nullopt);
    chips.dc.SetTransparentColor(kMagenta);
    EXPECT_EQ(Alphas(chips.dc, 2, 1), (std::vector<int>{0, 0}));
    chips.dc.SetTransparentColor(std::nullopt);
    EXPECT_EQ(chips.dc.GetBitmapRowWithAlpha(0), nullptr);
    chips.dc.SetTransparentColor(kMagenta);
    chips.dc.CreateCompatibleDC(nullptr);
    EXPECT_EQ(chips.dc.GetTransparentColor(), std::nullopt);
}

TEST(CdcAlphaBlit, TheTransparentColourJoinsAPicturesOwnAlpha)
{
    QImage picture(3, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(255, 0, 255, 255));
    picture.setPixel(1, 0, qRgba(10, 20, 30, 100));
    picture.setPixel(2, 0, qRgba(255, 0, 255, 40));
    PngSurface src(picture);
    EXPECT_EQ(Alphas(src.dc, 3, 1), (std::vector<int>{255, 100, 40}));
    src.dc.SetTransparentColor(kMagenta);
    EXPECT_EQ(Alphas(src.dc, 3, 1), (std::vector<int>{0, 100, 0}));
    src.dc.SetTransparentColor(RGB(10, 20, 30));
    EXPECT_EQ(Alphas(src.dc, 3, 1), (std::vector<int>{255, 0, 40}));
    src.dc.SetTransparentColor(std::nullopt);
    EXPECT_EQ(Alphas(src.dc, 3, 1), (std::vector<int>{255, 100, 40}));
}

}  // namespace
