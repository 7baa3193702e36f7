// Fast drags with the real mouse over the view: one pointer move that jumps many cells
// still paints or marks every cell of the line between, and nothing beside it.
#include <QTest>

#include "res/Ids.h"
#include "tests/doc/EditKit.h"
#include "tests/ui/UiFixture.h"

using namespace uitest;
using edit_kit::Picture;

namespace {

struct StrokeCase {
    const char* name;
    CPoint from, to;
    Picture line;  // '#' on the line; the map has the picture's size
};

const StrokeCase kStrokes[] = {
    {"10 right, 3 down", {0, 0}, {10, 3},
     {"##.........", "..###......", ".....####..", ".........##"}},
    {"10 left, 3 up", {10, 3}, {0, 0},
     {"##.........", "..####.....", "......###..", ".........##"}},
    {"3 right, 10 down", {0, 0}, {3, 10},
     {"#...", "#...", ".#..", ".#..", ".#..", "..#.", "..#.", "..#.", "..#.", "...#", "...#"}},
    {"diagonal up and right", {0, 4}, {4, 0}, {"....#", "...#.", "..#..", ".#...", "#...."}},
    {"straight up", {1, 5}, {1, 0}, {".#.", ".#.", ".#.", ".#.", ".#.", ".#."}},
    {"straight left", {6, 0}, {0, 0}, {"#######"}},
};

QPoint Middle(CPoint cell) { return QPoint(cell.x * 17 + 8, cell.y * 17 + 8); }

class StrokeTest : public EditorTest {
protected:
    // Press on `from`, one move straight to `to`, release there.
    void FastDrag(CPoint from, CPoint to)
    {
        QWidget* client = ed.view->GetClientWidget();
        QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, Middle(from));
        QTest::mouseMove(client, Middle(to));
        QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, Middle(to));
    }

    // The picture of the cells holding the primary chip.
    Picture Painted() const
    {
        Picture chips = edit_kit::Chips(*ed.doc);
        const char primary = edit_kit::CharOf(ed.doc->m_pParts->PrimaryChip());
        for (std::string& row : chips)
            for (char& c : row)
                c = c == primary ? '#' : c;
        return chips;
    }

    void StartOn(const Picture& shape)
    {
        edit_kit::SetChips(*ed.doc, Picture(shape.size(), std::string(shape[0].size(), '.')));
        ed.doc->ClearSelection();
        ed.doc->m_undo = {};
        ed.doc->m_undoCount = 0;
    }
};

TEST_F(StrokeTest, PenPaintsEveryCellOfTheLineInOneUndoStep)
{
    ASSERT_NE(OpenChipSet(64, 48), nullptr);
    ed.frame->ExecuteCommand(ID_TOOL_PEN);
    for (const StrokeCase& c : kStrokes) {
        SCOPED_TRACE(c.name);
        StartOn(c.line);
        FastDrag(c.from, c.to);
        EXPECT_EQ(Painted(), c.line);
        EXPECT_EQ(ed.doc->m_undoCount, 1);
        ed.frame->ExecuteCommand(ID_EDIT_UNDO);
        EXPECT_EQ(edit_kit::Chips(*ed.doc), Picture(c.line.size(), std::string(c.line[0].size(), '.')));
    }
}

TEST_F(StrokeTest, SelectToolMarksEveryCellOfTheLine)
{
    ASSERT_NE(OpenChipSet(64, 48), nullptr);
    ed.frame->ExecuteCommand(ID_TOOL_SELECT);
    for (const StrokeCase& c : kStrokes) {
        SCOPED_TRACE(c.name);
        StartOn(c.line);
        FastDrag(c.from, c.to);
        EXPECT_EQ(edit_kit::Selection(*ed.doc), c.line);
    }
}

}  // namespace
