// Device contexts: exact, unantialiased bands on a painter or straight into an image.
#include "platform/Dc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <QImage>
#include <QPainter>

#include "platform/BitmapData.h"
#include "platform/Wnd.h"
#include "platform/WndWidget.h"

struct CDC::Impl {
    QPainter* painter = nullptr;
    CRect clip;
    bool printing = false;
    bool memory = false;
    std::unique_ptr<BitmapData> bitmap;
    CPen defaultPen{PS_SOLID, 1, RGB(0, 0, 0)};
    CBrush defaultBrush{false};
    CBrush hollowBrush{true};
    CPen* pen = &defaultPen;
    CBrush* brush = &defaultBrush;
    CPoint current;

    QImage* Image() { return memory && bitmap ? &bitmap->image : nullptr; }

    // Fills [x0, x1) × [y0, y1).
    void Fill(int x0, int y0, int x1, int y1, COLORREF color)
    {
        if (x1 <= x0 || y1 <= y0)
            return;
        if (painter) {
            painter->fillRect(QRect(x0, y0, x1 - x0, y1 - y0),
                              QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
            return;
        }
        QImage* image = Image();
        if (!image)
            return;
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, image->width());
        y1 = std::min(y1, image->height());
        if (x1 <= x0 || y1 <= y0)
            return;
        const QRgb value = qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
        for (int y = y0; y < y1; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image->scanLine(y));
            std::fill(row + x0, row + x1, value);
        }
    }

    void Line(int x0, int y0, int x1, int y1)
    {
        const int w = std::max(1, pen->m_width);
        const int half = w / 2;
        const COLORREF c = pen->m_color;
        if (x0 == x1 || y0 == y1) {
            if (x0 == x1 && y0 == y1)
                return;
            const bool vertical = x0 == x1;
            int a = vertical ? y0 : x0, b = vertical ? y1 : x1;
            int from, to;  // covered span along the line, end exclusive
            if (w == 1) {
                // The end point is left out.
                from = a < b ? a : b + 1;
                to = a < b ? b : a + 1;
            } else {
                from = std::min(a, b) - half;
                to = std::max(a, b) + half + 1;
            }
            const int across = (vertical ? x0 : y0) - half;
            if (vertical)
                Fill(across, from, across + w, to, c);
            else
                Fill(from, across, to, across + w, c);
            return;
        }
        // Slanted lines: a pen square stepped along the major axis.
        const int dx = x1 - x0, dy = y1 - y0;
        const int steps = std::max(std::abs(dx), std::abs(dy));
        for (int i = 0; i < steps; ++i) {
            const int px = x0 + int(std::lround(double(dx) * i / steps));
            const int py = y0 + int(std::lround(double(dy) * i / steps));
            Fill(px - half, py - half, px - half + w, py - half + w, c);
        }
    }
};

CDC::CDC() : m_impl(std::make_unique<Impl>()) {}
CDC::~CDC() = default;

CPen* CDC::SelectObject(CPen* pen)
{
    CPen* before = m_impl->pen;
    m_impl->pen = pen ? pen : &m_impl->defaultPen;
    return before;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    CBrush* before = m_impl->brush;
    m_impl->brush = brush ? brush : &m_impl->defaultBrush;
    return before;
}

CBrush* CDC::SelectStockObject(int object)
{
    return SelectObject(object == NULL_BRUSH ? &m_impl->hollowBrush : &m_impl->defaultBrush);
}

CPoint CDC::MoveTo(int x, int y)
{
    const CPoint before = m_impl->current;
    m_impl->current = CPoint(x, y);
    return before;
}

BOOL CDC::LineTo(int x, int y)
{
    m_impl->Line(m_impl->current.x, m_impl->current.y, x, y);
    m_impl->current = CPoint(x, y);
    return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (!m_impl->brush->m_hollow)
        m_impl->Fill(left, top, right, bottom, RGB(255, 255, 255));
    const int r = right - 1, b = bottom - 1;
    m_impl->Line(left, top, r, top);
    m_impl->Line(r, top, r, b);
    m_impl->Line(r, b, left, b);
    m_impl->Line(left, b, left, top);
    return TRUE;
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    m_impl->Fill(x, y, x + cx, y + cy, color);
}

namespace {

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

struct Stretch {
    int x, y, w, h, sx, sy, sw, sh;
    int SampleX(long long i) const { return int(sx + i * sw / w); }
    int SampleY(long long j) const { return int(sy + j * sh / h); }
};

// Writes destination pixels [i0, i1) × [j0, j1) of the stretch into `out`, pixel
// (i, j) landing at (i - ox, j - oy). Every sample lies inside `from`.
void StretchInto(QImage& out, int ox, int oy, const QImage& from, const Stretch& s, long long i0,
                 long long i1, long long j0, long long j1)
{
    thread_local std::vector<int> columns;
    columns.resize(std::size_t(i1 - i0));
    for (long long i = i0; i < i1; ++i)
        columns[std::size_t(i - i0)] = s.SampleX(i);
    const bool sameWidth = s.sw == s.w;
    for (long long j = j0; j < j1; ++j) {
        const auto* in = reinterpret_cast<const QRgb*>(from.constScanLine(s.SampleY(j)));
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(int(j - oy))) + (i0 - ox);
        if (sameWidth) {
            std::memcpy(row, in + columns[0], columns.size() * sizeof(QRgb));
        } else {
            for (std::size_t k = 0; k < columns.size(); ++k)
                row[k] = in[columns[k]];
        }
    }
}

}  // namespace

BOOL CDC::StretchBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy,
                     int sourceWidth, int sourceHeight, std::uint32_t)
{
    const QImage* src = source ? source->GetImage() : nullptr;
    if (!src || src->isNull() || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return FALSE;
    const Stretch s{x, y, width, height, sx, sy, sourceWidth, sourceHeight};
    // Only the part of the source rectangle inside the image is copied.
    long long i0 = FirstSampleAtLeast(0, sx, sourceWidth, width);
    long long i1 = FirstSampleAtLeast(src->width(), sx, sourceWidth, width);
    long long j0 = FirstSampleAtLeast(0, sy, sourceHeight, height);
    long long j1 = FirstSampleAtLeast(src->height(), sy, sourceHeight, height);
    if (i0 >= i1 || j0 >= j1)
        return TRUE;

    if (QPainter* painter = m_impl->painter) {
        const QPoint at(int(x + i0), int(y + j0));
        const QSize size(int(i1 - i0), int(j1 - j0));
        if (sourceWidth == width && sourceHeight == height) {
            painter->drawImage(at, *src, QRect(QPoint(int(sx + i0), int(sy + j0)), size));
            return TRUE;
        }
        // Scale by hand so that windows, printers and memory surfaces agree exactly.
        thread_local QImage scratch;
        if (scratch.width() < size.width() || scratch.height() < size.height())
            scratch = QImage(std::max(size.width(), scratch.width()), std::max(size.height(), scratch.height()),
                             QImage::Format_RGB32);
        StretchInto(scratch, int(i0), int(j0), *src, s, i0, i1, j0, j1);
        painter->drawImage(at, scratch, QRect(QPoint(0, 0), size));
        return TRUE;
    }

    QImage* dst = m_impl->Image();
    if (!dst)
        return FALSE;
    // Clip to the destination image as well.
    i0 = std::max<long long>(i0, -(long long)x);
    i1 = std::min<long long>(i1, (long long)dst->width() - x);
    j0 = std::max<long long>(j0, -(long long)y);
    j1 = std::min<long long>(j1, (long long)dst->height() - y);
    if (i0 >= i1 || j0 >= j1)
        return TRUE;
    const QImage from = *src;  // a shallow copy: drawing onto itself reads the old pixels
    StretchInto(*dst, -x, -y, from, s, i0, i1, j0, j1);
    return TRUE;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    const QImage* image = GetImage();
    if (!image || x < 0 || y < 0 || x >= image->width() || y >= image->height())
        return CLR_INVALID;
    const QRgb p = reinterpret_cast<const QRgb*>(image->constScanLine(y))[x];
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

void CDC::GetClipBox(CRect* rect) const
{
    if (!rect)
        return;
    if (m_impl->painter) {
        *rect = m_impl->clip;
    } else if (const QImage* image = GetImage()) {
        *rect = CRect(0, 0, image->width(), image->height());
    } else {
        *rect = CRect();
    }
}

BOOL CDC::CreateCompatibleDC(CDC*)
{
    m_impl->painter = nullptr;
    m_impl->printing = false;
    m_impl->memory = true;
    m_impl->bitmap.reset();
    return TRUE;
}

void CDC::SelectBitmap(HBITMAP bitmap)
{
    if (bitmap && bitmap->image.format() != QImage::Format_RGB32)
        bitmap->image = bitmap->image.convertToFormat(QImage::Format_RGB32);
    m_impl->bitmap.reset(bitmap);
}

CSize CDC::GetBitmapSize() const
{
    const QImage* image = GetImage();
    return image ? CSize(image->width(), image->height()) : CSize();
}

const std::uint8_t* CDC::GetBitmapRow(int y) const
{
    const QImage* image = GetImage();
    if (!image || y < 0 || y >= image->height())
        return nullptr;
    return image->constScanLine(y);
}

BOOL CDC::IsPrinting() const { return m_impl->printing ? TRUE : FALSE; }

void CDC::AttachPainter(QPainter* painter, const CRect& clip, bool printing)
{
    m_impl->painter = painter;
    m_impl->clip = clip;
    m_impl->printing = printing;
    m_impl->memory = false;
    m_impl->bitmap.reset();
    if (painter) {
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        if (printing)
            painter->setRenderHint(QPainter::LosslessImageRendering, true);
    }
}

const QImage* CDC::GetImage() const
{
    return m_impl->memory && m_impl->bitmap ? &m_impl->bitmap->image : nullptr;
}

CPaintDC::CPaintDC(CWnd* window)
{
    if (!window)
        return;
    platform::WndState& st = platform::StateOf(*window);
    if (st.painter) {
        const QRect c = st.paintClip;
        AttachPainter(st.painter, CRect(c.x(), c.y(), c.x() + c.width(), c.y() + c.height()), false);
    }
}

CClientDC::CClientDC(CWnd*) {}
