// The row routines behind memory surfaces and windows' backing images: fills and
// nearest-neighbour copies of 32-bit pixels.
#include <cstdlib>
#include <cstring>

#include "platform/BitmapData.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

constexpr qsizetype kCacheLine = 64;

bool RowsSpread(const QImage& image)
{
    const qsizetype stride = image.bytesPerLine();
    return stride % kCacheLine != 0 || (stride / kCacheLine) % 2 == 1;
}

}  // namespace

QImage NewImage(int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    qsizetype lines = (qsizetype(width) * qsizetype(sizeof(QRgb)) + kCacheLine - 1) / kCacheLine;
    lines += lines % 2 == 0 ? 1 : 0;
    const qsizetype stride = lines * kCacheLine;
    void* data = std::aligned_alloc(std::size_t(kCacheLine), std::size_t(stride * height));
    if (!data)
        return QImage();
    // The image frees the buffer with its last copy.
    return QImage(static_cast<uchar*>(data), width, height, stride, QImage::Format_RGB32, std::free, data);
}

QImage WithSpreadRows(QImage image)
{
    if (image.isNull() || (image.format() == QImage::Format_RGB32 && RowsSpread(image)))
        return image;
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    QImage spread = NewImage(image.width(), image.height());
    if (spread.isNull())
        return spread;
    const std::size_t rowBytes = std::size_t(image.width()) * sizeof(QRgb);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(spread.scanLine(y), image.constScanLine(y), rowBytes);
    return spread;
}

Pixels PixelsOf(QImage& image)
{
    return {reinterpret_cast<QRgb*>(image.bits()), image.bytesPerLine() / qsizetype(sizeof(QRgb))};
}

ConstPixels PixelsOf(const QImage& image)
{
    return {reinterpret_cast<const QRgb*>(image.constBits()), image.bytesPerLine() / qsizetype(sizeof(QRgb))};
}

namespace {

// row[k] = value for k < n, with wide stores: the erase of a whole window runs here.
void FillRow(QRgb* row, long long n, QRgb value)
{
    const bool bytesAlike = (value & 0xFF) * 0x01010101u == value;
    if (bytesAlike && n >= 16) {  // white and black: the library's fill is the fastest
        std::memset(row, int(value & 0xFF), std::size_t(n) * sizeof(QRgb));
        return;
    }
    long long k = 0;
#if defined(__SSE2__)
    const __m128i wide = _mm_set1_epi32(int(value));
    for (; k + 4 <= n; k += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + k), wide);
#endif
    for (; k < n; ++k)
        row[k] = value;
}

}  // namespace

void FillRows(Pixels out, int x0, int y0, int x1, int y1, QRgb value)
{
    if (x1 - x0 == 1) {  // a thin vertical line: one pixel a row
        for (qsizetype y = y0; y < y1; ++y)
            out.bits[y * out.stride + x0] = value;
        return;
    }
    for (qsizetype y = y0; y < y1; ++y)
        FillRow(out.bits + y * out.stride + x0, x1 - x0, value);
}

const int* SampleCache::Table(Axis axis, int from, int to, long long first, long long count)
{
    constexpr int kMaxWhole = 1 << 15;
    Entry* entries = m_entries[axis];
    if (to > kMaxWhole) {
        // A huge stretch, clipped to a surface: only the part in use, never kept.
        Entry& e = entries[0];
        e.to = 0;
        e.at.resize(std::size_t(count));
        for (long long k = 0; k < count; ++k)
            e.at[std::size_t(k)] = int((first + k) * from / to);
        return e.at.data();
    }
    for (unsigned k = 0; k < kEntries; ++k)
        if (entries[k].to == to && entries[k].from == from)
            return entries[k].at.data() + first;
    Entry& e = entries[m_next[axis]++ % kEntries];
    e.from = from;
    e.to = to;
    e.at.resize(std::size_t(to));
    for (long long i = 0; i < to; ++i)
        e.at[std::size_t(i)] = int(i * from / to);
    return e.at.data() + first;
}

namespace {

// to[k] = from[k] for k < n; chip rows are short, a library call each would dominate.
void CopyRow(QRgb* to, const QRgb* from, long long n)
{
    if (n >= 64) {
        std::memcpy(to, from, std::size_t(n) * sizeof(QRgb));
        return;
    }
    long long k = 0;
#if defined(__SSE2__)
    for (; k + 4 <= n; k += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k)));
#endif
    for (; k < n; ++k)
        to[k] = from[k];
}

// to[k] = from[2 k] for k < n: a chip at half size. Reads no further than from[2 n - 2].
void HalveRow(QRgb* to, const QRgb* from, long long n)
{
    long long k = 0;
#if defined(__SSE2__)
    for (; k + 4 <= n; k += 4) {
        const QRgb* p = from + 2 * k;
        const __m128 a = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));      // 0 1 2 3
        const __m128 b = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3)));  // 3 4 5 6
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k),
                         _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 2, 0))));
    }
#endif
    for (; k < n; ++k)
        to[k] = from[2 * k];
}

}  // namespace

void StretchRows(Pixels out, long long ox, long long oy, ConstPixels in, const Stretch& s, long long i0,
                 long long i1, long long j0, long long j1, SampleCache& cache)
{
    const long long n = i1 - i0;
    const int* rows = cache.Table(SampleCache::kRows, s.sh, s.h, j0, j1 - j0);
    QRgb* const to = out.bits + (j0 - oy) * out.stride + (i0 - ox);
    const qsizetype rowCount = qsizetype(j1 - j0);
    if (s.sw == s.w || s.sw == 2LL * s.w) {
        // Whole-number steps: sample i is sx + i or sx + 2 i.
        const bool halve = s.sw != s.w;
        const long long first = s.sx + (halve ? 2 * i0 : i0);
        for (qsizetype r = 0; r < rowCount; ++r) {
            const QRgb* from = in.bits + (s.sy + rows[r]) * in.stride + first;
            if (halve)
                HalveRow(to + r * out.stride, from, n);
            else
                CopyRow(to + r * out.stride, from, n);
        }
        return;
    }
    const int* columns = cache.Table(SampleCache::kColumns, s.sw, s.w, i0, n);
    for (qsizetype r = 0; r < rowCount; ++r) {
        QRgb* row = to + r * out.stride;
        // An enlarged row repeats the one above it: copy it rather than sample again.
        if (r > 0 && rows[r] == rows[r - 1]) {
            CopyRow(row, row - out.stride, n);
            continue;
        }
        const QRgb* from = in.bits + (s.sy + rows[r]) * in.stride;
        for (long long k = 0; k < n; ++k)
            row[k] = from[s.sx + columns[k]];
    }
}

}  // namespace platform
