// The chip-set bitmap reader: any bytes either load or give null, and a loaded bitmap
// can be read row by row and exported from without reading outside it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/SmallMap.h"
#include "io/BmpExport.h"
#include "platform/Dc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    HBITMAP bitmap = LoadBitmapFromMemory(data, size);
    if (!bitmap)
        return 0;
    CDC surface;
    surface.CreateCompatibleDC(nullptr);
    surface.SelectBitmap(bitmap);   // the surface frees it
    const CSize imageSize = surface.GetBitmapSize();
    if (imageSize.cx <= 0 || imageSize.cy <= 0)
        __builtin_trap();
    unsigned sum = 0;
    for (int y = 0; y < imageSize.cy; ++y) {
        const std::uint8_t* row = surface.GetBitmapRow(y);
        if (!row)
            __builtin_trap();
        sum += row[0] + row[std::size_t(imageSize.cx) * 4 - 1];
    }
    if (surface.GetPixel(imageSize.cx, 0) != CLR_INVALID)
        __builtin_trap();

    const SmallMap map(surface);
    std::string file;
    std::wstring error;
    const WriteBytes append = [&file](const void* bytes, std::size_t n) {
        file.append(static_cast<const char*>(bytes), n);
        return true;
    };
    if (!WriteBitmapFile(map.in, append, error) || file.size() != 54 + 96 * 32)
        __builtin_trap();
    volatile unsigned keep = sum;   // the rows were really read
    (void)keep;
    return 0;
}
