// Chip numbers at the 32-bit limits, as a text file may hold them: picked with the
// eyedropper, framed in the palette, and painted again after a new chip size. Nothing
// wraps round (the sanitizer build checks the arithmetic on the way).
#include <climits>

#include <QTest>

#include "document/Settings.h"
#include "res/Ids.h"
#include "tests/ui/UiFixture.h"

using namespace uitest;

namespace {

class ExtremeChipTest : public EditorTest, public ::testing::WithParamInterface<int> {};

bool AnyPixel(const QImage& image, COLORREF colour)
{
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (PixelAt(image, x, y) == colour)
                return true;
    return false;
}

TEST_P(ExtremeChipTest, PickedAndPaintedAfterAChipSizeChange)
{
    g_countDirection = GetParam();
    CDialogParts* parts = OpenChipSet(64, 48);   // 4 × 3 chips
    ASSERT_NE(parts, nullptr);
    testing_support::WriteFileBytes(dir.Path("limits.txt"), "4, 1\n2147483647, -2147483648, -1, -1\n");
    ASSERT_EQ(ed.doc->OpenByExtension(dir.WPath("limits.txt")), 1);
    QWidget* client = ed.view->GetClientWidget();

    for (int source : {0, 1}) {
        const int chip = ed.doc->m_cells[source][0].chip;
        ed.frame->ExecuteCommand(ID_TOOL_EYEDROPPER);
        QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(source * 17 + 8, 8));
        EXPECT_EQ(parts->PrimaryChip(), chip) << "the pick names the cell's chip";
        // The frame lies far outside the chip set: nothing red is painted.
        EXPECT_FALSE(AnyPixel(Grab(*parts), kRed));

        // On a grid cut by 8 × 8 chips (8 × 6 of them) the same position lies even
        // further out; its number is held at the limit it came from.
        responder.dialogAnswers.push_back([](CDialog& dialog) {
            dialog.SetDlgItemText(IDC_EDIT_WIDTH, L"8");
            dialog.SetDlgItemText(IDC_EDIT_HEIGHT, L"8");
            return IDOK;
        });
        ed.frame->ExecuteCommand(ID_EDIT_CHIPSIZE);
        ASSERT_EQ(parts->m_rows, 6);
        const int held = chip > 0 ? INT_MAX : INT_MIN;
        EXPECT_EQ(parts->PrimaryChip(), held);
        ed.frame->ExecuteCommand(ID_TOOL_PEN);
        QTest::mouseClick(client, Qt::LeftButton, {}, QPoint((2 + source) * 9 + 4, 4));
        EXPECT_EQ(ed.doc->m_cells[2 + source][0].chip, held);
        EXPECT_FALSE(AnyPixel(Grab(*parts), kRed));
        Grab(*ed.view);
        g_chipWidth = g_chipHeight = 16;
        parts->CountChips();
        ed.doc->UpdateAllViews(nullptr, 0, nullptr);
    }
    EXPECT_TRUE(responder.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(CountDirections, ExtremeChipTest, ::testing::Values(0, 1));

}  // namespace
