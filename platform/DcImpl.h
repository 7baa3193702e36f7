#pragma once
// Private to the layer: what a device context holds, shared by its drawing (Dc.cpp) and
// its blits (DcBlit.cpp).
#include <algorithm>
#include <memory>
#include <optional>

#include <QImage>
#include <QPainter>

#include "platform/BitmapData.h"
#include "platform/Dc.h"

namespace platform {

// Where a device context without a painter draws: its pixels and the box drawing is
// limited to (the image, or during a paint pass the clip box inside it).
struct Target {
    Pixels px;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

inline Target TargetOf(QImage& image, const CRect* clip)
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

}  // namespace platform

struct CDC::Impl {
    using ConstPixels = platform::ConstPixels;
    using Target = platform::Target;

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
    // The selected bitmap's transparency with the transparent colour applied (ARGB32 in
    // spread rows), what the alpha blit draws; null when every pixel is opaque.
    QImage alpha;
    ConstPixels alphaPx;
    platform::AlphaCoverage coverage;
    std::optional<COLORREF> transparentColor;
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
        transparentColor.reset();
        RefreshSource();
        windowTarget = onWindow ? platform::TargetOf(*onWindow, &clip) : Target();
    }

    void RefreshSource()
    {
        const QImage* image = Image();
        const bool usable = image && !image->isNull();
        sourcePx = usable ? platform::PixelsOf(*image) : ConstPixels();
        sourceW = usable ? image->width() : 0;
        sourceH = usable ? image->height() : 0;
        RefreshAlpha();
    }

    // Takes the bitmap's transparency again (DcBlit.cpp).
    void RefreshAlpha();

    // The pixels to draw into when there is no painter. A memory surface is looked up
    // each time: bits() separates it from any copy someone took of its image.
    Target Drawable()
    {
        if (window)
            return windowTarget;
        QImage* image = Image();
        if (!image)
            return Target();
        const Target t = platform::TargetOf(*image, nullptr);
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

