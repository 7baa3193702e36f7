#pragma once
// The chip-set picture the map's chips are cut from: a value of the document that the
// palette shows, the view and the exports read, and a reload replaces in place.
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

    CString m_imagePath;
    CDC m_memDC;   // the picture, selected into a memory surface
    int m_imageWidth = 0;
    int m_imageHeight = 0;

private:
    bool m_loaded = false;
};
