// The overview's shown state and place outlive the editor, as its settings.
#include <gtest/gtest.h>

#include "tests/app/AppTestSupport.h"
#include "res/Ids.h"
#include "ui/Overview.h"

namespace {

class OverviewState : public AppFixture {
protected:
    // Closes the editor as a user does, by its window, and starts it again with the
    // settings it left.
    void Restart()
    {
        ASSERT_TRUE(frame->GetMainWindow()->close());
        app.reset();
        app = std::make_unique<CPlenwickApp>();
        ASSERT_TRUE(app->InitInstance());
        frame = static_cast<CMainFrame*>(app->m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        QApplication::processEvents();
    }
    bool Shown() const { return frame->GetOverview() && frame->GetOverview()->IsWindowVisible(); }
};

TEST_F(OverviewState, ShownStateAndPlaceComeBackAfterARestart)
{
    EXPECT_FALSE(Shown());   // off at first
    frame->ExecuteCommand(ID_VIEW_OVERVIEW);
    ASSERT_TRUE(Shown());
    frame->GetOverview()->SetWindowPos(nullptr, 310, 220, 270, 190, SWP_NOZORDER);
    QApplication::processEvents();
    CRect before;
    frame->GetOverview()->GetWindowRect(&before);

    Restart();
    ASSERT_TRUE(Shown());
    EXPECT_TRUE(frame->QueryCommandUI(ID_VIEW_OVERVIEW).m_checked);
    // The keyboard stays with the map.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == frame->GetMainWindow(); }, 3000));
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeWindow(), frame->GetMainWindow());
    CRect after;
    frame->GetOverview()->GetWindowRect(&after);
    EXPECT_EQ(after, before);

    frame->ExecuteCommand(ID_VIEW_OVERVIEW);
    Restart();
    EXPECT_FALSE(Shown());
    // Shown again in this run, it comes back where it was.
    frame->ExecuteCommand(ID_VIEW_OVERVIEW);
    frame->GetOverview()->GetWindowRect(&after);
    EXPECT_EQ(after, before);
}

}  // namespace
