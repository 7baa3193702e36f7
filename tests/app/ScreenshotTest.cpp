// Grabs the main window and the palette as a user sees them and keeps the pictures
// under the build folder (screenshots/) for a look by eye.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "tests/app/AppTestSupport.h"
#include "ui/DialogParts.h"

namespace {

class Screenshot : public AppFixture {};

TEST_F(Screenshot, MainWindowAndPaletteAtFullSize)
{
    openChipSet();
    doc->m_pParts->m_primary = CPoint(2, 1);
    doc->m_pParts->m_secondary = CPoint(3, 1);
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 8; ++y)
            doc->m_cells.WriteColumn(x)[y] = (x * 3 + y) % 128;
    doc->m_cells.Mark(4, 2);
    doc->m_hasSelection = 1;
    doc->UpdateAllViews(nullptr, 0, nullptr);
    frame->UpdateCommandUI();
    QApplication::processEvents();

    const QString folder = QDir(PLENWICK_BUILD_DIR).filePath("screenshots");
    QDir().mkpath(folder);
    const QImage main = window->grab().toImage();
    const QImage palette = doc->m_pParts->GetTopWidget()->grab().toImage();
    ASSERT_FALSE(main.isNull());
    ASSERT_FALSE(palette.isNull());
    EXPECT_TRUE(main.save(QDir(folder).filePath("main-window.png")));
    EXPECT_TRUE(palette.save(QDir(folder).filePath("palette.png")));

    // The map's first chip shows where the view begins.
    QWidget* view = frame->GetActiveView()->GetClientWidget();
    const QPoint chip = view->mapTo(window, QPoint(1 + 8, 1 + 8));
    EXPECT_EQ(main.pixelColor(chip).rgb() & 0xFFFFFF, QColor(GetRValue(testing_support::ChipColor(0, 0)),
                                                             GetGValue(testing_support::ChipColor(0, 0)),
                                                             GetBValue(testing_support::ChipColor(0, 0))).rgb() & 0xFFFFFF);
}

}  // namespace
