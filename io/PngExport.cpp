#include "io/PngExport.h"

#include <csetjmp>
#include <new>
#include <vector>

#include <png.h>

#include "document/Messages.h"
#include "platform/Translate.h"

namespace {

// A row the library and the renderer each hold once; past this a picture is refused
// rather than risk running out of memory half-way.
constexpr long long kMaxRowBytes = 1LL << 28;
// Zlib's fastest level and no row filters: measured several times faster than the
// library's defaults on chip maps, for files about a quarter larger.
constexpr int kCompressionLevel = 1;

const wchar_t* const kEmptyPicture = TR("Plenwick", "画像の幅か高さが0のため、PNGファイルに書き出せません。");
const wchar_t* const kLibraryFailed = TR("Plenwick", "PNGファイルを作れません。");

// What the encoding reads and reports; plain data, as libpng leaves by longjmp.
struct Job {
    const WriteBytes* write;
    MapPictureRows* rows;
    std::uint8_t* row;
    png_uint_32 width, height;
    int colorType;
    bool writeFailed;
};

void OnWrite(png_structp png, png_bytep data, png_size_t size)
{
    // Never leaves by longjmp: a failed write is noted and the rows stop.
    Job* job = static_cast<Job*>(png_get_io_ptr(png));
    if (!job->writeFailed && !(*job->write)(data, size))
        job->writeFailed = true;
}

void OnFlush(png_structp) {}

void OnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// No object with a destructor lives in this frame, so the library's longjmp skips none.
bool Encode(Job* job, bool* libraryFailed)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        *libraryFailed = true;
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        *libraryFailed = !job->writeFailed;
        return false;
    }
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_set_write_fn(png, job, OnWrite, OnFlush);
    png_set_IHDR(png, info, job->width, job->height, 8, job->colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, kCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_buffer_size(png, 1 << 17);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < job->height && !job->writeFailed; ++y) {
        job->rows->Row(y, job->row);
        png_write_row(png, job->row);
    }
    if (!job->writeFailed)
        png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return !job->writeFailed;
}

}  // namespace

bool WritePngFile(const BitmapExportInput& in, const WriteBytes& write, std::wstring& error)
{
    long long width = 0, height = 0;
    if (!MapPictureSize(in, width, height, error))
        return false;
    if (width == 0 || height == 0) {
        error = kEmptyPicture;
        return false;
    }
    const bool alpha = bool(in.chipSet.rowWithAlpha);
    if (width * (alpha ? 4 : 3) > kMaxRowBytes) {
        error = kImageTooBigMessage;
        return false;
    }
    MapPictureRows rows;
    if (!rows.Prepare(in, alpha ? PixelLayout::Rgba : PixelLayout::Rgb, error))
        return false;
    std::vector<std::uint8_t> row;
    try {
        row.resize(std::size_t(width * rows.BytesPerPixel()));
    } catch (const std::bad_alloc&) {
        error = kNoMemoryMessage;
        return false;
    }
    Job job{&write, &rows, row.data(), png_uint_32(width), png_uint_32(height),
            alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, false};
    bool libraryFailed = false;
    if (Encode(&job, &libraryFailed))
        return true;
    if (libraryFailed)
        error = kLibraryFailed;
    return false;
}
