#pragma once
// The chips the map view draws into its cells: one chip, and every visible layer's.
#include "document/Settings.h"

class CDC;
class CDialogParts;
class CPlenwickDoc;

namespace ui {

// Screen geometry of one paint of the map view, with its scroll positions.
struct MapGeometry : ScreenGeometry {
    int h = 0, v = 0;
};

// A chip copied into cell (x, y), or with `over` laid over what the cell shows already.
void CellChip(CDC& dc, const MapGeometry& g, const CDialogParts& parts, int chip, int x, int y, bool over = false);

// The visible layers' chips of the cells [cx0, cx1] × [cy0, cy1], bottom to top.
void LayerChips(CDC& dc, const MapGeometry& g, CPlenwickDoc& doc, const CDialogParts& parts, int cx0, int cx1,
                int cy0, int cy1);

}  // namespace ui
