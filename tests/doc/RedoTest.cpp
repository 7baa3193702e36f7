// Redo, and steps that share the map's columns: no edit may reach a recorded step, and
// no step may reach the map, whatever the order of edits, undos and redos.
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "platform/Cmd.h"
#include "res/Ids.h"
#include "tests/doc/EditKit.h"

using namespace edit_kit;

namespace {

Picture PictureOf(const UndoSnapshot& step)
{
    Picture rows(std::size_t(step.height), std::string(std::size_t(step.width), ' '));
    for (int y = 0; y < step.height; ++y)
        for (int x = 0; x < step.width; ++x)
            rows[y][x] = CharOf(step.cells[x][y].chip);
    return rows;
}

bool Enabled(CPlenwickDoc& doc, UINT id)
{
    CCmdUI ui(id);
    EXPECT_TRUE(doc.OnCmdMsg(id, &ui));
    return ui.m_enabled;
}

void Undo(CPlenwickDoc& doc) { doc.OnCmdMsg(ID_EDIT_UNDO, nullptr); }
void Redo(CPlenwickDoc& doc) { doc.OnCmdMsg(ID_EDIT_REDO, nullptr); }

class RedoTest : public PaletteDoc {
protected:
    void PenAt(int x, int y)
    {
        doc.OnTool(ID_TOOL_PEN);
        input.Press(Qt::LeftButton);
        doc.OnMapLButtonDown(PointOf(x, y));
        input.Release(Qt::LeftButton);
        doc.OnMapLButtonUp(PointOf(x, y));
    }
    HeldInput input;
};

}  // namespace

// Nine pens, eight undos, then redo walks forward again newest first, up to eight.
TEST_F(RedoTest, RedoReappliesUndoneStepsNewestFirst)
{
    SetChips(doc, {"........."});
    std::vector<Picture> after;
    for (int step = 0; step < 9; ++step) {
        PenAt(step, 0);
        after.push_back(Chips(doc));
    }
    EXPECT_FALSE(Enabled(doc, ID_EDIT_REDO));
    for (int i = 0; i < 8; ++i)
        Undo(doc);
    EXPECT_EQ(Chips(doc), (Picture{"5........"}));
    EXPECT_EQ(doc.m_redoCount, 8);
    for (int step = 1; step < 9; ++step) {
        ASSERT_TRUE(Enabled(doc, ID_EDIT_REDO));
        Redo(doc);
        EXPECT_EQ(Chips(doc), after[step]) << "redo of step " << step;
    }
    EXPECT_FALSE(Enabled(doc, ID_EDIT_REDO));
    Redo(doc);  // nothing held: nothing happens
    EXPECT_EQ(Chips(doc), after[8]);
    EXPECT_EQ(doc.m_undoCount, 8);

    // Undo after redo takes the redone step back again.
    Undo(doc);
    EXPECT_EQ(Chips(doc), after[7]);
    Redo(doc);
    EXPECT_EQ(Chips(doc), after[8]);
}

TEST_F(RedoTest, RedoRestoresAndLeavesWhatUndoDoes)
{
    SetChips(doc, {"12..",
                   "...."});
    doc.PushUndo();
    doc.ResizeMap(3, 3, 0);
    doc.m_cells.WriteColumn(2)[2] = 7;
    const Picture edited = Chips(doc);
    Undo(doc);
    EXPECT_EQ(doc.m_mapWidth, 4);
    doc.m_zoom = 2.0;
    // A block pasted over the undone map floats while redo runs: it is dropped, then
    // gone with the map replaced, and the buffer keeps it.
    SetSelection(doc, {"#...",
                       "...."});
    doc.OnEditCopy();
    doc.m_cursor = CPoint(3, 1);
    doc.OnEditPaste();
    SetSelection(doc, {"..#.",
                       "...."});
    ASSERT_TRUE(Enabled(doc, ID_EDIT_REDO)) << "selecting and pasting change no chip";
    Redo(doc);
    EXPECT_EQ(Chips(doc), edited);
    EXPECT_EQ(doc.m_mapWidth, 3);
    EXPECT_EQ(doc.m_mapHeight, 3);
    EXPECT_EQ(Selection(doc), (Picture{"...", "...", "..."}));
    EXPECT_EQ(doc.m_hasSelection, 0);
    EXPECT_EQ(doc.m_clip.floating, 0);
    EXPECT_EQ(Block(doc), (Picture{"1"}));
    EXPECT_EQ(doc.m_zoom, 2.0);
    EXPECT_EQ(doc.m_tool, UINT(ID_TOOL_MOVE));   // as the paste left it
    // The map that Redo replaced is the newest undo step, with the dropped block in it.
    Undo(doc);
    EXPECT_EQ(Chips(doc), (Picture{"12..",
                                   "...1"}));
}

// After one undo, which operations end the redo line.
struct AfterUndo {
    const char* name;
    std::function<void(CPlenwickDoc&, testing_support::TempDir&)> act;
    bool redoKept;
};

void PrintTo(const AfterUndo& c, std::ostream* os) { *os << c.name; }

class RedoLine : public RedoTest, public ::testing::WithParamInterface<AfterUndo> {};

TEST_P(RedoLine, EndsWithAnyChangeOfTheGrid)
{
    SetChips(doc, {"1.",
                   ".."});
    PenAt(1, 1);
    Undo(doc);
    ASSERT_TRUE(Enabled(doc, ID_EDIT_REDO));
    GetParam().act(doc, dir);
    EXPECT_EQ(Enabled(doc, ID_EDIT_REDO), GetParam().redoKept);
    EXPECT_EQ(doc.m_redoCount, GetParam().redoKept ? 1 : 0) << "a forgotten line holds no step";
}

const AfterUndo kAfterUndo[] = {
    {"PenPress", [](CPlenwickDoc& d, auto&) { d.OnTool(ID_TOOL_PEN); d.OnMapLButtonDown(PointOf(0, 1)); }, false},
    {"FillThatChangesNothing", [](CPlenwickDoc& d, auto&) { d.PushUndo(); d.FloodFill(0, 0); }, false},
    {"New", [](CPlenwickDoc& d, auto&) { d.ResizeMap(2, 2, 1); }, false},
    {"MapSizeUnchanged", [](CPlenwickDoc& d, auto&) { d.ResizeMap(2, 2, 0); }, false},
    {"LoadText", [](CPlenwickDoc& d, testing_support::TempDir& dir) {
         testing_support::WriteFileBytes(dir.Path("m.txt"), "2, 2\r\n1, -1\r\n-1, -1\r\n");
         ASSERT_EQ(d.OpenByExtension(dir.WPath("m.txt")), 1);
     }, false},
    {"ClosingThePalette", [](CPlenwickDoc& d, auto&) {
         d.m_pParts->DestroyWindow();
         ASSERT_TRUE(QTest::qWaitFor([&] { return d.m_pParts == nullptr; }, 2000));
     }, false},
    {"Cut", [](CPlenwickDoc& d, auto&) { SetSelection(d, {"#.", ".."}); d.OnEditCut(); }, false},
    {"DropOfABlock", [](CPlenwickDoc& d, auto&) {
         SetSelection(d, {"#.", ".."});
         d.OnEditCopy();
         d.m_cursor = CPoint(1, 0);
         d.OnEditPaste();
         d.DropBlock();
     }, false},
    {"SelectCopyPasteAndDeselect", [](CPlenwickDoc& d, auto&) {
         SetSelection(d, {"##", ".."});
         d.OnEditCopy();
         d.OnEditPaste();
         d.OnToolDeselect();
     }, true},
    {"CutOfEmptyCells", [](CPlenwickDoc& d, auto&) { SetSelection(d, {"..", "##"}); d.OnEditCut(); }, true},
    {"ZoomAndCountDirection", [](CPlenwickDoc& d, auto&) { d.OnZoom(ID_ZOOM_200); d.OnCountDirection(ID_COUNT_HORIZONTAL); }, true},
    {"Eyedropper", [](CPlenwickDoc& d, auto&) { d.OnTool(ID_TOOL_EYEDROPPER); d.OnMapLButtonDown(PointOf(0, 0)); }, true},
};

INSTANTIATE_TEST_SUITE_P(Operations, RedoLine, ::testing::ValuesIn(kAfterUndo),
                         [](const auto& info) { return std::string(info.param.name); });

// A step keeps the columns its edit did not touch in common with the map; undo and redo
// move whole grids without copying a column.
TEST_F(RedoTest, StepsShareTheColumnsThatDidNotChange)
{
    doc.ResizeMap(64, 32, 1);
    PenAt(3, 4);
    const UndoSnapshot& step = doc.m_undo[0];
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ(step.cells[x].Chips() == doc.m_cells[x].Chips(), x != 3) << x;
    const int* const before = step.cells[10].Chips();
    const int* const after = doc.m_cells[3].Chips();
    Undo(doc);
    EXPECT_EQ(doc.m_cells[10].Chips(), before);
    EXPECT_EQ(doc.m_redo[0].cells[3].Chips(), after);
    Redo(doc);
    EXPECT_EQ(doc.m_cells[3].Chips(), after);
    EXPECT_EQ(doc.m_undo[0].cells[10].Chips(), before);
    // Marking cells copies no column either.
    doc.m_cells.Mark(10, 0);
    EXPECT_EQ(doc.m_cells[10].Chips(), before);
}

// Closing the palette empties the map in place of its columns, not inside the steps.
TEST_F(RedoTest, ClosingThePaletteLeavesTheStepsWhole)
{
    SetChips(doc, {"12",
                   "3."});
    PenAt(1, 1);
    PenAt(0, 1);
    Undo(doc);
    doc.m_pParts->DestroyWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc.m_pParts == nullptr; }, 2000));
    EXPECT_EQ(Chips(doc), (Picture{"..",
                                   ".."}));
    Undo(doc);
    EXPECT_EQ(Chips(doc), (Picture{"12",
                                   "3."}));
}

// A long random session on a small map against a model of both histories: every step,
// held or moved between the two, keeps exactly the chips it was recorded with, and the
// map shows what Undo or Redo brought back. Strokes, fills across every column, blocks
// pasted over the right edge, cuts and resizes all write shared columns.
TEST_F(RedoTest, NoEditReachesAStepAndNoStepReachesTheMap)
{
    SetChips(doc, {"12.3.45",
                   ".6..7..",
                   "8..9..a",
                   "bc..d.e"});
    std::vector<Picture> undo, redo;
    std::mt19937 random(13);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    auto record = [&](const Picture& before) {
        undo.push_back(before);
        if (undo.size() > 8)
            undo.erase(undo.begin());
        redo.clear();
    };
    for (int round = 0; round < 600; ++round) {
        const Picture before = Chips(doc);
        const int w = doc.m_mapWidth, h = doc.m_mapHeight;
        doc.m_pParts->m_primary = CPoint(pick(4), pick(4));
        doc.m_pParts->m_secondary = CPoint(pick(4), pick(4));
        std::string what;
        Picture back;   // what Undo or Redo must bring back; empty for other operations
        switch (pick(9)) {
        case 0: {   // a pen stroke over a few cells in several columns
            what = "stroke";
            doc.ClearSelection();
            doc.OnTool(ID_TOOL_PEN);
            input.Press(Qt::LeftButton);
            doc.OnMapLButtonDown(PointOf(pick(w), pick(h)));
            for (int i = 0; i < 4; ++i)
                doc.OnMapMouseMove(PointOf(pick(w), pick(h)));
            input.Release(Qt::LeftButton);
            doc.OnMapLButtonUp(PointOf(0, 0));
            record(before);
            break;
        }
        case 1:   // fill or replace over the whole map or a selected piece
            what = "fill";
            doc.ClearSelection();
            if (pick(2))
                doc.SelectRect(pick(w), pick(h), pick(w), pick(h));
            doc.PushUndo();
            pick(2) ? doc.FloodFill(pick(w), pick(h)) : doc.ReplaceChip(pick(w), pick(h));
            record(before);
            break;
        case 2: {   // a block copied and dropped across the right edge: no step
            what = "paste";
            doc.ClearSelection();
            doc.SelectRect(0, 0, pick(w), pick(h));
            doc.OnEditCopy();
            doc.m_cursor = CPoint(w - 1 - pick(2), pick(h));
            doc.OnEditPaste();
            doc.DropBlock();
            if (Chips(doc) != before)
                redo.clear();
            break;
        }
        case 3:   // cut without a step
            what = "cut";
            doc.ClearSelection();
            doc.SelectRect(pick(w), pick(h), pick(w), pick(h));
            doc.OnEditCut();
            if (Chips(doc) != before)
                redo.clear();
            break;
        case 4:   // a new size, contents kept or not: no step
            what = "resize";
            doc.ResizeMap(5 + pick(4), 3 + pick(3), pick(4) == 0);
            redo.clear();
            break;
        case 5:
        case 6:
            what = "undos";
            for (int n = 1 + pick(4); n > 0; --n) {   // runs of them reach deep into both
                if (!undo.empty()) {
                    redo.push_back(Chips(doc));
                    back = undo.back();
                    undo.pop_back();
                }
                Undo(doc);
            }
            break;
        default:
            what = "redos";
            for (int n = 1 + pick(4); n > 0; --n) {
                if (!redo.empty()) {
                    undo.push_back(Chips(doc));
                    back = redo.back();
                    redo.pop_back();
                }
                Redo(doc);
            }
            break;
        }
        const std::string at = "round " + std::to_string(round) + " after " + what;
        if (!back.empty()) {
            ASSERT_EQ(Chips(doc), back) << at;
        }
        ASSERT_EQ(Enabled(doc, ID_EDIT_UNDO), !undo.empty()) << at;
        ASSERT_EQ(Enabled(doc, ID_EDIT_REDO), !redo.empty()) << at;
        ASSERT_EQ(doc.m_undoCount, int(undo.size())) << at;
        ASSERT_EQ(doc.m_redoCount, int(redo.size())) << at;
        for (int i = 0; i < doc.m_undoCount; ++i)
            ASSERT_EQ(PictureOf(doc.m_undo[i]), undo[i]) << at << ", undo step " << i;
        for (int i = 0; i < doc.m_redoCount; ++i)
            ASSERT_EQ(PictureOf(doc.m_redo[i]), redo[i]) << at << ", redo step " << i;
    }
}
