#pragma once
// Memory surfaces and stretch cases shared by the drawing tests.
#include <vector>

#include <QImage>

#include "platform/Dc.h"

namespace surfaces {

// A memory surface of the given size, white.
struct Surface {
    Surface(int w, int h)
    {
        dc.CreateCompatibleDC(nullptr);
        dc.SelectBitmap(CreateCompatibleBitmap(nullptr, w, h));
        dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    }
    CDC dc;
};

// The plain rule the fast copies must keep: destination pixel (i, j) takes source pixel
// (sx + floor(i * sw / w), sy + floor(j * sh / h)); samples outside the source, or
// pixels outside the destination, change nothing.
inline void ReferenceStretch(QImage& dst, const QImage& src, int x, int y, int w, int h, int sx, int sy, int sw, int sh)
{
    const QImage from = src.copy();
    for (long long j = 0; j < h; ++j)
        for (long long i = 0; i < w; ++i) {
            const long long px = sx + i * sw / w, py = sy + j * sh / h;
            const long long dx = x + i, dy = y + j;
            if (px >= 0 && py >= 0 && px < from.width() && py < from.height() && dx >= 0 && dy >= 0 &&
                dx < dst.width() && dy < dst.height())
                dst.setPixel(int(dx), int(dy), from.pixel(int(px), int(py)));
        }
}

struct StretchCase {
    int x, y, w, h, sx, sy, sw, sh;
};

// Whole-number steps (same size, half size) and the rest, with widths that leave
// remainders after four pixels, reaching past every edge of source and destination.
inline std::vector<StretchCase> StretchCases()
{
    std::vector<StretchCase> cases;
    for (int sw : {1, 5, 8, 16, 17})
        for (int w : {1, 3, 4, 7, 8, 9, 16, 24, 33})
            cases.push_back({2, 3, w, (w + 1) / 2, 1, 2, sw, sw});
    for (int w : {6, 8, 11, 16})
        cases.push_back({1, 1, w, w, 0, 0, 2 * w, 2 * w});  // half size, source from column 0
    cases.push_back({-3, -2, 20, 20, -5, -4, 40, 40});       // half size over both origins
    cases.push_back({30, 20, 16, 16, 30, 28, 32, 32});       // half size past the far edges
    cases.push_back({-7, 5, 16, 12, 20, -3, 16, 12});        // same size, clipped everywhere
    cases.push_back({-3, 1, 34, 18, 2, 1, 17, 9});           // twice the size, cut at an odd pixel
    cases.push_back({6, -5, 32, 32, -3, 25, 16, 16});        // twice the size over the source's edges
    cases.push_back({40, 30, 10, 10, 0, 0, 7, 7});           // mostly past the destination
    cases.push_back({0, 0, 1 << 20, 3, 0, 0, 1 << 20, 3});   // far wider than both images
    cases.push_back({0, 0, 45, 35, -(1 << 30), 0, 1 << 30, 9});
    cases.push_back({-40000, 2, 40030, 5, -29970, 0, 30000, 5});  // too wide to keep a table for
    return cases;
}

// A source whose every pixel differs, and a destination already holding a pattern.
inline QImage Numbered(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7 + seed) % 256, (y * 11 + seed) % 256, (x * y + seed) % 256));
    return image;
}

inline void Paint(Surface& s, const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            s.dc.FillSolidRect(x, y, 1, 1, RGB(qRed(p), qGreen(p), qBlue(p)));
        }
}

}  // namespace surfaces
