#pragma once
// Private to the layer: whether a picture file holds everything its structure promises.
// The toolkit's readers return partly decoded pictures for files that are cut short, and
// some ignore bad checksums; these checks refuse such files before they are decoded.
#include <cstddef>
#include <cstdint>

namespace platform {

// Every chunk whole with a correct checksum, IHDR first, IEND last, and the image data
// inflating with a correct checksum to exactly the rows IHDR promises.
bool PngComplete(const std::uint8_t* p, std::size_t size);
// Every block whole, up to the trailer.
bool GifComplete(const std::uint8_t* p, std::size_t size);
// Every marker segment and scan whole, up to the end-of-image marker.
bool JpegComplete(const std::uint8_t* p, std::size_t size);
// The RIFF container and each of its chunks whole.
bool WebpComplete(const std::uint8_t* p, std::size_t size);

}  // namespace platform
