// Reading bitmap files, and the row routines behind memory surfaces. Qt's reader
// accepts files whose pixel data is cut short and leaves the missing pixels undefined,
// so the header's promises are checked first.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include "platform/BitmapData.h"
#include "platform/Dc.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr long long kMaxSide = 32768;
// A chip set of up to 8192 × 8192 pixels: the converted 32-bit image takes 256 MiB. The
// cap also bounds what a small run-length coded file can make the reader allocate.
constexpr long long kMaxPixelBytes = 1LL << 28;
constexpr qint64 kMaxFileBytes = (1LL << 28) + (1LL << 20);

enum : std::uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };

std::uint32_t U32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

// An RLE stream is complete when it reaches its end mark, or its last row, inside the data.
bool RleComplete(const std::uint8_t* p, std::size_t n, long long height, bool rle4)
{
    std::size_t i = 0;
    long long rows = 0;
    while (i + 2 <= n) {
        const std::uint8_t count = p[i], code = p[i + 1];
        i += 2;
        if (count)
            continue;  // an encoded run
        if (code == 0) {
            if (++rows >= height)
                return true;
        } else if (code == 1) {
            return true;
        } else if (code == 2) {
            if (i + 2 > n)
                return false;
            rows += p[i + 1];
            i += 2;
            if (rows >= height)
                return true;
        } else {
            std::size_t bytes = rle4 ? (code + 1u) / 2u : code;
            bytes = (bytes + 1) & ~std::size_t(1);  // absolute runs are word aligned
            if (i + bytes > n)
                return false;
            i += bytes;
        }
    }
    return false;
}

// Checks the headers and that every byte of pixel data they promise is present.
bool HeaderPromisesKept(const std::uint8_t* p, std::size_t size)
{
    if (size < 26 || p[0] != 'B' || p[1] != 'M')
        return false;
    const std::uint32_t offBits = U32(p + 10);
    const std::uint32_t infoSize = U32(p + 14);
    long long width, height;
    unsigned bits;
    std::uint32_t compression = BI_RGB, colorsUsed = 0;
    std::size_t paletteEntry = 4, masks = 0;
    if (infoSize == 12) {
        width = U16(p + 18);
        height = U16(p + 20);
        bits = U16(p + 24);
        paletteEntry = 3;
    } else if (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 108 || infoSize == 124) {
        if (size < 14 + std::size_t(infoSize))
            return false;
        width = std::int32_t(U32(p + 18));
        height = std::int32_t(U32(p + 22));
        bits = U16(p + 28);
        compression = U32(p + 30);
        colorsUsed = U32(p + 46);
        if (infoSize == 40 && compression == BI_BITFIELDS)
            masks = 12;
    } else {
        return false;
    }
    const bool topDown = height < 0;
    height = topDown ? -height : height;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || width * height * 4 > kMaxPixelBytes)
        return false;
    switch (compression) {
    case BI_RGB:
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return false;
        break;
    case BI_RLE8:
    case BI_RLE4:
        if (topDown || bits != (compression == BI_RLE8 ? 8u : 4u))
            return false;
        break;
    case BI_BITFIELDS:
        if (bits != 16 && bits != 32)
            return false;
        break;
    default:
        return false;
    }
    std::size_t palette = 0;
    if (bits <= 8) {
        const std::uint32_t colors = colorsUsed ? colorsUsed : (1u << bits);
        if (colors > 256)
            return false;
        palette = colors * paletteEntry;
    }
    const std::size_t tables = 14 + std::size_t(infoSize) + masks + palette;
    if (tables > size)
        return false;
    const std::size_t start = offBits ? offBits : tables;
    if (start > size)
        return false;
    if (compression == BI_RLE8 || compression == BI_RLE4)
        return RleComplete(p + start, size - start, height, compression == BI_RLE4);
    const long long stride = (width * bits + 31) / 32 * 4;
    return (long long)(size - start) >= stride * height;
}

void RaiseReaderLimit()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(int(kMaxPixelBytes >> 20) + 1); });
}

}  // namespace

HBITMAP LoadBitmapFromMemory(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!bytes || size > std::size_t(kMaxFileBytes) || !HeaderPromisesKept(bytes, size))
        return nullptr;
    RaiseReaderLimit();
    const QByteArray view = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(size));
    QBuffer buffer;
    buffer.setData(view);
    if (!buffer.open(QIODevice::ReadOnly))
        return nullptr;
    QImageReader reader(&buffer, "bmp");
    QImage image = reader.read();
    if (image.isNull())
        return nullptr;
    image = platform::WithSpreadRows(image.convertToFormat(QImage::Format_RGB32));
    if (image.isNull())
        return nullptr;
    auto bitmap = std::make_unique<BitmapData>();
    bitmap->image = std::move(image);
    return bitmap.release();
}

HANDLE LoadImageW(HINSTANCE, const wchar_t* path, UINT type, int, int, UINT flags)
{
    if (!path || type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE))
        return nullptr;
    QFile file(QString::fromWCharArray(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return nullptr;
    const QByteArray contents = file.readAll();
    return LoadBitmapFromMemory(contents.constData(), std::size_t(contents.size()));
}

void DeleteObject(HBITMAP bitmap)
{
    delete bitmap;
}

HBITMAP CreateCompatibleBitmap(CDC*, int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        (long long)width * height * 4 > kMaxPixelBytes)
        return nullptr;
    QImage image = platform::NewImage(width, height);
    if (image.isNull())
        return nullptr;
    image.fill(qRgb(0, 0, 0));
    auto bitmap = std::make_unique<BitmapData>();
    bitmap->image = std::move(image);
    return bitmap.release();
}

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
        const QRgb* from = in.bits + (s.sy + rows[r]) * in.stride;
        QRgb* row = to + r * out.stride;
        for (long long k = 0; k < n; ++k)
            row[k] = from[s.sx + columns[k]];
    }
}

}  // namespace platform
