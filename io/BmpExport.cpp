#include "doc/Messages.h"
#include "io/BmpExport.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "doc/Settings.h"

namespace {

void Put16(char* p, std::uint32_t v)
{
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
}

void Put32(char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

void WriteHeaders(char* p, std::uint32_t fileSize, std::uint32_t width, std::uint32_t height)
{
    p[0] = 'B';
    p[1] = 'M';
    Put32(p + 2, fileSize);
    Put32(p + 10, 54);
    Put32(p + 14, 40);
    Put32(p + 18, width);
    Put32(p + 22, height);
    Put16(p + 26, 1);
    Put16(p + 28, 24);
    // Compression, image size, resolutions and colour counts stay 0.
}

// BGRA to BGR. Each pixel is stored as 4 bytes whose last one the next pixel
// overwrites; only the final pixel is stored as exactly 3 bytes.
inline void ConvertPixels(std::uint8_t* d, const std::uint8_t* s, int count)
{
    for (int i = 1; i < count; ++i, d += 3, s += 4)
        std::memcpy(d, s, 4);
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

struct CellSource {
    long long x = 0;   // top-left pixel of the chip in the chip set
    long long y = 0;
    const std::uint8_t* whole = nullptr;   // its pixels when the chip lies wholly inside
};

// A chip row partly or wholly outside the chip set: white where it is outside.
void CopyClipped(std::uint8_t* d, const CellSource& src, long long py, long long chipW,
                 const std::uint8_t* bgr, long long setW, long long setH)
{
    const long long sy = src.y + py;
    const long long lo = std::clamp(src.x, 0LL, setW);
    const long long hi = std::clamp(src.x + chipW, 0LL, setW);
    if (sy < 0 || sy >= setH || lo >= hi) {
        std::memset(d, 0xFF, std::size_t(3 * chipW));
        return;
    }
    const long long left = lo - src.x;
    const long long inside = hi - lo;
    std::memset(d, 0xFF, std::size_t(3 * left));
    std::memcpy(d + 3 * left, bgr + std::size_t(3 * (sy * setW + lo)), std::size_t(3 * inside));
    std::memset(d + 3 * (left + inside), 0xFF, std::size_t(3 * (chipW - left - inside)));
}

}  // namespace

ChipSetImage ChipSetImage::FromPixels(const std::uint8_t* pixels, int width, int height,
                                      std::ptrdiff_t stride)
{
    ChipSetImage image;
    image.width = width;
    image.height = height;
    image.row = [pixels, stride](int y) { return pixels + stride * y; };
    return image;
}

bool BuildBitmapFile(const BitmapExportInput& in, std::string& out, std::wstring& error)
{
    out.clear();
    const long long mapW = in.mapWidth;
    const long long mapH = in.mapHeight;
    const long long chipW = in.chipWidth;
    const long long chipH = in.chipHeight;
    if (in.chipWidth < 1 || in.chipHeight < 1) {
        error = kBadChipSizeMessage;
        return false;
    }
    if (mapW < 0 || mapH < 0) {
        error = kBadMapSizeMessage;
        return false;
    }
    // Map sides and chip sides are below 2^31, so these products fit 64 bits.
    const long long pw = mapW * chipW;
    const long long ph = mapH * chipH;
    const long long stride = pw <= 0x7FFFFFFF ? 3 * pw + pw % 4 : 0;
    if (pw > 0x7FFFFFFF || ph > 0x7FFFFFFF ||
        (ph > 0 && stride > (kMaxBitmapFileBytes - 54) / ph)) {
        error = TR("Plenwick", "画像が大きすぎます。");
        return false;
    }
    const long long fileSize = 54 + stride * ph;
    // A grid smaller than its stated size would be read past its end.
    bool cellsMissing = mapW > 0 && (!in.cells || std::ptrdiff_t(in.cells->size()) < mapW);
    for (long long x = 0; x < mapW && !cellsMissing; ++x)
        cellsMissing = std::ptrdiff_t((*in.cells)[std::size_t(x)].size()) < mapH;
    if (cellsMissing) {
        error = kBadMapSizeMessage;
        return false;
    }

    const ChipSetImage& set = in.chipSet;
    const bool hasSet = set.width > 0 && set.height > 0 && set.row;
    const long long setW = hasSet ? set.width : 0;
    const long long setH = hasSet ? set.height : 0;
    try {
        out.assign(std::size_t(fileSize), '\0');
        WriteHeaders(out.data(), std::uint32_t(fileSize), std::uint32_t(pw), std::uint32_t(ph));
        if (pw == 0 || ph == 0)
            return true;

        // The chip set once in the file's pixel format, so that each chip row becomes
        // a plain copy. Eight spare bytes let copies run in whole words.
        const std::size_t setRowBytes = std::size_t(3 * setW);
        std::vector<std::uint8_t> bgr(setRowBytes * std::size_t(setH) + 8);
        for (long long y = 0; y < setH; ++y) {
            std::uint8_t* to = bgr.data() + std::size_t(y) * setRowBytes;
            if (const std::uint8_t* from = set.row(int(y)))
                ConvertPixels(to, from, int(setW));
            else
                std::memset(to, 0xFF, setRowBytes);   // a row the source cannot give
        }

        // Counts are never negative; treat one as no whole column or row at all.
        const int columns = std::max(in.columns, 0);
        const int rows = std::max(in.rows, 0);
        std::vector<CellSource> sources(static_cast<std::size_t>(mapW));
        auto* dst = reinterpret_cast<std::uint8_t*>(out.data()) + 54;
        const std::size_t chipBytes = std::size_t(3 * chipW);
        const std::size_t wordBytes = (chipBytes + 7) & ~std::size_t(7);
        // Rows go out bottom-up, which is the order of the file.
        for (long long cy = mapH - 1; cy >= 0; --cy) {
            for (long long cx = 0; cx < mapW; ++cx) {
                const int chip = (*in.cells)[std::size_t(cx)][std::size_t(cy)].chip;
                const CPoint pos = PalettePosFromChip(chip, columns, rows, in.countDirection);
                CellSource& src = sources[std::size_t(cx)];
                src.x = pos.x * chipW;
                src.y = pos.y * chipH;
                const bool whole = src.x >= 0 && src.y >= 0 && src.x + chipW <= setW &&
                                   src.y + chipH <= setH;
                src.whole = whole ? bgr.data() + std::size_t(src.y) * setRowBytes + std::size_t(3 * src.x)
                                  : nullptr;
            }
            for (long long py = chipH - 1; py >= 0; --py, dst += stride) {
                std::uint8_t* d = dst;
                const std::uint8_t* const rowEnd = dst + 3 * pw;
                const std::size_t rowOffset = std::size_t(py) * setRowBytes;
                for (long long cx = 0; cx < mapW; ++cx, d += chipBytes) {
                    const CellSource& src = sources[std::size_t(cx)];
                    if (!src.whole) {
                        CopyClipped(d, src, py, chipW, bgr.data(), setW, setH);
                    } else if (d + wordBytes <= rowEnd) {
                        // The overrun lands in later cells of the row, written after.
                        for (std::size_t i = 0; i < chipBytes; i += 8)
                            std::memcpy(d + i, src.whole + rowOffset + i, 8);
                    } else {
                        std::memcpy(d, src.whole + rowOffset, chipBytes);
                    }
                }
            }
        }
    } catch (const std::bad_alloc&) {
        out = std::string();
        error = kNoMemoryMessage;
        return false;
    }
    return true;
}
