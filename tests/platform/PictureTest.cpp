// Chip sets in PNG, GIF, JPEG and WebP: the same chips as the equivalent bitmap,
// transparency shown on white, and damaged files refused.
#include <gtest/gtest.h>

#include <functional>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include "platform/Dc.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Encodes small generated pictures in several file formats, loads them through the layer and
// compares them pixel by pixel with the same picture loaded as a bitmap. Picture paints with
// Colour or Grey, Encode uses Qt's writers and MakeGif assembles its file by hand. Loading goes
// through a file with Load or straight from memory with LoadPictureFromMemory. For the refusal
// tests, PNG files are changed in the header or the image data and given correct chunk checksums
// again, so that checks further inside the reader are reached.
constexpr int kW = 13, kH = 7;   // odd sizes exercise row padding

// Channels are multiples of 8 and take few distinct values, so that every format,
// palettes included, holds them exactly.
QRgb Colour(int x, int y) { return qRgb((x * 40) & 0xF8, (y * 24) & 0xF8, ((x + y) * 16) & 0xF8); }
// The largest value is Grey(12, 6) = (12 + 18) * 8 = 240, so nothing wraps past 255. Equal
// channels let the greyscale formats hold the colour.
QRgb Grey(int x, int y) { const int g = ((x + 3 * y) * 8) & 0xF8; return qRgb(g, g, g); }

QImage Picture(QRgb (*colour)(int, int))
{
    QImage image(kW, kH, QImage::Format_RGB32);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            image.setPixel(x, y, colour(x, y));
    return image;
}

std::string Encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Wrapped in a string_view because == on two char pointers would compare addresses, not text.
    if (std::string_view(format) == "webp")
        writer.setQuality(100);   // lossless
    // EXPECT and not ASSERT, which can be used only in functions returning void.
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes.toStdString();
}

// A GIF of the picture's colours (at most 256) with codes of 9 bits: the table is
// cleared before it would grow past them.
std::string MakeGif(const QImage& picture)
{
    // Colours enter the palette in order of first appearance, and indices holds one palette
    // position per pixel, row by row. The 91 pixels of a 13 x 7 picture can never need more than
    // 256 entries.
    QVector<QRgb> palette;
    std::vector<int> indices;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            int i = int(palette.indexOf(c));
            if (i < 0) {
                i = int(palette.size());
                palette.push_back(c);
            }
            indices.push_back(i);
        }
    std::string g = "GIF89a";
    // GIF stores its 16-bit numbers low byte first: a width of 13 becomes 0D 00.
    auto put16 = [&g](int v) { g += char(v & 0xFF); g += char(v >> 8); };
    put16(picture.width());
    put16(picture.height());
    g += char(0xF7);   // a global table of 256 colours
    g += '\0';
    g += '\0';
    // The header has promised 256 entries, so unused ones are filled with black. A shorter table
    // would make the reader take the following bytes for colours.
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < palette.size() ? palette[i] : 0;
        g += char(qRed(c));
        g += char(qGreen(c));
        g += char(qBlue(c));
    }
    g += ',';
    put16(0);
    put16(0);
    put16(picture.width());
    put16(picture.height());
    // No local colour table and no interlacing: the rows follow from top to bottom and use the
    // global table.
    g += '\0';
    // With 8 bits per index, 256 is the clear code and 257 the end code, and codes start out 9
    // bits wide.
    g += char(8);   // minimum code size
    std::string data;
    unsigned bits = 0, count = 0;
    // Packs 9-bit codes low bits first and emits each full byte. The first code, 256, gives the
    // byte 00 and leaves one bit, 1; the index 0 after it gives 01 and leaves two bits.
    auto code = [&](unsigned c) {
        bits |= c << count;
        for (count += 9; count >= 8; count -= 8, bits >>= 8)
            data += char(bits & 0xFF);
    };
    // A decoder adds about one table entry per code, starting at 258, and widens its codes when
    // the table reaches 512. Clearing every 200 indices keeps it below 458, so 9 bits stay right
    // throughout.
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i % 200 == 0)
            code(256);   // clear
        code(unsigned(indices[i]));
    }
    code(257);   // end
    // The last code rarely ends on a byte boundary; its remaining bits go out in a final byte
    // padded with zeros.
    if (count)
        data += char(bits & 0xFF);
    // Image data is stored in blocks with a one-byte length, hence at most 255 bytes each. The 13
    // x 7 picture takes 93 codes, or 837 bits, which is 105 bytes in a single block.
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        g += char(n);
        g += data.substr(at, n);
    }
    // A block of length zero ends the image data.
    g += '\0';
    g += ';';
    return g;
}

// A bottom-up 24-bit bitmap of the picture.
std::string MakeBmp(const QImage& picture)
{
    // Three bytes per pixel make a row of 13 * 3 = 39 bytes, which the file pads to 40.
    return Encode(picture.convertToFormat(QImage::Format_RGB888), "bmp");
}

// Selects the loaded picture into a memory DC, through which its size and pixels are read. ok
// tells whether there was a handle at all.
struct Loaded {
    explicit Loaded(HANDLE handle) : ok(handle != nullptr)
    {
        dc.CreateCompatibleDC(nullptr);
        dc.SelectBitmap(static_cast<HBITMAP>(handle));
    }
    CDC dc;
    bool ok;
};

HANDLE Load(const QString& path)
{
    // Zero for width and height asks for the picture's own size, which the comparisons depend on.
    return LoadImageW(nullptr, path.toStdWString().c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
}

// The loops run over kW x kH, so this fits pictures of that size only. A failed ASSERT leaves this
// helper but not the test that called it.
void ExpectSamePixels(CDC& a, CDC& b)
{
    ASSERT_EQ(a.GetBitmapSize(), b.GetBitmapSize());
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_EQ(a.GetPixel(x, y), b.GetPixel(x, y)) << x << "," << y;
}

TEST(LoadPicture, PngOfEveryKindShowsTheBitmapsPixels)
{
    TempDir dir;
    struct Case {
        const char* name;
        QImage::Format format;
        QRgb (*colour)(int, int);
        int colourType, bitDepth;   // what the file's header must say
    };
    const Case cases[] = {
        {"rgb", QImage::Format_RGB32, Colour, 2, 8},
        {"rgba", QImage::Format_ARGB32, Colour, 6, 8},
        {"palette", QImage::Format_Indexed8, Colour, 3, 8},
        {"grey", QImage::Format_Grayscale8, Grey, 0, 8},
        {"rgb16", QImage::Format_RGBX64, Colour, 2, 16},
        {"rgba16", QImage::Format_RGBA64, Colour, 6, 16},
        {"grey16", QImage::Format_Grayscale16, Grey, 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = Picture(c.colour);
        const std::string png = Encode(picture.convertToFormat(c.format), "png");
        // Makes sure the bytes read next exist. After 8 bytes of signature, 8 of chunk length and
        // type and 8 of width and height, offset 24 holds the bit depth and 25 the colour type.
        // This proves that the writer really produced the kind of PNG the case is meant to cover.
        ASSERT_GT(png.size(), 26u);
        ASSERT_EQ(png[25], c.colourType);
        ASSERT_EQ(png[24], c.bitDepth);
        WriteFileBytes(dir.Path(QString(c.name) + ".png"), png);
        WriteFileBytes(dir.Path(QString(c.name) + ".bmp"), MakeBmp(picture));
        Loaded fromPng(Load(dir.Path(QString(c.name) + ".png")));
        Loaded fromBmp(Load(dir.Path(QString(c.name) + ".bmp")));
        ASSERT_TRUE(fromPng.ok);
        ASSERT_TRUE(fromBmp.ok);
        ExpectSamePixels(fromPng.dc, fromBmp.dc);
        EXPECT_EQ(fromPng.dc.GetBitmapRowWithAlpha(0), nullptr) << "an opaque picture has no transparency";
    }
}

TEST(LoadPicture, GifAndLosslessWebpShowTheBitmapsPixels)
{
    TempDir dir;
    const QImage picture = Picture(Colour);
    WriteFileBytes(dir.Path("chips.bmp"), MakeBmp(picture));
    WriteFileBytes(dir.Path("chips.gif"), MakeGif(picture));
    Loaded fromBmp(Load(dir.Path("chips.bmp")));
    Loaded fromGif(Load(dir.Path("chips.gif")));
    ASSERT_TRUE(fromGif.ok);
    ExpectSamePixels(fromGif.dc, fromBmp.dc);
    // WebP support comes from an optional Qt plugin, so it is tested only where that is installed.
    if (QImageReader::supportedImageFormats().contains("webp")) {
        WriteFileBytes(dir.Path("chips.webp"), Encode(picture, "webp"));
        Loaded fromWebp(Load(dir.Path("chips.webp")));
        ASSERT_TRUE(fromWebp.ok);
        ExpectSamePixels(fromWebp.dc, fromBmp.dc);
    }
    // JPEG is lossy: the picture loads at its size with colours near the original.
    WriteFileBytes(dir.Path("chips.jpg"), Encode(picture, "jpeg"));
    Loaded fromJpeg(Load(dir.Path("chips.jpg")));
    ASSERT_TRUE(fromJpeg.ok);
    EXPECT_EQ(fromJpeg.dc.GetBitmapSize(), CSize(kW, kH));
}

TEST(LoadPicture, TransparencyShowsWhiteAndIsKeptAside)
{
    QImage picture(4, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(10, 20, 30, 255));
    picture.setPixel(1, 0, qRgba(200, 100, 0, 0));
    picture.setPixel(2, 0, qRgba(0, 0, 0, 128));
    picture.setPixel(3, 0, qRgba(255, 0, 51, 51));
    const std::string png = Encode(picture, "png");
    Loaded loaded(LoadPictureFromMemory(png.data(), png.size(), "png"));
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.dc.GetPixel(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(loaded.dc.GetPixel(1, 0), RGB(255, 255, 255));
    // Half-transparent black over white: 255 * (255 - 128) / 255 = 127.
    EXPECT_EQ(loaded.dc.GetPixel(2, 0), RGB(127, 127, 127));
    // Alpha 51 is one fifth, so four fifths of white, 204, are added to a fifth of each channel:
    // 51 + 204 = 255, 0 + 204 = 204 and 10.2 + 204, rounded to 214.
    EXPECT_EQ(loaded.dc.GetPixel(3, 0), RGB(255, 204, 214));
    const std::uint8_t* row = loaded.dc.GetBitmapRowWithAlpha(0);
    ASSERT_NE(row, nullptr);
    // Blue, green, red, alpha for each pixel, with the colours as they were before blending. The
    // second pixel shows as white but still keeps its 0, 100, 200 here.
    const std::uint8_t want[16] = {30, 20, 10, 255, 0, 100, 200, 0, 0, 0, 0, 128, 51, 0, 255, 51};
    EXPECT_EQ(std::vector<std::uint8_t>(row, row + 16), std::vector<std::uint8_t>(want, want + 16));
}

// Overwrites four bytes in place, high byte first as PNG stores its numbers: 13 becomes 00 00 00
// 0D. The string must already reach to at + 4.
void PutBig32(std::string& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = char(v >> (24 - 8 * i));
}

std::uint32_t Crc(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc ^= std::uint8_t(ch);
        // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied only for a set bit.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// The IHDR chunk changed and its checksum made right again, so only the reader's own
// checks can refuse it.
std::string WithHeader(std::string png, std::uint32_t width, std::uint32_t height)
{
    // Width and height sit at offsets 16 and 20. The checksum covers the 4 type bytes and 13 data
    // bytes from offset 12, and is stored right behind them at 12 + 17 = 29.
    PutBig32(png, 16, width);
    PutBig32(png, 20, height);
    PutBig32(png, 29, Crc(png.substr(12, 17)));
    return png;
}

// The file with its image data (the zlib stream of its one IDAT chunk) changed by edit,
// every checksum of the chunks right.
std::string WithImageData(const std::string& png, const std::function<void(std::string&)>& edit)
{
    // The chunk starts with its length, four bytes before its type.
    const std::size_t at = png.find("IDAT") - 4;
    // The casts to uint8_t keep bytes of 0x80 and above from being sign-extended and spoiling the
    // sum.
    const std::uint32_t length = std::uint32_t(std::uint8_t(png[at])) << 24 | std::uint8_t(png[at + 1]) << 16 |
                                 std::uint8_t(png[at + 2]) << 8 | std::uint8_t(png[at + 3]);
    std::string data = png.substr(at + 8, length);
    edit(data);
    std::string chunk(8, '\0');
    PutBig32(chunk, 0, std::uint32_t(data.size()));
    chunk.replace(4, 4, "IDAT");
    chunk += data + std::string(4, '\0');
    // The checksum covers type and data but not the length, hence the start at 4. It can be
    // computed only once the edited data is in place.
    PutBig32(chunk, chunk.size() - 4, Crc(chunk.substr(4, data.size() + 4)));
    // The old chunk took 12 bytes besides its data: length, type and checksum.
    return png.substr(0, at) + chunk + png.substr(at + 12 + length);
}

TEST(LoadPicture, DamagedFilesAreRefused)
{
    const QImage picture = Picture(Colour);
    struct Format {
        const char* name;
        std::string bytes;
    };
    std::vector<Format> formats = {{"png", Encode(picture, "png")}, {"gif", MakeGif(picture)},
                                   {"jpg", Encode(picture, "jpeg")}};
    if (QImageReader::supportedImageFormats().contains("webp"))
        formats.push_back({"webp", Encode(picture, "webp")});
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        // The undamaged file must load first; otherwise the refusals below would prove nothing.
        HBITMAP whole = LoadPictureFromMemory(f.bytes.data(), f.bytes.size(), f.name);
        ASSERT_NE(whole, nullptr);
        DeleteObject(whole);
        // Cut short anywhere, from the signature to the last byte.
        for (std::size_t keep = 0; keep < f.bytes.size(); keep += keep < 64 ? 1 : 7)
            ASSERT_EQ(LoadPictureFromMemory(f.bytes.data(), keep, f.name), nullptr) << keep << " bytes";
        // Steps of 7 can jump over the last cut, so it is tried on its own. For the GIF just the
        // closing ';' is missing then, and that is refused as well.
        ASSERT_EQ(LoadPictureFromMemory(f.bytes.data(), f.bytes.size() - 1, f.name), nullptr);
    }

    const std::string png = formats[0].bytes;
    std::string flipped = png;
    // The file ends with 12 bytes of IEND, preceded by the 4 checksum bytes of the image data, so
    // this is the fourth byte from the end of the data. The checksum is left as it was and no
    // longer matches.
    flipped[png.size() - 20] = char(flipped[png.size() - 20] ^ 0x10);   // inside the image data
    std::string foreignBmp = MakeBmp(picture);
    struct Case {
        const char* name;
        std::string bytes;
        const char* format;
    };
    // The header cases keep a right chunk checksum and contradict the image data or a sane size.
    // Surplus rows are refused just like missing ones. Two cases hold a whole file under another
    // format's name, so the named format must match the content.
    const Case cases[] = {
        {"badChecksum", flipped, "png"},
        {"zeroWidth", WithHeader(png, 0, kH), "png"},
        {"absurdSize", WithHeader(png, 100000, 100000), "png"},
        {"moreRowsThanData", WithHeader(png, kW, kH * 50), "png"},
        {"wrongDataChecksum", WithImageData(png, [](std::string& d) { d.back() = char(d.back() ^ 1); }), "png"},
        {"streamCutShort", WithImageData(png, [](std::string& d) { d.resize(d.size() - 9); }), "png"},
        {"fewerRowsThanData", WithHeader(png, kW, kH - 1), "png"},
        {"bitmapNamedPng", foreignBmp, "png"},
        {"pngNamedGif", png, "gif"},
        {"badJpegHeader", std::string("\xFF\xD8\xFF\xC0\x00\x02\xFF\xD9", 8), "jpg"},
        {"unknownFormat", png, "tga"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadPictureFromMemory(c.bytes.data(), c.bytes.size(), c.format), nullptr) << c.name;
}

}  // namespace
