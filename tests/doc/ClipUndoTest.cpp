// Block buffer and undo history, driven through the document's own operations.
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/doc/EditKit.h"
#include "platform/Cmd.h"
#include "res/Ids.h"

using namespace edit_kit;

namespace {

// GoogleTest builds a new fixture object for each test, so a test starts with an empty block
// buffer and an empty history. The drawing settings live outside the document and outlast it,
// which is why SetUp resets them. Members are built in declaration order, so the responder exists
// before the document and is destroyed after it.
class ClipTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDrawingSettings(); }
    testing_support::RecordingResponder responder;
    CPlenwickDoc doc;
};

// Asks for the undo state the way a menu update does: OnCmdMsg with a CCmdUI lets the handler set
// the enabled flag and undoes nothing. The same call with nullptr in place of the CCmdUI runs the
// command. The inner expectation catches a command that nobody handled, since the flag would then
// say nothing about the history.
bool UndoEnabled(CPlenwickDoc& doc)
{
    CCmdUI ui(ID_EDIT_UNDO);
    EXPECT_TRUE(doc.OnCmdMsg(ID_EDIT_UNDO, &ui));
    return ui.m_enabled;
}

}  // namespace

// The block is the bounding box of the selected cells, here columns 0 to 2 and rows 0 to 2. Cells
// inside the box that were not selected (2, 3, 5 and 6) stay on the map and become holes in the
// block.
TEST_F(ClipTest, CutOfAnLShapeLeavesAHoleThatKeepsTheMapUnderIt)
{
    SetChips(doc, {"123..",
                   "456..",
                   "789..",
                   "....."});
    SetSelection(doc, {"#....",
                       "#....",
                       "###..",
                       "....."});
    doc.OnEditCut();
    EXPECT_EQ(Chips(doc), (Picture{".23..",
                                   ".56..",
                                   ".....",
                                   "....."}));
    EXPECT_EQ(Block(doc), (Picture{"1..",
                                   "4..",
                                   "789"}));
    EXPECT_EQ(doc.m_hasSelection, 0);
    EXPECT_EQ(Selection(doc)[2], ".....");
    EXPECT_EQ(doc.m_clip.floating, 0);
    // (-1, -1) is the position a block has after a cut, before a paste gives it a place.
    EXPECT_EQ(CPoint(doc.m_clip.x, doc.m_clip.y), CPoint(-1, -1));

    // With the block's left column on column 1, the 1 replaces the 2, while the hole beside it
    // leaves the 3 alone, so row 0 turns from ".23.." into ".13..". Row 1 does the same with 4, 5
    // and 6.
    doc.m_cursor = CPoint(1, 0);
    doc.OnEditPaste();
    EXPECT_EQ(doc.m_tool, UINT(ID_TOOL_MOVE));
    EXPECT_EQ(doc.m_clip.floating, 1);
    EXPECT_EQ(Chips(doc)[2], ".....");  // floating, not yet written
    doc.DropBlock();
    EXPECT_EQ(Chips(doc), (Picture{".13..",
                                   ".46..",
                                   ".789.",
                                   "....."}));
    EXPECT_EQ(doc.m_clip.floating, 0);
}

// A selected empty cell and an unselected cell look the same in the buffer. The middle of "1.2" is
// therefore a hole, and dropping the block on "999" gives "192" and not "1.2".
TEST_F(ClipTest, SelectedEmptyCellsBecomeHolesSoPasteNeverEmptiesACell)
{
    SetChips(doc, {"1.2",
                   "999"});
    SetSelection(doc, {"###",
                       "..."});
    doc.OnEditCut();
    EXPECT_EQ(Block(doc), (Picture{"1.2"}));
    doc.m_cursor = CPoint(0, 1);
    doc.OnEditPaste();
    doc.DropBlock();
    EXPECT_EQ(Chips(doc), (Picture{"...",
                                   "192"}));
}

TEST_F(ClipTest, CopyKeepsGridAndSelectionAndPastingTwiceWritesTheFirstBlock)
{
    SetChips(doc, {"12....",
                   "......"});
    SetSelection(doc, {"##....",
                       "......"});
    doc.OnEditCopy();
    EXPECT_EQ(Chips(doc)[0], "12....");
    EXPECT_EQ(Selection(doc)[0], "##....");
    EXPECT_EQ(doc.m_hasSelection, 1);
    EXPECT_EQ(Block(doc), (Picture{"12"}));

    // The first paste floats over columns 2 and 3. The second paste drops it there before floating
    // a new block at (3, 1), so row 0 becomes "1212.." while row 1 stays empty until DropBlock.
    doc.m_cursor = CPoint(2, 0);
    doc.OnEditPaste();
    EXPECT_EQ(doc.m_hasSelection, 0);  // paste unmarks every cell
    doc.m_cursor = CPoint(3, 1);
    doc.OnEditPaste();
    EXPECT_EQ(Chips(doc), (Picture{"1212..",
                                   "......"}));
    EXPECT_EQ(doc.m_clip.floating, 1);
    EXPECT_EQ(CPoint(doc.m_clip.x, doc.m_clip.y), CPoint(3, 1));
    doc.DropBlock();
    EXPECT_EQ(Chips(doc)[1], "...12.");
}

// Cut and copy while a block floats take it off the map unwritten; the buffer keeps it.
TEST_F(ClipTest, CutOrCopyWhileFloatingRemovesTheBlockWithoutWritingIt)
{
    // Both passes use the same document, so each one sets up its own chips, selection and buffer
    // again.
    for (const bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "cut" : "copy");
        SetChips(doc, {"7...",
                       "...."});
        SetSelection(doc, {"#...",
                           "...."});
        doc.OnEditCopy();
        doc.m_cursor = CPoint(2, 1);
        doc.OnEditPaste();
        // The paste unmarked the cells, so the selection has to be made again. Without it, a cut
        // that wrongly ignored the floating block would find nothing to take and the mistake would
        // not show.
        SetSelection(doc, {"#...",
                           "...."});  // a selection that a real cut would take
        cut ? doc.OnEditCut() : doc.OnEditCopy();
        EXPECT_EQ(doc.m_clip.floating, 0);
        EXPECT_EQ(Chips(doc), (Picture{"7...",
                                       "...."}));
        EXPECT_EQ(Block(doc), (Picture{"7"}));
        // Taking back a floating block is a complete action of its own and does not go on to ask
        // for a range.
        EXPECT_TRUE(responder.messages.empty());

        // The buffer still holds the 7, so it can be placed somewhere else: at (3, 0) it gives
        // "7..7".
        doc.m_cursor = CPoint(3, 0);
        doc.OnEditPaste();
        doc.DropBlock();
        EXPECT_EQ(Chips(doc), (Picture{"7..7",
                                       "...."}));
    }
}

TEST_F(ClipTest, CutOrCopyWithNothingSelectedAsksForARangeAndChangesNothing)
{
    for (const bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "cut" : "copy");
        // The responder collects messages across both passes, and the count below must be that of
        // one command.
        responder.messages.clear();
        SetChips(doc, {"34",
                       "56"});
        SetSelection(doc, {"#.",
                           ".."});
        doc.OnEditCopy();  // the buffer now holds "3"
        SetSelection(doc, {"..",
                           ".."});
        cut ? doc.OnEditCut() : doc.OnEditCopy();
        ASSERT_EQ(responder.messages.size(), 1u);
        EXPECT_EQ(responder.messages[0].text, CString(L"範囲を設定してください"));
        EXPECT_EQ(responder.messages[0].caption, CString(L"Error"));
        EXPECT_EQ(Chips(doc), (Picture{"34",
                                       "56"}));
        // A refused cut or copy must leave the earlier block in the buffer and not replace it with
        // an empty one.
        EXPECT_EQ(Block(doc), (Picture{"3"}));
    }
}

// The three sizes differ in storage: width 0 has no columns at all, while 5 x 0 has five columns
// without cells. Code that reads the first cell of column 0 would fail on either.
TEST_F(ClipTest, MapsWithoutCellsHaveNothingToCutOrCopy)
{
    for (const CSize size : {CSize(0, 5), CSize(5, 0), CSize(0, 0)}) {
        SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy);
        responder.messages.clear();
        doc.ResizeMap(size.cx, size.cy, 1);
        doc.m_hasSelection = 1;  // a stale flag must not make cut look for cells
        doc.OnEditCut();
        doc.OnEditCopy();
        // Cut and copy each report the missing range once, despite the raised flag.
        EXPECT_EQ(responder.messages.size(), 2u);
        doc.m_cursor = CPoint(0, 0);
        doc.OnEditPaste();
        doc.DropBlock();  // the old block falls wholly outside
        EXPECT_EQ(doc.m_mapWidth, size.cx);
    }
}

TEST_F(ClipTest, BlockPastPartlyOffTheMapKeepsOnlyItsOnMapCells)
{
    SetChips(doc, {"12",
                   "34"});
    SetSelection(doc, {"##",
                       "##"});
    doc.OnEditCopy();
    SetChips(doc, {"...",
                   "..."});
    // Only the block's top left cell fits on the 3 x 2 map. The 1 lands on (2, 1), and 2, 3 and 4
    // would fall on column 3 or row 2.
    doc.m_cursor = CPoint(2, 1);
    doc.OnEditPaste();
    doc.DropBlock();
    EXPECT_EQ(Chips(doc), (Picture{"...",
                                   "..1"}));
    doc.OnEditPaste();
    // While a block floats, (-1, -1) is an ordinary position, although a cut leaves the same pair
    // behind. Block cell (1, 1), the 4, lands on map cell (0, 0) and the other three are clipped.
    doc.m_clip.x = -1;  // hanging over the left and top edges
    doc.m_clip.y = -1;
    doc.DropBlock();
    EXPECT_EQ(Chips(doc), (Picture{"4..",
                                   "..1"}));
    doc.OnEditPaste();
    doc.m_clip.x = -1000000;  // wholly off the map
    doc.DropBlock();
    EXPECT_EQ(Chips(doc), (Picture{"4..",
                                   "..1"}));
}

// The floating flag goes up even though the buffer is empty. Code that reads the flag must
// therefore cope with a block of width 0, and DropBlock then writes nothing.
TEST_F(ClipTest, PasteBeforeAnyCutFloatsNothingAndSelectsTheMoveTool)
{
    SetChips(doc, {"12"});
    doc.OnEditPaste();
    EXPECT_EQ(doc.m_tool, UINT(ID_TOOL_MOVE));
    EXPECT_EQ(doc.m_clip.floating, 1);
    EXPECT_EQ(doc.m_clip.width, 0);
    doc.DropBlock();
    EXPECT_EQ(Chips(doc), (Picture{"12"}));
}

// Nine steps, each one changed cell; eight undos give back the grids before steps 9..2.
TEST_F(ClipTest, HistoryHoldsEightStepsAndTheNinthPushDropsTheOldest)
{
    SetChips(doc, {"........."});
    std::vector<Picture> before;
    for (int step = 0; step < 9; ++step) {
        before.push_back(Chips(doc));
        // A push records the grid as it stands, so it has to come before the edit it is meant to
        // undo.
        doc.PushUndo();
        doc.m_cells.WriteColumn(step)[0] = step;
        EXPECT_LE(doc.m_undoCount, 8);
    }
    EXPECT_EQ(doc.m_undoCount, 8);
    // The eight undos give back before[8] down to before[1]. before[0], the wholly empty row, was
    // dropped by the ninth push, so the 0 in column 0 can no longer be undone.
    for (int step = 8; step >= 1; --step) {
        ASSERT_TRUE(UndoEnabled(doc));
        doc.OnCmdMsg(ID_EDIT_UNDO, nullptr);
        EXPECT_EQ(Chips(doc), before[step]) << "undo back before step " << step;
    }
    EXPECT_EQ(Chips(doc), (Picture{"0........"}));  // the first step is gone for good
    EXPECT_FALSE(UndoEnabled(doc));
    doc.OnEditUndo();  // does nothing on an empty history
    EXPECT_EQ(Chips(doc), (Picture{"0........"}));
    // Undone steps must release their grids and not leave old cells behind in the slots.
    for (const UndoSnapshot& slot : doc.m_undo)
        EXPECT_TRUE(slot.cells.empty());
}

// The snapshots are 2 x 3 and then 4 x 1, where the kept overlap is "12..". ResizeMap records no
// step by itself: if it did, the second undo would stop at "12.." again.
TEST_F(ClipTest, UndoRestoresTheMapSizeWithItsChips)
{
    SetChips(doc, {"12",
                   "34",
                   "56"});
    doc.PushUndo();
    doc.ResizeMap(4, 1, 0);
    doc.PushUndo();
    doc.ResizeMap(7, 7, 1);
    doc.OnEditUndo();
    EXPECT_EQ(Chips(doc), (Picture{"12.."}));
    doc.OnEditUndo();
    EXPECT_EQ(Chips(doc), (Picture{"12",
                                   "34",
                                   "56"}));
    EXPECT_EQ(doc.m_mapWidth, 2);
    EXPECT_EQ(doc.m_mapHeight, 3);
}

// A full history at one size then a push at another: every slot keeps its own size.
TEST_F(ClipTest, FullHistoryAcrossASizeChange)
{
    SetChips(doc, {"...."});
    for (int step = 0; step < 8; ++step) {
        doc.PushUndo();
        doc.m_cells.WriteColumn(step % 4)[0] = step;
    }
    const Picture wide = Chips(doc);
    doc.PushUndo();          // falls off the oldest, records "4567" at 4 × 1
    doc.ResizeMap(2, 2, 1);
    doc.m_cells.WriteColumn(1)[1] = 9;
    // The history now holds six steps from the loop, the 4 x 1 grid "4567" and this 2 x 2 grid.
    // Two undos use up the last two, which leaves the six counted at the end.
    doc.PushUndo();          // a 2 × 2 step into a full history of 4 × 1 grids
    doc.m_cells.WriteColumn(0)[0] = 8;
    doc.OnEditUndo();
    EXPECT_EQ(Chips(doc), (Picture{"..",
                                   ".9"}));
    doc.OnEditUndo();
    EXPECT_EQ(Chips(doc), wide);
    int left = 0;
    while (UndoEnabled(doc)) {
        doc.OnEditUndo();
        ++left;
        EXPECT_EQ(doc.m_mapWidth, 4);
    }
    EXPECT_EQ(left, 6);
}

TEST_F(ClipTest, UndoWhileFloatingUndoesThePasteAndTheStepBeforeIt)
{
    SetChips(doc, {"1...",
                   "...."});
    doc.PushUndo();
    doc.m_cells.WriteColumn(3)[1] = 2;  // the recorded edit
    SetSelection(doc, {"#...",
                       "...."});
    doc.OnEditCopy();
    doc.m_cursor = CPoint(2, 0);
    doc.OnEditPaste();
    // One undo takes away both the floating block and the recorded edit, so the 2 at (3, 1) is
    // gone as well.
    doc.OnEditUndo();
    EXPECT_EQ(doc.m_clip.floating, 0);
    EXPECT_EQ(Chips(doc), (Picture{"1...",
                                   "...."}));
    EXPECT_EQ(Block(doc), (Picture{"1"}));  // a later paste can place it again
}

// The step is pushed while two cells are marked. Undo brings back the chips but not the marks, and
// the flag is lowered to match.
TEST_F(ClipTest, UndoLeavesNoSelection)
{
    SetChips(doc, {"12",
                   "34"});
    SetSelection(doc, {"#.",
                       ".#"});
    doc.PushUndo();
    doc.OnEditUndo();
    EXPECT_EQ(Selection(doc), (Picture{"..",
                                       ".."}));
    EXPECT_EQ(doc.m_hasSelection, 0);
    EXPECT_EQ(Chips(doc), (Picture{"12",
                                   "34"}));
}

// Out of memory while a push records its step: nothing is recorded, the history stays
// whole and the user is told. Runs in a child process whose address space is capped.
int PushWithCappedMemory()
{
    testing_support::RecordingResponder responder;
    CPlenwickDoc doc;
    doc.ResizeMap(4, 4, 1);
    doc.m_cells.WriteColumn(1)[2] = 3;
    doc.PushUndo();
    doc.ResizeMap(65536, 2, 0);   // a step's table of 65536 columns cannot fit under the cap
    long pages = 0;
    // The first number in statm is the size of the address space in pages. The cap lies 256 KiB
    // above it: 3000 pages of 4096 bytes give 12288000 + 262144 = 12550144 bytes.
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const rlim_t cap = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (256u << 10);
    const rlimit limit{cap, cap};
    setrlimit(RLIMIT_AS, &limit);
    doc.PushUndo();
    // The count stays at 1, slot 1 holds no half-copied grid, slot 0 is still the 4 x 4 step, and
    // the map keeps its new height of 2.
    const bool kept = doc.m_undoCount == 1 && doc.m_undo[1].cells.empty() &&
                      doc.m_undo[0].height == 4 && doc.m_mapHeight == 2;
    const bool told = responder.messages.size() == 1 && responder.messages[0].caption == CString(L"Error");
    const rlimit open{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &open);
    doc.OnEditUndo();
    const bool restored = doc.m_mapHeight == 4 && doc.m_cells[1][2].chip == 3;
    return (kept ? 0 : 1) | (told ? 0 : 2) | (restored ? 0 : 4);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines a macro for the sanitizer, while Clang answers through __has_feature. That query
// sits in its own nested #if because a preprocessor without __has_feature could not parse it as
// part of the condition above.
#define PLENWICK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLENWICK_UNDER_ASAN 1
#endif
#endif

TEST(UndoMemoryDeathTest, FailedPushRecordsNothing)
{
#if defined(PLENWICK_UNDER_ASAN)
    GTEST_SKIP() << "the address sanitizer ends the program on exhausted memory";
#endif
    GTEST_FLAG_SET(death_test_style, "fast");
    // EXPECT_EXIT runs the statement in a child process, so the cap does not reach the other
    // tests. _Exit hands over the bits as the exit status without running static destructors or
    // exit handlers.
    EXPECT_EXIT(std::_Exit(PushWithCappedMemory()), ::testing::ExitedWithCode(0), "");
}
