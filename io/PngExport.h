#pragma once
// Writes the map as a PNG file, one image pixel per chip pixel, 8 bits a channel: RGBA
// when the chip set has transparency (its own, or pixels of the transparent colour), else
// RGB. Rendered as the bitmap export renders it, deflated fast in bands of rows on every
// core.
#include <string>

#include "io/MapPicture.h"
#include "platform/Shell.h"

// Hands the whole file to write in order. False when write refused bytes or progress
// cancelled (error left empty: the caller knows why), or with a message in error.
bool WritePngFile(const BitmapExportInput& in, const WriteBytes& write, std::wstring& error,
                  const ExportProgress& progress = {});

// The same on the given number of threads; the file's bytes do not depend on it.
bool WritePngFileOnThreads(const BitmapExportInput& in, const WriteBytes& write, std::wstring& error,
                           const ExportProgress& progress, int threads);
