#include "io/BmpExport.h"

#include <algorithm>
#include <future>
#include <system_error>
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
    std::uint8_t header[54];
    WriteHeaders(header, std::uint32_t(54 + stride * ph), std::uint32_t(pw), std::uint32_t(ph));
    if (!write(header, sizeof header) || (progress && !progress(0, ph)))
        return false;
    if (pw == 0 || ph == 0)
        return !progress || progress(ph, ph);
    // Rows go out bottom-up, which is the order of the file, a piece at a time; the next
    // piece renders on its own thread while this one is written.
    const long long perPiece = std::max<long long>(1, (long long)kPieceBytes / stride);
    const long long pieces = (ph + perPiece - 1) / perPiece;
    std::vector<std::uint8_t> buffers[2];
    try {
        for (std::vector<std::uint8_t>& buffer : buffers)
            buffer.assign(std::size_t(std::min(perPiece, ph) * stride), 0);
    } catch (const std::bad_alloc&) {
        error = kNoMemoryMessage;
        return false;
    }
    const std::size_t pixelBytes = std::size_t(3 * pw);
    const auto render = [&](long long piece) {
        std::uint8_t* row = buffers[piece % 2].data();
        const long long top = ph - 1 - piece * perPiece;
        const long long count = std::min(perPiece, top + 1);
        for (long long k = 0; k < count; ++k, row += stride) {
            rows.Row(top - k, row);
            std::fill(row + pixelBytes, row + stride, std::uint8_t(0));
        }
        return std::size_t(count * stride);
    };
    // Without a thread to spare, the piece renders when it is wanted.
    const auto start = [&](long long piece) {
        try {
            return std::async(std::launch::async, render, piece);
        } catch (const std::system_error&) {
            return std::async(std::launch::deferred, render, piece);
        }
    };
    std::future<std::size_t> next = start(0);
    for (long long piece = 0; piece < pieces; ++piece) {
        const std::size_t used = next.get();
        if (piece + 1 < pieces)
            next = start(piece + 1);
        const long long rowsDone = std::min(ph, (piece + 1) * perPiece);
        if (!write(buffers[piece % 2].data(), used) || (progress && !progress(rowsDone, ph)))
            return false;   // the piece in the making is waited for as `next` goes
    }
    return true;
}
