/*
 * Keeps the drawing settings as globals and converts between chip numbers and palette cells. Both
 * conversions follow g_countDirection unless the caller passes a direction, so changing it
 * renumbers the cells.
 */
#include "doc/Settings.h"

int g_chipWidth = 16;
int g_chipHeight = 16;
int g_gridLineWidth = 1;
int g_framePenWidth = 3;
int g_countDirection = 0;
COLORREF g_gridColor = 0x000000;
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
    // Direction 0 counts down each column: with 4 rows, column 2, row 1 is chip 9.
    if (g_countDirection == 0)
        return column * rows + row;
    return row * columns + column;
}

CPoint PalettePosFromChip(int chip, int columns, int rows)
{
    return PalettePosFromChip(chip, columns, rows, g_countDirection);
}

CPoint PalettePosFromChip(int chip, int columns, int rows, int direction)
{
    CPoint pos(0, 0);
    // An empty palette would divide by zero below; it yields (0, 0).
    if (rows == 0 || columns == 0)
        return pos;
    if (direction == 0) {
        pos.y = chip % rows;
        pos.x = (chip - pos.y) / rows;
    } else {
        pos.x = chip % columns;
        pos.y = (chip - pos.x) / columns;
    }
    return pos;
}
