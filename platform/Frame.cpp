/*
 * Builds the main window from menu, accelerator and string resources, with one QAction per command
 * id shared by menus, toolbars and shortcuts. A triggered action goes to ExecuteCommand, which
 * asks for the command's state through OnCmdMsg and then sends the command along the same route: a
 * null CCmdUI means run, any other means report the state. ScheduleCommandUIUpdate gathers
 * requests for a refresh of those states into one zero-delay timer. LoadFrame creates the window
 * that the rest works on, so it comes first.
 */
#include "platform/Frame.h"

#include <map>
#include <string_view>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDropEvent>
#include <QEvent>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSessionManager>
#include <QTimer>
#include <QToolBar>

#include "platform/FrameImpl.h"
#include "platform/ResourceWidgets.h"
#include "platform/WndWidget.h"

namespace {
using platform::ToQString;

// The prompt is the part of a command's string before the line break, the tooltip after.
std::pair<QString, QString> promptAndTip(UINT id)
{
    // "Saves the file", a line break and "Save" give the prompt "Saves the file" and the tip
    // "Save". Without a line break the whole text is the prompt.
    const QString text = ToQString(LoadString(id));
    const qsizetype cut = text.indexOf('\n');
    if (cut < 0)
        return {text, QString()};
    return {text.left(cut), text.mid(cut + 1)};
}

// Shows the state a command-UI handler asks for on an action.
class ActionCmdUI : public CCmdUI {
public:
    ActionCmdUI(UINT id, QAction* action) : CCmdUI(id), m_action(action) {}
    void Enable(BOOL on) override { CCmdUI::Enable(on); m_action->setEnabled(on != 0); }
    void SetCheck(int check) override
    {
        // Any nonzero check shows as checked, so 2 looks the same as 1. setChecked does not emit
        // triggered, so a refresh cannot run the command.
        CCmdUI::SetCheck(check);
        m_action->setCheckable(true);
        m_action->setChecked(check != 0);
    }
    void SetRadio(BOOL on) override
    {
        CCmdUI::SetRadio(on);
        // Menus draw a radio mark only for an action of an exclusive group. Each radio
        // item gets a group of its own: which item is on is the handlers' business.
        if (!m_action->actionGroup())
            (new QActionGroup(m_action))->addAction(m_action);
        m_action->setCheckable(true);
        m_action->setChecked(on != 0);
    }

private:
    QAction* m_action;
};

}  // namespace

namespace platform {

// Asks the frame before its window closes, and ends the program when it does, palette
// or not; takes the files dropped on the window outside its view.
class FrameEvents : public QObject {
public:
    FrameEvents(CFrameWnd* frame, QObject* parent) : QObject(parent), m_frame(frame) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_frame->m_window)
            return QObject::eventFilter(watched, event);
        // Drops on the bars and the frame around the view.
        if (IsDragOrDrop(event)) {
            if (event->type() == QEvent::Drop)
                DeliverDrop(static_cast<QDropEvent*>(event), m_frame->m_window, [frame = m_frame] { return frame; });
            else
                TakeUrlDrag(static_cast<QDropEvent*>(event));
            return true;
        }
        if (event->type() != QEvent::Close)
            return QObject::eventFilter(watched, event);
        // CanCloseFrame may open a dialog, whose event loop can deliver a second close; m_deciding
        // refuses that one without asking again. An ignored close leaves the window open.
        if (m_deciding || !Decide()) {
            event->ignore();
            return true;
        }
        // Quitting waits for a zero timer so that the window can finish handling this close first;
        // returning false below lets the event go on to it.
        if (event->isAccepted())
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return false;
    }

private:
    bool Decide()
    {
        m_deciding = true;
        const bool close = m_frame->CanCloseFrame();
        m_deciding = false;
        return close;
    }
    CFrameWnd* m_frame;
    bool m_deciding = false;
};

}  // namespace platform

namespace {

// Command states (and the lock-key panes) are refreshed after input, as on idle.
class InputWatcher : public QObject {
public:
    InputWatcher(CFrameWnd* frame, QObject* parent) : QObject(parent), m_frame(frame) {}
    // Installed on the application, so one key press can pass here several times; updatePending
    // folds the requests into one refresh. The event itself is passed on.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
        case QEvent::WindowActivate:
        case QEvent::Close:
            m_frame->ScheduleCommandUIUpdate();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CFrameWnd* m_frame;
};

}  // namespace

CFrameWnd::CFrameWnd() : m_impl(std::make_unique<Impl>()) {}

CFrameWnd::~CFrameWnd()
{
    // Members are destroyed after this body, so m_impl still exists while the window takes its
    // child actions and filters with it.
    delete m_window;
}

// The window comes first because actions and filters are attached to it. A nonzero OnCreate
// returns FALSE before the recent files and the title are filled in.
BOOL CFrameWnd::LoadFrame(UINT id)
{
    m_window = new QMainWindow;
    m_window->setObjectName("mainFrame");
    m_window->resize(800, 600);
    AttachTopLevel(m_window);
    m_window->installEventFilter(new platform::FrameEvents(this, m_window));
    m_window->setAcceptDrops(true);
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, m_window, [this](QSessionManager&) { OnSessionEnd(); });
    m_impl->tipFilter = new platform::NoEmptyTips(m_window);
    qApp->installEventFilter(new InputWatcher(this, m_window));
    m_window->setWindowIcon(platform::IconFor(id));

    if (const MenuResource* menu = FindMenu(id)) {
        // The menu's text replaces the tip that MakeAction used as text. The item with the first
        // recent-file id is kept as the spot before which UpdateRecentFileMenu inserts its
        // entries.
        auto command = [this](QMenu* target, const MenuItem& item) {
            QAction* action = MakeAction(item.id);
            action->setText(ToQString(item.text));
            if (item.id == ID_FILE_MRU_FILE1) {
                m_impl->fileMenu = target;
                m_impl->recentPlaceholder = action;
            }
            return action;
        };
        for (const MenuItem& top : menu->menus) {
            QMenu* target = m_window->menuBar()->addMenu(ToQString(top.text));
            platform::FillMenu(target, top.children, command);
            // A submenu opens from its menu, so refreshing there covers it too.
            QObject::connect(target, &QMenu::aboutToShow, [this] { UpdateCommandUI(); });
            // An item without a prompt shows an empty message pane, not the idle text.
            QList<QMenu*> menus = target->findChildren<QMenu*>();
            menus.append(target);
            for (QMenu* each : menus)
                // A menu also hears of its items hovered on a toolbar: only an open one counts.
                QObject::connect(each, &QMenu::hovered, m_window, [this, each](QAction* item) {
                    if (m_impl->statusBar && each->isVisible())
                        m_impl->statusBar->ShowIdleMessage(!item->statusTip().isEmpty());
                });
            QObject::connect(target, &QMenu::aboutToHide, m_window, [this] {
                if (m_impl->statusBar)
                    m_impl->statusBar->ShowIdleMessage(true);
            });
        }
    }
    if (const std::vector<Accelerator>* keys = FindAccelerators(id)) {
        for (const Accelerator& key : *keys) {
            QAction* action = MakeAction(key.id);
            // Keys are appended, so a second accelerator for the same id joins the first.
            // PortableText reads key names such as Ctrl whatever the locale.
            QList<QKeySequence> shortcuts = action->shortcuts();
            shortcuts.append(QKeySequence(ToQString(key.keys), QKeySequence::PortableText));
            action->setShortcuts(shortcuts);
            // A shortcut works only through a widget that holds the action, so commands found in
            // no menu still need adding to the window.
            if (!m_window->actions().contains(action))
                m_window->addAction(action);
        }
    }
    // Set before OnCreate, so code run from there already finds the frame through the application.
    AfxGetApp()->m_pMainWnd = this;
    if (OnCreate() != 0)
        return FALSE;
    UpdateRecentFileMenu();
    OnUpdateFrameTitle();
    return TRUE;
}

QAction* CFrameWnd::MakeAction(UINT id)
{
    if (auto it = m_impl->actions.find(id); it != m_impl->actions.end())
        return it->second;
    auto [prompt, tip] = promptAndTip(id);
    auto* action = new QAction(m_window);
    action->setData(id);
    action->setStatusTip(prompt);
    action->setToolTip(tip);
    // QAction::toolTip falls back on the text when no tip is set, so NoEmptyTips reads the tip
    // from this property to tell the two apart.
    action->setProperty("plenwickTip", tip);
    action->setIconVisibleInMenu(false);
    action->setIcon(platform::IconFor(id));
    if (action->text().isEmpty())
        action->setText(tip);
    QObject::connect(action, &QAction::triggered, m_window, [this, id] { ExecuteCommand(id); });
    m_impl->actions[id] = action;
    return action;
}

QAction* CFrameWnd::ActionFor(UINT id) const
{
    auto it = m_impl->actions.find(id);
    return it == m_impl->actions.end() ? nullptr : it->second;
}

CStatusBar* CFrameWnd::GetMessageBar() const
{
    return m_impl->statusBar;
}

CDocument* CFrameWnd::GetActiveDocument() const
{
    return m_pActiveView ? m_pActiveView->GetDocument() : nullptr;
}

void CFrameWnd::EnableDocking(UINT) {}

void CFrameWnd::DockControlBar(CControlBar* bar)
{
    if (auto* toolbar = qobject_cast<QToolBar*>(bar->m_widget))
        m_window->addToolBar(Qt::TopToolBarArea, toolbar);
}

// The last argument is ignored: the change is immediate. The refresh lets the check marks of the
// bar commands follow.
void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL)
{
    if (bar && bar->m_widget)
        bar->m_widget->setVisible(show != 0);
    ScheduleCommandUIUpdate();
}

// The first handler to return true ends the search, so a view can take over a command that the
// frame also handles. Without an active view there is no document step.
bool CFrameWnd::OnCmdMsg(UINT id, CCmdUI* ui)
{
    if (m_pActiveView && m_pActiveView->OnCmdMsg(id, ui))
        return true;
    if (CDocument* doc = GetActiveDocument(); doc && doc->OnCmdMsg(id, ui))
        return true;
    if (OnOwnCommand(id, ui))
        return true;
    return AfxGetApp() && AfxGetApp()->OnCmdMsg(id, ui);
}

CCmdUI CFrameWnd::QueryCommandUI(UINT id)
{
    CCmdUI probe(id);
    if (!OnCmdMsg(id, &probe))
        probe.m_enabled = false;   // no handler anywhere
    return probe;
}

void CFrameWnd::ExecuteCommand(UINT id)
{
    // Asked afresh because refreshes are deferred: the state shown on the action may be out of
    // date.
    if (!QueryCommandUI(id).m_enabled)
        return;
    OnCmdMsg(id, nullptr);
    ScheduleCommandUIUpdate();
}

void CFrameWnd::UpdateCommandUI()
{
    // Cleared before the handlers run, so a request made by one of them queues another refresh
    // instead of being dropped.
    m_impl->updatePending = false;
    for (auto& [id, action] : m_impl->actions) {
        ActionCmdUI ui(id, action);
        if (!OnCmdMsg(id, &ui))
            action->setEnabled(false);
    }
    if (m_impl->statusBar)
        m_impl->statusBar->UpdateIndicators();
    UpdateModifiedMarker();
}

void CFrameWnd::ScheduleCommandUIUpdate()
{
    // One pending refresh serves the requests made until it runs. With the window as context, the
    // call is dropped if the window is deleted first.
    if (m_impl->updatePending || !m_window)
        return;
    m_impl->updatePending = true;
    QTimer::singleShot(0, m_window, [this] { UpdateCommandUI(); });
}

void CFrameWnd::OnUpdateFrameTitle()
{
    CDocument* doc = GetActiveDocument();
    const std::wstring app = AfxGetAppName();
    // Title "Notes" and application name "App" give "Notes - App" with marker position 5. Without
    // a document the base method is named explicitly, since this class's SetWindowText would add a
    // marker.
    if (doc)
        SetTitleWithMarker((doc->GetTitle().Str() + L" - " + app).c_str(), doc->GetTitle().Str().size());
    else
        CWnd::SetWindowText(app.c_str());
    UpdateModifiedMarker();
}

void CFrameWnd::SetWindowText(const wchar_t* text)
{
    SetTitleWithMarker(text, std::wstring_view(text ? text : L"").size());
}

void CFrameWnd::UpdateModifiedMarker()
{
    CDocument* doc = GetActiveDocument();
    if (m_window)
        m_window->setWindowModified(doc && doc->IsModified());
}

void CFrameWnd::UpdateRecentFileMenu()
{
    if (!m_impl->fileMenu || !m_impl->recentPlaceholder)
        return;
    // Deleting an action also takes it out of the menu. The list must be emptied too, or the next
    // update would delete the same pointers again.
    for (QAction* action : m_impl->recentActions)
        delete action;
    m_impl->recentActions.clear();
    const std::vector<CString>& files = AfxGetApp()->RecentFiles();
    m_impl->recentPlaceholder->setVisible(files.empty());
    // Inserting each entry before the placeholder keeps the list's order; the first file gets id
    // 57616, the third 57618. The path is filled in last, so a percent sign in it is not taken for
    // a place marker.
    for (std::size_t i = 0; i < files.size(); ++i) {
        const UINT id = ID_FILE_MRU_FILE1 + UINT(i);
        auto* action = new QAction(QString("&%1 %2").arg(i + 1).arg(QString::fromStdWString(files[i].Str())), m_window);
        action->setData(id);
        action->setStatusTip(m_impl->recentPlaceholder->statusTip());
        QObject::connect(action, &QAction::triggered, m_window, [this, id] { ExecuteCommand(id); });
        m_impl->fileMenu->insertAction(m_impl->recentPlaceholder, action);
        m_impl->recentActions.push_back(action);
    }
}

bool CFrameWnd::OnOwnCommand(UINT id, CCmdUI* ui)
{
    static constexpr CommandEntry table[] = {
        OnCommand<&CFrameWnd::OnViewToolbar, &CFrameWnd::OnUpdateViewToolbar>(ID_VIEW_TOOLBAR),
        OnCommand<&CFrameWnd::OnViewStatusBar, &CFrameWnd::OnUpdateViewStatusBar>(ID_VIEW_STATUS_BAR),
        OnCommand<&CFrameWnd::OnAppExit>(ID_APP_EXIT),
        OnUpdateCommand<&CFrameWnd::OnUpdatePane>(ID_NEXT_PANE),
        OnUpdateCommand<&CFrameWnd::OnUpdatePane>(ID_PREV_PANE),
    };
    if (DispatchCommand(table, id, ui))
        return true;
    // Ids 57616 to 57631 count as recent files: 57618 has index 2 and needs at least three files.
    // Without a file the answer is still true, so the routing ends here.
    if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + 16) {
        const std::size_t index = id - ID_FILE_MRU_FILE1;
        const bool present = index < AfxGetApp()->RecentFiles().size();
        if (ui)
            ui->Enable(present);
        else if (present)
            OnFileMru(id);
        return true;
    }
    return CWnd::OnOwnCommand(id, ui);
}

void CFrameWnd::OnViewToolbar()
{
    if (m_impl->mainToolbar)
        ShowControlBar(m_impl->mainToolbar, !m_impl->mainToolbar->IsVisible(), FALSE);
}

void CFrameWnd::OnUpdateViewToolbar(CCmdUI* ui)
{
    ui->SetCheck(m_impl->mainToolbar && m_impl->mainToolbar->IsVisible());
}

void CFrameWnd::OnViewStatusBar()
{
    if (m_impl->statusBar)
        ShowControlBar(m_impl->statusBar, !m_impl->statusBar->IsVisible(), FALSE);
}

void CFrameWnd::OnUpdateViewStatusBar(CCmdUI* ui)
{
    ui->SetCheck(m_impl->statusBar && m_impl->statusBar->IsVisible());
}

void CFrameWnd::OnAppExit()
{
    // close sends a Close event, so FrameEvents asks CanCloseFrame here just as for the window's
    // close button.
    if (m_window)
        m_window->close();
}

void CFrameWnd::OnFileMru(UINT id)
{
    // A copy, not a reference: the path passed on stays valid even if opening the file changes the
    // application's list.
    const std::vector<CString> files = AfxGetApp()->RecentFiles();
    const std::size_t index = id - ID_FILE_MRU_FILE1;
    if (index < files.size())
        AfxGetApp()->OpenDocumentFile(files[index]);
}

void CFrameWnd::OnUpdatePane(CCmdUI* ui)
{
    ui->Enable(FALSE);   // a single pane: nothing to switch to
}
