#pragma once
// The picture data of a PNG file, deflated on several threads: the rows are cut into
// bands of a fixed number of rows, each band is rendered and deflated on its own, and
// the bands, joined, form one zlib stream that goes out in order as IDAT chunks, one a
// band. Only the band cut decides the bytes, so every number of threads writes the same
// file.
#include <cstddef>

#include "io/MapPicture.h"
#include "platform/Shell.h"

// Rows a band holds when each row is stored in rowBytes bytes.
long long PngBandRows(std::size_t rowBytes);

enum class BandsResult { Written, Stopped, NoMemory, LibraryFailed };

// Rows 0 to rowCount - 1 of the prepared rows, each stored with a leading filter byte of
// 0, through write; progress is told after each band, on this thread. Stopped when write
// refused bytes or progress cancelled.
BandsResult WriteIdatChunks(const MapPictureRows& rows, long long rowCount, std::size_t pixelBytes,
                            int threads, const WriteBytes& write, const ExportProgress& progress);
