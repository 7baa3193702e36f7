/*
 * Turns text that arrives in pieces into a map grid. A splitter cuts the pieces into lines; the
 * first line taken gives the size and allocates the grid, and each later one is parsed into a band
 * of rows that is put into the columns. The body's state decides when input stops, at the last row
 * or at a refusal. Finish must come last and once, because it flushes the final band before moving
 * the grid out.
 */
#include "document/Messages.h"
#include "io/GridText.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

namespace {

// A character below '0' wraps to a huge unsigned value ('/' gives 4294967295), so one comparison
// rejects both sides of the range.
constexpr bool IsDigit(char c) { return unsigned(static_cast<unsigned char>(c)) - unsigned('0') < 10u; }
// The C library's white space: space, tab, LF, VT, FF, CR.
constexpr bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Digits from p on; stops growing past 32 bits so that long runs cannot overflow.
inline std::uint64_t ReadDigits(const char*& p, const char* e)
{
    std::uint64_t v = 0;
    // Digits are consumed even after v stops growing, so p ends behind the whole run. A stopped v
    // is at least 2^32, which callers recognise as beyond int.
    for (; p < e && IsDigit(*p); ++p)
        if (v < (std::uint64_t(1) << 32))
            v = v * 10 + std::uint64_t(*p - '0');
    return v;
}

// One row: values up to a comma each, converted like atoi (white space, sign, digits;
// anything after the digits ignored). A value exists where the row still has text or
// the previous value ended with a comma ("1, , 3" holds a 0); past that cells stay -1.
void ParseRow(std::string_view line, int* row, int width)
{
    const char* p = line.data();
    const char* const e = p + line.size();
    bool afterComma = false;
    for (int x = 0; x < width; ++x) {
        // An empty line returns at x = 0 and leaves the row at -1. For "1," and width 3 the cells
        // become 1, 0, -1: the comma forces one more value, then the flag is cleared.
        if (p == e && !afterComma)
            return;
        const char* q = p;
        while (q < e && IsSpace(*q))
            ++q;
        bool negative = false;
        if (q < e && (*q == '-' || *q == '+')) {
            negative = *q == '-';
            ++q;
        }
        const std::uint64_t v = ReadDigits(q, e);
        // The comparison is made before the conversion, since 2147483648 does not fit an int and
        // could not be negated as one.
        if (negative)
            row[x] = v >= std::uint64_t(INT_MAX) + 1 ? INT_MIN : -int(v);
        else
            row[x] = v > std::uint64_t(INT_MAX) ? INT_MAX : int(v);
        while (q < e && *q != ',')
            ++q;
        if (q == e) {
            p = e;
            afterComma = false;
        } else {
            p = q + 1;
            afterComma = true;
            while (p < e && IsSpace(*p))
                ++p;
        }
    }
}

}  // namespace

bool IsLoadableMapSize(long long width, long long height)
{
    // Both sides are bounded before the product is formed, so huge arguments are never multiplied.
    return width >= 0 && height >= 0 && width <= kMaxMapSide && height <= kMaxMapSide &&
           width * height <= kMaxMapCells;
}

std::string_view LineContent(std::string_view text, std::size_t& pos)
{
    // A blank line also yields an empty view, so the end is told by pos reaching text.size(), not
    // by the content.
    if (pos >= text.size()) {
        pos = text.size();
        return {};
    }
    const std::string_view rest = text.substr(pos);
    const std::size_t lf = rest.find('\n');
    pos = lf == std::string_view::npos ? text.size() : pos + lf + 1;
    return CleanLine(rest.substr(0, lf));
}

// A sign counts as a non-digit, so "-5, 3" reads as 5 and 3. "10x20, 30" gives 10 and 30, because
// "x20" is skipped as the tail of the first number. On Missing, first may already have been
// written.
SizeLineResult ParseSizeLine(std::string_view line, int& first, int& second)
{
    std::size_t i = 0;
    const std::size_t n = line.size();
    bool tooLarge = false;
    auto number = [&](int& out) {
        while (i < n && !IsDigit(line[i]))
            ++i;
        if (i == n)
            return false;
        const char* p = line.data() + i;
        const std::uint64_t v = ReadDigits(p, line.data() + n);
        i = std::size_t(p - line.data());
        // The number's text runs on to a comma or space; the next search starts there.
        while (i < n && line[i] != ',' && line[i] != ' ')
            ++i;
        if (v > std::uint64_t(INT_MAX))
            tooLarge = true;
        out = int(std::min<std::uint64_t>(v, INT_MAX));
        return true;
    };
    if (!number(first) || !number(second))
        return SizeLineResult::Missing;
    return tooLarge ? SizeLineResult::TooLarge : SizeLineResult::Ok;
}

GridBodyLines::State GridBodyLines::Take(std::string_view line)
{
    if (m_state != State::WantsLines)
        return m_state;
    if (!m_sized)
        return m_state = TakeSizeLine(line);
    // With width 0 there are no cells to parse, but the line still counts towards the height.
    if (m_body.width > 0)
        ParseRow(line, m_bands.NextRow(), m_body.width);
    if (++m_rows == m_body.height)
        m_state = State::Complete;
    return m_state;
}

GridBodyLines::State GridBodyLines::TakeSizeLine(std::string_view line)
{
    m_sized = true;
    int width = 0;
    int height = 0;
    const SizeLineResult size = ParseSizeLine(line, width, height);
    if (size == SizeLineResult::Missing) {
        m_error = kBadMapSizeMessage;
        return State::Refused;
    }
    if (size == SizeLineResult::TooLarge || !IsLoadableMapSize(width, height)) {
        m_error = TR("Plenwick", "マップが大きすぎます。");
        return State::Refused;
    }
    try {
        m_body.cells = MapGrid(width, height);
        m_bands.Start(m_body.cells, width);
    } catch (const std::bad_alloc&) {
        // Dropping the body here releases a grid that was allocated before the failure.
        m_body = GridBody();
        m_error = kNoMemoryMessage;
        return State::Refused;
    }
    m_body.width = width;
    m_body.height = height;
    // Height 0 must complete here: Take raises m_rows before comparing, so the count would never
    // equal 0.
    return height == 0 ? State::Complete : State::WantsLines;
}

bool GridBodyLines::Finish(GridBody& out, std::wstring& error)
{
    if (!m_sized)
        Take({});   // no text at all: an empty size line
    out = GridBody();
    if (m_state == State::Refused) {
        error = m_error;
        return false;
    }
    // Rows still waiting in the band have to reach the cells before the body is moved out. Fewer
    // row lines than the height is not an error.
    m_bands.Flush();
    out = std::move(m_body);
    return true;
}

bool GridBodyReader::Feed(std::string_view piece)
{
    using State = GridBodyLines::State;
    if (m_body.Current() == State::WantsLines)
        m_lines.Feed(piece, [this](std::string_view line) { return m_body.Take(line) == State::WantsLines; });
    return m_body.Current() == State::WantsLines;
}

bool GridBodyReader::Finish(GridBody& out, std::wstring& error)
{
    // A last line without a line end is still held by the splitter and becomes a row, or the size
    // line, only here.
    if (m_body.Current() == GridBodyLines::State::WantsLines)
        m_lines.Finish([this](std::string_view line) { m_body.Take(line); });
    return m_body.Finish(out, error);
}

bool ParseGridBody(std::string_view text, GridBody& out, std::wstring& error)
{
    GridBodyReader reader;
    reader.Feed(text);
    return reader.Finish(out, error);
}
