/*
 * Turns a map into a complete PNG stream: signature and IHDR, the picture data, then IEND. Size,
 * transparency and row preparation are settled before the first byte is written, so a refusal
 * there leaves the sink untouched. The prepared rows then go to WriteIdatChunks, which renders and
 * deflates them on the threads given. A failure from that point on comes after the sink has
 * received the head.
 */
#include "io/PngExport.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>

#include "document/Messages.h"
#include "io/PngBands.h"
#include "platform/Translate.h"

namespace {

// A row each thread renders into; past this a picture is refused rather than risk
// running out of memory half-way.
constexpr long long kMaxRowBytes = 1LL << 28;

const wchar_t* const kEmptyPicture = TR("Plenwick", "画像の幅か高さが0のため、PNGファイルに書き出せません。");
const wchar_t* const kLibraryFailed = TR("Plenwick", "PNGファイルを作れません。");

void Put32(std::uint8_t* p, std::uint32_t v)
{
    // Most significant byte first, as PNG stores its numbers: 800 becomes 00 00 03 20.
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (24 - 8 * i));
}

// A chunk with no more data than fits here, checksum included, at p.
std::size_t PutChunk(std::uint8_t* p, const char* type, const std::uint8_t* data, std::uint32_t size)
{
    Put32(p, size);
    std::memcpy(p + 4, type, 4);
    if (size > 0)
        std::memcpy(p + 8, data, size);
    // The checksum covers type and data but not the length, hence the start at p + 4. The 12 bytes
    // returned beyond the data are length, type and checksum.
    Put32(p + 8 + size, std::uint32_t(crc32(0, p + 4, 4 + size)));
    return 12 + size;
}

}  // namespace

bool WritePngFile(const BitmapExportInput& in, const WriteBytes& write, std::wstring& error,
                  const ExportProgress& progress)
{
    // hardware_concurrency may return 0 when the count is unknown; the max below then gives one
    // thread.
    const int cores = int(std::thread::hardware_concurrency());
    return WritePngFileOnThreads(in, write, error, progress, std::max(cores, 1));
}

bool WritePngFileOnThreads(const BitmapExportInput& in, const WriteBytes& write, std::wstring& error,
                           const ExportProgress& progress, int threads)
{
    long long width = 0, height = 0;
    if (!MapPictureSize(in, width, height, error))
        return false;
    if (width == 0 || height == 0) {
        error = kEmptyPicture;
        return false;
    }
    const bool alpha = ChipSetHasTransparency(in);
    // The limit of 268435456 bytes allows 67108864 pixels a row with alpha and 89478485 without.
    if (width * (alpha ? 4 : 3) > kMaxRowBytes) {
        error = kImageTooBigMessage;
        return false;
    }
    MapPictureRows rows;
    if (!rows.Prepare(in, alpha ? PixelLayout::Rgba : PixelLayout::Rgb, error))
        return false;

    std::uint8_t head[8 + 25] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::uint8_t header[13] = {};
    Put32(header, std::uint32_t(width));
    Put32(header + 4, std::uint32_t(height));
    header[8] = 8;                 // bits a channel
    header[9] = alpha ? 6 : 2;     // RGBA or RGB; no compression, filter or interlace choices
    PutChunk(head + 8, "IHDR", header, sizeof header);
    if (!write(head, sizeof head))
        return false;
    switch (WriteIdatChunks(rows, height, std::size_t(width * rows.BytesPerPixel()), threads, write, progress)) {
    case BandsResult::Written:
        break;
    case BandsResult::Stopped:
        return false;
    case BandsResult::NoMemory:
        error = kNoMemoryMessage;
        return false;
    case BandsResult::LibraryFailed:
        error = kLibraryFailed;
        return false;
    }
    std::uint8_t end[12];
    return write(end, PutChunk(end, "IEND", nullptr, 0));
}
