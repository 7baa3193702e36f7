// The main frame: closing it can be refused, and the session's end reaches it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QSessionManager>
#include <QTest>
#include <QWindow>

#include "platform/Frame.h"

namespace {

// Closes a shown main frame by several routes and checks that each one asks CanCloseFrame once and
// obeys the answer. AskingFrame supplies the answer and counts the questions and the session ends,
// which the tests read back. A close during a pending question and the end of the session are
// covered too, and neither may ask a question of its own.
constexpr UINT kFrameId = 9300;   // no resources: a bare window

class AskingFrame : public CFrameWnd {
public:
    bool answer = true;
    int asked = 0, sessionEnds = 0;
    std::function<void()> whileAsked;
    bool CanCloseFrame() override
    {
        ++asked;
        // Runs before the answer is returned, so the hook acts while the close is still undecided.
        if (whileAsked)
            whileAsked();
        return answer;
    }
    void OnSessionEnd() override { ++sessionEnds; }
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.LoadFrame(kFrameId));
        window = frame.GetMainWindow();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    CWinApp app;
    AskingFrame frame;
    QMainWindow* window = nullptr;
};

TEST_F(FrameTest, EachWayOfClosingAsksAndARefusalKeepsTheWindowOpen)
{
    struct Way {
        const char* name;
        std::function<void(AskingFrame&)> close;
    };
    const std::vector<Way> ways = {
        {"closeButton", [](AskingFrame& f) { f.GetMainWindow()->windowHandle()->close(); }},
        {"close", [](AskingFrame& f) { f.GetMainWindow()->close(); }},
        {"exitCommand", [](AskingFrame& f) { f.ExecuteCommand(ID_APP_EXIT); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // The previous way ended with the window closed, so it has to be shown again before the
        // next refusal can be tested.
        window->show();
        frame.asked = 0;
        frame.answer = false;
        way.close(frame);
        EXPECT_EQ(frame.asked, 1);
        EXPECT_TRUE(window->isVisible());

        frame.answer = true;
        way.close(frame);
        EXPECT_EQ(frame.asked, 2);
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_F(FrameTest, ACloseWhileTheFrameDecidesIsRefused)
{
    frame.whileAsked = [this] {
        frame.whileAsked = nullptr;
        window->close();   // e.g. the window manager's close behind a question
    };
    window->close();
    // One question for two closes: the inner one is turned away without asking, while the outer
    // one goes through because answer is true by default.
    EXPECT_EQ(frame.asked, 1);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(FrameTest, SessionEndReachesTheFrameAndLeavesTheWindowOpen)
{
    auto* manager = qApp->findChild<QSessionManager*>();
    ASSERT_NE(manager, nullptr);
    // QSessionManager cannot be constructed by a test, so the application's own one is looked up
    // and the signal is emitted by hand.
    emit qApp->commitDataRequest(*manager);
    EXPECT_EQ(frame.sessionEnds, 1);
    EXPECT_EQ(frame.asked, 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
