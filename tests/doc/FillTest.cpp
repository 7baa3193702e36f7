// Flood fill and replace: shapes that need the seed queue, drawn as text, and a check
// against a plain breadth-first search over many random selections.
#include <deque>
#include <random>

#include <gtest/gtest.h>

#include "tests/doc/EditKit.h"

using namespace edit_kit;

namespace {

// One row of a test table: the map to draw, the selection laid over it, the pressed cell and the
// map expected afterwards. Pictures are indexed [y][x] but start is (x, y), so {3, 0} on a map
// four cells wide is the right end of the top row.
struct RegionCase {
    const char* name;
    Picture chips;
    Picture selection;   // empty: no selection
    CPoint start;
    Picture expected;
};

// The palette set up by PaletteDoc makes chip 5 the primary and chip 2 the secondary, which is why
// painted cells read '5' in the expected pictures.
class FillTest : public PaletteDoc {
protected:
    void Prepare(const RegionCase& c)
    {
        // The map comes first because SetChips leaves nothing selected. A row without a selection
        // relies on that too, since the marks of the row before it would otherwise remain.
        SetChips(doc, c.chips);
        if (!c.selection.empty())
            SetSelection(doc, c.selection);
    }
    void ExpectSelectionKept(const RegionCase& c)
    {
        if (c.selection.empty()) {
            EXPECT_EQ(doc.m_hasSelection, 0);
        } else {
            // Both the marks and the flag must survive the operation. The flag can be expected to
            // be 1 because each selection picture in the tables has at least one '#'.
            EXPECT_EQ(Selection(doc), c.selection);
            EXPECT_EQ(doc.m_hasSelection, 1);
        }
    }
};

// The filled area is bounded by the selection and the map edges, not by the chips in it: the first
// row turns 1, 3, 7 and empty cells alike into 5. In the single row case a press at x = 6 paints x
// = 4 to 6 and stops at the unselected x = 3.
const RegionCase kFillCases[] = {
    {"no selection paints every cell, empty ones too",
     {"1.3", "..7"}, {}, {2, 1},
     {"555", "555"}},
    {"press on an unselected cell changes nothing",
     {"111", "111"}, {"##.", "..."}, {2, 1},
     {"111", "111"}},
    {"ring",
     {"11111", "11111", "11111", "11111"},
     {".###.", ".#.#.", ".###.", "....."}, {1, 1},
     {"15551", "15151", "15551", "11111"}},
    {"arch entered from the foot of one leg: up, across, then down",
     {"1111", "1111", "1111"},
     {"####", "#..#", "#..#"}, {0, 2},
     {"5555", "5115", "5115"}},
    {"U entered from the top of one arm: down, across, then up",
     {"1111", "1111", "1111"},
     {"#..#", "#..#", "####"}, {3, 0},
     {"5115", "5115", "5555"}},
    {"serpentine",
     {"11111", "11111", "11111", "11111", "11111"},
     {"#####", "....#", "#####", "#....", "#####"}, {0, 4},
     {"55555", "11115", "55555", "51111", "55555"}},
    {"areas touching only at a corner stay apart",
     {"1111", "1111", "1111", "1111"},
     {"##..", "##..", "..##", "..##"}, {1, 1},
     {"5511", "5511", "1111", "1111"}},
    {"selection along every edge of the map",
     {"1111", "1111", "1111"},
     {"####", "#..#", "####"}, {2, 2},
     {"5555", "5115", "5555"}},
    {"1 x 1 map",
     {"."}, {"#"}, {0, 0},
     {"5"}},
    {"single row",
     {"......."}, {"###.###"}, {6, 0},
     {"....555"}},
    {"single column",
     {".", ".", ".", "."}, {"#", "#", ".", "#"}, {0, 1},
     {"5", "5", ".", "."}},
};

// Only chip 2 turns into 5, but the walk passes over other chips. In the third row it goes from
// (3, 1) up to (3, 0), left through (2, 0), across the 3 at (1, 0), and still changes (0, 0).
const RegionCase kReplaceCases[] = {
    {"no selection: every secondary chip anywhere, and only those",
     {"2.23", "3222"}, {}, {1, 0},
     {"5.53", "3555"}},
    {"the pressed piece of the selection only",
     {"2222", "2122", "2222"},
     {"##.#", "##.#", "...#"}, {0, 0},
     {"5522", "5122", "2222"}},
    {"cells without the secondary chip are crossed, not changed",
     {"2322", ".3.2"},
     {"####", "####"}, {3, 1},
     {"5355", ".3.5"}},
    {"press on an unselected cell changes nothing",
     {"22", "22"}, {"#.", ".."}, {1, 1},
     {"22", "22"}},
};

}  // namespace

TEST_F(FillTest, FillTable)
{
    for (const RegionCase& c : kFillCases) {
        SCOPED_TRACE(c.name);
        Prepare(c);
        doc.FloodFill(c.start.x, c.start.y);
        EXPECT_EQ(Chips(doc), c.expected);
        ExpectSelectionKept(c);
    }
}

TEST_F(FillTest, ReplaceTable)
{
    for (const RegionCase& c : kReplaceCases) {
        SCOPED_TRACE(c.name);
        Prepare(c);
        doc.ReplaceChip(c.start.x, c.start.y);
        EXPECT_EQ(Chips(doc), c.expected);
        ExpectSelectionKept(c);
    }
}

TEST_F(FillTest, ReplaceWithTheSameChipOnBothSidesChangesNothing)
{
    // Both picks now name the same palette cell, so chip 5 is replaced by chip 5.
    doc.m_pParts->m_secondary = doc.m_pParts->m_primary;
    SetChips(doc, {"5.5", "125"});
    doc.ReplaceChip(0, 0);
    EXPECT_EQ(Chips(doc), (Picture{"5.5", "125"}));
}

// The scanline traversal must reach exactly the 4-connected piece that a plain
// breadth-first search finds, on every shape.
TEST_F(FillTest, MatchesABreadthFirstSearchOnRandomSelections)
{
    // A fixed seed gives the same maps on each run, so the round number in a failure is enough to
    // find the shape again.
    std::mt19937 random(20240611);
    for (int round = 0; round < 400; ++round) {
        const int width = 1 + int(random() % 14);
        const int height = 1 + int(random() % 14);
        // From 35 to 79 percent of the cells, so that rounds range from scattered small pieces to
        // large ones with holes.
        const int density = 35 + int(random() % 45);
        Picture selection(std::size_t(height), std::string(std::size_t(width), '.'));
        std::vector<CPoint> selected;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (int(random() % 100) < density) {
                    selection[y][x] = '#';
                    selected.push_back({x, y});
                }
        // A tiny map can end up with no selected cell; the remainder by zero below would then be
        // undefined.
        if (selected.empty())
            continue;
        const CPoint start = selected[random() % selected.size()];

        // The expected picture is also the visited set: a cell becomes '5' when it is queued, not
        // when it is taken out, so it is queued only once.
        Picture expected(std::size_t(height), std::string(std::size_t(width), '1'));
        std::deque<CPoint> queue{start};
        expected[start.y][start.x] = '5';
        while (!queue.empty()) {
            const CPoint p = queue.front();
            queue.pop_front();
            const CPoint next[] = {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}};
            for (const CPoint n : next)
                if (n.x >= 0 && n.x < width && n.y >= 0 && n.y < height &&
                    selection[n.y][n.x] == '#' && expected[n.y][n.x] != '5') {
                    expected[n.y][n.x] = '5';
                    queue.push_back(n);
                }
        }

        SetChips(doc, Picture(std::size_t(height), std::string(std::size_t(width), '1')));
        SetSelection(doc, selection);
        doc.FloodFill(start.x, start.y);
        ASSERT_EQ(Chips(doc), expected) << "round " << round;
        ASSERT_EQ(Selection(doc), selection);

        // Replace covers the same cells: secondary chips there turn into the primary.
        SetChips(doc, Picture(std::size_t(height), std::string(std::size_t(width), '2')));
        // Drawing the new map dropped the selection, so it has to be marked again.
        SetSelection(doc, selection);
        doc.ReplaceChip(start.x, start.y);
        // The cells outside the piece now hold 2 instead of 1: an expected row "1551" becomes
        // "2552".
        for (auto& row : expected)
            for (char& cell : row)
                cell = cell == '5' ? '5' : '2';
        ASSERT_EQ(Chips(doc), expected) << "round " << round;
    }
}
