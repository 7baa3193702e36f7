// The map view on the offscreen platform: real paints read back pixel by pixel.
#include <random>

#include <QFileInfo>
#include <QPainter>
#include <QTest>

#include "document/Settings.h"
#include "platform/Dc.h"
#include "res/Ids.h"
#include "tests/ui/UiFixture.h"

using namespace uitest;

namespace {

struct ZoomCase {
    UINT command;
    int pitch;
};

void PrintTo(const ZoomCase& c, std::ostream* os) { *os << "pitch" << c.pitch; }

class ViewGridTest : public EditorTest, public ::testing::WithParamInterface<ZoomCase> {};

// Lines sit at every multiple of the pitch up to the map's far edge, and nowhere else.
TEST_P(ViewGridTest, GridLinesAtEveryPitch)
{
    const auto [command, pitch] = GetParam();
    ed.doc->ResizeMap(8, 5, 1);
    ed.frame->ExecuteCommand(command);
    const QImage img = Grab(*ed.view);
    const int totalW = 8 * pitch + 1, totalH = 5 * pitch + 1;

    const int midRow = pitch / 2, midColumn = pitch / 2;
    for (int x = 0; x < totalW + 10; ++x) {
        const bool line = x % pitch == 0 && x <= 8 * pitch;
        EXPECT_EQ(PixelAt(img, x, midRow) == kBlack, line) << "x " << x;
    }
    for (int y = 0; y < totalH + 10; ++y) {
        const bool line = y % pitch == 0 && y <= 5 * pitch;
        EXPECT_EQ(PixelAt(img, midColumn, y) == kBlack, line) << "y " << y;
    }
    // The outer lines run the whole width and height of the map and stop there.
    for (int x = 0; x < totalW; ++x)
        EXPECT_EQ(PixelAt(img, x, 5 * pitch), kBlack) << "bottom line at " << x;
    EXPECT_NE(PixelAt(img, totalW, 5 * pitch), kBlack);
    for (int y = 0; y < totalH; ++y)
        EXPECT_EQ(PixelAt(img, 8 * pitch, y), kBlack) << "right line at " << y;
    EXPECT_NE(PixelAt(img, 8 * pitch, totalH), kBlack);
}

INSTANTIATE_TEST_SUITE_P(Zooms, ViewGridTest,
                         ::testing::Values(ZoomCase{ID_ZOOM_50, 9}, ZoomCase{ID_ZOOM_100, 17},
                                           ZoomCase{ID_ZOOM_150, 25}, ZoomCase{ID_ZOOM_200, 33}));

class ViewTest : public EditorTest {};

// Every pixel of a cell's chip square is that chip's colour in the chip set, read
// through the count direction, at each zoom.
TEST_F(ViewTest, ChipsFillTheirSquaresAtEveryZoom)
{
    CDialogParts* parts = OpenChipSet(64, 48);   // 4 × 3 chips
    ASSERT_NE(parts, nullptr);
    ed.doc->ResizeMap(6, 4, 1);
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 4; ++y)
            ed.doc->m_cells.WriteColumn(x)[y] = (x * 5 + y * 3) % 12;
    ed.doc->m_cells.WriteColumn(2)[2] = -1;

    for (int direction : {0, 1}) {
        g_countDirection = direction;
        for (UINT zoom : {ID_ZOOM_50, ID_ZOOM_100, ID_ZOOM_150, ID_ZOOM_200}) {
            ed.frame->ExecuteCommand(zoom);
            const int cw = ScaledChip(16, ed.doc->m_zoom), pitch = cw + 1;
            const QImage img = Grab(*ed.view);
            for (int x = 0; x < 6; ++x)
                for (int y = 0; y < 4; ++y) {
                    const int chip = ed.doc->m_cells[x][y].chip;
                    const CPoint pos = PalettePosFromChip(chip, 4, 3);
                    for (int px = 0; px < cw; ++px)
                        for (int py = 0; py < cw; ++py) {
                            const COLORREF got = PixelAt(img, x * pitch + 1 + px, y * pitch + 1 + py);
                            if (chip == -1)
                                ASSERT_EQ(got, PixelAt(img, x * pitch + 1, y * pitch + 1)) << "empty cell stays blank";
                            else
                                ASSERT_EQ(got, testing_support::ChipColor(pos.x, pos.y))
                                    << "cell " << x << "," << y << " pixel " << px << "," << py << " zoom "
                                    << ed.doc->m_zoom << " direction " << direction;
                        }
                }
            EXPECT_NE(PixelAt(img, 2 * pitch + 1, 2 * pitch + 1), kBlack);
        }
    }
}

// The blue ring of a selected cell: edges along left, top, right - 1 and bottom - 1 of
// (34, 17)-(54, 37), three pixels wide, closed at the corners.
TEST_F(ViewTest, SelectionFrameOfOneCell)
{
    ed.doc->m_cells.Mark(2, 1);
    ed.doc->m_hasSelection = 1;
    const QImage img = Grab(*ed.view);
    for (int x = 25; x < 65; ++x)
        for (int y = 8; y < 48; ++y) {
            const bool outer = x >= 33 && x <= 54 && y >= 16 && y <= 37;
            const bool inner = x >= 36 && x <= 51 && y >= 19 && y <= 34;
            EXPECT_EQ(PixelAt(img, x, y) == kBlue, outer && !inner) << x << "," << y;
        }
}

// A 2 × 2 block floating at the map's last cell draws that cell only: its chip and
// its green frame; the three cells beyond the map draw nothing.
TEST_F(ViewTest, FloatingBlockIsCutAtTheMapEdge)
{
    ASSERT_NE(OpenChipSet(64, 48), nullptr);
    ClipBlock& block = ed.doc->m_clip;
    block.chips = {{1, 2}, {3, 4}};
    block.width = block.height = 2;
    block.x = 31;
    block.y = 15;
    block.floating = 1;
    const QImage img = Grab(*ed.view);

    const CPoint chip1 = PalettePosFromChip(1, 4, 3);
    EXPECT_EQ(PixelAt(img, 31 * 17 + 8, 15 * 17 + 8), testing_support::ChipColor(chip1.x, chip1.y));
    int greenInside = 0, greenBeyond = 0;
    for (int x = 500; x < 600; ++x)
        for (int y = 230; y < 320; ++y) {
            if (PixelAt(img, x, y) != kGreen)
                continue;
            const bool ring = x >= 526 && x <= 547 && y >= 254 && y <= 275;
            (ring ? greenInside : greenBeyond)++;
        }
    EXPECT_GT(greenInside, 0);
    EXPECT_EQ(greenBeyond, 0);
    EXPECT_EQ(PixelAt(img, 31 * 17, 15 * 17 + 8), kGreen) << "left edge";
    EXPECT_EQ(PixelAt(img, 31 * 17 + 8, 15 * 17), kGreen) << "top edge";
}

// Holes show the map's own chips; every block cell, hole or not, is framed in green,
// and a chip covers the frame of the block cell above it.
TEST_F(ViewTest, FloatingBlockHolesShowTheMap)
{
    ASSERT_NE(OpenChipSet(64, 48), nullptr);
    ed.doc->m_cells.WriteColumn(3)[3] = 7;
    ed.doc->m_cells.WriteColumn(4)[4] = 8;
    ClipBlock& block = ed.doc->m_clip;
    block.chips = {{-1, 5}, {2, -1}};   // [bx][by]
    block.width = block.height = 2;
    block.x = block.y = 3;
    block.floating = 1;
    const QImage img = Grab(*ed.view);

    auto colour = [](int chip) {
        const CPoint p = PalettePosFromChip(chip, 4, 3);
        return testing_support::ChipColor(p.x, p.y);
    };
    EXPECT_EQ(PixelAt(img, 3 * 17 + 8, 3 * 17 + 8), colour(7)) << "hole over map chip 7";
    EXPECT_EQ(PixelAt(img, 4 * 17 + 8, 4 * 17 + 8), colour(8)) << "hole over map chip 8";
    EXPECT_EQ(PixelAt(img, 4 * 17 + 8, 3 * 17 + 8), colour(2));
    EXPECT_EQ(PixelAt(img, 3 * 17 + 8, 4 * 17 + 8), colour(5));
    for (int bx = 3; bx <= 4; ++bx)
        for (int by = 3; by <= 4; ++by) {
            EXPECT_EQ(PixelAt(img, bx * 17, by * 17 + 8), kGreen) << "left edge of " << bx << "," << by;
            EXPECT_EQ(PixelAt(img, bx * 17 + 8, by * 17 - 1), kGreen) << "top edge of " << bx << "," << by;
        }
    // The frame of (3, 3) reaches down to y = 71, into the chip of (3, 4), which covers it.
    EXPECT_EQ(PixelAt(img, 3 * 17 + 8, 70), colour(5));
    // Below the block nothing covers the last row's frame.
    EXPECT_EQ(PixelAt(img, 3 * 17 + 8, 5 * 17 + 2), kGreen);
}

// Block cells left of the map are visited too: their chips fall outside the window,
// but their frames reach into the first column.
TEST_F(ViewTest, BlockCellsLeftOfTheMapStillFrameIntoIt)
{
    ASSERT_NE(OpenChipSet(64, 48), nullptr);
    ClipBlock& block = ed.doc->m_clip;
    block.chips = {{5}, {-1}};
    block.width = 2;
    block.height = 1;
    block.x = -1;
    block.y = 0;
    block.floating = 1;
    const QImage img = Grab(*ed.view);
    // (-1, 0) is outlined from (-17, 0) to (3, 20): its right edge covers x 1..3.
    for (int x = 1; x <= 3; ++x)
        EXPECT_EQ(PixelAt(img, x, 8), kGreen) << x;
    EXPECT_NE(PixelAt(img, 4, 8), kGreen);
}

// A rectangle drag with the real mouse: the blue rectangle spans the anchor and the
// pointer's cell while the button is held, and is gone after the release.
TEST_F(ViewTest, DragRectangleFollowsThePointer)
{
    ASSERT_NE(OpenChipSet(64, 48), nullptr);
    ed.frame->ExecuteCommand(ID_TOOL_PEN_RECT);
    ASSERT_EQ(ed.doc->m_tool, ID_TOOL_PEN_RECT);
    QWidget* client = ed.view->GetClientWidget();
    QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, QPoint(5 * 17 + 8, 5 * 17 + 8));
    QTest::mouseMove(client, QPoint(2 * 17 + 8, 7 * 17 + 8));
    ASSERT_EQ(ed.doc->m_cursor, CPoint(2, 7));
    ASSERT_EQ(ed.doc->m_leftDown, 1);

    QImage img = Grab(*ed.view);
    // Rectangle (34, 85)-(105, 139): outer edges 33..105 across, 84..139 down.
    for (int x = 25; x < 115; ++x)
        for (int y = 75; y < 150; ++y) {
            const bool outer = x >= 33 && x <= 105 && y >= 84 && y <= 139;
            const bool inner = x >= 36 && x <= 102 && y >= 87 && y <= 136;
            ASSERT_EQ(PixelAt(img, x, y) == kBlue, outer && !inner) << x << "," << y;
        }

    QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, QPoint(2 * 17 + 8, 7 * 17 + 8));
    // The release paints the rectangle with the primary chip; no blue is left anywhere.
    img = Grab(*ed.view);
    EXPECT_EQ(ed.doc->m_cells[5][7].chip, ed.doc->m_pParts->PrimaryChip());
    EXPECT_EQ(ed.doc->m_cells[2][5].chip, ed.doc->m_pParts->PrimaryChip());
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            ASSERT_NE(PixelAt(img, x, y), kBlue) << x << "," << y;
}

// The caption of the main window names the pressed cell, or -1:-1 beside the map.
TEST_F(ViewTest, LeftPressWritesTheCellIntoTheCaption)
{
    struct Case {
        QPoint point;
        const wchar_t* caption;
    };
    const Case cases[] = {{{3 * 17 + 5, 5 * 17 + 5}, L"3:5"},
                          {{17, 0}, L"1:0"},
                          {{16, 16}, L"0:0"},
                          {{600, 10}, L"-1:-1"},
                          {{10, 300}, L"-1:-1"}};
    for (const Case& c : cases) {
        QTest::mouseClick(ed.view->GetClientWidget(), Qt::LeftButton, Qt::NoModifier, c.point);
        EXPECT_EQ(ed.frame->GetWindowText(), CString(c.caption)) << c.point.x() << "," << c.point.y();
    }
}

// Scrolling moves every painted pixel by the scroll positions, and stops at the ends.
TEST_F(ViewTest, ScrollingShiftsThePaint)
{
    ASSERT_NE(OpenChipSet(64, 48), nullptr);
    ed.doc->ResizeMap(64, 40, 1);
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 40; ++y) {
            ed.doc->m_cells.WriteColumn(x)[y] = (x * 7 + y) % 12;
            if ((x + 2 * y) % 5 == 0)
                ed.doc->m_cells.Mark(x, y);
        }
    SetViewClientSize(400, 300);
    ed.view->UpdateScrollRanges();
    CRect client;
    ed.view->GetClientRect(&client);
    ASSERT_TRUE(ed.view->IsScrollBarVisible(SB_HORZ));
    ASSERT_TRUE(ed.view->IsScrollBarVisible(SB_VERT));
    const QImage before = Grab(*ed.view);

    PageDown(*ed.view, SB_HORZ, 5);   // 5 × 8
    LineDown(*ed.view, SB_HORZ, 3);
    PageDown(*ed.view, SB_VERT, 3);
    LineDown(*ed.view, SB_VERT, 1);
    ASSERT_EQ(ed.view->GetScrollPos(SB_HORZ), 43);
    ASSERT_EQ(ed.view->GetScrollPos(SB_VERT), 25);
    const QImage after = Grab(*ed.view);
    for (int x = 0; x + 43 < client.Width(); ++x)
        for (int y = 0; y + 25 < client.Height(); ++y)
            ASSERT_EQ(PixelAt(after, x, y), PixelAt(before, x + 43, y + 25)) << x << "," << y;

    // The hit test follows the scroll: the cell under client (1, 1) is (44 / 17, 26 / 17).
    QTest::mouseClick(ed.view->GetClientWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(ed.frame->GetWindowText(), CString(L"2:1"));

    // Past the ends: the largest position is totalW - clientW + 1; below 0 stays 0.
    PageDown(*ed.view, SB_HORZ, 200);
    EXPECT_EQ(ed.view->GetScrollPos(SB_HORZ), 64 * 17 + 1 - client.Width() + 1);
    LineUp(*ed.view, SB_VERT, 40);
    EXPECT_EQ(ed.view->GetScrollPos(SB_VERT), 0);

    // A map that fits hides both bars at the next resize.
    ed.doc->ResizeMap(8, 8, 1);
    SetViewClientSize(640, 400);
    EXPECT_FALSE(ed.view->IsScrollBarVisible(SB_HORZ));
    EXPECT_FALSE(ed.view->IsScrollBarVisible(SB_VERT));
    EXPECT_EQ(ed.view->GetScrollPos(SB_HORZ), 0);
}

struct ClipScene {
    UINT zoom;
    int scrollX;
    int scrollY;
};

void PrintTo(const ClipScene& s, std::ostream* os)
{
    *os << "zoom" << 50 * (1 + int(s.zoom - ID_ZOOM_50)) << "_scroll" << s.scrollX << "x" << s.scrollY;
}

class ViewClipTest : public EditorTest, public ::testing::WithParamInterface<ClipScene> {};

// What the paint gives when nothing is left out: every cell of the map drawn, onto a
// white image the size of the client, with a clip box far larger than the map.
QImage PaintEverything(CPlenwickView& view)
{
    CRect client;
    view.GetClientRect(&client);
    QImage image(client.Width(), client.Height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CDC dc;
    dc.AttachPainter(&painter, CRect(-(1 << 24), -(1 << 24), 1 << 24, 1 << 24), false);
    view.OnDraw(&dc);
    return image;
}

// The window's paint, whole or of any part, gives exactly the pixels of a paint that
// draws every cell: the cells it leaves out cannot reach the painted area.
TEST_P(ViewClipTest, PaintOfAnyPartMatchesPaintingEverything)
{
    const ClipScene scene = GetParam();
    ASSERT_NE(OpenChipSet(64, 48), nullptr);
    CPlenwickDoc& doc = *ed.doc;
    doc.ResizeMap(90, 70, 1);
    std::mt19937 random(7);
    for (int x = 0; x < 90; ++x)
        for (int y = 0; y < 70; ++y) {
            doc.m_cells.WriteColumn(x)[y] = int(random() % 14) - 1;
            if (random() % 3 == 0)
                doc.m_cells.Mark(x, y);
        }
    doc.m_hasSelection = 1;
    // A block hanging over the top-left corner, with holes; its frames reach in.
    ClipBlock& block = doc.m_clip;
    block.width = 7;
    block.height = 6;
    block.x = -1;
    block.y = -1;
    block.chips.assign(7, std::vector<int>(6));
    for (auto& column : block.chips)
        for (int& chip : column)
            chip = int(random() % 13) - 1;
    // A hole and a chip past the chip set in the column at x = 0 (map chips empty
    // there too): only the frames of the block's column at x = -1 reach those squares.
    block.chips[1][2] = -1;
    block.chips[1][3] = 12;
    doc.m_cells.WriteColumn(0)[1] = -1;
    doc.m_cells.WriteColumn(0)[2] = -1;
    block.floating = 1;
    doc.m_tool = ID_TOOL_PEN_RECT;
    doc.m_leftDown = 1;
    doc.m_anchor = CPoint(3, 9);
    doc.m_cursor = CPoint(11, 4);
    ed.frame->ExecuteCommand(scene.zoom);
    SetViewClientSize(400, 300);
    ed.view->UpdateScrollRanges();
    LineUp(*ed.view, SB_HORZ, ed.view->GetScrollPos(SB_HORZ));   // the zoom kept the centre
    LineUp(*ed.view, SB_VERT, ed.view->GetScrollPos(SB_VERT));
    LineDown(*ed.view, SB_HORZ, scene.scrollX);
    LineDown(*ed.view, SB_VERT, scene.scrollY);
    ASSERT_EQ(ed.view->GetScrollPos(SB_HORZ), scene.scrollX);
    ASSERT_EQ(ed.view->GetScrollPos(SB_VERT), scene.scrollY);

    const QImage reference = PaintEverything(*ed.view);
    std::vector<QRect> areas = {{0, 0, 400, 300},  {0, 0, 5, 5},     {0, 0, 1, 300},   {0, 0, 400, 1},
                                {3, 3, 2, 2},      {399, 299, 1, 1}, {150, 0, 1, 300}, {0, 133, 400, 1},
                                {40, 20, 90, 60}};
    for (int i = 0; i < 40; ++i) {
        const int x = int(random() % 400), y = int(random() % 300);
        areas.emplace_back(x, y, 1 + int(random() % (400 - x)), 1 + int(random() % std::min(60, 300 - y)));
    }
    for (const QRect& area : areas) {
        const QImage part = Grab(*ed.view, area);
        for (int x = area.left(); x <= area.right(); ++x)
            for (int y = area.top(); y <= area.bottom(); ++y)
                ASSERT_EQ(PixelAt(part, x - area.left(), y - area.top()), PixelAt(reference, x, y))
                    << "pixel " << x << "," << y << " of area " << area.x() << "," << area.y() << " "
                    << area.width() << "x" << area.height();
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ViewClipTest,
                         ::testing::Values(ClipScene{ID_ZOOM_50, 0, 0}, ClipScene{ID_ZOOM_100, 0, 0},
                                           ClipScene{ID_ZOOM_50, 13, 7}, ClipScene{ID_ZOOM_150, 29, 3},
                                           ClipScene{ID_ZOOM_200, 5, 40}));

// Printing goes through the same paint onto a printer page; here into a PDF file.
TEST_F(ViewTest, PrintsThroughTheSamePaint)
{
    ASSERT_NE(OpenChipSet(64, 48), nullptr);
    ed.doc->m_cells.WriteColumn(1)[1] = 3;
    const QString pdf = dir.Path("map.pdf");
    responder.printPaths.push_back(CString(pdf.toStdWString()));
    ed.frame->ExecuteCommand(ID_FILE_PRINT);
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

}  // namespace
