#pragma once
// The tile layer's data of a TMX map: global ids in CSV or one element each, poured row
// by row into a column-major grid. The base64 forms are in TmxBinary.h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/GridText.h"

// Takes a map's ids in file order (rows top to bottom, left to right) and stores them a
// band of rows at a time: the text is row-major, the grid column-major.
class TmxGidSink {
public:
    explicit TmxGidSink(GridBody& body);
    // False once more ids arrive than the map has cells.
    bool Put(std::uint32_t gid)
    {
        if (m_count == m_cells)
            return !(m_overflowed = true);
        ++m_count;
        m_band[m_used++] = gid;
        if (m_used == m_band.size())
            Flush();
        return true;
    }
    // True when every cell got its id.
    bool Finish();
    bool Overflowed() const { return m_overflowed; }

private:
    void Flush();
    GridBody& m_body;
    std::vector<std::uint32_t> m_band;
    std::size_t m_used = 0;
    int m_row = 0;   // first row of the band
    long long m_count = 0;
    long long m_cells = 0;
    bool m_overflowed = false;
};

// Comma-separated decimal ids with white space around them, fed in pieces of UTF-8 text
// that may end anywhere.
class TmxCsvReader {
public:
    explicit TmxCsvReader(TmxGidSink& sink) : m_sink(sink) {}
    // False at the first thing that is no such text, or an id more than the map holds.
    bool Feed(std::string_view piece);
    // Takes the longest start of piece made of digits, commas and white space, and
    // returns its length; npos when the text is refused.
    std::size_t FeedPlain(std::string_view piece);
    bool End();

private:
    enum class State { BeforeValue, InValue, AfterValue };
    // Where the text stopped being CSV's (kStop) or the end; null when it is refused.
    template <bool kStop>
    const char* Run(const char* p, const char* e);
    TmxGidSink& m_sink;
    State m_state = State::BeforeValue;
    std::uint64_t m_value = 0;
    bool m_any = false;
};
