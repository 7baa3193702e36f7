#pragma once
// Text that arrives in pieces, handed on a line at a time. A line inside one piece is
// passed where it lies; only a line that spans pieces is gathered, so the reader holds
// the longest such line, never the text.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// A line's content as the readers see it: without the CR before its LF, and ending at
// a NUL, as a line read into a C string does.
inline std::string_view CleanLine(std::string_view raw)
{
    std::size_t len = raw.size();
    if (len > 0 && raw[len - 1] == '\r')
        --len;
    if (const void* nul = std::memchr(raw.data(), '\0', len))
        len = std::size_t(static_cast<const char*>(nul) - raw.data());
    return raw.substr(0, len);
}

class LineSplitter {
public:
    // Calls take(content) for every line that the piece completes; take returns false to
    // stop. Returns how much of the piece was used: all of it unless take stopped, and
    // then up to the end of that line. The content is valid only during the call.
    template <class Take>
    std::size_t Feed(std::string_view piece, Take&& take)
    {
        const char* const begin = piece.data();
        const char* p = begin;
        const char* const end = begin + piece.size();
        while (p < end) {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
            if (!lf) {
                m_partial.append(p, std::size_t(end - p));
                break;
            }
            bool more = true;
            if (m_partial.empty()) {
                more = take(CleanLine({p, std::size_t(lf - p)}));
            } else {
                m_partial.append(p, std::size_t(lf - p));
                more = take(CleanLine(m_partial));
                Drop();
            }
            p = lf + 1;
            if (!more)
                return std::size_t(p - begin);
        }
        return piece.size();
    }

    // The end of the text: a last line without a line end is passed to take.
    template <class Take>
    void Finish(Take&& take)
    {
        if (m_partial.empty())
            return;
        take(CleanLine(m_partial));
        Drop();
    }

private:
    // A very long line's room is given back rather than kept for the short ones after it.
    void Drop()
    {
        if (m_partial.capacity() > (std::size_t(1) << 20))
            std::string().swap(m_partial);
        else
            m_partial.clear();
    }

    std::string m_partial;   // the start of a line that the pieces so far did not end
};
