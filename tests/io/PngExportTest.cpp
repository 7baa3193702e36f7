// PNG export: decoded by the toolkit, it shows exactly the bitmap export's pixels, with
// the chip set's transparency kept where there is some.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "document/Settings.h"
#include "io/BmpExport.h"
#include "io/PngBands.h"
#include "io/PngExport.h"
#include "tests/io/GridPictures.h"

namespace {

// A chip set of random pixels, 4 bytes each; with alpha, some pixels are transparent or
// partly so, and the plain rows hold them blended onto white as the reader leaves them.
struct ChipSet {
    int width, height;
    // Four bytes a pixel in the order blue, green, red, alpha, top row first. withAlpha stays
    // empty for a set without transparency, and code below tests for that. The fourth byte of
    // plain stays random.
    std::vector<std::uint8_t> plain, withAlpha;

    ChipSet(int w, int h, unsigned seed, bool alpha) : width(w), height(h), plain(std::size_t(w) * h * 4)
    {
        std::mt19937 random(seed);
        for (std::uint8_t& b : plain)
            b = std::uint8_t(random());
        if (!alpha)
            return;
        withAlpha = plain;
        for (std::size_t i = 0; i < plain.size(); i += 4) {
            // Two of the six choices are 255, so about a third of the pixels are opaque; 1 and 254
            // are the nearly clear and nearly opaque edges.
            const int a = std::initializer_list<int>{0, 255, 255, 128, 1, 254}.begin()[random() % 6];
            withAlpha[i + 3] = std::uint8_t(a);
            // Adding 127 rounds the division to nearest. A value of 100 with a = 128 gives (12800
            // + 32385 + 127) / 255 = 177; a = 255 gives the value back and a = 0 gives 255, white.
            for (int c = 0; c < 3; ++c)
                plain[i + std::size_t(c)] = std::uint8_t((withAlpha[i + std::size_t(c)] * a + 255 * (255 - a) + 127) / 255);
        }
    }
    ChipSetImage Image() const
    {
        ChipSetImage image = ChipSetImage::FromPixels(plain.data(), width, height, width * 4);
        // The function holds this, so the ChipSet must stay alive and in place while the image is
        // used.
        if (!withAlpha.empty())
            image.rowWithAlpha = [this](int y) { return withAlpha.data() + std::size_t(y) * width * 4; };
        return image;
    }
};

using Writer = bool (*)(const BitmapExportInput&, const WriteBytes&, std::wstring&, const ExportProgress&);

std::string Collect(Writer writer, const BitmapExportInput& in)
{
    std::string out;
    std::wstring error;
    const WriteBytes append = [&](const void* bytes, std::size_t n) {
        out.append(static_cast<const char*>(bytes), n);
        return true;
    };
    EXPECT_TRUE(writer(in, append, error, {}));
    return out;
}

// Pixel (x, y) of a 24-bit bottom-up bitmap file, as 0x00RRGGBB.
QRgb BitmapPixel(const std::string& file, int width, int height, int x, int y)
{
    // Rows are padded to a multiple of four bytes, and width % 4 is just that padding for 3-byte
    // pixels: width 5 gives 15 + 1 = 16, width 7 gives 21 + 3 = 24. The 54 bytes of headers come
    // first, then the rows from the bottom up, so y = 0 is the last row in the file.
    const std::size_t stride = std::size_t(3 * width + width % 4);
    const std::size_t at = 54 + std::size_t(height - 1 - y) * stride + 3 * std::size_t(x);
    return qRgb(std::uint8_t(file[at + 2]), std::uint8_t(file[at + 1]), std::uint8_t(file[at]));
}

TEST(PngExport, DecodesToTheBitmapExportsPixelsAlphaIncluded)
{
    std::mt19937 random(17);
    struct Case { int setW, setH, chipW, chipH, mapW, mapH, direction; bool alpha; };
    const Case cases[] = {
        {64, 48, 16, 16, 9, 7, 0, false}, {37, 23, 5, 4, 11, 6, 1, false},  // a ragged set
        {64, 48, 16, 16, 9, 7, 1, true},  {30, 31, 3, 7, 13, 5, 0, true},
        {1, 1, 1, 1, 3, 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.setW << "x" << c.setH << " chips " << c.chipW << "x" << c.chipH
                                        << (c.alpha ? " alpha" : ""));
        const ChipSet set(c.setW, c.setH, random(), c.alpha);
        // Pixels beyond the whole chips belong to none: 37 × 23 with 5 × 4 chips gives 7 columns
        // and 5 rows, with 2 pixels left over across and 3 down.
        const int columns = c.setW / c.chipW, rows = c.setH / c.chipH;
        MapGrid grid(c.mapW, c.mapH);
        // With a set of 4 × 3 chips the values run from -2 to 13, while 0 to 11 are in the set.
        for (std::size_t x = 0; x < grid.size(); ++x)
            for (int& chip : grid.WriteColumn(x))
                chip = int(random() % unsigned(columns * rows + 4)) - 2;   // empty and beyond the set too
        BitmapExportInput in;
        in.layers = {&grid};
        in.mapWidth = c.mapW;
        in.mapHeight = c.mapH;
        in.chipWidth = c.chipW;
        in.chipHeight = c.chipH;
        in.columns = columns;
        in.rows = rows;
        in.countDirection = c.direction;
        in.chipSet = set.Image();
        const std::string png = Collect(WritePngFile, in);
        const std::string bmp = Collect(WriteBitmapFile, in);
        // The signature's 8 bytes and the 25 of the IHDR chunk make 33, so the two bytes read next
        // exist.
        ASSERT_GT(png.size(), 33u);
        EXPECT_EQ(png[24], 8) << "bits a channel";
        EXPECT_EQ(png[25], c.alpha ? 6 : 2) << "colour type: RGBA or RGB";

        const QImage decoded = QImage::fromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "png");
        ASSERT_FALSE(decoded.isNull());
        const int w = c.mapW * c.chipW, h = c.mapH * c.chipH;
        ASSERT_EQ(decoded.size(), QSize(w, h));
        EXPECT_EQ(decoded.hasAlphaChannel(), c.alpha);
        const QImage argb = decoded.convertToFormat(QImage::Format_ARGB32);
        int transparent = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb p = argb.pixel(x, y);
                const int a = qAlpha(p);
                transparent += a < 255;
                // The same rounding as in ChipSet, so a PNG pixel laid on white must equal the
                // bitmap's exactly; an opaque pixel is unchanged.
                const auto blend = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
                ASSERT_EQ(qRgb(blend(qRed(p)), blend(qGreen(p)), blend(qBlue(p))), BitmapPixel(bmp, w, h, x, y))
                    << x << "," << y;
                if (!c.alpha)
                    continue;
                // Where a chip shows, its own pixel, transparency and all; elsewhere white.
                const MapCell& cell = grid[std::size_t(x / c.chipW)][std::size_t(y / c.chipH)];
                const CPoint pos = PalettePosFromChip(cell.chip, columns, rows, c.direction);
                // The chip's corner in the set plus the offset within the chip: with 16-pixel
                // chips, x = 37 lies in map column 2 at offset 5, so sx is pos.x * 16 + 5.
                const long long sx = pos.x * (long long)c.chipW + x % c.chipW;
                const long long sy = pos.y * (long long)c.chipH + y % c.chipH;
                QRgb want = 0xFFFFFFFF;
                // Tested by pixel against the whole set, not by chip number: in a set 31 high, sy
                // = 30 is a pixel of the set and sy = 31 is white.
                if (sx >= 0 && sy >= 0 && sx < c.setW && sy < c.setH) {
                    const std::uint8_t* s = &set.withAlpha[(std::size_t(sy) * c.setW + std::size_t(sx)) * 4];
                    want = qRgba(s[2], s[1], s[0], s[3]);
                }
                ASSERT_EQ(p, want) << x << "," << y;
            }
        // Without this, an alpha case in which no transparent pixel came up would pass without
        // testing transparency.
        EXPECT_EQ(transparent > 0, c.alpha);
    }
}

TEST(PngExport, RefusesWhatItCannotWriteAndStopsOnAFailedWrite)
{
    const ChipSet set(32, 32, 3, false);
    const MapGrid grid(4, 4);
    struct Case { int mapW, mapH, chipW, chipH; const wchar_t* error; };
    // 4 × 0x7FFFFFFF is past PNG's largest width, 2147483647, and past an int as well. 4 ×
    // 30000000 = 120000000 is a legal width, but such a row takes 360000000 bytes at three bytes a
    // pixel, so another limit refuses it with the same message.
    const Case cases[] = {
        {0, 4, 16, 16, L"画像の幅か高さが0のため、PNGファイルに書き出せません。"},
        {4, 0, 16, 16, L"画像の幅か高さが0のため、PNGファイルに書き出せません。"},
        {4, 4, 0, 16, L"チップサイズが不正です。"},
        {4, 4, 0x7FFFFFFF, 16, L"画像が大きすぎます。"},           // wider than PNG allows
        {4, 4, 30000000, 1, L"画像が大きすぎます。"},              // a row too big to hold
        {5, 4, 16, 16, L"マップサイズが不正です。"},               // grid smaller than stated
    };
    for (const Case& c : cases) {
        BitmapExportInput in;
        in.layers = {&grid};
        in.mapWidth = c.mapW;
        in.mapHeight = c.mapH;
        in.chipWidth = c.chipW;
        in.chipHeight = c.chipH;
        in.chipSet = set.Image();
        bool written = false;
        std::wstring error;
        const WriteBytes write = [&](const void*, std::size_t) { return written = true; };
        EXPECT_FALSE(WritePngFile(in, write, error)) << c.mapW << "x" << c.mapH;
        EXPECT_EQ(error, c.error) << c.mapW << "x" << c.mapH;
        EXPECT_FALSE(written);
    }

    BitmapExportInput in;
    in.layers = {&grid};
    in.mapWidth = in.mapHeight = 4;
    in.columns = in.rows = 2;
    in.chipSet = set.Image();
    int writes = 0;
    std::wstring error;
    // Counts the call and refuses it; a count of 1 means the writer gave up at once instead of
    // trying the next piece.
    const WriteBytes refuse = [&](const void*, std::size_t) { return ++writes, false; };
    EXPECT_FALSE(WritePngFile(in, refuse, error));
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(error.empty()) << "the writer reports its own failure";
}

// A picture one pixel row per map row, so that every row differs: chips chipW wide from
// a set of 2 × 3 chips, some cells empty or beyond the set.
struct RowMap {
    ChipSet set;
    MapGrid grid;
    BitmapExportInput in;

    RowMap(int chipW, int mapW, int height, bool alpha, unsigned seed)
        : set(chipW * 2, 3, seed, alpha), grid(mapW, height)
    {
        std::mt19937 random(seed);
        // random() % 8 - 1 gives -1 to 6: -1 is empty, 0 to 5 are the six chips and 6 is beyond
        // the set.
        for (std::size_t x = 0; x < grid.size(); ++x)
            for (int& chip : grid.WriteColumn(x))
                chip = int(random() % 8) - 1;
        in.layers = {&grid};
        in.mapWidth = mapW;
        in.mapHeight = height;
        in.chipWidth = chipW;
        in.chipHeight = 1;
        in.columns = 2;
        in.rows = 3;
        in.chipSet = set.Image();
    }
    RowMap(const RowMap&) = delete;   // in points into it

    std::string OnThreads(int threads, const ExportProgress& progress = {}) const
    {
        std::string out;
        std::wstring error;
        const WriteBytes append = [&](const void* bytes, std::size_t n) {
            out.append(static_cast<const char*>(bytes), n);
            return true;
        };
        EXPECT_TRUE(WritePngFileOnThreads(in, append, error, progress, threads));
        return out;
    }
    // The rows as the file stores them: a filter byte of 0, then the pixels.
    std::string StoredRows() const
    {
        // Rendered row by row without compression, so a comparison with this checks how bands are
        // joined. Whether the drawing is right is left to the bitmap comparison above.
        MapPictureRows rows;
        std::wstring error;
        EXPECT_TRUE(rows.Prepare(in, set.withAlpha.empty() ? PixelLayout::Rgb : PixelLayout::Rgba, error));
        const std::size_t pixelBytes = std::size_t(in.mapWidth) * std::size_t(in.chipWidth * rows.BytesPerPixel());
        // Filling with zeros already sets each row's filter byte, and the pixels go in one byte
        // further on. A row of 80000 RGB pixels takes 240001 bytes.
        std::string stored((pixelBytes + 1) * std::size_t(in.mapHeight), '\0');
        for (long long y = 0; y < in.mapHeight; ++y)
            rows.Row(y, reinterpret_cast<std::uint8_t*>(stored.data()) + std::size_t(y) * (pixelBytes + 1) + 1);
        return stored;
    }
};

// PNG stores numbers high byte first: 00 00 01 2C is 300. Without the cast to uint8_t, a byte from
// 0x80 up would set all the higher bits where char is signed.
std::uint32_t Big32(const std::string& s, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = v << 8 | std::uint8_t(s[at + i]);
    return v;
}

struct Chunks {
    std::string header, data;   // IHDR's data; all IDAT data joined
    int dataChunks = 0;
};

// The file's chunks, each checksum checked, up to an IEND that ends the file.
Chunks ReadChunks(const std::string& file)
{
    Chunks chunks;
    EXPECT_EQ(file.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
    std::size_t at = 8;
    bool ended = false;
    // 12 is what a chunk needs besides its data: length, type and checksum, 4 bytes each. A length
    // that runs past the file leaves the loop with ended still false, so a cut file fails below
    // instead of being read beyond its end.
    while (!ended && at + 12 <= file.size()) {
        const std::uint32_t size = Big32(file, at);
        const std::string type = file.substr(at + 4, 4);
        if (at + 12 + size > file.size())
            break;
        const auto* bytes = reinterpret_cast<const Bytef*>(file.data() + at + 4);
        // The checksum covers the type and the data but not the length, hence 4 + size bytes from
        // at + 4.
        EXPECT_EQ(Big32(file, at + 8 + size), crc32(0, bytes, 4 + size)) << type << " at " << at;
        const std::string data = file.substr(at + 8, size);
        if (type == "IHDR")
            chunks.header = data;
        else if (type == "IDAT")
            chunks.data += data, ++chunks.dataChunks;
        ended = type == "IEND";
        at += 12 + size;
    }
    EXPECT_TRUE(ended && at == file.size()) << "the file ends with IEND";
    return chunks;
}

TEST(PngExport, BandsJoinIntoOneStreamOfTheRowsWhateverTheThreads)
{
    struct Case { int chipW, mapW; bool alpha; };
    // Rows of a few bands' worth, with alpha too; rows of a few hundred bytes, thousands
    // to a band; rows longer than a band.
    const Case cases[] = {{1000, 80, false}, {1000, 80, true}, {5, 20, false}, {4000, 100, false}};
    unsigned seed = 1;
    for (const Case& c : cases) {
        const int channels = c.alpha ? 4 : 3;
        const long long band = PngBandRows(std::size_t(c.chipW) * std::size_t(c.mapW) * std::size_t(channels) + 1);
        // The heights lie around the places where bands meet, up to twenty bands with one row
        // over. Where a band is a single row, band - 1 is 0 and is skipped.
        for (const long long height : {1LL, band - 1, band, band + 1, 2 * band, 20 * band + 1}) {
            if (height < 1 || height * band > 200000)
                continue;   // no empty picture; thousands of rows a band need not make twenty
            SCOPED_TRACE(testing::Message() << c.chipW * c.mapW << " wide, " << height << " high, " << band
                                            << " rows a band" << (c.alpha ? ", alpha" : ""));
            const RowMap map(c.chipW, c.mapW, int(height), c.alpha, seed++);
            // The single-thread file is the reference. Bands finished in another order must not
            // show in the bytes, so whole files are compared, not just decoded pixels.
            const std::string one = map.OnThreads(1);
            EXPECT_EQ(map.OnThreads(2), one);
            const std::string seven = map.OnThreads(7);
            EXPECT_EQ(seven, one);

            const Chunks chunks = ReadChunks(seven);
            ASSERT_EQ(chunks.header.size(), 13u);
            EXPECT_EQ(Big32(chunks.header, 0), std::uint32_t(c.chipW * c.mapW));
            EXPECT_EQ(Big32(chunks.header, 4), std::uint32_t(height));
            // After the size, IHDR holds depth, colour type and three zeros: the standard
            // compression and filter methods and no interlacing.
            const std::string depthAndKind = {char(8), char(channels == 4 ? 6 : 2), 0, 0, 0};
            EXPECT_EQ(chunks.header.substr(8), depthAndKind);
            EXPECT_EQ(chunks.dataChunks, (height + band - 1) / band) << "one IDAT a band";
            // One zlib stream, its checksum right, ending where the data ends.
            const std::string stored = map.StoredRows();
            // The spare byte lets a stream that is one byte too long inflate, so it shows as a
            // difference from stored.
            std::string inflated(stored.size() + 1, '\0');
            uLongf inflatedSize = uLongf(inflated.size());
            uLong used = uLong(chunks.data.size());
            // uncompress2 sets used to the input it consumed; less than the whole would mean that
            // something follows the end of the stream. Z_OK covers the stream's own checksum.
            ASSERT_EQ(uncompress2(reinterpret_cast<Bytef*>(inflated.data()), &inflatedSize,
                                  reinterpret_cast<const Bytef*>(chunks.data.data()), &used),
                      Z_OK);
            EXPECT_EQ(used, chunks.data.size());
            inflated.resize(inflatedSize);
            EXPECT_TRUE(inflated == stored) << "the rows as rendered";

            const QImage decoded = QImage::fromData(reinterpret_cast<const uchar*>(seven.data()), int(seven.size()), "png")
                                       .convertToFormat(c.alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
            ASSERT_EQ(decoded.size(), QSize(c.chipW * c.mapW, int(height)));
            // Compared row by row because QImage pads its scan lines to four bytes, and from past
            // the filter byte, which a decoded picture does not have.
            const std::size_t rowBytes = stored.size() / std::size_t(height);
            for (int y = 0; y < decoded.height(); ++y)
                ASSERT_EQ(std::memcmp(decoded.constScanLine(y), stored.data() + std::size_t(y) * rowBytes + 1, rowBytes - 1), 0)
                    << "row " << y;
        }
    }
}

TEST(PngExport, TellsProgressAndStopsWhenCancelledOrAWriteFails)
{
    const RowMap map(1000, 80, 41, false, 9);
    const long long band = PngBandRows(3 * 80000 + 1);
    std::vector<long long> told;
    // told has no lock, so progress must not be called from two threads at once, even with seven
    // at work.
    map.OnThreads(7, [&](long long done, long long total) {
        EXPECT_EQ(total, 41);
        told.push_back(done);
        return true;
    });
    std::vector<long long> bandEnds;
    // Were a band 4 rows, the ends would be 4, 8 and so on to 40, then 44 cut down to 41. The
    // bound 41 + band lets in that short last band and no further one.
    for (long long end = band; end < 41 + band; end += band)
        bandEnds.push_back(std::min(end, 41LL));
    EXPECT_EQ(told, bandEnds) << "after each band, in order";

    struct Case { int cancelAtCall, refuseWrite; };
    // 0 stands for never, as the counts start at 1: {4, 0} cancels at the fourth progress call and
    // {0, 5} refuses the fifth write.
    for (const Case c : {Case{1, 0}, Case{4, 0}, Case{0, 2}, Case{0, 5}}) {
        for (int threads : {1, 7}) {
            SCOPED_TRACE(testing::Message() << "cancel at " << c.cancelAtCall << ", refuse write " << c.refuseWrite
                                            << ", " << threads << " threads");
            int calls = 0, writes = 0, afterStop = 0;
            bool stopped = false;
            const WriteBytes write = [&](const void*, std::size_t) {
                // Added before stopped can change, so the stopping call itself is not counted.
                // After the stop the || skips the count and each further call is refused too.
                afterStop += stopped;
                stopped = stopped || ++writes == c.refuseWrite;
                return !stopped;
            };
            const ExportProgress progress = [&](long long, long long) {
                afterStop += stopped;
                stopped = stopped || ++calls == c.cancelAtCall;
                return !stopped;
            };
            std::wstring error;
            EXPECT_FALSE(WritePngFileOnThreads(map.in, write, error, progress, threads));
            EXPECT_TRUE(error.empty());
            EXPECT_TRUE(stopped);
            EXPECT_EQ(afterStop, 0) << "nothing written or told after the stop";
        }
    }
}

TEST(PngExport, ACancelledExportLeavesTheOldFileAndNoOther)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.png"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old bytes");
    }
    const RowMap map(1000, 80, 30, true, 4);
    std::wstring ownError;
    CString error;
    // total is 30, so this cancels at the first band that ends at row 15 or later.
    const ExportProgress cancelHalfWay = [](long long done, long long total) { return done < total / 2; };
    EXPECT_FALSE(WriteFileAtomically(
        CString(path.toStdWString()),
        [&](const WriteBytes& write) { return WritePngFile(map.in, write, ownError, cancelHalfWay); }, error));
    EXPECT_TRUE(ownError.empty());
    EXPECT_TRUE(error.IsEmpty()) << "a cancel is no failure to write";
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old bytes"));
    // Hidden files are listed too, since a temporary file left behind could have a name that
    // starts with a dot and would go unnoticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("map.png")});
}

}  // namespace
