#pragma once
// Writes the map as an uncompressed 24-bit bottom-up bitmap file, one image pixel per
// chip pixel, streamed a few rows at a time so that no whole picture is ever held.
#include <cstdint>
#include <string>

#include "io/MapPicture.h"
#include "platform/Shell.h"

// The file size field is 32 bits; a file over 2 GiB is refused before anything is written.
constexpr std::int64_t kMaxBitmapFileBytes = 0x7FFFFFFF;

// Hands the whole file to write in order. False when write refused bytes (error left
// empty: the writer knows why) or, before anything was written, with a message in error.
bool WriteBitmapFile(const BitmapExportInput& in, const WriteBytes& write, std::wstring& error);
