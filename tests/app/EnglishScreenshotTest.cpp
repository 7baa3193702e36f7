// The English interface as a user sees it: the main window, the palette and a message
// box, grabbed offscreen and kept under the build folder (screenshots/en-*.png).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

#include "platform/Resources.h"
#include "platform/Translate.h"
#include "res/Ids.h"
#include "tests/app/AppTestSupport.h"
#include "ui/DialogParts.h"

namespace {

// Runs the application fixture in English and leaves Japanese behind for the tests that follow in
// the same process.
class EnglishScreenshot : public AppFixture {
protected:
    void SetUp() override
    {
        // Before the base class starts the application, so that its menus and windows come up in
        // English from the beginning.
        SetLanguage(Language::English);
        AppFixture::SetUp();
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        SetLanguage(Language::Japanese);
    }
    // A picture that cannot be written fails the test but does not stop it. The folder is created
    // if needed; mkpath also succeeds when it is already there.
    QString save(const QImage& image, const QString& name)
    {
        const QString folder = QDir(PLENWICK_BUILD_DIR).filePath("screenshots");
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        return path;
    }
};

// The texts keep their & marks and the key after the tab, so a test checks those too. Separators
// have no text and are left out.
QStringList menuTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (QAction* action : actions)
        if (!action->isSeparator())
            texts << action->text();
    return texts;
}

// Pixels of the image inside rect that differ from its first pixel: text drawn there.
int inkIn(const QImage& image, const QRect& rect)
{
    // The rectangle must lie inside the image. Its right and bottom edges belong to it, hence <=
    // in the loops: 10 by 4 pixels at (0, 0) run to x = 9 and y = 3. The count there is at most
    // 39, since the first pixel never differs from itself.
    const QRgb background = image.pixel(rect.topLeft());
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ink += image.pixel(x, y) != background;
    return ink;
}

TEST_F(EnglishScreenshot, MainWindowAndPalette)
{
    openChipSet();
    // Gives neighbouring cells different chips: cell (0, 0) gets chip 0, which is checked at the
    // end, and cell (11, 7) gets 11 * 3 + 7 = 40.
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 8; ++y)
            doc->m_cells.WriteColumn(x)[y] = (x * 3 + y) % 128;
    // The cells were written directly, so the views are told by hand, and the events are run
    // before the windows are grabbed.
    doc->UpdateAllViews(nullptr, 0, nullptr);
    frame->UpdateCommandUI();
    QApplication::processEvents();

    QMenuBar* bar = window->menuBar();
    EXPECT_EQ(menuTexts(bar->actions()), (QStringList{"&File", "&Edit", "&View", "Tools", "&Layer", "&Help"}));
    QMenu* file = bar->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    const QStringList fileItems = menuTexts(file->actions());
    // Stops the test here if the list is short, since back() below needs an item.
    ASSERT_GE(fileItems.size(), 4);
    EXPECT_EQ(fileItems.mid(0, 4), (QStringList{"&New\tCtrl+N", "&Open...\tCtrl+O", "&Save\tCtrl+S", "Save &As..."}));
    EXPECT_EQ(file->actions().front()->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(file->actions().front()->statusTip(), "Create a new file");
    EXPECT_EQ(file->actions().front()->toolTip(), "New");
    EXPECT_EQ(fileItems.back(), "E&xit");
    EXPECT_TRUE(window->windowTitle().startsWith("Untitled")) << window->windowTitle().toStdString();
    auto* idle = window->statusBar()->findChild<QLabel*>("idleMessage");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->text(), "Ready");
    QWidget* palette = doc->m_pParts->GetTopWidget();
    EXPECT_EQ(palette->windowTitle(), "Chip set");
    auto* paletteBar = palette->findChild<QMenuBar*>();
    ASSERT_NE(paletteBar, nullptr);
    EXPECT_EQ(menuTexts(paletteBar->actions()), (QStringList{"File", "View"}));
    EXPECT_EQ(FindDialog(IDD_ABOUTBOX)->caption, L"About Plenwick");
    // The second control in the list of the map size dialog is its cancel button.
    EXPECT_EQ(FindDialog(IDD_MAPSIZE)->controls[1].text, L"Cancel");

    const QImage main = window->grab().toImage();
    const QImage paletteImage = palette->grab().toImage();
    save(main, "en-main-window.png");
    save(paletteImage, "en-palette.png");

    // The menu titles are painted, and the map shows its first chip where the view begins.
    const QRect fileTitle = bar->actionGeometry(bar->actions().front()).translated(bar->mapTo(window, QPoint()));
    // A blank title would give 0; the low limit leaves room for different fonts.
    EXPECT_GT(inkIn(main, fileTitle), 20);
    QWidget* view = frame->GetActiveView()->GetClientWidget();
    const QPoint chip = view->mapTo(window, QPoint(1 + 8, 1 + 8));
    const COLORREF first = testing_support::ChipColor(0, 0);
    // A COLORREF keeps red in its lowest byte and a QRgb keeps blue there, so the colour is
    // rebuilt channel by channel. The mask drops the alpha byte.
    EXPECT_EQ(main.pixelColor(chip).rgb() & 0xFFFFFF,
              QColor(GetRValue(first), GetGValue(first), GetBValue(first)).rgb() & 0xFFFFFF);
}

TEST_F(EnglishScreenshot, MessageBox)
{
    // The real box, not the recording responder: grab it once it is up, then press OK.
    ModalResponder* recording = SetModalResponder(nullptr);
    QString text, caption, button;
    QImage image;
    // OpenPartsImage does not return until the box is closed, so the test cannot act after the
    // call. The timer goes on firing in the box's own event loop and does the work from there.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped first, so that events handled while grabbing or clicking cannot start this a
        // second time.
        poll.stop();
        text = box->text();
        caption = box->windowTitle();
        // With more than one button the text stays empty, and the comparison with "OK" fails.
        button = box->buttons().size() == 1 ? box->buttons().front()->text() : QString();
        image = box->grab().toImage();
        // Ends the box and lets the blocked call return, so texts and picture are taken before it.
        box->buttons().front()->click();
    });
    poll.start();
    EXPECT_EQ(doc->OpenPartsImage(dir.WPath("missing.bmp")), 0);
    // Put back before the checks, because a failed ASSERT leaves the function at once.
    SetModalResponder(recording);

    EXPECT_EQ(text, "The BMP file cannot be found.");
    EXPECT_EQ(caption, "Error");
    EXPECT_EQ(button, "OK");
    ASSERT_FALSE(image.isNull());
    save(image, "en-message-box.png");
    EXPECT_GT(inkIn(image, image.rect()), 100);
}

}  // namespace
