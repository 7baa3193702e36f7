// Loading bitmap files: every depth the editor accepts, and the damaged ones it refuses.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/Dc.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Builds BMP files in memory, loads them from disk through LoadImageW or from a buffer through
// LoadBitmapFromMemory, and compares pixels read back with the formulas that produced them. Put
// writes a value low byte first over bytes that already exist, so the buffer must have its full
// size beforehand. MakeBmp relies on it for a sound file, and tests use it again to patch headers
// into compressed, damaged or top-down variants. Loaded selects the resulting handle into a device
// context for reading, and its ok flag has to be checked before pixels are compared.
void Put(std::string& b, std::size_t at, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// The colour every generated picture has at (x, y); channels are multiples of 8 so
// that 16-bit files hold them exactly.
COLORREF Expected(int x, int y) { return RGB((x * 40) & 0xF8, (y * 24) & 0xF8, ((x + y) * 16) & 0xF8); }

// Palette index used by the indexed depths.
int Index(int x, int y, int bits) { return (x + 2 * y) % (1 << bits); }
// The 13 × 7 test picture reaches index 24 at most, which gives (192, 63, 192), so the indexes it
// uses keep every channel within 0 to 255.
COLORREF PaletteColor(int i) { return RGB(i * 8, 255 - i * 8, (i * 40) & 0xF8); }

// A bottom-up BI_RGB file of any depth with a 40-byte header.
std::string MakeBmp(int w, int h, int bits)
{
    const int colors = bits <= 8 ? 1 << bits : 0;
    // Rows are padded to whole 4-byte units: 13 pixels at 24 bits take 39 bytes and become 40, at
    // 1 bit they take 4.
    const std::size_t stride = std::size_t((w * bits + 31) / 32 * 4);
    const std::size_t off = 54 + std::size_t(colors) * 4;
    // The zero fill matters: the compression field at 30 is left at BI_RGB, and indexed pixels are
    // later ORed into empty bytes.
    std::string b(off + stride * h, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put(b, 2, std::uint32_t(b.size()), 4);
    Put(b, 10, std::uint32_t(off), 4);
    Put(b, 14, 40, 4);
    Put(b, 18, std::uint32_t(w), 4);
    Put(b, 22, std::uint32_t(h), 4);
    Put(b, 26, 1, 2);
    Put(b, 28, std::uint32_t(bits), 2);
    Put(b, 34, std::uint32_t(stride * h), 4);
    for (int i = 0; i < colors; ++i) {
        const COLORREF c = PaletteColor(i);
        // A palette entry is stored blue, green, red, while COLORREF keeps red lowest, so the
        // channels are swapped here.
        Put(b, 54 + i * 4, std::uint32_t(GetBValue(c) | GetGValue(c) << 8 | GetRValue(c) << 16), 4);
    }
    for (int y = 0; y < h; ++y) {
        // Bottom-up order: y = 0 goes into the last row of the file.
        const std::size_t row = off + std::size_t(h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            const COLORREF c = Expected(x, y);
            const int r = GetRValue(c), g = GetGValue(c), bl = GetBValue(c);
            if (bits <= 8) {
                const int at = x * bits;
                // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0, both in byte 0, and the OR keeps the neighbour.
                b[row + at / 8] = char(b[row + at / 8] | (Index(x, y, bits) << (8 - bits - at % 8)));
            } else if (bits == 16) {
                // Five bits per channel; multiples of 8 lose nothing in the shift.
                Put(b, row + x * 2, std::uint32_t((r >> 3) << 10 | (g >> 3) << 5 | (bl >> 3)), 2);
            } else {
                Put(b, row + x * (bits / 8), std::uint32_t(bl | g << 8 | r << 16), bits / 8);
            }
        }
    }
    return b;
}

struct Loaded {
    explicit Loaded(HANDLE handle)
    {
        dc.CreateCompatibleDC(nullptr);
        dc.SelectBitmap(static_cast<HBITMAP>(handle));
        ok = handle != nullptr;
    }
    CDC dc;
    bool ok;
};

HANDLE Load(const QString& path)
{
    // Zero width and height without LR_DEFAULTSIZE ask for the file's own size.
    return LoadImageW(nullptr, path.toStdWString().c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
}

TEST(LoadBitmap, EveryDepthGivesItsColours)
{
    TempDir dir;
    const int w = 13, h = 7;  // odd sizes exercise row padding
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        const QString path = dir.Path(QString("d%1.bmp").arg(bits));
        WriteFileBytes(path, MakeBmp(w, h, bits));
        Loaded bmp(Load(path));
        ASSERT_TRUE(bmp.ok);
        EXPECT_EQ(bmp.dc.GetBitmapSize(), CSize(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const COLORREF want = bits <= 8 ? PaletteColor(Index(x, y, bits)) : Expected(x, y);
                ASSERT_EQ(bmp.dc.GetPixel(x, y), want) << x << "," << y;
            }
    }
}

TEST(LoadBitmap, Rle8DecodesAndACutStreamIsRefused)
{
    // 4 × 2, 8-bit RLE: row 0 (bottom) is a run of index 1, row 1 two runs.
    std::string b = MakeBmp(4, 2, 8);
    // Keeps headers and palette only, so the stream lands at the pixel offset already in the
    // header.
    b.resize(54 + 256 * 4);
    Put(b, 30, 1, 4);  // BI_RLE8
    // The length is explicit because the stream contains zero bytes. It reads: four of index 1,
    // end of line, two of 2, two of 3, end of bitmap.
    const std::string stream("\x04\x01\x00\x00\x02\x02\x02\x03\x00\x01", 10);
    b += stream;
    Put(b, 2, std::uint32_t(b.size()), 4);
    Put(b, 34, std::uint32_t(stream.size()), 4);
    HBITMAP whole = LoadBitmapFromMemory(b.data(), b.size());
    Loaded bmp(whole);
    ASSERT_TRUE(bmp.ok);
    EXPECT_EQ(bmp.dc.GetPixel(0, 1), PaletteColor(1));
    EXPECT_EQ(bmp.dc.GetPixel(1, 0), PaletteColor(2));
    EXPECT_EQ(bmp.dc.GetPixel(3, 0), PaletteColor(3));

    // Even losing just the last byte of the end marker must be refused.
    for (std::size_t cut = 1; cut < stream.size(); ++cut)
        EXPECT_EQ(LoadBitmapFromMemory(b.data(), b.size() - cut), nullptr) << cut;
}

TEST(LoadBitmap, DamagedOrForeignFilesGiveNull)
{
    TempDir dir;
    const std::string good = MakeBmp(16, 16, 24);
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"lastByteMissing", good.substr(0, good.size() - 1)});
    cases.push_back({"halfThePixels", good.substr(0, 54 + (good.size() - 54) / 2)});
    cases.push_back({"headerOnly", good.substr(0, 54)});
    std::string offsetPastEnd = good;
    Put(offsetPastEnd, 10, std::uint32_t(good.size() + 10), 4);
    cases.push_back({"offsetPastEnd", offsetPastEnd});
    std::string huge = good;
    Put(huge, 18, 100000, 4);
    Put(huge, 22, 100000, 4);
    cases.push_back({"absurdSize", huge});
    // 256 entries need 1024 bytes; only 25 entries remain.
    std::string paletteCut = MakeBmp(4, 4, 8).substr(0, 54 + 100);
    cases.push_back({"paletteCut", paletteCut});
    cases.push_back({"text", "chipset.bmp is not really a bitmap\n"});
    cases.push_back({"empty", ""});
    std::string png = "\x89PNG\r\n\x1a\n";
    // Padded beyond the 54 header bytes, so the file is not refused merely for being short.
    png.resize(200, '\0');
    cases.push_back({"png", png});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.Path(QString(c.name) + ".bmp");
        WriteFileBytes(path, c.bytes);
        EXPECT_EQ(Load(path), nullptr);
        EXPECT_EQ(LoadBitmapFromMemory(c.bytes.data(), c.bytes.size()), nullptr);
    }
    EXPECT_EQ(Load(dir.Path("missing.bmp")), nullptr);
    EXPECT_EQ(Load(dir.Path("")), nullptr);  // a folder
}

TEST(LoadBitmap, ChipSetOverQtsDefaultLimitStillLoads)
{
    // 6000 × 6000 at 32 bits a pixel is 144 MB, past the reader's default 128 MB.
    std::string b = MakeBmp(1, 1, 24);
    const int side = 6000;
    const std::size_t stride = side * 3;
    b.assign(54 + stride * side, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put(b, 10, 54, 4);
    Put(b, 14, 40, 4);
    Put(b, 18, side, 4);
    Put(b, 22, side, 4);
    Put(b, 26, 1, 2);
    Put(b, 28, 24, 2);
    // The last row in the file is the top one, and red is the third byte of a pixel.
    b[54 + stride * (side - 1) + 2] = char(200);  // top-left pixel, red
    Loaded bmp(LoadBitmapFromMemory(b.data(), b.size()));
    ASSERT_TRUE(bmp.ok);
    EXPECT_EQ(bmp.dc.GetPixel(0, 0), RGB(200, 0, 0));
    EXPECT_EQ(bmp.dc.GetPixel(side - 1, side - 1), RGB(0, 0, 0));
}

TEST(LoadBitmap, TopDownFileAndTheSharedChipSetWriter)
{
    std::string b = MakeBmp(3, 2, 24);
    // Turn it top-down: negative height, rows swapped.
    Put(b, 22, std::uint32_t(-2), 4);
    const std::size_t stride = 12;
    // Copied first, since the first replace overwrites a row the second still needs.
    std::string rows = b.substr(54);
    b.replace(54, stride, rows.substr(stride, stride));
    b.replace(54 + stride, stride, rows.substr(0, stride));
    Loaded bmp(LoadBitmapFromMemory(b.data(), b.size()));
    ASSERT_TRUE(bmp.ok);
    // Expected is (80, 24, 48); the top row would have green 0, so a flipped picture fails.
    EXPECT_EQ(bmp.dc.GetPixel(2, 1), Expected(2, 1));

    TempDir dir;
    testing_support::WriteChipSet(dir.Path("chips.bmp"), 256, 128);
    Loaded chips(Load(dir.Path("chips.bmp")));
    ASSERT_TRUE(chips.ok);
    EXPECT_EQ(chips.dc.GetBitmapSize(), CSize(256, 128));
    EXPECT_EQ(chips.dc.GetPixel(16 * 3 + 5, 16 * 2 + 1), testing_support::ChipColor(3, 2));
}

}  // namespace
