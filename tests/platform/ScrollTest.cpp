// The window's own scroll bars: the limiting rule, user actions, and the client area.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "tests/platform/Probe.h"

namespace {

// Sets scroll bars on a probe window and checks the limited page and position, the client area the
// bars leave free, and the messages that user actions cause. The rule cases go through one
// parameterised test, which writes a range, page and position and reads them back. The action
// tests share a shown window with a vertical bar and compare the calls the probe recorded, so old
// records are cleared before a new action is judged. The window holds the true position: a bar the
// user works on stays where it was until a handler writes a new position.
struct RuleCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores, and must differ from the other rows.
    const char* name;
    int nMin, nMax;
    UINT nPage;
    int nPos;
    UINT wantPage;
    int wantPos;
    bool wantVisible;
};

class ScrollRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ScrollRule, LimitsPageAndPosition)
{
    const RuleCase& c = GetParam();
    ProbeWnd wnd;
    wnd.Create();
    wnd.SetBar(SB_HORZ, c.nMin, c.nMax, c.nPage, c.nPos);
    SCROLLINFO si;
    ASSERT_TRUE(wnd.GetScrollInfo(SB_HORZ, &si));
    EXPECT_EQ(si.nMin, c.nMin);
    EXPECT_EQ(si.nMax, c.nMax);
    EXPECT_EQ(si.nPage, c.wantPage);
    EXPECT_EQ(si.nPos, c.wantPos);
    EXPECT_EQ(wnd.GetScrollPos(SB_HORZ), c.wantPos);
    EXPECT_EQ(wnd.IsScrollBarVisible(SB_HORZ), c.wantVisible);
    // Only the horizontal bar was set; the vertical one must not appear along with it.
    EXPECT_FALSE(wnd.IsScrollBarVisible(SB_VERT));
}

// The page is cut to the number of values, nMax - nMin + 1, and the last position is nMax - page +
// 1. For 0 to 100 with page 10 that is 91, so 200 becomes 91. A page of 101 covers all 101 values,
// leaves only position 0 and hides the bar; 150 is first cut to 101. In mapView the maximum is 253
// and the page 8, so the last position is 246, which is 545 - 300 + 1.
INSTANTIATE_TEST_SUITE_P(Cases, ScrollRule, ::testing::Values(
    RuleCase{"inside", 0, 100, 10, 50, 10, 50, true},
    RuleCase{"posAboveLastPage", 0, 100, 10, 200, 10, 91, true},
    RuleCase{"negativePos", 0, 100, 10, -5, 10, 0, true},
    RuleCase{"pageEqualsRange", 0, 100, 100, 30, 100, 1, true},
    RuleCase{"pageOneMoreThanRange", 0, 100, 101, 30, 101, 0, false},
    RuleCase{"pageBiggerThanRange", 0, 100, 150, 30, 101, 0, false},
    RuleCase{"negativeMax", 0, -20, 8, 5, 0, 0, false},
    RuleCase{"zeroPage", 0, 50, 0, 60, 0, 50, true},
    // A 32 × 16 map of 16-pixel chips (totalW 545) in a client 300 wide.
    RuleCase{"mapView", 0, 545 + 8 - 300, 8, 1000, 8, 545 - 300 + 1, true},
    RuleCase{"positionFloorIsZeroNotMin", 10, 100, 10, 5, 10, 5, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScrollState, PartialWritesKeepTheRestAndHiddenBarResetsPosition)
{
    ProbeWnd wnd;
    wnd.Create();
    wnd.SetBar(SB_VERT, 0, 300, 8, 120);
    SCROLLINFO si;
    // With SIF_POS alone the range 0 to 300 and the page 8 stay as they were. The last position is
    // then 300 - 8 + 1 = 293, so 150 is kept.
    si.fMask = SIF_POS;
    si.nPos = 150;
    wnd.SetScrollInfo(SB_VERT, &si);
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 150);
    // si still holds 150 in nPos, but the mask leaves it out of this write. The window limits its
    // own stored values instead: 0 to 4 has five values, so page 8 becomes 5 and the position
    // falls to 4 - 5 + 1 = 0.
    si.fMask = SIF_RANGE;
    si.nMin = 0;
    si.nMax = 4;  // the page of 8 now covers the range
    wnd.SetScrollInfo(SB_VERT, &si);
    EXPECT_FALSE(wnd.IsScrollBarVisible(SB_VERT));
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 0);
    wnd.GetScrollInfo(SB_VERT, &si);
    EXPECT_EQ(si.nPage, 5u);
}

TEST(ScrollBars, ClientRectShrinksWhileBarsShowAndOnSizeFollows)
{
    ProbeWnd wnd;
    wnd.Create(200, 150);
    wnd.GetClientWidget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.GetClientWidget()));
    // The thickness of a bar depends on the style in use, so the expected sizes are worked out
    // from it and not written as numbers.
    const int extent = wnd.GetClientWidget()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    CRect rc;
    wnd.GetClientRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 200, 150));

    // Drops the sizes recorded while the window was created and shown, so the entry read below
    // must come from SetBar.
    wnd.sizes.clear();
    wnd.SetBar(SB_VERT, 0, 500, 8, 0);
    wnd.GetClientRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 200 - extent, 150));
    ASSERT_FALSE(wnd.sizes.empty());
    EXPECT_EQ(wnd.sizes.back(), CSize(200 - extent, 150));

    wnd.SetBar(SB_HORZ, 0, 500, 8, 0);
    wnd.GetClientRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 200 - extent, 150 - extent));

    // 0 to 5 has six values and the page of 8 covers them, so the vertical bar hides and the width
    // returns to 200, while the horizontal bar still takes its strip from the height.
    wnd.SetBar(SB_VERT, 0, 5, 8, 0);
    wnd.GetClientRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 200, 150 - extent));
    EXPECT_EQ(wnd.sizes.back(), CSize(200, 150 - extent));

    // A handler that answers OnSize by toggling its bar cannot recurse without end.
    int calls = 0;
    // Odd calls set a page of 600, which covers all 501 values and hides the bar; even calls set 8
    // and show it again. Each change alters the client width and so asks for another OnSize from
    // inside the handler. The limit of 10 is a loose bound, not the expected count.
    wnd.onSize = [&](int, int) {
        ++calls;
        wnd.SetBar(SB_VERT, 0, 500, calls % 2 ? 600u : 8u, 0);
    };
    wnd.SetBar(SB_VERT, 0, 500, 8, 0);
    EXPECT_LT(calls, 10);

    // Resizing the widget reports the new client size.
    wnd.onSize = nullptr;
    // Both bars are hidden first, so the client fills the widget and the reported size equals the
    // 260 × 180 given to resize.
    wnd.SetBar(SB_VERT, 0, 5, 8, 0);
    wnd.SetBar(SB_HORZ, 0, 5, 8, 0);
    wnd.GetClientWidget()->resize(260, 180);
    EXPECT_EQ(wnd.sizes.back(), CSize(260, 180));
}

// A bar can exist as a child while hidden, so visibility is checked too. Returns null when no bar
// of that direction is showing.
QScrollBar* VisibleBar(ProbeWnd& wnd, Qt::Orientation orientation)
{
    for (QScrollBar* bar : wnd.GetClientWidget()->findChildren<QScrollBar*>())
        if (bar->orientation() == orientation && bar->isVisible())
            return bar;
    return nullptr;
}

// Describes the bar's present state to its style and asks where a part lies, in the bar's own
// coordinates. The option is filled by hand because QScrollBar's own function for it is protected.
// The slider moves with the value, so a rectangle is good only until the next change.
QRect PartOf(QScrollBar* bar, QStyle::SubControl part)
{
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    // Styles read the direction from this state flag as well as from the orientation field.
    if (bar->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

class ScrollActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        wnd.Create(200, 150);
        wnd.GetClientWidget()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.GetClientWidget()));
        wnd.SetBar(SB_VERT, 0, 300, 50, 0);
        // The bar must be looked up after SetBar, since VisibleBar passes over hidden ones. Range
        // 0 to 300 with page 50 gives 251 as the last position.
        bar = VisibleBar(wnd, Qt::Vertical);
        ASSERT_NE(bar, nullptr);
        wnd.scrolls.clear();
    }
    void Click(QStyle::SubControl part)
    {
        QTest::mouseClick(bar, Qt::LeftButton, {}, PartOf(bar, part).center());
    }
    ProbeWnd wnd;
    QScrollBar* bar = nullptr;
};

TEST_F(ScrollActions, ArrowAndPageClicksBecomeMessagesAndTheBarWaitsForTheHandler)
{
    Click(QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(wnd.scrolls, (std::vector<ScrollCall>{{SB_VERT, SB_LINEDOWN, 0}, {SB_VERT, SB_ENDSCROLL, 0}}));
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 0);

    wnd.scrolls.clear();
    Click(QStyle::SC_ScrollBarAddPage);
    // Only the first call is compared for the page click, so the test does not fix what follows
    // it.
    ASSERT_FALSE(wnd.scrolls.empty());
    EXPECT_EQ(wnd.scrolls.front(), (ScrollCall{SB_VERT, SB_PAGEDOWN, 0}));
    EXPECT_EQ(bar->value(), 0);

    // From here the probe answers scroll calls by moving its bar: 0 + 1 = 1, then a page of 50
    // gives 51, then one line back gives 50. Before this, the same clicks left the value at 0.
    wnd.moveBars = true;
    wnd.scrolls.clear();
    Click(QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 1);
    Click(QStyle::SC_ScrollBarAddPage);
    EXPECT_EQ(bar->value(), 51);
    Click(QStyle::SC_ScrollBarSubLine);
    EXPECT_EQ(bar->value(), 50);
}

TEST_F(ScrollActions, ThumbDragTracksThenEnds)
{
    const QRect thumb = PartOf(bar, QStyle::SC_ScrollBarSlider);
    const QPoint start = thumb.center();
    QTest::mousePress(bar, Qt::LeftButton, {}, start);
    QTest::mouseMove(bar, start + QPoint(0, 30));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, start + QPoint(0, 30));
    ASSERT_GE(wnd.scrolls.size(), 3u);
    // Counted from the end, because the drag may report several track calls before the last one.
    // The exact position depends on the style's thumb and groove, so the test asks only that it is
    // above 0 and that SB_THUMBPOSITION repeats it.
    const ScrollCall track = wnd.scrolls[wnd.scrolls.size() - 3];
    EXPECT_EQ(track.code, SB_THUMBTRACK);
    EXPECT_GT(track.pos, 0u);
    EXPECT_EQ(wnd.scrolls[wnd.scrolls.size() - 2], (ScrollCall{SB_VERT, SB_THUMBPOSITION, track.pos}));
    EXPECT_EQ(wnd.scrolls.back(), (ScrollCall{SB_VERT, SB_ENDSCROLL, 0}));
    // Nobody answered: the bar is back where the window keeps it.
    EXPECT_EQ(bar->value(), 0);
    // During a drag the slider position can differ from the value, so both must have gone back.
    EXPECT_EQ(bar->sliderPosition(), 0);
}

// The layer hands every wheel to the window as it came, with Ctrl and Shift; over the
// horizontal bar a turn goes sideways, and no bar scrolls itself.
TEST_F(ScrollActions, WheelGoesToTheWindow)
{
    struct Case {
        const char* name;
        bool onHorizontalBar;
        QPoint angle, pixels;
        Qt::KeyboardModifiers mods;
        WheelInput want;
    };
    // The wanted values are angleX, angleY, pixelX, pixelY and flags. In the last row the turn of
    // -120 moves from angleY to angleX and keeps its sign; the touchpad row keeps its pixel steps
    // of 3 and -17 beside the angle.
    const Case cases[] = {
        {"notch down", false, {0, -120}, {}, Qt::NoModifier, {0, -120, 0, 0, 0}},
        {"part notch, shift", false, {0, 40}, {}, Qt::ShiftModifier, {0, 40, 0, 0, MK_SHIFT}},
        {"tilt left", false, {120, 0}, {}, Qt::NoModifier, {120, 0, 0, 0, 0}},
        {"touchpad", false, {0, -30}, {3, -17}, Qt::NoModifier, {0, -30, 3, -17, 0}},
        {"ctrl", false, {0, 120}, {}, Qt::ControlModifier, {0, 120, 0, 0, MK_CONTROL}},
        {"over the horizontal bar", true, {0, -120}, {}, Qt::NoModifier, {-120, 0, 0, 0, 0}},
    };
    wnd.SetBar(SB_HORZ, 0, 500, 10, 0);
    QScrollBar* hbar = nullptr;
    for (QScrollBar* sb : wnd.GetClientWidget()->findChildren<QScrollBar*>())
        if (sb->orientation() == Qt::Horizontal)
            hbar = sb;
    ASSERT_NE(hbar, nullptr);
    for (const Case& c : cases) {
        wnd.wheels.clear();
        QWidget* target = c.onHorizontalBar ? static_cast<QWidget*>(hbar) : wnd.GetClientWidget();
        // The event carries the point both in the target's coordinates and on the screen, so the
        // second is mapped from the first to keep them in agreement.
        QWheelEvent event(QPointF(20, 5), target->mapToGlobal(QPointF(20, 5)), c.pixels, c.angle, Qt::NoButton,
                          c.mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
        // Exactly one record per event: a wheel turned over the bar must not arrive twice, once
        // from the bar and once from the widget around it.
        ASSERT_EQ(wnd.wheels.size(), 1u) << c.name;
        const WheelInput& got = wnd.wheels[0].input;
        EXPECT_EQ(got.angleX, c.want.angleX) << c.name;
        EXPECT_EQ(got.angleY, c.want.angleY) << c.name;
        EXPECT_EQ(got.pixelX, c.want.pixelX) << c.name;
        EXPECT_EQ(got.pixelY, c.want.pixelY) << c.name;
        EXPECT_EQ(got.flags, c.want.flags) << c.name;
        // Over the bar, (20, 5) is measured from the bar's own corner, so it is not the point the
        // window would see.
        if (!c.onHorizontalBar) {
            EXPECT_EQ(wnd.wheels[0].point, CPoint(20, 5)) << c.name;
        }
    }
    EXPECT_TRUE(wnd.scrolls.empty());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(hbar->value(), 0);
}

}  // namespace
