#include "ui/MapChips.h"

#include <algorithm>
#include <array>
#include <climits>

#include "document/PlenwickDoc.h"
#include "platform/Dc.h"
#include "ui/DialogParts.h"

namespace ui {

namespace {

// True when the chip covers its cell wholly, so that the layers below need not be drawn.
bool HidesBelow(ChipSet& chips, const CDialogParts& parts, int chip)
{
    if (chip == -1)
        return false;
    const CPoint pos = PalettePosFromChip(chip, parts.m_columns, parts.m_rows);
    return chips.IsOpaqueChip(pos.x, pos.y);
}

}  // namespace

void CellChip(CDC& dc, const MapGeometry& g, const CDialogParts& parts, int chip, int x, int y, bool over)
{
    const CPoint pos = PalettePosFromChip(chip, parts.m_columns, parts.m_rows);
    const long long sx = 1LL * pos.x * g_chipWidth;
    const long long sy = 1LL * pos.y * g_chipHeight;
    // A source that far out lies wholly outside the image and would copy nothing.
    if (sx < INT_MIN / 2 || sx > INT_MAX / 2 || sy < INT_MIN / 2 || sy > INT_MAX / 2)
        return;
    const int left = x * g.pitchX + g_gridLineWidth - g.h, top = y * g.pitchY + g_gridLineWidth - g.v;
    if (over)
        dc.StretchBltAlpha(left, top, g.cw, g.ch, &parts.m_memDC, int(sx), int(sy), g_chipWidth, g_chipHeight);
    else
        dc.StretchBlt(left, top, g.cw, g.ch, &parts.m_memDC, int(sx), int(sy), g_chipWidth, g_chipHeight, SRCCOPY);
}

// A cell starts at the highest layer whose chip hides everything below; that one is copied
// as a map of one layer is (an empty cell stays white), and the chips above it are laid over
// it, empty cells letting the layer below show. With a transparent colour the first chip is
// laid over the white too, so that the colour shows white there as it would under any layer.
void LayerChips(CDC& dc, const MapGeometry& g, CPlenwickDoc& doc, const CDialogParts& parts, int cx0, int cx1,
                int cy0, int cy1)
{
    const bool keyed = parts.m_memDC.GetTransparentColor().has_value();
    std::array<const MapGrid*, kMaxLayers> layers{};
    int count = 0;
    for (int i = 0; i < doc.LayerCount() && count < kMaxLayers; ++i)
        if (doc.m_layers[std::size_t(i)].visible)
            layers[std::size_t(count++)] = &doc.LayerCells(i);
    std::array<const int*, kMaxLayers> chips{};
    for (int x = cx0; x <= cx1; ++x) {
        for (int k = 0; k < count; ++k)
            chips[std::size_t(k)] = (*layers[std::size_t(k)])[std::size_t(x)].Chips();
        for (int y = cy0; y <= cy1; ++y) {
            int first = count - 1;
            while (first > 0 && !HidesBelow(doc.m_chipSet, parts, chips[std::size_t(first)][y]))
                --first;
            for (int k = std::max(first, 0); k < count; ++k)
                if (const int chip = chips[std::size_t(k)][y]; chip != -1)
                    CellChip(dc, g, parts, chip, x, y, k > first || keyed);
        }
    }
}

}  // namespace ui
