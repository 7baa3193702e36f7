#pragma once
// Drawing: device contexts over a window, a printer page or a memory image.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/Types.h"

class QPainter;
class QImage;
class CWnd;
class CDC;

constexpr int PS_SOLID = 0;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr std::uint32_t SRCCOPY = 0x00CC0020;
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT LR_LOADFROMFILE = 0x10;

// A loaded bitmap; owned by whoever holds the handle until DeleteObject or until a
// memory surface takes it over with SelectBitmap.
struct BitmapData;
using HBITMAP = BitmapData*;
using HANDLE = void*;
using HINSTANCE = void*;

// Reads a bitmap file with the toolkit's image reader, or a picture file of another
// format when IsPictureFileName holds for the path. Null when the file is not readable
// as such, is cut short or damaged, or is larger than a chip set may be.
HANDLE LoadImageW(HINSTANCE instance, const wchar_t* path, UINT type, int cx, int cy, UINT flags);
void DeleteObject(HBITMAP bitmap);
// True for the extensions, compared case-sensitively, of the picture formats read besides
// bitmaps: .png, .gif, .jpg, .jpeg and .webp.
bool IsPictureFileName(const wchar_t* path);
// The same readers over bytes in memory (LoadImageW uses them; fuzzers feed them).
// format is the extension without its period, as IsPictureFileName accepts it.
HBITMAP LoadBitmapFromMemory(const void* data, std::size_t size);
HBITMAP LoadPictureFromMemory(const void* data, std::size_t size, const char* format);
// A black bitmap of the given size for a memory surface; null when too large.
HBITMAP CreateCompatibleBitmap(CDC* reference, int width, int height);

class CPen {
public:
    CPen(int style, int width, COLORREF color) : m_style(style), m_width(width), m_color(color) {}
    int m_style;
    int m_width;
    COLORREF m_color;
};

class CBrush {
public:
    explicit CBrush(bool hollow) : m_hollow(hollow) {}
    bool m_hollow;
};

// Lines and outlines are rasterised as bands: a pen of width w covers w pixels centred
// on the line (w / 2 before it), and each line reaches w / 2 pixels past both ends so
// that corners close. A 1-pixel line leaves out its end point. Only horizontal and
// vertical lines are drawn. Rectangle outlines run along left, top, right - 1 and
// bottom - 1.
class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    // Selects a stock object (HOLLOW_BRUSH); returns the brush selected before.
    CBrush* SelectStockObject(int object);

    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    BOOL Rectangle(int left, int top, int right, int bottom);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);

    // Nearest-neighbour copy. Parts of the source outside the source image leave the
    // matching part of the destination untouched.
    BOOL StretchBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy,
                    int sourceWidth, int sourceHeight, std::uint32_t rop);
    // StretchBlt that lets the destination show through the source's transparency (its
    // own alpha and its transparent colour): each sample is laid over the destination
    // pixel by its alpha, c = (s a + d (255 - a) + 127) / 255, the rounding of pictures
    // shown on white, so a picture with its own alpha drawn over white gives exactly what
    // StretchBlt gives of it. A source without transparency, or a source rectangle whose
    // pixels are all opaque (most chips), is drawn by StretchBlt itself, at its cost; one
    // whose pixels are all clear draws nothing. Printers get the same samples.
    BOOL StretchBltAlpha(int x, int y, int width, int height, const CDC* source, int sx, int sy,
                         int sourceWidth, int sourceHeight);

    // The colour at a point of a memory surface; CLR_INVALID outside its bitmap.
    COLORREF GetPixel(int x, int y) const;

    // The area that needs painting, in the surface's coordinates.
    void GetClipBox(CRect* rect) const;

    // Memory surfaces.
    BOOL CreateCompatibleDC(CDC* reference);
    // The surface takes over the bitmap and frees it with itself.
    void SelectBitmap(HBITMAP bitmap);
    CSize GetBitmapSize() const;
    // Row y of the selected bitmap as 4 bytes a pixel: blue, green, red, unused.
    const std::uint8_t* GetBitmapRow(int y) const;
    // Row y with the picture's own transparency and the transparent colour: blue, green,
    // red, alpha (not premultiplied). Null when every pixel of the bitmap is opaque.
    const std::uint8_t* GetBitmapRowWithAlpha(int y) const;
    // Pixels of exactly this colour (its red, green and blue; RGB(r, g, b)) count as fully
    // transparent for StretchBltAlpha and GetBitmapRowWithAlpha; nothing for none, the
    // default. GetBitmapRow, GetPixel and StretchBlt keep showing the colour. Kept when
    // another bitmap is selected; CreateCompatibleDC starts without one. The transparency
    // is taken from the bitmap when it is selected or the colour is set: drawing onto the
    // surface afterwards changes its colours only.
    void SetTransparentColor(std::optional<COLORREF> color);
    std::optional<COLORREF> GetTransparentColor() const;


    // For the layer: drawing onto a painter that someone else owns.
    void AttachPainter(QPainter* painter, const CRect& clip, bool printing);
    // For the layer: drawing straight into an RGB32 image someone else owns (a window's
    // backing image), limited to the clip box.
    void AttachSurface(QImage* image, const CRect& clip);
    const QImage* GetImage() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The device context of a window's paint pass; only valid inside OnPaint.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
};

// A device context on a window outside painting; enough to make compatible surfaces.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* window);
};
