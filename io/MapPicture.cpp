/*
 * Renders a map as rows of Bgr, Rgb or Rgba pixels. Prepare checks the grids and converts the chip
 * set once into the chosen layout, so that drawing a cell is mostly a plain copy. Row then splits
 * the image row into a map row and a row within the chips, has NumberMapRow locate the chips
 * whenever the map row changes, copies the bottom layer and lays the others over it. Prepare must
 * have succeeded before Row is called, and the input must stay alive and unchanged, since only its
 * address is kept.
 */
#include "io/MapPicture.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "document/Messages.h"
#include "document/Settings.h"

namespace {

// BGRx to BGR. Each pixel is stored as 4 bytes whose last one the next pixel
// overwrites; only the final pixel is stored as exactly 3 bytes.
inline void ToBgr(std::uint8_t* d, const std::uint8_t* s, long long count)
{
    // Needs a count of at least 1, because the last pixel is stored whatever the count. For 3
    // pixels, two 4-byte copies go to offsets 0 and 3, then 3 bytes to offset 6, ending exactly at
    // byte 9.
    for (long long i = 1; i < count; ++i, d += 3, s += 4)
        std::memcpy(d, s, 4);
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

inline void ToRgb(std::uint8_t* d, const std::uint8_t* s, long long count, bool alpha)
{
    for (long long i = 0; i < count; ++i, s += 4) {
        *d++ = s[2];
        *d++ = s[1];
        *d++ = s[0];
        if (alpha)
            *d++ = s[3];
    }
}

// Whether a pixel's blue, green and red are those of key (0xRRGGBB).
bool IsKey(const std::uint8_t* bgra, std::uint32_t key)
{
    return bgra[0] == (key & 0xFF) && bgra[1] == ((key >> 8) & 0xFF) && bgra[2] == ((key >> 16) & 0xFF);
}

}  // namespace

// A negative stride serves a bitmap stored bottom row first, with pixels pointing at its top row.
// rowWithAlpha stays empty, so the image counts as opaque apart from the transparent colour.
ChipSetImage ChipSetImage::FromPixels(const std::uint8_t* pixels, int width, int height,
                                      std::ptrdiff_t stride)
{
    ChipSetImage image;
    image.width = width;
    image.height = height;
    image.row = [pixels, stride](int y) { return pixels + stride * y; };
    return image;
}

bool MapPictureSize(const BitmapExportInput& in, long long& width, long long& height, std::wstring& error)
{
    // A chip side must be at least 1, while a map side of 0 is accepted and gives an empty
    // picture.
    if (in.chipWidth < 1 || in.chipHeight < 1) {
        error = kBadChipSizeMessage;
        return false;
    }
    if (in.mapWidth < 0 || in.mapHeight < 0) {
        error = kBadMapSizeMessage;
        return false;
    }
    // Map sides and chip sides are below 2^31, so these products fit 64 bits.
    width = (long long)in.mapWidth * in.chipWidth;
    height = (long long)in.mapHeight * in.chipHeight;
    // A map 200,000,000 cells wide with 16-pixel chips would need 3,200,000,000 pixels, beyond
    // 2,147,483,647, and is refused.
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
        error = kImageTooBigMessage;
        return false;
    }
    return true;
}

bool ChipSetHasTransparency(const BitmapExportInput& in)
{
    const ChipSetImage& set = in.chipSet;
    // The presence of rowWithAlpha is taken as the answer, without looking at any pixel.
    if (set.rowWithAlpha)
        return true;
    if (!in.transparentColour || !set.row)
        return false;
    // Stops at the first matching pixel; an opaque set is scanned to its end, skipping rows the
    // source cannot give.
    for (int y = 0; y < set.height; ++y)
        if (const std::uint8_t* row = set.row(y))
            for (int x = 0; x < set.width; ++x)
                if (IsKey(row + 4 * x, *in.transparentColour))
                    return true;
    return false;
}

bool MapPictureRows::Prepare(const BitmapExportInput& in, PixelLayout layout, std::wstring& error)
{
    const long long mapW = in.mapWidth;
    const long long mapH = in.mapHeight;
    // A grid smaller than its stated size would be read past its end.
    bool cellsMissing = false;
    for (const MapGrid* grid : in.layers) {
        // A null grid sets cellsMissing here, which keeps the loop below from dereferencing it.
        // With mapW 0 no cell is ever read, so even a null grid passes.
        cellsMissing = cellsMissing || (mapW > 0 && (!grid || std::ptrdiff_t(grid->size()) < mapW));
        for (long long x = 0; x < mapW && !cellsMissing; ++x)
            cellsMissing = std::ptrdiff_t((*grid)[std::size_t(x)].size()) < mapH;
    }
    if (cellsMissing) {
        error = kBadMapSizeMessage;
        return false;
    }
    m_in = &in;
    m_bytesPerPixel = layout == PixelLayout::Rgba ? 4 : 3;
    m_width = mapW * in.chipWidth;
    // No map row is -1, so the first Row call after each Prepare numbers its cells afresh.
    m_mapRow = -1;
    const ChipSetImage& set = in.chipSet;
    const bool hasSet = set.width > 0 && set.height > 0 && set.row;
    // If either side or the row function is missing, both sides become 0, and every chip then
    // falls outside the set.
    m_setW = hasSet ? set.width : 0;
    m_setH = hasSet ? set.height : 0;
    try {
        m_sources.assign(std::size_t(mapW), CellSource{});
        // The set has to be ready before the overlay, whose opaque chips point into it.
        PrepareSet(layout);
        m_overlay = {};
        if (in.layers.size() > 1)
            PrepareOverlay(layout);
    } catch (const std::bad_alloc&) {
        // Drops whatever was built before memory ran out, so no half-prepared state holds on to
        // it.
        m_set = {};
        m_overlay = {};
        m_sources = {};
        error = kNoMemoryMessage;
        return false;
    }
    return true;
}

const std::uint8_t* MapPictureRows::KeyedRow(long long y, bool ownAlpha, std::vector<std::uint8_t>& scratch) const
{
    const ChipSetImage& set = m_in->chipSet;
    const std::optional<std::uint32_t>& key = m_in->transparentColour;
    const std::uint8_t* from = ownAlpha ? set.rowWithAlpha(int(y)) : set.row(int(y));
    // A row with its own alpha and no transparent colour needs no change and is returned without a
    // copy. Otherwise the result lies in scratch and lasts only until scratch is next changed.
    if (!from || (ownAlpha && !key))
        return from;
    scratch.assign(from, from + 4 * m_setW);
    for (std::uint8_t* p = scratch.data(); p != scratch.data() + scratch.size(); p += 4) {
        if (!ownAlpha)
            p[3] = 255;
        // The transparent colour wins over the pixel's own alpha; its blue, green and red stay as
        // they are.
        if (key && IsKey(p, *key))
            p[3] = 0;
    }
    return scratch.data();
}

void MapPictureRows::PrepareSet(PixelLayout layout)
{
    const ChipSetImage& set = m_in->chipSet;
    const std::optional<std::uint32_t>& key = m_in->transparentColour;
    const bool alpha = layout == PixelLayout::Rgba;
    const bool ownAlpha = bool(set.rowWithAlpha);
    // The chip set once in the picture's pixel format, so that each chip row becomes
    // a plain copy. Eight spare bytes let copies run in whole words.
    const std::size_t setRowBytes = std::size_t(m_bytesPerPixel * m_setW);
    auto prepared = std::make_shared<std::vector<std::uint8_t>>(setRowBytes * std::size_t(m_setH) + 8, 0);
    std::vector<std::uint8_t> scratch;
    for (long long y = 0; y < m_setH; ++y) {
        std::uint8_t* to = prepared->data() + std::size_t(y) * setRowBytes;
        const std::uint8_t* from = alpha ? KeyedRow(y, ownAlpha, scratch) : set.row(int(y));
        if (from && key && !alpha) {
            // Shown on white: the transparent colour is white, the rest as the plain row has it.
            const std::uint8_t* keyRow = ownAlpha ? set.rowWithAlpha(int(y)) : from;
            scratch.assign(from, from + 4 * m_setW);
            // The colour is looked for in the unblended row where there is one: blending onto
            // white can turn a matching pixel into another colour, or another colour into a match.
            // Three bytes suffice, as the fourth is not used in Bgr and Rgb.
            for (long long x = 0; keyRow && x < m_setW; ++x)
                if (IsKey(keyRow + 4 * x, *key))
                    std::memset(&scratch[std::size_t(4 * x)], 0xFF, 3);
            from = scratch.data();
        }
        if (!from)
            std::memset(to, 0xFF, setRowBytes);   // a row the source cannot give
        else if (layout == PixelLayout::Bgr)
            ToBgr(to, from, m_setW);
        else
            ToRgb(to, from, m_setW, alpha);
    }
    // From here on the pixels are const, which is what lets copies of this object share them
    // between threads.
    m_set = std::move(prepared);
}

void MapPictureRows::NumberMapRow(long long cy)
{
    const BitmapExportInput& in = *m_in;
    m_mapRow = cy;
    if (in.layers.empty()) {
        // No layer shows: every cell wholly outside the chip set, so white.
        for (CellSource& src : m_sources)
            src = CellSource{-(long long)in.chipWidth, 0, nullptr};
        return;
    }
    const MapGrid& grid = *in.layers.front();
    const long long chipW = in.chipWidth, chipH = in.chipHeight;
    // Counts are never negative; treat one as no whole column or row at all.
    const int columns = std::max(in.columns, 0);
    const int rows = std::max(in.rows, 0);
    const std::size_t setRowBytes = std::size_t(m_bytesPerPixel * m_setW);
    for (std::size_t cx = 0; cx < m_sources.size(); ++cx) {
        const int chip = grid[cx][std::size_t(cy)].chip;
        const CPoint pos = PalettePosFromChip(chip, columns, rows, in.countDirection);
        CellSource& src = m_sources[cx];
        // Chip position (3, 2) with 16 by 16 chips starts at pixel (48, 32).
        src.x = pos.x * chipW;
        src.y = pos.y * chipH;
        const bool whole = src.x >= 0 && src.y >= 0 && src.x + chipW <= m_setW && src.y + chipH <= m_setH;
        // Points at the chip's top row; Row adds the offset of the row it needs. In Bgr with a set
        // 128 pixels wide, pixel (48, 32) lies at 32 * 384 + 3 * 48 = 12432.
        src.whole = whole ? m_set->data() + std::size_t(src.y) * setRowBytes + std::size_t(m_bytesPerPixel * src.x)
                          : nullptr;
    }
}

// A chip row partly or wholly outside the chip set: white where it is outside.
void MapPictureRows::CopyClipped(std::uint8_t* d, const CellSource& src, long long py) const
{
    const long long chipW = m_in->chipWidth;
    const std::size_t bpp = std::size_t(m_bytesPerPixel);
    const long long sy = src.y + py;
    // lo and hi bound the columns that exist in the set. A 16-pixel chip at x 120 in a set 128
    // wide gives 120 and 128: 8 pixels are copied and the other 8 are white.
    const long long lo = std::clamp(src.x, 0LL, m_setW);
    const long long hi = std::clamp(src.x + chipW, 0LL, m_setW);
    // Without a chip set lo and hi are both 0, so the row turns white before m_set is read.
    if (sy < 0 || sy >= m_setH || lo >= hi) {
        std::memset(d, 0xFF, bpp * std::size_t(chipW));
        return;
    }
    const std::size_t left = std::size_t(lo - src.x);
    const std::size_t inside = std::size_t(hi - lo);
    std::memset(d, 0xFF, bpp * left);
    std::memcpy(d + bpp * left, m_set->data() + bpp * std::size_t(sy * m_setW + lo), bpp * inside);
    std::memset(d + bpp * (left + inside), 0xFF, bpp * (std::size_t(chipW) - left - inside));
}

void MapPictureRows::Row(long long y, std::uint8_t* out)
{
    const long long chipH = m_in->chipHeight;
    // With chips 16 high, image row 37 is row 5 of the chips in map row 2. The chip height must be
    // at least 1, which MapPictureSize checks and Prepare does not.
    const long long cy = y / chipH;
    const long long py = y % chipH;
    if (cy != m_mapRow)
        NumberMapRow(cy);
    const std::size_t chipBytes = std::size_t(m_bytesPerPixel * m_in->chipWidth);
    // Rounds up to whole 8-byte words: a 10-pixel chip in Bgr has 30 bytes and is copied as 32.
    // Reading past the chip at the very end of the set is what the spare bytes there are for.
    const std::size_t wordBytes = (chipBytes + 7) & ~std::size_t(7);
    const std::size_t rowOffset = std::size_t(py) * std::size_t(m_bytesPerPixel * m_setW);
    const std::uint8_t* const rowEnd = out + m_bytesPerPixel * m_width;
    std::uint8_t* d = out;
    for (const CellSource& src : m_sources) {
        if (!src.whole) {
            CopyClipped(d, src, py);
        } else if (d + wordBytes <= rowEnd) {
            // The overrun lands in later cells of the row, written after.
            for (std::size_t i = 0; i < chipBytes; i += 8)
                std::memcpy(d + i, src.whole + rowOffset + i, 8);
        } else {
            // Near the end of the row a whole-word copy would write past out, so exactly the
            // chip's bytes are copied.
            std::memcpy(d, src.whole + rowOffset, chipBytes);
        }
        d += chipBytes;
    }
    // Starts only when the bottom row is complete, because the word copies above spill into
    // following cells and would overwrite pixels already laid over. With one layer or none the
    // loop does not run, and no overlay was prepared.
    for (std::size_t layer = 1; layer < m_in->layers.size(); ++layer)
        LayOver(out, *m_in->layers[layer], cy, py);
}
