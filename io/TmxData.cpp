#include "io/TmxData.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {
constexpr int kBandRows = 32;
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

std::uint64_t Load8(const char* p)
{
    std::uint64_t bytes;
    std::memcpy(&bytes, p, 8);
    return bytes;
}

// Eight digits 0..9, one a byte, the first in the lowest byte: their decimal value,
// pairs then fours then all eight joined by multiplication.
std::uint32_t EightDigits(std::uint64_t v)
{
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
    return std::uint32_t((v * 10000 + (v >> 32)) & 0xFFFFFFFFu);
}
}  // namespace

TmxGidSink::TmxGidSink(GridBody& body)
    : m_body(body),
      m_band(std::size_t(std::max(body.width, 0)) * std::size_t(std::min(std::max(body.height, 0), kBandRows))),
      m_cells((long long)body.width * body.height)
{
}

void TmxGidSink::Flush()
{
    const std::size_t width = std::size_t(m_body.width);
    if (width == 0 || m_used == 0)
        return;
    const int rows = int(m_used / width);
    // Across in tiles of columns: each row of a tile is read in one run, and the tile's
    // columns stay in the cache while its rows are poured into them.
    constexpr std::size_t kTile = 64;
    int* columns[kTile];
    for (std::size_t x0 = 0; x0 < width; x0 += kTile) {
        const std::size_t n = std::min(kTile, width - x0);
        for (std::size_t i = 0; i < n; ++i)
            columns[i] = m_body.cells.WriteColumn(x0 + i).data() + m_row;
        for (int b = 0; b < rows; ++b) {
            const std::uint32_t* from = m_band.data() + std::size_t(b) * width + x0;
            for (std::size_t i = 0; i < n; ++i)
                columns[i][b] = int(from[i]);
        }
    }
    // The band fills with whole rows; only a map given too few ids ends inside a row,
    // and Finish refuses that one.
    m_used = 0;
    m_row += rows;
}

bool TmxGidSink::Finish()
{
    Flush();
    return m_count == m_cells;
}

template <bool kStop>
const char* TmxCsvReader::Run(const char* p, const char* const e)
{
    // The state lives in locals through the loop: stores into the grid cannot clobber them.
    State state = m_state;
    std::uint64_t value = m_value;
    bool any = m_any;
    while (p < e) {
        // The usual shape first, eight bytes at a time: a value of up to eight digits, a
        // comma, maybe a line end.
        if (kLittleEndian && state == State::BeforeValue && e - p >= 16) {
            const std::uint64_t digits = Load8(p) ^ 0x3030303030303030u;
            // The high bit of each byte that is not a digit (its value above 9 or beyond ASCII).
            const std::uint64_t other =
                (((digits & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u) | digits) & 0x8080808080808080u;
            const int n = std::countr_zero(other) >> 3;
            if (other != 0 && n > 0 && p[n] == ',') {
                if (!m_sink.Put(EightDigits(digits << (64 - 8 * n))))
                    return nullptr;
                any = true;
                p += n + 1;
                p += *p == '\n';
                continue;
            }
        }
        const char c = *p;
        if (c >= '0' && c <= '9') {
            if (state == State::AfterValue)
                return nullptr;
            // The digits of a value in one go; a value may go on into the next piece.
            std::uint64_t v = state == State::InValue ? value : 0;
            do {
                v = v * 10 + std::uint64_t(*p++ - '0');
            } while (p < e && *p >= '0' && *p <= '9' && v <= 0xFFFFFFFFu);
            if (v > 0xFFFFFFFFu)
                return nullptr;
            value = v;
            state = State::InValue;
            continue;
        }
        if (c == ',') {
            if (state == State::BeforeValue || !m_sink.Put(std::uint32_t(value)))
                return nullptr;
            state = State::BeforeValue;
            any = true;
        } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            if (state == State::InValue)
                state = State::AfterValue;
        } else if (kStop) {
            break;
        } else {
            return nullptr;
        }
        ++p;
    }
    m_state = state;
    m_value = value;
    m_any = any;
    return p;
}

bool TmxCsvReader::Feed(std::string_view piece)
{
    if (piece.empty())
        return true;
    return Run<false>(piece.data(), piece.data() + piece.size()) != nullptr;
}

std::size_t TmxCsvReader::FeedPlain(std::string_view piece)
{
    if (piece.empty())
        return 0;
    const char* const stop = Run<true>(piece.data(), piece.data() + piece.size());
    return stop ? std::size_t(stop - piece.data()) : std::string_view::npos;
}

bool TmxCsvReader::End()
{
    if (m_state != State::BeforeValue)
        return m_sink.Put(std::uint32_t(m_value));
    return !m_any;   // a trailing comma leaves an empty value
}
