// Getting around the map with real input on the offscreen platform: scroll ranges that
// follow the layout, the wheel, Ctrl+wheel zoom, the middle-button pan, keys from the
// palette, and the status pane that names the cell under the pointer.
#include <functional>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>

#include "document/Settings.h"
#include "res/Ids.h"
#include "tests/ui/UiFixture.h"

using namespace uitest;

namespace {

class NavigationTest : public EditorTest {
protected:
    // A 200 × 100 map whose every cell holds a chip of the 4 × 3 chip set, laid out.
    void BigMap()
    {
        ASSERT_NE(OpenChipSet(64, 48), nullptr);
        ed.doc->ResizeMap(200, 100, 1);
        for (int x = 0; x < 200; ++x)
            for (int y = 0; y < 100; ++y)
                ed.doc->m_cells.WriteColumn(x)[y] = (x + y) % 12;
        ed.doc->UpdateAllViews(nullptr, 0, nullptr);
    }
    void Wheel(QWidget* target, QPoint at, QPoint angle, Qt::KeyboardModifiers mods = {}, QPoint pixels = {})
    {
        QWheelEvent event(QPointF(at), QPointF(target->mapToGlobal(at)), pixels, angle, Qt::NoButton, mods,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }
    void ScrollView(int h, int v)
    {
        LineUp(*ed.view, SB_HORZ, ed.view->GetScrollPos(SB_HORZ));
        LineUp(*ed.view, SB_VERT, ed.view->GetScrollPos(SB_VERT));
        LineDown(*ed.view, SB_HORZ, h);
        LineDown(*ed.view, SB_VERT, v);
        ASSERT_EQ(ed.view->GetScrollPos(SB_HORZ), h);
        ASSERT_EQ(ed.view->GetScrollPos(SB_VERT), v);
    }
    CString CellPane()
    {
        CStatusBar* bar = ed.frame->GetMessageBar();
        return bar->GetPaneText(bar->CommandToIndex(ID_INDICATOR_CELL));
    }
    QWidget* client() { return ed.view->GetClientWidget(); }
};

SCROLLINFO BarState(CWnd& wnd, int bar)
{
    SCROLLINFO si{};
    wnd.GetScrollInfo(bar, &si, SIF_ALL);
    return si;
}

// After each change of what the map's layout depends on, the bars are those a resize
// would compute, so the far corner of the map can be reached.
TEST_F(NavigationTest, ScrollRangesFollowEveryChangeOfLayout)
{
    ASSERT_NE(OpenChipSet(64, 48), nullptr);
    // A 200 × 100 text map on disk, and an undo step recorded at that size.
    ed.doc->ResizeMap(200, 100, 1);
    ASSERT_TRUE(ed.doc->OnSaveDocument(dir.WPath("big.txt")));
    auto sizeAnswer = [this](const wchar_t* w, const wchar_t* h) {
        responder.dialogAnswers.push_back([w, h](CDialog& dialog) {
            dialog.SetDlgItemText(IDC_EDIT_WIDTH, w);
            dialog.SetDlgItemText(IDC_EDIT_HEIGHT, h);
            return IDOK;
        });
    };
    struct Step {
        const char* name;
        std::function<void()> act;
        bool bars;
    };
    const Step steps[] = {
        {"back to 32 x 16 by the map-size command", [&] { sizeAnswer(L"32", L"16"); ed.frame->ExecuteCommand(ID_EDIT_MAPSIZE); }, false},
        {"open a bigger map", [&] { ASSERT_TRUE(ed.doc->OpenByExtension(dir.WPath("big.txt"))); }, true},
        {"new, small", [&] { sizeAnswer(L"20", L"10"); ed.frame->ExecuteCommand(ID_FILE_NEW); }, false},
        {"new, big", [&] { sizeAnswer(L"300", L"150"); ed.frame->ExecuteCommand(ID_FILE_NEW); }, true},
        {"map size, small", [&] { sizeAnswer(L"30", L"20"); ed.frame->ExecuteCommand(ID_EDIT_MAPSIZE); }, false},
        {"chip size", [&] { sizeAnswer(L"40", L"40"); ed.frame->ExecuteCommand(ID_EDIT_CHIPSIZE); }, true},
        {"chip size back", [&] { sizeAnswer(L"16", L"16"); ed.frame->ExecuteCommand(ID_EDIT_CHIPSIZE); }, false},
        {"zoom in", [&] { ed.frame->ExecuteCommand(ID_ZOOM_200); }, true},
        {"zoom out", [&] { ed.frame->ExecuteCommand(ID_ZOOM_50); }, false},
        {"undo to another size", [&] {
             ed.doc->ResizeMap(150, 120, 1);
             ed.doc->PushUndo();
             ed.doc->ResizeMap(30, 20, 1);
             ed.frame->ExecuteCommand(ID_EDIT_UNDO);
             ASSERT_EQ(ed.doc->m_mapWidth, 150);
         }, true},
    };
    for (const Step& step : steps) {
        step.act();
        Settle();
        const SCROLLINFO h = BarState(*ed.view, SB_HORZ), v = BarState(*ed.view, SB_VERT);
        EXPECT_EQ(ed.view->IsScrollBarVisible(SB_HORZ), step.bars) << step.name;
        EXPECT_EQ(ed.view->IsScrollBarVisible(SB_VERT), step.bars) << step.name;
        ed.view->UpdateScrollRanges();
        const SCROLLINFO h2 = BarState(*ed.view, SB_HORZ), v2 = BarState(*ed.view, SB_VERT);
        EXPECT_EQ(h.nMax, h2.nMax) << step.name;
        EXPECT_EQ(v.nMax, v2.nMax) << step.name;
        EXPECT_EQ(h.nPos, h2.nPos) << step.name;
        EXPECT_EQ(v.nPos, v2.nPos) << step.name;
        if (step.bars) {
            // The last cell comes into view at the largest position.
            PageDown(*ed.view, SB_HORZ, h2.nMax / int(h2.nPage) + 1);
            PageDown(*ed.view, SB_VERT, v2.nMax / int(v2.nPage) + 1);
            CRect c;
            ed.view->GetClientRect(&c);
            const CPoint last = ed.doc->CellFromPoint(CPoint(c.right - 3, c.bottom - 3));
            EXPECT_EQ(last, CPoint(ed.doc->m_mapWidth - 1, ed.doc->m_mapHeight - 1)) << step.name;
        }
    }
    EXPECT_TRUE(responder.messages.empty());
}

// The palette lays its bars out again for a new chip size, as for a resize.
TEST_F(NavigationTest, PaletteRangesFollowTheChipSize)
{
    CDialogParts* parts = OpenChipSet(256, 128);
    ASSERT_NE(parts, nullptr);
    ASSERT_FALSE(parts->IsScrollBarVisible(SB_HORZ));
    responder.dialogAnswers.push_back([](CDialog& dialog) {
        dialog.SetDlgItemText(IDC_EDIT_WIDTH, L"4");
        dialog.SetDlgItemText(IDC_EDIT_HEIGHT, L"4");
        return IDOK;
    });
    ed.frame->ExecuteCommand(ID_EDIT_CHIPSIZE);
    Settle();
    ASSERT_EQ(parts->m_columns, 64);
    EXPECT_TRUE(parts->IsScrollBarVisible(SB_HORZ));
    EXPECT_TRUE(parts->IsScrollBarVisible(SB_VERT));
    const SCROLLINFO before = BarState(*parts, SB_HORZ);
    parts->UpdateScrollRanges();
    EXPECT_EQ(BarState(*parts, SB_HORZ).nMax, before.nMax);
}

// A notch is three rows (or columns) at the current zoom; Shift and a tilt go sideways,
// part-notches add up, and a touchpad scrolls by its own pixels. The palette alike.
TEST_F(NavigationTest, WheelScrollsThreePitchesANotch)
{
    BigMap();
    const QPoint at(100, 100);
    struct Turn {
        const char* name;
        QPoint angle;
        Qt::KeyboardModifiers mods;
        QPoint pixels;
        int dh, dv;
    };
    const Turn turns[] = {
        {"notch down", {0, -120}, {}, {}, 0, 51},
        {"notch up", {0, 120}, {}, {}, 0, -51},
        {"shift: right", {0, -120}, Qt::ShiftModifier, {}, 51, 0},
        {"tilt right", {-120, 0}, {}, {}, 51, 0},
        {"touchpad", {0, -24}, {}, {-7, -10}, 7, 10},
    };
    ScrollView(200, 200);
    for (const Turn& t : turns) {
        const int h = ed.view->GetScrollPos(SB_HORZ), v = ed.view->GetScrollPos(SB_VERT);
        Wheel(client(), at, t.angle, t.mods, t.pixels);
        EXPECT_EQ(ed.view->GetScrollPos(SB_HORZ) - h, t.dh) << t.name;
        EXPECT_EQ(ed.view->GetScrollPos(SB_VERT) - v, t.dv) << t.name;
    }
    const int v = ed.view->GetScrollPos(SB_VERT);
    for (int i = 0; i < 3; ++i)
        Wheel(client(), at, {0, -40});
    EXPECT_EQ(ed.view->GetScrollPos(SB_VERT) - v, 51) << "three thirds of a notch";
    ed.frame->ExecuteCommand(ID_ZOOM_200);
    const int v200 = ed.view->GetScrollPos(SB_VERT);
    Wheel(client(), at, {0, -120});
    EXPECT_EQ(ed.view->GetScrollPos(SB_VERT) - v200, 99) << "pitch 33 at 200 %";
    Wheel(client(), at, {0, 120 * 1000});
    EXPECT_EQ(ed.view->GetScrollPos(SB_VERT), 0) << "held at the start";

    CDialogParts* parts = OpenChipSet(256, 256);
    ASSERT_NE(parts, nullptr);
    parts->GetTopWidget()->resize(120, 120);
    Settle();
    ASSERT_TRUE(parts->IsScrollBarVisible(SB_VERT));
    Wheel(parts->GetClientWidget(), QPoint(20, 20), {0, -120});
    EXPECT_EQ(parts->GetScrollPos(SB_VERT), 51);
    Wheel(parts->GetClientWidget(), QPoint(20, 20), {0, -120}, Qt::ShiftModifier);
    EXPECT_EQ(parts->GetScrollPos(SB_HORZ), 51);
}

// Ctrl+wheel steps the zoom with the cell under the pointer held still, and holds at
// either end; the menu's zoom holds the cell at the centre. In the palette Ctrl+wheel
// steps the palette's own zoom.
TEST_F(NavigationTest, ZoomKeepsTheCellUnderThePointerOrTheCentre)
{
    BigMap();
    ScrollView(300, 200);
    const QPoint at(123, 77);
    const CPoint cell = ed.doc->CellFromPoint(CPoint(at.x(), at.y()));
    const double zooms[] = {1.5, 2.0, 2.0, 1.5, 1.0, 0.5, 0.5};
    for (std::size_t i = 0; i < std::size(zooms); ++i) {
        Wheel(client(), at, {0, i < 3 ? 120 : -120}, Qt::ControlModifier);
        EXPECT_EQ(ed.doc->m_zoom, zooms[i]) << "step " << i;
        EXPECT_EQ(ed.doc->CellFromPoint(CPoint(at.x(), at.y())), cell) << "step " << i;
    }
    // The radio mark of the menu follows, as after a menu command.
    Settle();
    EXPECT_TRUE(MenuAction(*ed.frame, "50%")->isChecked());

    CRect c;
    ed.view->GetClientRect(&c);
    const CPoint centre(c.Width() / 2, c.Height() / 2);
    const CPoint middle = ed.doc->CellFromPoint(centre);
    ed.frame->ExecuteCommand(ID_ZOOM_150);
    EXPECT_EQ(ed.doc->CellFromPoint(centre), middle);

    CDialogParts* parts = OpenChipSet(64, 48);
    ASSERT_NE(parts, nullptr);
    Wheel(parts->GetClientWidget(), QPoint(5, 5), {0, 120}, Qt::ControlModifier);
    EXPECT_EQ(parts->m_zoom, 1.5);
    EXPECT_EQ(ed.doc->m_zoom, 1.5) << "the map keeps its zoom";
    CRect pc;
    parts->GetClientRect(&pc);
    EXPECT_EQ(pc.Width(), 4 * 25 + 1 + 1) << "refitted to the zoomed grid";
}

// A middle drag moves the map with the pointer, also beyond the window's edge, and
// edits nothing whatever the tool; the palette pans the same way.
TEST_F(NavigationTest, MiddleDragPansAndNeverEdits)
{
    BigMap();
    ScrollView(200, 200);
    auto chips = [this] {
        std::vector<int> all;
        for (const auto& column : ed.doc->m_cells)
            for (const MapCell& cell : column)
                all.push_back(cell.chip * 2 + cell.selected);
        return all;
    };
    const std::vector<int> before = chips();
    for (UINT tool : {ID_TOOL_PEN, ID_TOOL_FILL, ID_TOOL_MOVE, ID_TOOL_SELECT}) {
        ed.frame->ExecuteCommand(tool);
        const int h = ed.view->GetScrollPos(SB_HORZ), v = ed.view->GetScrollPos(SB_VERT);
        QTest::mousePress(client(), Qt::MiddleButton, {}, QPoint(300, 200));
        QTest::mouseMove(client(), QPoint(260, 170));
        QTest::mouseMove(client(), QPoint(-40, 150));   // past the left edge
        QTest::mouseRelease(client(), Qt::MiddleButton, {}, QPoint(-40, 150));
        EXPECT_EQ(ed.view->GetScrollPos(SB_HORZ), h + 340) << tool;
        EXPECT_EQ(ed.view->GetScrollPos(SB_VERT), v + 50) << tool;
        // After the release a move is the tools' again and pans nothing.
        QTest::mouseMove(client(), QPoint(100, 100));
        EXPECT_EQ(ed.view->GetScrollPos(SB_HORZ), h + 340) << tool;
        ScrollView(200, 200);
    }
    EXPECT_TRUE(chips() == before);
    EXPECT_EQ(ed.doc->m_undoCount, 0);
    EXPECT_EQ(ed.doc->m_hasSelection, 0);

    CDialogParts* parts = OpenChipSet(256, 256);
    ASSERT_NE(parts, nullptr);
    parts->GetTopWidget()->resize(120, 120);
    Settle();
    ASSERT_TRUE(parts->IsScrollBarVisible(SB_HORZ));
    QWidget* pc = parts->GetClientWidget();
    const CPoint primary = parts->m_primary;
    QTest::mousePress(pc, Qt::MiddleButton, {}, QPoint(20, 20));
    QTest::mouseMove(pc, QPoint(10, 12));
    QTest::mouseRelease(pc, Qt::MiddleButton, {}, QPoint(10, 12));
    EXPECT_EQ(parts->GetScrollPos(SB_HORZ), 10);
    EXPECT_EQ(parts->GetScrollPos(SB_VERT), 8);
    EXPECT_EQ(parts->m_primary, primary);
}

// With the palette active, the main window's keys still work: Ctrl+Z undoes a stroke.
TEST_F(NavigationTest, KeysWorkFromThePalette)
{
    CDialogParts* parts = OpenChipSet(64, 48);
    ASSERT_NE(parts, nullptr);
    QWidget* top = parts->GetTopWidget();
    EXPECT_EQ(top->windowType(), Qt::Tool);
    EXPECT_EQ(top->parentWidget(), ed.frame->GetMainWindow()) << "owned by the main window";

    ed.frame->ExecuteCommand(ID_TOOL_PEN);
    QTest::mouseClick(client(), Qt::LeftButton, {}, QPoint(17 * 2 + 5, 17 + 5));
    ASSERT_EQ(ed.doc->m_cells[2][1].chip, parts->PrimaryChip());
    Settle();   // Undo is enabled once the command states are refreshed after the click
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == top; }, 3000));
    parts->GetClientWidget()->setFocus();
    QTest::keySequence(parts->GetClientWidget(), QKeySequence("Ctrl+Z"));
    EXPECT_EQ(ed.doc->m_cells[2][1].chip, -1);
    EXPECT_EQ(ed.doc->m_undoCount, 0);
}

// The pane before CAP names the cell under the pointer and its chip, "-" for an empty
// cell, and is empty beside the map and once the pointer has left; a wheel that moves
// another cell under the still pointer renames it.
TEST_F(NavigationTest, StatusPaneNamesTheCellUnderThePointer)
{
    ASSERT_NE(OpenChipSet(64, 48), nullptr);
    ed.doc->ResizeMap(40, 60, 1);
    ed.doc->m_cells.WriteColumn(12)[20] = 37;
    ed.doc->UpdateAllViews(nullptr, 0, nullptr);
    QTest::mouseMove(client(), QPoint(12 * 17 + 5, 20 * 17 + 5));
    EXPECT_EQ(CellPane(), CString(L"12, 20: 37"));
    QTest::mouseMove(client(), QPoint(3 * 17 + 5, 4 * 17 + 5));
    EXPECT_EQ(CellPane(), CString(L"3, 4: -"));
    QTest::mouseMove(client(), QPoint(5, 2));
    EXPECT_EQ(CellPane(), CString(L"0, 0: -"));
    Wheel(client(), QPoint(5, 2), {0, -120});
    EXPECT_EQ(CellPane(), CString(L"0, 3: -"));

    ed.doc->ResizeMap(10, 10, 1);
    ed.doc->UpdateAllViews(nullptr, 0, nullptr);
    QTest::mouseMove(client(), QPoint(300, 50));   // right of the map
    EXPECT_EQ(CellPane(), CString(L""));
    QTest::mouseMove(client(), QPoint(20, 20));
    EXPECT_EQ(CellPane(), CString(L"1, 1: -"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(client(), &leave);
    EXPECT_EQ(CellPane(), CString(L""));

    // The pane sits just before CAP in the status bar.
    QStatusBar* bar = ed.frame->GetMainWindow()->statusBar();
    const QLabel* cellPane = bar->findChild<QLabel*>(QString("indicator%1").arg(ID_INDICATOR_CELL));
    const QLabel* caps = bar->findChild<QLabel*>(QString("indicator%1").arg(ID_INDICATOR_CAPS));
    ASSERT_TRUE(cellPane && caps);
    EXPECT_LT(cellPane->geometry().right(), caps->geometry().left());
    EXPECT_EQ(ed.frame->GetMessageBar()->CommandToIndex(ID_INDICATOR_CAPS),
              ed.frame->GetMessageBar()->CommandToIndex(ID_INDICATOR_CELL) + 1);
}

}  // namespace
