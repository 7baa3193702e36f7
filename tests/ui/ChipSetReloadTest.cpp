// A chip set that another program changes on disk: the palette, the view and the
// overview follow the file, and nothing else of the editing changes.
#include <filesystem>

#include <QFile>
#include <QImage>
#include <QTest>

#include "app/MainFrame.h"
#include "document/Settings.h"
#include "res/Ids.h"
#include "tests/ui/UiFixture.h"
#include "ui/Overview.h"

using namespace uitest;

namespace {

const CString kReloaded = L"チップ画像を読み込み直しました";

// A version of the picture: each seed colours the chips differently.
COLORREF Shade(int seed, int column, int row)
{
    return RGB((column * 40 + seed * 70) % 256, (row * 60 + seed * 30) % 256, (seed * 90 + 17) % 256);
}

QImage Picture(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            const COLORREF c = Shade(seed, x / 16, y / 16);
            image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    return image;
}

class ChipSetReloadTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        path = dir.Path("chips.bmp");
        WriteInPlace(64, 48, 0);   // 4 × 3 chips
        ASSERT_EQ(ed.doc->OpenPartsImage(dir.WPath("chips.bmp")), 1);
        Settle();
        ClearStatus();
    }

    void WriteInPlace(int width, int height, int seed)
    {
        ASSERT_TRUE(Picture(width, height, seed).save(path, "BMP"));
    }
    // As editors that save safely do: a new file, renamed over the old one.
    void WriteAndRename(int width, int height, int seed)
    {
        const QString fresh = dir.Path("chips.bmp.new");
        ASSERT_TRUE(Picture(width, height, seed).save(fresh, "BMP"));
        std::filesystem::rename(fresh.toStdString(), path.toStdString());
    }

    CStatusBar& Bar() { return *ed.frame->GetMessageBar(); }
    CString Status() { return Bar().GetPaneText(Bar().CommandToIndex(ID_SEPARATOR)); }
    void ClearStatus() { Bar().SetPaneText(Bar().CommandToIndex(ID_SEPARATOR), L""); }
    // The change is read once the file has been left alone for half a second.
    bool WaitForStatus(const CString& text)
    {
        const bool seen = QTest::qWaitFor([&] { return Status() == text; }, 5000);
        Settle();
        ClearStatus();
        return seen;
    }

    // The colour in the middle of cell (x, y) of the view.
    COLORREF ViewCell(int x, int y)
    {
        const int cw = ScaledChip(16, ed.doc->m_zoom), pitch = cw + 1;
        return PixelAt(Grab(*ed.view), x * pitch + 1 + cw / 2 - ed.view->GetScrollPos(SB_HORZ),
                       y * pitch + 1 + cw / 2 - ed.view->GetScrollPos(SB_VERT));
    }

    QString path;
};

// In place or renamed over, the new picture shows in the view and the palette, and
// the map, the undo step, the selection, the picks and both zooms stay.
TEST_F(ChipSetReloadTest, FollowsInPlaceWritesAndRenamesKeepingTheEditing)
{
    CDialogParts* parts = ed.doc->m_pParts;
    ed.doc->PushUndo();
    ed.doc->m_cells.WriteColumn(0)[0] = 1;
    ed.doc->m_cells.WriteColumn(1)[0] = 5;
    ed.doc->SelectRect(2, 2, 3, 3);
    parts->m_primary = CPoint(2, 1);
    parts->m_secondary = CPoint(1, 2);
    parts->m_zoom = 2.0;
    ed.frame->ExecuteCommand(ID_ZOOM_150);
    LineUp(*ed.view, SB_HORZ, 1000);
    LineUp(*ed.view, SB_VERT, 1000);
    const int undoSteps = ed.doc->m_undoCount;
    EXPECT_EQ(ViewCell(1, 0), Shade(0, 1, 2));   // chip 5 down the columns: column 1, row 2

    // Another program keeps the replaced file open: it lives on beside the new one.
    QFile held(path);
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    for (int seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        if (seed == 2)
            WriteAndRename(64, 48, seed);
        else
            WriteInPlace(64, 48, seed);   // after a rename, the file that took the name
        ASSERT_TRUE(WaitForStatus(kReloaded));
        EXPECT_EQ(ed.doc->m_pParts, parts);
        EXPECT_EQ(ViewCell(0, 0), Shade(seed, 0, 1));
        EXPECT_EQ(ViewCell(1, 0), Shade(seed, 1, 2));
        EXPECT_EQ(PixelAt(Grab(*parts), 16, 16), Shade(seed, 0, 0));
    }
    EXPECT_EQ(ed.doc->m_cells[1][0].chip, 5);
    EXPECT_EQ(ed.doc->m_undoCount, undoSteps);
    EXPECT_EQ(ed.doc->m_hasSelection, 1);
    EXPECT_EQ(ed.doc->m_cells[3][3].selected, 1);
    EXPECT_EQ(parts->m_primary, CPoint(2, 1));
    EXPECT_EQ(parts->m_secondary, CPoint(1, 2));
    EXPECT_EQ(parts->m_zoom, 2.0);
    EXPECT_EQ(ed.doc->m_zoom, 1.5);
    EXPECT_EQ(ed.doc->m_chipSet.m_imagePath, dir.WPath("chips.bmp"));
    ed.frame->ExecuteCommand(ID_EDIT_UNDO);
    EXPECT_EQ(ed.doc->m_cells[1][0].chip, -1);
}

// A damaged or missing file leaves the picture in use and says why, once; the next
// good version is read.
TEST_F(ChipSetReloadTest, RefusedPicturesChangeNothingAndSayWhyOnce)
{
    ed.doc->m_cells.WriteColumn(0)[0] = 4;
    ed.doc->UpdateAllViews(nullptr, 0, nullptr);
    const std::uint64_t version = ed.doc->m_chipSet.Version();

    std::string bytes = testing_support::ReadFileBytes(path);
    bytes.resize(bytes.size() / 2);   // pixel data cut short
    testing_support::WriteFileBytes(path, bytes);
    ASSERT_TRUE(WaitForStatus(L"チップ画像を読み込み直せません: BMPファイルを読み込めません"));
    EXPECT_EQ(ed.doc->m_chipSet.Version(), version);
    EXPECT_EQ(ViewCell(0, 0), Shade(0, 1, 1));
    // Other files of the folder changing bring no second message.
    testing_support::WriteFileBytes(dir.Path("notes.txt"), "x");
    QTest::qWait(1200);
    EXPECT_EQ(Status(), CString(L""));

    WriteInPlace(64, 48, 1);
    ASSERT_TRUE(WaitForStatus(kReloaded));
    EXPECT_EQ(ViewCell(0, 0), Shade(1, 1, 1));

    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(WaitForStatus(L"チップ画像を読み込み直せません: BMPファイルが見つかりません"));
    EXPECT_EQ(ViewCell(0, 0), Shade(1, 1, 1));
    EXPECT_EQ(ed.doc->m_pParts->m_columns, 4);
    WriteInPlace(64, 48, 2);
    ASSERT_TRUE(WaitForStatus(kReloaded));
    EXPECT_EQ(ViewCell(0, 0), Shade(2, 1, 1));
}

// Cells whose chip the smaller picture lacks show as chips beyond the palette do, in
// the view and on the overview, and come back with a larger picture.
TEST_F(ChipSetReloadTest, ASmallerPictureLeavesChipsBeyondThePalette)
{
    auto* frame = dynamic_cast<CMainFrame*>(ed.frame);
    ASSERT_NE(frame, nullptr);
    frame->ExecuteCommand(ID_VIEW_OVERVIEW);
    COverview* overview = frame->GetOverview();
    ASSERT_TRUE(overview && overview->IsShown());
    ed.doc->m_cells.WriteColumn(0)[0] = 11;
    ed.doc->m_cells.WriteColumn(1)[0] = 1;
    ed.doc->UpdateAllViews(nullptr, 0, nullptr);
    auto overviewCell = [&](int x) {
        Settle();
        const CRect place = overview->Image().Placement();
        const int dot = place.Width() / ed.doc->m_mapWidth;
        return PixelAt(Grab(*overview), place.left + x * dot + dot / 2, place.top + dot / 2);
    };
    EXPECT_EQ(overviewCell(0), Shade(0, 3, 2));

    WriteInPlace(32, 32, 1);   // 2 × 2 chips
    ASSERT_TRUE(WaitForStatus(kReloaded));
    EXPECT_EQ(ed.doc->m_pParts->m_columns, 2);
    EXPECT_EQ(ed.doc->m_pParts->m_rows, 2);
    EXPECT_EQ(ed.doc->m_cells[0][0].chip, 11);
    EXPECT_EQ(ViewCell(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(ViewCell(1, 0), Shade(1, 0, 1));
    EXPECT_EQ(overviewCell(0), RGB(128, 128, 128));
    EXPECT_EQ(overviewCell(1), Shade(1, 0, 1));

    WriteInPlace(64, 48, 2);
    ASSERT_TRUE(WaitForStatus(kReloaded));
    EXPECT_EQ(ViewCell(0, 0), Shade(2, 3, 2));
    EXPECT_EQ(overviewCell(0), Shade(2, 3, 2));
    frame->ExecuteCommand(ID_VIEW_OVERVIEW);
}

}  // namespace
