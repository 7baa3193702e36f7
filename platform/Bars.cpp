// The frame's toolbars and status bar. The toolkit has no call for the lock-key state,
// so on X11 it is read from the keyboard extension of libX11, loaded when first needed;
// elsewhere the lock-key panes stay empty.
#include <dlfcn.h>

#include <QGuiApplication>
#include <qguiapplication_platform.h>
#include <QLabel>
#include <QStatusBar>

#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

#include "platform/FrameImpl.h"
#include "platform/ResourceWidgets.h"

namespace {
struct LockState {
    bool known = false;
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// Leaves known false when the platform is not X11, the library or its function cannot be found, or
// the query fails; callers then show no lock key as on.
LockState readLockKeys()
{
    LockState state;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return state;
    using GetIndicatorState = int (*)(void*, unsigned, unsigned*);
    // Both statics are set on the first call that has a display and kept for the whole run, so a
    // failed load is not tried again and the library is never closed.
    static void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    static auto getState = library ? reinterpret_cast<GetIndicatorState>(dlsym(library, "XkbGetIndicatorState")) : nullptr;
    unsigned bits = 0;
    constexpr unsigned kUseCoreKeyboard = 0x0100;
    if (!getState || getState(x11->display(), kUseCoreKeyboard, &bits) != 0)
        return state;
    // The usual indicator order of the core keyboard: Caps, Num, Scroll.
    state.known = true;
    // With bits 3, for example, Caps and Num are on and Scroll is off.
    state.caps = bits & 0x1;
    state.num = bits & 0x2;
    state.scroll = bits & 0x4;
    return state;
}
}  // namespace

void CStatusBar::UpdateIndicators()
{
    if (!m_widget)
        return;
    const LockState state = readLockKeys();
    // The search returns every label in the bar. Those whose property is not one of the three
    // lock-key ids, the idle message among them, keep the text they have.
    for (QLabel* pane : m_widget->findChildren<QLabel*>()) {
        const UINT id = pane->property("plenwickIndicator").toUInt();
        bool on = false;
        const char* text = "";
        if (id == ID_INDICATOR_CAPS) {
            on = state.caps;
            text = "CAP";
        } else if (id == ID_INDICATOR_NUM) {
            on = state.num;
            text = "NUM";
        } else if (id == ID_INDICATOR_SCRL) {
            on = state.scroll;
            text = "SCRL";
        } else {
            continue;
        }
        pane->setText(state.known && on ? QString::fromLatin1(text) : QString());
    }
}

// Asks whether the bar itself was hidden, so a bar in a window not yet shown still counts as
// visible.
bool CControlBar::IsVisible() const { return m_widget && !m_widget->isHidden(); }

BOOL CToolBar::Create(CFrameWnd* frame, UINT id, const wchar_t* objectName, UINT style)
{
    const ToolbarResource* resource = FindToolbar(id);
    if (!resource || !frame->m_window)
        return FALSE;
    auto* bar = new QToolBar(frame->m_window);
    // QMainWindow saves and restores toolbar positions by object name, so each bar needs its own,
    // the same from run to run.
    bar->setObjectName(QString::fromWCharArray(objectName));
    bar->setWindowTitle(bar->objectName());
    bar->setMovable(true);
    bar->setFloatable(true);
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    bar->setIconSize(QSize(16, 16));
    for (UINT command : resource->buttons) {
        // A zero in the button list stands for a separator.
        if (command == 0) {
            bar->addSeparator();
            continue;
        }
        QAction* action = frame->MakeAction(command);
        bar->addAction(action);
        if (QWidget* button = bar->widgetForAction(action)) {
            button->installEventFilter(frame->m_impl->tipFilter);
            if (auto* tool = qobject_cast<QToolButton*>(button))
                tool->setAutoRaise((style & TBSTYLE_FLAT) != 0);
        }
    }
    m_widget = bar;
    // The first toolbar created successfully becomes the frame's main one; later bars leave it
    // alone.
    if (!frame->m_impl->mainToolbar)
        frame->m_impl->mainToolbar = this;
    return TRUE;
}

void CToolBar::SetHeight(int height)
{
    if (m_widget)
        m_widget->setMinimumHeight(height);
}

QWidget* CToolBar::ButtonFor(UINT id) const
{
    // Create must have succeeded before this is called. Buttons are found by the command id in
    // their action's data.
    auto* bar = static_cast<QToolBar*>(m_widget);
    for (QAction* action : bar->actions())
        if (action->data().toUInt() == id)
            return bar->widgetForAction(action);
    return nullptr;
}

BOOL CStatusBar::Create(CFrameWnd* frame)
{
    if (!frame->m_window)
        return FALSE;
    QStatusBar* bar = frame->m_window->statusBar();
    auto* idle = new QLabel(platform::ToQString(LoadString(AFX_IDS_IDLEMESSAGE)), bar);
    idle->setObjectName("idleMessage");
    // The stretch of 1 gives this label the width the panes leave over. Its object name is how
    // Pane and ShowIdleMessage find it.
    bar->addWidget(idle, 1);
    m_widget = bar;
    frame->m_impl->statusBar = this;
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    auto* bar = static_cast<QStatusBar*>(m_widget);
    // Separators are kept here although they get no label of their own, so that a pane's index
    // stays its position in the caller's array.
    m_ids.assign(ids, ids + count);
    for (int i = 0; i < count; ++i) {
        if (ids[i] == ID_SEPARATOR)
            continue;
        const bool lockKey = ids[i] >= ID_INDICATOR_CAPS && ids[i] <= ID_INDICATOR_SCRL;
        auto* pane = new QLabel(bar);
        pane->setObjectName(QString("indicator%1").arg(ids[i]));
        // The width is fixed by the longest expected text, so the panes do not shift when a key is
        // switched or the figures change.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(lockKey ? "SCRL" : "0000, 0000: 0000") + 8);
        pane->setAlignment(Qt::AlignCenter);
        pane->setProperty("plenwickIndicator", ids[i]);
        bar->addPermanentWidget(pane);
    }
    UpdateIndicators();
    return TRUE;
}


// The -1 for an unknown id can go straight to SetPaneText or GetPaneText: Pane answers it with
// null, and they return FALSE or an empty string.
int CStatusBar::CommandToIndex(UINT id) const
{
    for (std::size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == id)
            return int(i);
    return -1;
}

QLabel* CStatusBar::Pane(int index) const
{
    if (!m_widget || index < 0 || std::size_t(index) >= m_ids.size())
        return nullptr;
    // A separator's index means the idle-message label. With ids {ID_SEPARATOR,
    // ID_INDICATOR_CAPS}, index 0 is that label and index 1 the Caps pane.
    if (m_ids[std::size_t(index)] == ID_SEPARATOR)
        return m_widget->findChild<QLabel*>("idleMessage");
    return m_widget->findChild<QLabel*>(QString("indicator%1").arg(m_ids[std::size_t(index)]));
}

BOOL CStatusBar::SetPaneText(int index, const wchar_t* text)
{
    QLabel* pane = Pane(index);
    if (!pane)
        return FALSE;
    // Null text empties the pane.
    const QString value = QString::fromWCharArray(text ? text : L"");
    if (pane->text() != value)
        pane->setText(value);
    return TRUE;
}

CString CStatusBar::GetPaneText(int index) const
{
    const QLabel* pane = Pane(index);
    return pane ? CString(pane->text().toStdWString()) : CString();
}

void CStatusBar::ShowIdleMessage(bool show)
{
    // Hiding only empties the text; the label stays and goes on filling its space.
    if (QLabel* idle = m_widget ? m_widget->findChild<QLabel*>("idleMessage") : nullptr)
        idle->setText(show ? platform::ToQString(LoadString(AFX_IDS_IDLEMESSAGE)) : QString());
}
