#pragma once
// The grid body: a size line "W, H" and one line of chip numbers per map row. It is the
// whole of a .txt file and the tail of a .pwm file. Pure code: no document, no files;
// text is read and written in pieces.
#include <cstddef>
#include <string>
#include <string_view>

#include "document/PlenwickDoc.h"
#include "io/LineSplitter.h"
#include "io/RowBands.h"
#include "platform/Shell.h"

class PieceWriter;

// The sizes a file may give: the editor's limits, except that a side of 0 is legal in
// a file ("5, 0" is five columns and no rows).
bool IsLoadableMapSize(long long width, long long height);

// Hands the body of a width × height map to write, a piece of at most 64 KiB at a time:
// CR LF line ends, ", " between values. Cells that the grid does not hold are written as
// empty (-1). False once write refused bytes.
bool WriteGridBody(const MapGrid& cells, int width, int height, const WriteBytes& write);
// The same bytes as one text.
std::string WriteGridBody(const MapGrid& cells, int width, int height);
// The body put after what a file's writer has put already.
void PutGridBody(PieceWriter& out, const MapGrid& cells, int width, int height);

struct GridBody {
    int width = 0;
    int height = 0;
    MapGrid cells;   // width columns of height cells; cells a file does not give are -1
};

// The body read a line at a time (contents as CleanLine gives them). Values after the
// W-th of a row are ignored and chip numbers beyond 32 bits are clamped to the int
// range; rows the text does not give stay empty.
class GridBodyLines {
public:
    enum class State { WantsLines, Complete, Refused };
    // Complete once the size line and H more lines have been taken; what follows them
    // is not the body's.
    State Take(std::string_view line);
    State Current() const { return m_state; }
    // Once, at the end of the text or of the body: the body, or false with the message
    // for the user.
    bool Finish(GridBody& out, std::wstring& error);

private:
    State TakeSizeLine(std::string_view line);

    State m_state = State::WantsLines;
    bool m_sized = false;
    const wchar_t* m_error = nullptr;
    GridBody m_body;
    RowBands m_bands;
    int m_rows = 0;   // row lines taken
};

// A .txt file's reader: Feed it the text in pieces of any size (a line may span any
// number of them; LF or CR LF; lines of any length), then Finish. Everything is parsed into out before Finish returns; on
// failure out is left empty and error holds a message for the user.
class GridBodyReader {
public:
    // False once no more text is wanted: the body is complete (what follows it is
    // ignored) or refused. Finish tells which.
    bool Feed(std::string_view piece);
    bool Finish(GridBody& out, std::wstring& error);

private:
    LineSplitter m_lines;
    GridBodyLines m_body;
};

// The whole text at once.
bool ParseGridBody(std::string_view text, GridBody& out, std::wstring& error);

// The size-line rule, also used for the chip size of a map file: skip non-digits, take
// the number up to a comma or space, then the same again for the second number.
enum class SizeLineResult { Ok, Missing, TooLarge };
SizeLineResult ParseSizeLine(std::string_view line, int& first, int& second);

// The lines of a whole text: content without its line end, then the rest of the text.
std::string_view LineContent(std::string_view text, std::size_t& pos);
