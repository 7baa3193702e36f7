// The widget behind a CWnd: painting, mouse, keys and the window's own scroll bars.
#include "platform/WndWidget.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include "platform/BitmapData.h"

namespace platform {

namespace {

// OnSize calls caused by scroll bars appearing or hiding may nest this deep.
constexpr int kMaxSizeNesting = 4;

}  // namespace

// Both bars start hidden with the range 0 to 0, and their index in m_bars is SB_HORZ or SB_VERT,
// the same index the WndState arrays use. The signal handlers turn user actions into scroll
// messages, and the owner answers by changing the state.
WndWidget::WndWidget(CWnd* owner, QWidget* parent) : QWidget(parent), m_owner(owner)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the background before a paint, so paintEvent must cover every pixel that
    // the bars don't draw themselves: the client area and the corner between the bars.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    for (int bar = 0; bar < 2; ++bar) {
        auto* sb = new QScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, this);
        m_bars[bar] = sb;
        sb->setFocusPolicy(Qt::NoFocus);
        sb->setContextMenuPolicy(Qt::NoContextMenu);  // its "scroll here" would move it
        sb->setTracking(false);
        sb->setRange(0, 0);
        sb->hide();
        sb->installEventFilter(this);
        connect(sb, &QAbstractSlider::actionTriggered, this, [this, bar](int action) { OnBarAction(bar, action); });
        // Seeds the thumb position, so that a press and release without movement reports the
        // current position and not the end of an earlier drag.
        connect(sb, &QAbstractSlider::sliderPressed, this, [this, bar] {
            if (WndState* st = State())
                st->trackPos[bar] = UINT(st->bars[bar].nPos);
        });
        // Qt also emits sliderMoved when code moves a slider that is held down. Without the
        // m_syncing test, an owner that updates its position during a drag would get its own
        // update back as another SB_THUMBTRACK.
        connect(sb, &QAbstractSlider::sliderMoved, this, [this, bar](int pos) {
            if (m_syncing)
                return;
            if (WndState* st = State())
                st->trackPos[bar] = UINT(pos);
            SendScroll(bar, SB_THUMBTRACK, UINT(pos));
        });
        connect(sb, &QAbstractSlider::sliderReleased, this, [this, bar] {
            WndState* st = State();
            if (!st)
                return;
            // Copied before the first message, because the handler may change the state. After
            // both messages SyncBar puts the thumb at the position the owner accepted, which may
            // differ from where it was dropped.
            UINT pos = st->trackPos[bar];
            SendScroll(bar, SB_THUMBPOSITION, pos);
            SendScroll(bar, SB_ENDSCROLL, 0);
            SyncBar(bar);
        });
    }
}

WndWidget::~WndWidget() = default;

// Null once Detach has cleared the owner. Handlers can lead to that, so code that runs after a
// call into the owner asks again instead of keeping the old pointer.
WndState* WndWidget::State() const { return m_owner ? m_owner->m_state.get() : nullptr; }

// With a bar extent of 15, a 300 by 200 widget showing both bars has a client of 285 by 185. A
// widget smaller than its bars gets a size of 0, never a negative one.
QRect WndWidget::ClientRect() const
{
    const WndState* st = State();
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    int w = width(), h = height();
    if (st && st->visible[SB_VERT])
        w -= extent;
    if (st && st->visible[SB_HORZ])
        h -= extent;
    return QRect(0, 0, std::max(0, w), std::max(0, h));
}

void WndWidget::SyncBar(int bar)
{
    WndState* st = State();
    if (!st)
        return;
    const SCROLLINFO& si = st->bars[bar];
    QScrollBar* sb = m_bars[bar];
    const bool wasSyncing = m_syncing;
    m_syncing = true;
    // nMax is the last item, while Qt's maximum is the last position the thumb can take, so the
    // page is subtracted. For nMin 0, nMax 99 and nPage 10 the top is 90; a page of 0 counts like
    // a page of 1 and gives 99.
    const int top = std::max(si.nMin, si.nMax - std::max(int(si.nPage) - 1, 0));
    sb->setRange(si.nMin, top);
    sb->setPageStep(int(si.nPage));
    sb->setSingleStep(1);
    sb->setValue(si.nPos);
    sb->setSliderPosition(si.nPos);
    // Restores the earlier value instead of false, so a nested call doesn't lift the guard of the
    // outer one.
    m_syncing = wasSyncing;
}

void WndWidget::Relayout(bool notify)
{
    WndState* st = State();
    if (!st)
        return;
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const bool h = st->visible[SB_HORZ], v = st->visible[SB_VERT];
    // Each bar stops short where the other is visible, which leaves a square corner free for
    // paintEvent to fill.
    m_bars[SB_VERT]->setGeometry(width() - extent, 0, extent, height() - (h ? extent : 0));
    m_bars[SB_HORZ]->setGeometry(0, height() - extent, width() - (v ? extent : 0), extent);
    m_bars[SB_VERT]->setVisible(v);
    m_bars[SB_HORZ]->setVisible(h);

    const QSize client = ClientRect().size();
    // Without notify the remembered size stays as it was, so the next notifying call still reports
    // the change.
    if (!notify || client == m_lastClient)
        return;
    // Stored before OnSize runs: the handler may show or hide a bar and so re-enter here, and that
    // call must compare with the new size. At the nesting limit the size is recorded but not
    // reported, which ends a cycle of a bar appearing and hiding.
    m_lastClient = client;
    if (m_sizeNesting >= kMaxSizeNesting)
        return;
    ++m_sizeNesting;
    // OnSize may destroy this widget, so the counter is touched afterwards only if the widget
    // still exists.
    QPointer<WndWidget> self(this);
    m_owner->OnSize(SIZE_RESTORED, client.width(), client.height());
    if (self)
        --m_sizeNesting;
}

void WndWidget::SendScroll(int bar, UINT code, UINT pos)
{
    if (!m_owner)
        return;
    if (bar == SB_HORZ)
        m_owner->OnHScroll(code, pos, nullptr);
    else
        m_owner->OnVScroll(code, pos, nullptr);
}

// Qt emits actionTriggered after computing a new slider position but before adopting it as the
// value. If a line step from 10 proposes 11 and the owner scrolls to 13, the slider is set to 13;
// if the owner ignores the message, it returns to 10.
void WndWidget::OnBarAction(int bar, int action)
{
    if (m_syncing)
        return;
    QPointer<WndWidget> self(this);
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: SendScroll(bar, SB_LINEDOWN, 0); break;
    case QAbstractSlider::SliderSingleStepSub: SendScroll(bar, SB_LINEUP, 0); break;
    case QAbstractSlider::SliderPageStepAdd: SendScroll(bar, SB_PAGEDOWN, 0); break;
    case QAbstractSlider::SliderPageStepSub: SendScroll(bar, SB_PAGEUP, 0); break;
    case QAbstractSlider::SliderToMinimum: SendScroll(bar, SB_TOP, 0); break;
    case QAbstractSlider::SliderToMaximum: SendScroll(bar, SB_BOTTOM, 0); break;
    default: break;  // drags arrive through sliderMoved
    }
    // The bar is about to take the position it computed; hand it ours instead.
    if (self && m_owner) {
        m_syncing = true;
        m_bars[bar]->setSliderPosition(State()->bars[bar].nPos);
        m_syncing = false;
    }
}

void WndWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect client = ClientRect();
    // The corner exists only when both bars take space. QRect::right() is the last column inside,
    // hence the + 1; the oversized rectangle is clipped to the widget.
    if (client.width() < width() && client.height() < height())
        painter.fillRect(QRect(client.right() + 1, client.bottom() + 1, width(), height()),
                         palette().window());
    // The region, not its bounding rect: repainting both scroll bars must not redraw the
    // client lying between them.
    const QRect clip = (event->region() & client).boundingRect();
    if (clip.isEmpty())
        return;
    // A client of zero size has already returned through the empty clip, so the image made here
    // has a real size.
    if (m_backing.size() != client.size()) {
        m_backing = NewImage(client.width(), client.height());
        if (m_backing.isNull())
            return;
    }
    // The right and bottom bounds are exclusive. Only the clip is whitened; the rest of the
    // backing keeps what earlier paints drew.
    FillRows(PixelsOf(m_backing), clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1,
             qRgb(255, 255, 255));
    if (WndState* st = State()) {
        // The owner draws through this pointer, which is valid only during OnPaint. The state is
        // fetched again afterwards because the handler may have detached the owner.
        st->paintImage = &m_backing;
        st->paintClip = clip;
        m_owner->OnPaint();
        if (WndState* after = State())
            after->paintImage = nullptr;
    }
    painter.drawImage(clip.topLeft(), m_backing, clip);
}

void WndWidget::resizeEvent(QResizeEvent*)
{
    Relayout(true);
}

// The window never captures the mouse: what happens outside its client area while
// Qt's implicit grab holds is not its business. The editor reads key and button state
// itself, so the handlers get no flags.
void WndWidget::mousePressEvent(QMouseEvent* event) { ButtonEvent(event, true); }

void WndWidget::mouseReleaseEvent(QMouseEvent* event) { ButtonEvent(event, false); }

void WndWidget::ButtonEvent(QMouseEvent* event, bool down)
{
    const QPoint p = event->position().toPoint();
    const CPoint point(p.x(), p.y());
    // A middle drag pans; its release ends the pan wherever it happens.
    if (m_owner && event->button() == Qt::MiddleButton && (!down || ClientRect().contains(p))) {
        down ? m_owner->OnMButtonDown(0, point) : m_owner->OnMButtonUp(0, point);
        return;
    }
    // Left and right releases outside the client are dropped, so an owner can see a button go down
    // without ever seeing it come up.
    if (!m_owner || !ClientRect().contains(p))
        return;
    if (event->button() == Qt::LeftButton)
        down ? m_owner->OnLButtonDown(0, point) : m_owner->OnLButtonUp(0, point);
    else if (event->button() == Qt::RightButton)
        down ? m_owner->OnRButtonDown(0, point) : m_owner->OnRButtonUp(0, point);
}

void WndWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // During a middle drag the point may be negative or lie beyond the client size, so handlers
    // must accept such coordinates.
    if (!m_owner || (!ClientRect().contains(p) && !(event->buttons() & Qt::MiddleButton)))
        return;
    m_owner->OnMouseMove(0, CPoint(p.x(), p.y()));
}

void WndWidget::leaveEvent(QEvent*)
{
    if (m_owner)
        m_owner->OnMouseLeave();
}

// The window decides what a turn does; over the horizontal bar a turn goes sideways.
void WndWidget::Wheel(QWheelEvent* event, bool sideways)
{
    if (!m_owner)
        return;
    WheelInput wheel;
    const QPoint angle = event->angleDelta(), pixels = event->pixelDelta();
    // Sideways adds both axes into X: a plain turn of (0, -120) over the horizontal bar arrives as
    // angleX -120 and angleY 0.
    wheel.angleX = sideways ? angle.x() + angle.y() : angle.x();
    wheel.angleY = sideways ? 0 : angle.y();
    wheel.pixelX = sideways ? pixels.x() + pixels.y() : pixels.x();
    wheel.pixelY = sideways ? 0 : pixels.y();
    if (event->modifiers() & Qt::ControlModifier)
        wheel.flags |= MK_CONTROL;
    if (event->modifiers() & Qt::ShiftModifier)
        wheel.flags |= MK_SHIFT;
    // The event may have been delivered to a bar, whose local coordinates differ, so the point is
    // mapped from the global position.
    const QPoint p = mapFromGlobal(event->globalPosition().toPoint());
    m_owner->OnMouseWheel(wheel, CPoint(p.x(), p.y()));
}

void WndWidget::wheelEvent(QWheelEvent* event)
{
    Wheel(event, false);
    event->accept();
}

void WndWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_owner) {
        m_owner->OnEscape();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WndWidget::dragEnterEvent(QDragEnterEvent* event) { TakeUrlDrag(event); }

void WndWidget::dragMoveEvent(QDragMoveEvent* event) { TakeUrlDrag(event); }

void WndWidget::dropEvent(QDropEvent* event)
{
    // The owner is looked up at delivery, not now, since the widget may be gone or detached by
    // then.
    DeliverDrop(event, this, [self = QPointer<WndWidget>(this)] { return self ? self->m_owner : nullptr; });
}

// Watches two kinds of object: the bars, and the top-level window in the state. Returning true
// keeps the event from the watched object; bar presses and releases return false, so the bar still
// handles them.
bool WndWidget::eventFilter(QObject* watched, QEvent* event)
{
    for (int bar = 0; bar < 2; ++bar) {
        if (watched != m_bars[bar])
            continue;
        switch (event->type()) {
        case QEvent::Wheel:
            // The bar would scroll itself; the window decides instead.
            Wheel(static_cast<QWheelEvent*>(event), bar == SB_HORZ);
            return true;
        case QEvent::MouseButtonPress:
            m_barPressed[bar] = true;
            break;
        // The filter runs before the bar sees the release, so isSliderDown still tells a thumb
        // drag from a click. That gives one SB_ENDSCROLL per press, from here or from
        // sliderReleased.
        case QEvent::MouseButtonRelease:
            // Arrow and page clicks end here; a thumb drag ends with sliderReleased.
            if (m_barPressed[bar] && !m_bars[bar]->isSliderDown()) {
                m_barPressed[bar] = false;
                SendScroll(bar, SB_ENDSCROLL, 0);
            }
            m_barPressed[bar] = false;
            break;
        default:
            break;
        }
        return false;
    }
    WndState* st = State();
    if (!st || watched != st->top.data())
        return false;
    // A window's own top-level (a tool window's menu bar, say) takes drops for it.
    if (IsDragOrDrop(event) && st->top != this) {
        if (event->type() == QEvent::Drop)
            dropEvent(static_cast<QDropEvent*>(event));
        else
            TakeUrlDrag(static_cast<QDropEvent*>(event));
        return true;
    }
    // Ignoring the event keeps the window open; whether it closes is left to the owner's OnEscape.
    if (event->type() == QEvent::Close && st->closeMeansEscape) {
        event->ignore();
        m_owner->OnEscape();
        return true;
    }
    // Applies only to a top-level that the window owns or that treats closing as Esc. Any other
    // top-level handles the key itself.
    if (event->type() == QEvent::KeyPress && (st->ownsTop || st->closeMeansEscape) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_owner->OnEscape();
        return true;
    }
    return false;
}

}  // namespace platform
