/*
 * Holds the chip-set picture and answers questions about its chips, cut at the global chip size.
 * Replace and Clear swap the picture, raise the version and recount the mean colours at once.
 * Opaque flags are only marked stale and are worked out at the next query. Both caches remember
 * the chip size they were cut at, so a changed setting is noticed when they are next read.
 */
#include "document/ChipSet.h"

#include <algorithm>

#include "document/Settings.h"

namespace {
// A chip size below 1 cuts the image into no chips at all.
int ChipsAcross(int imageSize, int chipSize)
{
    // Whole chips only: 100 pixels at chip size 16 give 6 chips, and the last 4 pixels belong to
    // none.
    return chipSize >= 1 ? imageSize / chipSize : 0;
}
}  // namespace

ChipSet::ChipSet()
{
    m_memDC.CreateCompatibleDC(nullptr);
}

void ChipSet::Replace(const wchar_t* path, HBITMAP bitmap)
{
    m_imagePath = path;
    m_memDC.SelectBitmap(bitmap);
    const CSize size = m_memDC.GetBitmapSize();
    m_imageWidth = size.cx;
    m_imageHeight = size.cy;
    m_loaded = true;
    ++m_version;
    // MeanColors compares only chip sizes, so without this count a new picture would keep the old
    // means.
    CountMeans();
    m_opaqueStale = true;
}

void ChipSet::Clear()
{
    m_imagePath = CString();
    m_memDC.SelectBitmap(nullptr);
    m_imageWidth = m_imageHeight = 0;
    m_loaded = false;
    ++m_version;
    CountMeans();
    m_opaqueStale = true;
}

int ChipSet::Columns() const
{
    return ChipsAcross(m_imageWidth, g_chipWidth);
}

int ChipSet::Rows() const
{
    return ChipsAcross(m_imageHeight, g_chipHeight);
}

const std::vector<COLORREF>& ChipSet::MeanColors()
{
    if (m_meansChipW != g_chipWidth || m_meansChipH != g_chipHeight)
        CountMeans();
    return m_means;
}

// One pass over the rows the chips cover, adding each pixel to its chip's sums.
void ChipSet::CountMeans()
{
    // Noted before the early return, so an empty result also counts as up to date.
    m_meansChipW = g_chipWidth;
    m_meansChipH = g_chipHeight;
    const int columns = Columns(), rows = Rows();
    m_means.assign(std::size_t(columns) * std::size_t(rows), 0);
    if (m_means.empty())
        return;
    // Leaves out the partial chip at the right edge, which also keeps the chip index below within
    // the sums.
    const int usedW = columns * g_chipWidth;
    std::vector<std::uint64_t> sums(std::size_t(columns) * 3);
    for (int row = 0; row < rows; ++row) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = row * g_chipHeight; y < (row + 1) * g_chipHeight; ++y) {
            const std::uint8_t* pixel = m_memDC.GetBitmapRow(y);
            for (int x = 0, chip = 0, left = g_chipWidth; x < usedW; ++x, pixel += 4) {
                std::uint64_t* sum = &sums[std::size_t(chip) * 3];
                sum[0] += pixel[2];   // rows read blue, green, red
                sum[1] += pixel[1];
                sum[2] += pixel[0];
                // Counting down to the chip's edge spares a division for each pixel.
                if (--left == 0) {
                    ++chip;
                    left = g_chipWidth;
                }
            }
        }
        const std::uint64_t count = std::uint64_t(g_chipWidth) * std::uint64_t(g_chipHeight);
        for (int column = 0; column < columns; ++column) {
            const std::uint64_t* sum = &sums[std::size_t(column) * 3];
            // Adding half the count rounds to nearest: a sum of 1000 over 256 pixels gives 4, not
            // 3.
            auto mean = [count](std::uint64_t s) { return int((s + count / 2) / count); };
            m_means[std::size_t(row) * std::size_t(columns) + std::size_t(column)] =
                RGB(mean(sum[0]), mean(sum[1]), mean(sum[2]));
        }
    }
}

void ChipSet::SetTransparentColour(std::optional<std::uint32_t> colour)
{
    m_memDC.SetTransparentColor(colour ? std::optional<COLORREF>(ColorRefFromRgb(*colour)) : std::nullopt);
    m_opaqueStale = true;
}

bool ChipSet::IsOpaqueChip(int column, int row)
{
    if (m_opaqueStale || m_opaqueChipW != g_chipWidth || m_opaqueChipH != g_chipHeight)
        FindOpaqueChips();
    // Checked after the refresh, since the counts may just have changed.
    if (column < 0 || row < 0 || column >= m_opaqueColumns || row >= m_opaqueRows)
        return false;
    return m_opaque[std::size_t(row) * std::size_t(m_opaqueColumns) + std::size_t(column)] != 0;
}

// One pass over the rows the chips cover; a chip stops being looked at once a pixel of
// it lets something through.
void ChipSet::FindOpaqueChips()
{
    m_opaqueStale = false;
    m_opaqueChipW = g_chipWidth;
    m_opaqueChipH = g_chipHeight;
    m_opaqueColumns = Columns();
    m_opaqueRows = Rows();
    // Every chip starts as opaque; the scan only clears flags.
    m_opaque.assign(std::size_t(m_opaqueColumns) * std::size_t(m_opaqueRows), 1);
    // Without a transparency row the whole picture is opaque.
    if (m_opaque.empty() || m_memDC.GetBitmapRowWithAlpha(0) == nullptr)
        return;
    for (int row = 0; row < m_opaqueRows; ++row) {
        std::uint8_t* opaque = &m_opaque[std::size_t(row) * std::size_t(m_opaqueColumns)];
        for (int y = row * g_chipHeight; y < (row + 1) * g_chipHeight; ++y) {
            const std::uint8_t* pixels = m_memDC.GetBitmapRowWithAlpha(y);
            for (int column = 0; column < m_opaqueColumns; ++column) {
                if (!opaque[column])
                    continue;
                // Alpha is the fourth byte of a pixel: at chip width 16, column 2 starts at byte
                // 131.
                const std::uint8_t* alpha = pixels + std::size_t(column) * std::size_t(g_chipWidth) * 4 + 3;
                for (int x = 0; x < g_chipWidth; ++x, alpha += 4)
                    if (*alpha != 255) {
                        opaque[column] = 0;
                        break;
                    }
            }
        }
    }
}
