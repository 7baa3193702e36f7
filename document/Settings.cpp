/*
 * Holds the drawing settings as process-wide globals and does the arithmetic that depends on them.
 * Chip numbers and palette positions convert into each other, but a number finds its position
 * again only with the count direction and grid size it was made with. Screen geometry is derived
 * from the chip size and line width at the moment of the call, so a kept result goes stale when
 * either changes.
 */
#include "document/Settings.h"

#include <algorithm>
#include <climits>

int g_chipWidth = 16;
int g_chipHeight = 16;
int g_gridLineWidth = 1;
int g_framePenWidth = 3;
int g_countDirection = 0;
COLORREF g_gridColor = 0x000000;
// A COLORREF keeps red in its low byte, so this is blue and the next one red.
COLORREF g_secondaryColor = 0xFF0000;
COLORREF g_primaryColor = 0x0000FF;

void ResetDrawingSettings()
{
    g_chipWidth = 16;
    g_chipHeight = 16;
    g_gridLineWidth = 1;
    g_framePenWidth = 3;
    g_countDirection = 0;
    g_gridColor = 0x000000;
    g_secondaryColor = 0xFF0000;
    g_primaryColor = 0x0000FF;
}

int ChipNumber(int column, int row, int columns, int rows)
{
    // A position picked from a number near the 32-bit limits, read on a grid cut by
    // another chip size, lies far outside it: its number is held within 32 bits, as the
    // readers hold the numbers they read.
    const long long number = g_countDirection == 0 ? 1LL * column * rows + row : 1LL * row * columns + column;
    return int(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

CPoint PalettePosFromChip(int chip, int columns, int rows)
{
    return PalettePosFromChip(chip, columns, rows, g_countDirection);
}

CPoint PalettePosFromChip(int chip, int columns, int rows, int direction)
{
    CPoint pos(0, 0);
    if (rows == 0 || columns == 0)
        return pos;
    // Chip 7 with 3 rows gives row 1, column 2.
    if (direction == 0) {
        pos.y = chip % rows;
        pos.x = (chip - pos.y) / rows;
    } else {
        pos.x = chip % columns;
        pos.y = (chip - pos.x) / columns;
    }
    return pos;
}

ScreenGeometry GeometryFor(double zoom, int columns, int rows)
{
    ScreenGeometry g;
    g.cw = ScaledChip(g_chipWidth, zoom);
    g.ch = ScaledChip(g_chipHeight, zoom);
    g.pitchX = g.cw + g_gridLineWidth;
    g.pitchY = g.ch + g_gridLineWidth;
    g.totalW = g.pitchX * columns + g_gridLineWidth;
    g.totalH = g.pitchY * rows + g_gridLineWidth;
    return g;
}

CPoint ScreenGeometry::CellAt(int x, int y, int h, int v, int columns, int rows) const
{
    if (x < 0 || y < 0 || pitchX <= 0 || pitchY <= 0)
        return {-1, -1};
    // A cell owns the grid line before it; the closing line divides to `columns` and is rejected
    // below.
    const int col = (x + h) / pitchX;
    const int row = (y + v) / pitchY;
    if (col >= columns || row >= rows)
        return {-1, -1};
    return {col, row};
}
