/*
 * Runs one real editor for the whole test program and resets it around each test. TheEditor()
 * hands out the same frame, document and view pointers each time, so tests share all state that
 * SetUp() does not put back. The helpers act on the live widgets: they size the view, move its
 * scroll bars and read back painted pixels. Settle() must run after windows close or change size,
 * since Qt finishes part of that work through posted events.
 */
#include "tests/ui/UiFixture.h"

#include <memory>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QScrollBar>
#include <QTest>

#include "app/PlenwickApp.h"
#include "document/Settings.h"
#include "res/Ids.h"

namespace uitest {

namespace {
std::unique_ptr<CPlenwickApp> g_app;
// The editor goes while the toolkit is still there to take its windows down.
void StopEditor() { g_app.reset(); }
}  // namespace

Editor& TheEditor()
{
    static Editor editor{};
    if (!g_app) {
        g_app = std::make_unique<CPlenwickApp>();
        qAddPostRoutine(StopEditor);
        CPlenwickApp* app = g_app.get();
        if (!app->InitInstance())
            ADD_FAILURE() << "the editor did not start";
        editor.frame = AfxGetMainWnd();
        // A document or view of another type gives null here, which SetUp() turns into a test
        // failure.
        editor.doc = dynamic_cast<CPlenwickDoc*>(editor.frame->GetActiveDocument());
        editor.view = dynamic_cast<CPlenwickView*>(editor.frame->GetActiveView());
    }
    return editor;
}

void Settle()
{
    // processEvents() outside a running event loop leaves deleteLater() objects alive, so
    // deletions are sent explicitly. Further rounds pick up events posted by earlier ones.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void SetViewClientSize(int width, int height)
{
    Editor& ed = TheEditor();
    QMainWindow* window = ed.frame->GetMainWindow();
    for (int attempt = 0; attempt < 5; ++attempt) {
        CRect client;
        ed.view->GetClientRect(&client);
        if (client.Width() == width && client.Height() == height)
            return;
        // Grows the window by what the client lacks: a 620 x 390 client asked for 640 x 400 adds
        // 20 x 10. Measured again each time, as scroll bars may come or go with the new size.
        window->resize(window->size() + QSize(width - client.Width(), height - client.Height()));
        Settle();
    }
    CRect client;
    ed.view->GetClientRect(&client);
    ASSERT_EQ(client.Width(), width);
    ASSERT_EQ(client.Height(), height);
}

QImage Grab(CWnd& window, const QRect& area)
{
    QWidget* widget = window.GetClientWidget();
    // With an area given, pixel (0, 0) of the result is the area's top-left corner, not the
    // client's.
    const QImage image = (area.isNull() ? widget->grab() : widget->grab(area)).toImage();
    return image.convertToFormat(QImage::Format_RGB32);
}

COLORREF PixelAt(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    // QRgb keeps red in the high colour byte and COLORREF in the lowest, so 0xFF123456 becomes
    // 0x563412.
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

namespace {
QScrollBar* BarOf(CWnd& window, int bar)
{
    const Qt::Orientation want = bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical;
    for (QScrollBar* sb : window.GetClientWidget()->findChildren<QScrollBar*>())
        if (sb->orientation() == want)
            return sb;
    return nullptr;
}

void Trigger(CWnd& window, int bar, QAbstractSlider::SliderAction action, int times)
{
    QScrollBar* sb = BarOf(window, bar);
    ASSERT_NE(sb, nullptr);
    for (int i = 0; i < times; ++i)
        sb->triggerAction(action);
}
}  // namespace

void PageDown(CWnd& window, int bar, int times) { Trigger(window, bar, QAbstractSlider::SliderPageStepAdd, times); }
void LineDown(CWnd& window, int bar, int times) { Trigger(window, bar, QAbstractSlider::SliderSingleStepAdd, times); }
void LineUp(CWnd& window, int bar, int times) { Trigger(window, bar, QAbstractSlider::SliderSingleStepSub, times); }

QAction* MenuAction(CWnd& window, const QString& text)
{
    // The match is exact, including any & mnemonic; without one the result is null.
    for (QAction* action : window.GetTopWidget()->findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
}

void EditorTest::SetUp()
{
    ASSERT_NE(ed.doc, nullptr);
    ASSERT_NE(ed.view, nullptr);
    if (ed.doc->m_pParts)
        ed.doc->m_pParts->DestroyWindow();
    Settle();
    ResetDrawingSettings();
    CPlenwickDoc& doc = *ed.doc;
    doc.ResizeMap(32, 16, 1);
    doc.ClearSelection();
    doc.m_clip = ClipBlock{};
    doc.m_zoom = 1.0;
    doc.m_tool = ID_TOOL_SELECT;
    doc.m_leftDown = doc.m_rightDown = 0;
    doc.m_anchor = doc.m_cursor = doc.m_prevCursor = CPoint(0, 0);
    SetViewClientSize(640, 400);
    for (int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO si{};
        si.fMask = SIF_POS;
        si.nPos = 0;
        ed.view->SetScrollInfo(bar, &si, TRUE);
    }
    ed.view->UpdateScrollRanges();
    doc.MarkClean();
}

void EditorTest::TearDown()
{
    // The palette closes while the test's responder and temporary directory, members destroyed
    // after TearDown(), still exist.
    if (ed.doc->m_pParts)
        ed.doc->m_pParts->DestroyWindow();
    Settle();
    ResetDrawingSettings();
}

CDialogParts* EditorTest::OpenChipSet(int width, int height, const QString& name)
{
    testing_support::WriteChipSet(dir.Path(name), width, height);
    EXPECT_EQ(ed.doc->OpenPartsImage(dir.WPath(name)), 1);
    // Does not stop the test, so callers must check for null before using the result.
    EXPECT_NE(ed.doc->m_pParts, nullptr);
    Settle();
    return ed.doc->m_pParts;
}

}  // namespace uitest
