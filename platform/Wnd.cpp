// CWnd: scroll-bar state with the platform's limiting rule, geometry, title, repaint.
#include "platform/Wnd.h"

#include <algorithm>

#include <QCoreApplication>
#include <QMainWindow>
#include <QVariant>

#include "platform/Frame.h"
#include "platform/WndWidget.h"

using platform::WndState;
using platform::WndWidget;

namespace {

// Names the widget property that leads back to the owning CWnd: AttachTopLevel sets it,
// GetParentFrame reads it.
constexpr const char* kOwnerProperty = "plenwick.cwnd";

// Hides the widgets now and deletes them once control is back in the event loop:
// the call may come from inside one of their own event handlers.
void RetireWidgets(WndState& st)
{
    const bool running = QCoreApplication::instance() != nullptr;  // not after the toolkit is gone
    if (WndWidget* client = st.client) {
        client->Detach();
        if (running) {
            client->hide();
            client->deleteLater();
        }
    }
    // A widget that is both client and top was retired above; a top that this window does not own
    // is left alone.
    if (running && st.ownsTop && st.top && st.top != st.client) {
        st.top->hide();
        st.top->deleteLater();
    }
    // The widgets may live on until the event loop runs, but from here the window counts as having
    // none, and a second call finds nothing to retire.
    st.client = nullptr;
    st.top = nullptr;
    st.ownsTop = false;
    st.closeMeansEscape = false;
}

// The page never exceeds the range, the position stays within [0, nMax - (nPage - 1)],
// and a bar whose page covers the whole range hides with position 0.
bool ApplyScrollRule(SCROLLINFO& si)
{
    // Computed in long long because nMax - nMin can overflow an int. With range 0 to 99 and page
    // 10, the last position is 90, so 95 becomes 90; a page of 100 hides the bar.
    const long long range = (long long)si.nMax - si.nMin;
    const bool visible = (long long)si.nPage <= range;
    si.nPage = UINT(std::min<long long>(si.nPage, std::max<long long>(range + 1, 0)));
    const long long top = (long long)si.nMax - std::max<long long>((long long)si.nPage - 1, 0);
    long long pos = si.nPos;
    // The upper limit goes first: for an empty range (nMax -1) top is -1, and the second step
    // brings the position back to 0.
    pos = std::min(pos, top);
    pos = std::max<long long>(pos, 0);
    if (!visible)
        pos = 0;
    si.nPos = int(pos);
    return visible;
}

}  // namespace

CWnd::CWnd() : m_state(std::make_unique<WndState>()) {}

CWnd::~CWnd()
{
    // DestroyWindow is not used here because its PostNcDestroy call may delete this object.
    RetireWidgets(*m_state);
}

BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) const
{
    // bar indexes the state arrays below, so any other value must be turned away first.
    if (!info || (bar != SB_HORZ && bar != SB_VERT))
        return FALSE;
    const SCROLLINFO& si = m_state->bars[bar];
    // The caller's fMask is overwritten by mask, and fields not asked for keep what they held.
    info->fMask = mask;
    if (mask & SIF_RANGE) {
        info->nMin = si.nMin;
        info->nMax = si.nMax;
    }
    if (mask & SIF_PAGE)
        info->nPage = si.nPage;
    if (mask & SIF_POS)
        info->nPos = si.nPos;
    if (mask & SIF_TRACKPOS)
        info->nTrackPos = int(m_state->trackPos[bar]);
    return TRUE;
}

BOOL CWnd::SetScrollInfo(int bar, SCROLLINFO* info, BOOL)
{
    if (!info || (bar != SB_HORZ && bar != SB_VERT))
        return FALSE;
    SCROLLINFO& si = m_state->bars[bar];
    if (info->fMask & SIF_RANGE) {
        si.nMin = info->nMin;
        si.nMax = info->nMax;
    }
    if (info->fMask & SIF_PAGE)
        si.nPage = info->nPage;
    if (info->fMask & SIF_POS)
        si.nPos = info->nPos;
    // The rule runs on the merged state, so a new range alone can move the position: page 10 at 90
    // goes to 40 when nMax drops to 49. info is not updated; GetScrollPos tells the result.
    const bool visible = ApplyScrollRule(si);
    const bool changed = visible != m_state->visible[bar];
    m_state->visible[bar] = visible;
    // Without a client the state is still kept, and CreateClient passes it to the new bars.
    if (WndWidget* client = m_state->client) {
        client->SyncBar(bar);
        if (changed)
            client->Relayout(true);  // the client area changed: OnSize
    }
    return TRUE;
}

int CWnd::GetScrollPos(int bar) const
{
    return (bar == SB_HORZ || bar == SB_VERT) ? m_state->bars[bar].nPos : 0;
}

bool CWnd::IsScrollBarVisible(int bar) const
{
    return (bar == SB_HORZ || bar == SB_VERT) && m_state->visible[bar];
}

void CWnd::GetClientRect(CRect* rect) const
{
    if (!rect)
        return;
    *rect = CRect();
    if (WndWidget* client = m_state->client) {
        const QRect r = client->ClientRect();
        *rect = CRect(0, 0, r.width(), r.height());
    }
}

void CWnd::GetWindowRect(CRect* rect) const
{
    if (!rect)
        return;
    *rect = CRect();
    QWidget* w = GetTopWidget();
    if (!w)
        return;
    // A window is measured with its decoration, a child by its own area in screen coordinates. The
    // edges are built from width and height because QRect's right() and bottom() lie one less than
    // CRect's exclusive ones.
    QRect r = w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    *rect = CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}

BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags)
{
    QWidget* w = GetTopWidget();
    if (!w)
        return FALSE;
    if (w->isWindow()) {
        // cx, cy is the outer size: take off what the decoration adds.
        const QRect frame = w->frameGeometry(), inner = w->geometry();
        // A frame of 810 x 640 around an inner 800 x 600 adds 10 and 40, so asking for 1000 x 700
        // resizes the inside to 990 x 660.
        const int extraW = frame.width() - inner.width(), extraH = frame.height() - inner.height();
        w->resize(std::max(0, cx - extraW), std::max(0, cy - extraH));
    } else {
        w->resize(std::max(0, cx), std::max(0, cy));
    }
    if (!(flags & SWP_NOMOVE))
        w->move(x, y);
    if (!(flags & SWP_NOZORDER))
        w->raise();
    if (flags & SWP_SHOWWINDOW)
        w->show();
    return TRUE;
}

namespace {
// Holds the title as the caller gave it, since the toolkit's copy may contain placeholders;
// GetWindowText prefers this one.
constexpr const char* kTitleProperty = "plenwick.title";

// "[*]" is the toolkit's marker placeholder; doubled, it shows as itself.
QString withoutPlaceholders(QString text)
{
    return text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}
}  // namespace

void CWnd::SetWindowText(const wchar_t* text)
{
    if (QWidget* w = GetTopWidget()) {
        const QString plain = QString::fromWCharArray(text ? text : L"");
        w->setProperty(kTitleProperty, plain);
        w->setWindowTitle(withoutPlaceholders(plain));
    }
}

void CWnd::SetTitleWithMarker(const wchar_t* text, std::size_t markerAt)
{
    if (QWidget* w = GetTopWidget()) {
        const QString plain = QString::fromWCharArray(text ? text : L"");
        // A position past the end puts the marker last. The text is split before its placeholders
        // are doubled, so markerAt counts in the plain text: "a.map - X" with 5 becomes "a.map[*]
        // - X".
        const qsizetype at = qsizetype(std::min<std::size_t>(markerAt, std::size_t(plain.size())));
        w->setProperty(kTitleProperty, plain);
        w->setWindowTitle(withoutPlaceholders(plain.left(at)) + QStringLiteral("[*]") +
                          withoutPlaceholders(plain.mid(at)));
    }
}

CString CWnd::GetWindowText() const
{
    QWidget* w = GetTopWidget();
    if (!w)
        return CString();
    const QVariant plain = w->property(kTitleProperty);
    return CString((plain.isValid() ? plain.toString() : w->windowTitle()).toStdWString());
}

BOOL CWnd::ShowWindow(int cmd)
{
    QWidget* w = GetTopWidget();
    if (!w)
        return FALSE;
    // The result is the visibility before the call, not success, so it must be read before
    // anything changes.
    const bool was = w->isVisible();
    if (cmd == SW_HIDE) {
        w->hide();
    } else {
        w->show();
        if (w->isWindow()) {
            w->raise();
            w->activateWindow();
        }
    }
    return was ? TRUE : FALSE;
}

bool CWnd::IsWindowVisible() const
{
    QWidget* w = GetTopWidget();
    return w && w->isVisible();
}

BOOL CWnd::DestroyWindow()
{
    if (!m_state->client && !m_state->top)
        return FALSE;
    // Widgets go before PostNcDestroy, and no member may be touched after it, as this object may
    // be gone.
    RetireWidgets(*m_state);
    PostNcDestroy();  // may delete this
    return TRUE;
}

// Only the client area: the scroll bars repaint themselves when their state changes,
// and repainting them with every redraw would cost more than the client.
void CWnd::Invalidate(BOOL)
{
    if (WndWidget* client = m_state->client)
        client->update(client->ClientRect());
}

BOOL CWnd::RedrawWindow(const CRect* rect, const void*, UINT flags)
{
    WndWidget* client = m_state->client;
    if (!client)
        return FALSE;
    QRect area = client->ClientRect();
    if (rect)
        area &= QRect(rect->left, rect->top, rect->Width(), rect->Height());
    // Nothing left to draw after clipping counts as success; FALSE is kept for a window without a
    // client.
    if (area.isEmpty())
        return TRUE;
    // RDW_UPDATENOW wins when both flags are set: repaint draws before returning, while update
    // only queues a paint event.
    if (flags & RDW_UPDATENOW)
        client->repaint(area);
    else if (flags & RDW_INVALIDATE)
        client->update(area);
    return TRUE;
}

void CWnd::OnDropFiles(const std::vector<CString>& localPaths, int nonLocalCount)
{
    CWnd* main = AfxGetMainWnd();
    // The comparison with this stops the main window from forwarding to itself without end.
    if (main && main != this)
        main->OnDropFiles(localPaths, nonLocalCount);
}

CFrameWnd* CWnd::GetParentFrame() const
{
    QWidget* w = m_state->client ? m_state->client->parentWidget() : nullptr;
    for (; w; w = w->parentWidget()) {
        if (!qobject_cast<QMainWindow*>(w))
            continue;
        const QVariant owner = w->property(kOwnerProperty);
        // Skipping a main window owned by this object lets a frame find the one around it instead
        // of itself.
        if (owner.isValid() && owner.value<void*>() != static_cast<const void*>(this))
            return static_cast<CFrameWnd*>(static_cast<CWnd*>(owner.value<void*>()));
    }
    return nullptr;
}

QWidget* CWnd::GetClientWidget() const { return m_state->client; }

QWidget* CWnd::GetTopWidget() const
{
    if (m_state->top)
        return m_state->top;
    return m_state->client;
}

void CWnd::CreateClient(QWidget* parent, QWidget* topLevel)
{
    // This also forgets a top set by AttachTopLevel, so a window that should keep it must be
    // passed in as topLevel.
    RetireWidgets(*m_state);
    auto* client = new WndWidget(this, parent);
    m_state->client = client;
    // With a topLevel the window belongs to someone else; with neither argument the client is its
    // own window and is owned; with only a parent, top stays null and GetTopWidget falls back to
    // the client.
    if (topLevel) {
        m_state->top = topLevel;
        topLevel->setAcceptDrops(true);
    } else if (!parent) {
        m_state->top = client;
        m_state->ownsTop = true;
    }
    if (m_state->top)
        m_state->top->installEventFilter(client);
    for (int bar = 0; bar < 2; ++bar)
        client->SyncBar(bar);
    client->Relayout(false);
}

void CWnd::AttachTopLevel(QWidget* topLevel)
{
    m_state->top = topLevel;
    m_state->ownsTop = false;
    if (topLevel)
        topLevel->setProperty(kOwnerProperty, QVariant::fromValue(static_cast<void*>(this)));
}
