// Device contexts: exact, unantialiased bands on a painter or straight into an image.
// Windows paint into an image of their own too, so their cost is that of plain row
// copies and fills; printers take the painter path.
#include "platform/Dc.h"

#include <algorithm>
#include <utility>

#include <QImage>
#include <QPainter>

#include "platform/DcImpl.h"
#include "platform/Wnd.h"
#include "platform/WndWidget.h"

CDC::CDC() : m_impl(std::make_unique<Impl>()) {}
CDC::~CDC() = default;

// Null selects the surface's own default pen. Only the pointer is kept, so a caller's pen must
// stay alive while it is selected.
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
    // Any object other than NULL_BRUSH gives the default brush, without an error.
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

// The right and bottom edges are exclusive, and swapped corners are put in order first. A brush
// that isn't hollow fills with white, since CBrush holds no colour.
BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (!m_impl->brush->m_hollow)
        m_impl->Fill(left, top, right, bottom, RGB(255, 255, 255));
    // For Rectangle(0, 0, 10, 10) the outline runs along 0 and 9. The four lines go round in one
    // direction because a 1-pixel line omits its end point, which the next line then starts on.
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
    // Painter and window surfaces report their clip; a memory surface reports its whole bitmap, or
    // an empty box when none is selected.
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
    // The surface lets go of its previous bitmap here, so RefreshSource has to come after it; null
    // leaves no bitmap selected.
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

void CDC::AttachPainter(QPainter* painter, const CRect& clip, bool printing)
{
    m_impl->Become(painter, nullptr, false, clip);
    if (painter) {
        // Either hint would blend neighbouring colours, at edges or when scaling, and the bands
        // must stay exact.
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

// Null for painter and window surfaces, so GetPixel and GetBitmapRow read from memory surfaces
// alone.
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
        // QRect::right() is x + width - 1, so the exclusive edges are computed instead: x 10 and
        // width 5 give 15, not 14.
        const QRect c = st.paintClip;
        AttachSurface(st.paintImage, CRect(c.x(), c.y(), c.x() + c.width(), c.y() + c.height()));
    }
}

CClientDC::CClientDC(CWnd*) {}
