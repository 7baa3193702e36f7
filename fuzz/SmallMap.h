#pragma once
// The map the picture fuzzers export over a loaded chip set: 2 × 2 cells of 16 × 16
// chips holding the first chip, the second, one beyond the set and none.
#include "io/BmpExport.h"
#include "platform/Dc.h"

struct SmallMap {
    MapGrid cells{2, 2};
    BitmapExportInput in;

    explicit SmallMap(CDC& set)
    {
        cells.WriteColumn(0)[0] = 0;
        cells.WriteColumn(1)[0] = 1;
        cells.WriteColumn(0)[1] = 1000;
        const CSize size = set.GetBitmapSize();
        in.layers = {&cells};
        in.mapWidth = 2;
        in.mapHeight = 2;
        in.columns = size.cx / 16;
        in.rows = size.cy / 16;
        in.chipSet.width = size.cx;
        in.chipSet.height = size.cy;
        in.chipSet.row = [&set](int y) { return set.GetBitmapRow(y); };
        if (size.cy > 0 && set.GetBitmapRowWithAlpha(0))
            in.chipSet.rowWithAlpha = [&set](int y) { return set.GetBitmapRowWithAlpha(y); };
    }
    SmallMap(const SmallMap&) = delete;   // in points at cells
    SmallMap& operator=(const SmallMap&) = delete;
};
