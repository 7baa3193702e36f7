#include "io/PngBands.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Zlib's fastest level and no row filters: measured several times faster than the
// defaults on chip maps, for files about a quarter larger. The largest hash table and
// block buffer (memory level 9) measured a fifth faster than level 8 on one thread, for
// a file no larger.
constexpr int kLevel = 1, kMemoryLevel = 9;
// Rows a band holds: about this many bytes, at least one row. Each band starts with no
// history, which costs a little size; smaller bands cost more, larger ones hold more
// memory and leave threads idle at the end.
constexpr std::size_t kBandBytes = 1 << 20;
// Bands started but not yet written hold their deflated bytes: at most four per thread,
// so that one thread held up by the machine does not stall the others at once, and no
// more than 64 MiB of room for them (only what deflate writes is touched). Beyond those,
// each thread holds one stored row, one deflate state (about 400 KiB at these settings)
// and a renderer's few bytes a map column. With 1 MiB bands, n threads hold at most
// about 4n MiB of deflated bytes, capped at 64 MiB.
constexpr std::size_t kBandsPerThread = 4, kInFlightBytes = 64 << 20;
// Length and type before a chunk's data, the zlib stream's header and trailer, the
// chunk's checksum.
constexpr std::size_t kChunkHead = 8, kZlibHead = 2, kZlibTail = 4, kCrc = 4;

void Put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (24 - 8 * i));
}

// One IDAT chunk being built: length, type, data and, once complete, its checksum.
struct Slot {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t capacity = 0;
    std::size_t size = 0;         // length, type and data so far
    std::uint32_t crc = 0;        // of the type and data
    std::uint32_t adler = 1;      // of the band's stored rows
    long long rawBytes = 0;
    bool done = false;
};

class BandWriter {
public:
    BandWriter(const MapPictureRows& rows, long long rowCount, std::size_t pixelBytes)
        : m_rows(rows), m_rowCount(rowCount), m_rowBytes(pixelBytes + 1),
          m_bandRows(PngBandRows(m_rowBytes)),
          m_bands((rowCount + m_bandRows - 1) / m_bandRows)
    {
    }
    ~BandWriter() { Stop(); }

    BandsResult Run(int threads, const WriteBytes& write, const ExportProgress& progress);

private:
    // Room for a band's chunk, a little over deflate's bound for its rows; a band that
    // needs more grows.
    std::size_t Capacity(long long band) const
    {
        const long long raw = (std::min(m_rowCount, (band + 1) * m_bandRows) - band * m_bandRows) * (long long)m_rowBytes;
        return kChunkHead + kZlibHead + std::size_t(raw + raw / 1000 + 64) + kZlibTail + kCrc;
    }
    void Work();
    BandsResult Deflate(long long band, Slot& slot, z_stream& zs, std::uint8_t* row, MapPictureRows& rows);
    void Fail(BandsResult why);
    void Stop();

    const MapPictureRows& m_rows;
    const long long m_rowCount;
    const std::size_t m_rowBytes;
    const long long m_bandRows, m_bands;
    std::vector<Slot> m_slots;   // band b builds in slot b % size
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_workerWake, m_bandDone;
    long long m_next = 0;        // the next band to start
    long long m_written = 0;     // bands handed on
    BandsResult m_failure = BandsResult::Written;
    std::atomic<bool> m_stop = false;
};

void BandWriter::Fail(BandsResult why)
{
    std::lock_guard lock(m_mutex);
    if (m_failure == BandsResult::Written)
        m_failure = why;
    m_stop = true;
    m_bandDone.notify_all();
    m_workerWake.notify_all();
}

void BandWriter::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_workerWake.notify_all();
    for (std::thread& t : m_threads)
        t.join();
    m_threads.clear();
}

BandsResult BandWriter::Deflate(long long band, Slot& slot, z_stream& zs, std::uint8_t* row, MapPictureRows& rows)
{
    const std::size_t capacity = Capacity(band);
    if (slot.capacity < capacity) {
        slot.bytes.reset();
        // Left unset, so only the bytes deflate writes take memory.
        slot.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
        slot.capacity = capacity;
    }
    std::memcpy(slot.bytes.get() + 4, "IDAT", 4);
    std::size_t used = kChunkHead;
    if (band == 0) {
        // A 32 KiB window, the fastest level's flag, and the check bits.
        slot.bytes[used++] = 0x78;
        slot.bytes[used++] = 0x01;
    }
    // Deflates into the slot, growing it when deflate's bound was not enough; the
    // trailer and checksum keep their room at the end.
    const auto pump = [&](int flush) {
        if (slot.capacity - used <= kZlibTail + kCrc) {
            const std::size_t bigger = slot.capacity + slot.capacity / 2;
            auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(bigger);
            std::memcpy(bytes.get(), slot.bytes.get(), used);
            slot.bytes = std::move(bytes);
            slot.capacity = bigger;
        }
        zs.next_out = slot.bytes.get() + used;
        zs.avail_out = uInt(slot.capacity - kZlibTail - kCrc - used);
        const int status = deflate(&zs, flush);
        used = std::size_t(zs.next_out - slot.bytes.get());
        return status;
    };
    std::uint32_t adler = std::uint32_t(adler32(0, nullptr, 0));
    const long long first = band * m_bandRows;
    const long long end = std::min(m_rowCount, first + m_bandRows);
    for (long long y = first; y < end; ++y) {
        if (m_stop)
            return BandsResult::Stopped;
        row[0] = 0;
        rows.Row(y, row + 1);
        adler = std::uint32_t(adler32(adler, row, uInt(m_rowBytes)));
        zs.next_in = row;
        zs.avail_in = uInt(m_rowBytes);
        do {
            const int status = pump(Z_NO_FLUSH);
            if (status != Z_OK && status != Z_BUF_ERROR)
                return BandsResult::LibraryFailed;
        } while (zs.avail_in > 0);
    }
    // Every band but the last ends on a byte boundary with no final block, so the next
    // band's stream carries straight on; each starts afresh, so none refers back.
    const bool final = end == m_rowCount;
    for (;;) {
        const int status = pump(final ? Z_FINISH : Z_SYNC_FLUSH);
        if (status == Z_STREAM_END || (!final && status == Z_OK && zs.avail_out > 0))
            break;
        if (status != Z_OK && status != Z_BUF_ERROR)
            return BandsResult::LibraryFailed;
    }
    if (deflateReset(&zs) != Z_OK)
        return BandsResult::LibraryFailed;
    slot.size = used;
    slot.crc = std::uint32_t(crc32(0, slot.bytes.get() + 4, uInt(used - 4)));
    slot.adler = adler;
    slot.rawBytes = (end - first) * (long long)m_rowBytes;
    return BandsResult::Written;
}

void BandWriter::Work()
{
    z_stream zs{};
    const int init = deflateInit2(&zs, kLevel, Z_DEFLATED, -MAX_WBITS, kMemoryLevel, Z_DEFAULT_STRATEGY);
    if (init != Z_OK) {
        Fail(init == Z_MEM_ERROR ? BandsResult::NoMemory : BandsResult::LibraryFailed);
        return;
    }
    BandsResult result = BandsResult::Written;
    try {
        MapPictureRows rows = m_rows;
        std::vector<std::uint8_t> row(m_rowBytes);
        const long long slots = (long long)m_slots.size();
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_workerWake.wait(lock, [&] { return m_stop || m_next >= m_bands || m_next < m_written + slots; });
            if (m_stop || m_next >= m_bands)
                break;
            const long long band = m_next++;
            Slot& slot = m_slots[std::size_t(band % slots)];
            lock.unlock();
            result = Deflate(band, slot, zs, row.data(), rows);
            lock.lock();
            if (result != BandsResult::Written)
                break;
            slot.done = true;
            m_bandDone.notify_all();
        }
    } catch (const std::bad_alloc&) {
        result = BandsResult::NoMemory;
    }
    deflateEnd(&zs);
    if (result == BandsResult::NoMemory || result == BandsResult::LibraryFailed)
        Fail(result);
}

BandsResult BandWriter::Run(int threads, const WriteBytes& write, const ExportProgress& progress)
{
    const std::size_t inFlight =
        std::clamp<std::size_t>(kInFlightBytes / Capacity(0), 1, kBandsPerThread * std::size_t(std::max(threads, 1)));
    m_slots.resize(inFlight);
    const long long starting = std::min({(long long)threads, (long long)inFlight, m_bands});
    for (long long i = 0; i < starting; ++i) {
        try {
            m_threads.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // Fewer threads only take longer; none at all cannot go on.
            if (m_threads.empty())
                return BandsResult::NoMemory;
            break;
        }
    }
    std::uint32_t adler = std::uint32_t(adler32(0, nullptr, 0));
    for (long long band = 0; band < m_bands; ++band) {
        Slot& slot = m_slots[std::size_t(band % (long long)inFlight)];
        {
            std::unique_lock lock(m_mutex);
            m_bandDone.wait(lock, [&] { return slot.done || m_failure != BandsResult::Written; });
            if (m_failure != BandsResult::Written)
                return m_failure;
        }
        // No worker touches the slot again until it has been handed on.
        std::uint8_t* const p = slot.bytes.get();
        adler = std::uint32_t(adler32_combine(adler, slot.adler, z_off_t(slot.rawBytes)));
        std::size_t size = slot.size;
        if (band == m_bands - 1) {
            Put32(p + size, adler);
            slot.crc = std::uint32_t(crc32(slot.crc, p + size, kZlibTail));
            size += kZlibTail;
        }
        Put32(p, std::uint32_t(size - kChunkHead));
        Put32(p + size, slot.crc);
        if (!write(p, size + kCrc))
            return BandsResult::Stopped;
        {
            std::lock_guard lock(m_mutex);
            slot.done = false;
            ++m_written;
        }
        m_workerWake.notify_all();
        if (progress && !progress(std::min(m_rowCount, (band + 1) * m_bandRows), m_rowCount))
            return BandsResult::Stopped;
    }
    return BandsResult::Written;
}

}  // namespace

long long PngBandRows(std::size_t rowBytes)
{
    return std::max<long long>(1, (long long)(kBandBytes / rowBytes));
}

BandsResult WriteIdatChunks(const MapPictureRows& rows, long long rowCount, std::size_t pixelBytes,
                            int threads, const WriteBytes& write, const ExportProgress& progress)
{
    try {
        BandWriter writer(rows, rowCount, pixelBytes);
        return writer.Run(threads, write, progress);
    } catch (const std::bad_alloc&) {
        return BandsResult::NoMemory;
    }
}
