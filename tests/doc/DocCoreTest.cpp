// The document core: construction, grid operations, numbering, zoom and count commands
// reached through the frame's routing.
#include <gtest/gtest.h>

#include <QAction>

#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "platform/Dc.h"
#include "platform/Frame.h"
#include "platform/Resources.h"
#include "res/Ids.h"

namespace {

// Restores the settings in its destructor, so a changed g_countDirection does not leak into later
// tests even when a failed ASSERT leaves the test early.
struct SettingsGuard {
    ~SettingsGuard() { ResetDrawingSettings(); }
};

TEST(DocCore, NewDocumentIsAnEmpty32By16Map)
{
    CPlenwickDoc doc;
    EXPECT_EQ(doc.m_mapWidth, 32);
    EXPECT_EQ(doc.m_mapHeight, 16);
    // The grid is stored by column: the outer index is x and the inner one is y, so the outer size
    // is the width.
    ASSERT_EQ(doc.m_cells.size(), 32u);
    for (const auto& column : doc.m_cells) {
        ASSERT_EQ(column.size(), 16u);
        for (const MapCell& cell : column) {
            EXPECT_EQ(cell.chip, -1);
            EXPECT_EQ(cell.selected, 0);
        }
    }
    EXPECT_EQ(doc.m_zoom, 1.0);
    EXPECT_EQ(doc.m_tool, ID_TOOL_SELECT);
    EXPECT_EQ(doc.m_pParts, nullptr);
    EXPECT_EQ(doc.m_undoCount, 0);
    EXPECT_EQ(doc.m_clip.floating, 0);
    EXPECT_TRUE(doc.m_path.IsEmpty());
    EXPECT_FALSE(doc.IsModified());
}

// Gives each cell the chip x * 100 + y, so a cell that ends up in the wrong place shows where it
// came from: (2, 3) holds 203. The numbers stay distinct as long as the map has at most 100 rows.
void paintNumbers(CPlenwickDoc& doc)
{
    for (int x = 0; x < doc.m_mapWidth; ++x)
        for (int y = 0; y < doc.m_mapHeight; ++y)
            doc.m_cells.WriteColumn(x)[y] = x * 100 + y;
}

TEST(DocCore, ResizeKeepsTheOverlapAndClearsTheSelection)
{
    CPlenwickDoc doc;
    paintNumbers(doc);
    doc.m_cells.Mark(3, 3);
    doc.m_hasSelection = 1;
    // From 32 x 16 to 40 x 10, columns 32 to 39 are new and empty, and rows 10 to 15 are cut off.
    // The last argument 0 keeps the overlapping chips; 1 discards them.
    doc.ResizeMap(40, 10, 0);
    ASSERT_EQ(doc.m_mapWidth, 40);
    ASSERT_EQ(doc.m_mapHeight, 10);
    ASSERT_EQ(doc.m_cells.size(), 40u);
    for (int x = 0; x < 40; ++x) {
        ASSERT_EQ(doc.m_cells[x].size(), 10u);
        for (int y = 0; y < 10; ++y) {
            EXPECT_EQ(doc.m_cells[x][y].chip, x < 32 ? x * 100 + y : -1) << x << "," << y;
            EXPECT_EQ(doc.m_cells[x][y].selected, 0);
        }
    }
    // A rebuilt grid has no selected cell, so nothing may restrict the tools.
    EXPECT_EQ(doc.m_hasSelection, 0);

    doc.ResizeMap(32, 16, 0);
    EXPECT_EQ(doc.m_cells[31][15].chip, -1) << "lost rows do not come back";
    EXPECT_EQ(doc.m_cells[31][9].chip, 3109);
}

// The size does not change here, so a shortcut for equal sizes in ResizeMap would wrongly keep the
// chips.
TEST(DocCore, ResizeWithDiscardEmptiesEveryCell)
{
    CPlenwickDoc doc;
    paintNumbers(doc);
    doc.ResizeMap(32, 16, 1);
    for (const auto& column : doc.m_cells)
        for (const MapCell& cell : column)
            EXPECT_EQ(cell.chip, -1);
}

TEST(DocCore, ZeroSizedGridsHaveNoCells)
{
    CPlenwickDoc doc;
    doc.ResizeMap(0, 5, 0);
    EXPECT_TRUE(doc.m_cells.empty());
    // A height of 0 still gives five columns, each without cells. ClearMap and ClearSelection must
    // walk them without touching a first cell.
    doc.ResizeMap(5, 0, 0);
    EXPECT_EQ(doc.m_cells.size(), 5u);
    doc.ClearMap();
    doc.ClearSelection();
    EXPECT_TRUE(doc.m_cells[4].empty());
}

// Chips and selection are separate parts of a cell. ClearMap leaves both the mark and
// m_hasSelection alone; ClearSelection resets the two together, so the flag cannot outlive the
// marks.
TEST(DocCore, ClearMapAndClearSelectionTouchOnlyTheirOwnPart)
{
    CPlenwickDoc doc;
    paintNumbers(doc);
    doc.m_cells.Mark(2, 3);
    doc.m_hasSelection = 1;
    doc.ClearMap();
    EXPECT_EQ(doc.m_cells[2][3].chip, -1);
    EXPECT_EQ(doc.m_cells[2][3].selected, 1);
    EXPECT_EQ(doc.m_hasSelection, 1);

    paintNumbers(doc);
    doc.ClearSelection();
    EXPECT_EQ(doc.m_cells[2][3].selected, 0);
    EXPECT_EQ(doc.m_hasSelection, 0);
    EXPECT_EQ(doc.m_cells[2][3].chip, 203);
}

// Two limits meet here. 4096 x 4096 and 65536 x 256 both come to 16777216 cells and pass, while
// 4097 x 4096 = 16781312 fails. 65537 x 1 has few cells but too long a side.
TEST(DocCore, MapSizeLimits)
{
    EXPECT_TRUE(IsValidMapSize(1, 1));
    EXPECT_TRUE(IsValidMapSize(4096, 4096));
    EXPECT_TRUE(IsValidMapSize(65536, 256));
    EXPECT_FALSE(IsValidMapSize(0, 16));
    EXPECT_FALSE(IsValidMapSize(16, -1));
    EXPECT_FALSE(IsValidMapSize(4097, 4096));
    EXPECT_FALSE(IsValidMapSize(65537, 1));
    EXPECT_TRUE(IsValidChipSize(1, 1024));
    EXPECT_FALSE(IsValidChipSize(0, 16));
    EXPECT_FALSE(IsValidChipSize(16, 1025));
}

// columns and rows give the size of the chip set in chips; column and row are the position of chip
// within it.
struct NumberingCase {
    int direction;
    int column, row, columns, rows;
    int chip;
};

class Numbering : public ::testing::TestWithParam<NumberingCase> {
protected:
    SettingsGuard guard;
};

TEST_P(Numbering, ChipNumberAndPositionInvertEachOther)
{
    const NumberingCase c = GetParam();
    g_countDirection = c.direction;
    // The way from position to number is checked just for real chips in a set that has cells. For
    // the empty chip and for sets of size zero, only the lookup of the position is defined by the
    // table.
    if (c.columns > 0 && c.rows > 0 && c.chip >= 0) {
        EXPECT_EQ(ChipNumber(c.column, c.row, c.columns, c.rows), c.chip);
    }
    EXPECT_EQ(PalettePosFromChip(c.chip, c.columns, c.rows), CPoint(c.column, c.row));
}

// Direction 0 counts down the columns, column * rows + row: (2, 1) in 4 x 3 is 2 * 3 + 1 = 7.
// Direction 1 counts along the rows, row * columns + column: 1 * 4 + 2 = 6. For chip -1 the
// positions agree with C++ division: with 4 rows, -1 / 4 is 0 and -1 % 4 is -1, giving (0, -1).
// With a single row the quotient is -1 and the remainder 0, so the empty chip moves to the left,
// (-1, 0).
INSTANTIATE_TEST_SUITE_P(Examples, Numbering, ::testing::Values(
    NumberingCase{0, 2, 1, 4, 3, 7},
    NumberingCase{1, 2, 1, 4, 3, 6},
    NumberingCase{0, 3, 2, 8, 4, 14},
    NumberingCase{1, 6, 1, 8, 4, 14},
    NumberingCase{1, 3, 2, 8, 4, 19},
    NumberingCase{0, 0, 0, 8, 4, 0},
    NumberingCase{1, 0, 0, 8, 4, 0},
    // The empty chip lies one step above or left of the first chip.
    NumberingCase{0, 0, -1, 8, 4, -1},
    NumberingCase{1, -1, 0, 8, 4, -1},
    NumberingCase{0, -1, 0, 8, 1, -1},
    NumberingCase{1, 0, -1, 1, 8, -1},
    // A chip set narrower or lower than one chip maps everything to (0, 0).
    NumberingCase{0, 0, 0, 0, 2, 37},
    NumberingCase{1, 0, 0, 3, 0, -1},
    // Chips beyond the set land outside it.
    NumberingCase{0, 5, 0, 4, 4, 20},
    NumberingCase{1, 0, 5, 4, 4, 20}));

TEST(NumberingRoundTrip, EveryChipOfASetHasItsOwnPosition)
{
    SettingsGuard guard;
    for (int direction : {0, 1}) {
        g_countDirection = direction;
        for (int chip = 0; chip < 7 * 5; ++chip) {
            CPoint pos = PalettePosFromChip(chip, 7, 5);
            EXPECT_GE(pos.x, 0);
            EXPECT_LT(pos.x, 7);
            EXPECT_LT(pos.y, 5);
            // Getting the same number back also proves that no two chips share a position.
            EXPECT_EQ(ChipNumber(pos.x, pos.y, 7, 5), chip);
        }
    }
}

// A bare view so that the document can sit in a real frame.
class BareView : public CView {
public:
    void OnDraw(CDC*) override {}
};

// Routing needs a frame with actions for the commands it is tested with.
class RoutingTest : public ::testing::Test {
protected:
    // The menu must be registered before the template is made, because the template refers to it
    // by the same number, 900. Its items provide the actions that the tests look up with
    // ActionFor.
    void SetUp() override
    {
        MenuResource menu;
        MenuItem view{L"表示(&V)", 0, {}, false};
        for (UINT id : {ID_ZOOM_50, ID_ZOOM_100, ID_ZOOM_150, ID_ZOOM_200, ID_COUNT_VERTICAL,
                        ID_COUNT_HORIZONTAL, ID_EDIT_UNDO, ID_TOOL_PEN})
            view.children.push_back(MenuItem{L"item", id, {}, false});
        menu.menus.push_back(view);
        RegisterMenu(900, menu);
        m_template = CSingleDocTemplate::Make<CPlenwickDoc, CFrameWnd, BareView>(900);
        // Opening with nullptr makes a new untitled document. If that fails, the fatal assertion
        // in SetUp keeps the test body from running with a null doc.
        doc = static_cast<CPlenwickDoc*>(m_template->OpenDocumentFile(nullptr));
        ASSERT_NE(doc, nullptr);
        frame = m_template->GetFrame();
    }
    void TearDown() override { ResetDrawingSettings(); }

    // Declared first so that the application object is built before the template and outlives it.
    CWinApp m_app;
    std::unique_ptr<CSingleDocTemplate> m_template;
    // Both pointers are borrowed from what m_template created; the fixture does not delete them.
    CPlenwickDoc* doc = nullptr;
    CFrameWnd* frame = nullptr;
};

TEST_F(RoutingTest, ZoomCommandsReachTheDocumentAndShowTheirRadioMark)
{
    frame->ExecuteCommand(ID_ZOOM_150);
    EXPECT_EQ(doc->m_zoom, 1.5);
    for (UINT id : {ID_ZOOM_50, ID_ZOOM_100, ID_ZOOM_150, ID_ZOOM_200}) {
        CCmdUI ui = frame->QueryCommandUI(id);
        EXPECT_TRUE(ui.m_enabled);
        EXPECT_TRUE(ui.m_radio);
        EXPECT_EQ(ui.m_checked, id == ID_ZOOM_150) << id;
    }
    // QueryCommandUI asks for the state at once, but the actions show it after UpdateCommandUI has
    // copied it to them, so this call must precede the isChecked tests.
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->ActionFor(ID_ZOOM_150)->isChecked());
    EXPECT_FALSE(frame->ActionFor(ID_ZOOM_100)->isChecked());
}

// The direction changes how a number maps to a place in the chip set, not what the map stores. The
// cell keeps its 9 through both switches.
TEST_F(RoutingTest, CountDirectionCommandsKeepTheCellsNumbers)
{
    doc->m_cells.WriteColumn(1)[1] = 9;
    frame->ExecuteCommand(ID_COUNT_HORIZONTAL);
    EXPECT_EQ(g_countDirection, 1);
    EXPECT_TRUE(frame->QueryCommandUI(ID_COUNT_HORIZONTAL).m_checked);
    EXPECT_FALSE(frame->QueryCommandUI(ID_COUNT_VERTICAL).m_checked);
    frame->ExecuteCommand(ID_COUNT_VERTICAL);
    EXPECT_EQ(g_countDirection, 0);
    EXPECT_EQ(doc->m_cells[1][1].chip, 9);
}

TEST_F(RoutingTest, DisabledCommandsDoNotRun)
{
    // No palette: the tools are disabled, and the radio mark stays on the current tool.
    CCmdUI pen = frame->QueryCommandUI(ID_TOOL_PEN);
    EXPECT_FALSE(pen.m_enabled);
    // ExecuteCommand checks the enabled state first, so the pen command is dropped and the select
    // tool stays.
    frame->ExecuteCommand(ID_TOOL_PEN);
    EXPECT_EQ(doc->m_tool, ID_TOOL_SELECT);
    EXPECT_FALSE(frame->QueryCommandUI(ID_EDIT_UNDO).m_enabled);
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->ActionFor(ID_TOOL_PEN)->isEnabled());
    EXPECT_FALSE(frame->ActionFor(ID_EDIT_UNDO)->isEnabled());
    // A command nobody handles is disabled too.
    EXPECT_FALSE(frame->QueryCommandUI(12345).m_enabled);
}

// The new document has no path, so the title begins with the Japanese word for untitled, followed
// by the program's name.
TEST_F(RoutingTest, TitleIsTheUntitledNameAndTheProgram)
{
    EXPECT_EQ(frame->GetWindowText(), CString(L"無題 - Plenwick"));
}

}  // namespace
