#include "io/BmpExport.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <new>
#include <vector>

#include "document/Messages.h"

namespace {

// Rows are handed on in pieces of about this size: large enough that each write costs
// little, small enough to stay in the caches.
constexpr std::size_t kPieceBytes = 1 << 20;
// Buffers of the ring: the pieces rendered ahead of the one being written.
constexpr std::size_t kPiecesAhead = 4;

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
    // Rows go out bottom-up, which is the order of the file, a piece at a time. One
    // thread renders the pieces ahead into a ring of buffers while this one writes them.
    const long long perPiece = std::max<long long>(1, (long long)kPieceBytes / stride);
    const long long pieces = (ph + perPiece - 1) / perPiece;
    std::vector<std::vector<std::uint8_t>> buffers(kPiecesAhead);
    try {
        for (std::vector<std::uint8_t>& buffer : buffers)
            buffer.assign(std::size_t(std::min(perPiece, ph) * stride), 0);
    } catch (const std::bad_alloc&) {
        error = kNoMemoryMessage;
        return false;
    }
    const std::size_t pixelBytes = std::size_t(3 * pw);
    const auto render = [&](long long piece) {
        std::uint8_t* row = buffers[std::size_t(piece) % kPiecesAhead].data();
        const long long top = ph - 1 - piece * perPiece;
        for (long long k = 0; k < std::min(perPiece, top + 1); ++k, row += stride) {
            rows.Row(top - k, row);
            std::fill(row + pixelBytes, row + stride, std::uint8_t(0));
        }
    };
    std::mutex mutex;
    std::condition_variable changed;
    long long rendered = 0, written = 0;
    bool stop = false;
    std::thread renderer;
    try {
        renderer = std::thread([&] {
            for (long long piece = 0; piece < pieces; ++piece) {
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return stop || piece < written + (long long)kPiecesAhead; });
                    if (stop)
                        return;
                }
                render(piece);
                std::lock_guard lock(mutex);
                rendered = piece + 1;
                changed.notify_all();
            }
        });
    } catch (const std::system_error&) {
        // No thread to spare: each piece renders when it is wanted.
    }
    bool ok = true;
    for (long long piece = 0; ok && piece < pieces; ++piece) {
        if (renderer.joinable()) {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return rendered > piece; });
        } else {
            render(piece);
        }
        const long long top = ph - 1 - piece * perPiece;
        const std::size_t used = std::size_t(std::min(perPiece, top + 1) * stride);
        ok = write(buffers[std::size_t(piece) % kPiecesAhead].data(), used) &&
             (!progress || progress(std::min(ph, (piece + 1) * perPiece), ph));
        std::lock_guard lock(mutex);
        written = piece + 1;
        stop = !ok;
        changed.notify_all();
    }
    if (renderer.joinable())
        renderer.join();
    return ok;
}
