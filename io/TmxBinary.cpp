/*
 * Decodes base64 layer text into tile ids through a chain of sinks. TmxBase64Reader turns
 * characters into bytes and hands them to a TmxByteSink: TmxGidBytes itself, or a TmxInflater in
 * front of it that decompresses first. Each stage keeps its unfinished state between calls, so a
 * piece may end anywhere. Take reports nothing and only notes faults in flags, so the outcome is
 * known once End has been asked of each stage in use.
 */
#include "io/TmxBinary.h"

#include <algorithm>
#include <array>
#include <vector>

#include <zlib.h>
#include <zstd.h>

namespace {

constexpr std::size_t kOutputStep = std::size_t(1) << 16;
// The markers lie above 63, so no decoded six-bit value can be taken for one.
constexpr unsigned char kSpace = 0xFE;
constexpr unsigned char kPad = 0xFD;
constexpr unsigned char kBad = 0xFF;

constexpr std::array<unsigned char, 128> MakeAlphabet()
{
    std::array<unsigned char, 128> values{};
    values.fill(kBad);
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (unsigned char i = 0; i < 64; ++i)
        values[std::size_t(letters[i])] = i;
    values[' '] = values['\n'] = values['\r'] = values['\t'] = kSpace;
    values['='] = kPad;
    return values;
}
constexpr std::array<unsigned char, 128> kAlphabet = MakeAlphabet();

}  // namespace

void TmxGidBytes::Take(const unsigned char* bytes, std::size_t size)
{
    const unsigned char* p = bytes;
    const unsigned char* const end = bytes + size;
    while (p < end && !m_tooMany) {
        // Whole ids are read directly only when none is begun. Five bytes give one id here and
        // leave the fifth in m_partial; the next call then fills that id byte by byte before
        // coming back to this path.
        if (m_have == 0 && end - p >= 4) {
            m_tooMany = !m_sink.Put(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                    std::uint32_t(p[3]) << 24);
            p += 4;
            continue;
        }
        m_partial |= std::uint32_t(*p++) << (8 * m_have);
        if (++m_have == 4) {
            m_tooMany = !m_sink.Put(m_partial);
            m_partial = 0;
            m_have = 0;
        }
    }
}

// The order matters: Finish, which also flushes the last band into the grid, runs only when the
// ids were whole and not too many.
bool TmxGidBytes::End() { return !m_tooMany && m_have == 0 && m_sink.Finish(); }

// Holds the state of whichever library is in use and the output buffer that all calls share.
// zlibOpen and zstd tell the destructor what there is to release.
struct TmxInflater::Stream {
    TmxCompression how;
    z_stream zlib{};
    bool zlibOpen = false;
    ZSTD_DCtx* zstd = nullptr;
    std::vector<unsigned char> buffer = std::vector<unsigned char>(kOutputStep);
};

// A decoder that cannot be set up leaves m_failed set: Take then ignores its input and End returns
// false.
TmxInflater::TmxInflater(TmxCompression how, std::size_t size, TmxByteSink& out)
    : m(std::make_unique<Stream>()), m_out(out), m_size(size)
{
    m->how = how;
    if (how == TmxCompression::Zstd) {
        m->zstd = ZSTD_createDCtx();
        m_failed = !m->zstd;
    } else {
        // 15 bits of window; 16 more select the gzip wrapper.
        m->zlibOpen = inflateInit2(&m->zlib, how == TmxCompression::Gzip ? 15 + 16 : 15) == Z_OK;
        m_failed = !m->zlibOpen;
    }
}

TmxInflater::~TmxInflater()
{
    if (m->zstd)
        ZSTD_freeDCtx(m->zstd);
    if (m->zlibOpen)
        inflateEnd(&m->zlib);
}

// One byte more than wanted shows a stream that would go on.
bool TmxInflater::Deliver(std::size_t size)
{
    m_produced += size;
    if (m_produced > m_size)
        return !(m_failed = true);
    m_out.Take(m->buffer.data(), size);
    return true;
}

void TmxInflater::Take(const unsigned char* bytes, std::size_t size)
{
    if (m_failed || m_ended)
        return;
    if (m->zstd) {
        ZSTD_inBuffer input{bytes, size, 0};
        for (;;) {
            // With m_size 100 and 60 bytes delivered, 41 are offered: the 40 wanted and one to
            // catch excess. Deliver stops the stream once m_produced passes m_size, so the room
            // here is at least 1 and the subtraction cannot wrap.
            ZSTD_outBuffer output{m->buffer.data(), std::min(kOutputStep, m_size + 1 - m_produced), 0};
            const std::size_t result = ZSTD_decompressStream(m->zstd, &output, &input);
            if (ZSTD_isError(result))
                return void(m_failed = true);
            if (!Deliver(output.pos))
                return;
            if (result == 0)
                return void(m_ended = true);
            // A full output buffer may mean that the decoder holds more, so the loop goes on even
            // when the input is used up.
            if (input.pos == input.size && output.pos < output.size)
                return;   // the rest is in the next piece
        }
    }
    z_stream& stream = m->zlib;
    stream.next_in = const_cast<Bytef*>(bytes);
    // Pieces come from the base64 stage, a few kilobytes each.
    stream.avail_in = uInt(size);
    for (;;) {
        const std::size_t step = std::min(kOutputStep, m_size + 1 - m_produced);
        stream.next_out = m->buffer.data();
        stream.avail_out = uInt(step);
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (!Deliver(step - stream.avail_out))
            return;
        if (status == Z_STREAM_END)
            return void(m_ended = true);
        // Z_BUF_ERROR only says that no progress was possible. With no input left that is normal,
        // as after a round that filled the buffer exactly. Any other status, a request for a
        // preset dictionary included, is a failure.
        if (status != Z_OK && !(status == Z_BUF_ERROR && stream.avail_in == 0))
            return void(m_failed = true);
        if (stream.avail_in == 0 && stream.avail_out > 0)
            return;   // the rest is in the next piece
    }
}

// A truncated stream never sets m_ended, and one that holds too little ends with m_produced below
// m_size.
bool TmxInflater::End() const { return !m_failed && m_ended && m_produced == m_size; }

template <bool kStop>
std::size_t TmxBase64Reader::Run(std::string_view piece)
{
    unsigned char out[8192];
    std::size_t used = 0;
    std::uint32_t bits = m_bits;
    int bitCount = m_bitCount;
    unsigned length = m_length;
    std::size_t i = 0;
    for (; i < piece.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(piece[i]);
        const unsigned char value = byte < 0x80 ? kAlphabet[byte] : kBad;
        if (kStop && value == kBad)
            break;
        if (byte >= 0x80) {
            m_bad = true;
            break;
        }
        // After a fault the rest is still scanned, so that Feed can return false at a byte beyond
        // ASCII.
        if (value == kSpace || m_bad)
            continue;
        ++length;
        if (value == kPad) {
            // At most two, and nothing after them.
            m_bad = ++m_padding > 2;
            continue;
        }
        if (value == kBad || m_padding > 0) {
            m_bad = true;
            continue;
        }
        bits = bits << 6 | value;
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            // For "TW", 19 and 22 make the twelve bits 1238: the upper eight give 77, and the mask
            // keeps the lower four, 6, for the next character. At most six bits are ever carried
            // over.
            out[used++] = static_cast<unsigned char>(bits >> bitCount);
            bits &= (1u << bitCount) - 1;
            if (used == sizeof out) {
                m_out.Take(out, used);
                used = 0;
            }
        }
    }
    if (used > 0 && !m_bad)
        m_out.Take(out, used);
    m_bits = bits;
    m_bitCount = bitCount;
    m_length = length;
    return i;
}

bool TmxBase64Reader::Feed(std::string_view piece) { return Run<false>(piece) == piece.size(); }

std::size_t TmxBase64Reader::FeedPlain(std::string_view piece) { return Run<true>(piece); }

// Without padding any length passes. With it the '=' signs count too: "TQ==" has four characters
// and passes, "TQ=" has three and does not.
bool TmxBase64Reader::End() const { return !m_bad && (m_padding == 0 || m_length % 4 == 0); }
