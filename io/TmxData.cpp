#include "io/TmxData.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>
#include <zstd.h>

namespace {
constexpr int kBandRows = 32;
}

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
    for (std::size_t x = 0; x < width; ++x) {
        int* column = m_body.cells.WriteColumn(x).data() + m_row;
        for (int b = 0; b < rows; ++b)
            column[b] = int(m_band[std::size_t(b) * width + x]);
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

bool TmxCsvReader::Feed(std::u16string_view piece)
{
    // The state lives in locals through the loop: stores into the grid cannot clobber them.
    const char16_t* p = piece.data();
    const char16_t* const e = p + piece.size();
    State state = m_state;
    std::uint64_t value = m_value;
    bool ok = true;
    while (p < e && ok) {
        const char16_t c = *p;
        if (c >= u'0' && c <= u'9') {
            if (state == State::AfterValue)
                return false;
            // The digits of a value in one go; a value may go on into the next piece.
            std::uint64_t v = state == State::InValue ? value : 0;
            do {
                v = v * 10 + std::uint64_t(*p++ - u'0');
            } while (p < e && *p >= u'0' && *p <= u'9' && v <= 0xFFFFFFFFu);
            if (v > 0xFFFFFFFFu)
                return false;
            value = v;
            state = State::InValue;
            continue;
        }
        if (c == u',') {
            ok = state != State::BeforeValue && m_sink.Put(std::uint32_t(value));
            state = State::BeforeValue;
            m_any = true;
        } else if (c == u' ' || c == u'\n' || c == u'\r' || c == u'\t') {
            if (state == State::InValue)
                state = State::AfterValue;
        } else {
            ok = false;
        }
        ++p;
    }
    m_state = state;
    m_value = value;
    return ok;
}

bool TmxCsvReader::End()
{
    if (m_state != State::BeforeValue)
        return m_sink.Put(std::uint32_t(m_value));
    return !m_any;   // a trailing comma leaves an empty value
}

bool TmxDecompress(std::string_view in, TmxCompression how, std::size_t size, std::string& out)
{
    // One byte more than wanted shows a stream that would go on.
    out.assign(size + 1, '\0');
    std::size_t produced = 0;
    if (how == TmxCompression::Zstd) {
        ZSTD_DCtx* context = ZSTD_createDCtx();
        if (!context)
            return false;
        ZSTD_inBuffer input{in.data(), in.size(), 0};
        ZSTD_outBuffer output{out.data(), out.size(), 0};
        std::size_t result = 1;
        while (output.pos < output.size) {
            result = ZSTD_decompressStream(context, &output, &input);
            if (ZSTD_isError(result) || result == 0 || (input.pos == input.size && output.pos < output.size))
                break;
        }
        ZSTD_freeDCtx(context);
        if (ZSTD_isError(result) || result != 0)
            return false;
        produced = output.pos;
    } else {
        z_stream stream{};
        // 15 bits of window; 16 more select the gzip wrapper.
        if (inflateInit2(&stream, how == TmxCompression::Gzip ? 15 + 16 : 15) != Z_OK)
            return false;
        int status = Z_OK;
        std::size_t inPos = 0;
        while (status == Z_OK) {
            // The counts are 32-bit: feed and drain in steps of at most 1 GiB.
            const std::size_t inStep = std::min<std::size_t>(in.size() - inPos, 1u << 30);
            const std::size_t outStep = std::min<std::size_t>(out.size() - stream.total_out, 1u << 30);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data() + inPos));
            stream.avail_in = uInt(inStep);
            stream.next_out = reinterpret_cast<Bytef*>(out.data() + stream.total_out);
            stream.avail_out = uInt(outStep);
            status = inflate(&stream, Z_NO_FLUSH);
            inPos += inStep - stream.avail_in;
            if (status == Z_OK && (stream.total_out == out.size() || (inPos == in.size() && stream.avail_out > 0)))
                break;   // more than wanted, or the input ended inside the stream
        }
        produced = std::size_t(stream.total_out);
        inflateEnd(&stream);
        if (status != Z_STREAM_END)
            return false;
    }
    if (produced != size)
        return false;
    out.resize(size);
    return true;
}

bool TmxPutBinaryGids(std::string_view bytes, TmxGidSink& sink)
{
    if (bytes.size() % 4 != 0)
        return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size(); i += 4)
        if (!sink.Put(std::uint32_t(p[i]) | std::uint32_t(p[i + 1]) << 8 | std::uint32_t(p[i + 2]) << 16 |
                      std::uint32_t(p[i + 3]) << 24))
            return false;
    return sink.Finish();
}
