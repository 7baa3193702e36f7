#pragma once
// The map rendered as a picture, one image pixel per chip pixel, row by row: what the
// picture exports write. Pure: the caller supplies the chip-set pixels.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/PlenwickDoc.h"

// The chip-set bitmap as 4 bytes a pixel (blue, green, red, unused). Width or height 0:
// no chip set; every pixel then reads as outside the bitmap (white).
struct ChipSetImage {
    int width = 0;
    int height = 0;
    std::function<const std::uint8_t*(int y)> row;   // row y from the top, width × 4 bytes
    // The same rows with the picture's transparency (blue, green, red, alpha); set only
    // when some pixel is not opaque. row then holds them blended onto white.
    std::function<const std::uint8_t*(int y)> rowWithAlpha;

    // Rows stride bytes apart starting at pixels; the memory must outlive the image.
    static ChipSetImage FromPixels(const std::uint8_t* pixels, int width, int height,
                                   std::ptrdiff_t stride);
};

struct BitmapExportInput {
    // The grids drawn, bottom first, each mapWidth columns of at least mapHeight cells:
    // the visible layers. None gives a white picture.
    std::vector<const MapGrid*> layers;
    int mapWidth = 0;
    int mapHeight = 0;
    int chipWidth = 16;
    int chipHeight = 16;
    int columns = 0;          // the palette's chip counts, for the numbering
    int rows = 0;
    int countDirection = 0;   // 0 down the columns, 1 along the rows
    ChipSetImage chipSet;
    // Chip-set pixels of exactly this colour (0xRRGGBB) are fully transparent.
    std::optional<std::uint32_t> transparentColour;
};

// Whether some chip-set pixel is not opaque: the set's own transparency, or a pixel of the
// transparent colour.
bool ChipSetHasTransparency(const BitmapExportInput& in);

// The picture's size in pixels; false with a message for unusable chip or map sizes and
// for sides beyond 31 bits.
bool MapPictureSize(const BitmapExportInput& in, long long& width, long long& height, std::wstring& error);

// Told how many of the picture's rows are done, on the thread that called the export;
// returns false to cancel it. An empty hook is never called.
using ExportProgress = std::function<bool(long long rowsDone, long long rowsTotal)>;

// The byte order of the rendered pixels. White is every byte 255 in each of them.
enum class PixelLayout { Bgr, Rgb, Rgba };

// The bottom layer is drawn as it is, white where its cells show no pixel of the chip
// set; each layer above is laid over it pixel by pixel by its chips' alpha,
// c = (s a + d (255 - a) + 127) / 255 as the view blends them, and leaves what is below
// where it is empty or its chip lies outside the chip set. In Rgba a pixel that is not
// opaque below takes the "over" operator instead, rounded to nearest.
//
// A copy renders on its own, so threads can each render rows of one picture; copies
// share the prepared chip sets, which nothing changes after Prepare.
class MapPictureRows {
public:
    // Checks the grids and prepares the chip set in the layout (all of it fits in memory:
    // its size is bounded by the reader); Rgba takes the chip set's rowWithAlpha where it
    // has one. The transparent colour is clear in Rgba and white on the bottom layer in
    // Bgr and Rgb. False with a message otherwise.
    bool Prepare(const BitmapExportInput& in, PixelLayout layout, std::wstring& error);
    int BytesPerPixel() const { return m_bytesPerPixel; }
    // Writes image row y (from the top) to out: width pixels of BytesPerPixel() bytes.
    // Rows in order, up or down, cost one numbering of a map row per chip row.
    void Row(long long y, std::uint8_t* out);

private:
    struct CellSource {
        long long x = 0;   // top-left pixel of the chip in the chip set
        long long y = 0;
        const std::uint8_t* whole = nullptr;   // its pixels when the chip lies wholly inside
    };
    // How a chip of a layer above the bottom is laid over what is below.
    enum class Over : std::uint8_t { Skip, Copy, Blend, Clipped };
    struct ChipSource {
        // Copy: its pixels in the prepared set; Blend: in the overlay.
        const std::uint8_t* pixels = nullptr;
        Over how = Over::Skip;
    };
    // The chip set with its alpha, for the layers above the bottom one.
    struct Overlay {
        // 4 bytes a pixel, the layout's colours then alpha; in Rgba the prepared set is it.
        std::vector<std::uint8_t> pixels;
        // Copy, Skip or Blend for each chip lying wholly inside, row by row.
        std::vector<Over> kinds;
        long long across = 0;
        // The chips by number, as far as they take no more memory than the prepared set:
        // the layers above the bottom read their cells through it, so a thread holds
        // nothing for them. Chips beyond are worked out cell by cell.
        std::vector<ChipSource> chips;
    };
    // These may throw bad_alloc.
    void PrepareSet(PixelLayout layout);
    void PrepareOverlay(PixelLayout layout);
    // Row y of the chip set in BGRA with alpha 255 where the set has none and 0 for the
    // transparent colour; null when the source cannot give it.
    const std::uint8_t* KeyedRow(long long y, bool ownAlpha, std::vector<std::uint8_t>& scratch) const;
    // The top-left pixel of the chip in the chip set.
    void ChipOrigin(int chip, long long& x, long long& y) const;
    ChipSource Classify(const Overlay& overlay, int chip) const;
    void NumberMapRow(long long cy);
    void CopyClipped(std::uint8_t* d, const CellSource& src, long long py) const;
    void LayOver(std::uint8_t* out, const MapGrid& grid, long long cy, long long py) const;
    template <int Bpp>
    void BlendRun(std::uint8_t* d, const std::uint8_t* s, long long count) const;

    const BitmapExportInput* m_in = nullptr;
    int m_bytesPerPixel = 3;
    long long m_setW = 0, m_setH = 0, m_width = 0;
    long long m_mapRow = -1;
    // The chip set in the layout, with spare bytes at the end.
    std::shared_ptr<const std::vector<std::uint8_t>> m_set;
    std::shared_ptr<const Overlay> m_overlay;   // only with layers above the bottom one
    std::vector<CellSource> m_sources;          // the bottom layer's
};
