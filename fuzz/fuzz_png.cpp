// The PNG path: any bytes either load as a chip set or give null; a loaded one exports
// to PNG and to BMP, and the PNG read back shows exactly the bitmap's pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <zlib.h>

#include "fuzz/SmallMap.h"
#include "io/BmpExport.h"
#include "io/PngExport.h"
#include "platform/Dc.h"

namespace {

// Pictures past this many pixels only cost time; the size limits have tests of their own.
constexpr std::uint64_t kFuzzMaxPixels = 1 << 22;

std::uint32_t Big32(const std::uint8_t* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

struct Surface {
    explicit Surface(HBITMAP bitmap)
    {
        dc.CreateCompatibleDC(nullptr);
        dc.SelectBitmap(bitmap);   // the surface frees it
    }
    CDC dc;
};

std::string Export(bool (*writer)(const BitmapExportInput&, const WriteBytes&, std::wstring&, const ExportProgress&),
                   const BitmapExportInput& in)
{
    std::string file;
    std::wstring error;
    const WriteBytes append = [&file](const void* bytes, std::size_t n) {
        file.append(static_cast<const char*>(bytes), n);
        return true;
    };
    if (!writer(in, append, error, {}))
        __builtin_trap();
    return file;
}

// The bytes with every chunk's checksum made right, so that mutations reach the decoder
// rather than stop at the checksum test.
std::string WithChecksumsRight(const std::uint8_t* data, std::size_t size)
{
    std::string fixed(reinterpret_cast<const char*>(data), size);
    auto* p = reinterpret_cast<std::uint8_t*>(fixed.data());
    for (std::size_t i = 8; size >= 12 && i <= size - 12;) {
        const std::uint32_t length = Big32(p + i);
        if (length > size - i - 12)
            break;
        const std::uint32_t crc = std::uint32_t(crc32(0, p + i + 4, uInt(length + 4)));
        for (int k = 0; k < 4; ++k)
            p[i + 8 + length + std::size_t(k)] = std::uint8_t(crc >> (24 - 8 * k));
        i += 12 + std::size_t(length);
    }
    return fixed;
}

void CheckPicture(const std::uint8_t* data, std::size_t size)
{
    HBITMAP bitmap = LoadPictureFromMemory(data, size, "png");
    if (!bitmap)
        return;
    Surface loaded(bitmap);
    CDC& set = loaded.dc;
    const CSize imageSize = set.GetBitmapSize();
    if (imageSize.cx <= 0 || imageSize.cy <= 0 || !set.GetBitmapRow(imageSize.cy - 1))
        __builtin_trap();
    const bool alpha = set.GetBitmapRowWithAlpha(0) != nullptr;
    const SmallMap map(set);
    const std::string png = Export(WritePngFile, map.in);
    const std::string bmp = Export(WriteBitmapFile, map.in);
    if (bmp.size() != 54 + 96 * 32)
        __builtin_trap();

    HBITMAP again = LoadPictureFromMemory(png.data(), png.size(), "png");
    if (!again)
        __builtin_trap();
    Surface reread(again);
    if (reread.dc.GetBitmapSize() != CSize(32, 32) || (reread.dc.GetBitmapRowWithAlpha(0) != nullptr) > alpha)
        __builtin_trap();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const std::uint8_t* b = reinterpret_cast<const std::uint8_t*>(bmp.data()) + 54 + (31 - y) * 96 + 3 * x;
            if (reread.dc.GetPixel(x, y) != RGB(b[2], b[1], b[0]))
                __builtin_trap();
        }
}

}  // namespace

// The toolkit's reader warns about every damaged file; a run would log gigabytes.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_LOGGING_RULES", "qt.gui.imageio=false;default.warning=false", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size >= 24 && std::uint64_t(Big32(data + 16)) * Big32(data + 20) > kFuzzMaxPixels)
        return 0;
    CheckPicture(data, size);
    const std::string fixed = WithChecksumsRight(data, size);
    CheckPicture(reinterpret_cast<const std::uint8_t*>(fixed.data()), fixed.size());
    return 0;
}
