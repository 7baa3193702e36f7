/*
 * Holds the one application object and the document template it owns, and opens documents through
 * them. ParseCommandLine reduces the arguments to a file name or nothing, ProcessShellCommand
 * passes that on, and the template builds document, frame and view on the first request and reuses
 * them afterwards. The recent-file list lives in memory and is written back to QSettings after
 * each addition. QSettings finds its store by organisation and application name, so SetRegistryKey
 * has to run before LoadStdProfileSettings.
 */
#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QSettings>

#include "platform/Frame.h"
#include "platform/Resources.h"

namespace {
CWinApp* g_app = nullptr;
const char* const kRecentGroup = "Recent File List";
}  // namespace

CWinApp* AfxGetApp() { return g_app; }

CFrameWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

std::wstring AfxGetAppName()
{
    std::wstring title = LoadString(AFX_IDS_APP_TITLE);
    return title.empty() ? L"Plenwick" : title;
}

CWinApp::CWinApp() { g_app = this; }

CWinApp::~CWinApp()
{
    // The template goes while g_app is still set: its destructor reaches m_pMainWnd through g_app
    // to clear the pointer to the frame.
    m_template.reset();
    if (g_app == this)
        g_app = nullptr;
}

int CWinApp::Run() { return QApplication::exec(); }

void CWinApp::SetRegistryKey(const wchar_t* key)
{
    QCoreApplication::setOrganizationName(QString::fromWCharArray(key));
    QCoreApplication::setApplicationName(QString::fromStdWString(AfxGetAppName()));
}

void CWinApp::LoadStdProfileSettings(UINT recentCount)
{
    m_recentMax = recentCount;
    m_recent.clear();
    QSettings store;
    store.beginGroup(kRecentGroup);
    // Keys count from 1, and empty ones are skipped: File1 and File3 alone load as two adjacent
    // entries.
    for (UINT i = 1; i <= recentCount; ++i) {
        const QString path = store.value(QString("File%1").arg(i)).toString();
        if (!path.isEmpty())
            m_recent.emplace_back(path.toStdWString());
    }
}

void CWinApp::SaveRecentFiles() const
{
    QSettings store;
    // Clearing the group first drops keys of a longer list: after four entries shrink to two,
    // File3 and File4 would otherwise come back.
    store.remove(kRecentGroup);
    store.beginGroup(kRecentGroup);
    for (std::size_t i = 0; i < m_recent.size(); ++i)
        store.setValue(QString("File%1").arg(i + 1), QString::fromStdWString(m_recent[i].Str()));
}

void CWinApp::AddToRecentFileList(const wchar_t* path)
{
    if (m_recentMax == 0)
        return;
    // Made absolute, a relative and a full path to one file compare equal, so a reopened file
    // moves to the front instead of being listed twice.
    const CString full(QFileInfo(QString::fromWCharArray(path)).absoluteFilePath().toStdWString());
    m_recent.erase(std::remove(m_recent.begin(), m_recent.end(), full), m_recent.end());
    m_recent.insert(m_recent.begin(), full);
    if (m_recent.size() > m_recentMax)
        m_recent.resize(m_recentMax);
    SaveRecentFiles();
    if (m_pMainWnd)
        m_pMainWnd->UpdateRecentFileMenu();
}

void CWinApp::AddDocTemplate(std::unique_ptr<CSingleDocTemplate> docTemplate)
{
    m_template = std::move(docTemplate);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info, const std::vector<CString>& args)
{
    for (const CString& arg : args) {
        // The first argument without a leading dash is the file; later ones are ignored. With
        // none, info stays as the caller set it.
        if (!arg.IsEmpty() && arg.GetString()[0] != L'-') {
            info.m_nShellCommand = CCommandLineInfo::FileOpen;
            info.m_strFileName = arg;
            return;
        }
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info)
{
    if (!m_template)
        return FALSE;
    const wchar_t* path = info.m_nShellCommand == CCommandLineInfo::FileOpen ? info.m_strFileName.GetString() : nullptr;
    return OpenDocumentFile(path) != nullptr;
}

CDocument* CWinApp::OpenDocumentFile(const wchar_t* path)
{
    return m_template ? m_template->OpenDocumentFile(path) : nullptr;
}

bool CWinApp::OnOwnCommand(UINT id, CCmdUI* ui) { return CCmdTarget::OnOwnCommand(id, ui); }

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, DocFactory doc, FrameFactory frame, ViewFactory view)
    : m_resourceId(resourceId), m_makeDoc(std::move(doc)), m_makeFrame(std::move(frame)), m_makeView(std::move(view))
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // The view was given both frame and document, so it goes first. The main-window pointer is
    // compared while the frame still exists.
    m_view.reset();
    if (g_app && g_app->m_pMainWnd == m_frame.get())
        g_app->m_pMainWnd = nullptr;
    m_frame.reset();
    m_document.reset();
}

bool CSingleDocTemplate::CreateObjects()
{
    m_document = m_makeDoc();
    m_frame = m_makeFrame();
    m_view = m_makeView();
    if (!m_frame->LoadFrame(m_resourceId))
        return false;
    m_view->CreateView(m_frame.get(), m_document.get());
    m_frame->GetMainWindow()->setCentralWidget(m_view->GetClientWidget());
    m_frame->SetActiveView(m_view.get());
    if (!m_document->OnNewDocument())
        return false;
    m_frame->OnUpdateFrameTitle();
    m_frame->ScheduleCommandUIUpdate();
    return true;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const wchar_t* path)
{
    // The first call starts a new document even when a path follows; later calls do so only
    // without a path.
    if (!m_document) {
        if (!CreateObjects())
            return nullptr;
    } else if (!path && !m_document->OnNewDocument()) {
        return nullptr;
    }
    if (path && !m_document->OnOpenDocument(path))
        return nullptr;
    return m_document.get();
}
