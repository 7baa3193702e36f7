/*
 * Connects documents to the views that show them, and gives views their painting, printing and
 * preview. A document keeps plain pointers to its views and passes each change to them through
 * OnUpdate, which by default just invalidates the view. Screen, printer and preview all end in the
 * same OnDraw, each with its own device context. CreateView joins a view to its document and the
 * view's destructor takes it out again, so a document must outlive its views.
 */
#include "platform/Doc.h"

#include <algorithm>
#include <memory>

#include <QFileInfo>
#include <QMainWindow>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWidget>

#include "platform/Dc.h"
#include "platform/Frame.h"
#include "platform/TestSeam.h"
#include "platform/Translate.h"

namespace {
// The framework's name for a document that has none yet.
const wchar_t* const kUntitled = TR("Plenwick", "無題");

// Printer settings last for the run, like the framework's default printer.
QPrinter& sharedPrinter()
{
    // Created on first use, not at program start, because QPrinter needs the application object to
    // exist.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}
}  // namespace

CDocument::CDocument() : m_title(Translate(kUntitled)) {}

CDocument::~CDocument() = default;

BOOL CDocument::OnNewDocument()
{
    SetTitle(Translate(kUntitled).c_str());
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const wchar_t*) { return FALSE; }

BOOL CDocument::OnSaveDocument(const wchar_t*) { return FALSE; }

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject)
{
    // The list is walked directly, so an OnUpdate handler must not add or remove views of this
    // document. A null sender means that every view is told.
    for (CView* view : m_views)
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
}

void CDocument::SetTitle(const wchar_t* title)
{
    m_title = CString(title);
    // The frame shows the active document's title, so a change to another document's leaves it
    // alone.
    if (CFrameWnd* frame = AfxGetMainWnd(); frame && frame->GetActiveDocument() == this)
        frame->OnUpdateFrameTitle();
}

void CDocument::SetPathName(const wchar_t* path, BOOL addToRecent)
{
    SetTitle(QFileInfo(QString::fromWCharArray(path)).fileName().toStdWString().c_str());
    if (addToRecent && AfxGetApp())
        AfxGetApp()->AddToRecentFileList(path);
}

void CDocument::AddView(CView* view)
{
    // A view added twice is kept once, and so gets one OnUpdate per change.
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CDocument::RemoveView(CView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

CView::CView() = default;

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void CView::CreateView(CFrameWnd* frame, CDocument* document)
{
    // The document is set before the window exists, so that whatever runs during creation can
    // already reach it.
    m_pDocument = document;
    if (document)
        document->AddView(this);
    bool scrollBars = false;
    PreCreateWindow(scrollBars);
    CreateClient(frame ? frame->GetMainWindow() : nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*)
{
    Invalidate(TRUE);
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}

bool CView::OnOwnCommand(UINT id, CCmdUI* ui)
{
    static constexpr CommandEntry table[] = {
        OnCommand<&CView::OnFilePrint>(ID_FILE_PRINT),
        OnCommand<&CView::OnFilePrint>(ID_FILE_PRINT_DIRECT),
        OnCommand<&CView::OnFilePrintPreview>(ID_FILE_PRINT_PREVIEW),
    };
    return DispatchCommand(table, id, ui) || CWnd::OnOwnCommand(id, ui);
}

BOOL CView::DoPreparePrinting(CPrintInfo* info)
{
    QPrinter& printer = sharedPrinter();
    // Filled in before any return, because the callers take the printer from here. A preview needs
    // no dialog and stops right after.
    info->m_printer = &printer;
    if (info->m_bPreview)
        return TRUE;
    if (ModalResponder* responder = GetModalResponder()) {
        std::optional<CString> pdf = responder->OnPrintDialog();
        if (!pdf)
            return FALSE;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdWString(pdf->Str()));
        return TRUE;
    }
    QPrintDialog dialog(&printer, GetClientWidget());
    return dialog.exec() == QDialog::Accepted;
}

namespace {
// One page: the view draws onto the printer as it draws onto the screen.
void printPage(CView& view, QPrinter& printer, CPrintInfo& info)
{
    QPainter painter;
    // If the printer cannot be opened, nothing is drawn and the caller is not told.
    if (!painter.begin(&printer))
        return;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The rectangle starts at 0, 0 because the painter's origin is the corner of the printable
    // area, not of the paper.
    info.m_rectDraw = CRect(0, 0, page.width(), page.height());
    CDC dc;
    dc.AttachPainter(&painter, info.m_rectDraw, true);
    view.OnDraw(&dc);
    painter.end();
}
}  // namespace

void CView::OnFilePrint()
{
    CPrintInfo info;
    if (!OnPreparePrinting(&info) || !info.m_printer)
        return;
    printPage(*this, *info.m_printer, info);
}

void CView::OnFilePrintPreview()
{
    CPrintInfo info;
    info.m_bPreview = true;
    if (!OnPreparePrinting(&info) || !info.m_printer)
        return;
    QPrintPreviewDialog preview(info.m_printer, GetClientWidget());
    // The preview asks for the page again whenever it has to redraw it, so OnDraw may run several
    // times. Capturing info by reference works because exec() returns before it goes out of scope.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, [this, &info](QPrinter* printer) {
        printPage(*this, *printer, info);
    });
    preview.exec();
}
