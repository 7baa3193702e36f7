// New, the map-size and the chip-size commands through the size dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "document/PlenwickDoc.h"
#include "document/Settings.h"
#include "platform/Dialog.h"
#include "res/Commands.h"
#include "res/Ids.h"
#include "tests/support/TestSupport.h"
#include "ui/DialogParts.h"

using namespace testing_support;

namespace {

// Runs the three size commands on a 32 by 16 document, with the dialog answered by a callback
// queued before each command. SetUp gives every cell the value x * 100 + y, so a cell that
// survives a command still tells where it was. The first suite replaces the dialog through the
// responder; the second lets the real one open and works its widgets from a timer. In both, the
// answer has to be prepared first, because the command does not return until the dialog is closed.
class SizeCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterPlenwickResources();
        // The bounds match the size a new document starts with. The values stay distinct because y
        // is below 100: cell (31, 15) holds 3115.
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 16; ++y)
                doc.m_cells.WriteColumn(x)[y] = x * 100 + y;
        doc.MarkClean();   // as just saved: New asks nothing
    }
    void TearDown() override
    {
        // Runs while doc is still alive; deleting null is harmless in the tests that opened no
        // palette.
        delete doc.m_pParts;
        // The chip size is global, so the 32 set by one test would otherwise carry over into the
        // next.
        ResetDrawingSettings();
    }

    // Answers the next dialog: notes what it showed, types w and h, presses OK or Cancel.
    void answer(const wchar_t* w, const wchar_t* h, int button = IDOK)
    {
        // Runs later, inside the command. The shown values are read before w and h overwrite them,
        // and the returned button becomes the dialog's result.
        responder.dialogAnswers.push_back([this, w, h, button](CDialog& dialog) {
            shownWidth = dialog.GetDlgItemText(IDC_EDIT_WIDTH);
            shownHeight = dialog.GetDlgItemText(IDC_EDIT_HEIGHT);
            dialog.SetDlgItemText(IDC_EDIT_WIDTH, w);
            dialog.SetDlgItemText(IDC_EDIT_HEIGHT, h);
            return button;
        });
    }

    RecordingResponder responder;
    CPlenwickDoc doc;
    CString shownWidth, shownHeight;
};

TEST_F(SizeCommands, MapSizeKeepsTheOverlap)
{
    answer(L"10", L"20");
    doc.OnEditMapSize();
    EXPECT_EQ(shownWidth, CString(L"32"));
    EXPECT_EQ(shownHeight, CString(L"16"));
    // Asserted, since the cell reads below need a map of at least 10 by 17.
    ASSERT_EQ(doc.m_mapWidth, 10);
    ASSERT_EQ(doc.m_mapHeight, 20);
    // The old and new maps share x 0 to 9 and y 0 to 15, so (9, 15) is the last kept corner and
    // row 16 is new and empty.
    EXPECT_EQ(doc.m_cells[9][15].chip, 915);
    EXPECT_EQ(doc.m_cells[9][16].chip, -1);
    EXPECT_EQ(doc.m_undoCount, 0) << "size changes are no undo step";
}

TEST_F(SizeCommands, NewEmptiesTheMapAndLeavesItUntitledAndClean)
{
    doc.m_path = L"/tmp/a.pwm";
    doc.SetTitle(L"a.pwm");
    // The same size as before, so the empty cells below cannot come from a resize, which would
    // have kept them.
    answer(L"32", L"16");
    doc.OnNewMap();
    EXPECT_EQ(doc.m_cells[0][0].chip, -1);
    EXPECT_EQ(doc.m_cells[31][15].chip, -1);
    EXPECT_TRUE(doc.m_path.IsEmpty());
    EXPECT_EQ(doc.GetTitle(), CString(L"無題"));
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(SizeCommands, CancelAndUnusableValuesChangeNothing)
{
    struct Case {
        const wchar_t* w;
        const wchar_t* h;
        int button;
        bool message;
    };
    // 4097 × 4096 is one column more than 4096 × 4096. The twenty-digit width does not fit even a
    // 64-bit integer.
    const Case cases[] = {
        {L"5", L"5", IDCANCEL, false},
        {L"", L"16", IDOK, true},          // an emptied field reads as 0
        {L"0", L"0", IDOK, true},
        {L"4097", L"4096", IDOK, true},    // more cells than the editor holds
        {L"99999999999999999999", L"1", IDOK, true},
    };
    for (const Case& c : cases) {
        // Both commands run on the same document without a reset, so a case that changed something
        // would also fail the ones after it.
        for (void (CPlenwickDoc::*command)() : {&CPlenwickDoc::OnNewMap, &CPlenwickDoc::OnEditMapSize}) {
            responder.messages.clear();
            answer(c.w, c.h, c.button);
            (doc.*command)();
            EXPECT_EQ(doc.m_mapWidth, 32);
            // The width alone would not show that New had run, as it could stay 32; the cell value
            // does.
            EXPECT_EQ(doc.m_cells[31][15].chip, 3115);
            EXPECT_EQ(responder.messages.size(), c.message ? 1u : 0u);
        }
    }
}

TEST_F(SizeCommands, ChipSizeRecountsThePalette)
{
    TempDir dir;
    WriteChipSet(dir.Path("chips.bmp"), 256, 128);
    ASSERT_EQ(doc.OpenPartsImage(dir.WPath("chips.bmp")), 1);
    doc.m_pParts->m_primary = CPoint(3, 2);
    answer(L"32", L"32");
    doc.OnEditChipSize();
    EXPECT_EQ(shownWidth, CString(L"16"));
    EXPECT_EQ(g_chipWidth, 32);
    // 256 × 128 pixels make 16 × 8 chips of 16 pixels, and 8 × 4 of 32. The frame at (3, 2) lies
    // inside both grids and stays.
    EXPECT_EQ(doc.m_pParts->m_columns, 8);
    EXPECT_EQ(doc.m_pParts->m_rows, 4);
    EXPECT_EQ(doc.m_pParts->m_primary, CPoint(3, 2));
    EXPECT_EQ(doc.m_cells[5][5].chip, 505) << "numbers are not converted";

    answer(L"0", L"16");
    doc.OnEditChipSize();
    EXPECT_EQ(g_chipWidth, 32);
    // Counts the whole test, so the accepted change before it must have been silent.
    EXPECT_EQ(responder.messages.size(), 1u);
}

}  // namespace

namespace {

// The map-size command through the real dialog: type into its fields, press its buttons.
void AnswerRealDialog(const QString& width, const QString& height, const QString& button)
{
    // On the heap because this function returns before the dialog exists; the timer fires inside
    // the dialog's own event loop.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        timer->stop();
        // Deferred, since the timer is still emitting the signal that runs this code.
        timer->deleteLater();
        const QList<QLineEdit*> edits = modal->findChildren<QLineEdit*>();
        if (edits.size() == 2) {
            // Selects the prefilled number so that typing replaces it instead of adding to it.
            edits[0]->selectAll();
            QTest::keyClicks(edits[0], width);
            edits[1]->selectAll();
            QTest::keyClicks(edits[1], height);
        }
        for (QPushButton* b : modal->findChildren<QPushButton*>())
            if (b->text() == button)
                b->click();
    });
    timer->start();
}

TEST(SizeDialogWidgets, TypingAndOkResizeCancelKeeps)
{
    RegisterPlenwickResources();
    CPlenwickDoc doc;
    AnswerRealDialog("1x0", "-8", QString::fromUtf8("キャンセル"));
    doc.OnEditMapSize();
    EXPECT_EQ(doc.m_mapWidth, 32);

    AnswerRealDialog("1x0", "-8", "OK");   // only digits reach the fields: 10 and 8
    doc.OnEditMapSize();
    EXPECT_EQ(doc.m_mapWidth, 10);
    EXPECT_EQ(doc.m_mapHeight, 8);
}

}  // namespace
