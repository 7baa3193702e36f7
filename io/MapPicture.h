#pragma once
// The map rendered as a picture, one image pixel per chip pixel, row by row: what the
// picture exports write. Pure: the caller supplies the chip-set pixels.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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
    const MapGrid* cells = nullptr;   // mapWidth columns of at least mapHeight cells
    int mapWidth = 0;
    int mapHeight = 0;
    int chipWidth = 16;
    int chipHeight = 16;
    int columns = 0;          // the palette's chip counts, for the numbering
    int rows = 0;
    int countDirection = 0;   // 0 down the columns, 1 along the rows
    ChipSetImage chipSet;
};

// The picture's size in pixels; false with a message for unusable chip or map sizes and
// for sides beyond 31 bits.
bool MapPictureSize(const BitmapExportInput& in, long long& width, long long& height, std::wstring& error);

// Told how many of the picture's rows are done, on the thread that called the export;
// returns false to cancel it. An empty hook is never called.
using ExportProgress = std::function<bool(long long rowsDone, long long rowsTotal)>;

// The byte order of the rendered pixels. White is every byte 255 in each of them.
enum class PixelLayout { Bgr, Rgb, Rgba };

// A copy renders on its own, so threads can each render rows of one picture; copies
// share the prepared chip set, which nothing changes after Prepare.
class MapPictureRows {
public:
    // Checks the grid and prepares the chip set in the layout (all of it fits in memory:
    // its size is bounded by the reader); Rgba takes the chip set's rowWithAlpha. False
    // with a message otherwise.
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
    void NumberMapRow(long long cy);
    void CopyClipped(std::uint8_t* d, const CellSource& src, long long py) const;

    const BitmapExportInput* m_in = nullptr;
    int m_bytesPerPixel = 3;
    long long m_setW = 0, m_setH = 0, m_width = 0;
    long long m_mapRow = -1;
    // The chip set in the layout, with spare bytes at the end.
    std::shared_ptr<const std::vector<std::uint8_t>> m_set;
    std::vector<CellSource> m_sources;
};
