#pragma once
// Renders the map into the bytes of an uncompressed 24-bit bottom-up bitmap file, one
// image pixel per chip pixel. Pure: the caller supplies the chip-set pixels and writes
// the bytes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "doc/PlenwickDoc.h"

// The chip-set bitmap as 4 bytes a pixel (blue, green, red, unused). Width or height 0:
// no chip set; every pixel then reads as outside the bitmap (white).
struct ChipSetImage {
    int width = 0;
    int height = 0;
    std::function<const std::uint8_t*(int y)> row;   // row y from the top, width × 4 bytes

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

// The file size field is 32 bits; a file over 2 GiB is refused before any allocation.
constexpr std::int64_t kMaxBitmapFileBytes = 0x7FFFFFFF;

// Fills out with the whole file (its old capacity is reused). On failure out is empty
// and error holds a message for the user.
bool BuildBitmapFile(const BitmapExportInput& in, std::string& out, std::wstring& error);
