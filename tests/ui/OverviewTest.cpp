// The overview window on the offscreen platform: its pixels against the map, the frame
// against the view, clicks, drags and the wheel moving the view, and what an edit,
// a scroll, a load or a resize repaint.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QTest>
#include <QWheelEvent>

#include "app/MainFrame.h"
#include "document/Settings.h"
#include "res/Ids.h"
#include "tests/ui/UiFixture.h"
#include "ui/Overview.h"

using namespace uitest;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kFrame = RGB(255, 0, 0);
constexpr COLORREF kBackdrop = RGB(64, 64, 64);

// The chips of a generated 64 × 48 chip set (4 × 3 chips): 12 and more lie beyond it.
constexpr int kColumns = 4, kRows = 3;

COLORREF ColorOfChip(int chip)
{
    if (chip == -1)
        return kWhite;
    if (chip < 0 || chip >= kColumns * kRows)
        return kGrey;
    const CPoint pos = PalettePosFromChip(chip, kColumns, kRows);
    return testing_support::ChipColor(pos.x, pos.y);
}

// Every chip of the set, empty cells and two beyond the palette, spread over the map.
int PatternChip(int x, int y)
{
    return (x * 5 + y * 3) % 15 - 1;
}

class OverviewTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        frame = dynamic_cast<CMainFrame*>(ed.frame);
        ASSERT_NE(frame, nullptr);
        if (!frame->GetOverview() || !frame->GetOverview()->IsShown())
            frame->ExecuteCommand(ID_VIEW_OVERVIEW);
        overview = frame->GetOverview();
        ASSERT_NE(overview, nullptr);
        SetOverviewClient(200, 150);
    }
    void TearDown() override
    {
        if (overview && overview->IsShown())
            frame->ExecuteCommand(ID_VIEW_OVERVIEW);
        EditorTest::TearDown();
    }

    void SetOverviewClient(int width, int height)
    {
        QWidget* top = overview->GetTopWidget();
        for (int attempt = 0; attempt < 5; ++attempt) {
            CRect client;
            overview->GetClientRect(&client);
            if (client.Width() == width && client.Height() == height)
                return;
            top->resize(top->size() + QSize(width - client.Width(), height - client.Height()));
            Settle();
        }
        CRect client;
        overview->GetClientRect(&client);
        ASSERT_EQ(client.Width(), width);
        ASSERT_EQ(client.Height(), height);
    }

    // A map of the pattern over a 4 × 3 chip set.
    void PatternMap(int width, int height)
    {
        OpenChipSet(64, 48);
        ed.doc->ResizeMap(width, height, 1);
        for (int x = 0; x < width; ++x) {
            const std::span<int> column = ed.doc->m_cells.WriteColumn(std::size_t(x));
            for (int y = 0; y < height; ++y)
                column[std::size_t(y)] = PatternChip(x, y);
        }
        ed.doc->UpdateAllViews(nullptr, 0, nullptr);
    }

    QImage Shot()
    {
        Settle();
        return Grab(*overview);
    }

    // Each pixel of `place` shows the mean colour of the cells whose top-left corner
    // falls in it, rounded; the frame's outline is left out.
    void ExpectMapInPlace(const QImage& shot, const CRect& place, int dot)
    {
        const int mapW = ed.doc->m_mapWidth, mapH = ed.doc->m_mapHeight;
        const int dotsW = place.Width() / dot, dotsH = place.Height() / dot;
        std::vector<long long> sums(std::size_t(dotsW) * dotsH * 4, 0);
        for (int x = 0; x < mapW; ++x)
            for (int y = 0; y < mapH; ++y) {
                long long* s = &sums[(std::size_t(1LL * x * dotsW / mapW) * dotsH + std::size_t(1LL * y * dotsH / mapH)) * 4];
                const COLORREF c = ColorOfChip(ed.doc->m_cells[x][y].chip);
                s[0] += GetRValue(c);
                s[1] += GetGValue(c);
                s[2] += GetBValue(c);
                s[3] += 1;
            }
        const CRect frameRect = overview->FrameRect();
        int wrong = 0;
        for (int px = place.left; px < place.right; ++px)
            for (int py = place.top; py < place.bottom; ++py) {
                const bool onFrame = (px == frameRect.left || px == frameRect.right - 1 || py == frameRect.top ||
                                      py == frameRect.bottom - 1) &&
                                     px >= frameRect.left && px < frameRect.right && py >= frameRect.top &&
                                     py < frameRect.bottom;
                if (onFrame)
                    continue;
                const long long* s = &sums[(std::size_t((px - place.left) / dot) * dotsH + (py - place.top) / dot) * 4];
                const COLORREF want = RGB(int((s[0] + s[3] / 2) / s[3]), int((s[1] + s[3] / 2) / s[3]),
                                          int((s[2] + s[3] / 2) / s[3]));
                if (PixelAt(shot, px, py) != want && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << px << ", " << py << " is " << std::hex << PixelAt(shot, px, py)
                                  << " instead of " << want;
            }
        EXPECT_EQ(wrong, 0);
    }

    // Outside the map the window shows its backdrop.
    void ExpectBackdropAround(const QImage& shot, const CRect& place)
    {
        for (int x = 0; x < shot.width(); ++x)
            for (int y = 0; y < shot.height(); ++y)
                if (x < place.left || x >= place.right || y < place.top || y >= place.bottom) {
                    ASSERT_EQ(PixelAt(shot, x, y), kBackdrop) << x << ", " << y;
                }
    }

    CMainFrame* frame = nullptr;
    COverview* overview = nullptr;
};

struct LayoutCase {
    int mapW, mapH;
    CRect place;   // in a 200 × 150 client
    int dot;       // pixels a cell, or 1 where cells share pixels
    int direction;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.mapW << "x" << c.mapH << " direction " << c.direction; }

class OverviewLayoutTest : public OverviewTest, public ::testing::WithParamInterface<LayoutCase> {};

// The map fits the window with its aspect kept, a cell up to 4 pixels wide, centred.
TEST_P(OverviewLayoutTest, ShowsEachCellsMeanColourScaledToFit)
{
    const LayoutCase c = GetParam();
    g_countDirection = c.direction;
    PatternMap(c.mapW, c.mapH);
    const QImage shot = Shot();
    EXPECT_EQ(overview->Image().Placement(), c.place);
    ExpectMapInPlace(shot, c.place, c.dot);
    ExpectBackdropAround(shot, c.place);
}

INSTANTIATE_TEST_SUITE_P(Maps, OverviewLayoutTest,
                         ::testing::Values(LayoutCase{32, 16, CRect(36, 43, 164, 107), 4, 0},
                                           LayoutCase{32, 16, CRect(36, 43, 164, 107), 4, 1},
                                           LayoutCase{150, 10, CRect(25, 70, 175, 80), 1, 0},
                                           LayoutCase{300, 100, CRect(0, 42, 200, 108), 1, 0},
                                           LayoutCase{4096, 4096, CRect(25, 0, 175, 150), 1, 0}));

// A chip's colour is the mean of its pixels; a transparent pixel counts as white.
TEST_F(OverviewTest, ChipColourIsTheMeanOfItsPixels)
{
    QImage picture(32, 16, QImage::Format_ARGB32);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 16; ++y)
            picture.setPixel(x, y, x < 8 ? qRgb(255, 0, 0) : x < 16 ? qRgb(0, 0, 255) : x < 24 ? qRgba(0, 0, 0, 0)
                                                                                               : qRgb(0, 255, 0));
    ASSERT_TRUE(picture.save(dir.Path("mixed.png")));
    ASSERT_EQ(ed.doc->OpenPartsImage(dir.WPath("mixed.png")), 1);
    ed.doc->ResizeMap(2, 1, 1);
    ed.doc->m_cells.WriteColumn(0)[0] = 0;
    ed.doc->m_cells.WriteColumn(1)[0] = 1;
    ed.doc->UpdateAllViews(nullptr, 0, nullptr);
    const QImage shot = Shot();
    const CRect place = overview->Image().Placement();
    EXPECT_EQ(PixelAt(shot, place.left + 1, place.top + 1), RGB(128, 0, 128));
    EXPECT_EQ(PixelAt(shot, place.right - 2, place.top + 1), RGB(128, 255, 128));
}

// The frame runs round the cells the view shows, at every zoom and scroll position,
// and moving the view moves only the frame.
TEST_F(OverviewTest, FrameMarksTheCellsTheViewShows)
{
    PatternMap(200, 100);   // one pixel a cell
    const CRect place(0, 25, 200, 125);
    Shot();
    ASSERT_EQ(overview->Image().Placement(), place);
    const int rebuilds = overview->Rebuilds();
    CRect client;
    ed.view->GetClientRect(&client);
    for (UINT zoom : {ID_ZOOM_50, ID_ZOOM_100, ID_ZOOM_150, ID_ZOOM_200}) {
        ed.frame->ExecuteCommand(zoom);
        for (int step = 0; step < 4; ++step) {
            if (step == 1)
                LineDown(*ed.view, SB_HORZ, 40);
            if (step == 2)
                PageDown(*ed.view, SB_VERT, 30);
            if (step == 3) {
                PageDown(*ed.view, SB_HORZ, 2000);
                PageDown(*ed.view, SB_VERT, 2000);
            }
            const QImage shot = Shot();
            const CPoint first = ed.doc->CellFromPoint(CPoint(0, 0));
            // The cells under the client's far edges; past the map, the map's last.
            const int lastX = ed.doc->CellFromPoint(CPoint(client.right - 1, 0)).x;
            const int lastY = ed.doc->CellFromPoint(CPoint(0, client.bottom - 1)).y;
            const CPoint last(lastX == -1 ? 199 : lastX, lastY == -1 ? 99 : lastY);
            const CRect want(first.x, 25 + first.y, last.x + 1, 25 + last.y + 1);
            SCOPED_TRACE(testing::Message() << "zoom " << ed.doc->m_zoom << " step " << step);
            EXPECT_EQ(overview->FrameRect(), want);
            for (int x = want.left; x < want.right; ++x) {
                EXPECT_EQ(PixelAt(shot, x, want.top), kFrame) << x;
                EXPECT_EQ(PixelAt(shot, x, want.bottom - 1), kFrame) << x;
            }
            for (int y = want.top; y < want.bottom; ++y) {
                EXPECT_EQ(PixelAt(shot, want.left, y), kFrame) << y;
                EXPECT_EQ(PixelAt(shot, want.right - 1, y), kFrame) << y;
            }
            if (want.left > 0) {
                EXPECT_NE(PixelAt(shot, want.left - 1, want.top + 1), kFrame);
            }
            if (want.bottom < place.bottom) {
                EXPECT_NE(PixelAt(shot, want.left + 1, want.bottom), kFrame);
            }
            EXPECT_EQ(overview->Image().CellsUpdated(), 0);
        }
        LineUp(*ed.view, SB_HORZ, 100000);
        LineUp(*ed.view, SB_VERT, 100000);
    }
    EXPECT_EQ(overview->Rebuilds(), rebuilds);
    // Where the frame was, the map shows again.
    ExpectMapInPlace(Shot(), place, 1);
}

// A click brings its cell to the view's centre; a drag keeps doing so; the wheel zooms
// the view about its centre.
TEST_F(OverviewTest, ClicksDragsAndTheWheelMoveTheView)
{
    PatternMap(200, 100);
    Shot();
    QWidget* client = overview->GetClientWidget();
    CRect view;
    ed.view->GetClientRect(&view);
    const CPoint centre(view.Width() / 2, view.Height() / 2);

    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(100, 25 + 50));
    EXPECT_EQ(ed.doc->CellFromPoint(centre), CPoint(100, 50));

    QTest::mousePress(client, Qt::LeftButton, {}, QPoint(60, 25 + 40));
    EXPECT_EQ(ed.doc->CellFromPoint(centre), CPoint(60, 40));
    QTest::mouseMove(client, QPoint(150, 25 + 80));
    EXPECT_EQ(ed.doc->CellFromPoint(centre), CPoint(150, 80));
    QTest::mouseRelease(client, Qt::LeftButton, {}, QPoint(150, 25 + 80));
    QTest::mouseMove(client, QPoint(20, 25 + 20));   // no button: the view stays
    EXPECT_EQ(ed.doc->CellFromPoint(centre), CPoint(150, 80));

    // The far corner scrolls the view as far as it goes.
    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(199, 25 + 99));
    for (int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO si{};
        ed.view->GetScrollInfo(bar, &si, SIF_ALL);
        EXPECT_EQ(si.nPos, si.nMax - int(si.nPage) + 1) << bar;
    }

    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(100, 25 + 50));
    const int rebuilds = overview->Rebuilds();
    auto turn = [&](int angle) {
        const QPointF at(50, 50);
        QWheelEvent wheel(at, client->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(client, &wheel);
    };
    turn(120);
    EXPECT_EQ(ed.doc->m_zoom, 1.5);
    EXPECT_EQ(ed.doc->CellFromPoint(centre), CPoint(100, 50));
    turn(-120);
    turn(-120);
    EXPECT_EQ(ed.doc->m_zoom, 0.5);
    EXPECT_EQ(ed.doc->CellFromPoint(centre), CPoint(100, 50));
    Shot();
    EXPECT_EQ(overview->Rebuilds(), rebuilds);
}

// On a map far larger than the view the frame still shows, five pixels square about the
// view's middle, up to the far corner.
TEST_F(OverviewTest, SmallViewGetsAFrameThatShows)
{
    OpenChipSet(64, 48);
    ed.doc->ResizeMap(4096, 4096, 1);
    ed.frame->ExecuteCommand(ID_ZOOM_200);
    Shot();
    const CRect place = overview->Image().Placement();
    ASSERT_EQ(place, CRect(25, 0, 175, 150));
    QWidget* client = overview->GetClientWidget();
    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(100, 70));
    CRect frameRect = overview->FrameRect();
    EXPECT_EQ(frameRect.Width(), 5);
    EXPECT_EQ(frameRect.Height(), 5);
    EXPECT_NEAR(frameRect.left + 2, 100, 1);
    EXPECT_NEAR(frameRect.top + 2, 70, 1);
    const QImage shot = Shot();
    EXPECT_EQ(PixelAt(shot, frameRect.left, frameRect.top), kFrame);
    EXPECT_EQ(PixelAt(shot, frameRect.right - 1, frameRect.bottom - 1), kFrame);

    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(place.right - 1, place.bottom - 1));
    frameRect = overview->FrameRect();
    EXPECT_EQ(frameRect, CRect(place.right - 5, place.bottom - 5, place.right, place.bottom));
}

// Each step of a pen stroke repaints the one cell it changed, and undo and redo the
// cells of the stroke; every dot stays the mean of its cells.
TEST_F(OverviewTest, PenStrokeAndUndoRepaintOnlyTheChangedCells)
{
    PatternMap(300, 100);   // three cells share a pixel across, three down
    Shot();
    const CRect place = overview->Image().Placement();
    const int rebuilds = overview->Rebuilds();
    CDialogParts* parts = ed.doc->m_pParts;
    ASSERT_NE(parts, nullptr);
    parts->m_primary = CPoint(0, 0);   // chip 0, which no cell of the stroke holds
    ed.frame->ExecuteCommand(ID_TOOL_PEN);
    QWidget* view = ed.view->GetClientWidget();
    auto at = [](int x, int y) { return QPoint(x * 17 + 8, y * 17 + 8); };

    QTest::mousePress(view, Qt::LeftButton, {}, at(3, 4));
    EXPECT_EQ(overview->Image().CellsUpdated(), 1);
    for (int x = 4; x < 9; ++x) {
        QTest::mouseMove(view, at(x, 4));
        EXPECT_EQ(overview->Image().CellsUpdated(), 1) << x;
    }
    QTest::mouseMove(view, at(8, 5));
    QTest::mouseMove(view, at(8, 4));   // back onto a cell that holds the chip already
    EXPECT_EQ(overview->Image().CellsUpdated(), 0);
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(8, 4));
    ExpectMapInPlace(Shot(), place, 1);

    ed.frame->ExecuteCommand(ID_EDIT_UNDO);
    EXPECT_EQ(overview->Image().CellsUpdated(), 7);
    EXPECT_EQ(ed.doc->m_cells[5][4].chip, PatternChip(5, 4));
    ExpectMapInPlace(Shot(), place, 1);
    ed.frame->ExecuteCommand(ID_EDIT_REDO);
    EXPECT_EQ(overview->Image().CellsUpdated(), 7);
    ExpectMapInPlace(Shot(), place, 1);
    EXPECT_EQ(overview->Rebuilds(), rebuilds);
}

// An edit of the whole map, and its undo, lay the overview out anew.
TEST_F(OverviewTest, FillingTheWholeMapBuildsItAnew)
{
    PatternMap(300, 100);
    Shot();
    const CRect place = overview->Image().Placement();
    const int rebuilds = overview->Rebuilds();
    ed.doc->m_pParts->m_primary = CPoint(1, 1);
    ed.frame->ExecuteCommand(ID_TOOL_FILL);
    QTest::mouseClick(ed.view->GetClientWidget(), Qt::LeftButton, {}, QPoint(30, 30));
    ASSERT_EQ(ed.doc->m_cells[299][99].chip, 4);
    ExpectMapInPlace(Shot(), place, 1);
    EXPECT_EQ(overview->Rebuilds(), rebuilds + 1);
    ed.frame->ExecuteCommand(ID_EDIT_UNDO);
    ExpectMapInPlace(Shot(), place, 1);
    EXPECT_EQ(overview->Rebuilds(), rebuilds + 2);
}

// A map opened from a file and a new window size each lay the overview out again.
TEST_F(OverviewTest, LoadAndResizeRebuildIt)
{
    PatternMap(40, 30);
    const QString saved = dir.Path("saved.pwm");
    ASSERT_TRUE(ed.doc->OnSaveDocument(dir.WPath("saved.pwm")));
    ed.doc->ResizeMap(7, 7, 1);
    ed.doc->UpdateAllViews(nullptr, 0, nullptr);
    Shot();
    int rebuilds = overview->Rebuilds();

    ASSERT_EQ(ed.doc->OpenByExtension(dir.WPath("saved.pwm")), 1);
    QImage shot = Shot();
    EXPECT_EQ(overview->Rebuilds(), rebuilds + 1);
    ASSERT_EQ(ed.doc->m_mapWidth, 40);
    EXPECT_EQ(overview->Image().Placement(), CRect(20, 15, 180, 135));   // 4 pixels a cell
    ExpectMapInPlace(shot, CRect(20, 15, 180, 135), 4);

    rebuilds = overview->Rebuilds();
    SetOverviewClient(90, 120);
    shot = Shot();
    EXPECT_EQ(overview->Rebuilds(), rebuilds + 1);
    EXPECT_EQ(overview->Image().Placement(), CRect(5, 30, 85, 90));   // 2 pixels a cell
    ExpectMapInPlace(shot, CRect(5, 30, 85, 90), 2);
    ExpectBackdropAround(shot, CRect(5, 30, 85, 90));
}

// A cell shows the top visible layer that has a chip there; hiding a layer shows what
// lies below, and an edit of a covered cell changes nothing on the overview.
TEST_F(OverviewTest, VisibleLayersShowTheTopChip)
{
    OpenChipSet(64, 48);
    ed.doc->ResizeMap(4, 1, 1);
    for (int x = 0; x < 4; ++x)
        ed.doc->m_cells.WriteColumn(std::size_t(x))[0] = x == 3 ? -1 : 1;
    MapGrid top(4, 1);
    top.WriteColumn(1)[0] = 2;
    top.WriteColumn(2)[0] = 50;   // beyond the palette, over a chip
    ed.doc->m_layers.push_back(MapLayer{std::move(top), L"top", true});
    ed.doc->LayersChanged();
    ed.doc->UpdateAllViews(nullptr, 0, nullptr);
    auto cells = [&] {
        const QImage shot = Shot();
        const CRect place = overview->Image().Placement();
        std::vector<COLORREF> seen;
        for (int x = 0; x < 4; ++x)
            seen.push_back(PixelAt(shot, place.left + x * 4 + 1, place.top + 1));
        return seen;
    };
    EXPECT_EQ(cells(), (std::vector<COLORREF>{ColorOfChip(1), ColorOfChip(2), kGrey, kWhite}));

    ed.doc->m_cells.WriteColumn(1)[0] = 5;   // under the top layer's chip
    ed.doc->UpdateAllViews(nullptr, 0, nullptr);
    EXPECT_EQ(overview->Image().CellsUpdated(), 0);
    ed.doc->m_layers[1].cells.WriteColumn(3)[0] = 7;
    ed.doc->UpdateAllViews(nullptr, 0, nullptr);
    EXPECT_EQ(overview->Image().CellsUpdated(), 1);
    EXPECT_EQ(cells(), (std::vector<COLORREF>{ColorOfChip(1), ColorOfChip(2), kGrey, ColorOfChip(7)}));

    ed.doc->m_layers[1].visible = false;
    ed.doc->LayersChanged();
    ed.doc->UpdateAllViews(nullptr, 0, nullptr);
    EXPECT_EQ(cells(), (std::vector<COLORREF>{ColorOfChip(1), ColorOfChip(5), ColorOfChip(1), kWhite}));
}

// The menu item carries a check mark while the window shows; the window's close box
// hides it; the main window's keys work while it is active.
TEST_F(OverviewTest, CommandChecksAndKeysStillWork)
{
    EXPECT_TRUE(ed.frame->QueryCommandUI(ID_VIEW_OVERVIEW).m_checked);
    EXPECT_TRUE(overview->IsWindowVisible());

    OpenChipSet(64, 48);
    ed.doc->PushUndo();
    ed.doc->m_cells.WriteColumn(0)[0] = 3;
    ed.doc->UpdateAllViews(nullptr, 0, nullptr);
    // The user goes from the main window to the overview.
    QWidget* main = ed.frame->GetMainWindow();
    QWidget* top = overview->GetTopWidget();
    for (QWidget* window : {main, top}) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 3000));
    }
    QTest::keyClick(overview->GetClientWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ed.doc->m_cells[0][0].chip, -1);

    top->close();
    Settle();
    EXPECT_FALSE(overview->IsWindowVisible());
    EXPECT_FALSE(ed.frame->QueryCommandUI(ID_VIEW_OVERVIEW).m_checked);
    ed.frame->ExecuteCommand(ID_VIEW_OVERVIEW);
    EXPECT_TRUE(overview->IsWindowVisible());
}

}  // namespace
