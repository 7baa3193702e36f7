#pragma once
// Text written in pieces: what is put gathers in 64 KiB and goes to the sink as the
// buffer fills, so a writer never builds its whole file.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/Shell.h"

class PieceWriter {
public:
    static constexpr std::size_t kPiece = std::size_t(1) << 16;

    explicit PieceWriter(const WriteBytes& write)
        : m_write(write), m_buffer(new char[kPiece]), m_p(m_buffer.get()), m_end(m_buffer.get() + kPiece)
    {
    }
    PieceWriter(const PieceWriter&) = delete;
    PieceWriter& operator=(const PieceWriter&) = delete;

    void Number(int value)
    {
        // "-2147483648" is the longest.
        Need(11);
        m_p = std::to_chars(m_p, m_end, value).ptr;
    }
    // Two bytes: ", " between values, CR LF after a line.
    void Pair(const char* two)
    {
        Need(2);
        std::memcpy(m_p, two, 2);
        m_p += 2;
    }
    void Text(std::string_view text)
    {
        while (!text.empty()) {
            Need(1);
            const std::size_t n = std::min(text.size(), std::size_t(m_end - m_p));
            std::memcpy(m_p, text.data(), n);
            m_p += n;
            text.remove_prefix(n);
        }
    }
    // Hands on what has gathered; false once the sink refused bytes, after which nothing
    // more is handed on.
    bool Flush()
    {
        const std::size_t n = std::size_t(m_p - m_buffer.get());
        m_p = m_buffer.get();
        if (m_ok && n > 0)
            m_ok = m_write(m_buffer.get(), n);
        return m_ok;
    }
    bool Ok() const { return m_ok; }

private:
    void Need(std::size_t n)
    {
        if (std::size_t(m_end - m_p) < n)
            Flush();
    }

    const WriteBytes& m_write;
    std::unique_ptr<char[]> m_buffer;
    char* m_p;
    char* const m_end;
    bool m_ok = true;
};
