// The grid body's writer.
#include <algorithm>
#include <climits>
#include <vector>

#include "io/GridText.h"
#include "io/PieceWriter.h"

// Writes a grid stored by columns as text laid out by rows. PutGridBody copies a limited number of
// rows at a time into a row-ordered buffer and sends that to the piece writer, so memory depends
// on the width and not on the height. Both WriteGridBody forms go through it, the string form by
// way of a callback that appends each piece, which keeps their bytes identical.
void PutGridBody(PieceWriter& out, const MapGrid& cells, int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    out.Number(width);
    out.Pair(", ");
    out.Number(height);
    out.Pair("\r\n");

    // Bands of rows gathered from the columns, as the readers do the other way round.
    const int columns = std::min<int>(width, int(std::min<std::size_t>(cells.size(), INT_MAX)));
    std::vector<int> band(std::size_t(width) * RowBands::kRows);
    for (int y0 = 0; y0 < height && out.Ok(); y0 += RowBands::kRows) {
        const int rows = std::min(RowBands::kRows, height - y0);
        // The buffer is reused, so without this reset short columns would repeat chips of the
        // previous band.
        std::fill(band.begin(), band.end(), -1);
        for (int x = 0; x < columns; ++x) {
            const MapGrid::Column column = cells[std::size_t(x)];
            // A column that ends above y0 gives a negative difference, clamped to 0, and so keeps
            // its -1 cells.
            const int have = int(std::clamp<std::ptrdiff_t>(std::ptrdiff_t(column.size()) - y0, 0, rows));
            for (int b = 0; b < have; ++b)
                band[std::size_t(b) * std::size_t(width) + std::size_t(x)] = column.Chips()[std::size_t(y0 + b)];
        }
        for (int b = 0; b < rows; ++b) {
            const int* row = band.data() + std::size_t(b) * std::size_t(width);
            for (int x = 0; x < width; ++x) {
                out.Number(row[x]);
                if (x + 1 < width)
                    out.Pair(", ");
            }
            out.Pair("\r\n");
        }
    }
}

bool WriteGridBody(const MapGrid& cells, int width, int height, const WriteBytes& write)
{
    PieceWriter out(write);
    PutGridBody(out, cells, width, height);
    // Output may still be buffered, so success is known only after this flush.
    return out.Flush();
}

std::string WriteGridBody(const MapGrid& cells, int width, int height)
{
    std::string text;
    // A guess of five characters a value saves most regrowth of a large text.
    text.reserve(std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)) * 5 + 32);
    WriteGridBody(cells, width, height, [&text](const void* data, std::size_t size) {
        text.append(static_cast<const char*>(data), size);
        return true;
    });
    return text;
}
