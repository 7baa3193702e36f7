// Blits from memory surfaces: nearest-neighbour copies, and the same laid over the
// destination by the source's transparency.
#include <cstring>
#include <utility>

#include "platform/DcImpl.h"

namespace {

using platform::ConstPixels;
using platform::Target;

long long CeilDiv(long long a, long long b)  // b > 0
{
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// Destination pixel i of a stretch samples source s0 + floor(i * sw / w). The first i
// whose sample reaches `limit`, within [0, w].
long long FirstSampleAtLeast(long long limit, long long s0, long long sw, long long w)
{
    const long long t = limit - s0;
    if (t <= 0)
        return 0;
    return std::clamp(CeilDiv(t * w, sw), 0LL, w);
}

// Destination pixels [i0, i1) × [j0, j1) of a stretch.
struct Part {
    long long i0, i1, j0, j1;
    bool Empty() const { return i0 >= i1 || j0 >= j1; }
};

// The pixels whose samples lie inside a source image of srcW × srcH. A chip lies wholly
// inside, which takes no division to find out.
Part InsideSource(const platform::Stretch& s, int srcW, int srcH)
{
    Part p{0, s.w, 0, s.h};
    if (s.sx < 0 || (long long)s.sx + s.sw > srcW) {
        p.i0 = FirstSampleAtLeast(0, s.sx, s.sw, s.w);
        p.i1 = FirstSampleAtLeast(srcW, s.sx, s.sw, s.w);
    }
    if (s.sy < 0 || (long long)s.sy + s.sh > srcH) {
        p.j0 = FirstSampleAtLeast(0, s.sy, s.sh, s.h);
        p.j1 = FirstSampleAtLeast(srcH, s.sy, s.sh, s.h);
    }
    return p;
}

Part InsideTarget(Part p, const Target& t, const platform::Stretch& s)
{
    p.i0 = std::max<long long>(p.i0, (long long)t.x0 - s.x);
    p.i1 = std::min<long long>(p.i1, (long long)t.x1 - s.x);
    p.j0 = std::max<long long>(p.j0, (long long)t.y0 - s.y);
    p.j1 = std::min<long long>(p.j1, (long long)t.y1 - s.y);
    return p;
}

// Scales part p of the stretch into a scratch image of the given format and draws it, so
// that printers show exactly the samples windows and memory surfaces show.
void DrawScaled(QPainter& painter, ConstPixels from, const platform::Stretch& s, const Part& p,
                QImage::Format format, platform::SampleCache& samples)
{
    thread_local QImage scratch[2];
    QImage& image = scratch[format == QImage::Format_RGB32 ? 0 : 1];
    const QSize size(int(p.i1 - p.i0), int(p.j1 - p.j0));
    if (image.width() < size.width() || image.height() < size.height())
        image = QImage(std::max(size.width(), image.width()), std::max(size.height(), image.height()), format);
    platform::StretchRows(platform::PixelsOf(image), p.i0, p.j0, from, s, p.i0, p.i1, p.j0, p.j1, samples);
    painter.drawImage(QPoint(int(s.x + p.i0), int(s.y + p.j0)), image, QRect(QPoint(0, 0), size));
}

// Part p of the stretch from `picture` (whose pixels are `from`) onto a painter: a plain
// copy at the same size, scaled through the scratch image otherwise.
void DrawOnPainter(QPainter& painter, const QImage& picture, ConstPixels from, const platform::Stretch& s,
                   const Part& p, platform::SampleCache& samples)
{
    if (s.sw == s.w && s.sh == s.h)
        painter.drawImage(QPoint(int(s.x + p.i0), int(s.y + p.j0)), picture,
                          QRect(int(s.sx + p.i0), int(s.sy + p.j0), int(p.i1 - p.i0), int(p.j1 - p.j0)));
    else
        DrawScaled(painter, from, s, p, picture.format() == QImage::Format_RGB32 ? QImage::Format_RGB32
                                                                                 : QImage::Format_ARGB32, samples);
}

// The picture with pixels of exactly `color` fully transparent, ARGB32 in spread rows;
// the picture itself when no pixel has the colour (null when it has no transparency).
QImage Keyed(const QImage& picture, bool ownAlpha, COLORREF color)
{
    const QRgb key = qRgb(GetRValue(color), GetGValue(color), GetBValue(color)) & 0xFFFFFF;
    QImage out;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if ((row[x] & 0xFFFFFF) != key)
                continue;
            if (out.isNull()) {
                const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
                out = platform::NewImage(picture.width(), picture.height(), QImage::Format_ARGB32);
                if (out.isNull())
                    return ownAlpha ? picture : QImage();
                for (int r = 0; r < picture.height(); ++r)
                    std::memcpy(out.scanLine(r), argb.constScanLine(r), std::size_t(picture.width()) * sizeof(QRgb));
            }
            reinterpret_cast<QRgb*>(out.scanLine(y))[x] = key;
        }
    }
    if (out.isNull())
        return ownAlpha ? picture : QImage();
    return out;
}

}  // namespace

void CDC::Impl::RefreshAlpha()
{
    alpha = QImage();
    if (const QImage* image = Image(); image && !image->isNull()) {
        const bool ownAlpha = !bitmap->withAlpha.isNull();
        alpha = transparentColor ? Keyed(ownAlpha ? bitmap->withAlpha : *image, ownAlpha, *transparentColor)
                                 : bitmap->withAlpha;
    }
    alphaPx = alpha.isNull() ? ConstPixels() : platform::PixelsOf(std::as_const(alpha));
    coverage.Build(alpha);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy,
                     int sourceWidth, int sourceHeight, std::uint32_t)
{
    const Impl* from = source ? source->m_impl.get() : nullptr;
    if (!from || !from->sourcePx.bits || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return FALSE;
    const platform::Stretch s{x, y, width, height, sx, sy, sourceWidth, sourceHeight};
    Part p = InsideSource(s, from->sourceW, from->sourceH);
    if (p.Empty())
        return TRUE;

    if (QPainter* painter = m_impl->painter) {
        DrawOnPainter(*painter, from->bitmap->image, from->sourcePx, s, p, m_impl->samples);
        return TRUE;
    }

    const Target t = m_impl->Drawable();
    if (t.Empty())
        return FALSE;
    p = InsideTarget(p, t, s);
    if (p.Empty())
        return TRUE;
    if (from->sourcePx.bits == t.px.bits) {
        // Drawing onto itself reads the pixels as they were.
        const QImage before = from->bitmap->image.copy();
        platform::StretchRows(t.px, -(long long)x, -(long long)y, platform::PixelsOf(before), s, p.i0, p.i1, p.j0,
                              p.j1, m_impl->samples);
        return TRUE;
    }
    platform::StretchRows(t.px, -(long long)x, -(long long)y, from->sourcePx, s, p.i0, p.i1, p.j0, p.j1,
                          m_impl->samples);
    return TRUE;
}

BOOL CDC::StretchBltAlpha(int x, int y, int width, int height, const CDC* source, int sx, int sy,
                          int sourceWidth, int sourceHeight)
{
    const Impl* from = source ? source->m_impl.get() : nullptr;
    if (!from || from->alpha.isNull())
        return StretchBlt(x, y, width, height, source, sx, sy, sourceWidth, sourceHeight, SRCCOPY);
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return FALSE;
    const platform::Stretch s{x, y, width, height, sx, sy, sourceWidth, sourceHeight};
    Part p = InsideSource(s, from->sourceW, from->sourceH);
    if (p.Empty())
        return TRUE;
    // A rectangle of opaque pixels (most chips of most sets) is a plain copy; one of
    // clear pixels draws nothing. The test spans the whole source rectangle inside the image.
    const int x0 = std::max(sx, 0), x1 = int(std::min<long long>((long long)sx + sourceWidth, from->sourceW));
    const int y0 = std::max(sy, 0), y1 = int(std::min<long long>((long long)sy + sourceHeight, from->sourceH));
    switch (from->coverage.Of(x0, x1, y0, y1)) {
    case platform::AlphaCoverage::kOpaque:
        return StretchBlt(x, y, width, height, source, sx, sy, sourceWidth, sourceHeight, SRCCOPY);
    case platform::AlphaCoverage::kClear:
        return TRUE;
    case platform::AlphaCoverage::kMixed:
        break;
    }

    if (QPainter* painter = m_impl->painter) {
        DrawOnPainter(*painter, from->alpha, from->alphaPx, s, p, m_impl->samples);
        return TRUE;
    }

    const Target t = m_impl->Drawable();
    if (t.Empty())
        return FALSE;
    p = InsideTarget(p, t, s);
    if (p.Empty())
        return TRUE;
    // The transparency is an image of its own, so drawing onto itself needs no copy.
    platform::BlendStretchRows(t.px, -(long long)x, -(long long)y, from->alphaPx, from->coverage, s, p.i0, p.i1,
                               p.j0, p.j1, m_impl->samples);
    return TRUE;
}

void CDC::SetTransparentColor(std::optional<COLORREF> color)
{
    if (color)
        *color &= 0xFFFFFF;
    if (color == m_impl->transparentColor)
        return;
    m_impl->transparentColor = color;
    m_impl->RefreshAlpha();
}

std::optional<COLORREF> CDC::GetTransparentColor() const { return m_impl->transparentColor; }

const std::uint8_t* CDC::GetBitmapRowWithAlpha(int y) const
{
    const QImage& alpha = m_impl->alpha;
    if (alpha.isNull() || y < 0 || y >= alpha.height())
        return nullptr;
    return alpha.constScanLine(y);
}
