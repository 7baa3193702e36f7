#pragma once
// Private to the layer: what a bitmap handle holds, and the row routines that fill and
// copy 32-bit pixels for memory surfaces and windows' backing images.
#include <cstdint>
#include <vector>

#include <QImage>

// image is always Format_RGB32, so rows read as blue, green, red, unused; transparent
// pixels are blended onto white there. withAlpha keeps the picture as the file gave it
// (Format_ARGB32, in spread rows), and only when some pixel is not opaque.
struct BitmapData {
    QImage image;
    QImage withAlpha;
};

namespace platform {

// Rows of 32-bit pixels; the stride counts pixels.
struct Pixels {
    QRgb* bits = nullptr;
    qsizetype stride = 0;
};

struct ConstPixels {
    const QRgb* bits = nullptr;
    qsizetype stride = 0;
};

// A new RGB32 image, pixels undefined, null when out of memory. Its rows lie an odd
// number of cache lines apart: at widths such as 1024 or 1280 the pixels of one column
// would fall into a few cache sets and evict each other, and a chip or a grid line,
// which runs down the rows, would cost several times as much.
QImage NewImage(int width, int height, QImage::Format format = QImage::Format_RGB32);
// The image in a 32-bit format in such rows (a copy only when it is not laid out so yet).
QImage WithSpreadRows(QImage image, QImage::Format format = QImage::Format_RGB32);

Pixels PixelsOf(QImage& image);        // separates the image from any copy first
ConstPixels PixelsOf(const QImage& image);

// Fills [x0, x1) × [y0, y1); the caller has clipped it to the rows.
void FillRows(Pixels out, int x0, int y0, int x1, int y1, QRgb value);

// Sample offsets floor(i * from / to) of nearest-neighbour stretches. Tables over whole
// stretches are kept for the last few sizes (every chip of a paint shares one), so a
// chip costs no divisions. Rows and columns keep apart, so that looking up one never
// drops the other.
class SampleCache {
public:
    enum Axis { kRows, kColumns };
    // Entry k is the offset for i = first + k, for k in [0, count).
    const int* Table(Axis axis, int from, int to, long long first, long long count);

private:
    struct Entry {
        int from = 0, to = 0;
        std::vector<int> at;
    };
    static constexpr unsigned kEntries = 2;
    Entry m_entries[2][kEntries];
    unsigned m_next[2] = {0, 0};
};

// Destination pixel (i, j) of a w × h stretch takes source pixel
// (sx + floor(i * sw / w), sy + floor(j * sh / h)).
struct Stretch {
    int x, y, w, h, sx, sy, sw, sh;
};

// Writes destination pixels [i0, i1) × [j0, j1) of the stretch, pixel (i, j) landing
// in `out` at column i - ox, row j - oy. Every sample lies inside `in`.
void StretchRows(Pixels out, long long ox, long long oy, ConstPixels in, const Stretch& s, long long i0,
                 long long i1, long long j0, long long j1, SampleCache& cache);

// Which pixels of an ARGB image are opaque and which fully transparent, a bit for each,
// so that a blit finds out with a few word tests whether a chip needs blending at all.
// The words of one column of 64 pixels follow each other down the rows: a chip's test
// reads a few cache lines.
class AlphaCoverage {
public:
    enum Kind { kOpaque, kClear, kMixed };
    // A null image clears it.
    void Build(const QImage& argb);
    // Pixels [x0, x1) of rows [y0, y1); the caller keeps them inside.
    Kind Of(int x0, int x1, int y0, int y1) const;

private:
    struct Bits {
        std::uint64_t notOpaque = 0, notClear = 0;
    };
    std::vector<Bits> m_bits;   // word column w, row y at w * m_height + y
    qsizetype m_height = 0;
};

// StretchRows over a source with alpha (not premultiplied): each destination pixel
// becomes the sample laid over it, c = (s a + d (255 - a) + 127) / 255, the rounding of
// pictures shown on white. Rows whose samples are all opaque are copied as StretchRows
// copies them; rows whose samples are all clear are left alone.
void BlendStretchRows(Pixels out, long long ox, long long oy, ConstPixels in, const AlphaCoverage& cover,
                      const Stretch& s, long long i0, long long i1, long long j0, long long j1, SampleCache& cache);

}  // namespace platform
