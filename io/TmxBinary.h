#pragma once
// The base64 forms of a TMX layer's data, decoded as the text arrives: base64, then
// zlib, gzip or zstd when compressed, then little-endian 32-bit ids. Each stage hands
// its bytes to the next in pieces, so nothing of the layer is held whole.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "io/TmxData.h"

enum class TmxCompression { None, Zlib, Gzip, Zstd };

class TmxByteSink {
public:
    virtual ~TmxByteSink() = default;
    virtual void Take(const unsigned char* bytes, std::size_t size) = 0;
};

// Four bytes an id, exactly as many ids as the sink has cells.
class TmxGidBytes final : public TmxByteSink {
public:
    explicit TmxGidBytes(TmxGidSink& sink) : m_sink(sink) {}
    void Take(const unsigned char* bytes, std::size_t size) override;
    bool End();

private:
    TmxGidSink& m_sink;
    std::uint32_t m_partial = 0;
    int m_have = 0;   // bytes of m_partial
    bool m_tooMany = false;
};

// Undoes the compression. The output must come to exactly size bytes: a stream that
// would give more is cut off there and refused, so a small file cannot claim much
// memory or time. Input after the end of the stream is ignored.
class TmxInflater final : public TmxByteSink {
public:
    TmxInflater(TmxCompression how, std::size_t size, TmxByteSink& out);
    ~TmxInflater() override;
    TmxInflater(const TmxInflater&) = delete;
    TmxInflater& operator=(const TmxInflater&) = delete;
    void Take(const unsigned char* bytes, std::size_t size) override;
    // True when the stream ended having given exactly size bytes.
    bool End() const;

private:
    struct Stream;
    bool Deliver(std::size_t size);
    std::unique_ptr<Stream> m;
    TmxByteSink& m_out;
    std::size_t m_size;
    std::size_t m_produced = 0;
    bool m_ended = false;
    bool m_failed = false;
};

// base64 text with white space anywhere in it; '=' pads only the end of a text whose
// length (white space aside) is a multiple of four.
class TmxBase64Reader {
public:
    explicit TmxBase64Reader(TmxByteSink& out) : m_out(out) {}
    // False at a byte beyond ASCII, which no base64 text holds: nothing more need be read.
    // Other faults are only noted, as the text may still turn out to be no XML at all.
    bool Feed(std::string_view piece);
    // Takes the longest start of piece made of base64 characters and white space, and
    // returns its length.
    std::size_t FeedPlain(std::string_view piece);
    // True when all of the text was base64.
    bool End() const;

private:
    // How much of piece was taken: all of it, or (kStop) up to the first byte that is no
    // base64 text, or (not kStop) up to a byte beyond ASCII.
    template <bool kStop>
    std::size_t Run(std::string_view piece);
    TmxByteSink& m_out;
    std::uint32_t m_bits = 0;
    int m_bitCount = 0;
    unsigned m_length = 0;   // characters other than white space, modulo 4
    int m_padding = 0;       // '=' seen
    bool m_bad = false;
};
