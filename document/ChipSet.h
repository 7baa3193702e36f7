#pragma once
// The chip-set picture the map's chips are cut from: a value of the document that the
// palette shows, the view and the exports read, and a reload replaces in place.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/CString.h"
#include "platform/Dc.h"

// The document keeps colours as 0xRRGGBB, the surfaces as COLORREF (0x00BBGGRR).
constexpr COLORREF ColorRefFromRgb(std::uint32_t rgb)
{
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}
constexpr std::uint32_t RgbFromColorRef(COLORREF color)
{
    return std::uint32_t(GetRValue(color)) << 16 | std::uint32_t(GetGValue(color)) << 8 | GetBValue(color);
}

class ChipSet {
public:
    ChipSet();
    ChipSet(const ChipSet&) = delete;
    ChipSet& operator=(const ChipSet&) = delete;

    bool IsLoaded() const { return m_loaded; }
    // Takes over a picture read from path; the previous one is freed.
    void Replace(const wchar_t* path, HBITMAP bitmap);
    void Clear();
    // The chips across and down at the current chip size.
    int Columns() const;
    int Rows() const;

    // The mean colour of each chip at the current chip size, row by row (Columns()
    // entries a row), of the picture as the view shows it: a transparent pixel counts
    // as the white it is drawn over. Worked out when the picture or the chip size changes.
    const std::vector<COLORREF>& MeanColors();
    // Changes whenever another picture takes the place of the last one.
    std::uint64_t Version() const { return m_version; }
    // Pixels of this colour (0xRRGGBB) draw as transparent, on this and any later picture.
    void SetTransparentColour(std::optional<std::uint32_t> colour);
    // True for the chip at (column, row) of the current chip size when every one of its
    // pixels is opaque, so that nothing under it can show; false outside the chips.
    bool IsOpaqueChip(int column, int row);

    CString m_imagePath;
    CDC m_memDC;   // the picture, selected into a memory surface
    int m_imageWidth = 0;
    int m_imageHeight = 0;

private:
    void CountMeans();
    void FindOpaqueChips();

    bool m_loaded = false;
    std::uint64_t m_version = 0;
    std::vector<COLORREF> m_means;
    int m_meansChipW = 0, m_meansChipH = 0;   // the chip size m_means were cut at
    // Which chips are wholly opaque, row by row, at the chip size they were cut at; worked
    // out again after the picture, its transparent colour or the chip size change.
    std::vector<std::uint8_t> m_opaque;
    int m_opaqueColumns = 0, m_opaqueRows = 0;
    int m_opaqueChipW = 0, m_opaqueChipH = 0;
    bool m_opaqueStale = true;
};
