// The layers above the bottom one, laid over the rows the bottom layer rendered.
#include <algorithm>
#include <cstring>

#include "document/Settings.h"
#include "io/MapPicture.h"

namespace {

// Weighted mean of s and d by alpha a; adding 127 before the division rounds to nearest. With s =
// 200, d = 100 and a = 128 that is (25600 + 12700 + 127) / 255 = 150. At a = 255 it gives s
// exactly, at a = 0 exactly d.
inline std::uint8_t Mix(int s, int d, int a) { return std::uint8_t((s * a + d * (255 - a) + 127) / 255); }

// s over the opaque d by s's alpha, with the view's rounding.
inline void OverOpaque(std::uint8_t* d, const std::uint8_t* s)
{
    // Writes three channels only, so it serves 3-byte pixels as well, and an opaque 4-byte pixel
    // keeps its alpha of 255.
    const int a = s[3];
    d[0] = Mix(s[0], d[0], a);
    d[1] = Mix(s[1], d[1], a);
    d[2] = Mix(s[2], d[2], a);
}

// s over d, neither premultiplied. The weights are in 255ths of 255ths and the results
// rounded to nearest, which over an opaque d gives OverOpaque exactly; that case skips
// the divisions.
inline void OverRgba(std::uint8_t* d, const std::uint8_t* s)
{
    const int da = d[3];
    if (da == 255)
        return OverOpaque(d, s);
    const int a = s[3];
    // Two half-clear pixels, a = da = 128, give ws = 32640, wd = 16256 and total = 48896, so alpha
    // becomes 192; channel values 255 over 0 become 170. The products stay below 255 * 65025, well
    // inside an int.
    const int ws = a * 255, wd = da * (255 - a), total = ws + wd;   // a > 0, so total > 0
    for (int c = 0; c < 3; ++c)
        d[c] = std::uint8_t((s[c] * ws + d[c] * wd + total / 2) / total);
    d[3] = std::uint8_t((total + 127) / 255);
}

}  // namespace

void MapPictureRows::PrepareOverlay(PixelLayout layout)
{
    // Built aside and assigned to m_overlay only at the end, which is why Classify takes the
    // overlay as an argument: the member does not hold it yet.
    auto overlay = std::make_shared<Overlay>();
    const std::size_t pixelCount = std::size_t(m_setW * m_setH);
    if (layout != PixelLayout::Rgba) {
        // The prepared set has no alpha: the colours again, with it.
        overlay->pixels.resize(4 * pixelCount);
        std::vector<std::uint8_t> scratch;
        const bool ownAlpha = bool(m_in->chipSet.rowWithAlpha);
        for (long long y = 0; y < m_setH; ++y) {
            std::uint8_t* to = overlay->pixels.data() + std::size_t(4 * y * m_setW);
            const std::uint8_t* from = KeyedRow(y, ownAlpha, scratch);
            if (!from)
                std::memset(to, 0xFF, std::size_t(4 * m_setW));   // white, as the bottom layer shows it
            else if (layout == PixelLayout::Bgr)
                std::memcpy(to, from, std::size_t(4 * m_setW));
            else
                for (long long x = 0; x < m_setW; ++x, to += 4, from += 4) {
                    // Keyed rows come blue first, as the plain copy for Bgr shows, so red and blue
                    // change places here.
                    to[0] = from[2];
                    to[1] = from[1];
                    to[2] = from[0];
                    to[3] = from[3];
                }
        }
    }
    // Most chips are wholly opaque or wholly clear: copied or passed over, not blended.
    const std::uint8_t* pixels = layout == PixelLayout::Rgba ? m_set->data() : overlay->pixels.data();
    const long long chipW = m_in->chipWidth, chipH = m_in->chipHeight;
    // Whole chips only: a set 70 pixels wide with 32-pixel chips has 2 across, and the 6 columns
    // left over get no entry in kinds. Chips reaching into them are found by Classify as Clipped.
    // Both chip sizes must be above zero.
    overlay->across = m_setW / chipW;
    const long long down = m_setH / chipH;
    overlay->kinds.assign(std::size_t(overlay->across * down), Over::Blend);
    for (long long cy = 0; cy < down; ++cy)
        for (long long cx = 0; cx < overlay->across; ++cx) {
            bool opaque = true, clear = true;
            for (long long y = cy * chipH; y < (cy + 1) * chipH; ++y) {
                // Starts at the alpha byte of the chip's first pixel in this row and steps from
                // alpha to alpha.
                const std::uint8_t* p = pixels + std::size_t(4 * (y * m_setW + cx * chipW)) + 3;
                for (long long x = 0; x < chipW; ++x, p += 4) {
                    opaque = opaque && *p == 255;
                    clear = clear && *p == 0;
                }
            }
            overlay->kinds[std::size_t(cy * overlay->across + cx)] = opaque ? Over::Copy : clear ? Over::Skip : Over::Blend;
        }
    const long long palette = std::max(m_in->columns, 0) * (long long)std::max(m_in->rows, 0);
    // Caps the table so that it takes no more bytes than the prepared set, however large the
    // palette's columns and rows claim to be. Chips past the cap are still drawn: LayOver
    // classifies them each time they occur.
    const long long numbered = std::min<long long>(palette, m_set->size() / sizeof(ChipSource));
    overlay->chips.resize(std::size_t(numbered));
    for (long long chip = 0; chip < numbered; ++chip)
        overlay->chips[std::size_t(chip)] = Classify(*overlay, int(chip));
    m_overlay = std::move(overlay);
}

// The palette position scaled to pixels, in 64 bits so that large positions do not overflow. The
// result may lie partly or wholly outside the set; callers must check it before reading pixels.
void MapPictureRows::ChipOrigin(int chip, long long& x, long long& y) const
{
    const BitmapExportInput& in = *m_in;
    const CPoint pos = PalettePosFromChip(chip, std::max(in.columns, 0), std::max(in.rows, 0), in.countDirection);
    x = pos.x * (long long)in.chipWidth;
    y = pos.y * (long long)in.chipHeight;
}

// Finds how a chip is laid over and where its top left pixel lies. Used to fill the table in
// PrepareOverlay and again by LayOver for numbers the table does not cover.
MapPictureRows::ChipSource MapPictureRows::Classify(const Overlay& overlay, int chip) const
{
    const long long chipW = m_in->chipWidth, chipH = m_in->chipHeight;
    long long x = 0, y = 0;
    ChipOrigin(chip, x, y);
    ChipSource src;
    // Wholly inside the set, so the cell has an entry in kinds. The origin is a multiple of the
    // chip size, which makes both divisions exact.
    if (x >= 0 && y >= 0 && x + chipW <= m_setW && y + chipH <= m_setH) {
        src.how = overlay.kinds[std::size_t(y / chipH * overlay.across + x / chipW)];
        const std::uint8_t* overPixels = m_bytesPerPixel == 4 ? m_set->data() : overlay.pixels.data();
        // A copied chip points into the prepared set, at the output's bytes per pixel; the others
        // point at 4-byte pixels, whose alpha blending needs. LayOver must step down the rows with
        // the matching stride.
        src.pixels = src.how == Over::Copy ? m_set->data() + std::size_t(m_bytesPerPixel * (y * m_setW + x))
                                           : overPixels + std::size_t(4 * (y * m_setW + x));
    } else if (x < m_setW && y < m_setH && x + chipW > 0 && y + chipH > 0) {
        // Partly inside: no pixel pointer is set, and LayOver works out the visible part itself. A
        // chip wholly outside keeps ChipSource's defaults.
        src.how = Over::Clipped;
    }
    return src;
}

// Source pixels are always 4 bytes, output pixels Bpp. Passing over a == 0 is also what keeps
// OverRgba's divisor above zero.
template <int Bpp>
void MapPictureRows::BlendRun(std::uint8_t* d, const std::uint8_t* s, long long count) const
{
    for (long long i = 0; i < count; ++i, d += Bpp, s += 4) {
        const int a = s[3];
        if (a == 255)
            std::memcpy(d, s, Bpp);
        else if (a == 0)
            continue;
        else if constexpr (Bpp == 4)
            OverRgba(d, s);
        else
            OverOpaque(d, s);
    }
}

// Lays one pixel row of one layer over out: row py within the cells of map row cy. It blends with
// what out already holds, so the layers below must have been rendered first, and PrepareOverlay
// must have run.
void MapPictureRows::LayOver(std::uint8_t* out, const MapGrid& grid, long long cy, long long py) const
{
    const Overlay& overlay = *m_overlay;
    const long long chipW = m_in->chipWidth;
    const std::size_t bpp = std::size_t(m_bytesPerPixel);
    const std::size_t chipBytes = bpp * std::size_t(chipW);
    const std::size_t setRowBytes = bpp * std::size_t(m_setW);
    const std::size_t overRowBytes = 4 * std::size_t(m_setW);
    const std::uint8_t* const overPixels = bpp == 4 ? m_set->data() : overlay.pixels.data();
    const auto blend = [this](std::uint8_t* d, const std::uint8_t* s, long long count) {
        if (m_bytesPerPixel == 4)
            BlendRun<4>(d, s, count);
        else
            BlendRun<3>(d, s, count);
    };
    std::uint8_t* d = out;
    // d advances in the loop header, so cells left by continue still move the output on by one
    // chip.
    for (std::size_t cx = 0; cx < m_sources.size(); ++cx, d += chipBytes) {
        const int chip = grid[cx].Chips()[cy];
        if (chip == -1)
            continue;   // empty: what is below shows, whatever the numbering makes of -1
        // The unsigned comparison also sends negative numbers other than -1 to Classify: -2
        // becomes 4294967294, past the end of any table it is compared with here.
        const ChipSource src = unsigned(chip) < overlay.chips.size() ? overlay.chips[unsigned(chip)]
                                                                      : Classify(overlay, chip);
        switch (src.how) {
        case Over::Skip:
            break;
        case Over::Copy:
            // Exactly the chip's bytes: the cells after it may keep what is below.
            std::memcpy(d, src.pixels + std::size_t(py) * setRowBytes, chipBytes);
            break;
        // Steps by overRowBytes, not setRowBytes: these pixels have 4 bytes even when the output
        // has 3.
        case Over::Blend:
            blend(d, src.pixels + std::size_t(py) * overRowBytes, chipW);
            break;
        case Over::Clipped: {
            // Only the part inside the chip set is laid over. Rare: chips at a ragged edge.
            long long x = 0, y = 0;
            ChipOrigin(chip, x, y);
            const long long sy = y + py;
            // Cuts the chip's columns to the set. In a set 70 wide, a 32-pixel chip at x = 64
            // gives 64 to 70, six pixels. At x = -8 it gives 0 to 24, drawn 8 pixels into the
            // cell, so the part inside keeps its place.
            const long long lo = std::clamp(x, 0LL, m_setW);
            const long long hi = std::clamp(x + chipW, 0LL, m_setW);
            if (sy >= 0 && sy < m_setH && lo < hi)
                blend(d + bpp * std::size_t(lo - x), overPixels + std::size_t(4 * (sy * m_setW + lo)), hi - lo);
            break;
        }
        }
    }
}
