// The chip palette window on the offscreen platform: opening, fitting, picking with the
// real mouse, its own zoom and scrolling, the pixels of its frames, and its three ways out.
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>

#include "document/Settings.h"
#include "res/Ids.h"
#include "tests/ui/UiFixture.h"

using namespace uitest;

namespace {

class PaletteTest : public EditorTest {
protected:
    CSize ClientSize(CDialogParts& parts)
    {
        CRect r;
        parts.GetClientRect(&r);
        return CSize(r.Width(), r.Height());
    }
    void Click(CDialogParts& parts, Qt::MouseButton button, int x, int y)
    {
        QTest::mouseClick(parts.GetClientWidget(), button, Qt::NoModifier, QPoint(x, y));
    }
    // Shrinks the window so that both bars show. The bars appear during the first
    // resize, whose ranges still count the client without them; the second resize
    // measures the client with both bars in place.
    void Shrink(CDialogParts& parts, int width, int height)
    {
        QWidget* top = parts.GetTopWidget();
        for (int extra : {10, 0}) {
            const CSize client = ClientSize(parts);
            top->resize(top->width() - (client.cx - width - extra), top->height() - (client.cy - height - extra));
            Settle();
        }
    }
    bool AnyPaletteShowing() const
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QStringLiteral("パーツ画像"))
                return true;
        return false;
    }
};

// A 256 × 128 chip set: 16 × 8 chips, each shown in its own colour, in a window fitted
// to the grid; the palette's own zoom refits it and leaves the map's zoom alone.
TEST_F(PaletteTest, OpensFitsAndZooms)
{
    CDialogParts* parts = OpenChipSet(256, 128);
    ASSERT_NE(parts, nullptr);
    EXPECT_TRUE(parts->IsWindowVisible());
    EXPECT_EQ(parts->GetWindowText(), CString(L"パーツ画像"));
    EXPECT_EQ(parts->m_columns, 16);
    EXPECT_EQ(parts->m_rows, 8);
    EXPECT_EQ(parts->m_imageWidth, 256);
    EXPECT_EQ(parts->m_imageHeight, 128);
    EXPECT_EQ(ClientSize(*parts), CSize(274, 138));
    EXPECT_FALSE(parts->IsScrollBarVisible(SB_HORZ));
    EXPECT_FALSE(parts->IsScrollBarVisible(SB_VERT));

    QImage img = Grab(*parts);
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 8; ++r) {
            EXPECT_EQ(PixelAt(img, 3 + c * 17, 14 + r * 17), testing_support::ChipColor(c, r)) << c << "," << r;
            EXPECT_EQ(PixelAt(img, 8 + c * 17, 8 + r * 17), testing_support::ChipColor(c, r)) << c << "," << r;
        }

    QAction* zoom200 = MenuAction(*parts, "200%");
    QAction* zoom50 = MenuAction(*parts, "50%");
    ASSERT_NE(zoom200, nullptr);
    ASSERT_NE(zoom50, nullptr);
    zoom200->trigger();
    EXPECT_EQ(parts->m_zoom, 2.0);
    EXPECT_EQ(ClientSize(*parts), CSize(530, 266));
    img = Grab(*parts);
    EXPECT_EQ(PixelAt(img, 1 + 5 * 33 + 31, 1 + 3 * 33 + 31), testing_support::ChipColor(5, 3));
    zoom50->trigger();
    EXPECT_EQ(ClientSize(*parts), CSize(146, 74));
    EXPECT_EQ(ed.doc->m_zoom, 1.0);
    for (QAction* action : {zoom200, zoom50, MenuAction(*parts, "閉じる")}) {
        EXPECT_TRUE(action->isEnabled());
        EXPECT_FALSE(action->isChecked());
    }
}

// Hit tests: a grid-line pixel belongs to the next chip; points are shifted by the
// scroll positions; a press beside the grid keeps the pick it had.
TEST_F(PaletteTest, PicksChipsWithTheMouse)
{
    CDialogParts* parts = OpenChipSet(256, 128);
    ASSERT_NE(parts, nullptr);
    struct Hit {
        int x, y;
        CPoint cell;
    };
    for (const Hit& hit : {Hit{16, 5, {0, 0}}, Hit{17, 5, {1, 0}}, Hit{5, 17, {0, 1}}, Hit{271, 135, {15, 7}},
                           Hit{272, 5, {-1, -1}}, Hit{5, 136, {-1, -1}}, Hit{273, 137, {-1, -1}}})
        EXPECT_EQ(parts->CellFromPoint(hit.x, hit.y), hit.cell) << hit.x << "," << hit.y;

    Click(*parts, Qt::LeftButton, 4 * 17 + 3, 2 * 17 + 3);
    Click(*parts, Qt::RightButton, 17, 5);
    EXPECT_EQ(parts->m_primary, CPoint(4, 2));
    EXPECT_EQ(parts->m_secondary, CPoint(1, 0));
    EXPECT_EQ(parts->PrimaryChip(), 4 * 8 + 2);
    g_countDirection = 1;
    EXPECT_EQ(parts->PrimaryChip(), 2 * 16 + 4);
    EXPECT_EQ(parts->SecondaryChip(), 1);
    g_countDirection = 0;

    Click(*parts, Qt::LeftButton, 273, 5);
    Click(*parts, Qt::RightButton, 5, 137);
    EXPECT_EQ(parts->m_primary, CPoint(4, 2)) << "beside the grid: kept";
    EXPECT_EQ(parts->m_secondary, CPoint(1, 0));

    Shrink(*parts, 150, 100);
    ASSERT_TRUE(parts->IsScrollBarVisible(SB_HORZ));
    ASSERT_TRUE(parts->IsScrollBarVisible(SB_VERT));
    PageDown(*parts, SB_HORZ, 1);
    LineDown(*parts, SB_HORZ, 2);
    PageDown(*parts, SB_VERT, 2);
    LineDown(*parts, SB_VERT, 4);
    ASSERT_EQ(parts->GetScrollPos(SB_HORZ), 10);
    ASSERT_EQ(parts->GetScrollPos(SB_VERT), 20);
    EXPECT_EQ(parts->CellFromPoint(5, 5), CPoint(0, 1));
    Click(*parts, Qt::LeftButton, 8, 15);
    EXPECT_EQ(parts->m_primary, CPoint(1, 2)) << "(18 / 17, 35 / 17)";
}

// The frames' order decides shared grid lines: the secondary's left and top edges go
// under the primary frame, its right and bottom edges over it.
TEST_F(PaletteTest, FramesWhereTheyMeet)
{
    CDialogParts* parts = OpenChipSet(256, 128);
    ASSERT_NE(parts, nullptr);
    auto centre = [](int c) { return c * 17 + 8; };
    struct Probe {
        int x, y;
        COLORREF colour;
    };
    struct Case {
        CPoint secondary, primary;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {{3, 2}, {4, 2}, {{68, centre(2), kBlue}, {51, centre(2), kBlue}, {85, centre(2), kRed}}},
        {{4, 2}, {3, 2}, {{68, centre(2), kRed}, {51, centre(2), kRed}, {85, centre(2), kBlue}}},
        {{3, 2}, {3, 2}, {{51, centre(2), kRed}, {centre(3), 34, kRed}, {68, centre(2), kBlue}, {centre(3), 51, kBlue}}},
        {{3, 2}, {3, 3}, {{centre(3), 51, kBlue}, {centre(3), 68, kRed}}},
        {{3, 3}, {3, 2}, {{centre(3), 51, kRed}, {centre(3), 68, kBlue}}},
    };
    for (const Case& c : cases) {
        Click(*parts, Qt::RightButton, centre(c.secondary.x), centre(c.secondary.y));
        Click(*parts, Qt::LeftButton, centre(c.primary.x), centre(c.primary.y));
        ASSERT_EQ(parts->m_secondary, c.secondary);
        ASSERT_EQ(parts->m_primary, c.primary);
        const QImage img = Grab(*parts);
        for (const Probe& p : c.probes)
            EXPECT_EQ(PixelAt(img, p.x, p.y), p.colour)
                << "secondary " << c.secondary.x << "," << c.secondary.y << " primary " << c.primary.x << ","
                << c.primary.y << " at " << p.x << "," << p.y;
        // The chips inside the frames stay visible.
        EXPECT_EQ(PixelAt(img, centre(c.primary.x), centre(c.primary.y)),
                  testing_support::ChipColor(c.primary.x, c.primary.y));
    }
}

// Scrolling by its own bars stops at 0 and at the last position that still shows the
// grid's far edge; a partial repaint gives the same pixels as a full one.
TEST_F(PaletteTest, ScrollsWithinItsEnds)
{
    CDialogParts* parts = OpenChipSet(256, 128);
    ASSERT_NE(parts, nullptr);
    Shrink(*parts, 150, 100);
    const CSize client = ClientSize(*parts);
    PageDown(*parts, SB_HORZ, 100);
    PageDown(*parts, SB_VERT, 100);
    EXPECT_EQ(parts->GetScrollPos(SB_HORZ), 274 - client.cx);
    EXPECT_EQ(parts->GetScrollPos(SB_VERT), 138 - client.cy);
    const QImage full = Grab(*parts);
    // The grid's last lines are shown, just before the client's last pixel column and row.
    EXPECT_EQ(PixelAt(full, client.cx - 2, 10), kBlack);
    EXPECT_NE(PixelAt(full, client.cx - 1, 10), kBlack);
    EXPECT_EQ(PixelAt(full, 10, client.cy - 2), kBlack);
    EXPECT_NE(PixelAt(full, 10, client.cy - 1), kBlack);
    for (const QRect& area : {QRect(0, 0, 20, 20), QRect(33, 17, 50, 9), QRect(client.cx - 7, 3, 7, 60)}) {
        const QImage part = Grab(*parts, area);
        for (int x = 0; x < area.width(); ++x)
            for (int y = 0; y < area.height(); ++y)
                ASSERT_EQ(PixelAt(part, x, y), PixelAt(full, area.x() + x, area.y() + y));
    }
    LineUp(*parts, SB_HORZ, 500);
    EXPECT_EQ(parts->GetScrollPos(SB_HORZ), 0);
}

enum class CloseBy { Menu, CloseBox, Escape };

void PrintTo(CloseBy way, std::ostream* os)
{
    *os << (way == CloseBy::Menu ? "menu" : way == CloseBy::CloseBox ? "closeBox" : "escape");
}

class PaletteCloseTest : public PaletteTest, public ::testing::WithParamInterface<CloseBy> {};

// However it closes, the palette goes and the document forgets the map's chips, the
// selection and the block buffer, and falls back to range select.
TEST_P(PaletteCloseTest, ClosingResetsTheDocument)
{
    CDialogParts* parts = OpenChipSet(64, 48);
    ASSERT_NE(parts, nullptr);
    CPlenwickDoc& doc = *ed.doc;
    doc.m_cells.WriteColumn(1)[1] = 5;
    doc.m_cells.Mark(2, 3);
    doc.m_hasSelection = 1;
    doc.m_clip.chips = {{1, 2}};
    doc.m_clip.width = 1;
    doc.m_clip.height = 2;
    doc.m_clip.x = 4;
    doc.m_clip.y = 4;
    doc.m_clip.floating = 1;
    ed.frame->ExecuteCommand(ID_TOOL_PEN);
    ASSERT_EQ(doc.m_tool, ID_TOOL_PEN);
    QPointer<QWidget> top = parts->GetTopWidget();
    responder.questionAnswers.push_back(1);   // the chips painted go: Don't Save

    switch (GetParam()) {
    case CloseBy::Menu: MenuAction(*parts, "閉じる")->trigger(); break;
    case CloseBy::CloseBox: top->close(); break;
    case CloseBy::Escape: QTest::keyClick(parts->GetClientWidget(), Qt::Key_Escape); break;
    }
    Settle();

    EXPECT_EQ(responder.questions.size(), 1u);
    EXPECT_EQ(doc.m_pParts, nullptr);
    EXPECT_TRUE(top.isNull() || !top->isVisible());
    EXPECT_FALSE(AnyPaletteShowing());
    EXPECT_EQ(doc.m_mapWidth, 32);
    EXPECT_EQ(doc.m_mapHeight, 16);
    EXPECT_EQ(doc.m_cells[1][1].chip, -1);
    EXPECT_EQ(doc.m_cells[2][3].selected, 0);
    EXPECT_EQ(doc.m_hasSelection, 0);
    EXPECT_TRUE(doc.m_clip.chips.empty());
    EXPECT_EQ(doc.m_clip.width, 0);
    EXPECT_EQ(doc.m_clip.height, 0);
    EXPECT_EQ(doc.m_clip.x, 0);
    EXPECT_EQ(doc.m_clip.y, 0);
    EXPECT_EQ(doc.m_clip.floating, 0);
    EXPECT_EQ(doc.m_tool, ID_TOOL_SELECT);
    EXPECT_FALSE(ed.frame->QueryCommandUI(ID_TOOL_PEN).m_enabled) << "tools need a palette";
}

INSTANTIATE_TEST_SUITE_P(Ways, PaletteCloseTest, ::testing::Values(CloseBy::Menu, CloseBy::CloseBox, CloseBy::Escape));

// A second chip set replaces the palette and empties the map; a file that is missing
// or not a bitmap opens none and says so.
TEST_F(PaletteTest, ReplacingAndFailingToOpen)
{
    ASSERT_NE(OpenChipSet(64, 48, "a.bmp"), nullptr);
    QPointer<QWidget> firstTop = ed.doc->m_pParts->GetTopWidget();
    ed.doc->m_cells.WriteColumn(0)[0] = 3;
    CDialogParts* second = OpenChipSet(128, 32, "b.bmp");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_columns, 8);
    EXPECT_EQ(second->m_rows, 2);
    EXPECT_EQ(ed.doc->m_cells[0][0].chip, -1);
    EXPECT_TRUE(firstTop.isNull() || !firstTop->isVisible());
    EXPECT_TRUE(responder.messages.empty());

    ed.doc->m_cells.WriteColumn(0)[0] = 3;
    testing_support::WriteFileBytes(dir.Path("broken.bmp"), "BM this is not a bitmap");
    EXPECT_EQ(ed.doc->OpenPartsImage(dir.WPath("broken.bmp")), 0);
    Settle();
    EXPECT_EQ(ed.doc->m_pParts, second) << "an unreadable file is refused before anything closes";
    EXPECT_EQ(ed.doc->m_cells[0][0].chip, 3);
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, CString(L"BMPファイルを読み込めません"));
    EXPECT_EQ(responder.messages[0].caption, CString(L"Error"));

    EXPECT_EQ(ed.doc->OpenPartsImage(dir.WPath("missing.bmp")), 0);
    Settle();
    EXPECT_EQ(ed.doc->m_pParts, nullptr) << "a missing file closes the open palette first";
    EXPECT_EQ(ed.doc->m_cells[0][0].chip, -1);
    EXPECT_FALSE(AnyPaletteShowing());
    ASSERT_EQ(responder.messages.size(), 2u);
    EXPECT_EQ(responder.messages[1].text, CString(L"BMPファイルが見つかりません"));
    EXPECT_EQ(responder.messages[1].caption, CString(L"Error"));
}

// With a chip size below 1 the image holds no chips in that direction: nothing to
// pick, nothing divides by zero, and the palette still paints its one grid line.
TEST_F(PaletteTest, ChipSizeBelowOneGivesNoChips)
{
    g_chipWidth = 0;
    CDialogParts* parts = OpenChipSet(64, 48);
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->m_columns, 0);
    EXPECT_EQ(parts->m_rows, 3);
    Click(*parts, Qt::LeftButton, 0, 20);
    EXPECT_EQ(parts->m_primary, CPoint(0, 0));
    EXPECT_EQ(parts->CellFromPoint(0, 0), CPoint(-1, -1));
    const QImage img = Grab(*parts);
    EXPECT_EQ(PixelAt(img, 0, 30), kBlack) << "the one vertical grid line";
    EXPECT_EQ(PixelAt(img, 0, 8), kBlue) << "the secondary's right edge, one pixel over, covers it";
}

}  // namespace
