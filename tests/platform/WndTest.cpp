// Windows: mouse delivery without capture, keys, painting, geometry and destruction.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "tests/platform/Probe.h"

namespace {

// Sends mouse, key and paint events to probe windows through Qt and compares what their handlers
// recorded. Most tests use this fixture, a 200 × 150 client that is waited for until it is on
// screen, because painting and visibility mean little before that. The geometry and lifetime tests
// build their own windows, since they need a frame around the client or an object that goes away
// during the test. Window object and widget end separately: the object can be gone while its
// widget lives on until the event loop runs.
class ShownProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
        wnd.Create(200, 150);
        w = wnd.GetClientWidget();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    ProbeWnd wnd;
    QWidget* w = nullptr;
};

TEST_F(ShownProbe, MouseInsideIsDeliveredAndNothingOutsideWhileHeld)
{
    QTest::mouseMove(w, QPoint(10, 12));
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(20, 30));
    QTest::mouseMove(w, QPoint(25, 35));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(25, 35));
    QTest::mousePress(w, Qt::RightButton, {}, QPoint(40, 41));
    QTest::mouseRelease(w, Qt::RightButton, {}, QPoint(40, 41));
    // M is a move, a capital L or R a press, and the small letter the release of that button.
    EXPECT_EQ(wnd.mouse, (std::vector<MouseCall>{{'M', {10, 12}}, {'L', {20, 30}}, {'M', {25, 35}},
                                                 {'l', {25, 35}}, {'R', {40, 41}}, {'r', {40, 41}}}));

    // Held and dragged out: Qt's implicit grab would report these; the window never captures.
    wnd.mouse.clear();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(w, QPoint(250, 60));
    QTest::mouseMove(w, QPoint(-5, 60));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(250, 60));
    QTest::mouseMove(w, QPoint(60, 60));
    // The release at (250, 60) lies outside the client and is dropped like the moves, so a press
    // may have no matching release. A handler that starts something on a press must not count on
    // seeing its end.
    EXPECT_EQ(wnd.mouse, (std::vector<MouseCall>{{'L', {50, 50}}, {'M', {60, 60}}}));
}

TEST_F(ShownProbe, MouseOverTheScrollBarAreaIsOutsideTheClient)
{
    wnd.SetBar(SB_VERT, 0, 500, 8, 0);
    CRect rc;
    wnd.GetClientRect(&rc);
    // rc is the client without the bar, so right - 5 is still inside and right + 3 lies on the
    // bar, though both are inside the same widget.
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(rc.right - 5, 20));
    QTest::mouseMove(w, QPoint(rc.right + 3, 20));  // over the bar, still grabbed by the client
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(rc.right + 3, 20));
    EXPECT_EQ(wnd.mouse, (std::vector<MouseCall>{{'L', {rc.right - 5, 20}}}));
}

TEST_F(ShownProbe, EscapeKeyReachesOnEscape)
{
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_EQ(wnd.escapes, 1);
    QTest::keyClick(w, Qt::Key_A);
    EXPECT_EQ(wnd.escapes, 1);
}

TEST_F(ShownProbe, PaintErasesToWhiteClipsToTheClientAndRepaintsNow)
{
    wnd.SetBar(SB_VERT, 0, 500, 8, 0);
    int paints = 0;
    CRect clip;
    wnd.paint = [&](CDC& dc) {
        ++paints;
        dc.GetClipBox(&clip);
        // The band covers rows 100 to 104 and runs past both sides of the client. Row 102 is
        // sampled below: red up to right - 1, and not red at right + 2, where the bar is.
        dc.FillSolidRect(-10, 100, 1000, 5, RGB(255, 0, 0));  // runs under the bar
    };
    wnd.RedrawWindow();
    // Checked before the event loop can run, so the paint must have happened inside RedrawWindow.
    EXPECT_EQ(paints, 1);  // synchronous
    CRect rc;
    wnd.GetClientRect(&rc);
    EXPECT_EQ(clip, rc);

    QImage shot = Grab(wnd);
    EXPECT_EQ(shot.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(5, 102), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(rc.right - 1, 102), qRgb(255, 0, 0));
    EXPECT_NE(shot.pixel(rc.right + 2, 102), qRgb(255, 0, 0));  // the bar is not painted over

    // Taken after Grab, so a paint caused by grabbing is not mistaken for the one Invalidate asks
    // for.
    const int before = paints;
    wnd.Invalidate();
    EXPECT_EQ(paints, before);  // later, from the event loop
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints > before; }, 2000));
}

// Redraws repaint the client only; a bar repaints itself when its own state changes.
TEST_F(ShownProbe, RedrawLeavesTheScrollBarsAlone)
{
    // The bar already exists as a hidden child, so the filter can be in place before SetBar shows
    // it and its first paint is counted.
    QScrollBar* bar = nullptr;
    for (QScrollBar* sb : w->findChildren<QScrollBar*>())
        if (sb->orientation() == Qt::Vertical)
            bar = sb;
    ASSERT_NE(bar, nullptr);
    int barPaints = 0;
    // Adds one for each paint event and returns false, so the bar still gets the event and draws
    // itself.
    struct Counter : QObject {
        int* count;
        explicit Counter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            *count += e->type() == QEvent::Paint;
            return false;
        }
    } counter(&barPaints);
    bar->installEventFilter(&counter);
    wnd.SetBar(SB_VERT, 0, 500, 8, 0);
    // The first paint must be over before the count is reset; arriving later, it would look like
    // one caused by the redraws.
    ASSERT_TRUE(QTest::qWaitFor([&] { return barPaints > 0; }, 2000));  // shown

    barPaints = 0;
    int paints = 0;
    wnd.paint = [&](CDC&) { ++paints; };
    wnd.RedrawWindow();
    wnd.Invalidate();
    // One paint from RedrawWindow at once and one from Invalidate through the event loop make two.
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints >= 2; }, 2000));
    // Lets events still waiting run, so that a late paint of the bar would show up in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(barPaints, 0);

    // The same range and page with the position moved from 0 to 100 is a change of the bar's own
    // state, so now it must repaint.
    wnd.SetBar(SB_VERT, 0, 500, 8, 100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return barPaints > 0; }, 2000));
    bar->removeEventFilter(&counter);
}

// Both bars repainting at once make a region whose bounding box covers the client; the
// client between them is not drawn again for it.
TEST_F(ShownProbe, ScrollBarsRepaintingDoNotRedrawTheClient)
{
    wnd.SetBar(SB_HORZ, 0, 500, 8, 0);
    wnd.SetBar(SB_VERT, 0, 500, 8, 0);
    int paints = 0;
    wnd.paint = [&](CDC&) { ++paints; };
    // Works off the paints that showing the bars has queued; the count starts again from 0 after
    // that.
    QApplication::processEvents();
    paints = 0;
    // The two strips together form an L. Their bounding box also takes in the square at (5, 5),
    // which neither strip touches, and the ASSERT below makes sure of this.
    QRegion bars;
    for (QScrollBar* sb : w->findChildren<QScrollBar*>())
        bars += sb->geometry();
    ASSERT_TRUE(bars.boundingRect().contains(QRect(5, 5, 10, 10)));
    w->repaint(bars);
    EXPECT_EQ(paints, 0);
    // The counterpart: a region inside the client does paint once, so the 0 above does not merely
    // mean that painting has stopped.
    w->repaint(QRect(5, 5, 10, 10));
    EXPECT_EQ(paints, 1);
}

TEST(WndGeometry, SetWindowPosGivesTheOuterSizeAndRunsOnSize)
{
    // A top-level with a menu-like strip above the client, as dialogs with menus have.
    QWidget top;
    auto* layout = new QVBoxLayout(&top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* strip = new QWidget;
    strip->setFixedHeight(20);
    // The layout hands the strip to top as its child, so top deletes it. wnd is declared after top
    // and is therefore destroyed first.
    layout->addWidget(strip);
    class Inside : public ProbeWnd {
    public:
        void Build(QWidget* top) { CreateClient(top, top); }
    } wnd;
    wnd.Build(&top);
    layout->addWidget(wnd.GetClientWidget());
    top.resize(300, 200);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));

    CRect outer, client;
    wnd.GetWindowRect(&outer);
    wnd.GetClientRect(&client);
    // The space around the client, frame and strip together, is measured and not assumed, because
    // the frame depends on the platform. Adding it to 274 × 138 gives the outer size that should
    // leave exactly that client.
    const int extraW = outer.Width() - client.Width(), extraH = outer.Height() - client.Height();
    EXPECT_GE(extraH, 20);
    wnd.sizes.clear();
    wnd.SetWindowPos(nullptr, outer.left, outer.top, extraW + 274, extraH + 138,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    wnd.GetWindowRect(&outer);
    wnd.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 274, 138));
    EXPECT_EQ(outer.Width(), extraW + 274);
    ASSERT_FALSE(wnd.sizes.empty());
    EXPECT_EQ(wnd.sizes.back(), CSize(274, 138));

    wnd.SetWindowText(L"パーツ画像");
    EXPECT_EQ(top.windowTitle(), QString::fromUtf8("パーツ画像"));
    EXPECT_EQ(wnd.GetWindowText(), CString(L"パーツ画像"));
    wnd.ShowWindow(SW_HIDE);
    EXPECT_FALSE(wnd.IsWindowVisible());
}

// Deletes itself once its window is gone, as modeless windows do.
class SelfDeleting : public ProbeWnd {
public:
    explicit SelfDeleting(bool* gone) : m_gone(gone) {}
    // The flag lives outside the object, so it can still be read when the object is gone. It must
    // outlive the window.
    ~SelfDeleting() override { *m_gone = true; }
protected:
    void OnEscape() override { DestroyWindow(); }
    // The object must come from new, and nothing may touch its members after this call.
    void PostNcDestroy() override { delete this; }
private:
    bool* m_gone;
};

TEST(WndLifetime, DestroyFromItsOwnKeyHandlerDeletesObjectThenWidget)
{
    bool gone = false;
    // No delete follows, since the object deletes itself. From the Escape key on, the pointer wnd
    // must not be used.
    auto* wnd = new SelfDeleting(&gone);
    wnd->Create();
    // QPointer turns null when the widget is destroyed, which lets the test watch a widget it does
    // not own.
    QPointer<QWidget> widget = wnd->GetClientWidget();
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
    QTest::keyClick(widget, Qt::Key_Escape);  // OnEscape -> DestroyWindow -> delete this
    EXPECT_TRUE(gone);
    // The key event was still being delivered to this widget while the object went, so the widget
    // has to outlast it: hidden now, deleted later from the event loop.
    ASSERT_TRUE(widget);
    EXPECT_FALSE(widget->isVisible());
    QTest::mouseClick(widget, Qt::LeftButton);  // nothing reaches the deleted window
    EXPECT_TRUE(QTest::qWaitFor([&] { return widget.isNull(); }, 2000));
}

TEST(WndLifetime, DeletingTheObjectTakesItsWindowDown)
{
    auto wnd = std::make_unique<ProbeWnd>();
    wnd->Create();
    QPointer<QWidget> widget = wnd->GetClientWidget();
    widget->show();
    // Here the object goes without DestroyWindow having been called, and its widget must still not
    // stay behind.
    wnd.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return widget.isNull(); }, 2000));
}

}  // namespace

#include "platform/Input.h"

namespace {

TEST_F(ShownProbe, AsyncKeyStateFollowsButtonsAndControl)
{
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(5, 5));
    // The bit 0x8000 means the key is down at this moment. After a release the whole value is
    // compared with 0, so no other bit may remain set either.
    EXPECT_TRUE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
    EXPECT_EQ(GetAsyncKeyState(VK_RBUTTON), 0);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
    QTest::mousePress(w, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(GetAsyncKeyState(VK_RBUTTON) & 0x8000);
    QTest::mouseRelease(w, Qt::RightButton, {}, QPoint(5, 5));
    QTest::keyPress(w, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(GetAsyncKeyState(VK_CONTROL) & 0x8000);
    QTest::keyRelease(w, Qt::Key_Control);
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
}

}  // namespace
