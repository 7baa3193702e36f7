#pragma once
// The main frame with its bars, the application object and the document template.
#include <functional>
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/Cmd.h"
#include "platform/Doc.h"
#include "platform/Wnd.h"

class QMainWindow;
class QToolBar;
class QStatusBar;
class QLabel;
class CFrameWnd;
class CMenuBinding;
namespace platform { class FrameEvents; }

constexpr UINT ID_SEPARATOR = 0;
constexpr UINT ID_INDICATOR_CAPS = 59137;
constexpr UINT ID_INDICATOR_NUM = 59138;
constexpr UINT ID_INDICATOR_SCRL = 59139;
constexpr UINT AFX_IDW_TOOLBAR = 59392;
constexpr UINT AFX_IDW_STATUS_BAR = 59393;
constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;
constexpr UINT AFX_IDS_APP_TITLE = 57344;
constexpr UINT ID_FILE_MRU_FILE1 = 57616;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_VIEW_TOOLBAR = 59392;
constexpr UINT ID_VIEW_STATUS_BAR = 59393;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
constexpr UINT ID_NEXT_PANE = 57680;
constexpr UINT ID_PREV_PANE = 57681;
constexpr UINT CBRS_ALIGN_ANY = 0xF000;

class CControlBar {
public:
    virtual ~CControlBar() = default;
    bool IsVisible() const;
    QWidget* GetWidget() const { return m_widget; }

protected:
    friend class CFrameWnd;
    QWidget* m_widget = nullptr;
};

constexpr UINT TBSTYLE_FLAT = 0x0800;

class CToolBar : public CControlBar {
public:
    // Builds the bar of toolbar resource `id` in the frame, with its tooltips and
    // prompts from the string table and its pictures from the icon resources. Buttons
    // are raised unless the style says TBSTYLE_FLAT.
    BOOL Create(CFrameWnd* frame, UINT id, const wchar_t* objectName, UINT style = 0);
    void SetHeight(int height);
    // Every command of the bar can be chosen with the mouse through this widget.
    QWidget* ButtonFor(UINT id) const;
};

class CStatusBar : public CControlBar {
public:
    BOOL Create(CFrameWnd* frame);
    // ID_SEPARATOR is the message pane; lock-key indicators and panes the program fills
    // with SetPaneText follow.
    BOOL SetIndicators(const UINT* ids, int count);
    // Re-reads the lock keys where the windowing system reports them.
    void UpdateIndicators();
    // -1 when no pane has the id.
    int CommandToIndex(UINT id) const;
    BOOL SetPaneText(int index, const wchar_t* text);
    CString GetPaneText(int index) const;
    // The idle text, or an empty message pane while an item without a prompt is chosen.
    void ShowIdleMessage(bool show);

private:
    QLabel* Pane(int index) const;
    std::vector<UINT> m_ids;
};

class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the window with the menu, accelerators and title of resource `id`,
    // then calls OnCreate.
    BOOL LoadFrame(UINT id);

    CView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CView* view) { m_pActiveView = view; }
    CDocument* GetActiveDocument() const;

    void EnableDocking(UINT style);
    void DockControlBar(CControlBar* bar);
    void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);

    // Routing: active view, its document, this frame, the application.
    bool OnCmdMsg(UINT id, CCmdUI* ui) override;
    // Runs a command from a menu, a button or a key unless its command-UI disables it.
    void ExecuteCommand(UINT id);
    // Asks every command's state and shows it on its menu items and buttons.
    void UpdateCommandUI();
    // The state the routing gives for a command now.
    CCmdUI QueryCommandUI(UINT id);

    // Window title: document title, the modified marker, " - ", application title.
    void OnUpdateFrameTitle();
    // A caption set by hand keeps the marker at its end.
    void SetWindowText(const wchar_t* text) override;
    // Shows whether the active document is modified (refreshed with the command states).
    void UpdateModifiedMarker();
    // Command states are refreshed once the current event has been handled.
    void ScheduleCommandUIUpdate();
    // The recent-file entries of the File menu follow the application's list.
    void UpdateRecentFileMenu();

    QMainWindow* GetMainWindow() const { return m_window; }
    // The status bar, or null before it is created.
    CStatusBar* GetMessageBar() const;
    // The action of a command (menus, buttons and keys share it); null when none.
    class QAction* ActionFor(UINT id) const;

    // Asked before the main window closes: its close button, the window manager's close
    // and File > Exit (ID_APP_EXIT) all come here. False keeps the window open and the
    // program running. It may ask a question; a close that arrives while it is still
    // deciding is refused.
    virtual bool CanCloseFrame() { return true; }
    // The desktop session is ending (log-out, shut-down): save what must not be lost,
    // without any dialog. The window may be closed after, or the program ended without
    // a close.
    virtual void OnSessionEnd() {}

protected:
    virtual int OnCreate() { return 0; }
    bool OnOwnCommand(UINT id, CCmdUI* ui) override;
    void OnViewToolbar();
    void OnUpdateViewToolbar(CCmdUI* ui);
    void OnViewStatusBar();
    void OnUpdateViewStatusBar(CCmdUI* ui);
    void OnAppExit();
    void OnFileMru(UINT id);
    void OnUpdatePane(CCmdUI* ui);

private:
    friend class CToolBar;
    friend class CStatusBar;
    QAction* MakeAction(UINT id);
    friend class platform::FrameEvents;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    QMainWindow* m_window = nullptr;
    CView* m_pActiveView = nullptr;
};

class CSingleDocTemplate {
public:
    using DocFactory = std::function<std::unique_ptr<CDocument>()>;
    using FrameFactory = std::function<std::unique_ptr<CFrameWnd>()>;
    using ViewFactory = std::function<std::unique_ptr<CView>()>;

    CSingleDocTemplate(UINT resourceId, DocFactory doc, FrameFactory frame, ViewFactory view);
    ~CSingleDocTemplate();
    template <class D, class F, class V>
    static std::unique_ptr<CSingleDocTemplate> Make(UINT resourceId)
    {
        return std::make_unique<CSingleDocTemplate>(
            resourceId, [] { return std::make_unique<D>(); }, [] { return std::make_unique<F>(); },
            [] { return std::make_unique<V>(); });
    }

    // First call creates the document, frame and view; the document is reused after.
    CDocument* OpenDocumentFile(const wchar_t* path);
    CDocument* GetDocument() const { return m_document.get(); }
    CFrameWnd* GetFrame() const { return m_frame.get(); }

private:
    bool CreateObjects();
    UINT m_resourceId;
    DocFactory m_makeDoc;
    FrameFactory m_makeFrame;
    ViewFactory m_makeView;
    std::unique_ptr<CDocument> m_document;
    std::unique_ptr<CFrameWnd> m_frame;
    std::unique_ptr<CView> m_view;
};

class CCommandLineInfo {
public:
    enum Shell { FileNew, FileOpen };
    Shell m_nShellCommand = FileNew;
    CString m_strFileName;
};

class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    // The event loop, until the main window closes.
    int Run();

    // Per-user settings under organisation `key` and the application title.
    void SetRegistryKey(const wchar_t* key);
    void LoadStdProfileSettings(UINT recentCount);
    void AddDocTemplate(std::unique_ptr<CSingleDocTemplate> docTemplate);
    CSingleDocTemplate* GetDocTemplate() const { return m_template.get(); }

    // Arguments after the program name; the first that is not an option names a file.
    void ParseCommandLine(CCommandLineInfo& info, const std::vector<CString>& args);
    BOOL ProcessShellCommand(CCommandLineInfo& info);
    CDocument* OpenDocumentFile(const wchar_t* path);

    void AddToRecentFileList(const wchar_t* path);
    const std::vector<CString>& RecentFiles() const { return m_recent; }

    CFrameWnd* m_pMainWnd = nullptr;

protected:
    bool OnOwnCommand(UINT id, CCmdUI* ui) override;

private:
    void SaveRecentFiles() const;
    std::unique_ptr<CSingleDocTemplate> m_template;
    std::vector<CString> m_recent;
    UINT m_recentMax = 0;
};

CWinApp* AfxGetApp();
// The application title: string AFX_IDS_APP_TITLE, or "Plenwick" until it is registered.
std::wstring AfxGetAppName();
CFrameWnd* AfxGetMainWnd();
