#pragma once
// Private to the layer: the widget behind a CWnd and the state it shares with it.
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "platform/Wnd.h"

#include <functional>
#include <optional>
#include <vector>

class QDropEvent;
class QPainter;
class QScrollBar;

namespace platform {

struct WndState {
    SCROLLINFO bars[2];           // SB_HORZ, SB_VERT; always limited by the rule
    bool visible[2] = {false, false};
    UINT trackPos[2] = {0, 0};    // last thumb position while dragging
    QPointer<WndWidget> client;
    QPointer<QWidget> top;        // the top-level window; null for a child window
    bool ownsTop = false;         // DestroyWindow and the destructor remove the top-level too
    bool closeMeansEscape = false;// dialogs: the close box acts like Esc
    QImage* paintImage = nullptr; // the client's backing image, set only during a paint pass
    QRect paintClip;
};

// Shows a CWnd's client area with its own scroll bars at the right and bottom.
// Scroll bars never move by themselves: user actions become scroll messages and
// only SetScrollInfo moves them.
class WndWidget : public QWidget {
    Q_OBJECT
public:
    WndWidget(CWnd* owner, QWidget* parent);
    ~WndWidget() override;

    // The owner is going away; no more calls into it.
    void Detach() { m_owner = nullptr; }
    CWnd* Owner() const { return m_owner; }

    // Client rectangle in widget coordinates (the widget minus visible bars).
    QRect ClientRect() const;
    // Pushes the layer's state of a bar into its QScrollBar.
    void SyncBar(int bar);
    // Places the bars; with notify, calls OnSize when the client size changed.
    void Relayout(bool notify);

    static WndState& StateOf(CWnd& window) { return *window.m_state; }
    static void DropFiles(CWnd& window, const std::vector<CString>& paths, int nonLocal)
    {
        window.OnDropFiles(paths, nonLocal);
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WndState* State() const;
    void ButtonEvent(QMouseEvent* event, bool down);
    void SendScroll(int bar, UINT code, UINT pos);
    void OnBarAction(int bar, int action);
    void Wheel(QWheelEvent* event, bool sideways);

    CWnd* m_owner;
    QScrollBar* m_bars[2];
    // The client area as last painted: a paint redraws only its clip box into it and
    // shows that part, so a repaint costs what it draws, not a painter call per chip.
    QImage m_backing;
    QSize m_lastClient{-1, -1};
    bool m_syncing = false;
    int m_sizeNesting = 0;
    bool m_barPressed[2] = {false, false};
};

// Dropped files. A drag offering a URL list is taken as a copy (drag enter, move and
// drop events alike); anything else is ignored.
bool TakeUrlDrag(QDropEvent* event);
// A drop taken so: hands its files to the window `target` gives, once the event loop
// runs again; nothing if `context` is gone by then or target gives null.
void DeliverDrop(QDropEvent* event, QObject* context, std::function<CWnd*()> target);
// Whether an event is a drag or drop that the handlers above deal with.
bool IsDragOrDrop(const QEvent* event);

// Grants the rest of the layer access to a window's private state.
inline WndState& StateOf(CWnd& window) { return WndWidget::StateOf(window); }

}  // namespace platform
