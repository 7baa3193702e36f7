// The main window's title shows the modified marker the desktop's way, in the document's
// title and in the caption a press writes, while GetWindowText answers the plain text.
#include <gtest/gtest.h>

#include <QWindow>

#include "res/Ids.h"
#include "tests/app/AppTestSupport.h"

namespace {

class TitleMarker : public AppFixture {
protected:
    // The title as the window system gets it.
    QString shown() const { return window->windowHandle()->title(); }
    void pressCell(int x, int y)
    {
        QTest::mouseClick(frame->GetActiveView()->GetClientWidget(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(x * 17 + 8, y * 17 + 8));
        QApplication::processEvents();
    }
};

TEST_F(TitleMarker, FollowsTheModifiedStateInTheTitleAndThePressCaption)
{
    openChipSet();
    ASSERT_EQ(doc->OnSaveDocument(dir.WPath("town.pwm")), 1);
    EXPECT_EQ(shown(), "town.pwm - Plenwick");
    frame->ExecuteCommand(ID_TOOL_PEN);
    pressCell(2, 1);
    EXPECT_EQ(shown(), "2:1*");
    EXPECT_EQ(frame->GetWindowText(), CString(L"2:1"));
    frame->ExecuteCommand(ID_EDIT_UNDO);
    QApplication::processEvents();
    EXPECT_EQ(shown(), "2:1") << "undone back to the saved map";

    pressCell(3, 1);
    ASSERT_EQ(doc->OpenByExtension(dir.WPath("town.pwm")), 1);
    EXPECT_EQ(shown(), "town.pwm - Plenwick");
    frame->ExecuteCommand(ID_TOOL_PEN);   // the chip set opened again with the map
    pressCell(4, 1);
    doc->SetTitle(doc->GetTitle());
    EXPECT_EQ(shown(), "town.pwm* - Plenwick");
    EXPECT_EQ(frame->GetWindowText(), CString(L"town.pwm - Plenwick"));
}

TEST_F(TitleMarker, APlaceholderInAFileNameShowsAsItself)
{
    openChipSet();
    ASSERT_EQ(doc->OnSaveDocument(dir.WPath("a[*]b.pwm")), 1);
    frame->ExecuteCommand(ID_TOOL_PEN);
    pressCell(0, 0);
    doc->SetTitle(doc->GetTitle());
    EXPECT_EQ(shown(), "a[*]b.pwm* - Plenwick");
    EXPECT_EQ(frame->GetWindowText(), CString(L"a[*]b.pwm - Plenwick"));
}

}  // namespace
