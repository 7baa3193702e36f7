#pragma once
// Writes the map as an uncompressed 24-bit bottom-up bitmap file, one image pixel per
// chip pixel, its layers composited over white, streamed a few rows at a time so that no
// whole picture is ever held.
#include <cstdint>
#include <string>

#include "io/MapPicture.h"
#include "platform/Shell.h"

// The file size field is 32 bits; a file over 2 GiB is refused before anything is written.
constexpr std::int64_t kMaxBitmapFileBytes = 0x7FFFFFFF;

// Hands the whole file to write in order, telling progress after each piece. False when
// write refused bytes or progress cancelled (error left empty: the caller knows why) or,
// before anything was written, with a message in error.
bool WriteBitmapFile(const BitmapExportInput& in, const WriteBytes& write, std::wstring& error,
                     const ExportProgress& progress = {});
