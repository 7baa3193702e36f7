#pragma once
// The map's cells, column by column. The chip numbers of a column are one allocation that
// the map and its undo and redo steps share until the column is next written, so a step
// costs what changed. Selection marks are kept beside the chips and only in the grid that
// made them: marking never copies a column and a step never holds a mark.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct MapCell {
    int chip = -1;      // -1: empty
    int selected = 0;   // 1 while marked by a range selection
};

// A new version, unique across every grid and list of layers of the process.
std::uint64_t NextMapVersion();

class MapGrid {
public:
    // Read-only view of one column; cells are read as values.
    class Column {
    public:
        class iterator {
        public:
            using value_type = MapCell;
            using difference_type = std::ptrdiff_t;
            iterator() = default;
            iterator(const Column* column, std::size_t y) : m_column(column), m_y(y) {}
            MapCell operator*() const { return (*m_column)[m_y]; }
            iterator& operator++() { ++m_y; return *this; }
            iterator operator++(int) { iterator old = *this; ++m_y; return old; }
            bool operator==(const iterator& other) const { return m_y == other.m_y; }
        private:
            const Column* m_column = nullptr;
            std::size_t m_y = 0;
        };

        Column(const int* chips, const unsigned char* marks, std::size_t size)
            : m_chips(chips), m_marks(marks), m_size(size) {}
        MapCell operator[](std::size_t y) const { return {m_chips[y], m_marks ? int(m_marks[y]) : 0}; }
        std::size_t size() const { return m_size; }
        bool empty() const { return m_size == 0; }
        const int* Chips() const { return m_chips; }
        iterator begin() const { return {this, 0}; }
        iterator end() const { return {this, m_size}; }

    private:
        const int* m_chips;
        const unsigned char* m_marks;   // null: no cell of the column is marked
        std::size_t m_size;
    };

    class iterator {
    public:
        using value_type = Column;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(const MapGrid* grid, std::size_t x) : m_grid(grid), m_x(x) {}
        Column operator*() const { return (*m_grid)[m_x]; }
        iterator& operator++() { ++m_x; return *this; }
        iterator operator++(int) { iterator old = *this; ++m_x; return old; }
        bool operator==(const iterator& other) const { return m_x == other.m_x; }
    private:
        const MapGrid* m_grid = nullptr;
        std::size_t m_x = 0;
    };

    MapGrid() = default;
    // width columns of height empty, unmarked cells.
    MapGrid(int width, int height);

    std::size_t size() const { return m_columns.size(); }
    bool empty() const { return m_columns.empty(); }
    std::size_t Height() const { return m_height; }
    Column operator[](std::size_t x) const
    {
        const unsigned char* marks = m_marks.empty() || m_marks[x].empty() ? nullptr : m_marks[x].data();
        return {m_columns[x].get(), marks, m_height};
    }
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, size()}; }

    // The one way to change chip numbers: the chips of column x, copied first when a
    // step still shares them. Keep the span only while nothing else writes column x.
    std::span<int> WriteColumn(std::size_t x);
    // Sets every chip to -1; columns that a step shares are replaced, not copied.
    void ClearChips();
    void Mark(std::size_t x, std::size_t y);
    void ClearMarks();
    // Takes over the marks of a grid of the same size (the selection follows the current layer).
    void TakeMarks(MapGrid& from) { m_marks = std::move(from.m_marks); from.m_marks = {}; }

    // The chip numbers alone, sharing every column: what an undo or redo step keeps.
    MapGrid SharedChips() const;
    // A width × height grid with the chips of the cells inside both sizes, unmarked.
    // Columns of an unchanged height are shared, not copied.
    MapGrid Resized(int width, int height) const;

    // Changes whenever a chip may have changed; equal versions mean equal chips.
    // A write only notes that the chips changed; the new version is drawn when asked for,
    // so a load that writes every column many times draws one.
    std::uint64_t Version() const
    {
        if (m_written) {
            m_version = NextMapVersion();
            m_written = false;
        }
        return m_version;
    }

private:
    std::vector<std::shared_ptr<int[]>> m_columns;
    std::vector<std::vector<unsigned char>> m_marks;   // empty, or one entry a column
    std::size_t m_height = 0;
    mutable std::uint64_t m_version = 0;
    mutable bool m_written = false;   // a chip may have changed since m_version was drawn
};
