#pragma once
// Drawing settings shared by every window, hit test, export and file of the process,
// and the numbering of chips on a chip set.
#include "platform/Types.h"

extern int g_chipWidth;
extern int g_chipHeight;
extern int g_gridLineWidth;
extern int g_framePenWidth;
extern int g_countDirection;   // 0 down the columns ("縦"), 1 along the rows ("横")
extern COLORREF g_gridColor;
extern COLORREF g_secondaryColor;
extern COLORREF g_primaryColor;

// Puts every setting back to its start value (each run starts from these).
void ResetDrawingSettings();

// Worked out in 64 bits and held within the 32-bit range.
int ChipNumber(int column, int row, int columns, int rows);
CPoint PalettePosFromChip(int chip, int columns, int rows);
// The same for a given count direction instead of the current one.
CPoint PalettePosFromChip(int chip, int columns, int rows, int direction);

// Size on screen of one chip at a zoom: the product cut toward zero.
inline int ScaledChip(int chipSize, double zoom) { return int(chipSize * zoom); }

// A grid of cells on screen, the same in the map view, the palette and their hit tests:
// chips cut toward zero at the zoom, with a grid line between and around them.
struct ScreenGeometry {
    int cw = 0, ch = 0;
    int pitchX = 0, pitchY = 0;
    int totalW = 0, totalH = 0;

    // The cell under a client point scrolled by (h, v); (-1, -1) for a negative point,
    // one right of the last column or below the last row, or a grid without a pitch.
    CPoint CellAt(int x, int y, int h, int v, int columns, int rows) const;
};
ScreenGeometry GeometryFor(double zoom, int columns, int rows);
