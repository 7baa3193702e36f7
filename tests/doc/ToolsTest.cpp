// The tools as scripts of presses, drags and releases in client pixels, with the map
// expected afterwards. Buttons and Ctrl are held through real toolkit events, because
// the document reads them at the moment of each call.
#include <sstream>

#include <gtest/gtest.h>

#include "platform/Cmd.h"
#include "res/Ids.h"
#include "tests/doc/EditKit.h"

using namespace edit_kit;

namespace {

// Script tokens, separated by spaces; x,y is a cell (a point at its middle).
//   Lx,y  left press     Ux,y  left release     Rx,y  right press
//   Mx,y  pointer move   r     right button up (the view clears the drag flag)
//   l     left button up outside the view (no call)
//   C / c Ctrl down / up
//   P     the pen becomes the current tool
void RunScript(CPlenwickDoc& doc, HeldInput& input, const std::string& script)
{
    std::istringstream in(script);
    std::string token;
    while (in >> token) {
        const char op = token[0];
        // A token of one letter keeps 0, 0; the point made from it is not used by those
        // operations.
        int x = 0, y = 0;
        if (token.size() > 1) {
            const auto comma = token.find(',');
            // For "L2,3" the comma is at index 2, so one character from index 1 gives x and the
            // rest after the comma gives y.
            x = std::stoi(token.substr(1, comma - 1));
            y = std::stoi(token.substr(comma + 1));
        }
        const CPoint at = PointOf(x, y);
        switch (op) {
        // The button goes down before the call and, for a release, up before it, so the document
        // finds the state a real event would bring.
        case 'L': input.Press(Qt::LeftButton); doc.OnMapLButtonDown(at); break;
        case 'U': input.Release(Qt::LeftButton); doc.OnMapLButtonUp(at); break;
        case 'R': input.Press(Qt::RightButton); doc.OnMapRButtonDown(at); break;
        case 'M': doc.OnMapMouseMove(at); break;
        // No document method is called for a right release, so the flag is cleared here by hand;
        // without that the document would still hold a right drag when the next token runs.
        case 'r': input.Release(Qt::RightButton); doc.m_rightDown = 0; break;
        case 'l': input.Release(Qt::LeftButton); break;
        case 'C': input.CtrlDown(); break;
        case 'P': doc.OnTool(ID_TOOL_PEN); break;
        case 'c': input.CtrlUp(); break;
        // FAIL returns from this function only: the rest of the script is dropped, and the caller
        // still compares the map.
        default: FAIL() << "bad token " << token;
        }
    }
}

// One script with its start and expected end. In a Picture each string is a row from the top and
// each character a cell: a dot is empty or unmarked, a digit is a chip and # a selected cell. An
// empty Picture means "leave out", not "an empty map", so to expect no selection at all the rows
// of dots must be written out.
struct ToolCase {
    const char* name;
    UINT tool;
    Picture chips;
    Picture selection;          // empty: none
    std::string script;
    Picture expectedChips;
    Picture expectedSelection;  // empty: not checked
    int undoSteps;
    int floating = 0;           // a block still floats at the end
};

// Painted cells show 5, the fixture's primary chip. Right presses in this table land on empty
// cells, which pick nothing, so the 5 holds from case to case; one on a chip could change it.
// Jumps are filled by a line: from (0,0) to (5,1) it covers x 0 to 2 in row 0 and x 3 to 5 in row
// 1, and with a checkered selection (0,0), (2,0), (3,1) and (5,1) are painted. For Move, lifting
// and dropping together count as one undo step, so the last case has two: the move and the pen
// stroke.
const ToolCase kCases[] = {
    // Range select
    {"press selects exactly one cell", ID_TOOL_SELECT, {"....", "....", "....", "...."}, {},
     "L2,3 U2,3", {"....", "....", "....", "...."}, {"....", "....", "....", "..#."}, 0},
    {"Ctrl+press adds; on a selected cell it keeps it", ID_TOOL_SELECT, {"....", "...."}, {},
     "L2,1 U2,1 C L3,0 U3,0 L2,1 U2,1 c", {"....", "...."}, {"...#", "..#."}, 0},
    {"plain press after Ctrl+presses", ID_TOOL_SELECT, {"....", "...."}, {},
     "C L2,1 U2,1 L3,0 U3,0 c L0,0 U0,0", {"....", "...."}, {"#...", "...."}, 0},
    {"drag marks the cells the moves land on and the line between", ID_TOOL_SELECT,
     {".....", "....."}, {}, "L0,0 M1,0 M4,1 U4,1", {".....", "....."}, {"###..", "...##"}, 0},
    {"drag with only the right button marks nothing", ID_TOOL_SELECT, {"...."}, {},
     "R0,0 M1,0 M2,0 r", {"...."}, {"...."}, 0},
    // Rectangle select
    {"rectangle from (4,1) to (2,3)", ID_TOOL_SELECT_RECT,
     {".....", ".....", ".....", "....."}, {"#....", ".....", ".....", "....."},
     "L4,1 M3,2 U2,3", {".....", ".....", ".....", "....."},
     {".....", "..###", "..###", "..###"}, 0},
    {"released right of the map: marks nothing, the press cleared", ID_TOOL_SELECT_RECT,
     {"....", "...."}, {"#...", "...."}, "L1,0 M2,1 U9,1", {"....", "...."}, {"....", "...."}, 0},
    {"Ctrl adds the rectangle to the selection", ID_TOOL_SELECT_RECT,
     {"....", "...."}, {"#...", "...."}, "C L2,0 U3,1 c", {"....", "...."}, {"#.##", "..##"}, 0},
    {"release after a press outside the map applies nothing", ID_TOOL_SELECT_RECT,
     {"....", "...."}, {}, "L0,0 U0,0 L9,9 U3,1", {"....", "...."}, {"#...", "...."}, 0},
    // Pen
    {"stroke of several cells is one undo step", ID_TOOL_PEN, {"....", "...."}, {},
     "L0,0 M1,0 M1,1 M3,1 U3,1", {"55..", ".555"}, {}, 1},
    {"press outside the selection paints nothing", ID_TOOL_PEN, {"....", "...."},
     {"....", ".##."}, "L0,0 U0,0", {"....", "...."}, {}, 0},
    {"stroke from a selected cell paints only selected cells", ID_TOOL_PEN,
     {"....", "...."}, {"....", ".##."}, "L1,1 M2,1 M3,1 U3,1", {"....", ".55."}, {}, 1},
    {"a jump paints only the selected cells of its line", ID_TOOL_PEN,
     {"......", "......"}, {"#.#.#.", ".#.#.#"}, "L0,0 M5,1 U5,1", {"5.5...", "...5.5"}, {}, 1},
    {"a jump after the pointer left the map draws from the last cell on it", ID_TOOL_PEN,
     {"....", "...."}, {}, "L0,0 M9,0 M3,1 U3,1", {"55..", "..55"}, {}, 1},
    {"stroke from outside the selection paints what it enters, no undo step", ID_TOOL_PEN,
     {"....", "...."}, {"....", ".##."}, "L0,0 M1,1 M2,1 M3,1 U3,1", {"....", ".55."}, {}, 0},
    {"drag with only the right button paints nothing", ID_TOOL_PEN, {"...."}, {},
     "R0,0 M1,0 M2,0 r", {"...."}, {}, 0},
    {"left button let go outside the view ends the stroke", ID_TOOL_PEN, {"....", "...."}, {},
     "L0,0 l M1,0 M2,0", {"5...", "...."}, {}, 1},
    // Rectangle pen
    {"rectangle from (0,0) to (2,1)", ID_TOOL_PEN_RECT, {"....", "....", "...."}, {},
     "L0,0 M1,1 U2,1", {"555.", "555.", "...."}, {}, 1},
    {"released outside the map: no step, no change", ID_TOOL_PEN_RECT, {"....", "...."}, {},
     "L0,0 M1,1 U1,7", {"....", "...."}, {}, 0},
    {"only selected cells of the rectangle", ID_TOOL_PEN_RECT, {"....", "...."},
     {"#..#", ".#.."}, "L3,1 U0,0", {"5..5", ".5.."}, {}, 1},
    {"released after the button went up outside the view", ID_TOOL_PEN_RECT, {"....", "...."}, {},
     "L0,0 l M1,1 U2,1", {"....", "...."}, {}, 0},
    // Fill and replace act on the press alone
    {"fill without selection", ID_TOOL_FILL, {"1.", ".3"}, {}, "L0,1 U0,1", {"55", "55"}, {}, 1},
    {"fill pressed outside the selection still records a step", ID_TOOL_FILL, {"1.", ".3"},
     {"#.", ".."}, "L1,1 U1,1", {"1.", ".3"}, {"#.", ".."}, 1},
    {"replace without selection", ID_TOOL_REPLACE, {"12", "22"}, {}, "L0,0 M1,1 U1,1",
     {"15", "55"}, {}, 1},
    // Move
    {"press without selection lifts one cell, drag and drop it", ID_TOOL_MOVE,
     {"....", ".3..", "...."}, {}, "L1,1 M2,1 M3,2 U3,2 L0,0 U0,0",
     {"....", "....", "...3"}, {"....", "....", "...."}, 1},
    {"lift the selection, drag, drop outside it", ID_TOOL_MOVE,
     {"12..", "....", "...."}, {"##..", "....", "...."}, "L0,0 M1,1 U1,1 L3,0 U3,0",
     {"....", ".12.", "...."}, {"....", "....", "...."}, 1},
    {"press on an unselected cell with a selection does nothing", ID_TOOL_MOVE,
     {"12..", "...."}, {"#...", "...."}, "L1,0 M2,1 U2,1", {"12..", "...."}, {"#...", "...."}, 0},
    {"press one past the block's right edge drops it in place", ID_TOOL_MOVE,
     {"12..", "...."}, {"##..", "...."}, "L0,0 U0,0 L2,0 M3,1 U3,1", {"12..", "...."}, {}, 1},
    {"right drag moves a grabbed block too", ID_TOOL_MOVE,
     {"7...", "....", "...."}, {}, "L0,0 U0,0 R2,1 M3,2 r L0,1 U0,1",
     {"....", ".7..", "...."}, {}, 1},
    {"a right press leaves a floating block floating", ID_TOOL_MOVE,
     {"7...", "...."}, {}, "L0,0 M1,0 U1,0 R3,1 r", {"....", "...."}, {}, 1, 1},
    {"another tool's left press writes a floating block first", ID_TOOL_MOVE,
     {"7...", "...."}, {}, "L0,0 M1,0 U1,0 P L3,1 U3,1", {".7..", "...5"}, {}, 2},
};

// PaletteDoc supplies the document with an open palette, which the painting and picking tests
// need.
class ToolsTest : public PaletteDoc {};

}  // namespace

TEST_F(ToolsTest, Scripts)
{
    // One document serves all cases, so whatever a script can leave behind is put back before the
    // next one.
    for (const ToolCase& c : kCases) {
        SCOPED_TRACE(c.name);
        HeldInput input;
        SetChips(doc, c.chips);
        // A case without a selection does not clear an earlier one here; it relies on SetChips
        // leaving none.
        if (!c.selection.empty())
            SetSelection(doc, c.selection);
        // After SetChips and SetSelection, so that only steps recorded by the script are counted.
        doc.m_undo = {};
        doc.m_undoCount = 0;
        // Lines are drawn from the last cell, so a position left by the previous script could
        // stretch the first line of this one.
        doc.m_anchor = doc.m_cursor = doc.m_prevCursor = CPoint(0, 0);
        doc.m_tool = c.tool;
        // Drops a block that still floats from the case before. One case ends that way on purpose,
        // and the next left press would write its chip into the new map.
        doc.m_clip = ClipBlock{};
        doc.m_leftDown = doc.m_rightDown = 0;
        RunScript(doc, input, c.script);
        EXPECT_EQ(Chips(doc), c.expectedChips);
        // Skipped for cases where the selection is not the point; the map, the undo count and the
        // floating flag are compared every time.
        if (!c.expectedSelection.empty()) {
            EXPECT_EQ(Selection(doc), c.expectedSelection);
        }
        EXPECT_EQ(doc.m_undoCount, c.undoSteps);
        EXPECT_EQ(doc.m_clip.floating, c.floating);
    }
}

TEST_F(ToolsTest, EyedropperAndRightPickMoveThePaletteFrames)
{
    HeldInput input;
    SetChips(doc, {"3.7", "9.5"});
    doc.OnTool(ID_TOOL_EYEDROPPER);
    // The drag passes chip 3, an empty cell and chip 7, and the last chip found wins. Numbers run
    // down the columns of the 4 × 4 palette: 7 = 1 * 4 + 3, so column 1, row 3.
    RunScript(doc, input, "L0,0 M1,0 M2,0 U2,0");
    EXPECT_EQ(doc.m_pParts->m_primary, PalettePosFromChip(7, 4, 4));   // (1, 3)
    // With the eyedropper a right press sets the secondary frame; with the pen, further down, it
    // sets the primary one. Chip 5 = 1 * 4 + 1 gives (1, 1).
    RunScript(doc, input, "R2,1 r");
    EXPECT_EQ(doc.m_pParts->m_secondary, CPoint(1, 1));                // chip 5
    RunScript(doc, input, "R1,1 r");                                    // empty: kept
    EXPECT_EQ(doc.m_pParts->m_secondary, CPoint(1, 1));

    doc.OnTool(ID_TOOL_PEN);
    RunScript(doc, input, "R0,1 r");
    // 9 = 2 * 4 + 1, so column 2, row 1.
    EXPECT_EQ(doc.m_pParts->m_primary, CPoint(2, 1));                  // chip 9
    EXPECT_EQ(doc.m_pParts->PrimaryChip(), 9);
    RunScript(doc, input, "R1,0 r");
    EXPECT_EQ(doc.m_pParts->m_primary, CPoint(2, 1));
    // Picking must not paint or record a step, even with the pen as the current tool.
    EXPECT_EQ(Chips(doc), (Picture{"3.7", "9.5"}));
    EXPECT_EQ(doc.m_undoCount, 0);
}

TEST_F(ToolsTest, HoverMovesTheCursorThatPasteUses)
{
    HeldInput input;
    SetChips(doc, {"8....", ".....", "....."});
    SetSelection(doc, {"#....", ".....", "....."});
    doc.OnEditCopy();
    // A known start, so that the first move has a definite previous cell to leave behind.
    doc.m_cursor = CPoint(1, 1);
    doc.OnMapMouseMove(PointOf(4, 2));
    EXPECT_EQ(doc.m_cursor, CPoint(4, 2));
    EXPECT_EQ(doc.m_prevCursor, CPoint(1, 1));
    doc.OnMapMouseMove(PointOf(4, 2));  // same cell: nothing
    // x 84 is the last pixel of column 4 (68 to 84) and y 35 lies in row 2 (34 to 50). Had this
    // counted as a move, the previous cursor would now be (4, 2) as well.
    doc.OnMapMouseMove(CPoint(4 * 17 + 16, 2 * 17 + 1));
    EXPECT_EQ(doc.m_prevCursor, CPoint(1, 1));
    doc.OnMapMouseMove(PointOf(9, 0));      // outside: ignored
    EXPECT_EQ(doc.m_cursor, CPoint(4, 2));
    doc.OnEditPaste();
    // Paste puts the block's top-left corner at the hovered cell, not at the cell it was copied
    // from.
    EXPECT_EQ(CPoint(doc.m_clip.x, doc.m_clip.y), CPoint(4, 2));
}

TEST(CellFromPoint, PitchZoomAndOutside)
{
    // The pitch comes from the global chip size: 16 pixels and 1 for the grid line make the 17
    // used below.
    ResetDrawingSettings();
    CPlenwickDoc doc;
    EXPECT_EQ(doc.CellFromPoint(CPoint(0, 0)), CPoint(0, 0));
    EXPECT_EQ(doc.CellFromPoint(CPoint(16, 16)), CPoint(0, 0));
    // 17 / 17 and 33 / 17 both give 1: pixel 17 is the first and 33 the last of the second cell.
    EXPECT_EQ(doc.CellFromPoint(CPoint(17, 33)), CPoint(1, 1));
    EXPECT_EQ(doc.CellFromPoint(CPoint(31 * 17 + 16, 15 * 17 + 16)), CPoint(31, 15));
    // The last column ends at 31 * 17 + 16 = 543, so 544 is the first pixel outside.
    EXPECT_EQ(doc.CellFromPoint(CPoint(32 * 17, 0)), CPoint(-1, -1));
    EXPECT_EQ(doc.CellFromPoint(CPoint(0, 16 * 17)), CPoint(-1, -1));
    // Needs its own test in the document, because -1 / 17 truncates to 0 in C++ and would hit the
    // first column.
    EXPECT_EQ(doc.CellFromPoint(CPoint(-1, 5)), CPoint(-1, -1));
    doc.m_zoom = 1.5;  // pitch 25
    // 16 * 1.5 + 1 = 25, so 49 is the end of column 1 and 50 the start of row 2. The grid line is
    // not zoomed.
    EXPECT_EQ(doc.CellFromPoint(CPoint(49, 50)), CPoint(1, 2));
    doc.m_zoom = 0.5;  // pitch 9
    EXPECT_EQ(doc.CellFromPoint(CPoint(9, 17)), CPoint(1, 1));
    doc.ResizeMap(0, 3, 1);
    // With no columns even the origin is outside.
    EXPECT_EQ(doc.CellFromPoint(CPoint(0, 0)), CPoint(-1, -1));
}

TEST(ToolCommands, DisabledWithoutAPaletteWithTheMarkKept)
{
    CPlenwickDoc doc;
    const UINT tools[] = {ID_TOOL_SELECT, ID_TOOL_SELECT_RECT, ID_TOOL_PEN, ID_TOOL_PEN_RECT,
                          ID_TOOL_FILL, ID_TOOL_REPLACE, ID_TOOL_EYEDROPPER, ID_TOOL_MOVE};
    // A null second argument runs the command; a CCmdUI asks for its state instead. Run this way,
    // the tool changes even though its item is disabled.
    doc.OnCmdMsg(ID_TOOL_FILL, nullptr);
    EXPECT_EQ(doc.m_tool, UINT(ID_TOOL_FILL));
    for (const UINT id : tools) {
        CCmdUI ui(id);
        ASSERT_TRUE(doc.OnCmdMsg(id, &ui));
        EXPECT_FALSE(ui.m_enabled) << id;
        EXPECT_TRUE(ui.m_radio);
        // The mark follows the current tool, so of the eight just Fill carries it, enabled or not.
        EXPECT_EQ(ui.m_checked, id == ID_TOOL_FILL) << id;
    }
    CCmdUI deselect(ID_TOOL_DESELECT);
    doc.OnCmdMsg(ID_TOOL_DESELECT, &deselect);
    // Deselect acts at once and is no tool, so it needs no palette and shows no mark.
    EXPECT_TRUE(deselect.m_enabled);
    EXPECT_FALSE(deselect.m_checked);
}

TEST_F(ToolsTest, ToolCommandsOnlySwitchTheToolAndDeselectOnlyUnmarks)
{
    SetChips(doc, {"12", ".."});
    SetSelection(doc, {"#.", ".."});
    doc.OnEditCopy();
    doc.m_cursor = CPoint(1, 1);
    doc.OnEditPaste();              // floats "1" at (1, 1), selection cleared
    // Marks cells again while the block floats, so that the switch of tool has both a block and a
    // selection it could wrongly touch.
    SetSelection(doc, {"##", ".."});
    doc.OnCmdMsg(ID_TOOL_PEN, nullptr);
    EXPECT_EQ(doc.m_tool, UINT(ID_TOOL_PEN));
    EXPECT_EQ(doc.m_clip.floating, 1);
    EXPECT_EQ(Selection(doc), (Picture{"##", ".."}));
    CCmdUI ui(ID_TOOL_PEN);
    doc.OnCmdMsg(ID_TOOL_PEN, &ui);
    EXPECT_TRUE(ui.m_enabled);
    EXPECT_TRUE(ui.m_checked);

    doc.OnCmdMsg(ID_TOOL_DESELECT, nullptr);
    EXPECT_EQ(Selection(doc), (Picture{"..", ".."}));
    // The flag and the marks are kept apart and have to be cleared together.
    EXPECT_EQ(doc.m_hasSelection, 0);
    EXPECT_EQ(doc.m_tool, UINT(ID_TOOL_PEN));
    EXPECT_EQ(doc.m_clip.floating, 1);
    // The floating 1 is not part of the cells until it is dropped, so (1, 1) still reads as empty.
    EXPECT_EQ(Chips(doc), (Picture{"12", ".."}));
}

namespace {
// A bare view: only its scroll positions matter to the hit test.
class ScrollOnlyView : public CView {
public:
    void OnDraw(CDC*) override {}
};
}  // namespace

TEST(CellFromPoint, AddsTheScrollPositionsOfTheView)
{
    ResetDrawingSettings();
    CPlenwickDoc doc;
    ScrollOnlyView view;
    view.CreateView(nullptr, &doc);
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    // A range of 0 to 999 with a page of 100 allows positions up to 900, so 30 and 40 are taken
    // unclamped.
    info.nMax = 999;
    info.nPage = 100;
    info.nPos = 30;
    view.SetScrollInfo(SB_HORZ, &info);
    info.nPos = 40;
    view.SetScrollInfo(SB_VERT, &info);
    ASSERT_EQ(view.GetScrollPos(SB_HORZ), 30);
    doc.m_zoom = 1.5;  // pitch 25
    // (49 + 30) / 25 and (50 + 40) / 25 both give 3; unscrolled, the same point is cell (1, 2).
    EXPECT_EQ(doc.CellFromPoint(CPoint(49, 50)), CPoint(3, 3));
    // 10 + 40 = 50 is the first pixel of row 2, which shows that the vertical position is added
    // before dividing.
    EXPECT_EQ(doc.CellFromPoint(CPoint(49, 10)), CPoint(3, 2));
}
