#pragma once
// Writes the map as a PNG file, one image pixel per chip pixel, 8 bits a channel: RGBA
// when the chip set has transparency, else RGB. Rendered as the bitmap export renders
// it, and streamed row by row through the PNG library with fast compression.
#include <string>

#include "io/MapPicture.h"
#include "platform/Shell.h"

// Hands the whole file to write in order. False when write refused bytes (error left
// empty: the writer knows why), or with a message in error.
bool WritePngFile(const BitmapExportInput& in, const WriteBytes& write, std::wstring& error);
