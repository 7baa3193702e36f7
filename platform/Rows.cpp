// The row routines behind memory surfaces and windows' backing images: fills,
// nearest-neighbour copies of 32-bit pixels, and the same laid over by their alpha.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/BitmapData.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

constexpr qsizetype kCacheLine = 64;

// True when the stride is not a whole number of cache lines or is an odd number of them. Rows a
// large power of two apart, such as 4096 bytes, compete for the same few cache sets; an odd count
// of lines spreads them.
bool RowsSpread(const QImage& image)
{
    const qsizetype stride = image.bytesPerLine();
    return stride % kCacheLine != 0 || (stride / kCacheLine) % 2 == 1;
}

}  // namespace

QImage NewImage(int width, int height, QImage::Format format)
{
    if (width <= 0 || height <= 0)
        return QImage();
    // Rounds the row up to whole cache lines, then to an odd number of them. 100 pixels take 400
    // bytes, so 7 lines or 448 bytes; 1024 pixels fill 64 lines and get 65, or 4160 bytes. The
    // format must have 32 bits a pixel.
    qsizetype lines = (qsizetype(width) * qsizetype(sizeof(QRgb)) + kCacheLine - 1) / kCacheLine;
    lines += lines % 2 == 0 ? 1 : 0;
    const qsizetype stride = lines * kCacheLine;
    // aligned_alloc wants a size that is a multiple of the alignment, which the stride ensures.
    // The pixels are left uninitialised.
    void* data = std::aligned_alloc(std::size_t(kCacheLine), std::size_t(stride * height));
    if (!data)
        return QImage();
    // The image frees the buffer with its last copy.
    return QImage(static_cast<uchar*>(data), width, height, stride, format, std::free, data);
}

QImage WithSpreadRows(QImage image, QImage::Format format)
{
    if (image.isNull() || (image.format() == format && RowsSpread(image)))
        return image;
    if (image.format() != format)
        image = image.convertToFormat(format);
    QImage spread = NewImage(image.width(), image.height(), format);
    if (spread.isNull())
        return spread;
    const std::size_t rowBytes = std::size_t(image.width()) * sizeof(QRgb);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(spread.scanLine(y), image.constScanLine(y), rowBytes);
    return spread;
}

Pixels PixelsOf(QImage& image)
{
    // bits() detaches an image that shares its pixels, so writing through the result leaves other
    // copies alone. The stride is counted in pixels, not bytes.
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
    // True when all four bytes equal the lowest: 0xFFFFFFFF passes, 0xFFFF0000 does not. memset
    // can only repeat a single byte.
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

// The rectangle excludes x1 and y1, and nothing is drawn when it is empty. It isn't clipped here:
// the caller must keep it inside the surface.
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

// Element k of the result is the source index for destination position first + k, that is (first +
// k) * from / to rounded down: 2 samples stretched to 5 give 0 0 0 1 1. The pointer holds only
// until a later call for the same axis reuses its entry; the axes have separate entries, so a row
// and a column table can be in use together.
const int* SampleCache::Table(Axis axis, int from, int to, long long first, long long count)
{
    constexpr int kMaxWhole = 1 << 15;
    Entry* entries = m_entries[axis];
    if (to > kMaxWhole) {
        // A huge stretch, clipped to a surface: only the part in use, never kept.
        Entry& e = entries[0];
        // Marks the entry as holding no whole table, so that the search below doesn't match it for
        // a real length.
        e.to = 0;
        e.at.resize(std::size_t(count));
        for (long long k = 0; k < count; ++k)
            e.at[std::size_t(k)] = int((first + k) * from / to);
        return e.at.data();
    }
    for (unsigned k = 0; k < kEntries; ++k)
        if (entries[k].to == to && entries[k].from == from)
            return entries[k].at.data() + first;
    // Entries are replaced in turn. The whole table is built, not just the part asked for, so that
    // other clips of the same stretch can use it.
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
// Destination pixels i0 to i0 + n - 1 of a row twice as wide as `from`: pixel i is from[i / 2].
void DoubleRow(QRgb* to, const QRgb* from, long long i0, long long n)
{
    // An odd start begins with the second half of a pair. With i0 = 3 and n = 4 the source pixels
    // are 1, 2, 2, 3. For an odd i0, n must be at least 1.
    long long k = 0, i = i0 >> 1;
    if (i0 & 1)
        to[k++] = from[i++];
    for (; k + 2 <= n; k += 2, ++i)
        to[k] = to[k + 1] = from[i];
    if (k < n)
        to[k] = from[i];
}

void HalveRow(QRgb* to, const QRgb* from, long long n)
{
    long long k = 0;
#if defined(__SSE2__)
    for (; k + 4 <= n; k += 4) {
        const QRgb* p = from + 2 * k;
        const __m128 a = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));      // 0 1 2 3
        // Starts at pixel 3 rather than 4 so that pixel 7, which may lie past the source row, is
        // not read. The shuffle takes lanes 0 and 2 of a, then 1 and 3 of b: pixels 0, 2, 4, 6.
        const __m128 b = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3)));  // 3 4 5 6
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k),
                         _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 2, 0))));
    }
#endif
    for (; k < n; ++k)
        to[k] = from[2 * k];
}

}  // namespace

// Draws columns i0 to i1 and rows j0 to j1, ends excluded, of a stretch s.w by s.h pixels large.
// These are positions within the stretch, and (ox, oy) is the one that falls on out's first pixel.
// Rows go through the table; columns have shortcuts for equal, half and double width, so height
// and width may scale differently.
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
    if (s.w == 2LL * s.sw) {
        // Twice the size (the 200 % zoom): every source pixel twice, and rows that
        // repeat the one above copied.
        for (qsizetype r = 0; r < rowCount; ++r) {
            QRgb* row = to + r * out.stride;
            // The row above is already written, because rows run downwards; the first row has none
            // to copy.
            if (r > 0 && rows[r] == rows[r - 1])
                CopyRow(row, row - out.stride, n);
            else
                DoubleRow(row, in.bits + (s.sy + rows[r]) * in.stride + s.sx, i0, n);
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

// Records two bits a pixel, stored by strips 64 pixels wide and then by row, so that Of reads
// consecutive words going down a strip. In an image 10 high, pixel (70, 3) is bit 6 of word 1 * 10
// + 3 = 13. After the image changes the bits must be built again.
void AlphaCoverage::Build(const QImage& argb)
{
    m_bits.clear();
    m_height = argb.isNull() ? 0 : argb.height();
    if (argb.isNull())
        return;
    const qsizetype words = (argb.width() + 63) / 64;
    m_bits.assign(std::size_t(words * m_height), Bits());
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const int a = qAlpha(row[x]);
            Bits& bits = m_bits[std::size_t((x >> 6) * m_height + y)];
            const std::uint64_t bit = std::uint64_t(1) << (x & 63);
            // Alpha 255 sets only notClear, 0 only notOpaque, and anything between sets both.
            if (a != 255)
                bits.notOpaque |= bit;
            if (a != 0)
                bits.notClear |= bit;
        }
    }
}

// Tells whether a rectangle, x1 and y1 excluded, is wholly opaque, wholly clear or mixed. It must
// lie inside the image and hold at least one pixel; no bounds are checked.
AlphaCoverage::Kind AlphaCoverage::Of(int x0, int x1, int y0, int y1) const
{
    std::uint64_t notOpaque = 0, notClear = 0;
    const int w0 = x0 >> 6, w1 = (x1 - 1) >> 6;
    for (int w = w0; w <= w1; ++w) {
        // The first and last strips are cut to the range; both cuts apply when they are the same
        // strip. For x0 = 60 and x1 = 70, strip 0 keeps bits 60 to 63 and strip 1 bits 0 to 5.
        std::uint64_t mask = ~std::uint64_t(0);
        if (w == w0)
            mask &= ~std::uint64_t(0) << (x0 & 63);
        if (w == w1)
            mask &= ~std::uint64_t(0) >> (63 - ((x1 - 1) & 63));
        const Bits* column = m_bits.data() + w * m_height;
        std::uint64_t o = 0, c = 0;
        for (int y = y0; y < y1; ++y) {
            o |= column[y].notOpaque;
            c |= column[y].notClear;
        }
        notOpaque |= o & mask;
        notClear |= c & mask;
    }
    return !notOpaque ? kOpaque : !notClear ? kClear : kMixed;
}

namespace {

// (t + 1 + (t >> 8)) >> 8 is t / 255 for every t below 65535.
inline int Div255(int t) { return (t + 1 + (t >> 8)) >> 8; }

// to[k] = from[k] laid over to[k] by from[k]'s alpha.
void BlendRow(QRgb* to, const QRgb* from, long long n)
{
    long long k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), alphaBits = _mm_set1_epi32(int(0xFF000000u));
    const __m128i c255 = _mm_set1_epi16(255), c127 = _mm_set1_epi16(127), one = _mm_set1_epi16(1);
    const auto blend = [&](__m128i s, __m128i d) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        // The largest sum, 255 * 255 + 127 = 65152, fits an unsigned 16-bit lane, and so does
        // 65407 after the correction below; adding 127 rounds to nearest.
        __m128i t = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, _mm_sub_epi16(c255, a))), c127);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
    };
    for (; k + 4 <= n; k += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
        const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaBits), alphaBits));
        if (opaque == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), s);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaBits), zero)) == 0xFFFF)
            continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + k));
        const __m128i low = blend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i high = blend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        // The destination counts as opaque, so the alpha of blended pixels is forced to 255.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), _mm_or_si128(_mm_packus_epi16(low, high), alphaBits));
    }
#endif
    for (; k < n; ++k) {
        const QRgb s = from[k], d = to[k];
        const int a = qAlpha(s);
        // For 200 over 100 at alpha 128 the sum is 25600 + 12700 + 127 = 38427, and Div255 gives
        // 150. The source is multiplied by its alpha here, so its colours must not be
        // premultiplied.
        const auto mix = [a](int sc, int dc) { return Div255(sc * a + dc * (255 - a) + 127); };
        to[k] = qRgb(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)), mix(qBlue(s), qBlue(d)));
    }
}

}  // namespace

// Works like StretchRows, but cover decides for each row whether to copy, skip or blend it. cover
// must describe the same image as in, and i1 must lie beyond i0, as the last column is looked up.
void BlendStretchRows(Pixels out, long long ox, long long oy, ConstPixels in, const AlphaCoverage& cover,
                      const Stretch& s, long long i0, long long i1, long long j0, long long j1, SampleCache& cache)
{
    const long long n = i1 - i0;
    const int* rows = cache.Table(SampleCache::kRows, s.sh, s.h, j0, j1 - j0);
    const bool unit = s.sw == s.w, halve = s.sw == 2LL * s.w;
    const int* columns = unit || halve ? nullptr : cache.Table(SampleCache::kColumns, s.sw, s.w, i0, n);
    const auto column = [&](long long i) { return unit ? i : halve ? 2 * i : columns[i - i0]; };
    // The span of source columns touched. At half width it includes pixels that are not sampled,
    // so a row may count as mixed although its samples are opaque; blending those gives the same
    // colours, only slower.
    const int x0 = int(s.sx + column(i0)), x1 = int(s.sx + column(i1 - 1) + 1);
    // The samples of one source row, for the rows an enlargement repeats.
    thread_local std::vector<QRgb> samples;
    const auto sample = [&](QRgb* to, const QRgb* from) {
        if (unit)
            CopyRow(to, from + i0, n);
        else if (halve)
            HalveRow(to, from + 2 * i0, n);
        else
            for (long long k = 0; k < n; ++k)
                to[k] = from[columns[k]];
    };
    QRgb* const to = out.bits + (j0 - oy) * out.stride + (i0 - ox);
#if defined(__SSE2__)
    // Blending reads the destination, whose rows lie far apart (a window's image is
    // larger than the cache nearest the core): ask for them all at once rather than
    // waiting for each in turn.
    for (qsizetype r = 0; r < qsizetype(j1 - j0); ++r)
        for (long long k = 0; k < n; k += 16)
            _mm_prefetch(reinterpret_cast<const char*>(to + r * out.stride + k), _MM_HINT_T0);
#endif
    AlphaCoverage::Kind before = AlphaCoverage::kClear;
    for (qsizetype r = 0; r < qsizetype(j1 - j0); ++r) {
        QRgb* row = to + r * out.stride;
        const bool again = r > 0 && rows[r] == rows[r - 1];
        const int y = s.sy + rows[r];
        const AlphaCoverage::Kind kind = again ? before : cover.Of(x0, x1, y, y + 1);
        before = kind;
        const QRgb* from = in.bits + y * in.stride + s.sx;
        if (kind == AlphaCoverage::kOpaque) {
            if (again)
                CopyRow(row, row - out.stride, n);
            else
                sample(row, from);
        } else if (kind == AlphaCoverage::kMixed) {
            if (unit) {
                BlendRow(row, from + i0, n);
                continue;
            }
            // The row above can't be copied as in the opaque case, since it was blended with its
            // own background; only the sampled source is reused.
            if (!again) {
                samples.resize(std::size_t(n));
                sample(samples.data(), from);
            }
            BlendRow(row, samples.data(), n);
        }
    }
}

}  // namespace platform
