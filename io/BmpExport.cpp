#include "io/BmpExport.h"

#include <algorithm>
#include <new>
#include <vector>

#include "document/Messages.h"

namespace {

// Rows are handed on in pieces of about this size: large enough that each write costs
// little, small enough to stay in the caches.
constexpr std::size_t kPieceBytes = 1 << 20;

void Put16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = std::uint8_t(v & 0xFF);
    p[1] = std::uint8_t((v >> 8) & 0xFF);
}

void Put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t((v >> (8 * i)) & 0xFF);
}

void WriteHeaders(std::uint8_t* p, std::uint32_t fileSize, std::uint32_t width, std::uint32_t height)
{
    std::fill(p, p + 54, std::uint8_t(0));   // compression, image size, resolutions and colour counts
    p[0] = 'B';
    p[1] = 'M';
    Put32(p + 2, fileSize);
    Put32(p + 10, 54);
    Put32(p + 14, 40);
    Put32(p + 18, width);
    Put32(p + 22, height);
    Put16(p + 26, 1);
    Put16(p + 28, 24);
}

}  // namespace

bool WriteBitmapFile(const BitmapExportInput& in, const WriteBytes& write, std::wstring& error,
                     const ExportProgress& progress)
{
    long long pw = 0, ph = 0;
    if (!MapPictureSize(in, pw, ph, error))
        return false;
    const long long stride = 3 * pw + pw % 4;
    if (ph > 0 && stride > (kMaxBitmapFileBytes - 54) / ph) {
        error = kImageTooBigMessage;
        return false;
    }
    MapPictureRows rows;
    if (!rows.Prepare(in, PixelLayout::Bgr, error))
        return false;
    std::vector<std::uint8_t> piece;
    try {
        piece.assign(std::max(kPieceBytes, std::size_t(54 + stride)), 0);
    } catch (const std::bad_alloc&) {
        error = kNoMemoryMessage;
        return false;
    }
    WriteHeaders(piece.data(), std::uint32_t(54 + stride * ph), std::uint32_t(pw), std::uint32_t(ph));
    std::size_t used = 54;
    const auto handOn = [&](long long rowsDone) {
        return write(piece.data(), used) && (!progress || progress(rowsDone, ph));
    };
    if (pw > 0) {
        // Rows go out bottom-up, which is the order of the file.
        const std::size_t pixelBytes = std::size_t(3 * pw);
        for (long long y = ph - 1; y >= 0; --y) {
            if (used + std::size_t(stride) > piece.size()) {
                if (!handOn(ph - 1 - y))
                    return false;
                used = 0;
            }
            std::uint8_t* const row = piece.data() + used;
            rows.Row(y, row);
            std::fill(row + pixelBytes, row + stride, std::uint8_t(0));
            used += std::size_t(stride);
        }
    }
    return handOn(ph);
}
