#pragma once
// The chip-set picture the map's chips are cut from: a value of the document that the
// palette shows, the view and the exports read, and a reload replaces in place.
#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/Dc.h"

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

    CString m_imagePath;
    CDC m_memDC;   // the picture, selected into a memory surface
    int m_imageWidth = 0;
    int m_imageHeight = 0;

private:
    void CountMeans();

    bool m_loaded = false;
    std::uint64_t m_version = 0;
    std::vector<COLORREF> m_means;
    int m_meansChipW = 0, m_meansChipH = 0;   // the chip size m_means were cut at
};
