// The pictures at the top of the README: a small scene painted with a generated tile
// set, the main window and the palette side by side as they stand on a desktop, in
// Japanese and in English. Always kept under the build folder (screenshots/); when
// PLENWICK_README_SHOTS names a folder (make screenshots) they are written there too.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>

#include "document/Settings.h"
#include "platform/Translate.h"
#include "res/Ids.h"
#include "tests/app/AppTestSupport.h"
#include "ui/DialogParts.h"

namespace {

constexpr int kChip = 16;
constexpr int kColumns = 8;
constexpr int kRows = 2;

// Where each kind of ground sits on the tile set (column, row).
enum Tile { Grass, Flowers, Water, Lily, Sand, Shells, Paving, Wall, Path, Stones, Tree, Pine, Bush, Rock, Bridge, Reeds };
constexpr QPoint kTilePos[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1},
                               {4, 0}, {4, 1}, {5, 0}, {5, 1}, {6, 0}, {6, 1}, {7, 0}, {7, 1}};

// The chip number of a tile as the editor counts (down the columns by default).
int ChipOf(Tile tile)
{
    return ChipNumber(kTilePos[tile].x(), kTilePos[tile].y(), kColumns, kRows);
}

// A fixed scatter, so the pictures are the same on every run.
int Noise(int x, int y, int seed)
{
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + unsigned(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return int((h ^ (h >> 16)) % 100);
}

QRgb Speckled(int x, int y, int seed, QRgb base, QRgb dark, QRgb light)
{
    const int n = Noise(x, y, seed);
    return n < 12 ? dark : n > 90 ? light : base;
}

QRgb GrassAt(int x, int y, int seed) { return Speckled(x, y, seed, qRgb(86, 160, 64), qRgb(62, 128, 48), qRgb(120, 188, 84)); }
QRgb WaterAt(int x, int y)
{
    // Short light crests on two rows, offset like ripples.
    const bool crest = (y == 4 && (x + 2) % 8 < 3) || (y == 11 && (x + 6) % 8 < 3);
    return crest ? qRgb(150, 200, 240) : qRgb(52, 110, 196);
}
bool InDisc(int x, int y, double cx, double cy, double r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }

QRgb TilePixel(Tile tile, int x, int y)
{
    switch (tile) {
    case Grass:
        return GrassAt(x, y, 1);
    case Flowers:
        if ((x == 3 && y == 4) || (x == 11 && y == 9) || (x == 6 && y == 13))
            return qRgb(250, 226, 70);
        if ((x == 12 && y == 3) || (x == 4 && y == 10))
            return qRgb(244, 244, 244);
        return GrassAt(x, y, 2);
    case Water:
        return WaterAt(x, y);
    case Lily:
        if (InDisc(x, y, 8, 8, 4.5) && !(x > 8 && y == 8))
            return qRgb(70, 150, 60);
        return WaterAt(x, y);
    case Sand:
        return Speckled(x, y, 3, qRgb(226, 204, 142), qRgb(200, 178, 118), qRgb(242, 226, 178));
    case Shells:
        if ((x == 4 && y == 5) || (x == 11 && y == 11))
            return qRgb(250, 246, 236);
        return Speckled(x, y, 4, qRgb(226, 204, 142), qRgb(200, 178, 118), qRgb(242, 226, 178));
    case Paving: {
        // Square slabs with dark joints.
        if (x % 8 == 7 || y % 8 == 7)
            return qRgb(96, 96, 104);
        return Speckled(x, y, 5, qRgb(170, 170, 176), qRgb(150, 150, 156), qRgb(190, 190, 196));
    }
    case Wall: {
        // Bricks laid in a bond: every other course shifted by half a brick.
        const bool joint = y % 4 == 3 || (x + (y / 4 % 2) * 4) % 8 == 7;
        return joint ? qRgb(70, 60, 56) : Speckled(x, y, 6, qRgb(150, 92, 72), qRgb(128, 76, 60), qRgb(170, 110, 88));
    }
    case Path:
        return Speckled(x, y, 7, qRgb(168, 128, 84), qRgb(140, 104, 66), qRgb(190, 152, 106));
    case Stones:
        if (InDisc(x, y, 5, 5, 2.5) || InDisc(x, y, 11, 10, 3))
            return qRgb(160, 156, 150);
        return Speckled(x, y, 8, qRgb(168, 128, 84), qRgb(140, 104, 66), qRgb(190, 152, 106));
    case Tree:
        if (x >= 7 && x <= 8 && y >= 11)
            return qRgb(110, 70, 36);
        if (InDisc(x, y, 7.5, 6.5, 6))
            return InDisc(x, y, 5.5, 4.5, 2) ? qRgb(60, 140, 56) : qRgb(34, 100, 40);
        return GrassAt(x, y, 9);
    case Pine:
        if (x >= 7 && x <= 8 && y >= 13)
            return qRgb(110, 70, 36);
        if (y >= 1 && y <= 12 && std::abs(2 * x - 15) <= y + 1)
            return qRgb(24, 84, 52);
        return GrassAt(x, y, 10);
    case Bush:
        if (InDisc(x, y, 5, 9, 4) || InDisc(x, y, 11, 9, 4) || InDisc(x, y, 8, 6, 4))
            return Noise(x, y, 11) < 15 ? qRgb(210, 60, 70) : qRgb(48, 124, 50);
        return GrassAt(x, y, 12);
    case Rock:
        if (InDisc(x, y, 8, 9, 5.5))
            return InDisc(x, y, 6.5, 7.5, 2) ? qRgb(176, 174, 170) : qRgb(128, 126, 124);
        return GrassAt(x, y, 13);
    case Bridge:
        // Planks across, with rails at the edges.
        if (x <= 1 || x >= 14)
            return qRgb(92, 60, 32);
        return y % 4 == 3 ? qRgb(110, 72, 40) : qRgb(176, 124, 70);
    case Reeds:
        if ((x % 4 == 1) && y >= 3 + (x * 5) % 4)
            return qRgb(96, 140, 56);
        return WaterAt(x, y);
    }
    return qRgb(0, 0, 0);
}

QImage TileSet()
{
    QImage image(kColumns * kChip, kRows * kChip, QImage::Format_RGB32);
    for (int t = Grass; t <= Reeds; ++t)
        for (int y = 0; y < kChip; ++y)
            for (int x = 0; x < kChip; ++x)
                image.setPixel(kTilePos[t].x() * kChip + x, kTilePos[t].y() * kChip + y, TilePixel(Tile(t), x, y));
    return image;
}

constexpr int kMapW = 24;
constexpr int kMapH = 14;

// A river from top to bottom crossed by a bridge, a path from the paved yard to the
// east, sand on the banks, and woods: the ground each cell of the scene holds.
Tile SceneAt(int x, int y)
{
    const int river = 14 + (y > 6 ? 1 : 0) - (y < 3 ? 1 : 0);
    if (y == 7 && x >= river - 1 && x <= river + 1)
        return Bridge;
    if (x >= river - 1 && x <= river + 1)
        return (x == river - 1 && y % 5 == 2) ? Reeds : (x == river + 1 && y == 10) ? Lily : Water;
    if (x == river - 2 || x == river + 2)
        return (y * 7 + x) % 5 == 0 ? Shells : Sand;
    if (y == 7)
        return x % 6 == 4 ? Stones : Path;
    if (x <= 5 && y <= 4) {
        if (y == 0 || x == 0)
            return Wall;
        return Paving;
    }
    if (x == 3 && y >= 5)
        return Path;
    if (x >= 17) {
        if (y <= 5)
            return (x + y) % 2 == 0 ? Pine : Grass;
        if (y >= 9)
            return (x * 3 + y) % 4 == 0 ? Tree : Flowers;
    }
    if (y >= 9 && x <= 9)
        return (x + y) % 3 == 0 ? Tree : (x * y) % 7 == 1 ? Bush : Grass;
    if ((x * 7 + y * 3) % 11 == 0)
        return Rock;
    if ((x * 5 + y * 9) % 13 == 0)
        return Flowers;
    return Grass;
}

// A pixel inside the chip whose neighbours share its colour, so a view that draws the
// chip scaled shows that colour there whichever way it rounds.
QPoint SteadyPixel(const QImage& set, Tile tile)
{
    const QPoint origin = kTilePos[tile] * kChip;
    for (int y = 1; y < kChip - 1; ++y)
        for (int x = 1; x < kChip - 1; ++x) {
            bool steady = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    steady = steady && set.pixel(origin + QPoint(x + dx, y + dy)) == set.pixel(origin + QPoint(x, y));
            if (steady)
                return {x, y};
        }
    return {-1, -1};
}

QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

QAction* MenuAction(QMenuBar* bar, const QString& text)
{
    for (QMenu* menu : bar->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
    return nullptr;
}

struct Shot {
    const char* name;
    Language language;
    const char* file;
};
void PrintTo(const Shot& shot, std::ostream* os) { *os << shot.name; }

class ReadmeScreenshot : public AppFixture, public ::testing::WithParamInterface<Shot> {
protected:
    void SetUp() override
    {
        SetLanguage(GetParam().language);
        AppFixture::SetUp();
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        SetLanguage(Language::Japanese);
    }
};

constexpr int kMargin = 16;
constexpr int kGap = 8;   // where the palette opens beside the main window
const QRgb kDesktop = qRgb(52, 60, 72);

TEST_P(ReadmeScreenshot, MapAndPaletteOnTheDesktop)
{
    const QImage set = TileSet();
    ASSERT_TRUE(set.save(dir.Path("tiles.bmp"), "BMP"));
    responder.filePaths.push_back(dir.WPath("tiles.bmp"));
    frame->ActionFor(ID_FILE_OPEN)->trigger();
    QApplication::processEvents();
    ASSERT_NE(doc->m_pParts, nullptr);
    ASSERT_EQ(doc->m_pParts->m_columns, kColumns);
    ASSERT_EQ(doc->m_pParts->m_rows, kRows);

    doc->AllocCells(kMapW, kMapH);
    for (int x = 0; x < kMapW; ++x) {
        auto column = doc->m_cells.WriteColumn(x);
        for (int y = 0; y < kMapH; ++y)
            column[y] = ChipOf(SceneAt(x, y));
    }
    frame->ActionFor(ID_ZOOM_200)->trigger();
    frame->ActionFor(ID_TOOL_PEN)->trigger();
    doc->UpdateAllViews(nullptr, 0, nullptr);
    QApplication::processEvents();
    // The window just holds the map (a pixel more keeps the scroll bars away), so no
    // bare canvas shows beside it.
    const int pitch = 2 * kChip + g_gridLineWidth;
    QWidget* view = frame->GetActiveView()->GetClientWidget();
    window->resize(window->size() - view->size() + QSize(kMapW * pitch + 2, kMapH * pitch + 2));
    QApplication::processEvents();
    ASSERT_EQ(view->size(), QSize(kMapW * pitch + 2, kMapH * pitch + 2));

    // The palette at the same zoom, picked as a user picks: left button a tree, right grass.
    CDialogParts* parts = doc->m_pParts;
    QWidget* paletteWindow = parts->GetTopWidget();
    auto* paletteBar = paletteWindow->findChild<QMenuBar*>();
    ASSERT_NE(paletteBar, nullptr);
    QAction* zoom = MenuAction(paletteBar, "200%");
    ASSERT_NE(zoom, nullptr);
    zoom->trigger();
    QApplication::processEvents();
    QWidget* paletteClient = parts->GetClientWidget();
    const auto centreOf = [&](Tile t) { return kTilePos[t] * pitch + QPoint(pitch / 2, pitch / 2); };
    QTest::mouseClick(paletteClient, Qt::LeftButton, {}, centreOf(Tree));
    QTest::mouseClick(paletteClient, Qt::RightButton, {}, centreOf(Grass));
    ASSERT_EQ(parts->PrimaryChip(), ChipOf(Tree));
    ASSERT_EQ(parts->SecondaryChip(), ChipOf(Grass));

    // The pointer rests on the bridge, so the status pane names that cell.
    const QPoint bridge(15, 7);
    // From beside it first: a move to where the pointer already was reports nothing.
    QTest::mouseMove(view, bridge * pitch);
    QTest::mouseMove(view, bridge * pitch + QPoint(pitch / 2, pitch / 2));
    frame->UpdateCommandUI();
    QApplication::processEvents();

    const QImage main = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage palette = paletteWindow->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(main.isNull());
    ASSERT_FALSE(palette.isNull());
    QImage desktop(kMargin * 2 + main.width() + kGap + palette.width(),
                   kMargin * 2 + std::max(main.height(), palette.height()), QImage::Format_RGB32);
    desktop.fill(kDesktop);
    const QPoint mainAt(kMargin, kMargin);
    const QPoint paletteAt(kMargin + main.width() + kGap, kMargin);
    {
        QPainter painter(&desktop);
        painter.drawImage(mainAt, main);
        painter.drawImage(paletteAt, palette);
    }

    // Every cell shows its chip: a steady pixel of the chip's pattern, doubled.
    const QPoint viewAt = mainAt + view->mapTo(window, QPoint());
    for (int x = 0; x < kMapW; ++x)
        for (int y = 0; y < kMapH; ++y) {
            const Tile tile = SceneAt(x, y);
            const QPoint steady = SteadyPixel(set, tile);
            ASSERT_NE(steady.x(), -1) << tile;
            const QPoint at = viewAt + QPoint(x, y) * pitch + QPoint(g_gridLineWidth, g_gridLineWidth) + steady * 2;
            EXPECT_EQ(desktop.pixel(at), set.pixel(kTilePos[tile] * kChip + steady)) << "cell " << x << ", " << y;
        }
    // The picks' frames on the palette: the primary around the tree, the secondary's
    // far edges around the grass.
    const QPoint clientAt = paletteAt + paletteClient->mapTo(paletteWindow, QPoint());
    EXPECT_EQ(desktop.pixel(clientAt + kTilePos[Tree] * pitch + QPoint(0, pitch / 2)), Rgb(g_primaryColor));
    EXPECT_EQ(desktop.pixel(clientAt + kTilePos[Grass] * pitch + QPoint(pitch, pitch / 2)), Rgb(g_secondaryColor));
    EXPECT_EQ(desktop.pixel(paletteAt + QPoint(palette.width() + kGap / 2, kMargin)), kDesktop);

    auto* idle = window->statusBar()->findChild<QLabel*>("idleMessage");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->text(), GetParam().language == Language::English ? "Ready" : "レディ");
    CStatusBar* bar = frame->GetMessageBar();
    EXPECT_EQ(bar->GetPaneText(bar->CommandToIndex(ID_INDICATOR_CELL)),
              CString((L"15, 7: " + std::to_wstring(ChipOf(Bridge))).c_str()));

    QStringList folders{QDir(PLENWICK_BUILD_DIR).filePath("screenshots")};
    if (const QString extra = qEnvironmentVariable("PLENWICK_README_SHOTS"); !extra.isEmpty())
        folders << extra;
    for (const QString& folder : folders) {
        ASSERT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
        const QString path = QDir(folder).filePath(GetParam().file);
        EXPECT_TRUE(desktop.save(path)) << path.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ReadmeScreenshot,
                         ::testing::Values(Shot{"Japanese", Language::Japanese, "plenwick-ja.png"},
                                           Shot{"English", Language::English, "plenwick-en.png"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
