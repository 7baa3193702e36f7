// Drawing: the same pixels on a memory surface and on a painted window.
#include <gtest/gtest.h>

#include <QTest>

#include "tests/platform/Probe.h"
#include "tests/platform/Surfaces.h"

namespace {

using namespace surfaces;

// '.' white, '#' black, 'b' blue, 'g' green, '?' anything else.
std::string Picture(const QImage& image, int width, int height)
{
    std::string out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The mask drops the alpha byte, so images with and without alpha compare alike. Red
            // is the highest of the three bytes left, which makes 0x0000FF blue.
            const QRgb p = image.pixel(x, y) & 0xFFFFFF;
            out += p == 0xFFFFFF ? '.' : p == 0 ? '#' : p == 0x0000FF ? 'b' : p == 0x00FF00 ? 'g' : '?';
        }
        out += '\n';
    }
    return out;
}

std::string Rows(std::initializer_list<const char*> rows)
{
    // The last row gets its newline too, as in Picture, so the two strings compare directly and
    // counting newlines gives the height.
    std::string out;
    for (const char* r : rows)
        out += std::string(r) + '\n';
    return out;
}

// One case of the raster test. Its draw function runs on two different surfaces, so it has to set
// up what it needs itself and select the old objects again before its pens go out of scope.
struct Drawing {
    const char* name;
    std::function<void(CDC&)> draw;
    std::string expected;
};

std::vector<Drawing> Drawings()
{
    return {
        {"thinLinesLeaveOutTheirEndPoint",
         [](CDC& dc) {
             CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
             CPen* old = dc.SelectObject(&pen);
             dc.MoveTo(1, 1);
             dc.LineTo(5, 1);  // x 1..4
             dc.LineTo(5, 4);  // y 1..3
             dc.MoveTo(8, 6);
             dc.LineTo(2, 6);  // right to left: x 3..8
             dc.SelectObject(old);
         },
         Rows({"..........",
               ".#####....",
               ".....#....",
               ".....#....",
               "..........",
               "..........",
               "...######.",
               ".........."})},
        {"wideLineCoversWidthAndHalfPastBothEnds",
         [](CDC& dc) {
             // A pen of 3 reaches 1 pixel to each side and past both ends. From x 3 to 6 at y 2 it
             // fills x 2..7 and y 1..3; the short line at x 1 from y 5 to 6 fills x 0..2 and y
             // 4..7.
             CPen pen(PS_SOLID, 3, RGB(0, 0, 255));
             CPen* old = dc.SelectObject(&pen);
             dc.MoveTo(3, 2);
             dc.LineTo(6, 2);
             dc.MoveTo(1, 5);
             dc.LineTo(1, 6);
             dc.SelectObject(old);
         },
         Rows({"..........",
               "..bbbbbb..",
               "..bbbbbb..",
               "..bbbbbb..",
               "bbb.......",
               "bbb.......",
               "bbb.......",
               "bbb......."})},
        {"thinRectangleRunsAlongRightAndBottomMinusOne",
         [](CDC& dc) {
             CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
             CPen* oldPen = dc.SelectObject(&pen);
             // The null brush leaves the inside as it was, so the picture shows the outline alone.
             CBrush* oldBrush = dc.SelectStockObject(NULL_BRUSH);
             // Right and bottom are exclusive: 7 and 6 put the far edges at column 6 and row 5.
             dc.Rectangle(1, 1, 7, 6);
             dc.SelectObject(oldBrush);
             dc.SelectObject(oldPen);
         },
         Rows({"..........",
               ".######...",
               ".#....#...",
               ".#....#...",
               ".#....#...",
               ".######...",
               "..........",
               ".........."})},
        {"wideRectangleClosesItsCorners",
         [](CDC& dc) {
             CPen pen(PS_SOLID, 3, RGB(0, 255, 0));
             CPen* oldPen = dc.SelectObject(&pen);
             CBrush* oldBrush = dc.SelectStockObject(HOLLOW_BRUSH);
             // Each edge is 3 wide around its line, so the sides take columns 1..3 and 7..9, the
             // top rows 1..3 and the bottom rows 6..8. What stays white is columns 4..6 of rows 4
             // and 5.
             dc.Rectangle(2, 2, 9, 8);  // edges at 2, 2, 8, 7
             dc.SelectObject(oldBrush);
             dc.SelectObject(oldPen);
         },
         Rows({"..........",
               ".ggggggggg",
               ".ggggggggg",
               ".ggggggggg",
               ".ggg...ggg",
               ".ggg...ggg",
               ".ggggggggg",
               ".ggggggggg",
               ".ggggggggg"})},
    };
}

TEST(CdcRaster, MemorySurfaceAndWindowGiveTheSamePixels)
{
    ProbeWnd wnd;
    wnd.Create(60, 40);
    wnd.GetClientWidget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.GetClientWidget()));
    for (const Drawing& d : Drawings()) {
        SCOPED_TRACE(d.name);
        // The expected picture sets the height, so a case may be 8 or 9 rows high without a field
        // for it.
        const int h = int(std::count(d.expected.begin(), d.expected.end(), '\n'));
        Surface s(10, h);
        d.draw(s.dc);
        EXPECT_EQ(Picture(*s.dc.GetImage(), 10, h), d.expected);

        // The same function now draws through the window's paint. The window is larger than the
        // pictures, so its top left 10 columns and h rows are compared.
        wnd.paint = d.draw;
        EXPECT_EQ(Picture(Grab(wnd), 10, h), d.expected);
    }
}

TEST(CdcRaster, DrawingOffTheSurfaceIsClippedNotFatal)
{
    Surface s(4, 4);
    CPen thin(PS_SOLID, 1, RGB(0, 0, 0)), wide(PS_SOLID, 3, RGB(0, 0, 0));
    s.dc.SelectObject(&thin);
    s.dc.SelectStockObject(NULL_BRUSH);
    s.dc.Rectangle(-50, -50, 3, 3);  // only its right and bottom edges land here
    s.dc.SelectObject(&wide);
    // Row 4 is just below the 4 rows of the surface, but the pen of 3 covers rows 3..5, so the
    // last row is filled from side to side although both end points lie far outside.
    s.dc.MoveTo(-100, 4);
    s.dc.LineTo(100000, 4);
    EXPECT_EQ(Picture(*s.dc.GetImage(), 4, 4), Rows({"..#.", "..#.", "###.", "####"}));
}

TEST(CdcPixels, GetPixelAndRowsInsideAndOutside)
{
    Surface s(3, 2);
    s.dc.FillSolidRect(1, 1, 1, 1, RGB(10, 20, 30));
    EXPECT_EQ(s.dc.GetPixel(1, 1), RGB(10, 20, 30));
    EXPECT_EQ(s.dc.GetPixel(0, 0), RGB(255, 255, 255));
    // Each point is one step past a different edge: left, right, bottom and top.
    for (CPoint p : {CPoint(-1, 0), CPoint(3, 0), CPoint(0, 2), CPoint(0, -1)})
        EXPECT_EQ(s.dc.GetPixel(p.x, p.y), CLR_INVALID) << p.x << "," << p.y;
    // A row holds 4 bytes for a pixel, so the pixel at x 1 starts at byte 4.
    const std::uint8_t* row = s.dc.GetBitmapRow(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[4], 30);  // blue, green, red
    EXPECT_EQ(row[5], 20);
    EXPECT_EQ(row[6], 10);
    // The surface has rows 0 and 1; the row after the last gives null and not a pointer past the
    // pixels.
    EXPECT_EQ(s.dc.GetBitmapRow(2), nullptr);
    EXPECT_EQ(s.dc.GetBitmapSize(), CSize(3, 2));

    // A context with no bitmap selected answers like a point outside: CLR_INVALID for a pixel and
    // null for a row.
    CDC empty;
    empty.CreateCompatibleDC(nullptr);
    EXPECT_EQ(empty.GetPixel(0, 0), CLR_INVALID);
    EXPECT_EQ(empty.GetBitmapRow(0), nullptr);
}

// A 4 × 4 source whose pixel (x, y) has red 10 + x, green 20 + y.
Surface& Source()
{
    // One surface serves all callers, and each call paints its 16 pixels again, so a test does not
    // depend on what an earlier one left there.
    static Surface s(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            s.dc.FillSolidRect(x, y, 1, 1, RGB(10 + x, 20 + y, 0));
    return s;
}

TEST(CdcStretch, NearestNeighbourAndSourcePartlyOutside)
{
    Surface& src = Source();
    Surface dst(8, 8);
    // Each source pixel becomes a 2 × 2 block: column 5 reads source column 5 / 2 = 2 and so has
    // red 12.
    dst.dc.StretchBlt(0, 0, 8, 8, &src.dc, 0, 0, 4, 4, SRCCOPY);  // twice as large
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(dst.dc.GetPixel(x, y), RGB(10 + x / 2, 20 + y / 2, 0)) << x << "," << y;

    Surface half(2, 2);
    // Target pixel (1, 1) reads source (2, 2), hence red 12 and green 22; neighbours are not
    // blended.
    half.dc.StretchBlt(0, 0, 2, 2, &src.dc, 0, 0, 4, 4, SRCCOPY);  // every other pixel from 0
    EXPECT_EQ(half.dc.GetPixel(0, 0), RGB(10, 20, 0));
    EXPECT_EQ(half.dc.GetPixel(1, 1), RGB(12, 22, 0));

    // Source rectangle reaches 2 pixels past the left and 2 past the bottom edge.
    Surface part(4, 4);
    // Target (x, y) reads source (x - 2, y + 2). Target (3, 1) reads (1, 3), giving red 11 and
    // green 23. Columns 0 and 1 and rows 2 and 3 have no source pixel and keep the white they
    // started with.
    part.dc.StretchBlt(0, 0, 4, 4, &src.dc, -2, 2, 4, 4, SRCCOPY);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool inside = x >= 2 && y < 2;
            EXPECT_EQ(part.dc.GetPixel(x, y), inside ? RGB(10 + x - 2, 22 + y, 0) : RGB(255, 255, 255))
                << x << "," << y;
        }
    // Wholly outside: nothing changes.
    Surface none(4, 4);
    // Source columns are 0..3, so a rectangle starting at 4 touches the edge without sharing a
    // pixel.
    none.dc.StretchBlt(0, 0, 4, 4, &src.dc, 4, 0, 4, 4, SRCCOPY);
    EXPECT_EQ(none.dc.GetPixel(0, 0), RGB(255, 255, 255));
}

TEST(CdcStretch, WindowMatchesMemoryAtEveryZoom)
{
    // A chip set whose every pixel is distinct.
    Surface chips(48, 32);
    // Red grows with x up to 235 and green with y up to 217. Neither wraps, so a sample taken one
    // pixel off in either direction has another colour.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            chips.dc.FillSolidRect(x, y, 1, 1, RGB(x * 5, y * 7, (x + y) % 256));
    ProbeWnd wnd;
    wnd.Create(120, 120);
    wnd.GetClientWidget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.GetClientWidget()));
    for (int chip : {15, 16, 17}) {
        for (double zoom : {0.5, 1.0, 1.5, 2.0}) {
            // The size is cut down to a whole number, so 15 at 0.5 gives 7 and 17 at 1.5 gives 25.
            // These are the cases where source and target steps do not line up evenly.
            const int size = int(chip * zoom);
            SCOPED_TRACE(testing::Message() << chip << " at " << zoom);
            auto draw = [&](CDC& dc) {
                dc.StretchBlt(1, 1, size, size, &chips.dc, chip, chip, chip, chip, SRCCOPY);
                // The sheet is 48 × 32, so from (40, 24) just 8 columns and 8 rows exist for all
                // three chip sizes.
                dc.StretchBlt(40, 3, size, size, &chips.dc, 40, 24, chip, chip, SRCCOPY);  // partly outside
                dc.StretchBlt(5, 45, size, size, &chips.dc, -7, 3, chip, chip, SRCCOPY);
            };
            Surface mem(120, 120);
            draw(mem.dc);
            wnd.paint = draw;
            const QImage shot = Grab(wnd);
            // Mismatches are counted, so a bad case fails once and not for each pixel. The largest
            // chip is 34 and the last ones start at x 40 and y 45, so 90 × 90 holds all that is
            // drawn.
            int mismatches = 0;
            for (int y = 0; y < 90; ++y)
                for (int x = 0; x < 90; ++x)
                    mismatches += (shot.pixel(x, y) & 0xFFFFFF) != (mem.dc.GetImage()->pixel(x, y) & 0xFFFFFF);
            EXPECT_EQ(mismatches, 0);
        }
    }
}

TEST(CdcStretch, FastCopiesMatchThePlainRule)
{
    // The target starts with a pattern of its own, so a copy that writes outside its rectangle, or
    // skips a pixel inside it, changes the comparison.
    const QImage srcImage = Numbered(37, 29, 3), dstImage = Numbered(45, 35, 100);
    Surface src(37, 29);
    Paint(src, srcImage);
    for (const StretchCase& c : StretchCases()) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " from " << c.sx << ","
                                        << c.sy << " " << c.sw << "x" << c.sh);
        Surface dst(45, 35);
        Paint(dst, dstImage);
        dst.dc.StretchBlt(c.x, c.y, c.w, c.h, &src.dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY);
        // The reference works on a copy of the starting target. The images are compared whole,
        // which includes the pixels the copy has to leave alone.
        QImage expected = dstImage;
        ReferenceStretch(expected, srcImage, c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh);
        ASSERT_EQ(*dst.dc.GetImage(), expected);

        // Onto itself: every sample reads the pixels as they were before the copy.
        Surface self(37, 29);
        Paint(self, srcImage);
        self.dc.StretchBlt(c.x, c.y, c.w, c.h, &self.dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY);
        // Here the reference reads srcImage and writes to a copy, so it cannot see its own output.
        // The surface, being source and target at once, has to give the same result where the
        // rectangles overlap.
        QImage expectedSelf = srcImage;
        ReferenceStretch(expectedSelf, srcImage, c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh);
        ASSERT_EQ(*self.dc.GetImage(), expectedSelf);
    }
}

// A paint of part of a window gives the pixels of the whole paint there, also where
// lines and chips reach past its clip box.
TEST(CdcRaster, PartOfAWindowPaintMatchesTheWholePaint)
{
    Surface chips(16, 16);
    chips.dc.FillSolidRect(0, 0, 16, 16, RGB(0, 0, 255));
    ProbeWnd wnd;
    wnd.Create(60, 40);
    wnd.GetClientWidget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.GetClientWidget()));
    std::vector<CRect> clips;
    wnd.paint = [&](CDC& dc) {
        CRect clip;
        dc.GetClipBox(&clip);
        // Kept so the test can check which area the partial paint was told to draw.
        clips.push_back(clip);
        CPen pen(PS_SOLID, 3, RGB(0, 0, 0));
        CPen* old = dc.SelectObject(&pen);
        dc.MoveTo(0, 12);
        dc.LineTo(60, 12);
        dc.SelectObject(old);
        // The chip is drawn after the line and covers x 8..39 and y 0..31, so the line shows only
        // to its left and right. A different order would change the pixels checked below.
        dc.StretchBlt(8, 0, 32, 32, &chips.dc, 0, 0, 16, 16, SRCCOPY);
    };
    const QRect area(10, 5, 6, 20);
    // The pixels are compared below without a mask. RGB32 makes the partial picture read as fully
    // opaque.
    const QImage part = wnd.GetClientWidget()->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(clips.empty());
    // QRect takes width and height, CRect right and bottom: 10 + 6 = 16 and 5 + 20 = 25. The last
    // entry is used because the window may be painted more than once.
    EXPECT_EQ(clips.back(), CRect(10, 5, 16, 25));
    const QImage full = Grab(wnd);
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            ASSERT_EQ(part.pixel(x, y), full.pixel(area.x() + x, area.y() + y)) << x << "," << y;
    EXPECT_EQ(full.pixel(5, 12) & 0xFFFFFF, 0u);          // the line left of the chip
    EXPECT_EQ(full.pixel(20, 20) & 0xFFFFFF, 0x0000FFu);  // the chip at twice its size
    EXPECT_EQ(full.pixel(45, 20) & 0xFFFFFF, 0xFFFFFFu);  // erased to white
}

}  // namespace
