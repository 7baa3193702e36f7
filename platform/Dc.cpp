// Device contexts: exact, unantialiased bands on a painter or straight into an image.
// Windows paint into an image of their own too, so their cost is that of plain row
// copies and fills; printers take the painter path.
#include "platform/Dc.h"

#include <algorithm>
#include <utility>

#include <QImage>
#include <QPainter>

#include "platform/BitmapData.h"
#include "platform/Wnd.h"
#include "platform/WndWidget.h"

namespace {

using platform::ConstPixels;
using platform::Pixels;

// Where a device context without a painter draws: its pixels and the box drawing is
// limited to (the image, or during a paint pass the clip box inside it).
struct Target {
    Pixels px;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

Target TargetOf(QImage& image, const CRect* clip)
{
    Target t;
    if (image.isNull())
        return t;
    t.px = platform::PixelsOf(image);
    t.x1 = image.width();
    t.y1 = image.height();
    if (clip) {
        t.x0 = std::max(t.x0, clip->left);
        t.y0 = std::max(t.y0, clip->top);
        t.x1 = std::min(t.x1, clip->right);
        t.y1 = std::min(t.y1, clip->bottom);
    }
    return t;
}

}  // namespace

struct CDC::Impl {
    QPainter* painter = nullptr;
    CRect clip;
    bool memory = false;
    std::unique_ptr<BitmapData> bitmap;
    // The selected bitmap's pixels as a stretch source. Only this file changes the
    // image, and it looks them up again whenever it may have moved them.
    ConstPixels sourcePx;
    int sourceW = 0, sourceH = 0;
    // A window's backing image during its paint pass, and its pixels inside the clip box;
    // nothing else touches the image meanwhile, so they are looked up once.
    QImage* window = nullptr;
    Target windowTarget;
    platform::SampleCache samples;
    CPen defaultPen{PS_SOLID, 1, RGB(0, 0, 0)};
    CBrush defaultBrush{false};
    CBrush hollowBrush{true};
    CPen* pen = &defaultPen;
    CBrush* brush = &defaultBrush;
    CPoint current;

    QImage* Image() { return memory && bitmap ? &bitmap->image : nullptr; }

    // Starts over as a surface of one kind: a painter's, a window's image or memory.
    void Become(QPainter* onPainter, QImage* onWindow, bool isMemory, const CRect& area)
    {
        painter = onPainter;
        window = onWindow;
        memory = isMemory;
        clip = area;
        bitmap.reset();
        RefreshSource();
        windowTarget = onWindow ? TargetOf(*onWindow, &clip) : Target();
    }

    void RefreshSource()
    {
        const QImage* image = Image();
        const bool usable = image && !image->isNull();
        sourcePx = usable ? platform::PixelsOf(*image) : ConstPixels();
        sourceW = usable ? image->width() : 0;
        sourceH = usable ? image->height() : 0;
    }

    // The pixels to draw into when there is no painter. A memory surface is looked up
    // each time: bits() separates it from any copy someone took of its image.
    Target Drawable()
    {
        if (window)
            return windowTarget;
        QImage* image = Image();
        if (!image)
            return Target();
        const Target t = TargetOf(*image, nullptr);
        sourcePx = {t.px.bits, t.px.stride};
        return t;
    }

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
        const Target t = Drawable();
        x0 = std::max(x0, t.x0);
        y0 = std::max(y0, t.y0);
        x1 = std::min(x1, t.x1);
        y1 = std::min(y1, t.y1);
        if (x1 > x0 && y1 > y0)
            platform::FillRows(t.px, x0, y0, x1, y1, qRgb(GetRValue(color), GetGValue(color), GetBValue(color)));
    }

    // Only horizontal and vertical lines are drawn: the editor draws no others.
    void Line(int x0, int y0, int x1, int y1)
    {
        if ((x0 == x1) == (y0 == y1))
            return;
        const int w = std::max(1, pen->m_width);
        const int half = w / 2;
        const bool vertical = x0 == x1;
        const int a = vertical ? y0 : x0, b = vertical ? y1 : x1;
        // The covered span along the line, end exclusive; a thin line leaves out its end.
        const int from = w == 1 ? (a < b ? a : b + 1) : std::min(a, b) - half;
        const int to = w == 1 ? (a < b ? b : a + 1) : std::max(a, b) + half + 1;
        const int across = (vertical ? x0 : y0) - half;
        if (vertical)
            Fill(across, from, across + w, to, pen->m_color);
        else
            Fill(from, across, to, across + w, pen->m_color);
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

}  // namespace

BOOL CDC::StretchBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy,
                     int sourceWidth, int sourceHeight, std::uint32_t)
{
    const Impl* from = source ? source->m_impl.get() : nullptr;
    if (!from || !from->sourcePx.bits || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return FALSE;
    const platform::Stretch s{x, y, width, height, sx, sy, sourceWidth, sourceHeight};
    const int srcW = from->sourceW, srcH = from->sourceH;
    // Only the part of the source rectangle inside the image is copied; a chip lies
    // wholly inside, which takes no division to find out.
    long long i0 = 0, i1 = width, j0 = 0, j1 = height;
    if (sx < 0 || (long long)sx + sourceWidth > srcW) {
        i0 = FirstSampleAtLeast(0, sx, sourceWidth, width);
        i1 = FirstSampleAtLeast(srcW, sx, sourceWidth, width);
    }
    if (sy < 0 || (long long)sy + sourceHeight > srcH) {
        j0 = FirstSampleAtLeast(0, sy, sourceHeight, height);
        j1 = FirstSampleAtLeast(srcH, sy, sourceHeight, height);
    }
    if (i0 >= i1 || j0 >= j1)
        return TRUE;

    if (QPainter* painter = m_impl->painter) {
        const QImage& src = from->bitmap->image;
        const QPoint at(int(x + i0), int(y + j0));
        const QSize size(int(i1 - i0), int(j1 - j0));
        if (sourceWidth == width && sourceHeight == height) {
            painter->drawImage(at, src, QRect(QPoint(int(sx + i0), int(sy + j0)), size));
            return TRUE;
        }
        // Scale by hand so that windows, printers and memory surfaces agree exactly.
        thread_local QImage scratch;
        if (scratch.width() < size.width() || scratch.height() < size.height())
            scratch = QImage(std::max(size.width(), scratch.width()), std::max(size.height(), scratch.height()),
                             QImage::Format_RGB32);
        platform::StretchRows(platform::PixelsOf(scratch), i0, j0, from->sourcePx, s, i0, i1, j0, j1,
                              m_impl->samples);
        painter->drawImage(at, scratch, QRect(QPoint(0, 0), size));
        return TRUE;
    }

    const Target t = m_impl->Drawable();
    if (t.Empty())
        return FALSE;
    // Clip to the destination's drawable box as well.
    i0 = std::max<long long>(i0, (long long)t.x0 - x);
    i1 = std::min<long long>(i1, (long long)t.x1 - x);
    j0 = std::max<long long>(j0, (long long)t.y0 - y);
    j1 = std::min<long long>(j1, (long long)t.y1 - y);
    if (i0 >= i1 || j0 >= j1)
        return TRUE;
    if (from->sourcePx.bits == t.px.bits) {
        // Drawing onto itself reads the pixels as they were.
        const QImage before = from->bitmap->image.copy();
        platform::StretchRows(t.px, -(long long)x, -(long long)y, platform::PixelsOf(before), s, i0, i1, j0, j1,
                              m_impl->samples);
        return TRUE;
    }
    platform::StretchRows(t.px, -(long long)x, -(long long)y, from->sourcePx, s, i0, i1, j0, j1, m_impl->samples);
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
    if (m_impl->painter || m_impl->window) {
        *rect = m_impl->clip;
    } else if (const QImage* image = GetImage()) {
        *rect = CRect(0, 0, image->width(), image->height());
    } else {
        *rect = CRect();
    }
}

BOOL CDC::CreateCompatibleDC(CDC*)
{
    m_impl->Become(nullptr, nullptr, true, CRect());
    return TRUE;
}

void CDC::SelectBitmap(HBITMAP bitmap)
{
    if (bitmap)
        bitmap->image = platform::WithSpreadRows(std::move(bitmap->image));
    m_impl->bitmap.reset(bitmap);
    m_impl->RefreshSource();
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

const std::uint8_t* CDC::GetBitmapRowWithAlpha(int y) const
{
    const BitmapData* bitmap = m_impl->bitmap.get();
    if (!bitmap || bitmap->withAlpha.isNull() || y < 0 || y >= bitmap->withAlpha.height())
        return nullptr;
    return bitmap->withAlpha.constScanLine(y);
}

void CDC::AttachPainter(QPainter* painter, const CRect& clip, bool printing)
{
    m_impl->Become(painter, nullptr, false, clip);
    if (painter) {
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        if (printing)
            painter->setRenderHint(QPainter::LosslessImageRendering, true);
    }
}

void CDC::AttachSurface(QImage* image, const CRect& clip)
{
    m_impl->Become(nullptr, image, false, clip);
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
    if (st.paintImage) {
        const QRect c = st.paintClip;
        AttachSurface(st.paintImage, CRect(c.x(), c.y(), c.x() + c.width(), c.y() + c.height()));
    }
}

CClientDC::CClientDC(CWnd*) {}
