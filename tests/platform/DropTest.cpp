// Files dropped on the frame, on any window and on a tool window, with real drag events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "platform/Dialog.h"
#include "platform/Frame.h"
#include "platform/Resources.h"
#include "tests/platform/Probe.h"

namespace {

// Plays whole drags of files by sending Qt's enter, move and drop events straight to a widget,
// then checks which window's OnDropFiles received which paths. The fixture loads and shows a main
// frame and a probe window, UrlList builds the dragged data and DragAndDrop runs the event
// sequence. Both kinds of window record what they receive in a drops vector. Delivery comes after
// the drop event has returned, so a test has to call processEvents before it looks for a recorded
// drop.
constexpr UINT kFrameId = 9310, kToolTemplate = 9311;

// Does not call the base handler, so a drop that ends at the frame is recorded and nothing more
// happens to it.
class DropFrame : public CFrameWnd {
public:
    std::vector<ProbeWnd::Drop> drops;

protected:
    void OnDropFiles(const std::vector<CString>& paths, int nonLocal) override { drops.push_back({paths, nonLocal}); }
};

// The caller owns the data. Where the result is used as a temporary argument it dies at the end of
// that statement, before processEvents runs, so the later delivery can rely only on what was taken
// out of it during the drop.
std::unique_ptr<QMimeData> UrlList(const QList<QUrl>& urls)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls(urls);
    return mime;
}

// Sends a drag entering `widget` and, when it is taken, the drop; says whether it was taken.
bool DragAndDrop(QWidget* widget, const QMimeData* mime)
{
    const QPoint at(widget->width() / 2, widget->height() / 2);
    // Copy and move are both on offer while the checks below demand copy, so a receiver that
    // settled on a move would fail.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    // A widget that refuses the enter event gets neither the move nor the drop, as in a real drag.
    if (!enter.isAccepted())
        return false;
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    return true;
}

class DropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.LoadFrame(kFrameId));
        frame.GetMainWindow()->show();
        probe.Create();
        probe.ShowWindow(SW_SHOW);
    }
    // Members are built in this order and destroyed in reverse, so the application object outlives
    // both windows.
    CWinApp app;
    DropFrame frame;
    ProbeWnd probe;
};

TEST_F(DropTest, UrlListsBecomeLocalPathsAndACountOfTheRest)
{
    // Two of the four URLs are files and keep their order, the second with its percent-encoded
    // UTF-8 decoded to 地図. The https and smb ones have no local path and are just counted, which
    // gives nonLocal == 2.
    const auto mime = UrlList({QUrl::fromLocalFile("/tmp/a b.pwm"), QUrl("https://example.com/chips.png"),
                               QUrl("file:///tmp/%E5%9C%B0%E5%9B%B3.tmx"), QUrl("smb://host/share/c.bmp")});
    ASSERT_TRUE(DragAndDrop(probe.GetClientWidget(), mime.get()));
    EXPECT_TRUE(probe.drops.empty()) << "handed over only once the drop is over";
    QCoreApplication::processEvents();
    ASSERT_EQ(probe.drops.size(), 1u);
    EXPECT_EQ(probe.drops[0].paths, (std::vector<CString>{L"/tmp/a b.pwm", L"/tmp/地図.tmx"}));
    EXPECT_EQ(probe.drops[0].nonLocal, 2);

    // Only non-local files: still taken, so that the window can say why it refuses them.
    ASSERT_TRUE(DragAndDrop(probe.GetClientWidget(), UrlList({QUrl("https://example.com/m.pwm")}).get()));
    QCoreApplication::processEvents();
    ASSERT_EQ(probe.drops.size(), 2u);
    EXPECT_TRUE(probe.drops[1].paths.empty());
    EXPECT_EQ(probe.drops[1].nonLocal, 1);
}

TEST_F(DropTest, DragsWithoutUrlsAreRefusedEverywhere)
{
    QMimeData text;
    text.setText("/tmp/a.pwm");
    QMimeData noUrls;
    noUrls.setData("text/uri-list", "");
    for (QWidget* w : {probe.GetClientWidget(), static_cast<QWidget*>(frame.GetMainWindow())}) {
        EXPECT_FALSE(DragAndDrop(w, &text));
        EXPECT_FALSE(DragAndDrop(w, &noUrls));
        // A drop that arrives without an accepted drag is refused as well.
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &drop);
        EXPECT_FALSE(drop.isAccepted());
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(probe.drops.empty());
    EXPECT_TRUE(frame.drops.empty());
}

// One handler in the frame serves the frame's bars, windows that leave drops alone and
// tool windows, menu bar included.
TEST_F(DropTest, WindowsWithoutAHandlerPassDropsToTheMainFrame)
{
    // The static flag keeps the registration to one per process, so running this test again does
    // not register the same id twice.
    static bool registered = false;
    if (!registered) {
        registered = true;
        RegisterMenu(kToolTemplate, MenuResource{{{L"ファイル", 0, {{L"閉じる", 1, {}}}}}});
        DialogResource tool{L"レイヤー", 120, 100, L"MS Shell Dlg", 8, {}};
        tool.menuId = kToolTemplate;
        RegisterDialog(kToolTemplate, tool);
    }
    CDialog toolWindow(kToolTemplate);
    ASSERT_TRUE(toolWindow.Create(kToolTemplate, &frame));
    toolWindow.ShowWindow(SW_SHOW);
    // From here the probe hands its drops to CWnd::OnDropFiles, the default that is expected to
    // pass them to the frame.
    probe.takeDrops = false;

    const std::vector<std::pair<const char*, QWidget*>> targets = {
        {"frame", frame.GetMainWindow()},
        {"windowLeavingDrops", probe.GetClientWidget()},
        {"toolWindowClient", toolWindow.GetClientWidget()},
        {"toolWindowAroundItsClient", toolWindow.GetTopWidget()},
    };
    // Every target gets its own path, /tmp/0.png for the frame up to /tmp/3.png. Together with the
    // size check of i + 1 this shows that each drop arrived exactly once and was not left over
    // from an earlier target.
    for (std::size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(targets[i].first);
        const QString path = QString("/tmp/%1.png").arg(i);
        ASSERT_TRUE(DragAndDrop(targets[i].second, UrlList({QUrl::fromLocalFile(path)}).get()));
        QCoreApplication::processEvents();
        ASSERT_EQ(frame.drops.size(), i + 1);
        EXPECT_EQ(frame.drops[i].paths, std::vector<CString>{CString(path.toStdWString())});
    }
    EXPECT_TRUE(probe.drops.empty());
}

TEST_F(DropTest, ADropOnAWindowThatIsGoneReachesNobody)
{
    // The window dies between taking the drop and its delivery. The pending delivery must then
    // neither reach the dead window nor fall back to the frame.
    auto doomed = std::make_unique<ProbeWnd>();
    doomed->Create();
    ASSERT_TRUE(DragAndDrop(doomed->GetClientWidget(), UrlList({QUrl::fromLocalFile("/tmp/x.pwm")}).get()));
    doomed.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame.drops.empty());
}

}  // namespace
