#include "document/Messages.h"
#include "io/GridText.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Rows are handled in bands: the grid is column-major, the text row-major, and moving
// a band of rows at a time keeps both sides in cache.
constexpr int kBandRows = 32;

constexpr bool IsDigit(char c) { return unsigned(static_cast<unsigned char>(c)) - unsigned('0') < 10u; }
// The C library's white space: space, tab, LF, VT, FF, CR.
constexpr bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Digits from p on; stops growing past 32 bits so that long runs cannot overflow.
inline std::uint64_t ReadDigits(const char*& p, const char* e)
{
    std::uint64_t v = 0;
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
    return width >= 0 && height >= 0 && width <= kMaxMapSide && height <= kMaxMapSide &&
           width * height <= kMaxMapCells;
}

std::string_view LineContent(std::string_view text, std::size_t& pos)
{
    if (pos >= text.size()) {
        pos = text.size();
        return {};
    }
    const char* start = text.data() + pos;
    const std::size_t rest = text.size() - pos;
    const void* lf = std::memchr(start, '\n', rest);
    std::size_t len = lf ? std::size_t(static_cast<const char*>(lf) - start) : rest;
    pos += lf ? len + 1 : len;
    if (len > 0 && start[len - 1] == '\r')
        --len;
    if (const void* nul = std::memchr(start, '\0', len))
        len = std::size_t(static_cast<const char*>(nul) - start);
    return {start, len};
}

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

void AppendGridBody(std::string& out, const MapGrid& cells, int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // A guess of five characters a value saves most regrowth of a large text.
    out.reserve(out.size() + std::size_t(width) * std::size_t(height) * 5 +
                std::size_t(height) * 2 + 32);

    char chunk[1 << 16];
    char* p = chunk;
    char* const end = chunk + sizeof chunk;
    auto flush = [&] {
        out.append(chunk, std::size_t(p - chunk));
        p = chunk;
    };
    auto put = [&](int v) { p = std::to_chars(p, end, v).ptr; };

    put(width);
    std::memcpy(p, ", ", 2);
    p += 2;
    put(height);
    std::memcpy(p, "\r\n", 2);
    p += 2;

    const int columns = std::min<int>(width, int(std::min<std::size_t>(cells.size(), INT_MAX)));
    std::vector<int> band(std::size_t(width) * kBandRows);
    for (int y0 = 0; y0 < height; y0 += kBandRows) {
        const int rows = std::min(kBandRows, height - y0);
        std::fill(band.begin(), band.end(), -1);
        for (int x = 0; x < columns; ++x) {
            const MapGrid::Column column = cells[std::size_t(x)];
            const int have = int(std::clamp<std::ptrdiff_t>(std::ptrdiff_t(column.size()) - y0, 0, rows));
            for (int b = 0; b < have; ++b)
                band[std::size_t(b) * std::size_t(width) + std::size_t(x)] = column[std::size_t(y0 + b)].chip;
        }
        for (int b = 0; b < rows; ++b) {
            const int* row = band.data() + std::size_t(b) * std::size_t(width);
            for (int x = 0; x < width; ++x) {
                // Room for "-2147483648, " and a line end.
                if (end - p < 16)
                    flush();
                put(row[x]);
                if (x + 1 < width) {
                    std::memcpy(p, ", ", 2);
                    p += 2;
                }
            }
            if (end - p < 2)
                flush();
            std::memcpy(p, "\r\n", 2);
            p += 2;
        }
    }
    flush();
}

std::string WriteGridBody(const MapGrid& cells, int width, int height)
{
    std::string out;
    AppendGridBody(out, cells, width, height);
    return out;
}

bool ParseGridBody(std::string_view text, GridBody& out, std::wstring& error)
{
    out = GridBody();
    std::size_t pos = 0;
    int width = 0;
    int height = 0;
    switch (ParseSizeLine(LineContent(text, pos), width, height)) {
    case SizeLineResult::Missing:
        error = kBadMapSizeMessage;
        return false;
    case SizeLineResult::TooLarge:
        error = TR("Plenwick", "マップが大きすぎます。");
        return false;
    case SizeLineResult::Ok:
        break;
    }
    if (!IsLoadableMapSize(width, height)) {
        error = TR("Plenwick", "マップが大きすぎます。");
        return false;
    }
    try {
        GridBody body;
        body.width = width;
        body.height = height;
        body.cells = MapGrid(width, height);
        std::vector<int> band(width > 0 ? std::size_t(width) * kBandRows : 0);
        for (int y0 = 0; y0 < height && width > 0 && pos < text.size(); y0 += kBandRows) {
            const int rows = std::min(kBandRows, height - y0);
            std::fill(band.begin(), band.end(), -1);
            int filled = 0;
            for (; filled < rows && pos < text.size(); ++filled)
                ParseRow(LineContent(text, pos), band.data() + std::size_t(filled) * std::size_t(width), width);
            for (int x = 0; x < width; ++x) {
                int* column = body.cells.WriteColumn(std::size_t(x)).data() + y0;
                for (int b = 0; b < filled; ++b)
                    column[b] = band[std::size_t(b) * std::size_t(width) + std::size_t(x)];
            }
        }
        out = std::move(body);
    } catch (const std::bad_alloc&) {
        error = kNoMemoryMessage;
        return false;
    }
    return true;
}
