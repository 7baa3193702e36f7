// The map view paints the visible layers bottom to top: real pixels of the painted view
// checked against a plain compositor, for chip sets with their own alpha and bitmaps with
// a transparent colour.
#include <QImage>

#include "document/Settings.h"
#include "res/Ids.h"
#include "tests/ui/LayersKit.h"
#include "tests/ui/UiFixture.h"

using namespace uitest;

namespace {

constexpr int kChip = 16;
constexpr QRgb kGrass = qRgb(40, 160, 40);
constexpr QRgb kHalfRed = qRgba(255, 0, 0, 128);
constexpr QRgb kBark = qRgb(120, 70, 20);
constexpr QRgb kWhite = qRgb(255, 255, 255);

// Chips of the PNG set, left to right: grass, half-transparent red, clear, and a tree whose
// trunk (the middle 8 × 8) is opaque on a clear square.
QRgb ChipPixel(int chip, int u, int v)
{
    switch (chip) {
    case 0: return kGrass;
    case 1: return kHalfRed;
    case 2: return qRgba(0, 0, 0, 0);
    default: return u >= 4 && u < 12 && v >= 4 && v < 12 ? kBark : qRgba(0, 0, 0, 0);
    }
}

// A source pixel laid over a destination pixel, rounded as the view rounds.
QRgb Over(QRgb s, QRgb d)
{
    const int a = qAlpha(s);
    auto mix = [a](int sc, int dc) { return (sc * a + dc * (255 - a) + 127) / 255; };
    return qRgb(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)), mix(qBlue(s), qBlue(d)));
}

// Chips of the three layers, bottom first, over six cells: what each cell holds shows in
// its comment. 99 lies beyond the set's four chips.
const std::vector<std::vector<int>> kLayers = {
    {0, 0, 0, 0, 0, 1},      // grass, and half red under grass in the last cell
    {1, 2, -1, 3, 99, 0},    // half red, clear, empty, tree, beyond the set, opaque grass
    {-1, 3, -1, -1, -1, 1},  // a tree over the clear chip, half red over the grass
};

class LayeredViewTest : public EditorTest {
protected:
    void TearDown() override
    {
        ForgetSteps(*ed.doc);
        EditorTest::TearDown();
    }

    void OpenPng()
    {
        QImage set(4 * kChip, kChip, QImage::Format_ARGB32);
        for (int chip = 0; chip < 4; ++chip)
            for (int v = 0; v < kChip; ++v)
                for (int u = 0; u < kChip; ++u)
                    set.setPixel(chip * kChip + u, v, ChipPixel(chip, u, v));
        ASSERT_TRUE(set.save(dir.Path("trees.png")));
        ASSERT_EQ(ed.doc->OpenPartsImage(dir.WPath("trees.png")), 1);
        Settle();
    }

    // Each row of `layers` becomes a layer, bottom first, over a map one cell high.
    void PutLayers(const std::vector<std::vector<int>>& layers)
    {
        CPlenwickDoc& doc = *ed.doc;
        doc.ResizeMap(int(layers[0].size()), 1, 1);
        for (std::size_t i = 0; i < layers.size(); ++i) {
            if (i > 0)
                ed.frame->ExecuteCommand(ID_LAYER_NEW);
            for (std::size_t x = 0; x < layers[i].size(); ++x)
                doc.m_cells.WriteColumn(x)[0] = layers[i][x];
        }
        doc.UpdateAllViews(nullptr, 0, nullptr);
    }

    // What a cell shows at chip pixel (u, v): white, then every visible layer's chip over it.
    QRgb Expected(int x, int u, int v) const
    {
        QRgb shown = kWhite;
        for (std::size_t i = 0; i < kLayers.size(); ++i) {
            const int chip = kLayers[i][std::size_t(x)];
            if (ed.doc->m_layers[i].visible && chip >= 0 && chip < 4)
                shown = Over(ChipPixel(chip, u, v), shown);
        }
        return shown;
    }
};

}  // namespace

// Every combination of visible layers at 100 % and 200 %, on the trunk and the clear
// border of each cell.
TEST_F(LayeredViewTest, VisibleLayersAreLaidOverEachOtherBottomToTop)
{
    OpenPng();
    PutLayers(kLayers);
    CPlenwickDoc& doc = *ed.doc;
    for (UINT zoom : {ID_ZOOM_100, ID_ZOOM_200}) {
        ed.frame->ExecuteCommand(zoom);
        const int cw = ScaledChip(kChip, doc.m_zoom), pitch = cw + g_gridLineWidth;
        for (int shown = 0; shown < 8; ++shown) {
            for (int i = 0; i < 3; ++i)
                doc.m_layers[std::size_t(i)].visible = (shown >> i & 1) != 0;
            doc.UpdateAllViews(nullptr, 0, nullptr);
            const QImage img = Grab(*ed.view);
            for (int x = 0; x < int(kLayers[0].size()); ++x)
                for (auto [u, v] : {std::pair{8, 8}, std::pair{1, 1}, std::pair{14, 5}}) {
                    const QRgb want = Expected(x, u, v);
                    const COLORREF got = PixelAt(img, g_gridLineWidth + x * pitch + u * cw / kChip,
                                                 g_gridLineWidth + v * cw / kChip);
                    EXPECT_EQ(got, RGB(qRed(want), qGreen(want), qBlue(want)))
                        << "zoom " << doc.m_zoom << ", layers shown " << shown << ", cell " << x << " at " << u
                        << ", " << v;
                }
        }
    }
}

// A bitmap has no alpha: its transparent colour lets the layer below show, and white below
// the bottom layer; the opaque chips found before the colour was set are found again.
TEST_F(LayeredViewTest, ABitmapsTransparentColourShowsTheLayerBelow)
{
    constexpr QRgb kMagenta = qRgb(255, 0, 255);
    QImage set(2 * kChip, kChip, QImage::Format_RGB32);
    set.fill(kGrass);
    for (int v = 0; v < kChip; ++v)
        for (int u = 0; u < kChip; ++u)
            set.setPixel(kChip + u, v, u >= 4 && u < 12 && v >= 4 && v < 12 ? kBark : kMagenta);
    ASSERT_TRUE(set.save(dir.Path("keyed.bmp"), "BMP"));
    ASSERT_EQ(ed.doc->OpenPartsImage(dir.WPath("keyed.bmp")), 1);
    Settle();
    PutLayers({{0, 1}, {1, -1}});
    const int pitch = kChip + g_gridLineWidth;
    auto at = [&](int x, int u, int v) {
        return PixelAt(Grab(*ed.view), g_gridLineWidth + x * pitch + u, g_gridLineWidth + v);
    };
    const COLORREF grass = RGB(40, 160, 40), bark = RGB(120, 70, 20), magenta = RGB(255, 0, 255);
    EXPECT_EQ(at(0, 1, 1), magenta);
    EXPECT_EQ(at(1, 1, 1), magenta);

    ed.doc->SetTransparentColour(0xFF00FF);
    EXPECT_EQ(at(0, 1, 1), grass);
    EXPECT_EQ(at(0, 8, 8), bark);
    EXPECT_EQ(at(1, 1, 1), RGB(255, 255, 255)) << "below the bottom layer is white";
    EXPECT_EQ(at(1, 8, 8), bark);

    ed.doc->SetTransparentColour(std::nullopt);
    EXPECT_EQ(at(0, 1, 1), magenta);
    EXPECT_EQ(at(1, 1, 1), magenta);
}

// The opaque chips are those of the current chip size: cut at 8 × 8, the second chip is
// the grass's right half.
TEST_F(LayeredViewTest, OpaqueChipsFollowTheChipSize)
{
    OpenPng();
    ChipSet& chips = ed.doc->m_chipSet;
    EXPECT_TRUE(chips.IsOpaqueChip(0, 0));
    EXPECT_FALSE(chips.IsOpaqueChip(1, 0));
    EXPECT_FALSE(chips.IsOpaqueChip(3, 0));
    EXPECT_FALSE(chips.IsOpaqueChip(4, 0)) << "beyond the set";
    g_chipWidth = g_chipHeight = 8;
    EXPECT_TRUE(chips.IsOpaqueChip(1, 0));
    EXPECT_TRUE(chips.IsOpaqueChip(1, 1));
    EXPECT_FALSE(chips.IsOpaqueChip(2, 0));
}
