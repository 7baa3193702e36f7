// Reading chip-set pictures. Qt's readers accept files whose pixel data is cut short and
// leave the missing pixels undefined, so each file's structure is checked first.
#include <mutex>
#include <string>
#include <string_view>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include "platform/BitmapData.h"
#include "platform/Dc.h"
#include "platform/PictureChecks.h"
#include "platform/Shell.h"

namespace {

// Tested before any product is formed, this keeps width * height * 4 at 2^32 or less, well inside
// a long long.
constexpr long long kMaxSide = 32768;
// A chip set of up to 8192 × 8192 pixels: the converted 32-bit image takes 256 MiB. The
// cap also bounds what a small run-length coded file can make the reader allocate.
constexpr long long kMaxPixelBytes = 1LL << 28;
// The extra 1 MiB leaves room for headers and tables around pixel data of the largest size.
constexpr qint64 kMaxFileBytes = (1LL << 28) + (1LL << 20);

enum : std::uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };

// Little-endian: bytes 36 04 00 00 give 1078. The top byte is widened to unsigned before its
// shift, since a value of 128 or more would not fit an int.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

// An RLE stream is complete when it reaches its end mark, or its last row, inside the data.
bool RleComplete(const std::uint8_t* p, std::size_t n, long long height, bool rle4)
{
    std::size_t i = 0;
    long long rows = 0;
    // Codes come in pairs: a nonzero count with its colour, or zero with 0 for end of row, 1 for
    // end of picture, 2 for a jump, and 3 or more for that many literal pixels.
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
            // A jump carries a column step and a row step; only the rows matter here.
            rows += p[i + 1];
            i += 2;
            if (rows >= height)
                return true;
        } else {
            // Five literal pixels take 3 bytes in RLE4, padded to 4, and 5 bytes in RLE8, padded
            // to 6.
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
    // 26 bytes are the 14-byte file header and the smallest info header of 12, enough for every
    // field read before the next size test.
    if (size < 26 || p[0] != 'B' || p[1] != 'M')
        return false;
    const std::uint32_t offBits = U32(p + 10);
    const std::uint32_t infoSize = U32(p + 14);
    long long width, height;
    unsigned bits;
    std::uint32_t compression = BI_RGB, colorsUsed = 0;
    std::size_t paletteEntry = 4, masks = 0;
    // This oldest header has unsigned 16-bit sides, so its rows cannot be top-down, and palette
    // entries of three bytes.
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
        // Only after a 40-byte header do the three colour masks follow separately; the longer
        // headers contain them.
        if (infoSize == 40 && compression == BI_BITFIELDS)
            masks = 12;
    } else {
        return false;
    }
    // A negative height means the top row is stored first. Negating it as a long long is defined
    // even for the lowest 32-bit value.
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
        // Run-length coding exists only for bottom-up pictures, at the depth its name gives.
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
        // Zero means a full palette: 16 colours at 4 bits, 256 at 8.
        const std::uint32_t colors = colorsUsed ? colorsUsed : (1u << bits);
        if (colors > 256)
            return false;
        palette = colors * paletteEntry;
    }
    // For an 8-bit picture with a 40-byte header and full palette this is 14 + 40 + 0 + 1024 =
    // 1078.
    const std::size_t tables = 14 + std::size_t(infoSize) + masks + palette;
    if (tables > size)
        return false;
    const std::size_t start = offBits ? offBits : tables;
    // Without this test the unsigned size - start below would wrap round to a huge number.
    if (start > size)
        return false;
    if (compression == BI_RLE8 || compression == BI_RLE4)
        return RleComplete(p + start, size - start, height, compression == BI_RLE4);
    // Rows are padded to four bytes: 3 pixels at 24 bits are 72 bits, and (72 + 31) / 32 * 4 gives
    // 12 bytes.
    const long long stride = (width * bits + 31) / 32 * 4;
    return (long long)(size - start) >= stride * height;
}

void RaiseReaderLimit()
{
    static std::once_flag once;
    // Qt counts this limit in megabytes and keeps one for the whole process. The result is 257,
    // one above the pixel cap, so the largest accepted picture is not refused by the reader.
    std::call_once(once, [] { QImageReader::setAllocationLimit(int(kMaxPixelBytes >> 20) + 1); });
}

bool WithinLimits(long long width, long long height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height * 4 <= kMaxPixelBytes;
}

// Transparent pixels are shown on the view's white: a over white is c a + 255 (1 - a).
QImage BlendedOntoWhite(const QImage& argb)
{
    QImage out = platform::NewImage(argb.width(), argb.height());
    if (out.isNull())
        return out;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        QRgb* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = from[x];
            const int a = qAlpha(c);
            // Adding 127 rounds to the nearest value: v = 10 with a = 200 gives 16152 / 255 = 63.
            // Alpha 255 returns v unchanged and alpha 0 gives 255.
            const auto blend = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
            to[x] = qRgb(blend(qRed(c)), blend(qGreen(c)), blend(qBlue(c)));
        }
    }
    return out;
}

bool AnyTransparent(const QImage& argb)
{
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(row[x]) != 255)
                return true;
    }
    return false;
}

struct PictureFormat {
    const char* extension;   // without its period
    const char* name;        // the toolkit's name of the format
    // Runs over the whole file before Qt sees it; false refuses the picture.
    bool (*complete)(const std::uint8_t*, std::size_t);
};
constexpr PictureFormat kPictureFormats[] = {
    {"png", "png", platform::PngComplete},   {"gif", "gif", platform::GifComplete},
    {"jpg", "jpeg", platform::JpegComplete}, {"jpeg", "jpeg", platform::JpegComplete},
    {"webp", "webp", platform::WebpComplete},
};

const PictureFormat* PictureFormatNamed(std::string_view extension)
{
    for (const PictureFormat& format : kPictureFormats)
        if (extension == format.extension)
            return &format;
    return nullptr;
}

// The format of a path's extension (compared exactly), or null.
const PictureFormat* PictureFormatOf(const wchar_t* path)
{
    const wchar_t* ext = PathFindExtensionW(path);
    if (!ext || *ext != L'.')
        return nullptr;
    std::string narrow;
    for (const wchar_t* p = ext + 1; *p; ++p) {
        // Refused rather than narrowed: the cast to char could turn U+0170 into 'p' and make a
        // false match.
        if (*p > 0x7F)
            return nullptr;
        narrow += char(*p);
    }
    return PictureFormatNamed(narrow);
}

// The reader reads the caller's bytes where they are; they outlive the buffer.
bool OpenInPlace(QBuffer& buffer, const std::uint8_t* bytes, std::size_t size)
{
    // Both loaders open their buffer here, so the limit is in place before either reader decodes
    // anything.
    RaiseReaderLimit();
    buffer.setData(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(size)));
    return buffer.open(QIODevice::ReadOnly);
}

}  // namespace

// False for .bmp too, which is not in the table and has its own loader.
bool IsPictureFileName(const wchar_t* path)
{
    return PictureFormatOf(path) != nullptr;
}

// The caller owns the returned handle and releases it with DeleteObject. The format is one of the
// table's extensions, and null comes back for any failure.
HBITMAP LoadPictureFromMemory(const void* data, std::size_t size, const char* format)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const PictureFormat* kind = PictureFormatNamed(format ? format : "");
    if (!bytes || !kind || size > std::size_t(kMaxFileBytes) || !kind->complete(bytes, size))
        return nullptr;
    QBuffer buffer;
    if (!OpenInPlace(buffer, bytes, size))
        return nullptr;
    // The named format only: a file is never read as some other kind it happens to hold.
    QImageReader reader(&buffer, kind->name);
    reader.setAutoDetectImageFormat(false);
    // Orientation notes in the file are ignored, so pixels stay where they are stored.
    reader.setAutoTransform(false);
    const QSize promised = reader.size();
    // Refuses an oversized picture before it is decoded. A reader may not know the size in
    // advance, so the decoded image is measured again below.
    if (promised.isValid() && !WithinLimits(promised.width(), promised.height()))
        return nullptr;
    QImage image;
    if (!reader.read(&image) || image.isNull() || !WithinLimits(image.width(), image.height()))
        return nullptr;
    auto bitmap = std::make_unique<BitmapData>();
    if (image.hasAlphaChannel()) {
        QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        if (argb.isNull())
            return nullptr;
        // An alpha channel whose pixels are all opaque is dropped, and withAlpha stays null.
        // Otherwise the blend has to come first, because argb is moved away on the next line.
        if (AnyTransparent(argb)) {
            image = BlendedOntoWhite(argb);
            bitmap->withAlpha = platform::WithSpreadRows(std::move(argb), QImage::Format_ARGB32);
            if (bitmap->withAlpha.isNull())
                return nullptr;
        }
    }
    image = platform::WithSpreadRows(image.convertToFormat(QImage::Format_RGB32));
    if (image.isNull())
        return nullptr;
    bitmap->image = std::move(image);
    return bitmap.release();
}

HBITMAP LoadBitmapFromMemory(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The structure is checked before Qt reads it, and the size cap before that.
    if (!bytes || size > std::size_t(kMaxFileBytes) || !HeaderPromisesKept(bytes, size))
        return nullptr;
    QBuffer buffer;
    if (!OpenInPlace(buffer, bytes, size))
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

// The instance and the wanted width and height are ignored: the picture loads at its own size, and
// only from a file.
HANDLE LoadImageW(HINSTANCE, const wchar_t* path, UINT type, int, int, UINT flags)
{
    CString notRegular;
    if (!path || type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE) || !CheckRegularFile(path, notRegular))
        return nullptr;
    QFile file(QString::fromWCharArray(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return nullptr;
    const QByteArray contents = file.readAll();
    // The extension alone picks the loader; a name outside the table is read as BMP. The extension
    // is passed on, not the toolkit's name, because the lookup there goes by extension.
    if (const PictureFormat* kind = PictureFormatOf(path))
        return LoadPictureFromMemory(contents.constData(), std::size_t(contents.size()), kind->extension);
    return LoadBitmapFromMemory(contents.constData(), std::size_t(contents.size()));
}

void DeleteObject(HBITMAP bitmap)
{
    // A handle is a plain pointer to its BitmapData, so null does nothing and a handle must not be
    // deleted twice.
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
    // NewImage leaves its pixels undefined, so a new bitmap is made black here.
    image.fill(qRgb(0, 0, 0));
    auto bitmap = std::make_unique<BitmapData>();
    bitmap->image = std::move(image);
    return bitmap.release();
}
