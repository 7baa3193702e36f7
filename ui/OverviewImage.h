#pragma once
// The whole map in little, as the overview shows it. Each dot is one cell (drawn up to
// 4 pixels square) or, on a map larger than the window, a block of the cells that share
// one pixel, shown in their mean colour. A cell's colour is the mean colour of the chip
// on the top visible layer that holds one there: white where no layer does, grey for a
// chip beyond the palette.
#include <cstdint>
#include <vector>

#include "document/MapGrid.h"
#include "platform/Dc.h"
#include "platform/Types.h"

class CPlenwickDoc;

class OverviewImage {
public:
    OverviewImage();

    // True while the image was built for the map, chip set, settings and window size as
    // they are now, so that an update of the changed cells is enough.
    bool Fits(const CPlenwickDoc& doc, int width, int height) const;
    // Lays the map out anew in width × height pixels and works out every dot.
    void Build(CPlenwickDoc& doc, int width, int height);
    // Works out again the dots of the cells whose shown chip changed since the last
    // build or update, found by the columns the map no longer shares with the image's
    // copy of it. Returns the pixels that changed, in window coordinates. When most
    // columns changed it leaves the image to be built anew and returns all of it.
    CRect Update(const CPlenwickDoc& doc);
    // Forgets the map: nothing of it is kept while the overview is hidden.
    void Release();
    bool IsBuilt() const { return m_built; }

    // Where the image lies in the window, and the map size it was laid out for.
    CRect Placement() const { return CRect(m_left, m_top, m_left + m_width, m_top + m_height); }
    int MapWidth() const { return m_mapW; }
    int MapHeight() const { return m_mapH; }
    const CDC& Surface() const { return m_surface; }
    // Cells whose shown chip the last update found changed.
    long long CellsUpdated() const { return m_cellsUpdated; }

private:
    // What the dots depend on besides the chips themselves.
    struct Key {
        int mapW = 0, mapH = 0, width = 0, height = 0;
        std::uint64_t chipSet = 0, layers = 0;
        int chipW = 0, chipH = 0, direction = 0, layerCount = 0;
        std::uint32_t hidden = 0;   // a bit for each hidden layer
        bool operator==(const Key&) const = default;
    };
    static Key KeyOf(const CPlenwickDoc& doc, int width, int height);
    void LayOut(int mapW, int mapH, int width, int height);
    void MakeColors(CPlenwickDoc& doc);
    // Column x of the visible layers, top first, from the map or from the image's copy.
    void VisibleColumns(const CPlenwickDoc& doc, bool fromCopy, std::size_t x, std::vector<const int*>& out) const;
    std::uint64_t CellColor(const std::vector<const int*>& top, std::size_t y) const;
    void PaintDot(int dx, int dy);
    CRect DotRect(int dx, int dy) const;

    bool m_built = false;
    Key m_key;
    int m_mapW = 0, m_mapH = 0;
    int m_dotsW = 0, m_dotsH = 0, m_dotSize = 1;   // dots across and down; pixels a dot
    int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    std::vector<int> m_dotOfColumn, m_dotOfRow;     // cell -> dot
    std::vector<int> m_firstColumn, m_firstRow;     // dot -> its first cell; one entry more
    // Colour of chip c at c + 1, red, green and blue 21 bits apart so that sums of up to
    // kRunCells cells are added as one number.
    std::vector<std::uint64_t> m_colors;
    // Red, green and blue sums of each dot's cells, dot (dx, dy) at dx * m_dotsH + dy.
    std::vector<std::uint32_t> m_sums;
    std::vector<MapGrid> m_copies;                  // each layer's chips as the dots show them
    std::vector<std::uint8_t> m_visible;            // by layer
    CDC m_surface;
    long long m_cellsUpdated = 0;
};
