#pragma once
// The grid body: a size line "W, H" and one line of chip numbers per map row. It is the
// whole of a .txt file and the tail of a .pwm file. Pure functions: no document, no files.
#include <cstddef>
#include <string>
#include <string_view>

#include "document/PlenwickDoc.h"

// The sizes a file may give: the editor's limits, except that a side of 0 is legal in
// a file ("5, 0" is five columns and no rows).
bool IsLoadableMapSize(long long width, long long height);

// Appends the body of a width × height map: CR LF line ends, ", " between values.
// Cells that the grid does not hold are written as empty (-1).
void AppendGridBody(std::string& out, const MapGrid& cells, int width, int height);
std::string WriteGridBody(const MapGrid& cells, int width, int height);

struct GridBody {
    int width = 0;
    int height = 0;
    MapGrid cells;   // width columns of height cells; cells a file does not give are -1
};

// Reads a body from text (LF or CR LF line ends; lines of any length). Everything is
// parsed into out before the call returns; on failure out is left empty and error
// holds a message for the user. Values after the W-th of a row and lines after the
// H-th row are ignored; chip numbers beyond 32 bits are clamped to the int range.
bool ParseGridBody(std::string_view text, GridBody& out, std::wstring& error);

// The size-line rule, also used for the chip size of a map file: skip non-digits, take
// the number up to a comma or space, then the same again for the second number.
enum class SizeLineResult { Ok, Missing, TooLarge };
SizeLineResult ParseSizeLine(std::string_view line, int& first, int& second);

// The lines of a body: content without its line end, then the rest of the text.
// A NUL byte ends a line's content, as it ends a line read into a C string.
std::string_view LineContent(std::string_view text, std::size_t& pos);
