// Structure walks of the picture formats read besides bitmaps; see PictureChecks.h.
#include "platform/PictureChecks.h"

#include <cstring>

#include <zlib.h>

namespace platform {

namespace {

std::uint32_t Big32(const std::uint8_t* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
std::uint32_t Little32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }

// GIF data sub-blocks from i: true with i past the terminating empty block.
bool SkipSubBlocks(const std::uint8_t* p, std::size_t size, std::size_t& i)
{
    while (i < size) {
        const std::size_t length = p[i++];
        if (length == 0)
            return true;
        if (length > size - i)
            return false;
        i += length;
    }
    return false;
}

// The bytes the filtered rows of a PNG take: a filter byte and the packed pixels of each
// row, over the seven passes of an interlaced one. Zero for a header no reader accepts.
std::uint64_t PngRowBytes(const std::uint8_t* header)
{
    const std::uint64_t width = Big32(header), height = Big32(header + 4);
    const unsigned depth = header[8], type = header[9], interlace = header[12];
    unsigned channels = 0;
    switch (type) {
    case 0: channels = 1; break;
    case 2: channels = 3; break;
    case 3: channels = 1; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return 0;
    }
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF || interlace > 1 ||
        (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16))
        return 0;
    const auto rows = [&](std::uint64_t w, std::uint64_t h) {
        return w == 0 ? 0 : h * (1 + (w * channels * depth + 7) / 8);
    };
    if (!interlace)
        return rows(width, height);
    static const unsigned kStart[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
    static const unsigned kStep[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
    std::uint64_t total = 0;
    for (int pass = 0; pass < 7; ++pass) {
        const auto across = [](std::uint64_t n, unsigned start, unsigned step) {
            return n > start ? (n - start + step - 1) / step : 0;
        };
        total += rows(across(width, kStart[pass][0], kStep[pass][0]), across(height, kStart[pass][1], kStep[pass][1]));
    }
    return total;
}

// The reader lets a wrong Adler-32 checksum or a short stream pass with a warning; the
// image data must inflate, checksum and all, to exactly the rows the header promises.
class PngData {
public:
    explicit PngData(std::uint64_t expected) : m_expected(expected) { m_ok = inflateInit(&m_z) == Z_OK; }
    ~PngData() { inflateEnd(&m_z); }
    PngData(const PngData&) = delete;
    PngData& operator=(const PngData&) = delete;

    void Feed(const std::uint8_t* p, std::size_t size)
    {
        m_z.next_in = const_cast<Bytef*>(p);
        m_z.avail_in = uInt(size);
        while (m_ok && !m_ended && m_z.avail_in > 0) {
            std::uint8_t scratch[1 << 14];
            m_z.next_out = scratch;
            m_z.avail_out = sizeof scratch;
            const int result = inflate(&m_z, Z_NO_FLUSH);
            m_produced += sizeof scratch - m_z.avail_out;
            m_ended = result == Z_STREAM_END;
            m_ok = (result == Z_OK || m_ended) && m_produced <= m_expected;
        }
        m_ok = m_ok && m_z.avail_in == 0;   // nothing may follow the stream's end
    }
    bool Complete() const { return m_ok && m_ended && m_produced == m_expected; }

private:
    z_stream m_z{};
    std::uint64_t m_expected;
    std::uint64_t m_produced = 0;
    bool m_ok = false;
    bool m_ended = false;
};

// Beyond this the picture is past every size limit anyway: not worth inflating.
constexpr std::uint64_t kMaxPngRowBytes = 1ULL << 31;

}  // namespace

bool PngComplete(const std::uint8_t* p, std::size_t size)
{
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || std::memcmp(p, kSignature, 8) != 0)
        return false;
    if (size < 33 || Big32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return false;
    const std::uint64_t rowBytes = PngRowBytes(p + 16);
    if (rowBytes == 0 || rowBytes > kMaxPngRowBytes)
        return false;
    PngData pixels(rowBytes);
    std::size_t i = 8;
    bool first = true, hasData = false;
    while (size - i >= 12) {
        const std::uint32_t length = Big32(p + i);
        if (length > 0x7FFFFFFFu || length > size - i - 12)
            return false;
        const std::uint8_t* type = p + i + 4;
        const std::uint32_t stored = Big32(p + i + 8 + length);
        if (std::uint32_t(crc32(0, type, uInt(length + 4))) != stored)
            return false;
        if (first && (std::memcmp(type, "IHDR", 4) != 0 || length != 13))
            return false;
        first = false;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            hasData = true;
            pixels.Feed(type + 4, length);
        }
        i += 12 + std::size_t(length);
        if (std::memcmp(type, "IEND", 4) == 0)
            return hasData && pixels.Complete();
    }
    return false;
}

bool GifComplete(const std::uint8_t* p, std::size_t size)
{
    if (size < 13 || (std::memcmp(p, "GIF87a", 6) != 0 && std::memcmp(p, "GIF89a", 6) != 0))
        return false;
    std::size_t i = 13;
    if (p[10] & 0x80)
        i += 3u << ((p[10] & 7) + 1);   // the global colour table
    bool hasImage = false;
    while (i < size) {
        const std::uint8_t introducer = p[i++];
        if (introducer == 0x3B)
            return hasImage;
        if (introducer == 0x21) {   // an extension: label, then sub-blocks
            if (i >= size)
                return false;
            ++i;
            if (!SkipSubBlocks(p, size, i))
                return false;
        } else if (introducer == 0x2C) {   // an image: descriptor, colour table, code size, data
            if (size - i < 9)
                return false;
            const std::uint8_t flags = p[i + 8];
            i += 9;
            if (flags & 0x80)
                i += 3u << ((flags & 7) + 1);
            if (i >= size)
                return false;
            ++i;   // minimum code size
            if (!SkipSubBlocks(p, size, i))
                return false;
            hasImage = true;
        } else {
            return false;
        }
    }
    return false;
}

bool JpegComplete(const std::uint8_t* p, std::size_t size)
{
    if (size < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return false;
    std::size_t i = 2;
    bool hasFrame = false, hasScan = false;
    while (true) {
        while (i < size && p[i] == 0xFF)   // fill bytes before a marker
            ++i;
        if (i >= size || p[i - 1] != 0xFF)
            return false;
        const std::uint8_t marker = p[i++];
        if (marker == 0xD9)
            return hasFrame && hasScan;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;   // markers without a segment
        if (size - i < 2)
            return false;
        const std::size_t length = std::size_t(p[i]) << 8 | p[i + 1];
        if (length < 2 || length > size - i)
            return false;
        if ((marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC))
            hasFrame = true;
        i += length;
        if (marker == 0xDA) {
            // Entropy-coded data runs to the next marker that is neither a stuffed zero
            // nor a restart marker.
            hasScan = true;
            while (true) {
                while (i < size && p[i] != 0xFF)
                    ++i;
                if (size - i < 2)
                    return false;
                const std::uint8_t next = p[i + 1];
                if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
                    i += next == 0xFF ? 1 : 2;
                    continue;
                }
                break;
            }
        }
    }
}

bool WebpComplete(const std::uint8_t* p, std::size_t size)
{
    if (size < 20 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WEBP", 4) != 0)
        return false;
    const std::uint32_t riff = Little32(p + 4);
    if (riff < 4 || riff > size - 8)
        return false;
    const std::size_t end = 8 + std::size_t(riff);
    std::size_t i = 12;
    while (end - i >= 8) {
        const std::size_t length = Little32(p + i + 4);
        const std::size_t padded = length + (length & 1);
        if (padded > end - i - 8)
            return false;
        i += 8 + padded;
    }
    return i == end && end > 12;
}

}  // namespace platform
