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

}  // namespace

bool PngComplete(const std::uint8_t* p, std::size_t size)
{
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || std::memcmp(p, kSignature, 8) != 0)
        return false;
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
        hasData = hasData || std::memcmp(type, "IDAT", 4) == 0;
        i += 12 + std::size_t(length);
        if (std::memcmp(type, "IEND", 4) == 0)
            return hasData;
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
